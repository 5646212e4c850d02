// Reads the text world format (docs/world-format.md) into a Scene.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state3d/scene.h"

namespace state3d {

struct LoadOutcome {
    bool ok = false;
    Scene scene;                        // complete when ok, otherwise empty
    std::vector<std::string> errors;    // "file:line: reason", why nothing was loaded
    std::vector<std::string> warnings;  // "file:line: reason", the world still loads
};

// A whole world from its text. `label` names the file in messages. When
// `textureFolder` is not empty, every texture is looked for in it and a
// missing one gives a warning (the renderer draws it plain grey).
LoadOutcome ParseWorld(std::string_view text, std::string_view label, const std::string& textureFolder);

// The same from a file; a missing, unreadable or oversized file is an error.
LoadOutcome LoadWorldFile(const std::string& path, const std::string& textureFolder);

// True for a texture name that stays inside the texture folder: relative,
// no ".." part, no drive or backslash, no control character.
bool IsSafeTextureName(std::string_view name);
// What is wrong with a texture name ("holds a control character"), or empty.
std::string TextureNameProblem(std::string_view name);

// The most a world may hold, far above what the shipped worlds need, so
// that no file can take more memory or a longer frame than a machine has.
inline constexpr std::int64_t kMostTriangles = 1 << 20;  // all meshes: one sphere of the most segments
inline constexpr std::size_t kMostObjects = 1000;
inline constexpr std::size_t kMostLights = 1000;
inline constexpr std::size_t kMostCameras = 1000;

// The triangles of the object's mesh as the renderer builds it.
std::int64_t TrianglesOf(const Object& o);

}  // namespace state3d
