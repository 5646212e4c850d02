// A fixture for the engine core's tests: a fresh temporary working directory
// (for "error.log" and small world files), a reset engine and renderer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "state3d/engine.h"
#include "tests/engine/fake_renderer.h"

// The working directory, the engine and the fake renderer are shared by the whole process, so
// tests on this fixture can't run side by side in threads. Relative paths used in a test land in
// its own directory.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the change of directory, since TearDown needs it to get back.
        previous_ = std::filesystem::current_path();
        // mkdtemp overwrites the X's in place, so this must be a writable array, not a pointer to
        // a literal.
        char pattern[] = "/tmp/state3d-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        state3d::Engine::Instance().Reset();
        // Comes after the engine's reset, so anything the reset asks of the renderer isn't counted
        // in the test.
        state3d::FakeRenderer::Get().Clear();
    }
    void TearDown() override {
        state3d::Engine::Instance().Reset();
        // Leaves the directory before it is removed.
        std::filesystem::current_path(previous_);
        // With an error code, remove_all reports a failed clean-up here instead of throwing.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Replaces an existing file. A bare name has no parent path, so no directory is made;
    // "a/b.txt" first creates "a".
    static void Write(const std::string& path, const std::string& text) {
        std::filesystem::path p(path);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file reads as an empty string; Exists tells the two apart.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    std::filesystem::path dir_, previous_;
};

// A small world with every kind of statement, for tests that need one.
inline const char* kSmallWorld = R"(state3d-world 1
# a sun, a planet with a cloud layer, a ring
object Sun sphere radius 100 segments 32 texture sun.png emissive
object Tellus sphere radius 10 segments 16 texture tellus.png clearance 2 at 1000 0 0
object TellusCloud sphere radius 10.5 segments 16 texture clouds.png opacity 0.3 at 1000 0 0
object Satring ring inner 12 outer 20 segments 48 texture ring.png at 2000 0 0
light NewLight1 at 0 0 0 color 1 0.9 0.8
light NewLight2 at 0 0 0
camera camera at 0 -500 0 zoom 60
stars 500 7
)";
