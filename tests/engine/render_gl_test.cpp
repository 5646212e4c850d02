// The engine's pictures, drawn with OpenGL into a real window and read
// back. Run under a virtual X display; without an OpenGL context every test
// here is skipped.
#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "model/body_table.h"
#include "state3d/diagnostics.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>
#include "tests/support/gl_test_main.h"
#include "tests/support/gl_window.h"
#include "tests/support/show_ways.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Brightness() const { return (r + g + b) / 3; }
};

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The middle value of a small block: one star does not light a corner.
    int MedianBrightness(int x0, int y0, int size) const {
        std::vector<int> values;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) values.push_back(At(x, y).Brightness());
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }
};

class RenderGlTest : public GlWindowTest<> {
protected:
    static constexpr double kPlane = 1000000;

    static void LoadLightWorld() {
        ASSERT_EQ(STATE_engine_load_world(world::kLightWorld, KRETSORA_RUN_DIR, world::kBitmapsFolder, 0), 0);
    }
    static std::int32_t Object(const char* name) { return STATE_object_get_object_using_name(name); }
    static std::int32_t Camera() { return STATE_camera_get_using_name(world::kCameraName); }

    // Only `name` shown, at a known place; the camera `distance` away along
    // (dx, dy) in the plane, looking at it.
    static void ShowAlone(const char* name, double x, double y, double dx, double dy, double distance) {
        for (const BodyInfo& other : Bodies) STATE_object_disable(Object(other.handleName));
        for (const char* other : {world::kTellusCloud, world::kVenusCloud, world::kMarsCloud, world::kSaturnRing})
            STATE_object_disable(Object(other));
        for (const char* light : world::kLightNames) STATE_light_disable(STATE_light_get_using_name(light), 1);
        STATE_object_enable(Object(name));
        STATE_object_set_location(Object(name), x, y, kPlane);
        STATE_camera_set_location(Camera(), x + dx * distance, y + dy * distance, kPlane);
        STATE_camera_point_at(Camera(), x, y, kPlane);
    }


    // With KRETSORA_SHOTS naming a folder, a frame a check looked at is kept there.
    static void Keep(const Frame& f, const std::string& name) {
        const QString folder = qEnvironmentVariable("KRETSORA_SHOTS");
        if (folder.isEmpty()) return;
        QImage(f.rgba.data(), f.width, f.height, QImage::Format_RGBA8888)
            .save(folder + "/" + QString::fromStdString(name) + ".png");
    }

    // The Sun alone, 20000 from the camera in the middle of the view; `shift`
    // moves it to the right (125 is one pixel of a 320-wide frame).
    static void ShowTheSun(double shift) {
        STATE_engine_set_resolution(320, 240, 16);
        ShowAlone("tellus", 1024, 768 - 10000, 0, -1, 10000);
        STATE_object_disable(Object("tellus"));
        STATE_object_set_location(Object("bigsun"), 1024 + shift, 768, kPlane);
        STATE_object_disable(Object("bigsun"));
        STATE_camera_point_at(Camera(), 1024, 768, kPlane);
    }

    Frame RenderAndRead() {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(STATE_engine_render(Window(), Camera()), 0);
        Pump(50);
        Frame f;
        const std::int64_t bytes = STATE3D_readback_last_frame(nullptr, 0, &f.width, &f.height);
        f.rgba.resize(static_cast<size_t>(bytes));
        STATE3D_readback_last_frame(f.rgba.data(), bytes, &f.width, &f.height);
        EXPECT_GT(bytes, 0);
        return f;
    }

};

TEST_F(RenderGlTest, ABodyFillsTheMiddleAndSpaceStaysBlackInTheCorners) {
    LoadLightWorld();
    STATE_engine_set_resolution(320, 240, 16);
    ShowAlone("mars", 50000, 0, 1, 0, 2000);  // radius 692 unscaled: a third of the height from 2000
    const Frame f = RenderAndRead();
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 240);
    const Rgb centre = f.At(160, 120);
    EXPECT_GT(centre.Brightness(), 60) << "unlit Mars shows its map at full brightness";
    EXPECT_GT(centre.r, centre.b + 20) << "and its map is red";
    for (const auto& [x, y] : {std::pair{0, 0}, {312, 0}, {0, 232}, {312, 232}})
        EXPECT_LT(f.MedianBrightness(x, y, 8), 10) << "corner " << x << "," << y;
}

TEST_F(RenderGlTest, ABoundLightGivesADaySideAndANightSideAndNoLightGivesNeither) {
    struct Case {
        const char* what;
        bool lit;
    };
    int unlitRight = 0;  // the night side's place at the map's full brightness
    for (const Case c : {Case{"no light", false}, Case{"bound to NewLight1", true}}) {
        LoadLightWorld();
        STATE_engine_set_resolution(320, 240, 16);
        // The Sun's light comes from x = 1024; the camera looks along +y, so
        // the light falls from the picture's left.
        ShowAlone("jupiter", 60000, 768, 0, -1, 60000);
        if (c.lit) {
            const std::int32_t light = STATE_light_get_using_name("NewLight1");
            STATE_light_disable(light, 0);
            STATE_light_set_entity_to_light(light, Object("jupiter"));
        }
        const Frame f = RenderAndRead();
        // Jupiter's radius 14552 at 60000 with a 90 degree view: about 40 pixels.
        const int left = f.MedianBrightness(160 - 25, 117, 6), right = f.MedianBrightness(160 + 19, 117, 6);
        if (c.lit) {
            EXPECT_GT(left, 40) << c.what;
            EXPECT_GT(left, right) << c.what << ": the day side is the brighter";
            EXPECT_LT(right, unlitRight / 2) << c.what << ": the night side is dim";
            EXPECT_GT(right, 3) << c.what << ": but not black";
        } else {
            EXPECT_GT(std::min(left, right), 80) << c.what;
            EXPECT_LT(std::abs(left - right), 60) << c.what;
            unlitRight = right;
        }
    }
}

TEST_F(RenderGlTest, HazeBrightensTheRimOfAnAtmosphereLayerOnly) {
    LoadLightWorld();
    STATE_engine_set_resolution(320, 240, 16);
    ShowAlone("tellus", 50000, 0, 1, 0, 4000);  // radius 1300: about 55 pixels
    STATE_object_enable(Object(world::kTellusCloud));
    STATE_object_set_location(Object(world::kTellusCloud), 50000, 0, kPlane);
    const auto brightness = [this](double haze, int x) {
        STATE_engine_set_atmospheric_effect_intensity(haze);
        const Frame f = RenderAndRead();
        Keep(f, "rim-" + std::to_string(haze));
        return f.MedianBrightness(x, 118, 4);
    };
    const int rim = 160 + 50, middle = 158;
    EXPECT_GT(brightness(0.01, rim), brightness(0, rim) + 5) << "the rim glows";
    EXPECT_NEAR(brightness(0.01, middle), brightness(0, middle), 4) << "the face seen straight on does not";
}

