// The 3D engine's operations, as the program calls them.
//
// One flat interface, grouped by subsystem, one line per operation with its
// units and ranges; plain C (C99), so that any language that can call C can
// drive the engine. The engine lives in its own shared library (libstate3d);
// the program knows it only through these declarations.
//
// What holds for every operation:
// - The world: x and y span the horizontal plane, z is up (right-handed).
//   Places and sizes are world units, as the loaded world file gives them.
//   A vector is the address of three doubles x, y, z.
// - Angles are degrees. Engine time goes by in frames: every
//   STATE_engine_render is one step (spins, camera rides).
// - Handles are 32-bit integers, distinct across objects, lights, cameras
//   and tracks; 0 means "none". Given 0 or an unknown handle, a null pointer,
//   or a number that is not finite, an operation does nothing; one that
//   answers a handle or a value then answers 0.
// - Names are found whatever their letter case ("mercury" is "Mercury"). A
//   name the loaded world lacks answers 0 and is noted once in error.log.
// - Call the operations from one thread, the one that owns the window.
#ifndef STATE_ENGINE_H
#define STATE_ENGINE_H

#include <stdint.h>

// The engine's library hides all its other symbols; built into it, the
// operations are what it exports. Everyone else sees plain declarations.
#if defined(STATE3D_BUILDING)
#define STATE_API __attribute__((visibility("default")))
#else
#define STATE_API
#endif

