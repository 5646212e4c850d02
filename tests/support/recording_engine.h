// A stand-in engine for tests: it implements every engine operation, logs
// each call with its arguments, and answers with values the test sets.
//
// Names are looked up without regard to case. The fixed world has the twenty
// bodies under the body table's handle names (handles 1..20 in body-index
// order), the clouds and the ring (21..24, in the order of kCompanions), the
// lights "NewLight1".."NewLight5" (101..105) and the camera (201); tracks get
// 301, 302, ... Unknown names answer 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/world_names.h"

namespace rec {

inline constexpr const char* kCompanions[4] = {world::kVenusCloud, world::kTellusCloud, world::kMarsCloud,
                                               world::kSaturnRing};
inline constexpr std::int32_t kObjectCount = 24;  // handles 1..24
inline constexpr std::int32_t kFirstLight = 101;
inline constexpr std::int32_t kCamera = 201;
inline constexpr std::int32_t kFirstTrack = 301;

struct Call {
    std::string name;             // "STATE_object_enable"
    std::vector<double> numbers;  // numeric arguments in order, vectors spread out
    std::string text;             // the first string argument, if any
    std::string str;              // the whole call as text: STATE_object_enable(2)
};

struct Answers {
    std::int32_t hardware = 1;    // STATE_3D_card_check_hardware_support
    std::int32_t loadResult = 0;  // STATE_engine_load_world
    std::int32_t cardResult = 0;  // STATE_3D_card_use(1)
    std::int32_t renderResult = 0;
    std::function<std::int32_t()> render;  // when set, answers each render instead
    std::array<double, 3> cameraLocation{};  // what get_location answers; set_location writes it
    std::set<std::string> missing;           // lower-case names the world lacks
    bool worldLoaded = false;  // is_engine_empty answers !worldLoaded; a successful load sets it
    std::function<void(const Call&)> onCall;  // runs after each call is logged; may throw
    std::int32_t pictureNumber = 1;           // STATE_engine_save_picture answers it (then one more each time)
    std::int32_t pictureResult = 0;           // STATE_engine_get_picture_result answers it ...
    std::string pictureFile;                  // ... with this path; empty: the file the save was given
};

void Reset();  // empty log, default answers, no world
Answers& Config();
const std::vector<Call>& Calls();
void ClearLog();
std::vector<std::string> Log();                                 // every call as text
std::vector<std::string> Log(const std::string& name);         // the calls of one operation
std::int32_t HandleOf(const std::string& name);                 // the handle a name gets
std::string NameOf(std::int32_t handle);                        // the name behind a handle, "" if none

}  // namespace rec
