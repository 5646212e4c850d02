// The whole program against the real engine, without a display: the engine
// runs headless, so each render advances its time by one frame and the
// camera rides the tracks that the program lays. These tests check where the
// camera actually gets to, not which calls are made.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/kretsora3dUnit.h"
#include "engine/state_engine.h"
#include "model/body_table.h"
#include "model/scales.h"
#include "state3d/diagnostics.h"
#include "tests/support/recording_platform.h"
#include "tests/support/run_folder.h"
#include "tests/support/settings_file.h"
#include "toolkit/controls.h"

namespace {

const QString kRunDir = QStringLiteral(KRETSORA_RUN_DIR);
const QString kWorld = QStringLiteral("3DKretsorasmall.wld");
constexpr int kMaxTicks = 2000;
constexpr double kFieldOfView = 90.0;  // the default zoom

struct Sphere {
    double radius = 0;
    double clearance = 0;
};

// Radius and clearance factor of every sphere in the world file.
std::map<std::string, Sphere> ReadSpheres(const QString& path) {
    std::map<std::string, Sphere> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList w = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (w.size() < 5 || w[0] != "object" || w[2] != "sphere") continue;
        Sphere s;
        for (int i = 3; i + 1 < w.size(); ++i) {
            if (w[i] == "radius") s.radius = w[i + 1].toDouble();
            if (w[i] == "clearance") s.clearance = w[i + 1].toDouble();
        }
        out[w[1].toLower().toStdString()] = s;
    }
    return out;
}

// Every setting at its default; line 0 chooses the object, line 8 the distance scale.
QByteArray Settings(int objectItem, int scale = 75) {
    return SettingsFile({{0, std::to_string(objectItem)}, {8, std::to_string(scale)}});
}

class RealFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(kRunDir + "/" + kWorld)) GTEST_SKIP() << "no world in " << kRunDir.toStdString();
        ASSERT_TRUE(folder_.IsValid());
        spheres_ = ReadSpheres(kRunDir + "/" + kWorld);
        ASSERT_FALSE(spheres_.empty());
        // The program reads its world and settings from the working directory.
        ASSERT_TRUE(folder_.LinkWorlds(kRunDir));
        STATE3D_testing_set_headless(1);
        // Fixed orbit angles, so that every run flies the same way.
        SetRandomSource([seed = 12345u](int n) mutable {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
        });
    }
    void TearDown() override {
        form_.reset();
        SetRandomSource({});
    }

    void Start(int objectItem, int scale = 75) {
        ASSERT_TRUE(folder_.WriteSettings(Settings(objectItem, scale)));
        form_ = std::make_unique<TKretsoraForm>(&platform_);
        form_->FormPaint(form_.get());
        ASSERT_TRUE(SceneStarted);
    }

    void Tick() { form_->Timer2Timer(form_.get()); }

    double Distance(int body) const {
        double x, y, z;
        STATE_camera_get_location(form_->CameraHandle, &x, &y, &z);
        const BodyOrbit& r = OrbitOfBody(body);
        return std::hypot(x - r.PosX, y - r.PosY, z - PlaneHeight);
    }
    // The drawn radius: the world's radius times the one size that the
    // distance-scale control gives every object.
    double Radius(int body) const {
        return spheres_.at(Bodies[body].handleName).radius * scales::ObjectScaleOf(ModelScaleValue);
    }
    // Where a riding camera stops; the Sun is never shown and has no clearance.
    double Clearance(int body) const {
        const Sphere& s = spheres_.at(Bodies[body].handleName);
        return body == kSun ? 50000.0 : s.clearance * Radius(body);
    }

    RunFolder folder_;
    RecordingPlatform platform_;
    std::unique_ptr<TKretsoraForm> form_;
    std::map<std::string, Sphere> spheres_;
};

struct Flight {
    int passesToArrive = -1;  // -1: never within 2% of the stopping distance
    double closest = 0;       // least distance over the whole run, share of the stopping distance
    double nearest = 0;       // least and greatest while following, likewise
    double farthest = 0;
    double following = 0;     // mean distance while following, world units
    double pace = 0;          // the body's mean way per pass while followed, world units
    double diameter = 0;      // apparent diameter at the end, share of the field of view
    double above = 0;         // camera height over the plane at the end
};