// The Sun is drawn by the engine at the large Sun object's centre, shown or
// not, lit or not: a bright yellow-white disc with a glow round it, which a
// body in front of it hides.
TEST_F(RenderGlTest, TheSunIsADiscWhereItsObjectStandsAndABodyInFrontHidesIt) {
    struct Case {
        const char* what;
        double sunShift;   // the Sun moved along x from where the camera looks
        bool bodyInFront;  // the Earth between the camera and the Sun
        bool litBody;
    };
    for (const Case c : {Case{"the Sun alone", 0, false, false}, Case{"the Sun moved", 6000, false, false},
                         Case{"the Earth in front", 0, true, false}, Case{"the Earth in front, lit", 0, true, true}}) {
        LoadLightWorld();
        STATE_engine_set_resolution(320, 240, 16);
        const double sunX = 1024 + c.sunShift, sunY = 768;
        ShowAlone("tellus", sunX, sunY - 10000, 0, -1, 10000);  // Earth halfway, camera 20000 from the Sun
        STATE_object_set_location(Object("bigsun"), sunX, sunY, kPlane);
        STATE_object_disable(Object("bigsun"));
        STATE_camera_point_at(Camera(), 1024, sunY, kPlane);
        if (!c.bodyInFront) STATE_object_disable(Object("tellus"));
        if (c.litBody) {
            STATE_light_disable(STATE_light_get_using_name("NewLight1"), 0);
            STATE_light_set_entity_to_light(STATE_light_get_using_name("NewLight1"), Object("tellus"));
        }
        const Frame f = RenderAndRead();
        // Where the Sun should be: the middle, or 6000 to the right at 20000 (a 90 degree view: 0.3 of the half width).
        const int x = 160 + static_cast<int>(160 * c.sunShift / 20000), y = 120;
        const Rgb middle = f.At(x, y);
        const int glow = f.MedianBrightness(x + 30, y - 2, 4);  // beyond the disc, in its glow
        if (c.bodyInFront) {
            EXPECT_LT(middle.Brightness(), 150) << c.what << ": the Earth hides the Sun";
            if (c.litBody) {
                EXPECT_LT(middle.Brightness(), 40) << c.what << ": its night side faces the camera";
            }
        } else {
            EXPECT_GT(middle.Brightness(), 215) << c.what;
            EXPECT_GT(middle.r, middle.b + 10) << c.what << ": the disc is yellow-white";
            EXPECT_GT(glow, 25) << c.what << ": a glow surrounds it";
            EXPECT_LT(f.MedianBrightness(x + 100 > 300 ? 4 : x + 100, 10, 8), 12) << c.what << ": space stays black";
        }
    }
}

// The Sun's disc is the brightest thing in the view: yellow-white, as its
// map is, in its middle, its limb still well above the glow just outside
// it, and the corona and glare falling off away from it, everywhere
// fainter than the disc but for its few dark spots.
TEST_F(RenderGlTest, TheSunsDiscOutshinesItsCoronaWhichFallsOffAwayFromIt) {
    LoadLightWorld();
    ShowTheSun(0);
    const Frame f = RenderAndRead();
    Keep(f, "sun");
    const int cx = 160, cy = 120;
    Rgb middle;  // the mean of the middle 5 x 5, which a spot does not darken much
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            const Rgb c = f.At(x, y);
            middle = {middle.r + c.r, middle.g + c.g, middle.b + c.b};
        }
    middle = {middle.r / 25, middle.g / 25, middle.b / 25};
    EXPECT_GE(middle.r, 225);
    EXPECT_GE(middle.g, 205);
    EXPECT_GE(middle.b, 100);
    EXPECT_GE(middle.r, middle.b + 30) << "the disc is yellow-white, not white or blue";
    // The disc's radius: where the row through its middle falls below half
    // of its middle's brightness.
    int radius = 1;
    while (radius < 100 && f.At(cx + radius, cy).Brightness() * 2 > middle.Brightness()) ++radius;
    ASSERT_GT(radius, 6);
    ASSERT_LT(radius, 60);
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const auto at = [&, dx = dx, dy = dy](int r) { return f.MedianBrightness(cx + dx * r - 1, cy + dy * r - 1, 3); };
        EXPECT_GT(at(radius - 2), at(radius + 2) + 40) << dx << "," << dy << ": the limb does not stand out";
        EXPECT_GT(at(radius + 2), at(radius + 6)) << dx << "," << dy;
        EXPECT_GT(at(radius + 6), at(2 * radius)) << dx << "," << dy;
        EXPECT_GT(at(2 * radius), at(3 * radius)) << dx << "," << dy;
    }
    std::vector<int> disc;
    int brightestOutside = 0;
    for (int y = 1; y + 2 < f.height; ++y)
        for (int x = 1; x + 2 < f.width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d < radius - 2) disc.push_back(f.At(x, y).Brightness());
            if (d > radius + 2) brightestOutside = std::max(brightestOutside, f.MedianBrightness(x - 1, y - 1, 3));
        }
    std::sort(disc.begin(), disc.end());
    EXPECT_GT(disc[disc.size() / 20], brightestOutside + 20)
        << "the glow outshines part of the disc beyond its spots (radius " << radius << ")";
}

// The Sun's face is its map: mottled from pixel to pixel, never clipped
// to white, and darker towards its limb.
TEST_F(RenderGlTest, TheSunsDiscShowsItsMapDarkerTowardsTheLimbAndNeverClippedToWhite) {
    LoadLightWorld();
    ShowTheSun(0);
    STATE_camera_set_zoom(Camera(), 20);  // a disc some 90 pixels in radius
    const Frame f = RenderAndRead();
    Keep(f, "sun-face");
    const int cx = 160, cy = 120;
    int radius = 1;
    while (radius < 119 && f.MedianBrightness(cx + radius - 1, cy - 1, 3) > 150) ++radius;
    ASSERT_GT(radius, 60);
    std::vector<int> middle, limb;
    double steps = 0, sum = 0;
    int white = 0, inner = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const double d = std::hypot(x - cx, y - cy) / radius;
            const Rgb c = f.At(x, y);
            if (d < 0.3) middle.push_back(c.Brightness());
            if (d > 0.85 && d < 0.95) limb.push_back(c.Brightness());
            if (d > 0.8) continue;
            steps += std::abs(f.At(x + 1, y).Brightness() - c.Brightness());
            sum += c.Brightness();
            white += std::min({c.r, c.g, c.b}) >= 250;
            ++inner;
        }
    const double detail = steps / sum;  // the mean step from one pixel to the next, as a share of the brightness
    std::sort(middle.begin(), middle.end());
    std::sort(limb.begin(), limb.end());
    EXPECT_GT(detail, 0.004) << "the disc shows no spots or mottling";
    EXPECT_LT(white * 100, inner) << white << " of " << inner << " pixels clipped to white";
    EXPECT_LT(limb[limb.size() / 2], 0.92 * middle[middle.size() / 2]) << "no limb darkening";
}

