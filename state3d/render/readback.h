// The readback operations are declared with the engine's other diagnostics
// in state3d/diagnostics.h. This name, and STATE3D_READBACK_API for the
// renderer's definitions of them, stay until the renderer and the render
// benchmark include that header.
#pragma once

#include "state3d/diagnostics.h"

#define STATE3D_READBACK_API STATE3D_DIAGNOSTICS_API
