// What the engine draws over the scene on request, and the pictures of the
// view it saves: drawn with OpenGL into a real window and read back. Run
// under a virtual X display; without an OpenGL context every test here is
// skipped.
#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "model/body_table.h"
#include "state3d/diagnostics.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/gl_test_main.h"
#include "tests/support/gl_window.h"
#include "tests/support/show_ways.h"

namespace {

constexpr double kPlane = 1000000;
constexpr int kWidth = 320, kHeight = 240;  // the frame, as large as the test's window

struct V {
    double x = 0, y = 0, z = 0;
    V operator+(V o) const { return {x + o.x, y + o.y, z + o.z}; }
    V operator-(V o) const { return {x - o.x, y - o.y, z - o.z}; }
    V operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(V o) const { return x * o.x + y * o.y + z * o.z; }
    V Cross(V o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    V Unit() const { return *this * (1 / std::sqrt(Dot(*this))); }
};

// A pinhole camera as a person would work it out: looking from `from` at
// `at` with z up, 90 degrees across, over a frame of kWidth x kHeight.
struct Eye {
    V from, forward, right, up;
    Eye(V f, V at)
        : from(f), forward((at - f).Unit()), right(forward.Cross({0, 0, 1}).Unit()), up(right.Cross(forward)) {}
    // Where a point shows, pixels from the frame's top left; false behind the eye.
    bool Project(V p, double& px, double& py) const {
        const V d = p - from;
        const double depth = d.Dot(forward);
        if (depth <= 0) return false;
        const double tanX = 1, tanY = tanX * kHeight / kWidth;
        px = (d.Dot(right) / (depth * tanX) + 1) * 0.5 * kWidth;
        py = (1 - d.Dot(up) / (depth * tanY)) * 0.5 * kHeight;
        return true;
    }
    // The radius of a ball's disc there, pixels.
    double DiscRadius(V centre, double radius) const {
        const double distance = std::sqrt((centre - from).Dot(centre - from));
        return 0.5 * kWidth * radius / std::sqrt(distance * distance - radius * radius);
    }
};

struct Frame {
    std::vector<std::uint8_t> rgba;
    int Sum(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        return rgba[i] + rgba[i + 1] + rgba[i + 2];
    }
    int Difference(const Frame& other, int x, int y) const {
        int d = 0;
        for (int c = 0; c < 3; ++c) {
            const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4 + c;
            d += std::abs(int(rgba[i]) - int(other.rgba[i]));
        }
        return d;
    }
};

class ViewGuidesTest : public GlWindowTest<> {
protected:
    void TearDown() override {
        STATE_engine_show_orbits(0);
        STATE_engine_show_labels(0);
        GlWindowTest<>::TearDown();
    }

    std::filesystem::path Dir() const { return folder_.Path().toStdString(); }
    static std::int32_t Object(const char* name) { return STATE_object_get_object_using_name(name); }
    static std::int32_t Camera() { return STATE_camera_get_using_name(world::kCameraName); }

    // The light world with nothing shown and no light on; the Sun, which is
    // drawn whether its object is shown or not, far behind `eye`.
    static void LoadEmpty(const Eye& eye) {
        ASSERT_EQ(STATE_engine_load_world(world::kLightWorld, KRETSORA_RUN_DIR, world::kBitmapsFolder, 0), 0);
        STATE_engine_set_resolution(kWidth, kHeight, 16);
        for (const BodyInfo& body : Bodies) STATE_object_disable(Object(body.handleName));
        for (const char* other : {world::kTellusCloud, world::kVenusCloud, world::kMarsCloud, world::kSaturnRing})
            STATE_object_disable(Object(other));
        for (const char* light : world::kLightNames) STATE_light_disable(STATE_light_get_using_name(light), 1);
        const V behind = eye.from - eye.forward * 1e7;
        STATE_object_set_location(Object("bigsun"), behind.x, behind.y, behind.z);
        STATE_camera_set_location(Camera(), eye.from.x, eye.from.y, eye.from.z);
        const V at = eye.from + eye.forward * 1000;
        STATE_camera_point_at(Camera(), at.x, at.y, at.z);
    }
    static void Place(const char* name, V at, bool shown = true) {
        STATE_object_set_location(Object(name), at.x, at.y, at.z);
        shown ? STATE_object_enable(Object(name)) : STATE_object_disable(Object(name));
    }