// A limb is drawn as far as it covers each pixel: moved by an eighth of a
// pixel at a time, the pixel on its edge brightens step by step, never all
// at once as on a stair-stepped outline. Both for the Sun's disc over its
// glow and for a globe's rim against black space.
TEST_F(RenderGlTest, ALimbMovedByPartsOfAPixelBrightensItsEdgePixelStepByStep) {
    struct Case {
        const char* what;
        double pixel;  // one pixel of the frame, in world units at the limb
        void (*show)(double shift);
    };
    const Case cases[] = {
        {"the Sun's disc", 125, ShowTheSun},
        {"Mars's rim", 12.5,
         [](double shift) {
             STATE_engine_set_resolution(320, 240, 16);
             ShowAlone("mars", 50000, 0, 1, 0, 2000);  // +y is to the right; one pixel is 12.5 at 2000
             STATE_object_set_location(Object("mars"), 50000, shift, kPlane);
         }},
    };
    for (const Case& c : cases) {
        std::vector<int> edge;
        int x = -1;
        for (int step = 0; step <= 8; ++step) {
            LoadLightWorld();
            c.show(step * c.pixel / 8);
            const Frame f = RenderAndRead();
            if (x < 0) {
                // The edge: where the row right of the middle falls most steeply.
                const auto fall = [&f](int px) { return f.At(px - 1, 120).Brightness() - f.At(px + 1, 120).Brightness(); };
                x = 162;
                for (int px = 162; px + 1 < f.width; ++px)
                    if (fall(px) > fall(x)) x = px;
            }
            edge.push_back(f.At(x, 120).Brightness());
        }
        const int rise = edge.back() - edge.front();
        ASSERT_GT(rise, 30) << c.what << ": the edge pixel at " << x << " is not covered when moved a pixel";
        for (size_t i = 1; i < edge.size(); ++i) {
            EXPECT_GE(edge[i], edge[i - 1] - 2) << c.what << ", step " << i;
            EXPECT_LE(edge[i] - edge[i - 1], rise / 3) << c.what << ", step " << i << ": the edge jumps";
        }
    }
}

// A globe's outline is softened over one pixel measured across it, also
// where the frame's pixels are not square (800 x 600 shown on a 16:9
// screen makes them 1.33 times wider than high): where the limb runs up
// and down as where it runs across, the pixels on it are covered as far as
// the disc reaches into them. Read along each row (column) from outside
// in, their coverage adds up to where the outline crosses it, which then
// follows a smooth curve; softened over less than a pixel, or cut inside
// by the triangles, it goes in steps. Softened over more, the limb blurs.
// A plain map against black space, so that a pixel's brightness is its
// coverage.
TEST_F(RenderGlTest, ALimbIsSoftenedOverOnePixelAcrossItEvenWherePixelsAreNotSquare) {
    QImage plain(64, 32, QImage::Format_RGB32);
    plain.fill(QColor(200, 200, 200));
    fs::create_directory("plain-maps");
    plain.save("plain-maps/plain.png");
    std::ofstream("plain.wld") << "state3d-world 1\n"
                                  "object ball sphere radius 100 segments 32 texture plain.png at 0 0 0\n"
                                  "camera camera at -800 0 0 look 0 0 0 zoom 40\n";
    ASSERT_EQ(STATE_engine_load_world("plain.wld", "", "plain-maps", 0), 0);
    // One edge of the disc read across `lines` lines (rows when `rows`)
    // from the frame's edge to its middle: where the outline lies, and
    // how many pixels on it are partly covered.
    struct Limb {
        std::vector<double> at;
        double partial = 0;
    };
    const auto readLimb = [](const Frame& f, bool rows, int lines) {
        const int middle = (rows ? f.width : f.height) / 2, across = (rows ? f.height : f.width) / 2;
        const auto cover = [&](int along, int line) {
            return (rows ? f.At(along, line) : f.At(line, along)).Brightness() / 200.0;
        };
        Limb limb;
        for (int line = across - lines; line <= across + lines; ++line) {
            double covered = 0;
            for (int along = 0; along < middle; ++along) {
                covered += std::min(cover(along, line), 1.0);
                limb.partial += cover(along, line) > 0.05 && cover(along, line) < 0.95;
            }
            limb.at.push_back(middle - covered);
        }
        limb.partial /= static_cast<double>(limb.at.size());
        return limb;
    };
    // How far the outline strays from a smooth curve: each line against
    // the mean of its four neighbours either side (the curve's own bend
    // taken off as their mean).
    const auto steps = [](const std::vector<double>& at) {
        std::vector<double> off;
        for (size_t i = 4; i + 4 < at.size(); ++i) {
            double sum = 0;
            for (size_t k = i - 4; k <= i + 4; ++k) sum += at[k];
            off.push_back(at[i] - sum / 9);
        }
        double mean = 0, squares = 0;
        for (const double o : off) mean += o / static_cast<double>(off.size());
        for (const double o : off) squares += (o - mean) * (o - mean);
        return std::sqrt(squares / static_cast<double>(off.size()));
    };
    // The window is 320 x 240: a 240 x 240 frame has pixels 1.33 times wider
    // than high, a 400 x 150 one pixels twice as high as wide.
    for (const auto& [w, h] : {std::pair{240, 240}, {400, 150}, {320, 240}}) {
        STATE_engine_set_resolution(w, h, 16);
        const Frame f = RenderAndRead();
        Keep(f, "limb-" + std::to_string(w) + "x" + std::to_string(h));
        ASSERT_GT(f.At(w / 2, h / 2).Brightness(), 190) << w << "x" << h;
        // Where the limb runs up and down (the rows through the middle
        // third of the disc) and where it runs across (the columns).
        const Limb upright = readLimb(f, true, h / 10), level = readLimb(f, false, w / 10);
        for (const auto& [what, limb] : {std::pair{"upright", upright}, {"level", level}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", the limb " + what);
            EXPECT_LT(steps(limb.at), 0.07) << "the outline goes in steps";
            EXPECT_GT(limb.partial, 0.7) << "softened over less than a pixel";
            EXPECT_LT(limb.partial, 1.4) << "softened over more than a pixel";
        }
    }
}

