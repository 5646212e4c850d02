#include "state3d/world_loader.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace state3d {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 16u << 20;  // a world is a few kilobytes; more is not a world
constexpr std::size_t kMaxErrors = 20;               // enough to fix a file, not a flood for a binary one
constexpr double kFar = 1e12;                        // bound on coordinates
constexpr std::size_t kMaxNameLength = 64;
constexpr std::string_view kVersionLine = "state3d-world";

std::vector<std::string_view> Words(std::string_view line) {
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<double> Number(std::string_view w) {
    if (w.size() > 1 && w[0] == '+' && w[1] != '-' && w[1] != '+') w.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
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

std::string Quoted(std::string_view w) { return "'" + std::string(w) + "'"; }

// The key–value words of one statement.
enum class Arity { Flag, Word, One, Three };
struct KeyRule {
    std::string_view key;
    Arity arity;
};

const std::vector<KeyRule> kSphereKeys = {{"radius", Arity::One},    {"segments", Arity::One},
                                          {"texture", Arity::Word},  {"clearance", Arity::One},
                                          {"at", Arity::Three},      {"opacity", Arity::One},
                                          {"emissive", Arity::Flag}};
const std::vector<KeyRule> kRingKeys = {{"inner", Arity::One},   {"outer", Arity::One}, {"segments", Arity::One},
                                        {"texture", Arity::Word}, {"at", Arity::Three}, {"opacity", Arity::One}};
const std::vector<KeyRule> kLightKeys = {{"at", Arity::Three}, {"color", Arity::Three}, {"follow", Arity::Word}};
const std::vector<KeyRule> kSkyKeys = {{"backdrop", Arity::Word}};
const std::vector<KeyRule> kSunKeys = {{"follow", Arity::Word}, {"radius", Arity::One}, {"glow", Arity::One},
                                       {"color", Arity::Three}, {"texture", Arity::Word}};
const std::vector<KeyRule> kCameraKeys = {{"at", Arity::Three}, {"zoom", Arity::One}, {"look", Arity::Three}};

int WordCount(Arity a) { return a == Arity::Flag ? 0 : a == Arity::Three ? 3 : 1; }

class Parser {
public:
    Parser(std::string_view label, const std::string& textureFolder) : label_(label), folder_(textureFolder) {}

    void Line(int number, std::string_view text) {
        line_ = number;
        const std::vector<std::string_view> words = Words(text);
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

    LoadOutcome Finish() {
        if (!sawVersion_ && out_.errors.empty()) {
            line_ = 0;
            Error("no version line \"state3d-world 1\"");
        }
        ResolveFollowers();
        out_.ok = out_.errors.empty();
        if (!out_.ok) out_.scene = Scene{};
        return std::move(out_);
    }

private:
    using Values = std::map<std::string_view, std::vector<std::string_view>>;

    bool Full() const { return out_.errors.size() >= kMaxErrors; }

    std::string Where() const {
        return line_ > 0 ? std::string(label_) + ":" + std::to_string(line_) + ": " : std::string(label_) + ": ";
    }
    bool Error(const std::string& reason) {
        out_.errors.push_back(Where() + reason);
        return false;
    }
    void Warn(const std::string& reason) { out_.warnings.push_back(Where() + reason); }

    void Version(const std::vector<std::string_view>& words) {
        sawVersion_ = true;
        if (words[0] != kVersionLine) {
            Error("the first statement must be \"state3d-world 1\", found " + Quoted(words[0]));
        } else if (words.size() != 2 || words[1] != "1") {
            Error("unsupported world version" + (words.size() > 1 ? " " + Quoted(words[1]) : std::string()));
        }
    }

    // Reads `words[from..]` as keys with their values; every key at most once.
    bool ReadKeys(const std::vector<std::string_view>& words, std::size_t from, const std::vector<KeyRule>& rules,
                  Values& values) {
        for (std::size_t i = from; i < words.size();) {
            const std::string_view key = words[i];
            const KeyRule* rule = nullptr;
            for (const KeyRule& s : rules)
                if (s.key == key) rule = &s;
            if (rule == nullptr) return Error("unknown key " + Quoted(key) + " in " + Quoted(words[0]));
            if (values.count(key) != 0) return Error("key " + Quoted(key) + " given twice");
            const std::size_t n = std::size_t(WordCount(rule->arity));
            if (n > 0 && i + n >= words.size())
                return Error("key " + Quoted(key) + " needs " + std::to_string(n) + " value(s)");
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
        const auto it = values.find(key);
        if (it == values.end()) return true;
        for (std::size_t k = 0; k < it->second.size(); ++k) {
            const std::optional<double> v = Number(it->second[k]);
            if (!v) return Error("bad number " + Quoted(it->second[k]) + " for " + Quoted(key));
            if (whole && std::floor(*v) != *v)
                return Error(Quoted(key) + " must be a whole number, not " + Quoted(it->second[k]));
            if (*v < lo || *v > hi)
                return Error(Quoted(key) + " " + Quoted(it->second[k]) + " out of range");
            out[k] = *v;
        }
        return true;
    }
    bool Point(const Values& values, std::string_view key, Vec3& p) {
        double xyz[3] = {p.x, p.y, p.z};
        if (!Numbers(values, key, xyz, -kFar, kFar)) return false;
        p = {xyz[0], xyz[1], xyz[2]};
        return true;
    }
    bool Require(const Values& values, std::string_view what, std::initializer_list<std::string_view> keys) {
        for (std::string_view key : keys)
            if (!Has(values, key)) return Error(std::string(what) + " lacks " + Quoted(key));
        return true;
    }

    // The NAME word of a named statement, new and well formed.
    bool NewName(const std::vector<std::string_view>& words) {
        if (words.size() < 2) return Error(Quoted(words[0]) + " needs a name");
        if (!IsName(words[1])) return Error("bad name " + Quoted(words[1]));
        if (out_.scene.NameTaken(words[1])) return Error("duplicate name " + Quoted(words[1]));
        return true;
    }

    bool Texture(const Values& values, Object& o) {
        const std::string_view name = values.at("texture").front();
        if (!IsSafeTextureName(name)) return Error("texture name " + Quoted(name) + " leaves the texture folder");
        o.texture = std::string(name);
        if (!folder_.empty()) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(std::filesystem::path(folder_) / o.texture, ec))
                Warn("texture " + Quoted(name) + " not found in " + Quoted(folder_) + "; drawn plain grey");
        }
        return true;
    }

    void ObjectStatement(const std::vector<std::string_view>& words) {
        if (!NewName(words)) return;
        if (words.size() < 3) return (void)Error("object " + Quoted(words[1]) + " needs a kind, sphere or ring");
        Object o;
        o.name = std::string(words[1]);
        Values v;
        double segments = 0;
        const std::string what = "object " + Quoted(words[1]);
        if (words[2] == "sphere") {
            o.kind = ObjectKind::Sphere;
            if (!ReadKeys(words, 3, kSphereKeys, v) || !Require(v, what, {"radius", "segments", "texture"}) ||
                !Numbers(v, "radius", &o.radius, 1e-9, kFar) || !Numbers(v, "segments", &segments, 4, 1024, true) ||
                !Numbers(v, "clearance", &o.clearance, 0, 1000))
                return;
            o.emissive = Has(v, "emissive");
        } else if (words[2] == "ring") {
            o.kind = ObjectKind::Ring;
            if (!ReadKeys(words, 3, kRingKeys, v) || !Require(v, what, {"inner", "outer", "segments", "texture"}) ||
                !Numbers(v, "inner", &o.innerRadius, 0, kFar) || !Numbers(v, "outer", &o.outerRadius, 1e-9, kFar) ||
                !Numbers(v, "segments", &segments, 3, 1024, true))
                return;
            if (o.outerRadius <= o.innerRadius)
                return (void)Error(what + ": 'outer' must be larger than 'inner'");
        } else {
            return (void)Error("unknown object kind " + Quoted(words[2]) + "; sphere or ring");
        }
        o.segments = int(segments);
        if (!Point(v, "at", o.position) || !Numbers(v, "opacity", &o.opacity, 0, 1) || !Texture(v, o)) return;
        out_.scene.AddObject(std::move(o));
    }

    void LightStatement(const std::vector<std::string_view>& words) {
        if (!NewName(words)) return;
        Light l;
        l.name = std::string(words[1]);
        Values v;
        double rgb[3] = {1, 1, 1};
        if (!ReadKeys(words, 2, kLightKeys, v) || !Require(v, "light " + Quoted(words[1]), {"at"}) ||
            !Point(v, "at", l.position) || !Numbers(v, "color", rgb, 0, 1))
            return;
        l.color = {rgb[0], rgb[1], rgb[2]};
        if (Has(v, "follow") && !IsName(v.at("follow").front()))
            return (void)Error("bad name " + Quoted(v.at("follow").front()));
        const Handle added = out_.scene.AddLight(std::move(l)).handle;
        if (Has(v, "follow")) followers_.push_back({line_, std::string(v.at("follow").front()), added});
    }

    void CameraStatement(const std::vector<std::string_view>& words) {
        if (!NewName(words)) return;
        Camera c;
        c.name = std::string(words[1]);
        Values v;
        if (!ReadKeys(words, 2, kCameraKeys, v) || !Require(v, "camera " + Quoted(words[1]), {"at"}) ||
            !Point(v, "at", c.position) || !Numbers(v, "zoom", &c.zoom, Camera::kMinZoom, Camera::kMaxZoom))
            return;
        if (Has(v, "look")) {
            Vec3 look;
            if (!Point(v, "look", look)) return;
            if ((look - c.position).Length() == 0)
                return (void)Error("camera " + Quoted(words[1]) + " looks at its own place");
            c.LookAt(look);
        }
        out_.scene.AddCamera(std::move(c));
    }

    void StarsStatement(const std::vector<std::string_view>& words) {
        if (sawStars_) return (void)Error("'stars' given twice");
        sawStars_ = true;
        if (words.size() != 3) return (void)Error("'stars' needs COUNT and SEED");
        Values v{{"count", {words[1]}}, {"seed", {words[2]}}};
        double count = 0, seed = 0;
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
        if (!IsSafeTextureName(starFile)) return (void)Error("star file " + Quoted(starFile) + " leaves the texture folder");
        if (Has(v, "backdrop")) {
            Object probe;
            if (!Texture({{"texture", v.at("backdrop")}}, probe)) return;
            sky.backdrop = probe.texture;
        }
        if (!folder_.empty()) ReadStars(std::filesystem::path(folder_) / std::string(starFile), sky.stars);
        out_.scene.SetSky(std::move(sky));
    }

    void ReadStars(const std::filesystem::path& path, std::vector<SkyStar>& stars) {
        constexpr std::uintmax_t kMostBytes = 8u << 20;
        constexpr std::size_t kMostStars = 200000;
        std::error_code ec;
        const std::string name = path.filename().string();
        if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > kMostBytes)
            return Warn("star file " + Quoted(name) + " missing or too large; the stars are made up");
        std::ifstream in(path, std::ios::binary);
        std::string line;
        int bad = 0;
        while (std::getline(in, line) && stars.size() < kMostStars) {
            const std::vector<std::string_view> w = Words(line);
            if (w.empty()) continue;
            double n[5];
            bool ok = w.size() == 5;
            for (std::size_t k = 0; ok && k < 5; ++k) {
                const std::optional<double> d = Number(w[k]);
                ok = d.has_value() && std::abs(*d) < 100;
                if (ok) n[k] = *d;
            }
            const double length = ok ? std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) : 0;
            if (!ok || length < 0.5 || length > 1.5) {
                ++bad;
                continue;
            }
            stars.push_back({{float(n[0] / length), float(n[1] / length), float(n[2] / length)}, float(n[3]),
                             float(n[4])});
        }
        if (bad > 0) Warn("star file " + Quoted(name) + ": " + std::to_string(bad) + " line(s) skipped");
    }

    struct Follower {
        int line = 0;
        std::string object;
        Handle light = 0;  // the light that follows; 0 for the sun
    };

    void ResolveFollowers() {
        const auto find = [this](const Follower& f) {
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
            SunLook sun = out_.scene.Sun();
            sun.follows = find(sunFollows_);
            out_.scene.SetSun(std::move(sun));
        }
    }

    std::string_view label_;
    std::string folder_;
    std::vector<Follower> followers_;
    Follower sunFollows_;
    bool sawSun_ = false;
    bool sawSky_ = false;
    int line_ = 0;
    bool sawVersion_ = false;
    bool sawStars_ = false;
    LoadOutcome out_;
};

}  // namespace

bool IsSafeTextureName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos)
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;  // control characters
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        if (name.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return name.back() != '/';
}

LoadOutcome ParseWorld(std::string_view text, std::string_view label, const std::string& textureFolder) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark from a text editor
    Parser parser(label, textureFolder);
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        parser.Line(++number, text.substr(start, end - start));
        start = end + 1;
    }
    return parser.Finish();
}

LoadOutcome LoadWorldFile(const std::string& path, const std::string& textureFolder) {
    LoadOutcome failed;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        failed.errors.push_back(path + ": no such world file");
        return failed;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        failed.errors.push_back(path + ": " + (ec ? "size cannot be read" : "too large for a world file"));
        return failed;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        failed.errors.push_back(path + ": cannot be read");
        return failed;
    }
    return ParseWorld(text.str(), path, textureFolder);
}

}  // namespace state3d
