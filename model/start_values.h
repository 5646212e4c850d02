// Where the scene starts: the values the scene start gives the model, by
// which the world builder also lays out its worlds, so that a world file
// holds the system as the program first sets it up.
#pragma once

namespace start {

inline constexpr double kSizeUnit = 4450.0;        // SizeUnit, the Earth's size in world units
inline constexpr double kPlaneHeight = 1000000.0;  // PlaneHeight, the engine z of the orbit plane
// The Sun stands at the middle of the largest screen until a resolution is chosen.
inline constexpr double kSunX = 1024;
inline constexpr double kSunY = 768;
inline constexpr double kCameraAltitude = 10000;  // the camera starts this far above the Sun
inline constexpr int kModelScale = 75;            // ModelScaleValue, the distance scale

}  // namespace start
