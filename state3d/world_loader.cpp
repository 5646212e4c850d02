/*
 * Turns the text of a world file into a scene, or into a list of errors. LoadWorldFile reads the
 * file and hands its text to ParseWorld, which cuts it into lines and feeds them in order to one
 * Parser; there a line becomes words, then a map of keys, then range-checked values put into the
 * scene. Between lines the Parser keeps the line number for messages, the triangle total, which
 * once-only statements were seen, and the names that lights and the sun follow. Finish has to come
 * last, since it looks those names up, and it empties the scene if there was an error. Warnings,
 * such as one for a texture that is not found, leave the world loadable.
 */
#include "state3d/world_loader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "engine/world_names.h"
#include "state3d/error_log.h"
#include "state3d/safe_file.h"

namespace state3d {
namespace {

constexpr std::size_t kMaxFileBytes = 16u << 20;  // a world is a few kilobytes; more is not a world
constexpr std::size_t kMaxErrors = 20;               // enough to fix a file, not a flood for a binary one
constexpr double kFar = 1e12;                        // bound on coordinates
constexpr std::size_t kMaxNameLength = 64;
constexpr std::string_view kVersionLine = "state3d-world";

// The words are views into `line`, so they live only as long as its text. A '#' starts a comment
// even in the middle of a word: "radius 2#big" gives "radius" and "2". A blank or comment-only
// line gives no words, which callers take as nothing to do.
std::vector<std::string_view> Words(std::string_view line) {
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Blanks at the end of the line leave an empty word here, which must not be kept.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<double> Number(std::string_view w) {
    // from_chars takes no leading '+', so one is dropped; "+-5" keeps its '+' and so fails as a
    // number.
    if (w.size() > 1 && w[0] == '+' && w[1] != '-' && w[1] != '+') w.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word has to be the number, so "12km" is refused. from_chars also reads "inf" and
    // "nan", which would slip past or upset later range checks, hence the finite test.
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool IsName(std::string_view w) {
    if (w.empty() || w.size() > kMaxNameLength) return false;
    for (char c : w) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string Range(double lo, double hi) {
    const auto text = [](double v) {
        char buffer[32];
        // Ten digits keep the largest bound on a star seed whole: 4294967295 prints in full, where
        // the six digits of a plain %g would give 4.29497e+09.
        std::snprintf(buffer, sizeof buffer, "%.10g", v);
        return std::string(buffer);
    };
    return text(lo) + ".." + text(hi);
}

// The key–value words of one statement.
enum class Arity { Flag, Word, One, Three };
// What ReadKeys checks a statement against: a key not in the statement's table is refused. Which
// keys must be present is not told here but in the Require call of each statement.
struct KeyRule {
    std::string_view key;
    Arity arity;
};

// A sphere and a ring have separate tables, so "relief" or "clearance" on a ring is an unknown key
// rather than one silently ignored.
const std::vector<KeyRule> kSphereKeys = {{"radius", Arity::One},    {"segments", Arity::One}, {"texture", Arity::Word},
                                          {"clearance", Arity::One}, {"at", Arity::Three},     {"opacity", Arity::One},
                                          {"emissive", Arity::Flag}, {"relief", Arity::Word}};
const std::vector<KeyRule> kRingKeys = {{"inner", Arity::One},   {"outer", Arity::One}, {"segments", Arity::One},
                                        {"texture", Arity::Word}, {"at", Arity::Three}, {"opacity", Arity::One}};
const std::vector<KeyRule> kLightKeys = {{"at", Arity::Three}, {"color", Arity::Three}, {"follow", Arity::Word}};
const std::vector<KeyRule> kSkyKeys = {{"backdrop", Arity::Word}};
const std::vector<KeyRule> kSunKeys = {{"follow", Arity::Word}, {"radius", Arity::One}, {"glow", Arity::One},
                                       {"color", Arity::Three}, {"texture", Arity::Word}};
const std::vector<KeyRule> kCameraKeys = {{"at", Arity::Three}, {"zoom", Arity::One}, {"look", Arity::Three}};

// Word and One both take one word. ReadKeys does not tell them apart; that a One is a number is
// checked only when Numbers reads it.
int WordCount(Arity a) { return a == Arity::Flag ? 0 : a == Arity::Three ? 3 : 1; }

class Parser {
public:
    // The label is kept as a view, so the caller's text must outlive the parser; the folder is
    // copied. An empty folder turns off the look for texture files and the reading of stars.
    Parser(std::string_view label, const std::string& textureFolder) : label_(label), folder_(textureFolder) {}

    void Line(int number, std::string_view text) {
        line_ = number;
        const std::vector<std::string_view> words = Words(text);
        // Words are looked at first, so comments and blank lines may stand before the version
        // line.
        if (words.empty() || Full()) return;
        if (!sawVersion_) return Version(words);
        const std::string_view keyword = words[0];
        if (keyword == "object") return ObjectStatement(words);
        if (keyword == "light") return LightStatement(words);
        if (keyword == "camera") return CameraStatement(words);
        if (keyword == "stars") return StarsStatement(words);
        if (keyword == "sun") return SunStatement(words);
        if (keyword == "sky") return SkyStatement(words);
        Error("unknown keyword " + Quoted(keyword));
    }

    // The last line had no line end: a statement on it may have been cut.
    void EndedWithoutLineEnd(int number, std::string_view text) {
        const std::vector<std::string_view> words = Words(text);
        // Runs after Line has handled the same text. If there are errors already, the warning
        // would only add noise to a file that is refused anyway.
        if (words.empty() || !out_.errors.empty() || !sawVersion_) return;
        line_ = number;
        Warn("the file ends inside " + Quoted(words[0]) + (words.size() > 1 ? " " + Quoted(words[1]) : "") +
             " without a line end: it may have been cut short");
    }

    // Moves the outcome out, so the parser is spent afterwards. Followers are resolved before the
    // check for something to see, because that check stays quiet once there are errors.
    LoadOutcome Finish() {
        // Reached by an empty file or one of comments only. A wrong version line sets sawVersion_
        // too, so it is not reported a second time here.
        if (!sawVersion_ && out_.errors.empty()) {
            line_ = 0;
            Error("no version line \"state3d-world 1\"");
        }
        ResolveFollowers();
        CheckSomethingToSee();
        out_.ok = out_.errors.empty();
        // A caller never gets half a world: the scene is all that the file describes or empty.
        // Errors and warnings are kept.
        if (!out_.ok) out_.scene = Scene{};
        return std::move(out_);
    }

private:
    using Values = std::map<std::string_view, std::vector<std::string_view>>;

    // Enough errors, or the file is no world of this version at all: the
    // rest of it is not quoted line by line.
    bool Full() const { return out_.errors.size() >= kMaxErrors || notAWorld_; }

    std::string Where() const {
        return line_ > 0 ? std::string(label_) + ":" + std::to_string(line_) + ": " : std::string(label_) + ": ";
    }
    // Returns false so that a bool helper can record the reason and fail in one statement; the
    // statement methods return void and cast the result away.
    bool Error(const std::string& reason) {
        out_.errors.push_back(Where() + reason);
        return false;
    }
    void Warn(const std::string& reason) { out_.warnings.push_back(Where() + reason); }

    // Error gives false, so `!Error(...)` both reports and sets notAWorld_, after which Full makes
    // Line skip the rest. A file of another kind thus gives one error rather than twenty.
    void Version(const std::vector<std::string_view>& words) {
        sawVersion_ = true;
        if (words[0] != kVersionLine) {
            notAWorld_ = !Error("the first statement must be \"state3d-world 1\", found " + Quoted(words[0]));
        } else if (words.size() != 2 || words[1] != "1") {
            notAWorld_ =
                !Error("unsupported world version" + (words.size() > 1 ? " " + Quoted(words[1]) : std::string()));
        }
    }

    // Reads `words[from..]` as keys with their values; every key at most once.
    bool ReadKeys(const std::vector<std::string_view>& words, std::size_t from, const std::vector<KeyRule>& rules,
                  Values& values) {
        // There is no step in the loop head: each turn moves on by the key and its values, 1 + n
        // words, so a flag moves it by one and a point by four.
        for (std::size_t i = from; i < words.size();) {
            const std::string_view key = words[i];
            const KeyRule* rule = nullptr;
            for (const KeyRule& s : rules)
                if (s.key == key) rule = &s;
            if (rule == nullptr) return Error("unknown key " + Quoted(key) + " in " + Quoted(words[0]));
            if (values.count(key) != 0) return Error("key " + Quoted(key) + " given twice");
            const std::size_t n = std::size_t(WordCount(rule->arity));
            // The last value would be at i + n, which must be a word of the line. For "at 1 2"
            // with the key at 3 and five or six words in the line, as in "light L at 1 2" where
            // the key is at 2, n is 3 and 2 + 3 = 5 is not below the 5 words, so it is refused.
            if (n > 0 && i + n >= words.size())
                return Error("key " + Quoted(key) + " needs " + std::to_string(n) + " value(s)");
            // Values are taken by count, not by look. In "radius segments 8" the word "segments"
            // becomes the radius, and "8" is then reported as an unknown key.
            std::vector<std::string_view> v(words.begin() + std::ptrdiff_t(i + 1),
                                            words.begin() + std::ptrdiff_t(i + 1 + n));
            values[key] = std::move(v);
            i += 1 + n;
        }
        return true;
    }

    bool Has(const Values& values, std::string_view key) const { return values.count(key) != 0; }

    // The value(s) of a numeric key, each in lo..hi; absent keys leave `out` as it is.
    bool Numbers(const Values& values, std::string_view key, double* out, double lo, double hi,
                 bool whole = false) {
        // An absent key is a success, which is how defaults set by the caller survive. Keys that
        // may not be absent have to go through Require first.
        const auto it = values.find(key);
        if (it == values.end()) return true;
        for (std::size_t k = 0; k < it->second.size(); ++k) {
            const std::optional<double> v = Number(it->second[k]);
            if (!v) return Error("bad number " + Quoted(it->second[k]) + " for " + Quoted(key));
            // Whole is meant by value, not by spelling: "1e3" and "8.0" pass, "8.5" does not. This
            // comes before the range check, so 8.5 segments is told to be no whole number.
            if (whole && std::floor(*v) != *v)
                return Error(Quoted(key) + " must be a whole number, not " + Quoted(it->second[k]));
            if (*v < lo || *v > hi)
                return Error(Quoted(key) + " " + Quoted(it->second[k]) + " out of range " + Range(lo, hi));
            // `out` needs room for as many numbers as the key's arity, three for a color. Numbers
            // before a bad one have been written by then, so callers drop the whole statement on
            // failure.
            out[k] = *v;
        }
        return true;
    }
    bool Point(const Values& values, std::string_view key, Vec3& p) {
        // Read into a copy first, so `p` keeps its old value both when the key is absent and when
        // one of the three numbers is bad.
        double xyz[3] = {p.x, p.y, p.z};
        if (!Numbers(values, key, xyz, -kFar, kFar)) return false;
        p = {xyz[0], xyz[1], xyz[2]};
        return true;
    }
    // Checks only that the keys are there, and names the first one missing. It makes the later
    // `v.at(key)` calls sure to find their key instead of throwing.
    bool Require(const Values& values, std::string_view what, std::initializer_list<std::string_view> keys) {
        for (std::string_view key : keys)
            if (!Has(values, key)) return Error(std::string(what) + " lacks " + Quoted(key));
        return true;
    }

    // The NAME word of a named statement, new and well formed.
    bool NewName(const std::vector<std::string_view>& words) {
        if (words.size() < 2) return Error(Quoted(words[0]) + " needs a name");
        if (!IsName(words[1])) return Error("bad name " + Quoted(words[1]));
        // Only statements that passed all their checks reach the scene, so a name on a refused
        // line stays free for a later one.
        if (out_.scene.NameTaken(words[1])) return Error("duplicate name " + Quoted(words[1]));
        return true;
    }

    // `values` must hold "texture", or at() throws. Relief maps, the sun's picture and the
    // backdrop come through here too, with a throwaway Object that only carries the name back.
    bool Texture(const Values& values, Object& o) {
        const std::string_view name = values.at("texture").front();
        if (const std::string problem = TextureNameProblem(name); !problem.empty())
            return Error("texture name " + Quoted(name) + " " + problem);
        o.texture = std::string(name);
        // A bad name is an error, since it is wrong wherever the world is loaded; a file that
        // cannot be found is only a warning, as the object can still be drawn.
        if (!folder_.empty()) {
            std::string why;
            if (files::FindInside(folder_, o.texture, why).empty())
                Warn("texture " + Quoted(name) + " in " + Quoted(folder_) + " " + why + "; drawn plain grey");
        }
        return true;
    }

    // The limits that keep a world's meshes to what memory and a frame can
    // take, checked before anything is built.
    bool WithinLimits(const Object& o) {
        if (out_.scene.Objects().size() >= kMostObjects)
            return Error("more than " + std::to_string(kMostObjects) + " objects, the most a world may hold");
        // Needs `o.kind` and `o.segments` to be set. The total is raised only once the object
        // fits, so a refused object takes nothing from what the later ones may use.
        const std::int64_t triangles = TrianglesOf(o);
        if (triangles_ + triangles > kMostTriangles)
            return Error("object " + Quoted(o.name) + " (" + std::to_string(o.segments) + " segments, " +
                         std::to_string(triangles) + " triangles) takes the world beyond " +
                         std::to_string(kMostTriangles) + " triangles, the most a world may hold");
        triangles_ += triangles;
        return true;
    }

    // Within a statement the checks are joined with ||, so the first problem ends it and one line
    // gives at most one error. ReadKeys has to be first in each chain, as it fills the map the
    // others read.
    void ObjectStatement(const std::vector<std::string_view>& words) {
        if (!NewName(words)) return;
        if (words.size() < 3) return (void)Error("object " + Quoted(words[1]) + " needs a kind, sphere or ring");
        Object o;
        o.name = std::string(words[1]);
        Values v;
        // Read as a double and turned into an int only after the range check, when the conversion
        // can no longer overflow.
        double segments = 0;
        const std::string what = "object " + Quoted(words[1]);
        if (words[2] == "sphere") {
            o.kind = ObjectKind::Sphere;
            if (!ReadKeys(words, 3, kSphereKeys, v) || !Require(v, what, {"radius", "segments", "texture"}) ||
                !Numbers(v, "radius", &o.radius, 1e-9, kFar) || !Numbers(v, "segments", &segments, 4, 1024, true) ||
                !Numbers(v, "clearance", &o.clearance, 0, 1000))
                return;
            o.emissive = Has(v, "emissive");
            if (Has(v, "relief")) {
                Object probe;
                // The relief name is passed under the key "texture", the one Texture reads, and
                // goes to a probe so that the object's own texture is not overwritten.
                if (!Texture({{"texture", v.at("relief")}}, probe)) return;
                o.relief = probe.texture;
            }
        } else if (words[2] == "ring") {
            o.kind = ObjectKind::Ring;
            if (!ReadKeys(words, 3, kRingKeys, v) || !Require(v, what, {"inner", "outer", "segments", "texture"}) ||
                !Numbers(v, "inner", &o.innerRadius, 0, kFar) || !Numbers(v, "outer", &o.outerRadius, 1e-9, kFar) ||
                !Numbers(v, "segments", &segments, 3, 1024, true))
                return;
            // Each radius is in range by itself, but only the pair tells whether there is a
            // surface: inner 2 and outer 2 is refused, inner 0 and outer 2 is accepted.
            if (o.outerRadius <= o.innerRadius)
                return (void)Error(what + ": 'outer' must be larger than 'inner'");
        } else {
            return (void)Error("unknown object kind " + Quoted(words[2]) + "; sphere or ring");
        }
        o.segments = int(segments);
        // WithinLimits stands last because it adds to the triangle total; a check after it could
        // refuse an object already counted.
        if (!Point(v, "at", o.position) || !Numbers(v, "opacity", &o.opacity, 0, 1) || !Texture(v, o) ||
            !WithinLimits(o))
            return;
        out_.scene.AddObject(std::move(o));
    }

    void LightStatement(const std::vector<std::string_view>& words) {
        if (!NewName(words)) return;
        if (out_.scene.Lights().size() >= kMostLights)
            return (void)Error("more than " + std::to_string(kMostLights) + " lights, the most a world may hold");
        Light l;
        l.name = std::string(words[1]);
        Values v;
        double rgb[3] = {1, 1, 1};
        if (!ReadKeys(words, 2, kLightKeys, v) || !Require(v, "light " + Quoted(words[1]), {"at"}) ||
            !Point(v, "at", l.position) || !Numbers(v, "color", rgb, 0, 1))
            return;
        l.color = {rgb[0], rgb[1], rgb[2]};
        // Checked before AddLight, so a light with a bad name to follow does not get into the
        // scene. Whether the object exists cannot be told yet.
        if (Has(v, "follow") && !IsName(v.at("follow").front()))
            return (void)Error("bad name " + Quoted(v.at("follow").front()));
        // The handle is kept rather than the light itself; ResolveFollowers finds the light again
        // by it, together with the line number for its message.
        const Handle added = out_.scene.AddLight(std::move(l)).handle;
        if (Has(v, "follow")) followers_.push_back({line_, std::string(v.at("follow").front()), added});
    }

    void CameraStatement(const std::vector<std::string_view>& words) {
        if (!NewName(words)) return;
        if (out_.scene.Cameras().size() >= kMostCameras)
            return (void)Error("more than " + std::to_string(kMostCameras) + " cameras, the most a world may hold");
        Camera c;
        c.name = std::string(words[1]);
        Values v;
        if (!ReadKeys(words, 2, kCameraKeys, v) || !Require(v, "camera " + Quoted(words[1]), {"at"}) ||
            !Point(v, "at", c.position) || !Numbers(v, "zoom", &c.zoom, Camera::kMinZoom, Camera::kMaxZoom))
            return;
        if (Has(v, "look")) {
            Vec3 look;
            if (!Point(v, "look", look)) return;
            // Two equal points give no direction to look in. The position was read just above, and
            // LookAt depends on it being set.
            if ((look - c.position).Length() == 0)
                return (void)Error("camera " + Quoted(words[1]) + " looks at its own place");
            c.LookAt(look);
        }
        out_.scene.AddCamera(std::move(c));
    }

    void StarsStatement(const std::vector<std::string_view>& words) {
        if (sawStars_) return (void)Error("'stars' given twice");
        // Set before the other checks, so a second 'stars' is reported as such even if the first
        // was refused.
        sawStars_ = true;
        if (words.size() != 3) return (void)Error("'stars' needs COUNT and SEED");
        // The two words have no keys in the file. They are given some here so that Numbers can
        // check them and name them in its messages.
        Values v{{"count", {words[1]}}, {"seed", {words[2]}}};
        double count = 0, seed = 0;
        // The upper bound of the seed is the largest 32-bit unsigned value. A double holds it
        // exactly, so the casts below lose nothing.
        if (!Numbers(v, "count", &count, 0, 1'000'000, true) || !Numbers(v, "seed", &seed, 0, 4294967295.0, true))
            return;
        out_.scene.SetStars({int(count), std::uint32_t(seed)});
    }

    // The sun's look and lights that follow an object, which may be named
    // before the object: their names are looked up once the file is read.
    void SunStatement(const std::vector<std::string_view>& words) {
        if (sawSun_) return (void)Error("'sun' given twice");
        sawSun_ = true;
        Values v;
        SunLook sun;
        // Starts from the default color of SunLook, which stays when the statement has no "color".
        double rgb[3] = {sun.color.x, sun.color.y, sun.color.z};
        if (!ReadKeys(words, 1, kSunKeys, v) || !Require(v, "'sun'", {"follow", "radius"}) ||
            !Numbers(v, "radius", &sun.radius, 1e-9, kFar) || !Numbers(v, "glow", &sun.glow, 1.5, 20) ||
            !Numbers(v, "color", rgb, 0, 1))
            return;
        sun.color = {rgb[0], rgb[1], rgb[2]};
        if (Has(v, "texture")) {
            Object probe;
            if (!Texture(v, probe)) return;
            sun.texture = probe.texture;
        }
        const std::string_view follow = v.at("follow").front();
        if (!IsName(follow)) return (void)Error("bad name " + Quoted(follow));
        // Set only after all checks have passed, so a refused sun leaves the name empty and
        // ResolveFollowers does not look for it. The sun goes into the scene without its object,
        // which is filled in there.
        sunFollows_ = {line_, std::string(follow), 0};
        out_.scene.SetSun(std::move(sun));
    }

    // The real sky: a star file and a backdrop picture in the texture folder.
    // Both are looks only: a file that is missing or unreadable, or a star
    // line that makes no sense, gives a warning and the world still loads
    // (with the procedural star field when no star is left).
    void SkyStatement(const std::vector<std::string_view>& words) {
        if (sawSky_) return (void)Error("'sky' given twice");
        sawSky_ = true;
        if (words.size() < 2) return (void)Error("'sky' needs a star FILE");
        Values v;
        if (!ReadKeys(words, 2, kSkyKeys, v)) return;
        Sky sky;
        const std::string_view starFile = words[1];
        // Unlike a star file that cannot be read, a name that fails this test is an error and
        // stops the world from loading.
        if (!IsSafeTextureName(starFile)) return (void)Error("star file " + Quoted(starFile) + " leaves the texture folder");
        if (Has(v, "backdrop")) {
            Object probe;
            if (!Texture({{"texture", v.at("backdrop")}}, probe)) return;
            sky.backdrop = probe.texture;
        }
        if (!folder_.empty()) ReadStars(std::string(starFile), sky.stars);
        out_.scene.SetSky(std::move(sky));
    }

    // The star file, like a map, only as a regular file inside the texture folder.
    void ReadStars(const std::string& name, std::vector<SkyStar>& stars) {
        constexpr std::size_t kMostBytes = 8u << 20;
        constexpr std::size_t kMostStars = 200000;
        std::string error, text;
        // Opened where it was found: a link put there in between is refused.
        files::Opened opened = files::OpenInside(folder_, name);
        error = opened.error;
        if (!opened.file || !files::ReadAll(opened.file, kMostBytes, text, error))
            return Warn("star file " + Quoted(name) + " " + error + "; the stars are made up");
        int bad = 0;
        std::size_t start = 0;
        // Stops without a message once kMostStars are kept; skipped lines do not count towards
        // that number.
        while (start < text.size() && stars.size() < kMostStars) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::vector<std::string_view> w = Words(std::string_view(text).substr(start, end - start));
            // On a last line without a line end, `end` is the text's size, so `start` goes one
            // past it and the loop ends.
            start = end + 1;
            if (w.empty()) continue;
            double n[5];
            bool ok = w.size() == 5;
            for (std::size_t k = 0; ok && k < 5; ++k) {
                const std::optional<double> d = Number(w[k]);
                // `n` is filled only while the line is good, so it must not be read when `ok` is
                // false; the length below is then taken as 0.
                ok = d.has_value() && std::abs(*d) < 100;
                if (ok) n[k] = *d;
            }
            const double length = ok ? std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) : 0;
            // The direction should be about one long, and is then scaled to exactly that: "0 0
            // 1.25 3 0.5" becomes (0, 0, 1) with 3 and 0.5, while "1 1 1 3 0.5" is 1.73 long and
            // is skipped. The lower bound also keeps the division below away from zero.
            if (!ok || length < 0.5 || length > 1.5) {
                ++bad;
                continue;
            }
            stars.push_back({{float(n[0] / length), float(n[1] / length), float(n[2] / length)}, float(n[3]),
                             float(n[4])});
        }
        // One warning with a count, placed at the 'sky' statement, as a long star file could
        // otherwise give thousands.
        if (bad > 0) Warn("star file " + Quoted(name) + ": " + std::to_string(bad) + " line(s) skipped");
    }

    struct Follower {
        int line = 0;
        std::string object;
        Handle light = 0;  // the light that follows; 0 for the sun
    };

    void ResolveFollowers() {
        const auto find = [this](const Follower& f) {
            // Messages take their place from line_, so it is set back to the line of the statement
            // that follows, not left at the end of the file.
            line_ = f.line;
            const Handle h = out_.scene.ObjectNamed(f.object);
            if (h == 0) Error("follows " + Quoted(f.object) + ", which is no object of this world");
            return h;
        };
        for (const Follower& f : followers_) {
            const Handle h = find(f);
            if (Light* light = out_.scene.FindLight(f.light)) light->follows = h;
        }
        if (sawSun_ && !sunFollows_.object.empty()) {
            // The sun is taken as a copy, completed and set again, which keeps the look that
            // SunStatement gave it.
            SunLook sun = out_.scene.Sun();
            sun.follows = find(sunFollows_);
            out_.scene.SetSun(std::move(sun));
        }
    }

    // What loads must be something to look at: a world without the camera
    // the program looks through shows nothing at all, one without objects
    // only black space.
    void CheckSomethingToSee() {
        // A file with errors may lack a camera only because its line was refused, so nothing is
        // said about that.
        if (!out_.errors.empty()) return;
        line_ = 0;
        const std::vector<Camera>& cameras = out_.scene.Cameras();
        const std::string wanted = Quoted(world::kCameraName);
        if (cameras.empty()) {
            Error("no camera: a world needs one named " + wanted + " to be seen");
        } else if (out_.scene.CameraNamed(world::kCameraName) == 0) {
            // The message helps to spot a misspelt name: with three cameras it names the first and
            // adds "and 2 more".
            Error("no camera " + wanted + ", the one the program looks through; the world's camera" +
                  (cameras.size() > 1 ? "s are " + Quoted(cameras.front().name) + " and " +
                                            std::to_string(cameras.size() - 1) + " more"
                                      : " is " + Quoted(cameras.front().name)));
        } else if (out_.scene.Objects().empty()) {
            Warn("no objects: the world is empty");
        }
    }

    std::string_view label_;
    std::string folder_;
    std::vector<Follower> followers_;
    Follower sunFollows_;
    bool sawSun_ = false;
    bool sawSky_ = false;
    int line_ = 0;
    // Sum over the objects accepted so far, never above kMostTriangles.
    std::int64_t triangles_ = 0;
    bool sawVersion_ = false;
    bool notAWorld_ = false;
    bool sawStars_ = false;
    LoadOutcome out_;
};

}  // namespace

// Gives the reason as the end of a sentence that starts with the name, or an empty string if the
// name will do. It looks at the text only and does not touch the disk.
std::string TextureNameProblem(std::string_view name) {
    if (name.empty()) return "is empty";
    // Where char is signed, the bytes of UTF-8 letters are negative and would count as below 0x20;
    // the cast to unsigned lets such names through.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "holds a control character";
    if (name.front() == '/') return "is absolute: it leaves the texture folder";
    if (name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos)
        return "holds a backslash or a drive letter";
    std::size_t start = 0;
    // Compares whole pieces between slashes, so "maps/../x" is refused and "a..b" is not. The `<=`
    // lets an empty piece after a closing slash be visited, and the step to size + 1 ends the
    // loop.
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        if (name.substr(start, slash - start) == "..") return "climbs out of the texture folder with '..'";
        start = slash + 1;
    }
    if (name.back() == '/') return "names a folder";
    return {};
}

bool IsSafeTextureName(std::string_view name) { return TextureNameProblem(name).empty(); }

std::int64_t TrianglesOf(const Object& o) {
    // 64-bit numbers, so the product cannot overflow for any int. The floors, 3 segments here and
    // 2 rings below, keep the count above zero for objects whose segments did not come through the
    // parser's range check.
    const std::int64_t segments = std::max(o.segments, 3);
    if (o.kind == ObjectKind::Ring) return 2 * segments;
    // Each ring of a sphere but the two at the poles is a band of two
    // triangles a segment; the polar ones have one.
    const std::int64_t rings = std::max<std::int64_t>(segments / 2, 2);
    // For 4 segments there are 2 rings, both polar: 4 * (2 * 2 - 2) = 8 triangles. For 16 there
    // are 8 rings: 16 * 14 = 224.
    return segments * (2 * rings - 2);
}

LoadOutcome ParseWorld(std::string_view text, std::string_view label, const std::string& textureFolder) {
    // Without this the mark would stick to the first word, and the version line would not be
    // recognised.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark from a text editor
    // An editor's "Unicode" is UTF-16, of which no word reads as a world's.
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        LoadOutcome utf16;
        utf16.errors.push_back(std::string(label) + ": the file is UTF-16 text; a world file is UTF-8 text");
        return utf16;
    }
    Parser parser(label, textureFolder);
    // CR LF, a lone LF and a lone CR each end a line, as editors of any
    // system write them.
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        // Empty lines are handed on as well, so the numbers in messages match those an editor
        // shows.
        parser.Line(++number, line);
        // After Line, so that an error on this last line is already known and silences the
        // warning. Text that ends with a line end does not get here, since the loop stops before
        // an empty last line.
        if (end == text.size()) parser.EndedWithoutLineEnd(number, line);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return parser.Finish();
}

// The path doubles as the label in front of messages. The parser works on views into `text`, which
// lives here until ParseWorld has returned.
LoadOutcome LoadWorldFile(const std::string& path, const std::string& textureFolder) {
    LoadOutcome failed;
    std::string text, error;
    if (!files::ReadAll(path, kMaxFileBytes, text, error)) {
        failed.errors.push_back(path + ": the world file " + error);
        return failed;
    }
    return ParseWorld(text, path, textureFolder);
}

}  // namespace state3d