    Frame Draw() {
        EXPECT_EQ(STATE_engine_render(Window(), Camera()), 0);
        Frame f;
        std::int32_t w = 0, h = 0;
        f.rgba.resize(static_cast<size_t>(STATE3D_readback_last_frame(nullptr, 0, &w, &h)));
        STATE3D_readback_last_frame(f.rgba.data(), static_cast<std::int64_t>(f.rgba.size()), &w, &h);
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return f;
    }

    // With KRETSORA_SHOTS naming a folder, a frame a check looked at is kept there.
    static void Keep(const Frame& f, const std::string& name) {
        const QString folder = qEnvironmentVariable("KRETSORA_SHOTS");
        if (!folder.isEmpty())
            QImage(f.rgba.data(), kWidth, kHeight, QImage::Format_RGBA8888)
                .save(folder + "/" + QString::fromStdString(name) + ".png");
    }
};

// ---- Orbits ----------------------------------------------------------------

// A circle about `centre` through `body`, in the plane of the line between
// them and the level line across it; `bodyRadius` the body's own.
struct OrbitCase {
    const char* what;
    const char* centre;
    const char* body;
    V centreAt, bodyAt;
    double bodyRadius;
    V eye, lookAt;
};

// Every pixel the line lights lies within a pixel of the circle as the
// camera projects it; the circle shows all along where it is in view,
// except behind its own globe, which hides it; and a hidden body's orbit
// is hidden too.
TEST_F(ViewGuidesTest, AnOrbitIsTheProjectedCircleThroughTheBodyInItsPlane) {
    const V sun{1024, 768, kPlane}, jupiter = sun + V{60000, 0, 0};
    const OrbitCase cases[] = {
        // A planet on the Sun's level, seen from above its orbit, looking outwards.
        {"a planet round the Sun", "bigsun", "jupiter", sun, jupiter, 14552, sun + V{30000, 0, 40000},
         sun + V{78000, 0, 0}},
        // A body above its centre's level: the circle leans; the centre is hidden.
        {"a body above its centre", "jupiter", "iomoon", jupiter, jupiter + V{20000, 0, 12000}, 0,
         jupiter + V{0, -70000, 30000}, jupiter},
    };
    for (const OrbitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Eye eye(c.eye, c.lookAt);
        LoadEmpty(eye);
        Place(c.centre, c.centreAt, false);
        Place(c.body, c.bodyAt);
        STATE_object_set_orbit_centre(Object(c.body), Object(c.centre));
        STATE_engine_show_orbits(0);
        const Frame without = Draw();
        STATE_engine_show_orbits(1);
        const Frame with = Draw();
        Keep(with, std::string("orbit-") + c.body);

        // The circle, densely, on the screen.
        const V d = c.bodyAt - c.centreAt;
        const double radius = std::sqrt(d.Dot(d));
        const V u = d.Unit(), v = V{0, 0, 1}.Cross(u).Unit();
        std::vector<std::array<double, 2>> circle;
        for (int i = 0; i < 20000; ++i) {
            const double t = 2 * M_PI * i / 20000;
            double px, py;
            if (eye.Project(c.centreAt + u * (radius * std::cos(t)) + v * (radius * std::sin(t)), px, py))
                circle.push_back({px, py});
        }
        double bx, by;
        ASSERT_TRUE(eye.Project(c.bodyAt, bx, by));
        const double disc = c.bodyRadius > 0 ? eye.DiscRadius(c.bodyAt, c.bodyRadius) : 0;

        int most = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) most = std::max(most, with.Difference(without, x, y));
        ASSERT_GT(most, 60) << "the orbit shows";
        int lit = 0, astray = 0, behindTheGlobe = 0;
        double farthest = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (with.Difference(without, x, y) < most / 2) continue;
                ++lit;
                const double cx = x + 0.5, cy = y + 0.5;
                double nearest = 1e9;
                for (const auto& p : circle) nearest = std::min(nearest, std::hypot(p[0] - cx, p[1] - cy));
                farthest = std::max(farthest, nearest);
                astray += nearest > 1.0;
                behindTheGlobe += disc > 0 && std::hypot(cx - bx, cy - by) < disc - 3;
            }
        EXPECT_GT(lit, 100);
        EXPECT_EQ(astray, 0) << "lit pixels farther than a pixel from the circle; the farthest " << farthest;
        EXPECT_EQ(behindTheGlobe, 0) << "the globe hides its orbit behind it";

