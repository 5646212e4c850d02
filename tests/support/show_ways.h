// The ways the engine can show its frames, for the tests that check a thing
// in each: from a thread of its own, put through the X server's shared
// memory (a software renderer) or scaled and swapped by OpenGL (a graphics
// card), or from the GUI thread where neither works. Each is chosen by an
// environment variable the engine reads as it starts showing frames, once a
// process: CTest runs every case in a process of its own.
#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

#include <ostream>
#include <string>

struct ShowWay {
    const char* name;
    const char* variable;  // set to 1 for the test, or nullptr
};

inline void PrintTo(const ShowWay& way, std::ostream* out) { *out << way.name; }

// The fixture `Base` with its parameter's way chosen for the test.
template <typename Base>
class ShowWayTest : public Base, public ::testing::WithParamInterface<ShowWay> {
protected:
    void SetUp() override {
        Base::SetUp();
        if (GetParam().variable) qputenv(GetParam().variable, "1");
    }
    void TearDown() override {
        if (GetParam().variable) qunsetenv(GetParam().variable);
        Base::TearDown();
    }
};

inline auto ShowWays() {
    return ::testing::Values(ShowWay{"OwnThread", nullptr}, ShowWay{"OwnThreadWithOpenGL", "STATE3D_SHOW_WITH_OPENGL"},
                             ShowWay{"GuiThread", "STATE3D_PRESENT_ON_GUI_THREAD"});
}
inline std::string ShowWayName(const ::testing::TestParamInfo<ShowWay>& info) { return info.param.name; }
