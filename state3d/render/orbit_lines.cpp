#include "state3d/render/orbit_lines.h"

#include "state3d/render/frame_math.h"

#include <algorithm>
#include <cmath>

namespace state3d::render {

namespace {

constexpr double kMostStray = 0.1;  // pixels between a chord and the circle
constexpr int kFewestChords = 64, kMostChords = 16384;
constexpr double kNearestW = 1e-3;   // eye units: nearer than this a point cannot be projected
constexpr double kSamePoint = 0.05;  // pixels: closer points of a run are one

struct Clip {
    double x, y, z, w;
};

Clip ToClip(const Mat4& p, const Vec3& e) {
    return {p[0] * e.x + p[4] * e.y + p[8] * e.z + p[12], p[1] * e.x + p[5] * e.y + p[9] * e.z + p[13],
            p[2] * e.x + p[6] * e.y + p[10] * e.z + p[14], p[3] * e.x + p[7] * e.y + p[11] * e.z + p[15]};
}

Clip Between(const Clip& a, const Clip& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// The part [t0, t1] of the segment a→b in front of the eye and inside the
// view widened `margin` times (so a line just outside still shows its
// edge); false when none. Each bound is linear along the segment, so each
// cuts the segment at one place.
bool ClipSegment(const Clip& a, const Clip& b, double margin, double& t0, double& t1) {
    const double fa[5] = {a.w - kNearestW, margin * a.w - a.x, margin * a.w + a.x, margin * a.w - a.y,
                          margin * a.w + a.y};
    const double fb[5] = {b.w - kNearestW, margin * b.w - b.x, margin * b.w + b.x, margin * b.w - b.y,
                          margin * b.w + b.y};
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 5; ++i) {
        if (fa[i] < 0 && fb[i] < 0) return false;
        if (fa[i] < 0) t0 = std::max(t0, fa[i] / (fa[i] - fb[i]));
        if (fb[i] < 0) t1 = std::min(t1, fa[i] / (fa[i] - fb[i]));
    }
    return t0 <= t1;
}

// Turns runs of projected points into triangle strips.
class RibbonBuilder {
public:
    RibbonBuilder(OrbitStrips& out, QSize size, double halfWidth)
        : out_(out), w_(std::max(size.width(), 1)), h_(std::max(size.height(), 1)), reach_(halfWidth + 1) {}

    void Add(const Clip& c) {
        const Point p{(c.x / c.w + 1) * 0.5 * w_, (c.y / c.w + 1) * 0.5 * h_, std::clamp(c.z / c.w, -1.0, 1.0)};
        // Points that show as one are one; the run still ends where it ends.
        held_ = !run_.empty() && std::hypot(p.x - run_.back().x, p.y - run_.back().y) < kSamePoint;
        if (held_)
            last_ = p;
        else
            run_.push_back(p);
    }

    void EndRun() {
        if (held_ && run_.size() >= 2) run_.back() = last_;
        if (run_.size() >= 2) Emit();
        run_.clear();
        held_ = false;
    }

private:
    struct Point {
        double x, y, z;
    };
    struct Normal {
        double x = 0, y = 0;
    };

    // The unit normal of the segment from a to b, on the screen.
    static Normal Across(const Point& a, const Point& b) {
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        return len > 0 ? Normal{-dy / len, dx / len} : Normal{};
    }

    void Emit() {
        const size_t n = run_.size();
        out_.starts.push_back(static_cast<int>(out_.vertices.size()));
        for (size_t i = 0; i < n; ++i) {
            // Between two segments the offset runs along their mean normal,
            // lengthened so that both keep the ribbon's width.
            const Normal before = i > 0 ? Across(run_[i - 1], run_[i]) : Across(run_[0], run_[1]);
            const Normal after = i + 1 < n ? Across(run_[i], run_[i + 1]) : before;
            Normal mean{before.x + after.x, before.y + after.y};
            const double len = std::hypot(mean.x, mean.y);
            mean = len > 1e-9 ? Normal{mean.x / len, mean.y / len} : after;
            const double cosHalf = mean.x * after.x + mean.y * after.y;
            const double reach = reach_ / std::max(cosHalf, 0.5);
            for (const double side : {1.0, -1.0}) {
                const double x = run_[i].x + side * mean.x * reach, y = run_[i].y + side * mean.y * reach;
                out_.vertices.push_back({static_cast<float>(x * 2 / w_ - 1), static_cast<float>(y * 2 / h_ - 1),
                                         static_cast<float>(run_[i].z), static_cast<float>(side * reach_)});
            }
        }
        out_.counts.push_back(static_cast<int>(2 * n));
    }

