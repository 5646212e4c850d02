// Turning geometry into the whole numbers handed to the engine.
//
// "Rounded" is to the nearest whole number with ties to even (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2); "cut" drops the fraction toward zero. Both results
// stay doubles because the engine takes its coordinates as doubles.
#pragma once

#include <cmath>

// Nearest whole number, ties to even. nearbyint follows the current rounding
// mode, which nothing in the program changes from its default (to nearest).
inline double RoundEven(double v) { return std::nearbyint(v); }

// Whole number toward zero.
inline double Cut(double v) { return std::trunc(v); }
