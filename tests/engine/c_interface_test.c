/* The engine's interface and its diagnostics are plain C: this file
   includes them with the C compiler, in strict C99, and reaches every
   operation through them from the shipped library. With no world loaded
   each call is harmless and answers "none". */
#include <stdio.h>

#include "engine/state_engine.h"
#include "state3d/diagnostics.h"

/* Tables of function addresses make the build itself prove that the names can be reached from C,
   and main then calls a selection of them with no world loaded and compares the answers. A
   mismatch is printed and counted in failures, which decides the final message and the exit
   status. The checks run in order in one process, and headless mode is switched on only after the
   no-world checks, just before the card is asked. */
static int failures = 0;

/* A failed check does not stop the run, so one run reports each mismatch. Any non-zero ok passes. */
static void Expect(int ok, const char *what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

/* Every operation, by its C name: the library must export each unmangled. */
typedef void (*Operation)(void);
/* The casts let functions of different signatures share one array. An entry must be cast back to
   its own type before it is called, so the entries here are only compared with NULL. Naming a
   function here makes the linker look for its plain C name, and a missing one breaks the build. */
static const Operation kOperations[] = {
    (Operation)STATE_engine_load_world,
    (Operation)STATE_engine_is_engine_empty,
    (Operation)STATE_engine_render,
    (Operation)STATE_engine_set_resolution,
    (Operation)STATE_engine_set_picture_quality,
    (Operation)STATE_engine_set_atmospheric_effect_intensity,
    (Operation)STATE_3D_card_check_hardware_support,
    (Operation)STATE_3D_card_use,
    (Operation)STATE_camera_get_using_name,
    (Operation)STATE_camera_set_location,
    (Operation)STATE_camera_point_at,
    (Operation)STATE_camera_get_location,
    (Operation)STATE_camera_rotate_y,
    (Operation)STATE_camera_set_zoom,
    (Operation)STATE_camera_set_bank,
    (Operation)STATE_camera_set_chase_type,
    (Operation)STATE_camera_set_chase_softness,
    (Operation)STATE_camera_set_elasticity,
    (Operation)STATE_camera_set_track,
    (Operation)STATE_camera_set_track_offset,
    (Operation)STATE_camera_set_speed,
    (Operation)STATE_track_create,
    (Operation)STATE_track_delete_all,
    (Operation)STATE_object_get_object_using_name,
    (Operation)STATE_object_set_location,
    (Operation)STATE_object_rotate_y,
    (Operation)STATE_object_set_physics_rotation,
    (Operation)STATE_object_set_scale,
    (Operation)STATE_object_enable,
    (Operation)STATE_object_disable,
    (Operation)STATE_object_remove_light,
    (Operation)STATE_light_get_using_name,
    (Operation)STATE_light_disable,
    (Operation)STATE_light_set_entity_to_light,
    (Operation)STATE_engine_show_orbits,
    (Operation)STATE_engine_show_labels,
    (Operation)STATE_engine_save_picture,
    (Operation)STATE_engine_get_picture_result,
    (Operation)STATE_object_set_orbit_centre,
    (Operation)STATE_object_set_label,
};
/* The 9 in the closing message is a literal: change it along with this table. */
static const Operation kDiagnostics[] = {
    (Operation)STATE3D_testing_set_headless,     (Operation)STATE3D_stats_line,
    (Operation)STATE3D_readback_last_frame,      (Operation)STATE3D_readback_presented_times,
    (Operation)STATE3D_readback_dropped_frames,  (Operation)STATE3D_readback_renderer_name,
    (Operation)STATE3D_readback_world_triangles, (Operation)STATE3D_readback_texture_levels,
    (Operation)STATE3D_readback_labels,
};

int main(void) {
    double place[3] = {1, 2, 3};
    /* These start at 1 so that the zeros checked later must have been written by
       STATE_camera_get_location. */
    double x = 1, y = 1, z = 1;
    const STATE_window no_window = 0;
    size_t i;

    for (i = 0; i < sizeof kOperations / sizeof kOperations[0]; ++i) Expect(kOperations[i] != NULL, "exported");
    /* A new operation needs its table entry, this number and the 40 in the closing message changed
       together. */
    Expect(sizeof kOperations / sizeof kOperations[0] == 40, "the 40 operations");
    for (i = 0; i < sizeof kDiagnostics / sizeof kDiagnostics[0]; ++i) Expect(kDiagnostics[i] != NULL, "exported");

    Expect(STATE_engine_is_engine_empty() == 1, "no world yet");
    Expect(STATE_engine_render(no_window, 0) == STATE_RENDER_NO_WORLD_OR_WINDOW, "no frame without a world");
    /* Programs already built hold these values as plain numbers, so a new result has to go after
       6: inserted earlier, it would shift those behind it. */
    Expect(STATE_RENDER_DRAWN == 0 && STATE_RENDER_NO_WORLD_OR_WINDOW == 1 && STATE_RENDER_NO_OPENGL == 2 &&
               STATE_RENDER_NOT_OUR_WINDOW == 3 && STATE_RENDER_NO_SUCH_CAMERA == 4 &&
               STATE_RENDER_CONTEXT_FAILED == 5 && STATE_RENDER_FRAME_BUFFER_FAILED == 6,
           "the render results keep the numbers callers were given");
    /* Here 1 means refused, while in the lookups below 0 means none. */
    Expect(STATE_engine_set_resolution(0, 600, 16) == 1, "a width of 0 is refused");
    Expect(STATE_object_get_object_using_name("mercury") == 0, "no object without a world");
    Expect(STATE_camera_get_using_name("camera") == 0, "no camera without a world");
    /* The 45 passed in differs from the expected 0, so a call that merely echoed its argument
       would fail. */
    Expect(STATE_camera_set_zoom(0, 45) == 0.0, "no camera: the zoom answers 0");
    STATE_camera_get_location(0, &x, &y, &z);
    Expect(x == 0 && y == 0 && z == 0, "no camera: its place is 0, 0, 0");
    /* Nothing is compared here: the check is that the call returns at all with camera 0. */
    STATE_camera_set_speed(0, place);
    Expect(STATE_track_create("New_track", 0, place, 1) == 0, "no track without a world");
    STATE_track_delete_all();
    Expect(STATE_engine_save_picture("picture.png") == 0, "no picture without a world");
    {
        /* The buffer starts as "x", so an empty name afterwards shows that the call wrote the
           terminator itself. */
        char file[8] = "x";
        Expect(STATE_engine_get_picture_result(1, file, sizeof file) == STATE_PICTURE_UNKNOWN && file[0] == '\0',
               "no picture of that number, and no name for it");
    }
    STATE_object_set_orbit_centre(0, 0);
    STATE_object_set_label(0, "Solen");

    /* Headless, the card answers without OpenGL: no hardware, success. */
    STATE3D_testing_set_headless(1);
    Expect(STATE_3D_card_check_hardware_support() == 0, "headless: no hardware");
    Expect(STATE_3D_card_use(1) == 0, "headless: the card's extras switch without OpenGL");
    /* The NULL test comes first, and && keeps the second call's result from being indexed if it
       fails. */
    Expect(STATE3D_stats_line() != NULL && STATE3D_stats_line()[0] != '\0', "a statistics line");

    if (failures == 0) printf("the engine's interface and diagnostics are C: %d and %d operations reached\n", 40, 9);
    /* The status is 1 for any number of failures; returning the count itself could wrap to 0 where
       only eight bits are kept, as 256 would. */
    return failures == 0 ? 0 : 1;
}