// With light and shadow, a body seen from its night side is dark, so that
// its phase shows plainly, but not black: a faint floor keeps its shape
// and, faintly, its map (the spread of its brightness is the day side's,
// scaled down).
TEST_F(RenderGlTest, ANightSideIsDarkButNotBlackAndItsMapStillShows) {
    for (const char* body : {"mars", "moon"}) {
        const auto middle = [&](double side) {
            LoadLightWorld();
            STATE_engine_set_resolution(320, 240, 16);
            ShowAlone(body, 50000, 0, 1, 0, 2000);
            STATE_object_set_location(Object("bigsun"), 50000 + side * 400000, 0, kPlane);  // behind: -1
            const std::int32_t light = STATE_light_get_using_name("NewLight1");
            STATE_light_disable(light, 0);
            STATE_light_set_entity_to_light(light, Object(body));
            const Frame f = RenderAndRead();
            Keep(f, std::string("night-") + body + (side < 0 ? "-night" : "-day"));
            std::vector<int> v;
            for (int y = 120 - 25; y < 120 + 25; ++y)
                for (int x = 160 - 25; x < 160 + 25; ++x) v.push_back(f.At(x, y).Brightness());
            std::sort(v.begin(), v.end());
            return std::array<int, 3>{v[v.size() / 10], v[v.size() / 2], v[v.size() * 9 / 10]};
        };
        const auto night = middle(-1), day = middle(1);
        EXPECT_GE(night[1], 6) << body << ": the night side is black";
        EXPECT_LE(night[1] * 100, day[1] * 18) << body << ": the night side is not dark";
        EXPECT_GE(night[2] - night[0], 2) << body << ": the map does not show at night";
        EXPECT_GE((night[2] - night[0]) * 100, (day[2] - day[0]) * 6) << body << ": the map fades at night";
    }
}

// A globe of radius 100 with a test map of its own, alone at the origin,
// seen from (-400, 0, 0), over its north pole (the local -x axis), with a
// light "lamp" that shines on nothing until it is bound; the lamp stands at
// a hidden object "post". The map: red and
// green turn smoothly once round the longitudes, blue is in stripes of
// four rows along the latitudes, fine enough that a map read at too coarse
// a mip level loses them.
class TestGlobe {
public:
    static constexpr double kRadius = 100, kDistance = 400, kZoom = 40;
    static constexpr int kWidth = 320, kHeight = 240;

    TestGlobe() : map_(256, 128, QImage::Format_RGB32) {
        for (int y = 0; y < map_.height(); ++y)
            for (int x = 0; x < map_.width(); ++x) {
                const double longitude = 2 * M_PI * (x + 0.5) / map_.width();
                map_.setPixel(x, y,
                              qRgb(static_cast<int>(128 + 100 * std::cos(longitude)),
                                   static_cast<int>(128 + 100 * std::sin(longitude)), (y / 4) % 2 ? 220 : 40));
            }
        fs::create_directory("globe-maps");
        map_.save("globe-maps/test-globe.png");
        std::ofstream("globe.wld") << "state3d-world 1\n"
                                      "object ball sphere radius 100 segments 32 texture test-globe.png at 0 0 0\n"
                                      "object post sphere radius 1 segments 4 texture test-globe.png at 0 0 0\n"
                                      "light lamp at 0 0 0 follow post\n"
                                      "camera camera at -400 0 0 look 0 0 0 zoom 40\n";
    }
    static void Load() {
        ASSERT_EQ(STATE_engine_load_world("globe.wld", "", "globe-maps", 0), 0);
        STATE_engine_set_resolution(kWidth, kHeight, 16);
        STATE_light_disable(STATE_light_get_using_name("lamp"), 1);
        STATE_object_disable(STATE_object_get_object_using_name("post"));
    }
    // The lamp far away in the direction (x, y, z) from the globe, shining on it.
    static void LightFrom(double x, double y, double z) {
        const std::int32_t lamp = STATE_light_get_using_name("lamp");
        STATE_object_set_location(STATE_object_get_object_using_name("post"), x * 1e5, y * 1e5, z * 1e5);
        STATE_light_disable(lamp, 0);
        STATE_light_set_entity_to_light(lamp, STATE_object_get_object_using_name("ball"));
    }

    // The map projected onto the globe as the camera sees it, read with
    // bilinear filtering at its own size; nothing outside the disc or
    // farther than `colatitude` degrees from the pole. The camera looks
    // along +x with z up, so the picture's right is -y.
    std::optional<Rgb> Expected(int px, int py, double colatitude) const {
        const double tanX = std::tan(kZoom / 2 * M_PI / 180), tanY = tanX * kHeight / kWidth;
        const double sx = ((px + 0.5) / kWidth * 2 - 1) * tanX, sy = (1 - (py + 0.5) / kHeight * 2) * tanY;
        // The ray (1, -sx, sy) from (-kDistance, 0, 0) meets the sphere at t.
        const double a = 1 + sx * sx + sy * sy, b = -2 * kDistance, c = kDistance * kDistance - kRadius * kRadius;
        const double disc = b * b - 4 * a * c;
        if (disc < 0) return std::nullopt;
        const double t = (-b - std::sqrt(disc)) / (2 * a);
        const double x = -kDistance + t, y = -sx * t, z = sy * t;
        const double v = std::atan2(std::hypot(y, z), -x) / M_PI;
        if (v * 180 > colatitude) return std::nullopt;
        double u = std::atan2(y, z) / (2 * M_PI);
        u -= std::floor(u);
        return Bilinear(u * map_.width() - 0.5, v * map_.height() - 0.5);
    }

private:
    Rgb Bilinear(double tx, double ty) const {
        const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
        const double fx = tx - x0, fy = ty - y0;
        double sum[3] = {};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int x = ((x0 + i) % map_.width() + map_.width()) % map_.width();
                const int y = std::clamp(y0 + j, 0, map_.height() - 1);
                const double w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
                const QRgb p = map_.pixel(x, y);
                sum[0] += w * qRed(p);
                sum[1] += w * qGreen(p);
                sum[2] += w * qBlue(p);
            }
        return {static_cast<int>(std::lround(sum[0])), static_cast<int>(std::lround(sum[1])),
                static_cast<int>(std::lround(sum[2]))};
    }
    QImage map_;
};

// Seen straight from above its pole, a globe shows its map's polar region
// as the map holds it: pixel for pixel the map projected onto the sphere,
// with no starburst where its triangles meet at the pole, no seam at
// longitude 180 degrees and no smudge of a too coarse mip level.
TEST_F(RenderGlTest, AGlobeSeenFromAboveItsPoleShowsTheMapProjectedOntoIt) {
    const TestGlobe globe;
    TestGlobe::Load();
    const Frame f = RenderAndRead();
    Keep(f, "pole");
    ASSERT_EQ(f.width, TestGlobe::kWidth);
    double error = 0;
    int pixels = 0, far = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::optional<Rgb> want = globe.Expected(x, y, 60);
            if (!want) continue;
            const Rgb got = f.At(x, y);
            const int worst =
                std::max({std::abs(got.r - want->r), std::abs(got.g - want->g), std::abs(got.b - want->b)});
            error += worst;
            far += worst > 40;
            ++pixels;
        }
    ASSERT_GT(pixels, 20000) << "the polar cap fills the middle of the frame";
    EXPECT_LT(error / pixels, 6) << "the mean difference from the map projected";
    EXPECT_LT(far * 100, pixels) << far << " of " << pixels << " pixels far from the map projected";
}