        // All along the circle in view, away from the globe, the line shows.
        int seen = 0, missing = 0;
        for (size_t i = 0; i < circle.size(); i += 10) {
            const auto [px, py] = circle[i];
            if (px < 3 || py < 3 || px > kWidth - 3 || py > kHeight - 3 || std::hypot(px - bx, py - by) < disc + 3)
                continue;
            bool found = false;
            for (int y = int(py) - 2; y <= int(py) + 2 && !found; ++y)
                for (int x = int(px) - 2; x <= int(px) + 2 && !found; ++x)
                    found = std::hypot(x + 0.5 - px, y + 0.5 - py) <= 1.5 && with.Difference(without, x, y) >= most / 4;
            ++seen;
            missing += !found;
        }
        EXPECT_GT(seen, 200);
        EXPECT_LE(missing, seen / 100) << "places along the circle where no line shows";

        STATE_object_disable(Object(c.body));
        const Frame hidden = Draw();
        STATE_engine_show_orbits(0);
        const Frame hiddenWithout = Draw();
        int shown = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) shown += hidden.Difference(hiddenWithout, x, y) > 0;
        EXPECT_EQ(shown, 0) << "a hidden body's orbit is hidden too";
    }
}

// ---- Labels ----------------------------------------------------------------

struct Label {
    std::int32_t object;
    QRect box;
};

std::vector<Label> LabelsDrawn() {
    std::vector<Label> labels(static_cast<size_t>(STATE3D_readback_labels(nullptr, nullptr, 0)));
    std::vector<std::int32_t> objects(labels.size()), boxes(4 * labels.size());
    STATE3D_readback_labels(objects.data(), boxes.data(), static_cast<std::int32_t>(labels.size()));
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i] = {objects[i], QRect(boxes[4 * i], boxes[4 * i + 1], boxes[4 * i + 2], boxes[4 * i + 3])};
    return labels;
}

