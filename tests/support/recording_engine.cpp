/*
 * Fakes the engine's STATE_ functions for tests. Each one hands its arguments to Record, which
 * appends a Call to the log and then runs the test's onCall hook; only after that does the
 * function work out its answer from Answers, so a hook can still change what the current call
 * returns. Log, answers, track counter and last saved path share one State behind S(), which Reset
 * puts back to its defaults. HandleOf and NameOf translate between names and handles without
 * logging. Nothing is locked, so calls must not overlap between threads.
 */
#include "tests/support/recording_engine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "engine/state_engine.h"
#include "model/body_table.h"

namespace rec {
namespace {

struct State {
    Answers answers;
    std::vector<Call> calls;
    std::int32_t nextTrack = kFirstTrack;
    std::string lastPicture;  // the file of the latest save
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
State& S() {
    static State state;
    return state;
}

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The name of object handle 1..24.
std::string ObjectName(std::int32_t handle) {
    // With twenty bodies, handle 20 reads Bodies[19] and handle 21 reads kCompanions[0]. The range
    // is not checked here, so callers must pass 1..24.
    return handle <= kBodyCount ? Bodies[handle - 1].handleName : kCompanions[handle - kBodyCount - 1];
}
// Stops the build when the body table changes size without kObjectCount, since ObjectName would
// then index past kCompanions.
static_assert(kObjectCount == kBodyCount + static_cast<int>(std::size(kCompanions)));

// Ten significant digits print every 32-bit integer in full (2147483647 has ten) and drop trailing
// zeros, so 2.0 is logged as 2.
std::string Number(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return buffer;
}

// Builds one log entry from a list of pieces: numbers, strings and vectors.
struct Arg {
    enum Kind { Num, Str, Vec } kind;
    double number = 0;
    std::string text;
    std::vector<double> values;
    // The constructors are left implicit so that a call can list mixed arguments in plain braces.
    Arg(double v) : kind(Num), number(v) {}
    Arg(int v) : kind(Num), number(v) {}
    // A null string is logged as "", the same as an empty one.
    Arg(const char* s) : kind(Str), text(s ? s : "") {}
    // Copies n doubles, so v must point to at least that many.
    Arg(const double* v, int n) : kind(Vec), values(v, v + n) {}
};

// For example, a scale of 1,1,1 set on object 2 gives the text STATE_object_set_scale(2,[1,1,1])
// and the numbers 2,1,1,1. The name comes from the caller's __func__, so renaming a function
// changes its log entries.
void Record(const char* name, std::initializer_list<Arg> args) {
    Call call;
    call.name = name;
    call.str = std::string(name) + "(";
    bool first = true, haveText = false;
    for (const Arg& a : args) {
        if (!first) call.str += ",";
        first = false;
        switch (a.kind) {
        case Arg::Num:
            call.numbers.push_back(a.number);
            call.str += Number(a.number);
            break;
        case Arg::Str:
            // The flag, rather than a test for empty text, lets an empty first string keep its
            // place against later ones.
            if (!haveText) call.text = a.text, haveText = true;
            call.str += "\"" + a.text + "\"";
            break;
        case Arg::Vec:
            call.str += "[";
            for (size_t i = 0; i < a.values.size(); ++i) {
                call.numbers.push_back(a.values[i]);
                call.str += (i ? "," : "") + Number(a.values[i]);
            }
            call.str += "]";
            break;
        }
    }
    call.str += ")";
    S().calls.push_back(call);
    // The entry is already logged if the hook throws, but the engine function then ends before its
    // own effects, so a load would not set worldLoaded. The reference points into the vector: a
    // hook that makes another engine call must not use it afterwards.
    if (S().answers.onCall) S().answers.onCall(S().calls.back());
}

}  // namespace

void Reset() { S() = State{}; }
Answers& Config() { return S().answers; }
const std::vector<Call>& Calls() { return S().calls; }
// Answers, the loaded world and the track counter survive; Reset is what clears those too.
void ClearLog() { S().calls.clear(); }

std::vector<std::string> Log() {
    std::vector<std::string> out;
    for (const Call& c : S().calls) out.push_back(c.str);
    return out;
}

std::vector<std::string> Log(const std::string& name) {
    std::vector<std::string> out;
    for (const Call& c : S().calls)
        if (c.name == name) out.push_back(c.str);
    return out;
}

std::int32_t HandleOf(const std::string& name) {
    const std::string key = Lower(name);
    // Checked first, so it hides bodies, lights and the camera alike. Entries must be lower case
    // to match the key.
    if (S().answers.missing.count(key)) return 0;
    for (std::int32_t h = 1; h <= kObjectCount; ++h)
        if (Lower(ObjectName(h)) == key) return h;
    // "NewLight3" matches at i = 2 and gets 103.
    for (int i = 0; i < 5; ++i)
        if (key == "newlight" + std::to_string(i + 1)) return kFirstLight + i;
    if (key == "camera") return kCamera;
    return 0;
}

// Ignores Answers::missing, so a handle keeps its name even while HandleOf answers 0 for it. Track
// handles give "".
std::string NameOf(std::int32_t handle) {
    if (handle >= 1 && handle <= kObjectCount) return ObjectName(handle);
    if (handle >= kFirstLight && handle < kFirstLight + 5) return "NewLight" + std::to_string(handle - kFirstLight + 1);
    if (handle == kCamera) return "camera";
    return "";
}

}  // namespace rec

using rec::Record;

namespace {
std::int32_t ObjectHandle(const char* name) {
    // Building a std::string from a null pointer is undefined, hence the test before HandleOf.
    return name ? rec::HandleOf(name) : 0;
}
std::int32_t LightHandle(const char* name) {
    const std::int32_t h = name ? rec::HandleOf(name) : 0;
    // A known name of another kind, such as "camera" (201), answers 0 here.
    return h >= rec::kFirstLight && h < rec::kFirstLight + 5 ? h : 0;
}
}  // namespace

STATE_API std::int32_t STATE_engine_load_world(const char* file, const char* folder, const char* bitmaps,
                                               std::int32_t flags) {
    Record(__func__, {file, folder, bitmaps, flags});
    // Zero means success. A failed load leaves the flag alone, so a world loaded earlier still
    // counts.
    if (rec::Config().loadResult == 0) rec::Config().worldLoaded = true;
    return rec::Config().loadResult;
}
STATE_API std::int32_t STATE_engine_choose_window_system() {
    Record(__func__, {});
    return 0;
}
STATE_API std::int32_t STATE_engine_is_engine_empty() {
    Record(__func__, {});
    return rec::Config().worldLoaded ? 0 : 1;
}
STATE_API std::int32_t STATE_engine_render(STATE_window window, std::int32_t camera) {
    (void)window;  // the window id varies from run to run; not logged
    Record(__func__, {camera});
    return rec::Config().render ? rec::Config().render() : rec::Config().renderResult;
}
STATE_API std::int32_t STATE_engine_set_resolution(std::int32_t w, std::int32_t h, std::int32_t bits) {
    Record(__func__, {w, h, bits});
    return 0;
}
STATE_API std::int32_t STATE_engine_set_picture_quality(std::int32_t pixels) {
    Record(__func__, {pixels});
    return 0;
}
STATE_API void STATE_engine_set_atmospheric_effect_intensity(double v) { Record(__func__, {v}); }
STATE_API void STATE_engine_show_orbits(std::int32_t on) { Record(__func__, {on}); }
STATE_API void STATE_engine_show_labels(std::int32_t on) { Record(__func__, {on}); }
STATE_API std::int32_t STATE_engine_save_picture(const char* file) {
    Record(__func__, {file});
    rec::S().lastPicture = file ? file : "";
    const std::int32_t number = rec::Config().pictureNumber;
    // A number of zero or below is answered unchanged on each save; a positive one counts up, 1
    // then 2.
    if (number > 0) ++rec::Config().pictureNumber;
    return number;
}
STATE_API std::int32_t STATE_engine_get_picture_result(std::int32_t picture, char* file, std::int32_t capacity) {
    Record(__func__, {picture});
    // The fallback is the latest save's path, whichever picture number is asked about.
    const std::string& path = rec::Config().pictureFile.empty() ? rec::S().lastPicture : rec::Config().pictureFile;
    // Cuts the path to fit and ends it with a null: capacity 5 turns "a.bmp" into "a.bm".
    if (file && capacity > 0) std::snprintf(file, static_cast<size_t>(capacity), "%s", path.c_str());
    return rec::Config().pictureResult;
}
STATE_API std::int32_t STATE_3D_card_check_hardware_support() {
    Record(__func__, {});
    return rec::Config().hardware;
}
STATE_API std::int32_t STATE_3D_card_use(std::int32_t on) {
    Record(__func__, {on});
    // Switching the card off answers 0 whatever cardResult says.
    return on ? rec::Config().cardResult : 0;
}
STATE_API std::int32_t STATE_camera_get_using_name(const char* name) {
    Record(__func__, {name});
    return name && rec::HandleOf(name) == rec::kCamera ? rec::kCamera : 0;
}
STATE_API void STATE_camera_set_location(std::int32_t cam, double x, double y, double z) {
    Record(__func__, {cam, x, y, z});
    rec::Config().cameraLocation = {x, y, z};
}
STATE_API void STATE_camera_point_at(std::int32_t cam, double x, double y, double z) { Record(__func__, {cam, x, y, z}); }
STATE_API void STATE_camera_get_location(std::int32_t cam, double* x, double* y, double* z) {
    // One location serves whatever handle is passed, and all three pointers must be valid.
    Record(__func__, {cam});
    *x = rec::Config().cameraLocation[0];
    *y = rec::Config().cameraLocation[1];
    *z = rec::Config().cameraLocation[2];
}
STATE_API void STATE_camera_rotate_y(std::int32_t cam, double deg, std::int32_t space) { Record(__func__, {cam, deg, space}); }
STATE_API double STATE_camera_set_zoom(std::int32_t cam, double zoom) {
    Record(__func__, {cam, zoom});
    return zoom;
}
STATE_API double STATE_camera_set_bank(std::int32_t cam, double deg) {
    Record(__func__, {cam, deg});
    return deg;
}
STATE_API void STATE_camera_set_chase_type(std::int32_t cam, std::int32_t type) { Record(__func__, {cam, type}); }
STATE_API void STATE_camera_set_chase_softness(std::int32_t cam, double v) { Record(__func__, {cam, v}); }
STATE_API void STATE_camera_set_elasticity(std::int32_t cam, double v) { Record(__func__, {cam, v}); }
STATE_API void STATE_camera_set_track(std::int32_t cam, std::int32_t track) { Record(__func__, {cam, track}); }
STATE_API void STATE_camera_set_track_offset(std::int32_t cam, double offset[3]) {
    Record(__func__, {cam, rec::Arg(offset, 3)});
}
STATE_API void STATE_camera_set_speed(std::int32_t cam, double speed[3]) { Record(__func__, {cam, rec::Arg(speed, 3)}); }
STATE_API std::int32_t STATE_track_create(const char* name, std::int32_t type, double* points, std::int32_t count) {
    // Each point is three doubles, so count 2 logs six coordinates between the type and the count.
    Record(__func__, {name, type, rec::Arg(points, 3 * count), count});
    return rec::S().nextTrack++;
}
// Only logged: the next track's handle continues from the last instead of returning to 301.
STATE_API void STATE_track_delete_all() { Record(__func__, {}); }
STATE_API std::int32_t STATE_object_get_object_using_name(const char* name) {
    Record(__func__, {name});
    const std::int32_t h = ObjectHandle(name);
    // Keeps out light and camera handles, which HandleOf also finds.
    return h >= 1 && h <= rec::kObjectCount ? h : 0;
}
STATE_API void STATE_object_set_location(std::int32_t obj, double x, double y, double z) { Record(__func__, {obj, x, y, z}); }
STATE_API void STATE_object_rotate_y(std::int32_t obj, double deg, std::int32_t space) { Record(__func__, {obj, deg, space}); }
STATE_API void STATE_object_set_physics_rotation(std::int32_t obj, std::int32_t flag, double a, double b, double c) {
    Record(__func__, {obj, flag, a, b, c});
}
STATE_API void STATE_object_set_scale(std::int32_t obj, double scale[3]) { Record(__func__, {obj, rec::Arg(scale, 3)}); }
// Like the other object setters, it changes no state, so tests can see its effect only in the log.
STATE_API void STATE_object_enable(std::int32_t obj) { Record(__func__, {obj}); }
STATE_API void STATE_object_disable(std::int32_t obj) { Record(__func__, {obj}); }
STATE_API void STATE_object_remove_light(std::int32_t obj) { Record(__func__, {obj}); }
STATE_API void STATE_object_set_orbit_centre(std::int32_t obj, std::int32_t centre) { Record(__func__, {obj, centre}); }
STATE_API void STATE_object_set_label(std::int32_t obj, const char* utf8) { Record(__func__, {obj, utf8}); }
STATE_API std::int32_t STATE_light_get_using_name(const char* name) {
    Record(__func__, {name});
    return LightHandle(name);
}
STATE_API void STATE_light_disable(std::int32_t light, std::int32_t off) { Record(__func__, {light, off}); }
STATE_API void STATE_light_set_entity_to_light(std::int32_t light, std::int32_t obj) { Record(__func__, {light, obj}); }