#if defined(__cplusplus)
extern "C" {
#endif

// The native id of the window the engine draws into, as Qt gives it
// (QWindow::winId()): an X11 window id, or on Wayland Qt's own number for
// the window.
typedef uintptr_t STATE_window;

// clang-format off

// ---- Engine ---------------------------------------------------------------
STATE_API int32_t STATE_engine_load_world(const char *file, const char *world_folder, const char *bitmaps_folder,
                                          int32_t flags);  // 0 = loaded, 1 = not (the old world stays, error.log says why); file in world_folder ("": the working directory), textures in bitmaps_folder; flags unused
STATE_API int32_t STATE_engine_choose_window_system(void);                              // before the GUI application exists: in a Wayland session where no OpenGL can be had for windows (or no compositor answers), the windows go to X11 (XWayland) instead, said on stderr: 1 = Wayland, 0 = not
STATE_API int32_t STATE_engine_is_engine_empty(void);                                    // 1 = no world loaded, 0 = a world
typedef enum STATE_render_result {                                                       // what STATE_engine_render answers
    STATE_RENDER_DRAWN = 0,                                                              // the frame was drawn and waits to be shown
    STATE_RENDER_NO_WORLD_OR_WINDOW = 1,                                                 // no world loaded, or window 0
    STATE_RENDER_NO_OPENGL = 2,                                                          // no OpenGL context can be made
    STATE_RENDER_NOT_OUR_WINDOW = 3,                                                     // no window of this program has that id
    STATE_RENDER_NO_SUCH_CAMERA = 4,                                                     // the camera handle names no camera
    STATE_RENDER_CONTEXT_FAILED = 5,                                                     // OpenGL failed: the context would not work on the window, or the shaders did not build
    STATE_RENDER_FRAME_BUFFER_FAILED = 6                                                 // OpenGL failed: the frame could not be drawn into a complete frame buffer
} STATE_render_result;
STATE_API int32_t STATE_engine_render(STATE_window window, int32_t camera);              // one frame of time, then the picture through camera into window: a STATE_render_result, 0 = drawn
STATE_API int32_t STATE_engine_set_resolution(int32_t width, int32_t height, int32_t bits);  // picture size in pixels, 1..4096 each (more is 4096; default 800 x 600): 0 = set, 1 = not positive; bits unused
STATE_API int32_t STATE_engine_set_picture_quality(int32_t pixels);                      // detail for a picture of pixels (> 0): below 640 x 480 coarser maps, with the card's extras 2x multisampling, 4x from 1024 x 768: 0 = set, 1 = not positive
STATE_API void STATE_engine_set_atmospheric_effect_intensity(double intensity);          // haze of the atmospheres (cloud layers), 0 (none) .. 1/30 (the most; more is the same); 0.01 faint
STATE_API void STATE_engine_show_orbits(int32_t on);                                     // nonzero: a faint circle round its orbit centre through every shown object that has one (STATE_object_set_orbit_centre), 0: none (default)
STATE_API void STATE_engine_show_labels(int32_t on);                                     // nonzero: every shown object's label (STATE_object_set_label) beside it in the frame, never over a shown object, 0: none (default)

// ---- Pictures -------------------------------------------------------------
typedef enum STATE_picture_result {                                                      // what STATE_engine_get_picture_result answers
    STATE_PICTURE_SAVED = 0,                                                             // the file is written whole, under the name given back
    STATE_PICTURE_SAVING = 1,                                                            // waiting for the next frame, or being written
    STATE_PICTURE_NO_FRAME = 2,                                                          // no frame was drawn for it (no world, the frame failed)
    STATE_PICTURE_NO_FOLDER = 3,                                                         // its folder is missing and could not be made
    STATE_PICTURE_NOT_WRITABLE = 4,                                                      // its folder lets no file be made in it
    STATE_PICTURE_NOT_WRITTEN = 5,                                                       // the file could not be written (a full disk, say); nothing is left behind
    STATE_PICTURE_UNKNOWN = 6                                                            // no picture has that number
} STATE_picture_result;
STATE_API int32_t STATE_engine_save_picture(const char *file);                           // the next frame drawn, at its render size, as a PNG file (UTF-8 path, missing folders made), written on a thread of its own and never over a file: a name taken gets -2, -3 ... before its ".png": a picture number (> 0), 0 = none (no world, no name, no drawing)
STATE_API int32_t STATE_engine_get_picture_result(int32_t picture, char *file, int32_t capacity);  // how that picture's save stands, a STATE_picture_result, at once; once saved, the file's path (UTF-8, 0-terminated, cut to capacity bytes) in file when not null

// ---- 3D card --------------------------------------------------------------
STATE_API int32_t STATE_3D_card_check_hardware_support(void);                            // 1 = OpenGL on graphics hardware, 0 = a software renderer or none
STATE_API int32_t STATE_3D_card_use(int32_t on);                                         // nonzero: the card's extras on (multisampling, anisotropic filtering; on hardware only), 0 off: 0 = done, -1 = no OpenGL

// ---- Camera ---------------------------------------------------------------
STATE_API int32_t STATE_camera_get_using_name(const char *name);                         // camera handle, 0 = none of that name
STATE_API void STATE_camera_set_location(int32_t camera, double x, double y, double z);  // place, world units; ends the ride's carried motion
STATE_API void STATE_camera_point_at(int32_t camera, double x, double y, double z);      // look at a point, z up, bank kept; looking at its own place changes nothing
STATE_API void STATE_camera_get_location(int32_t camera, double *x, double *y, double *z);  // place, world units (0, 0, 0 for no camera)
STATE_API void STATE_camera_rotate_y(int32_t camera, double degrees, int32_t space);     // turn the heading about the vertical, counter-clockwise seen from above; space unused
STATE_API double STATE_camera_set_zoom(int32_t camera, double zoom);                     // horizontal field of view, degrees, 2..150 (clamped; default 90): the zoom in force
STATE_API double STATE_camera_set_bank(int32_t camera, double degrees);                  // roll about the view, degrees, + turns the picture's top right; kept in -180..180: the bank in force
STATE_API void STATE_camera_set_chase_type(int32_t camera, int32_t type);                // 135 = ride the track every frame, any other (1) = hold still (default)
STATE_API void STATE_camera_set_chase_softness(int32_t camera, double softness);         // share of the last frame's step carried into the next, 0..0.9 (clamped; default 0)
STATE_API void STATE_camera_set_elasticity(int32_t camera, double elasticity);           // share of the way left over at each frame's end, 0..0.9 (clamped; default 0)
STATE_API void STATE_camera_set_track(int32_t camera, int32_t track);                    // the track to ride, towards its last point; 0 = none, an unknown track changes nothing
STATE_API void STATE_camera_set_track_offset(int32_t camera, double offset[3]);          // world units added to the track's points
STATE_API void STATE_camera_set_speed(int32_t camera, double speed[3]);                  // most world units per frame along world x, y, z (signs ignored); the ride stays out of every shown object's clearance

// ---- Tracks ---------------------------------------------------------------
STATE_API int32_t STATE_track_create(const char *name, int32_t type, double *points,
                                     int32_t point_count);                               // point_count (1..100000) points of x, y, z: track handle, 0 = not made (no world, bad points); type unused
STATE_API void STATE_track_delete_all(void);                                             // every track gone; a camera riding one holds still

// ---- Objects --------------------------------------------------------------
STATE_API int32_t STATE_object_get_object_using_name(const char *name);                  // object handle, 0 = none of that name
STATE_API void STATE_object_set_location(int32_t object, double x, double y, double z);  // centre, world units
STATE_API void STATE_object_rotate_y(int32_t object, double degrees, int32_t space);     // turn about its own y axis (a sphere's poles lie on its own x axis): the tilt; space unused
STATE_API void STATE_object_set_physics_rotation(int32_t object, int32_t flag, double a, double b,
                                                 double c);                              // nonzero flag: a lasting spin of a, b, c degrees per frame about its own x, y, z axes; 0: none
STATE_API void STATE_object_set_scale(int32_t object, double scale[3]);                  // factors along its own x, y, z axes (1 = as loaded)
STATE_API void STATE_object_enable(int32_t object);                                      // shown, and kept clear by riding cameras (default)
STATE_API void STATE_object_disable(int32_t object);                                     // hidden, and no obstacle
STATE_API void STATE_object_remove_light(int32_t object);                                // no light shines on it: its texture shows evenly, unshaded
STATE_API void STATE_object_set_orbit_centre(int32_t object, int32_t centre);            // the object it circles: its orbit is drawn about centre's place through its own, in their plane (level when both are), each frame anew; 0 or itself = none (default)
STATE_API void STATE_object_set_label(int32_t object, const char *utf8);                 // its name beside it in the frame (STATE_engine_show_labels), UTF-8, at most 64 bytes (more is cut at a whole character); "" = none (default)

// ---- Lights ---------------------------------------------------------------
STATE_API int32_t STATE_light_get_using_name(const char *name);                          // light handle, 0 = none of that name
STATE_API void STATE_light_disable(int32_t light, int32_t off);                          // nonzero (1) = off, 0 = on
STATE_API void STATE_light_set_entity_to_light(int32_t light, int32_t object);           // the one object the light shines on; 0 = none, an unknown object changes nothing

// clang-format on

#if defined(__cplusplus)
}
#endif

#endif  // STATE_ENGINE_H