// With light and shadow, the day side keeps its map's own brightness: seen
// from the light's side (full phase) the disc is as bright as the map;
// lit from the side (half phase) the terminator lies across the disc's
// middle, the night side dark but for a faint floor.
TEST_F(RenderGlTest, TheDaySideKeepsTheMapsBrightnessAndTheTerminatorLiesWhereTheLightPutsIt) {
    const TestGlobe globe;
    const auto disc = [&globe](const Frame& f, int x0, int x1) {  // mean brightness, and the map's, of columns x0..x1
        double got = 0, want = 0;
        int n = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = x0; x <= x1; ++x)
                if (const std::optional<Rgb> w = globe.Expected(x, y, 75)) {
                    got += f.At(x, y).Brightness();
                    want += w->Brightness();
                    ++n;
                }
        return std::pair{got / std::max(n, 1), want / std::max(n, 1)};
    };
    TestGlobe::Load();
    TestGlobe::LightFrom(-1, 0, 0);  // behind the camera
    const Frame full = RenderAndRead();
    Keep(full, "full-phase");
    const auto [lit, map] = disc(full, 0, full.width - 1);
    EXPECT_NEAR(lit / map, 1.0, 0.03) << "full phase: " << lit << " against the map's " << map;

    TestGlobe::LightFrom(0, -1, 0);  // from the picture's right
    const Frame half = RenderAndRead();
    Keep(half, "half-phase");
    const int mid = half.width / 2, r = 114;  // the disc's radius in pixels
    const auto [night, nightMap] = disc(half, mid - r, mid - 3);
    const auto [day, dayMap] = disc(half, mid + 3, mid + r);
    const auto [outer, outerMap] = disc(half, mid + r / 2, mid + r);
    EXPECT_LT(night, 0.15 * nightMap) << "the night side is dark";
    EXPECT_GT(night, 0.03 * nightMap) << "but not black";
    EXPECT_GT(day, 0.5 * dayMap) << "the day side is bright";
    EXPECT_GT(outer, 0.75 * outerMap) << "most of all away from the terminator";
    // The light lands on each column of the disc as far as the column lies
    // towards the lamp (seen from the lamp's side the disc is one column
    // wide): the terminator is the middle column, the lamp's plane through
    // the eye. Left of it only the night's floor, right of it more.
    const auto share = [&](int x) {
        const auto [got, want] = disc(half, x, x);
        return got / want;
    };
    const double floor = share(mid - r / 2);
    EXPECT_LT(share(mid - 2), floor + 0.03) << "light left of the terminator";
    EXPECT_GT(share(mid + 4), floor + 0.03) << "no light right of the terminator";
}

// Saturn and its ring at a place of their own, lit by the Sun 30 degrees
// above the ring's plane from +x; the camera `distance` from Saturn's
// centre, `elevation` degrees above the ring's plane, on the +x side.
// Looking straight down (90), the picture's up is +x and its right -y;
// from the plane (0), its up is +z and its right +y.
class SaturnTest : public RenderGlTest {
protected:
    static void ShowSaturnLitFromAbove(bool ring, double elevation, double distance) {
        constexpr double x = 50000, y = 0, plane = 1000000;
        ShowAlone("saturn", x, y, 1, 0, distance);
        // Far enough for its rays to be nearly parallel across the ring.
        STATE_object_set_location(STATE_object_get_object_using_name("bigsun"), x + 4e6 * std::cos(M_PI / 6), y,
                                  plane + 4e6 * std::sin(M_PI / 6));
        const std::int32_t satring = STATE_object_get_object_using_name(world::kSaturnRing);
        STATE_object_set_location(satring, x, y, plane);
        if (ring) STATE_object_enable(satring);
        for (const auto& [light, object] : {std::pair{"NewLight1", "saturn"}, {"NewLight2", world::kSaturnRing}}) {
            STATE_light_disable(STATE_light_get_using_name(light), 0);
            STATE_light_set_entity_to_light(STATE_light_get_using_name(light),
                                            STATE_object_get_object_using_name(object));
        }
        const double e = elevation * M_PI / 180;
        // Straight down, a step aside along -x keeps the picture's up along +x.
        const double aside = elevation >= 90 ? -100 : distance * std::cos(e);
        const std::int32_t camera = STATE_camera_get_using_name(world::kCameraName);
        STATE_camera_set_location(camera, x + aside, y, plane + distance * std::sin(e));
        STATE_camera_point_at(camera, x, y, plane);
    }
};

// The shadows of Saturn's globe and ring fall where the light's direction
// puts them. Seen from above, the globe's shadow lies on the ring on the
// side away from the Sun, out to twice Saturn's radius (where the rays
// towards a Sun 30 degrees up pass above the globe); seen from the ring's
// plane, the ring's shadow lies across the globe south of its equator,
// where a ray towards the Sun crosses the ring. The ring's veil lies over
// the globe only where the ring passes in front of it.
TEST_F(SaturnTest, ItsShadowsFallWhereTheLightPutsThem) {
    constexpr double kRadius = 12229, kDistance = 43000;  // Saturn in the light world; 2.2 radii is 100 pixels
    const double scale = 120 / (kDistance * 0.75);        // pixels per unit in the ring's plane, 90 degree view
    LoadLightWorld();
    STATE_engine_set_resolution(320, 240, 16);
    ShowSaturnLitFromAbove(true, 90, kDistance);
    const Frame above = RenderAndRead();
    Keep(above, "saturn-above");
    // At r radii from the centre towards the Sun (+x, up), away from it, and to one side.
    const auto ring = [&](double r, int dx, int dy) {
        const int d = static_cast<int>(std::lround(r * kRadius * scale));
        return above.MedianBrightness(160 + dx * d - 1, 120 + dy * d - 1, 3);
    };
    for (const double r : {1.6, 1.8}) {
        EXPECT_LT(ring(r, 0, 1), 0.5 * ring(r, 0, -1)) << r << " radii: no shadow behind the globe";
        EXPECT_GT(ring(r, 1, 0), 0.8 * ring(r, 0, -1)) << r << " radii: a shadow beside the globe";
    }
    EXPECT_GT(ring(2.1, 0, 1), 0.8 * ring(2.1, 0, -1)) << "the shadow reaches past twice the globe's radius";
    EXPECT_GT(ring(1.6, 0, -1), 20) << "the ring is lit";

    // From the ring's plane: down the globe's middle column, with and without the ring.
    const auto column = [&](bool withRing, double elevation) {
        LoadLightWorld();
        STATE_engine_set_resolution(320, 240, 16);
        ShowSaturnLitFromAbove(withRing, elevation, kDistance);
        const Frame f = RenderAndRead();
        Keep(f, std::string("saturn-") + (withRing ? "ring-" : "bare-") + std::to_string(int(elevation)));
        return f;
    };
    const auto at = [&](const Frame& f, double z) {  // the globe's near side, z radii above its equator
        const double depth = kDistance - kRadius * std::sqrt(1 - z * z);
        return f.MedianBrightness(159, static_cast<int>(std::lround(120 - z * kRadius / depth * 160)) - 1, 3);
    };
    const Frame bare = column(false, 0), ringed = column(true, 0);
    for (const double z : {-0.35, -0.55})
        EXPECT_LT(at(ringed, z), 0.6 * at(bare, z)) << z << ": no shadow of the ring on the globe";
    for (const double z : {0.35, -0.05})
        EXPECT_NEAR(at(ringed, z), at(bare, z), 4) << z << ": a shadow of the ring where the light passes it by";

    // From 10 degrees above the plane the ring's far side lies behind the
    // globe's northern half, its near side before the southern.
    const Frame bareAbove = column(false, 10), ringedAbove = column(true, 10);
    EXPECT_NEAR(at(ringedAbove, 0.5), at(bareAbove, 0.5), 4) << "the ring behind the globe veils it";
}