    OrbitStrips& out_;
    double w_, h_, reach_;
    std::vector<Point> run_;
    Point last_{};  // the latest point, when it showed as one with the run's last
    bool held_ = false;
};

// The direction `d` (world) in eye space.
Vec3 TurnToEye(const Mat4& view, const Vec3& d) {
    return {view[0] * d.x + view[4] * d.y + view[8] * d.z, view[1] * d.x + view[5] * d.y + view[9] * d.z,
            view[2] * d.x + view[6] * d.y + view[10] * d.z};
}

void AddOrbit(const Object& body, const Object& centre, const OrbitView& v, double margin, RibbonBuilder& ribbon) {
    const Vec3 d = body.position - centre.position;
    const double radius = d.Length();
    if (!(radius > 1e-9) || !std::isfinite(radius)) return;
    // The circle's plane: the line to the body and the level line across it.
    const Vec3 u = d * (1 / radius);
    const Vec3 across = Vec3{0, 0, 1}.Cross(u).Normalized(Vec3{0, 1, 0}.Cross(u).Normalized());
    const Vec3 c = TransformPoint(v.view, centre.position);
    const Vec3 ue = TurnToEye(v.view, u), ve = TurnToEye(v.view, across);
    // The eye lies at the origin of eye space: its distance to the circle.
    const Vec3 n = ue.Cross(ve), toEye = c * -1;
    const double height = toEye.Dot(n);
    const double inPlane = (toEye - n * height).Length();
    const double nearest = std::hypot(inPlane - radius, height);
    const int chords = ChordsFor(radius, nearest, 0.5 * v.size.height() * v.projection[5]);

    // From the body itself round, so that the line passes through it exactly.
    const auto at = [&](int i) {
        const double t = 2 * kPi * i / chords;
        return ToClip(v.projection, c + ue * (radius * std::cos(t)) + ve * (radius * std::sin(t)));
    };
    Clip previous = at(0);
    bool open = false;
    for (int i = 1; i <= chords; ++i) {
        const Clip next = at(i);
        double t0 = 0, t1 = 1;
        if (ClipSegment(previous, next, margin, t0, t1)) {
            if (!open || t0 > 0) {
                ribbon.EndRun();
                ribbon.Add(Between(previous, next, t0));
            }
            ribbon.Add(Between(previous, next, t1));
            open = t1 >= 1;
            if (!open) ribbon.EndRun();
        } else if (open) {
            ribbon.EndRun();
            open = false;
        }
        previous = next;
    }
    ribbon.EndRun();
}

}  // namespace

int ChordsFor(double radius, double nearest, double pixelsAt1) {
    const double pixels = radius * pixelsAt1 / std::max({nearest, radius * 1e-6, 1e-9});
    if (!(pixels > 0) || !std::isfinite(pixels)) return kFewestChords;
    const double cosine = 1 - kMostStray / pixels;
    if (cosine <= 0) return kFewestChords;
    const double chords = std::ceil(kPi / std::acos(cosine));
    return static_cast<int>(std::clamp(chords, double(kFewestChords), double(kMostChords)));
}

void BuildOrbitStrips(const Scene& scene, const OrbitView& view, double halfWidth, OrbitStrips& out) {
    out.Clear();
    const double margin = 1 + 2 * (halfWidth + 2) / std::max(1, std::min(view.size.width(), view.size.height()));
    RibbonBuilder ribbon(out, view.size, halfWidth);
    for (const Object& o : scene.Objects()) {
        if (!o.enabled || o.orbitCentre == 0) continue;
        if (const Object* centre = scene.FindObject(o.orbitCentre)) AddOrbit(o, *centre, view, margin, ribbon);
    }
}

}  // namespace state3d::render
