// The headless switch is declared with the engine's other diagnostics in
// state3d/diagnostics.h; this name stays for the benchmarks that still
// include it, until they include that header.
#pragma once

#include "state3d/diagnostics.h"