// The sky is the real one: looking where Sirius stands (ecliptic longitude
// 104.1, latitude -39.6 degrees; the world's z is the ecliptic's pole), the
// star with the most light in the frame (its core and halo; the cores of
// the brightest stars are all at full brightness in their middles) is in
// the middle and blue-white; towards Betelgeuse it is orange.
TEST_F(RenderGlTest, TheSkyHoldsCatalogueStarsWithTheirColours) {
    struct Case {
        const char* star;
        double longitude, latitude;
        bool reddish;
    };
    for (const Case c : {Case{"Sirius", 104.08, -39.61, false}, Case{"Betelgeuse", 88.79, -16.03, true}}) {
        LoadLightWorld();
        STATE_engine_set_resolution(320, 240, 16);
        ShowAlone("mars", 0, 0, 1, 0, 1e6);  // nothing in view
        STATE_object_disable(Object("mars"));
        double x, y, z;
        STATE_camera_get_location(Camera(), &x, &y, &z);
        const double lon = c.longitude * M_PI / 180, lat = c.latitude * M_PI / 180;
        STATE_camera_set_zoom(Camera(), 30);
        STATE_camera_point_at(Camera(), x + 1e6 * std::cos(lat) * std::cos(lon), y + 1e6 * std::cos(lat) * std::sin(lon),
                              z + 1e6 * std::sin(lat));
        const Frame f = RenderAndRead();
        Keep(f, c.star);
        // The brightest point of the middle.
        const auto brightest = [&f](int x0, int y0, int x1, int y1) {
            std::pair<int, int> at{x0, y0};
            for (int py = y0; py < y1; ++py)
                for (int px = x0; px < x1; ++px)
                    if (f.At(px, py).Brightness() > f.At(at.first, at.second).Brightness()) at = {px, py};
            return at;
        };
        const auto [mx, my] = brightest(156, 116, 164, 124);
        const Rgb star = f.At(mx, my);
        EXPECT_GT(star.Brightness(), 120) << c.star << " is not in the middle";
        if (c.reddish) {
            EXPECT_GT(star.r, star.b + 40) << c.star << " is not orange";
        } else {
            EXPECT_GE(star.b, star.r) << c.star << " is not blue-white";
            // The light of the 7 x 7 pixels round each point.
            std::pair<int, int> most{0, 0};
            int mostLight = -1;
            for (int py = 3; py < f.height - 3; ++py)
                for (int px = 3; px < f.width - 3; ++px) {
                    int light = 0;
                    for (int dy = -3; dy <= 3; ++dy)
                        for (int dx = -3; dx <= 3; ++dx) light += f.At(px + dx, py + dy).Brightness();
                    if (light > mostLight) mostLight = light, most = {px, py};
                }
            EXPECT_LE(std::hypot(most.first - mx, most.second - my), 2) << c.star << " is not the brightest star";
        }
    }
}