const char* const kBodyNames[kBodyCount] = {"Sun", "Mercury", "Venus", "Earth", "Mars", "Moon", "Jupiter",
                                             "Saturn", "Uranus", "Neptune", "Pluto", "Io", "Europa", "Ganymede",
                                             "Callisto", "Rhea", "Titan", "Japetus", "Triton", "Charon"};

bool IsMoon(int body) { return body == kMoon || body >= kIo; }

class EveryBodyTest : public RealFlightTest, public ::testing::WithParamInterface<int> {
protected:
    // From the start position with this body chosen: fly until the camera is
    // at its stopping distance, then follow the body for ten seconds.
    Flight Fly(int body) {
        Flight f;
        Start(Bodies[body].objectItem);
        if (HasFatalFailure()) return f;
        EXPECT_EQ(TargetIndex, body);
        const double stop = Clearance(body);
        // The bodies take their places in the first pass.
        f.closest = std::numeric_limits<double>::infinity();
        for (int tick = 0; tick < kMaxTicks && f.passesToArrive < 0; ++tick) {
            Tick();
            f.closest = std::min(f.closest, Distance(body) / stop);
            if (Distance(body) <= 1.02 * stop) f.passesToArrive = (tick + 1) * 3;
        }
        f.nearest = f.farthest = Distance(body) / stop;
        double way = 0;
        for (int tick = 0; tick < 100; ++tick) {
            const BodyOrbit before = OrbitOfBody(body);
            Tick();
            way += std::hypot(OrbitOfBody(body).PosX - before.PosX, OrbitOfBody(body).PosY - before.PosY);
            const double share = Distance(body) / stop;
            f.closest = std::min(f.closest, share);
            f.nearest = std::min(f.nearest, share);
            f.farthest = std::max(f.farthest, share);
            f.following += Distance(body) / 100;
        }
        f.pace = way / 300;
        f.diameter = 2 * std::asin(std::min(1.0, Radius(body) / Distance(body))) * 180 / M_PI / kFieldOfView;
        double x, y, z;
        STATE_camera_get_location(form_->CameraHandle, &x, &y, &z);
        f.above = z - PlaneHeight;
        std::printf("%-9s passes %5d  stop %6.0f  following %6.0f  band %6.3f..%-7.3f  pace %6.1f  "
                    "diameter %5.1f%%  height %6.0f\n",
                    kBodyNames[body], f.passesToArrive, stop, f.following, f.nearest, f.farthest, f.pace,
                    100 * f.diameter, f.above);
        return f;
    }
};

// A planet is reached within ten seconds and then held at its stopping
// distance while it orbits; a moon, which moves faster, is followed at a
// steady distance; no body is ever entered. The Sun is never shown: the
// camera only has to stay over it.
TEST_P(EveryBodyTest, IsReachedAndFollowed) {
    const int body = GetParam();
    const Flight f = Fly(body);
    if (HasFatalFailure()) return;
    if (body == kSun) {
        EXPECT_LE(f.following, 60000);
        return;
    }
    EXPECT_GE(f.closest, 0.95) << "the camera entered the body";
    if (IsMoon(body)) {
        EXPECT_LE(f.farthest, 4 * f.nearest) << "the distance to the moon is not steady";
    } else {
        EXPECT_GT(f.passesToArrive, 0) << "never reached";
        EXPECT_LE(f.passesToArrive, 300) << "reached too late";
        EXPECT_LE(f.farthest, 1.1) << "not held at its stopping distance";
    }
}

INSTANTIATE_TEST_SUITE_P(RealEngine, EveryBodyTest, ::testing::Range(0, kBodyCount),
                         [](const ::testing::TestParamInfo<int>& test) { return std::string(kBodyNames[test.param]); });

