#include "tools/pictures/sphere.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pictures {
namespace {

using Vec = std::array<double, 3>;

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec Normalised(Vec v) {
    const double n = std::sqrt(Dot(v, v));
    return {v[0] / n, v[1] / n, v[2] / n};
}

// Turns body coordinates (y along the axis) into view coordinates (x right,
// y up, z towards the viewer): first the pitch about x, then the tilt about z.
struct Orientation {
    double cp, sp, ct, st;
    Orientation(double pitchDegrees, double tiltDegrees) {
        const double p = pitchDegrees * std::numbers::pi / 180, t = -tiltDegrees * std::numbers::pi / 180;
        cp = std::cos(p), sp = std::sin(p), ct = std::cos(t), st = std::sin(t);
    }
    Vec ToView(const Vec& b) const {
        const Vec q{b[0], cp * b[1] - sp * b[2], sp * b[1] + cp * b[2]};
        return {ct * q[0] - st * q[1], st * q[0] + ct * q[1], q[2]};
    }
    Vec ToBody(const Vec& v) const {
        const Vec q{ct * v[0] + st * v[1], -st * v[0] + ct * v[1], v[2]};
        return {q[0], cp * q[1] + sp * q[2], -sp * q[1] + cp * q[2]};
    }
};

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgba Texel(const QImage& image, int x, int y) {
    const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return {double(qRed(p)), double(qGreen(p)), double(qBlue(p)), qAlpha(p) / 255.0};
}

// Bilinear sample; u wraps around (longitude), v stops at the poles.
Rgba Sample(const QImage& image, double u, double v) {
    const int w = image.width(), h = image.height();
    u -= std::floor(u);
    const double x = u * w - 0.5, y = std::clamp(v * h - 0.5, 0.0, h - 1.0);
    const int x0 = int(std::floor(x)), y0 = int(y);
    const double fx = x - x0, fy = y - y0;
    const int xa = (x0 % w + w) % w, xb = (xa + 1) % w, yb = std::min(y0 + 1, h - 1);
    const Rgba p00 = Texel(image, xa, y0), p10 = Texel(image, xb, y0);
    const Rgba p01 = Texel(image, xa, yb), p11 = Texel(image, xb, yb);
    auto mix = [&](double a, double b, double c, double d) {
        return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
    };
    return {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b),
            mix(p00.a, p10.a, p01.a, p11.a)};
}

double Hash(unsigned seed, int x, int y) {
    unsigned h = seed * 374761393u + unsigned(x) * 668265263u + unsigned(y) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xffffu) / 65535.0;
}

// Smooth value noise in 0..1, repeating every `cells` cells across.
double Noise(unsigned seed, double x, double y, int cells) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return Hash(seed, ((i % cells) + cells) % cells, j); };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

const Vec kLight = Normalised({-0.55, 0.35, 0.75});  // from the upper left, in front

}  // namespace

QImage MadeUpSurface(const SurfaceLook& look, unsigned seed) {
    QImage surface(256, 128, QImage::Format_RGB32);
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            const double u = x / 16.0, v = y / 16.0;
            double t = 0.5 * Noise(seed, u, v, 16) + 0.3 * Noise(seed + 1, u * 2, v * 2, 32) +
                       0.2 * Noise(seed + 2, u * 4, v * 4, 64);
            if (look.banded) t = 0.5 + 0.35 * std::sin(y * 0.45 + 3 * t) + 0.15 * (t - 0.5);
            t = std::clamp(t, 0.0, 1.0);
            surface.setPixel(x, y, qRgb(int(look.base.red() * (1 - t) + look.accent.red() * t),
                                        int(look.base.green() * (1 - t) + look.accent.green() * t),
                                        int(look.base.blue() * (1 - t) + look.accent.blue() * t)));
        }
    }
    return surface;
}

QImage LoadSurface(const QString& path, const SurfaceLook& fallback, unsigned seed) {
    QImage surface(path);
    if (surface.isNull() || surface.width() < 2 || surface.height() < 2) return MadeUpSurface(fallback, seed);
    return surface.convertToFormat(QImage::Format_RGB32);
}

QImage LoadRing(const QString& path) {
    QImage ring(path);
    if (!ring.isNull() && ring.width() >= 2) {
        ring = ring.convertToFormat(QImage::Format_ARGB32);
        if (!QImage(path).hasAlphaChannel()) {
            // No opacity of its own: the brighter the band, the denser the ring.
            for (int x = 0; x < ring.width(); ++x) {
                const QRgb p = ring.pixel(x, 0);
                ring.setPixel(x, 0, qRgba(qRed(p), qGreen(p), qBlue(p), qGray(p)));
            }
        }
        return ring.copy(0, 0, ring.width(), 1);
    }
    QImage madeUp(128, 1, QImage::Format_ARGB32);
    for (int x = 0; x < madeUp.width(); ++x) {
        const double u = x / 127.0;
        const double density = (u > 0.55 && u < 0.62) ? 0.1 : 0.35 + 0.5 * std::sin(u * 9.0) * std::sin(u * 9.0);
        madeUp.setPixel(x, 0, qRgba(210, 190, 150, int(255 * std::clamp(density, 0.0, 1.0))));
    }
    return madeUp;
}