// A sky of three stars of its own, along the camera's gaze and about 5 and
// 10 degrees off it, of magnitudes -1.4 (as bright as Sirius), 3 and 6.5,
// drawn at 800x600 with the camera turned by a third and a half of a pixel
// too, so that they fall anywhere between pixels. Each is a point: its core
// one or two pixels across at half its peak, along the row and the column
// through it; its light follows the magnitude, the faintest still seen; and
// only the brightest has a soft halo round its core.
TEST_F(RenderGlTest, AStarIsACoreOfOneOrTwoPixelsAndOnlyTheBrightestHaveAHalo) {
    QTemporaryDir sky;
    ASSERT_TRUE(sky.isValid());
    ASSERT_TRUE(QDir(sky.path()).mkpath(world::kBitmapsFolder));
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(QDir(sky.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("sky.wld", "state3d-world 1\ncamera camera at 0 0 0 zoom 30\nsky stars.txt\n");
    write(QStringLiteral("%1/stars.txt").arg(world::kBitmapsFolder),
          "1 0 0 -1.4 0.4\n0.99619 0.08716 0 3 0.4\n0.98481 0.17365 0 6.5 0.4\n");
    const QByteArray folder = sky.path().toLocal8Bit();
    ASSERT_EQ(
        STATE_engine_load_world("sky.wld", folder.constData(), (folder + "/" + world::kBitmapsFolder).constData(), 0),
        0);
    STATE_engine_set_resolution(800, 600, 16);
    const double pixel = 30.0 / 800 * M_PI / 180;  // radians a pixel near the middle
    for (const double turn : {0.0, 1 / 3.0, 0.5}) {
        SCOPED_TRACE(testing::Message() << "turned by " << turn << " of a pixel");
        const double a = turn * pixel;
        STATE_camera_point_at(Camera(), 1e6 * std::cos(a), 1e6 * std::sin(a), 0.7 * turn * pixel * 1e6);
        const Frame f = RenderAndRead();
        Keep(f, "stars-" + std::to_string(turn));
        ASSERT_EQ(f.width, 800);
        // The stars: the brightest pixel where each may lie, and all its light.
        struct Seen {
            int x = 0, y = 0, peak = 0;
            double light = 0;
        };
        std::vector<Seen> stars;
        // Where each may lie, 0, 5 and 10 degrees to either side of the middle.
        for (const auto& [near, far] : {std::pair{0, 20}, {110, 160}, {235, 295}}) {
            Seen s;
            for (int y = 280; y < 320; ++y)
                for (int d = near; d < far; ++d)
                    for (const int x : {400 + d, 399 - d})
                        if (f.At(x, y).Brightness() > s.peak) s = {x, y, f.At(x, y).Brightness(), 0};
            for (int y = s.y - 3; y <= s.y + 3; ++y)
                for (int x = s.x - 3; x <= s.x + 3; ++x) s.light += f.At(x, y).Brightness();
            stars.push_back(s);
        }
        for (const Seen& s : stars) {
            ASSERT_GE(s.peak, 10) << "a star is missing near x " << s.x;
            // Across the core: the pixels of its row and its column at half its peak or more.
            const auto across = [&](int dx, int dy) {
                int n = 1;
                for (int k = 1; k < 5 && f.At(s.x + k * dx, s.y + k * dy).Brightness() * 2 >= s.peak; ++k) ++n;
                for (int k = 1; k < 5 && f.At(s.x - k * dx, s.y - k * dy).Brightness() * 2 >= s.peak; ++k) ++n;
                return n;
            };
            EXPECT_GE(across(1, 0), 1);
            EXPECT_LE(across(1, 0), 2) << "the core is wider than two pixels, at x " << s.x;
            EXPECT_LE(across(0, 1), 2) << "the core is higher than two pixels, at x " << s.x;
        }
        EXPECT_GT(stars[0].light, 2 * stars[1].light) << "magnitude -1.4 is not brighter than 3";
        EXPECT_GT(stars[1].light, 2 * stars[2].light) << "magnitude 3 is not brighter than 6.5";
        // Three pixels out from the core: the halo's light, or none.
        const auto ring = [&](const Seen& s) {
            return (f.At(s.x + 3, s.y).Brightness() + f.At(s.x - 3, s.y).Brightness() +
                    f.At(s.x, s.y + 3).Brightness() + f.At(s.x, s.y - 3).Brightness()) /
                   4;
        };
        EXPECT_GE(ring(stars[0]), 6) << "the brightest star has no halo";
        EXPECT_LE(ring(stars[1]), 1) << "a middling star has a halo";
    }
}

// An atmosphere or cloud layer lit from the left: across the body and the
// space round it, the frame with the layer is nowhere darker than without
// it (no grey or dark outline), and the lit limb glows.
TEST_F(RenderGlTest, TheHazeNeverDarkensTheLimbAndGlowsOnTheLitSide) {
    for (const auto& [body, layer] : {std::pair{"venus", world::kVenusCloud}, {"tellus", world::kTellusCloud}}) {
        const auto frame = [&, body = body, layer = layer](bool withLayer) {
            LoadLightWorld();
            STATE_engine_set_resolution(320, 240, 16);
            STATE_engine_set_atmospheric_effect_intensity(0.01);
            ShowAlone(body, 50000, 0, 1, 0, 4000);
            STATE_object_set_location(Object("bigsun"), 50000, -400000, kPlane);  // light from the picture's left
            const std::int32_t light = STATE_light_get_using_name("NewLight1");
            STATE_light_disable(light, 0);
            STATE_light_set_entity_to_light(light, Object(body));
            if (withLayer) {
                STATE_object_enable(Object(layer));
                STATE_object_set_location(Object(layer), 50000, 0, kPlane);
                const std::int32_t third = STATE_light_get_using_name("NewLight3");
                STATE_light_disable(third, 0);
                STATE_light_set_entity_to_light(third, Object(layer));
            }
            return RenderAndRead();
        };
        const Frame bare = frame(false), layered = frame(true);
        Keep(layered, std::string("haze-") + body);
        int darker = 0, limb = -1;
        for (int x = 60; x < 260; ++x) {
            const int a = bare.MedianBrightness(x, 118, 3), b = layered.MedianBrightness(x, 118, 3);
            darker = std::max(darker, a - b);
            if (limb < 0 && a > 20) limb = x;  // the lit limb, from the left
        }
        EXPECT_LE(darker, 3) << body << ": the layer darkens the picture somewhere";
        ASSERT_GT(limb, 60) << body;
        EXPECT_GT(layered.MedianBrightness(limb, 118, 3), bare.MedianBrightness(limb, 118, 3) + 4)
            << body << ": the lit limb does not glow";
    }
}

// Every map is mipmapped and filtered between its levels: the detailed
// world's 2048-wide Earth has all twelve levels down to one pixel.
TEST_F(RenderGlTest, ATextureIsMipmappedAndFilteredTrilinearly) {
    ASSERT_EQ(STATE_engine_load_world(world::kDetailedWorld, KRETSORA_RUN_DIR, world::kBitmapsFolder, 0), 0);
    for (const auto& [name, least] : {std::pair{"tellus", 12}, {"jupiter", 10}}) {
        std::int32_t filter = 0;
        EXPECT_GE(STATE3D_readback_texture_levels(Object(name), &filter), least) << name;
        EXPECT_EQ(filter, 0x2703) << name << ": not GL_LINEAR_MIPMAP_LINEAR";
    }
}

TEST_F(RenderGlTest, AMissingTextureIsDrawnPlainGreyWithAWarningInTheLog) {
    std::ofstream("grey.wld") << "state3d-world 1\n"
                                 "object ball sphere radius 100 segments 16 texture no-such-map.png at 0 0 0\n"
                                 "camera camera at 0 -300 0\n";
    ASSERT_EQ(STATE_engine_load_world("grey.wld", "", world::kBitmapsFolder, 0), 0);
    STATE_camera_point_at(Camera(), 0, 0, 0);
    const Frame f = RenderAndRead();
    const Rgb centre = f.At(f.width / 2, f.height / 2);
    EXPECT_NEAR(centre.r, 128, 8);
    EXPECT_NEAR(centre.g, 128, 8);
    EXPECT_NEAR(centre.b, 128, 8);
    std::ifstream in("error.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("no-such-map.png"), std::string::npos) << log.str();
}

// The maps are decoded side by side, yet which of them fit the world's
// budget of pixels is decided in the order the world names them, as one by
// one: a map that cannot be decoded takes nothing of it, so the one after it
// still fits, and the first that would go beyond it is refused.
TEST_F(RenderGlTest, MapsBeyondTheWorldsBudgetAreRefusedInTheWorldsOrder) {
    fs::create_directory("maps");
    QImage big(4096, 4096, QImage::Format_RGB32);  // a third of the 50.3 million pixels a world may have
    big.fill(QColor(40, 120, 40));
    ASSERT_TRUE(big.save("maps/a.png"));
    for (const char* copy : {"maps/c.png", "maps/d.png", "maps/e.png"}) fs::copy_file("maps/a.png", copy);
    // b.png keeps a.png's header (4096 x 4096) but not its pixels.
    std::string bytes;
    {
        std::ifstream in("maps/a.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 200u);
    for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    std::ofstream("maps/b.png", std::ios::binary) << bytes;
    std::ofstream world("budget.wld");
    world << "state3d-world 1\n";
    for (const char* name : {"a", "b", "c", "d", "e"})
        world << "object " << name << " sphere radius 100 segments 8 texture " << name << ".png at 0 0 0\n";
    world << "camera camera at 0 -300 0\n";
    world.close();
    ASSERT_EQ(STATE_engine_load_world("budget.wld", "", "maps", 0), 0);
    std::ifstream in("error.log");
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str();
    EXPECT_EQ(text.find("a.png"), std::string::npos) << text;
    EXPECT_NE(text.find("'b.png' cannot be decoded"), std::string::npos) << text;
    for (const char* fits : {"c.png", "d.png"})
        EXPECT_EQ(text.find(fits), std::string::npos) << fits << " fits, as b.png took nothing\n" << text;
    EXPECT_NE(text.find("'e.png' (4096 x 4096 pixels) would take the world's maps beyond"), std::string::npos) << text;
}

TEST_F(RenderGlTest, AFrameIsDrawnAtTheSetResolutionWhateverTheWindowSize) {
    LoadLightWorld();
    for (const auto& [w, h] : {std::pair{200, 100}, {640, 480}}) {
        STATE_engine_set_resolution(w, h, 16);
        const Frame f = RenderAndRead();
        EXPECT_EQ(f.width, w);
        EXPECT_EQ(f.height, h);
    }
}

TEST_F(RenderGlTest, ABodyStaysRoundOnScreenWhenTheFrameIsStretchedToTheWindow) {
    LoadLightWorld();
    ShowAlone("mars", 50000, 0, 1, 0, 3000);
    // A 320×240 window showing a 400×150 frame stretches it 0.8 across and
    // 1.6 down; the body must be drawn twice as wide as high to look round.
    STATE_engine_set_resolution(400, 150, 16);
    const Frame f = RenderAndRead();
    const auto extent = [&f](int dx, int dy) {
        int n = 0;
        for (int x = f.width / 2, y = f.height / 2; x >= 0 && y >= 0 && x < f.width && y < f.height; x += dx, y += dy)
            n += f.At(x, y).Brightness() > 20;
        return n;
    };
    const double across = extent(1, 0) + extent(-1, 0), down = extent(0, 1) + extent(0, -1);
    ASSERT_GT(down, 10);
    EXPECT_NEAR(across / down, 2.0, 0.15);
}

// The ways the engine can show its frames (tests/support/show_ways.h); each
// fixture has a fresh window.
class ShowWaysTest : public ShowWayTest<RenderGlTest> {
protected:
    static std::vector<double> Shown() {
        std::vector<double> times(static_cast<size_t>(STATE3D_readback_presented_times(nullptr, 0)));
        STATE3D_readback_presented_times(times.data(), static_cast<std::int32_t>(times.size()));
        return times;
    }
};

TEST_P(ShowWaysTest, ThreeFramesDrawnInOneEventEachReachTheScreenOneAfterAnother) {
    LoadLightWorld();
    STATE_engine_set_resolution(320, 240, 16);
    Pump(300);  // whatever was drawn before has been shown
    const size_t before = Shown().size();
    const int droppedBefore = STATE3D_readback_dropped_frames();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(STATE_engine_render(Window(), Camera()), 0);
    // The first frame of a program waits for the presenter to start.
    for (int i = 0; i < 250 && Shown().size() < before + 3; ++i) Pump(20);
    Pump(100);
    const std::vector<double> after = Shown();
    ASSERT_EQ(after.size(), before + 3) << "every frame is shown";
    EXPECT_EQ(STATE3D_readback_dropped_frames(), droppedBefore);
    // Shown spread out, not at once: the engine holds them back to space them.
    EXPECT_GT(after.back() - after[after.size() - 3], 30.0);
}

// What reaches the screen is the frame as drawn: the right way up, its
// colours in their places, and stretched over the window.
TEST_P(ShowWaysTest, TheScreenShowsTheFrameAsDrawnStretchedOverTheWindow) {
    // On the display the tests share, another test's window may come up
    // over this one at any moment; this test runs on one of its own
    // (tests/support/own_display.sh).
    if (qEnvironmentVariable("KRETSORA_OWN_DISPLAY") != QLatin1String("1"))
        GTEST_SKIP() << "reads the screen: run on a display of its own";
    LoadLightWorld();
    STATE_engine_set_resolution(160, 120, 16);
    // Red Mars below the middle of the picture: upside down it would be
    // above, with red and blue swapped it would be blue.
    ShowAlone("mars", 50000, 0, 1, 0, 3000);
    STATE_camera_point_at(Camera(), 50000, 0, kPlane + 600);
    const size_t before = Shown().size();
    const Frame f = RenderAndRead();
    // Until all three are shown; the first frame of a program waits for the
    // presenter to start.
    for (int i = 0; i < 250 && Shown().size() < before + 3; ++i) Pump(20);
    ASSERT_GE(Shown().size(), before + 3);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window_->winId()).toImage()
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), window_->size() * window_->devicePixelRatio());
    // Where the body's light lies, as a share of the width and height.
    struct Spot {
        double x = 0, y = 0, red = 0, blue = 0;
    };
    const auto spot = [](int w, int h, const auto& at) {
        Spot s;
        double weight = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb c = at(x, y);
                if (c.Brightness() < 40) continue;
                weight += 1;
                s.x += (x + 0.5) / w;
                s.y += (y + 0.5) / h;
                s.red += c.r;
                s.blue += c.b;
            }
        if (weight > 0) s = {s.x / weight, s.y / weight, s.red / weight, s.blue / weight};
        return s;
    };
    const Spot drawn = spot(f.width, f.height, [&f](int x, int y) { return f.At(x, y); });
    const Spot seen = spot(shot.width(), shot.height(), [&shot](int x, int y) {
        const QRgb p = shot.pixel(x, y);
        return Rgb{qRed(p), qGreen(p), qBlue(p)};
    });
    ASSERT_GT(drawn.y, 0.55) << "the body is drawn below the middle";
    EXPECT_NEAR(seen.x, drawn.x, 0.03);
    EXPECT_NEAR(seen.y, drawn.y, 0.03) << "shown the right way up";
    EXPECT_GT(seen.red, seen.blue + 20) << "red stays red";
    EXPECT_NEAR(seen.red, drawn.red, 12);
}

INSTANTIATE_TEST_SUITE_P(Ways, ShowWaysTest, ShowWays(), ShowWayName);

TEST_F(RenderGlTest, NoFrameIsDrawnWithoutAWindowOfThisProgramOrACamera) {
    LoadLightWorld();
    EXPECT_EQ(STATE_engine_render(0, Camera()), STATE_RENDER_NO_WORLD_OR_WINDOW) << "window id 0";
    EXPECT_EQ(STATE_engine_render(0x7ffffff0u, Camera()), STATE_RENDER_NOT_OUR_WINDOW) << "an id no window has";
    EXPECT_EQ(STATE_engine_render(Window(), 0), STATE_RENDER_NO_SUCH_CAMERA) << "no camera";
    const std::uintptr_t gone = Window();
    window_.reset();
    EXPECT_EQ(STATE_engine_render(gone, Camera()), STATE_RENDER_NOT_OUR_WINDOW) << "a window that was closed";
}

TEST_F(RenderGlTest, TheCardCheckTellsSoftwareFromHardware) {
    const std::string name = STATE3D_readback_renderer_name();
    ASSERT_FALSE(name.empty());
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                          name.find("swrast") != std::string::npos;
    EXPECT_EQ(STATE_3D_card_check_hardware_support(), software ? 0 : 1) << name;
    EXPECT_EQ(STATE_3D_card_use(0), 0) << "switching the extras off keeps rendering";
    LoadLightWorld();
    EXPECT_EQ(STATE_engine_render(Window(), Camera()), 0);
}

}  // namespace

int main(int argc, char** argv) {
    OffscreenWithoutADisplay();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RunTestsThenQuit(app);
}