// At a large distance scale a planet's clearance reaches beyond its moons'
// orbits; the camera still follows each moon as closely as at the default
// scale (the moon looks at least as large), not from the planet's side.
class EveryMoonTest : public RealFlightTest, public ::testing::WithParamInterface<int> {
protected:
    // The farthest the camera is from the moon while following it, in the
    // moon's stopping distances, once it has had time to come near.
    double Following(int body, int scale) {
        Start(Bodies[body].objectItem, scale);
        if (HasFatalFailure()) return 0;
        EXPECT_EQ(ModelScaleValue, scale);
        for (int tick = 0; tick < 600; ++tick) Tick();
        double farthest = 0;
        for (int tick = 0; tick < 100; ++tick) {
            Tick();
            farthest = std::max(farthest, Distance(body) / Clearance(body));
        }
        std::printf("%-9s at distance scale %3d: followed within %.2f stopping distances\n", kBodyNames[body], scale,
                    farthest);
        return farthest;
    }
};

TEST_P(EveryMoonTest, IsFollowedAtTheLargestScalesAsClosely) {
    const int body = GetParam();
    const double usual = Following(body, 75);
    for (int scale : {90, 100}) EXPECT_LE(Following(body, scale), 1.1 * usual) << "at distance scale " << scale;
}

INSTANTIATE_TEST_SUITE_P(RealEngine, EveryMoonTest,
                         ::testing::Values(kMoon, kIo, kEuropa, kGanymede, kCallisto, kRhea, kTitan, kJapetus,
                                           kTriton, kCharon),
                         [](const auto& test) { return std::string(kBodyNames[test.param]); });

// Locking holds the camera and every body where they are; unlocking lets
// the flight go on.
TEST_F(RealFlightTest, LockHoldsCameraAndBodiesUntilReleased) {
    ASSERT_NO_FATAL_FAILURE(Start(Bodies[kSaturn].objectItem));
    for (int tick = 0; tick < 5; ++tick) Tick();  // under way, not yet there
    auto camera = [&] {
        std::array<double, 3> at{};
        STATE_camera_get_location(form_->CameraHandle, &at[0], &at[1], &at[2]);
        return at;
    };
    form_->FreezebuttonClick(form_->Freezebutton);
    Tick();  // the pass that was under way may still finish its step
    const auto heldCamera = camera();
    const auto heldBodies = BodyOrbits;
    for (int tick = 0; tick < 30; ++tick) Tick();
    EXPECT_EQ(camera(), heldCamera);
    for (int r = 0; r < kBodyCount; ++r) {
        EXPECT_EQ(BodyOrbits[r].PosX, heldBodies[r].PosX) << r;
        EXPECT_EQ(BodyOrbits[r].PosY, heldBodies[r].PosY) << r;
    }
    const double lockedDistance = Distance(kSaturn);

    form_->FreezebuttonClick(form_->Freezebutton);
    for (int tick = 0; tick < 30; ++tick) Tick();
    EXPECT_LT(Distance(kSaturn), 0.5 * lockedDistance);
}

// The tour at the default settings: Mercury to Triton in order and Mercury
// again, without ever coming to rest on one body.
TEST_F(RealFlightTest, TheTourGoesRoundAllEighteenBodies) {
    ASSERT_NO_FATAL_FAILURE(Start(0));
    ASSERT_TRUE(TourMode);
    ASSERT_EQ(TargetIndex, kMercury);
    std::vector<int> visited{TargetIndex};
    std::vector<int> passesOn;
    int since = 0;
    for (int tick = 0; tick < 20 * kMaxTicks && visited.size() < 19; ++tick) {
        Tick();
        since += 3;
        if (TargetIndex != visited.back()) {
            visited.push_back(TargetIndex);
            passesOn.push_back(since);
            since = 0;
        }
    }
    std::vector<int> expected;
    for (int b = kMercury; b <= kTriton; ++b) expected.push_back(b);
    expected.push_back(kMercury);
    EXPECT_EQ(visited, expected);
    std::printf("passes spent on each body of the tour:");
    for (int p : passesOn) std::printf(" %d", p);
    std::printf("\n");
    for (int p : passesOn) EXPECT_LE(p, 101 * 6) << "the tour lingered";
}

}  // namespace
