// Reads the text world format (docs/world-format.md) into a Scene.
#pragma once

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
// no ".." part, no drive or backslash.
bool IsSafeTextureName(std::string_view name);

}  // namespace state3d