namespace {

// One ray of the orthographic view, through the point (dx, dy) of the
// picture plane, measured in body radii from the centre.
class Tracer {
public:
    Tracer(const QImage& surface, const SphereView& view)
        : surface_(surface), view_(view), turn_(view.pitchDegrees, view.tiltDegrees),
          axis_(turn_.ToView({0, 1, 0})), spin_(view.spinDegrees * std::numbers::pi / 180) {}

    // The colour seen along the ray in front of `c`, and how much of the ray
    // the body and its ring cover (0..1).
    double Trace(double dx, double dy, Rgba& c) const {
        double cover = 0;
        const double d2 = dx * dx + dy * dy;
        const bool onBody = d2 <= 1.0;
        const double nz = onBody ? std::sqrt(1.0 - d2) : 0.0;
        if (onBody) {
            c = Body({dx, dy, nz});
            cover = 1;
        }
        if (view_.ring && std::abs(axis_[2]) > 1e-6) {
            // Where the ray meets the ring plane, and whether that lies in front of the body.
            const double t = -(axis_[0] * dx + axis_[1] * dy) / axis_[2];
            const double rr = std::sqrt(dx * dx + dy * dy + t * t);
            if (rr >= view_.ringInner && rr <= view_.ringOuter && (!onBody || t > nz)) {
                const double alpha = Ring({dx, dy, t}, rr, c);
                if (!onBody) cover = alpha;
            }
        }
        return cover;
    }

private:
    Rgba Body(const Vec& n) const {
        const Vec b = turn_.ToBody(n);
        const double lat = std::asin(std::clamp(b[1], -1.0, 1.0));
        const double lon = std::atan2(b[0], b[2]) + spin_;
        const Rgba s = Sample(surface_, lon / (2 * std::numbers::pi) + 0.5, 0.5 - lat / std::numbers::pi);
        const double lit = std::max(0.0, Dot(n, kLight));
        // A star is brightest in the middle; a planet is lit from one side.
        const double shade = view_.selfLit ? 0.6 + 0.55 * std::sqrt(n[2]) : 0.035 + 1.05 * std::pow(lit, 0.85);
        Rgba c{s.r * shade, s.g * shade, s.b * shade};
        if (view_.haze.isValid()) {
            const double rim = std::pow(1.0 - n[2], 3.0) * (0.25 + 0.75 * std::max(0.0, Dot(n, kLight) + 0.2));
            c.r += view_.haze.red() * rim, c.g += view_.haze.green() * rim, c.b += view_.haze.blue() * rim;
        }
        return c;
    }

    // Lays the ring's colour over `c` at point p of the ring; returns its opacity.
    double Ring(const Vec& p, double rr, Rgba& c) const {
        const Rgba s = Sample(*view_.ring, (rr - view_.ringInner) / (view_.ringOuter - view_.ringInner), 0.5);
        // The body's shadow falls on the part of the ring behind it.
        const double along = Dot(p, kLight);
        const Vec off{p[0] - along * kLight[0], p[1] - along * kLight[1], p[2] - along * kLight[2]};
        const double light = (along < 0 && Dot(off, off) < 1.0) ? 0.08 : 0.9;
        c.r = c.r * (1 - s.a) + s.r * light * s.a;
        c.g = c.g * (1 - s.a) + s.g * light * s.a;
        c.b = c.b * (1 - s.a) + s.b * light * s.a;
        return s.a;
    }

    const QImage& surface_;
    const SphereView& view_;
    const Orientation turn_;
    const Vec axis_;
    const double spin_;
};

int Channel(double v) { return std::clamp(int(v + 0.5), 0, 255); }

}  // namespace

void DrawSphere(QImage& target, const QImage& surface, const SphereView& view) {
    const Tracer tracer(surface, view);
    const double reach = view.radius * (view.ring ? view.ringOuter : 1.0) + 1;
    const int x0 = std::max(0, int(view.centreX - reach));
    const int x1 = std::min(target.width() - 1, int(view.centreX + reach));
    const int y0 = std::max(0, int(view.centreY - reach));
    const int y1 = std::min(target.height() - 1, int(view.centreY + reach));
    constexpr int kSamples = 3;  // per pixel and direction
    constexpr double kCount = kSamples * kSamples;

    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            const QRgb under = target.pixel(px, py);
            Rgba all{0, 0, 0, 0};   // every sample, the background where nothing was hit
            Rgba hits{0, 0, 0, 0};  // only the samples that met the body or its ring
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double dx = (px + (sx + 0.5) / kSamples - view.centreX) / view.radius;
                    const double dy = -(py + (sy + 0.5) / kSamples - view.centreY) / view.radius;
                    Rgba c{double(qRed(under)), double(qGreen(under)), double(qBlue(under))};
                    const double cover = tracer.Trace(dx, dy, c);
                    all.r += c.r, all.g += c.g, all.b += c.b, all.a += cover;
                    if (cover > 0) hits.r += c.r, hits.g += c.g, hits.b += c.b, hits.a += 1;
                }
            }
            // Over nothing at all, the edge takes the body's colour rather than a dark fringe.
            const Rgba& mean = (qAlpha(under) == 0 && hits.a > 0) ? hits : all;
            const double n = &mean == &hits ? hits.a : kCount;
            const int alpha = std::max(qAlpha(under), Channel(255 * all.a / kCount));
            target.setPixel(px, py, qRgba(Channel(mean.r / n), Channel(mean.g / n), Channel(mean.b / n), alpha));
        }
    }
}

}  // namespace pictures
