// The shipped engine library, driven headless as other tests of camera
// flight drive it: its exported operations load a world and step time
// without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "engine/state_engine.h"
#include "state3d/diagnostics.h"

namespace {

// Runs one camera ride through the exported C calls from inside a temporary folder, where the
// short world written first is found by its relative name. The calls build on each other: the
// headless switch, the load, the camera's handle, the track and the frames. The final location
// then shows whether the clearance stopped the ride.
TEST(HeadlessLibrary, LoadsAWorldAndRidesWithoutADisplay) {
    char pattern[] = "/tmp/state3d-headless-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern, previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream("w.wld") << "state3d-world 1\n"
                              "object Mercury sphere radius 10 segments 8 texture m.png clearance 2 at 1000 0 0\n"
                              "camera camera at 0 0 0\n";

    STATE3D_testing_set_headless(1);
    ASSERT_EQ(STATE_engine_load_world("w.wld", "", "Bitmaps", 0), 0);
    const std::int32_t cam = STATE_camera_get_using_name("camera");
    // Two points of x, y, z; the first is where the world places the camera, the second Mercury's
    // centre.
    double points[6] = {0, 0, 0, 1000, 0, 0};
    double speed[3] = {100, 100, 100};
    STATE_camera_set_chase_type(cam, 135);
    STATE_camera_set_speed(cam, speed);
    STATE_camera_set_track(cam, STATE_track_create("New_track", 0, points, 2));
    // At 100 a frame, ten frames would span the 1000 units, so twenty leave time to come to rest.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(STATE_engine_render(0, cam), 0);
    double x = 0, y = 0, z = 0;
    STATE_camera_get_location(cam, &x, &y, &z);
    // Radius 10 times clearance 2 keeps 20 from the centre: 1000 - 20 = 980.
    EXPECT_DOUBLE_EQ(x, 980) << "stopped at Mercury's clearance";
    EXPECT_EQ(STATE_object_get_object_using_name("mercury"), STATE_object_get_object_using_name("Mercury"));
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}

}  // namespace
