// The engine's world model: what a world file loads and the flat API moves.
//
// Plain data with small accessors. The flat API owns the one Scene and
// changes it; the renderer only reads it. Units are world units (the world
// file's), angles are degrees, z is up. Every object, light, camera and track
// has a nonzero 32-bit handle, distinct across all four kinds; 0 is "none".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "state3d/geometry.h"

namespace state3d {

using Handle = std::int32_t;

enum class ObjectKind { Sphere, Ring };

struct Object {
    Handle handle = 0;
    std::string name;  // as written in the world file
    ObjectKind kind = ObjectKind::Sphere;

    // Shape in the object's local frame, before scaling.
    // Sphere: centred on the origin, poles on the local x axis.
    // Ring: a flat annulus in the local x–y plane, centred on the origin.
    double radius = 1;       // sphere
    double innerRadius = 0;  // ring
    double outerRadius = 0;  // ring
    int segments = 32;       // around the sphere's poles or the ring; a sphere has segments / 2 rings

    std::string texture;     // file name relative to the texture folder
    std::string relief;      // sphere: a normal map of its surface relief (same folder); empty = smooth
    double opacity = 1;      // 0..1; cloud layers are faint
    bool emissive = false;   // full brightness whatever the lights (the Sun)
    double clearance = 0;    // a riding camera keeps clearance × RenderedRadius() from the centre; 0 = none

    Vec3 position;           // centre, world coordinates
    Mat3 orientation;        // columns: the local x, y, z axes in world coordinates
    Vec3 scale{1, 1, 1};     // along the local x, y, z axes
    Vec3 spin;               // degrees per rendered frame about the local x, y, z axes
    bool enabled = true;     // false: not drawn and no obstacle to the camera
    Handle orbitCentre = 0;  // the object it circles, whose orbit is drawn through it; 0 = none
    std::string label;       // its name, UTF-8, drawn beside it; empty = none

    // The radius the object shows: its shape's outer radius times its largest scale.
    double RenderedRadius() const;
    // World-from-local: translate(position) · orientation · scale(scale).
    Mat4 ModelMatrix() const;
};

struct Light {
    Handle handle = 0;
    std::string name;
    Vec3 position;           // a point light, world coordinates
    Handle follows = 0;      // an object whose centre the light stands at instead; 0 = none
    Vec3 color{1, 1, 1};     // 0..1 each
    bool enabled = true;
    Handle boundObject = 0;  // the one object this light shines on; 0 = none
};

// A path given by points; a riding camera heads for the last one.
struct Track {
    Handle handle = 0;
    std::string name;
    int type = 0;
    std::vector<Vec3> points;
};

// How a camera moves by itself each rendered frame.
enum ChaseType : int { kChaseHold = 1, kChaseRideTrack = 135 };

struct Camera {
    Handle handle = 0;
    std::string name;
    Vec3 position;
    Vec3 forward{1, 0, 0};   // unit view direction
    Vec3 levelUp{0, 0, 1};   // unit, perpendicular to forward: "up" before the bank is applied
    double zoom = 90;        // horizontal field of view, degrees (kMinZoom..kMaxZoom)
    double bank = 0;         // roll about forward, degrees; positive turns the picture's top to the right

    // Riding (see motion.h).
    int chaseType = kChaseHold;
    Handle track = 0;        // the attached track; 0 = none
    Vec3 trackOffset;        // added to the track's points
    Vec3 speed;              // most distance per frame along world x, y, z (absolute values)
    double softness = 0;     // share of the last frame's step carried into the next (0..0.9)
    double elasticity = 0;   // share of the remaining way left over at each frame's end (0..0.9)
    Vec3 velocity;           // the last frame's step
    Handle chasing = 0;      // the body the ride leads to (its frame carries the ride); 0 = none
    Vec3 chasedAt;           // that body's centre at the last frame
    Handle challenger = 0;   // a body that has led the track better than the chased one ...
    int challengerFrames = 0;  // ... for this many frames in a row

    static constexpr double kMinZoom = 2;
    static constexpr double kMaxZoom = 150;

