// The names the program looks up in the loaded world.
//
// Names reach the engine exactly as written here; the engine finds an object
// whatever the letter case, so "mercury" and "Mercury" name one body.
#pragma once

namespace world {

inline constexpr const char* kCameraName = "camera";

// The five lights, "NewLight1" .. "NewLight5".
inline constexpr const char* kLightNames[5] = {"NewLight1", "NewLight2", "NewLight3", "NewLight4",
                                               "NewLight5"};

// Companion objects that ride with a body; looked up by name at every use.
inline constexpr const char* kVenusCloud = "VenusCloud";
inline constexpr const char* kTellusCloud = "TellusCloud";
inline constexpr const char* kMarsCloud = "MarsCloud";
inline constexpr const char* kSaturnRing = "Satring";

// The world files, relative to the working directory, and their texture folder.
inline constexpr const char* kDetailedWorld = "3DKretsora.wld";
inline constexpr const char* kLightWorld = "3DKretsorasmall.wld";
inline constexpr const char* kBitmapsFolder = "Bitmaps";

}  // namespace world
