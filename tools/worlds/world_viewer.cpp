// A small window onto a world, drawn by the engine through its STATE_*
// operations, three frames per 100 ms as the program draws them.
//
//   world_viewer [RUN_FOLDER] [light|detailed] [BODY]
//
// Shows BODY (a handle name such as "saturn"; default: each body in turn,
// four seconds each) lit from the Sun, at the default distance scale.
#include "tools/worlds/catalogue.h"

#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "model/body_table.h"
#include "model/scales.h"
#include "model/start_values.h"

#include <QDir>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstdio>

namespace {

constexpr double kScale = scales::ObjectScaleOf(start::kModelScale);  // the program's default object scale

std::int32_t Object(const char* name) { return STATE_object_get_object_using_name(name); }

// Sizes, tilts and spins as the program gives them.
void SetUpBodies() {
    double scale[3] = {kScale, kScale, kScale};
    for (const auto& body : worlds::Bodies()) {
        const std::int32_t h = Object(body.name);
        STATE_object_set_scale(h, scale);
        if (body.body != kSun) {
            STATE_object_rotate_y(h, body.body == kEarth ? 67 : 90, 1);
            STATE_object_set_physics_rotation(h, 1, -2, 0, 0);
        }
    }
    for (const auto& cloud : worlds::Clouds()) {
        STATE_object_set_scale(Object(cloud.name), scale);
        STATE_object_set_physics_rotation(Object(cloud.name), 1, -0.1, 0.1, 2);
    }
    STATE_object_set_scale(Object(world::kSaturnRing), scale);
    STATE_object_disable(Object(Bodies[kSun].handleName));
}

// The body and its companions alone, lit by the Sun, the camera on its day
// side a little off the line to the Sun so that the terminator shows.
void Show(const worlds::BodySpec& body) {
    for (const auto& b : worlds::Bodies()) STATE_object_disable(Object(b.name));
    for (const auto& c : worlds::Clouds()) STATE_object_disable(Object(c.name));
    STATE_object_disable(Object(world::kSaturnRing));
    for (const char* light : world::kLightNames) STATE_light_disable(STATE_light_get_using_name(light), 1);

    const std::int32_t h = Object(body.name);
    STATE_object_enable(h);
    const auto bindLight = [](int n, std::int32_t object) {
        const std::int32_t light = STATE_light_get_using_name(world::kLightNames[n]);
        STATE_light_disable(light, 0);
        STATE_light_set_entity_to_light(light, object);
    };
    bindLight(0, h);
    for (const auto& c : worlds::Clouds())
        if (c.planet == body.body) {
            STATE_object_enable(Object(c.name));
            bindLight(2, Object(c.name));
        }
    if (body.body == kSaturn) {
        STATE_object_enable(Object(world::kSaturnRing));
        bindLight(1, Object(world::kSaturnRing));
    }

    const worlds::Place at = worlds::StartPlace(body.body);
    const double sunward = std::atan2(start::kSunY - at.y, start::kSunX - at.x);
    const double distance = worlds::SphereRadius(body.body) * kScale * (body.body == kSun ? 4 : 3.2);
    const double angle = sunward + 0.9;  // 50 degrees off the Sun's direction
    const std::int32_t camera = STATE_camera_get_using_name(world::kCameraName);
    STATE_camera_set_chase_type(camera, 1);
    STATE_camera_set_location(camera, at.x + distance * std::cos(angle), at.y + distance * std::sin(angle),
                              at.z + distance * 0.25);
    STATE_camera_point_at(camera, at.x, at.y, at.z);
    std::printf("showing %s\n", body.name);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && !QDir::setCurrent(args[1])) {
        std::fprintf(stderr, "world_viewer: no folder %s\n", qPrintable(args[1]));
        return 2;
    }
    const bool light = args.size() > 2 && args[2] == QLatin1String("light");
    const char* file = light ? world::kLightWorld : world::kDetailedWorld;
    if (STATE_engine_load_world(file, "", world::kBitmapsFolder, 0) != 0) {
        std::fprintf(stderr, "world_viewer: %s did not load; see error.log\n", file);
        return 1;
    }
    SetUpBodies();
    STATE_engine_set_atmospheric_effect_intensity(0.01);

    QWindow window;
    window.setTitle(QStringLiteral("World viewer: %1").arg(QString::fromLatin1(file)));
    window.resize(1024, 640);
    window.show();
    STATE_engine_set_resolution(window.width(), window.height(), 16);
    STATE_engine_set_picture_quality(window.width() * window.height());

    const auto& bodies = worlds::Bodies();
    int shown = 1;  // Mercury; the Sun is hidden like in the program
    bool touring = true;
    if (args.size() > 3) {
        for (int i = 0; i < static_cast<int>(bodies.size()); ++i)
            if (args[3] == QLatin1String(bodies[i].name)) shown = i, touring = false;
    }
    Show(bodies[shown]);

    QTimer frames, tour;
    QObject::connect(&frames, &QTimer::timeout, [&] {
        const std::int32_t camera = STATE_camera_get_using_name(world::kCameraName);
        for (int pass = 0; pass < 3; ++pass)
            if (STATE_engine_render(static_cast<STATE_window>(window.winId()), camera) != 0) break;
    });
    QObject::connect(&tour, &QTimer::timeout, [&] {
        shown = shown % (static_cast<int>(bodies.size()) - 1) + 1;
        Show(bodies[shown]);
    });
    frames.start(100);
    if (touring) tour.start(4000);
    return app.exec();
}