// Labels beside the bodies in view only: not of a body that is hidden, nor
// of one behind the camera; never over a body's disc, the target's in the
// middle least of all; each the name it was given, light on a dark edge.
TEST_F(ViewGuidesTest, LabelsStandBesideTheBodiesInViewOnlyWithTheirNames) {
    const V mars{50000, 0, kPlane};
    const Eye eye(mars + V{0, -3000, 0}, mars);
    LoadEmpty(eye);
    struct Body {
        const char* name;
        const char* label;
        V at;
        bool shown, labelled;
        double radius;  // the light world's
    };
    const Body bodies[] = {
        {"mars", "Mars", mars, true, true, 691.6},
        {"iomoon", "Io", mars + V{2400, 3000, -1400}, true, true, 182},
        // Just left of Mars's disc: its label's first place would cover Mars.
        {"europa", "Europa", mars + V{-900, -300, 0}, true, true, 161.2},
        {"venus", "Venus", mars + V{1200, 2000, 0}, false, false, 0},
        {"moon", "Månen", mars + V{0, -6000, 0}, true, false, 0},
    };
    for (const Body& b : bodies) {
        Place(b.name, b.at, b.shown);
        STATE_object_set_label(Object(b.name), b.label);
    }
    const Frame without = Draw();
    EXPECT_TRUE(LabelsDrawn().empty()) << "no labels until they are asked for";
    STATE_engine_show_labels(1);
    const Frame with = Draw();
    Keep(with, "labels");

    std::map<std::int32_t, QRect> drawn;
    for (const Label& l : LabelsDrawn()) drawn[l.object] = l.box;
    for (const Body& b : bodies) {
        SCOPED_TRACE(b.label);
        ASSERT_EQ(drawn.count(Object(b.name)), b.labelled ? 1u : 0u);
        if (!b.labelled) continue;
        const QRect box = drawn[Object(b.name)];
        EXPECT_TRUE(QRect(0, 0, kWidth, kHeight).contains(box));
        // Beside its own disc, and clear of every disc shown.
        double bx, by;
        ASSERT_TRUE(eye.Project(b.at, bx, by));
        const double gapToOwn = std::max({box.left() - bx, bx - box.right(), box.top() - by, by - box.bottom()}) -
                                eye.DiscRadius(b.at, b.radius);
        EXPECT_LT(gapToOwn, 12) << "pixels between the label and its body";
        for (const Body& other : bodies) {
            double ox, oy;
            if (!other.shown || other.radius == 0 || !eye.Project(other.at, ox, oy)) continue;
            const double nx = std::clamp(ox, double(box.left()), double(box.right() + 1));
            const double ny = std::clamp(oy, double(box.top()), double(box.bottom() + 1));
            EXPECT_GE(std::hypot(ox - nx, oy - ny), eye.DiscRadius(other.at, other.radius)) << "over " << other.label;
        }
        // Its letters: light pixels as wide as the name in the panels' font
        // at 14 pixels, the label's size on a screen that shows the frame
        // pixel for pixel.
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(14);
        int left = kWidth, right = -1;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (with.Sum(x, y) > 3 * 170 && without.Sum(x, y) < 3 * 100)
                    left = std::min(left, x), right = std::max(right, x);
        EXPECT_NEAR(right - left + 1, QFontMetrics(font).tightBoundingRect(QString::fromUtf8(b.label)).width(), 3);
    }
}

