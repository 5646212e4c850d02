// The 3D engine's operations, as the program calls them.
//
// One flat C interface, grouped by subsystem, one line per operation. The
// engine lives in its own shared library (libstate3d); the program knows it
// only through these declarations. Handles are 32-bit integers, 0 meaning
// "none"; a vector is the address of three doubles x, y, z with z up.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define STATE_API extern "C" __declspec(dllimport)
#elif defined(STATE3D_BUILDING)
#define STATE_API extern "C" __attribute__((visibility("default")))
#else
#define STATE_API extern "C"
#endif

// The native id of the window the engine draws into.
using STATE_window = std::uintptr_t;

// ---- Engine ---------------------------------------------------------------
STATE_API std::int32_t STATE_engine_load_world(const char* file, const char* world_folder,
                                               const char* bitmaps_folder, std::int32_t flags);  // 0 = loaded
STATE_API std::int32_t STATE_engine_is_engine_empty();                                   // nonzero = no world
STATE_API std::int32_t STATE_engine_render(STATE_window window, std::int32_t camera);    // 0 = frame drawn
STATE_API std::int32_t STATE_engine_set_resolution(std::int32_t width, std::int32_t height,
                                                   std::int32_t bits);                   // render size
STATE_API std::int32_t STATE_engine_set_picture_quality(std::int32_t pixels);           // detail level
STATE_API void STATE_engine_set_atmospheric_effect_intensity(double intensity);          // haze

// ---- 3D card --------------------------------------------------------------
STATE_API std::int32_t STATE_3D_card_check_hardware_support();    // 0 = no 3D hardware
STATE_API std::int32_t STATE_3D_card_use(std::int32_t on);         // -1 = failure

// ---- Camera ---------------------------------------------------------------
STATE_API std::int32_t STATE_camera_get_using_name(const char* name);                        // camera handle
STATE_API void STATE_camera_set_location(std::int32_t camera, double x, double y, double z);  // place
STATE_API void STATE_camera_point_at(std::int32_t camera, double x, double y, double z);      // look at
STATE_API void STATE_camera_get_location(std::int32_t camera, double* x, double* y, double* z);  // position
STATE_API void STATE_camera_rotate_y(std::int32_t camera, double degrees, std::int32_t space);   // turn
STATE_API double STATE_camera_set_zoom(std::int32_t camera, double zoom);        // view angle in degrees
STATE_API double STATE_camera_set_bank(std::int32_t camera, double degrees);     // roll
STATE_API void STATE_camera_set_chase_type(std::int32_t camera, std::int32_t type);      // 135 ride, 1 hold
STATE_API void STATE_camera_set_chase_softness(std::int32_t camera, double softness);    // smooth follow
STATE_API void STATE_camera_set_elasticity(std::int32_t camera, double elasticity);      // smooth follow
STATE_API void STATE_camera_set_track(std::int32_t camera, std::int32_t track);          // ride a track
STATE_API void STATE_camera_set_track_offset(std::int32_t camera, double offset[3]);     // offset on track
STATE_API void STATE_camera_set_speed(std::int32_t camera, double speed[3]);             // ride speed

// ---- Tracks ---------------------------------------------------------------
STATE_API std::int32_t STATE_track_create(const char* name, std::int32_t type, double* points,
                                          std::int32_t point_count);                 // track handle
STATE_API void STATE_track_delete_all();                                            // no tracks left

// ---- Objects --------------------------------------------------------------
STATE_API std::int32_t STATE_object_get_object_using_name(const char* name);              // object handle
STATE_API void STATE_object_set_location(std::int32_t object, double x, double y, double z);  // centre
STATE_API void STATE_object_rotate_y(std::int32_t object, double degrees, std::int32_t space);  // tilt
STATE_API void STATE_object_set_physics_rotation(std::int32_t object, std::int32_t flag, double a,
                                                 double b, double c);                // lasting spin
STATE_API void STATE_object_set_scale(std::int32_t object, double scale[3]);         // size
STATE_API void STATE_object_enable(std::int32_t object);                             // shown
STATE_API void STATE_object_disable(std::int32_t object);                            // hidden
STATE_API void STATE_object_remove_light(std::int32_t object);                       // unlit

// ---- Lights ---------------------------------------------------------------
STATE_API std::int32_t STATE_light_get_using_name(const char* name);                 // light handle
STATE_API void STATE_light_disable(std::int32_t light, std::int32_t off);            // 1 off, 0 on
STATE_API void STATE_light_set_entity_to_light(std::int32_t light, std::int32_t object);  // lights it
