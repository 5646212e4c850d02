// A switch for tests that drive the real engine without a display.
//
// While headless is on, STATE_engine_render advances engine time by one step
// (camera rides, spins) and returns 0 without touching OpenGL or a window;
// STATE_engine_load_world loads worlds without preparing them for drawing,
// and the 3D card operations do nothing (no hardware, success).
#pragma once

#if defined(STATE3D_BUILDING)
#define STATE3D_TESTING_API extern "C" __attribute__((visibility("default")))
#else
#define STATE3D_TESTING_API extern "C"
#endif

STATE3D_TESTING_API void STATE3D_testing_set_headless(int on);
