#include "state3d/scene.h"

#include <algorithm>
#include <utility>

namespace state3d {
namespace {

// Each kind of item has its own handle range, so a handle of one kind never
// finds an item of another and a stale track handle never finds an object.
constexpr Handle kObjectBase = 0x01000000;
constexpr Handle kLightBase = 0x02000000;
constexpr Handle kCameraBase = 0x03000000;
constexpr Handle kTrackBase = 0x10000000;
constexpr std::uint32_t kTrackRange = 0x6FFFFFFF;  // track handles wrap within kTrackBase + 1 .. INT32_MAX
constexpr Handle kKindRange = 0x00FFFFFF;

template <typename T>
T* ByHandle(std::vector<T>& items, Handle base, Handle h) {
    const std::int64_t index = std::int64_t(h) - base - 1;
    if (index < 0 || index >= std::int64_t(items.size()) || index >= kKindRange) return nullptr;
    return &items[std::size_t(index)];
}

bool InRange(Handle h, Handle base) { return h > base && h <= base + kKindRange; }

}  // namespace

std::string FoldCase(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

double Object::RenderedRadius() const {
    const double shape = kind == ObjectKind::Sphere ? radius : outerRadius;
    return shape * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
}

Mat4 Object::ModelMatrix() const {
    Mat4 out{};
    const double s[3] = {scale.x, scale.y, scale.z};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 4 + r] = orientation.m[r][c] * s[c];
    out[12] = position.x;
    out[13] = position.y;
    out[14] = position.z;
    out[15] = 1;
    return out;
}

Vec3 Camera::Up() const {
    // Banking turns the level up vector about the view direction; a positive
    // bank leans the top of the picture to the right (towards forward × up).
    const Vec3 right = forward.Cross(levelUp);
    const double a = Radians(bank);
    return levelUp * std::cos(a) + right * std::sin(a);
}

void Camera::LookAt(const Vec3& target) {
    const Vec3 to = target - position;
    if (to.Length() < 1e-12) return;
    forward = to.Normalized();
    const Vec3 worldUp{0, 0, 1};
    Vec3 up = worldUp - forward * worldUp.Dot(forward);
    if (up.Length() < 1e-9) up = levelUp - forward * levelUp.Dot(forward);  // straight up or down
    if (up.Length() < 1e-9) up = forward.Cross(Vec3{1, 0, 0}).Cross(forward);
    if (up.Length() < 1e-9) up = forward.Cross(Vec3{0, 1, 0}).Cross(forward);
    levelUp = up.Normalized();
}

void Camera::TurnAboutVertical(double degrees) {
    const Mat3 turn = Mat3::Rotation({0, 0, 1}, degrees);
    forward = (turn * forward).Normalized();
    levelUp = (turn * levelUp).Normalized({0, 0, 1});
}

Mat4 Camera::ViewMatrix() const {
    const Vec3 f = forward, u = Up(), r = f.Cross(u);
    Mat4 v{};
    // Rows of the rotation are right, up and −forward.
    v[0] = r.x, v[4] = r.y, v[8] = r.z;
    v[1] = u.x, v[5] = u.y, v[9] = u.z;
    v[2] = -f.x, v[6] = -f.y, v[10] = -f.z;
    v[12] = -r.Dot(position);
    v[13] = -u.Dot(position);
    v[14] = f.Dot(position);
    v[15] = 1;
    return v;
}

Object* Scene::FindObject(Handle h) { return ByHandle(objects_, kObjectBase, h); }
const Object* Scene::FindObject(Handle h) const { return const_cast<Scene*>(this)->FindObject(h); }
Light* Scene::FindLight(Handle h) { return ByHandle(lights_, kLightBase, h); }
const Light* Scene::FindLight(Handle h) const { return const_cast<Scene*>(this)->FindLight(h); }
Camera* Scene::FindCamera(Handle h) { return ByHandle(cameras_, kCameraBase, h); }
const Camera* Scene::FindCamera(Handle h) const { return const_cast<Scene*>(this)->FindCamera(h); }

const Track* Scene::FindTrack(Handle h) const {
    if (h == 0) return nullptr;
    for (const Track& t : tracks_)
        if (t.handle == h) return &t;
    return nullptr;
}

// Names are unique across the three kinds, so one index serves them all.
Handle Scene::ObjectNamed(std::string_view name) const {
    const auto it = names_.find(FoldCase(name));
    return it != names_.end() && InRange(it->second, kObjectBase) ? it->second : 0;
}
Handle Scene::LightNamed(std::string_view name) const {
    const auto it = names_.find(FoldCase(name));
    return it != names_.end() && InRange(it->second, kLightBase) ? it->second : 0;
}
Handle Scene::CameraNamed(std::string_view name) const {
    const auto it = names_.find(FoldCase(name));
    return it != names_.end() && InRange(it->second, kCameraBase) ? it->second : 0;
}

bool Scene::NameTaken(std::string_view name) const { return names_.count(FoldCase(name)) != 0; }

Vec3 Scene::LightPosition(const Light& light) const {
    const Object* at = FindObject(light.follows);
    return at != nullptr ? at->position : light.position;
}

std::vector<const Light*> Scene::LightsOn(Handle object) const {
    std::vector<const Light*> on;
    if (object == 0) return on;
    for (const Light& l : lights_)
        if (l.enabled && l.boundObject == object) on.push_back(&l);
    return on;
}

Object& Scene::AddObject(Object o) {
    o.handle = kObjectBase + Handle(objects_.size()) + 1;
    if (!o.name.empty()) names_.emplace(FoldCase(o.name), o.handle);  // the first of a name keeps it
    return objects_.emplace_back(std::move(o));
}

Light& Scene::AddLight(Light l) {
    l.handle = kLightBase + Handle(lights_.size()) + 1;
    if (!l.name.empty()) names_.emplace(FoldCase(l.name), l.handle);  // the first of a name keeps it
    return lights_.emplace_back(std::move(l));
}

Camera& Scene::AddCamera(Camera c) {
    c.handle = kCameraBase + Handle(cameras_.size()) + 1;
    if (!c.name.empty()) names_.emplace(FoldCase(c.name), c.handle);  // the first of a name keeps it
    return cameras_.emplace_back(std::move(c));
}

Handle Scene::AddTrack(Track t) {
    // A fresh handle every time, so a camera holding a deleted track's handle
    // never rides a newer track by accident.
    t.handle = kTrackBase + Handle(tracksMade_ % kTrackRange) + 1;
    ++tracksMade_;
    tracks_.push_back(std::move(t));
    return tracks_.back().handle;
}

void Scene::UnbindLights(Handle object) {
    for (Light& l : lights_)
        if (l.boundObject == object) l.boundObject = 0;
}

void Scene::SetLabel(Object& object, std::string label) {
    if (object.label == label) return;
    object.label = std::move(label);
    ++labelsChanged_;
}

void Scene::RemoveAllTracks() {
    tracks_.clear();
    for (Camera& c : cameras_) c.track = 0;
}

}  // namespace state3d
