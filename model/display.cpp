#include "model/display.h"

#include <cstdint>

#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "model/body_table.h"

namespace display {
namespace {

// An object of the target block: a body through its stored handle, or a
// companion looked up by name at every use.
struct Object {
    int body = -1;               // body index, or -1 for a companion
    const char* name = nullptr;  // the companion's name
    std::int32_t Handle() const { return body >= 0 ? HandleOfBody(body) : STATE_object_get_object_using_name(name); }
    bool Used() const { return body >= 0 || name; }
};

constexpr Object B(int body) { return {body, nullptr}; }
constexpr Object C(const char* name) { return {-1, name}; }
// Where a row's cloud layer is switched on, among its objects.
constexpr Object kCloudHere{-2, nullptr};

struct Row {
    Object objects[5];   // switched on in this order; kCloudHere marks the cloud layer
    const char* cloud;   // the cloud layer, nullptr if none
    Object light1;       // lit by "NewLight1" (the Sun's row: no object)
    Object light2;       // lit by "NewLight2", unused if empty
};

constexpr Object kRing = C(world::kSaturnRing);

// Io, Europa, Ganymede and Callisto show Jupiter's whole system; Rhea, Titan
// and Japetus show Saturn's, ring first.
Row Jupiter(Object second) {
    return {{B(kJupiter), B(kIo), B(kEuropa), B(kGanymede), B(kCallisto)}, nullptr, B(kJupiter), second};
}
Row SaturnMoon(Object moon) {
    return {{kRing, B(kSaturn), B(kRhea), B(kTitan), B(kJapetus)}, nullptr, B(kSaturn), moon};
}

const Row kRows[kBodyCount] = {
    {{}, nullptr, {}, {}},  // the Sun: nothing switched on, see LightTarget
    {{B(kMercury)}, nullptr, B(kMercury), {}},
    {{B(kVenus), kCloudHere}, world::kVenusCloud, B(kVenus), {}},
    {{B(kEarth), kCloudHere, B(kMoon)}, world::kTellusCloud, B(kEarth), B(kMoon)},
    {{B(kMars), kCloudHere}, world::kMarsCloud, B(kMars), {}},
    {{B(kEarth), B(kMoon), kCloudHere}, world::kTellusCloud, B(kEarth), B(kMoon)},
    Jupiter({}),
    {{B(kSaturn), B(kRhea), B(kTitan), B(kJapetus), kRing}, nullptr, B(kSaturn), kRing},
    {{B(kUranus)}, nullptr, B(kUranus), {}},
    {{B(kNeptune), B(kTriton)}, nullptr, B(kNeptune), B(kTriton)},
    {{B(kPluto), B(kCharon)}, nullptr, B(kPluto), B(kCharon)},
    Jupiter(B(kIo)),
    Jupiter(B(kEuropa)),
    Jupiter(B(kGanymede)),
    Jupiter(B(kCallisto)),
    SaturnMoon(B(kRhea)),
    SaturnMoon(B(kTitan)),
    SaturnMoon(B(kJapetus)),
    {{B(kNeptune), B(kTriton)}, nullptr, B(kNeptune), B(kTriton)},
    {{B(kPluto), B(kCharon)}, nullptr, B(kPluto), B(kCharon)},
};

// Lights are looked up by name right before every call that takes them.
std::int32_t Light(int n) { return STATE_light_get_using_name(world::kLightNames[n - 1]); }

// The light is looked up before its object, as the call names them.
void Bind(int light, const Object& object) {
    const std::int32_t l = Light(light);
    STATE_light_set_entity_to_light(l, object.Handle());
}

void SwitchCloudOn(const char* cloud, Scene scene) {
    if (!scene.atmospheres) return;
    STATE_object_enable(STATE_object_get_object_using_name(cloud));
    if (scene.lighting) {
        STATE_light_disable(Light(3), 0);
        Bind(3, Object{-1, cloud});
    } else {
        STATE_object_remove_light(STATE_object_get_object_using_name(cloud));
    }
}

}  // namespace

void LightsOff() {
    for (int n = 1; n <= 5; ++n) STATE_light_disable(Light(n), 1);
}

void ShowAllObjects(bool show) {
    auto apply = show ? STATE_object_enable : STATE_object_disable;
    for (int i = 0; i < kPlanetHandleCount - 1; ++i) apply(PlanetHandles[i]);  // not "bigsun"
    for (std::int32_t moon : MoonHandles) apply(moon);
    for (const char* name : {world::kSaturnRing, world::kTellusCloud, world::kMarsCloud, world::kVenusCloud})
        apply(STATE_object_get_object_using_name(name));
}

bool HasTargetBlock(int target) { return target >= 0 && target < kBodyCount; }

void SwitchTargetOn(int target, Scene scene) {
    const Row& row = kRows[target];
    for (const Object& o : row.objects) {
        if (o.body == kCloudHere.body) SwitchCloudOn(row.cloud, scene);
        else if (o.Used()) STATE_object_enable(o.Handle());
    }
}

void LightTarget(int target, Scene scene) {
    const Row& row = kRows[target];
    if (target == kSun) {
        if (scene.lighting) {
            STATE_light_disable(Light(1), 0);
            STATE_light_set_entity_to_light(Light(1), 0);
        } else {
            for (int i = 0; i < kBodyCount; ++i) STATE_object_remove_light(HandleInSequence(i));
        }
        return;
    }
    const bool second = row.light2.Used();
    if (scene.lighting) {
        STATE_light_disable(Light(1), 0);
        if (second) STATE_light_disable(Light(2), 0);
        Bind(1, row.light1);
        if (second) Bind(2, row.light2);
    } else {
        STATE_object_remove_light(row.light1.Handle());
        if (second) STATE_object_remove_light(row.light2.Handle());
    }
}

}  // namespace display
