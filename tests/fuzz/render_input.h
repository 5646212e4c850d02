// A world run through what the renderer makes of it before anything is
// drawn, without OpenGL: the mesh of every object, the star field, and the
// decoding of texture maps, each within the limits the engine holds a world
// to. For the render fuzz target and its regression cases.
#pragma once

#include <string>
#include <string_view>

namespace fuzzing {

// `bytes` is a world file, optionally followed by a NUL and the bytes of a
// picture that stands in for each texture the world names. False, with the
// reason, when something came out that never may: a mesh that does not
// match its triangle count or points past its vertices, a position that is
// not finite, a map beyond the limits, a refusal without a reason.
bool PrepareForDrawing(std::string_view bytes, std::string& why);

}  // namespace fuzzing