// A globe close to the camera and off the view's middle shows as a long,
// leaning ellipse, much larger on its far side than a disc round its middle
// would be: its label still stands clear of it, or is left out.
TEST_F(ViewGuidesTest, ALabelStandsClearOfAGlobeCloseByAndOffTheMiddle) {
    const V jupiter{50000, 0, kPlane};
    struct Case {
        const char* what;
        V lookAt;  // from 20000 before Jupiter's middle, 47 degrees across it
    };
    const Case cases[] = {
        {"its middle up and to the left", jupiter + V{16782, 0, -11547}},
        {"its middle to the right", jupiter + V{-26000, 0, 0}},
        {"its middle below", jupiter + V{0, 0, 19000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadEmpty(Eye(jupiter + V{0, -20000, 0}, c.lookAt));
        Place("jupiter", jupiter);
        STATE_object_set_label(Object("jupiter"), "Jupiter");
        const Frame without = Draw();
        STATE_engine_show_labels(1);
        const Frame with = Draw();
        STATE_engine_show_labels(0);
        Keep(with, std::string("label-near-") + std::to_string(&c - cases));
        for (const Label& l : LabelsDrawn()) {
            int body = 0;
            for (int y = std::max(l.box.top(), 0); y <= std::min(l.box.bottom(), kHeight - 1); ++y)
                for (int x = std::max(l.box.left(), 0); x <= std::min(l.box.right(), kWidth - 1); ++x)
                    body += without.Sum(x, y) > 3 * 40;
            EXPECT_LT(body, l.box.width() * l.box.height() / 50) << "pixels of Jupiter under its label";
        }
    }
}

// ---- Pictures --------------------------------------------------------------

// Asks until the picture's save is no longer under way; its result.
std::int32_t WaitForPicture(std::int32_t picture, std::string& file) {
    char name[4096] = {};
    std::int32_t result = STATE_PICTURE_SAVING;
    for (int i = 0; i < 3000 && result == STATE_PICTURE_SAVING; ++i) {
        result = STATE_engine_get_picture_result(picture, name, sizeof name);
        if (result == STATE_PICTURE_SAVING) Pump(10);
    }
    file = name;
    return result;
}

// A picture is the same in each way of showing frames
// (tests/support/show_ways.h).
using PictureTest = ShowWayTest<ViewGuidesTest>;

// The next frame drawn becomes the file, pixel for pixel as drawn, a PNG of
// the frame's size; a second picture under the same name gets a name of its
// own, and nothing else is left in the folder. A folder that is missing is
// made.
TEST_P(PictureTest, APictureIsTheNextFrameAsDrawnInANewPngFile) {
    const V mars{50000, 0, kPlane};
    LoadEmpty(Eye(mars + V{0, -2000, 0}, mars));
    Place("mars", mars);
    STATE_engine_show_labels(1);
    STATE_object_set_label(Object("mars"), "Mars");
    Draw();
    const std::string folder = (Dir() / "Bilder" / "Kretsora").string();
    const std::string asked = folder + "/Kretsora-2026-03-14-091502.png";
    std::vector<std::string> made;
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        const std::int32_t picture = STATE_engine_save_picture(asked.c_str());
        ASSERT_GT(picture, 0);
        std::string file;
        EXPECT_EQ(STATE_engine_get_picture_result(picture, nullptr, 0), STATE_PICTURE_SAVING)
            << "until a frame is drawn";
        const Frame drawn = Draw();
        ASSERT_EQ(WaitForPicture(picture, file), STATE_PICTURE_SAVED);
        made.push_back(file);
        QImageReader reader(QString::fromStdString(file));
        EXPECT_EQ(reader.format(), "png");
        const QImage png = reader.read().convertToFormat(QImage::Format_RGBA8888);
        ASSERT_EQ(png.size(), QSize(kWidth, kHeight));
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const QRgb p = png.pixel(x, y);
                const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
                differing +=
                    qRed(p) != drawn.rgba[i] || qGreen(p) != drawn.rgba[i + 1] || qBlue(p) != drawn.rgba[i + 2];
            }
        EXPECT_EQ(differing, 0) << "pixels of the file not as the frame was drawn";
    }
    EXPECT_EQ(made[0], asked);
    EXPECT_EQ(made[1], folder + "/Kretsora-2026-03-14-091502-2.png");
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no part-written file is left behind";
}

INSTANTIATE_TEST_SUITE_P(Ways, PictureTest, ShowWays(), ShowWayName);

// A picture that gets no frame, or whose folder cannot be, says so.
TEST_F(ViewGuidesTest, APictureWithoutAFrameOrAFolderSaysWhy) {
    const V mars{50000, 0, kPlane};
    LoadEmpty(Eye(mars + V{0, -2000, 0}, mars));
    Draw();
    std::string file;
    const std::int32_t noFrame = STATE_engine_save_picture((Dir() / "a.png").c_str());
    EXPECT_EQ(STATE_engine_render(Window(), 0), STATE_RENDER_NO_SUCH_CAMERA);
    EXPECT_EQ(WaitForPicture(noFrame, file), STATE_PICTURE_NO_FRAME);

    // A file where the folder should be.
    std::ofstream(Dir() / "Bilder") << "not a folder";
    const std::int32_t noFolder = STATE_engine_save_picture((Dir() / "Bilder" / "b.png").c_str());
    Draw();
    EXPECT_EQ(WaitForPicture(noFolder, file), STATE_PICTURE_NO_FOLDER);
    EXPECT_EQ(STATE_engine_get_picture_result(noFolder + 100, nullptr, 0), STATE_PICTURE_UNKNOWN);
    EXPECT_FALSE(std::filesystem::exists(Dir() / "a.png"));
}

}  // namespace

int main(int argc, char** argv) {
    OffscreenWithoutADisplay();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RunTestsThenQuit(app);
}