    // Looks at a point with z as up, keeping the bank. Looking straight up
    // or down keeps the last level up; the camera's own place changes nothing.
    void LookAt(const Vec3& target);
    // Turns the view about the world's vertical axis, counter-clockwise seen
    // from above for positive degrees.
    void TurnAboutVertical(double degrees);
    // The view's up direction with the bank applied; perpendicular to forward.
    Vec3 Up() const;
    // The view's right direction: forward × up.
    Vec3 Right() const { return forward.Cross(Up()); }
    // Eye-from-world (a look-at matrix: x right, y up, looking down −z).
    Mat4 ViewMatrix() const;
};

struct StarField {
    int count = 0;
    std::uint32_t seed = 0;
};

// The real sky: stars from a catalogue and a faint picture behind them.
// When it holds no stars the procedural StarField is drawn instead.
struct SkyStar {
    float direction[3];   // unit vector, world coordinates
    float magnitude;      // visual; the brightest stars are below 0
    float colorIndex;     // B-V: about -0.3 (blue-white) .. 2 (red)
};
struct Sky {
    std::vector<SkyStar> stars;
    std::string backdrop;  // equirectangular picture in the texture folder; empty = none
};

// How the Sun is seen: a bright, limb-darkened disc with a soft corona,
// always facing the camera, drawn by the engine itself at the centre of the
// object it follows, whether that object is shown or not, in every light.
struct SunLook {
    Handle follows = 0;           // the object whose centre and scale it takes; 0 = no Sun
    double radius = 1;            // disc radius at the followed object's scale 1, world units
    double glow = 4;              // outer edge of corona and glare, in disc radii (1.5..20)
    Vec3 color{1.0, 0.93, 0.78};  // the disc's middle, 0..1 each
    std::string texture;          // corona picture in the texture folder; empty = drawn by the engine
};
class Scene {
public:
    const std::vector<Object>& Objects() const { return objects_; }
    const std::vector<Light>& Lights() const { return lights_; }
    const std::vector<Camera>& Cameras() const { return cameras_; }
    const std::vector<Track>& Tracks() const { return tracks_; }
    const StarField& Stars() const { return stars_; }
    const SunLook& Sun() const { return sun_; }
    const Sky& TheSky() const { return sky_; }
    // Rendered frames (steps of engine time) since the world was loaded.
    std::uint64_t Frame() const { return frame_; }
    // Counts the changes of any object's label, so that the renderer knows
    // when to make their pictures anew.
    std::uint64_t LabelsChanged() const { return labelsChanged_; }

    // By handle; nullptr for 0, an unknown handle or one of another kind.
    Object* FindObject(Handle h);
    const Object* FindObject(Handle h) const;
    Light* FindLight(Handle h);
    const Light* FindLight(Handle h) const;
    Camera* FindCamera(Handle h);
    const Camera* FindCamera(Handle h) const;
    const Track* FindTrack(Handle h) const;

    // By name, whatever the letter case; 0 when there is none.
    Handle ObjectNamed(std::string_view name) const;
    Handle LightNamed(std::string_view name) const;
    Handle CameraNamed(std::string_view name) const;
    // True when any object, light or camera already has this name (any case).
    bool NameTaken(std::string_view name) const;

    // Where a light stands now: at the object it follows, if any.
    Vec3 LightPosition(const Light& light) const;

    // The enabled lights bound to the object. None: the object is unlit and
    // drawn at its texture's full brightness.
    std::vector<const Light*> LightsOn(Handle object) const;

    // Building. Each returns the new item with its handle assigned.
    Object& AddObject(Object o);
    Light& AddLight(Light l);
    Camera& AddCamera(Camera c);
    Handle AddTrack(Track t);
    void RemoveAllTracks();  // and detaches every camera
    void UnbindLights(Handle object);  // every light bound to the object then shines on none
    void SetLabel(Object& object, std::string label);
    void SetStars(StarField s) { stars_ = s; }
    void SetSun(SunLook s) { sun_ = std::move(s); }
    void SetSky(Sky s) { sky_ = std::move(s); }

    // Motion works on these.
    std::vector<Object>& MutableObjects() { return objects_; }
    std::vector<Camera>& MutableCameras() { return cameras_; }
    void CountFrame() { ++frame_; }

private:
    std::vector<Object> objects_;
    std::vector<Light> lights_;
    std::vector<Camera> cameras_;
    std::vector<Track> tracks_;
    std::unordered_map<std::string, Handle> names_;  // folded name → object, light or camera
    StarField stars_;
    SunLook sun_;
    Sky sky_;
    std::uint64_t frame_ = 0;
    std::uint64_t labelsChanged_ = 0;
    std::uint32_t tracksMade_ = 0;
};

// Letter case folded for names (ASCII; names are ASCII words).
std::string FoldCase(std::string_view name);

}  // namespace state3d
