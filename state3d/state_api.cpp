// The engine's flat C interface over the one Engine.
//
// Every operation is harmless when there is no world, when a handle is 0 or
// unknown, and when a pointer is null or a number is not finite: it then
// does nothing (an out-parameter gets 0s, never garbage).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "engine/state_engine.h"
#include "state3d/diagnostics.h"
#include "state3d/engine.h"
#include "state3d/error_log.h"
#include "state3d/render/renderer.h"
#include "state3d/stats.h"

using state3d::Camera;
using state3d::Engine;
using state3d::Light;
using state3d::Object;
using state3d::Scene;
using state3d::Vec3;

namespace {

Scene* World() { return Engine::Instance().World(); }

Object* FindObject(std::int32_t h) { return World() != nullptr ? World()->FindObject(h) : nullptr; }
Light* FindLight(std::int32_t h) { return World() != nullptr ? World()->FindLight(h) : nullptr; }
Camera* FindCamera(std::int32_t h) { return World() != nullptr ? World()->FindCamera(h) : nullptr; }

bool Finite(double a, double b = 0, double c = 0) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// A vector argument: the address of three doubles.
bool ReadVector(const double* v, Vec3& out) {
    if (v == nullptr || !Finite(v[0], v[1], v[2])) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

std::string Text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

// Softness and elasticity are shares; above 0.9 the camera would all but stop.
double Share(double v) { return std::clamp(v, 0.0, 0.9); }

}  // namespace

// ---- Engine ---------------------------------------------------------------

STATE_API std::int32_t STATE_engine_load_world(const char* file, const char* world_folder,
                                               const char* bitmaps_folder, std::int32_t) {
    if (file == nullptr || *file == '\0') {
        state3d::WriteErrorLog({"no world file was named"});
        return 1;
    }
    // The world folder, when given, holds the file; the texture folder is
    // relative to the working directory either way.
    std::string path = Text(world_folder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += file;
    return Engine::Instance().LoadWorld(path, Text(bitmaps_folder));
}

STATE_API std::int32_t STATE_engine_is_engine_empty() { return World() == nullptr ? 1 : 0; }

STATE_API std::int32_t STATE_engine_render(STATE_window window, std::int32_t camera) {
    return static_cast<std::int32_t>(Engine::Instance().Render(window, camera));
}

STATE_API std::int32_t STATE_engine_set_resolution(std::int32_t width, std::int32_t height, std::int32_t) {
    if (width <= 0 || height <= 0) return 1;
    if (state3d::Renderer* r = Engine::Instance().TheRenderer()) r->SetResolution(width, height);
    return 0;
}

STATE_API std::int32_t STATE_engine_set_picture_quality(std::int32_t pixels) {
    if (pixels <= 0) return 1;
    if (state3d::Renderer* r = Engine::Instance().TheRenderer()) r->SetPictureQuality(pixels);
    return 0;
}

STATE_API void STATE_engine_set_atmospheric_effect_intensity(double intensity) {
    if (!Finite(intensity)) return;
    if (state3d::Renderer* r = Engine::Instance().TheRenderer()) r->SetHaze(intensity);
}

STATE_API void STATE_engine_show_orbits(std::int32_t on) {
    if (state3d::Renderer* r = Engine::Instance().TheRenderer()) r->ShowOrbits(on != 0);
}

STATE_API void STATE_engine_show_labels(std::int32_t on) {
    if (state3d::Renderer* r = Engine::Instance().TheRenderer()) r->ShowLabels(on != 0);
}

// ---- Pictures -------------------------------------------------------------

STATE_API std::int32_t STATE_engine_save_picture(const char* file) {
    state3d::Renderer* r = Engine::Instance().TheRenderer();
    if (r == nullptr || World() == nullptr || file == nullptr || *file == '\0') return 0;
    return r->SavePicture(file);
}

STATE_API std::int32_t STATE_engine_get_picture_result(std::int32_t picture, char* file, std::int32_t capacity) {
    state3d::Renderer* r = Engine::Instance().TheRenderer();
    std::string path;
    const std::int32_t result = r != nullptr ? r->PictureResult(picture, path) : STATE_PICTURE_UNKNOWN;
    if (file != nullptr && capacity > 0) {
        const size_t kept = std::min(path.size(), static_cast<size_t>(capacity) - 1);
        std::copy_n(path.data(), kept, file);
        file[kept] = '\0';
    }
    return result;
}

// ---- 3D card --------------------------------------------------------------

STATE_API std::int32_t STATE_3D_card_check_hardware_support() {
    state3d::Renderer* r = Engine::Instance().TheRenderer();
    const std::int32_t found = r != nullptr ? r->CheckHardware() : 0;
    // The program may now wait on its "no hardware" box, which is no part
    // of its start-up time; the statistics keep when the answer came.
    state3d::stats::Mark(state3d::stats::Moment::HardwareCheck);
    return found;
}

STATE_API std::int32_t STATE_3D_card_use(std::int32_t on) {
    state3d::Renderer* r = Engine::Instance().TheRenderer();
    return r != nullptr ? r->UseCard(on != 0) : 0;
}

// ---- Camera ---------------------------------------------------------------

namespace {

// A name the world lacks is told in error.log (once); the answer is 0.
std::int32_t Named(const char* kind, const char* name, state3d::Handle (Scene::*find)(std::string_view) const) {
    if (World() == nullptr || name == nullptr) return 0;
    const state3d::Handle found = (World()->*find)(name);
    if (found == 0) Engine::Instance().ReportMissing(kind, name);
    return found;
}

}  // namespace

STATE_API std::int32_t STATE_camera_get_using_name(const char* name) {
    return Named("camera", name, &Scene::CameraNamed);
}

STATE_API void STATE_camera_set_location(std::int32_t camera, double x, double y, double z) {
    Camera* c = FindCamera(camera);
    if (c == nullptr || !Finite(x, y, z)) return;
    c->position = {x, y, z};
    c->velocity = {};  // a jump, not a motion to carry on
}

STATE_API void STATE_camera_point_at(std::int32_t camera, double x, double y, double z) {
    Camera* c = FindCamera(camera);
    if (c != nullptr && Finite(x, y, z)) c->LookAt({x, y, z});
}

STATE_API void STATE_camera_get_location(std::int32_t camera, double* x, double* y, double* z) {
    const Camera* c = FindCamera(camera);
    const Vec3 p = c != nullptr ? c->position : Vec3{};
    if (x != nullptr) *x = p.x;
    if (y != nullptr) *y = p.y;
    if (z != nullptr) *z = p.z;
}

// Any space turns the camera about the world's vertical axis: its heading.
STATE_API void STATE_camera_rotate_y(std::int32_t camera, double degrees, std::int32_t) {
    Camera* c = FindCamera(camera);
    if (c != nullptr && Finite(degrees)) c->TurnAboutVertical(degrees);
}

STATE_API double STATE_camera_set_zoom(std::int32_t camera, double zoom) {
    Camera* c = FindCamera(camera);
    if (c == nullptr) return 0;
    if (Finite(zoom)) c->zoom = std::clamp(zoom, Camera::kMinZoom, Camera::kMaxZoom);
    return c->zoom;
}

STATE_API double STATE_camera_set_bank(std::int32_t camera, double degrees) {
    Camera* c = FindCamera(camera);
    if (c == nullptr) return 0;
    if (Finite(degrees)) c->bank = std::remainder(degrees, 360.0);
    return c->bank;
}

STATE_API void STATE_camera_set_chase_type(std::int32_t camera, std::int32_t type) {
    if (Camera* c = FindCamera(camera)) c->chaseType = type;
}

STATE_API void STATE_camera_set_chase_softness(std::int32_t camera, double softness) {
    Camera* c = FindCamera(camera);
    if (c != nullptr && Finite(softness)) c->softness = Share(softness);
}

STATE_API void STATE_camera_set_elasticity(std::int32_t camera, double elasticity) {
    Camera* c = FindCamera(camera);
    if (c != nullptr && Finite(elasticity)) c->elasticity = Share(elasticity);
}

// Track 0 detaches the camera; an unknown track changes nothing.
STATE_API void STATE_camera_set_track(std::int32_t camera, std::int32_t track) {
    Camera* c = FindCamera(camera);
    if (c == nullptr || (track != 0 && World()->FindTrack(track) == nullptr)) return;
    c->track = track;
}

STATE_API void STATE_camera_set_track_offset(std::int32_t camera, double offset[3]) {
    Camera* c = FindCamera(camera);
    Vec3 v;
    if (c != nullptr && ReadVector(offset, v)) c->trackOffset = v;
}

STATE_API void STATE_camera_set_speed(std::int32_t camera, double speed[3]) {
    Camera* c = FindCamera(camera);
    Vec3 v;
    if (c != nullptr && ReadVector(speed, v)) c->speed = {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// ---- Tracks ---------------------------------------------------------------

STATE_API std::int32_t STATE_track_create(const char* name, std::int32_t type, double* points,
                                          std::int32_t point_count) {
    constexpr std::int32_t kMostPoints = 100000;
    if (World() == nullptr || points == nullptr || point_count < 1 || point_count > kMostPoints) return 0;
    state3d::Track t;
    t.name = Text(name);
    t.type = type;
    for (std::int32_t i = 0; i < point_count; ++i) {
        Vec3 p;
        if (!ReadVector(points + 3 * i, p)) return 0;
        t.points.push_back(p);
    }
    state3d::stats::TrackMade();
    return World()->AddTrack(std::move(t));
}

STATE_API void STATE_track_delete_all() {
    if (World() != nullptr) World()->RemoveAllTracks();
}

// ---- Objects --------------------------------------------------------------

STATE_API std::int32_t STATE_object_get_object_using_name(const char* name) {
    return Named("object", name, &Scene::ObjectNamed);
}

STATE_API void STATE_object_set_location(std::int32_t object, double x, double y, double z) {
    Object* o = FindObject(object);
    if (o != nullptr && Finite(x, y, z)) o->position = {x, y, z};
}

// A turn about the object's own y axis, whatever the space: its tilt.
STATE_API void STATE_object_rotate_y(std::int32_t object, double degrees, std::int32_t) {
    Object* o = FindObject(object);
    if (o == nullptr || !Finite(degrees)) return;
    o->orientation = o->orientation * state3d::Mat3::Rotation({0, 1, 0}, degrees);
    o->orientation.Orthonormalize();
}

// A nonzero flag sets the spin (degrees per frame about the object's own x,
// y, z axes); 0 stops it.
STATE_API void STATE_object_set_physics_rotation(std::int32_t object, std::int32_t flag, double a, double b,
                                                 double c) {
    Object* o = FindObject(object);
    if (o == nullptr || !Finite(a, b, c)) return;
    o->spin = flag != 0 ? Vec3{a, b, c} : Vec3{};
}

STATE_API void STATE_object_set_scale(std::int32_t object, double scale[3]) {
    Object* o = FindObject(object);
    Vec3 v;
    if (o != nullptr && ReadVector(scale, v)) o->scale = v;
}

STATE_API void STATE_object_enable(std::int32_t object) {
    if (Object* o = FindObject(object)) o->enabled = true;
}

STATE_API void STATE_object_disable(std::int32_t object) {
    if (Object* o = FindObject(object)) o->enabled = false;
}

// Unbinds every light from the object: it is drawn unlit.
STATE_API void STATE_object_remove_light(std::int32_t object) {
    if (FindObject(object) != nullptr) World()->UnbindLights(object);
}

STATE_API void STATE_object_set_orbit_centre(std::int32_t object, std::int32_t centre) {
    Object* o = FindObject(object);
    if (o == nullptr || (centre != 0 && FindObject(centre) == nullptr)) return;
    o->orbitCentre = centre == object ? 0 : centre;
}

STATE_API void STATE_object_set_label(std::int32_t object, const char* utf8) {
    constexpr size_t kMostBytes = 64;
    Object* o = FindObject(object);
    if (o == nullptr || utf8 == nullptr) return;
    std::string label(utf8, strnlen(utf8, kMostBytes + 1));
    if (label.size() > kMostBytes) {
        // Cut before the character the limit falls in: UTF-8's following
        // bytes are 10xxxxxx.
        size_t end = kMostBytes;
        while (end > 0 && (static_cast<unsigned char>(label[end]) & 0xC0) == 0x80) --end;
        label.resize(end);
    }
    World()->SetLabel(*o, std::move(label));
}

// ---- Lights ---------------------------------------------------------------

STATE_API std::int32_t STATE_light_get_using_name(const char* name) {
    return Named("light", name, &Scene::LightNamed);
}

STATE_API void STATE_light_disable(std::int32_t light, std::int32_t off) {
    if (Light* l = FindLight(light)) l->enabled = off == 0;
}

// Binds the light to one object, its only one; object 0 binds it to none.
STATE_API void STATE_light_set_entity_to_light(std::int32_t light, std::int32_t object) {
    Light* l = FindLight(light);
    if (l == nullptr || (object != 0 && FindObject(object) == nullptr)) return;
    l->boundObject = object;
}

// ---- Diagnostics ----------------------------------------------------------

STATE3D_DIAGNOSTICS_API void STATE3D_testing_set_headless(int on) { Engine::Instance().SetHeadless(on != 0); }
