#include "tools/worlds/sky.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace worlds {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kObliquity = 23.4393 * kPi / 180;  // of the ecliptic, J2000
constexpr std::uint32_t kMagic = 0x835f040a;
constexpr int kHeaderBytes = 32, kRecordBytes = 28;

struct V3 {
    double x, y, z;
};
V3 Unit(V3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}
V3 Sum(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The catalogue's zones are the triangles of a geodesic grid: at level 0
// the 20 faces of an icosahedron, each split into four at every further
// level (the corner triangles first, the middle one last). The corners of
// the icosahedron, g the golden ratio, and its faces in the catalogue's
// order, each with its corners in the order the split follows.
struct Triangle {
    V3 corner[3];
};
std::vector<Triangle> Zones(int level) {
    const double g = (1 + std::sqrt(5.0)) / 2;
    const V3 v[12] = {Unit({0, g, 1}),  Unit({g, 1, 0}),   Unit({1, 0, g}),   Unit({0, -g, 1}),
                      Unit({-g, 1, 0}), Unit({1, 0, -g}),  Unit({0, g, -1}),  Unit({g, -1, 0}),
                      Unit({-1, 0, g}), Unit({0, -g, -1}), Unit({-g, -1, 0}), Unit({-1, 0, -g})};
    static constexpr int kFaces[20][3] = {{1, 7, 5},   {7, 1, 2},  {7, 2, 3},  {2, 8, 3},  {7, 9, 5},
                                          {3, 9, 7},   {9, 3, 10}, {3, 8, 10}, {11, 5, 9}, {9, 10, 11},
                                          {10, 4, 11}, {4, 10, 8}, {5, 11, 6}, {4, 6, 11}, {0, 6, 4},
                                          {4, 8, 0},   {6, 1, 5},  {6, 0, 1},  {0, 2, 1},  {8, 2, 0}};
    std::vector<Triangle> zones;
    for (const auto& f : kFaces) zones.push_back({{v[f[0]], v[f[1]], v[f[2]]}});
    for (int l = 0; l < level; ++l) {
        std::vector<Triangle> split;
        for (const Triangle& t : zones) {
            const V3 c0 = t.corner[0], c1 = t.corner[1], c2 = t.corner[2];
            const V3 e0 = Unit(Sum(c1, c2)), e1 = Unit(Sum(c2, c0)), e2 = Unit(Sum(c0, c1));
            split.insert(split.end(), {{{c0, e2, e1}}, {{e2, c1, e0}}, {{e1, e0, c2}}, {{e0, e1, e2}}});
        }
        zones = std::move(split);
    }
    return zones;
}

// A zone's centre: its corners' mean direction.
V3 Centre(const Triangle& t) { return Unit(Sum(Sum(t.corner[0], t.corner[1]), t.corner[2])); }

// A star's offsets from its zone's centre are whole numbers in the plane
// that touches the sphere there; the farthest any corner of a zone of the
// level lies from its centre in that plane is 2^31 of them.
double OffsetUnits(const std::vector<Triangle>& zones) {
    double farthest = 0;
    for (const Triangle& t : zones) {
        const V3 c = Centre(t);
        for (const V3& corner : t.corner) {
            const double along = Dot(corner, c);
            farthest = std::max(farthest, std::sqrt(std::max(0.0, 1 - along * along)) / along);
        }
    }
    return 2147483648.0 / farthest;
}

// Copies the bytes instead of casting the pointer, as p need not be aligned. The caller checks
// first that the bytes are there.
std::int32_t Int32(const char* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);  // the catalogue is little-endian, as this machine
    return v;
}

// Equatorial to world (ecliptic) coordinates: a turn about x.
V3 ToWorld(V3 e) {
    const double c = std::cos(kObliquity), s = std::sin(kObliquity);
    return {e.x, e.y * c + e.z * s, -e.y * s + e.z * c};
}
// The inverse of ToWorld, with the signs of the sine terms swapped. The two must change together,
// or the stars and the Milky Way no longer line up.
V3 ToEquatorial(V3 w) {
    const double c = std::cos(kObliquity), s = std::sin(kObliquity);
    return {w.x, w.y * c - w.z * s, w.y * s + w.z * c};
}

}  // namespace

std::vector<CatalogueStar> ReadCatalogue(const QString& path, double faintest) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > (8 << 20)) return {};
    const QByteArray bytes = file.readAll();
    const char* d = bytes.constData();
    if (bytes.size() < kHeaderBytes) return {};
    std::uint32_t magic;
    std::memcpy(&magic, d, 4);
    const std::int32_t type = Int32(d + 4), level = Int32(d + 16);
    const double magMin = Int32(d + 20) / 1000.0, magRange = Int32(d + 24) / 1000.0;
    const double magSteps = Int32(d + 28);
    // Stars with their own records (type 0), on the grid's first two levels.
    if (magic != kMagic || type != 0 || level < 0 || level > 1 || magSteps <= 0) return {};
    const std::vector<Triangle> zones = Zones(level);
    const qsizetype count = static_cast<qsizetype>(zones.size());
    if (bytes.size() < kHeaderBytes + 4 * count) return {};
    const double units = OffsetUnits(zones);
    std::vector<CatalogueStar> stars;
    qsizetype at = kHeaderBytes + 4 * count;
    for (qsizetype zone = 0; zone < count; ++zone) {
        const std::int32_t n = Int32(d + kHeaderBytes + 4 * zone);
        if (n < 0 || at + qsizetype(n) * kRecordBytes > bytes.size()) return {};
        const V3 c = Centre(zones[static_cast<size_t>(zone)]);
        // The zone's plane: a0 along the circle of equal declination, a1 towards the north.
        const V3 a0 = Unit({-c.y, c.x, 0});
        const V3 a1 = {c.y * a0.z - c.z * a0.y, c.z * a0.x - c.x * a0.z, c.x * a0.y - c.y * a0.x};
        for (std::int32_t i = 0; i < n; ++i, at += kRecordBytes) {
            const char* r = d + at;
            const double x0 = Int32(r + 4) / units, x1 = Int32(r + 8) / units;
            const auto colour = static_cast<unsigned char>(r[12]), mag = static_cast<unsigned char>(r[13]);
            const double magnitude = magMin + mag * magRange / magSteps;
            if (magnitude > faintest) continue;
            const V3 e = Unit({c.x + x0 * a0.x + x1 * a1.x, c.y + x0 * a0.y + x1 * a1.y, c.z + x0 * a0.z + x1 * a1.z});
            const V3 w = ToWorld(e);
            stars.push_back({w.x, w.y, w.z, magnitude, colour / 32.0 - 0.5});
        }
    }
    // Brightest first: a reader that keeps only some keeps the brightest.
    std::stable_sort(stars.begin(), stars.end(),
                     [](const CatalogueStar& a, const CatalogueStar& b) { return a.magnitude < b.magnitude; });
    return stars;
}

QImage MilkyWayMap(const QString& path, int width) {
    QImage source(path);
    if (source.isNull()) return {};
    source = source.convertToFormat(QImage::Format_RGB32);
    const int height = width / 2;
    QImage map(width, height, QImage::Format_RGB32);
    const int sw = source.width(), sh = source.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(map.scanLine(y));
        const double colatitude = (y + 0.5) / height * kPi;
        for (int x = 0; x < width; ++x) {
            const double longitude = (x + 0.5) / width * 2 * kPi;
            const V3 w{std::sin(colatitude) * std::cos(longitude), std::sin(colatitude) * std::sin(longitude),
                       std::cos(colatitude)};
            // The world's +z pole turns to (0, -0.398, 0.917): ra -90, dec 66.56, hence u = 0.5
            // and v = 0.13.
            const V3 e = ToEquatorial(w);
            // Rounding can push e.z just past 1, where asin gives NaN.
            const double ra = std::atan2(e.y, e.x) * 180 / kPi, dec = std::asin(std::clamp(e.z, -1.0, 1.0)) * 180 / kPi;
            double u = (90 - ra) / 360;
            // Brings u into 0..1: ra 180 gives -0.25, which becomes 0.75.
            u -= std::floor(u);
            const double v = (90 - dec) / 180;
            // Bilinear, wrapping round in right ascension.
            const double fx = u * sw - 0.5, fy = std::clamp(v * sh - 0.5, 0.0, sh - 1.0);
            // fx goes down to -0.5, so it needs floor to reach column -1, which the lambda below
            // wraps to the last one. fy is clamped to 0 or more, so a cast is enough.
            const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(fy);
            const double tx = fx - x0, ty = fy - y0;
            const int y1 = std::min(y0 + 1, sh - 1);
            const auto at = [&](int xx, int yy) { return source.pixel(((xx % sw) + sw) % sw, yy); };
            double rgb[3] = {0, 0, 0};
            const QRgb p[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y1), at(x0 + 1, y1)};
            const double wgt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
            for (int k = 0; k < 4; ++k) {
                rgb[0] += qRed(p[k]) * wgt[k];
                rgb[1] += qGreen(p[k]) * wgt[k];
                rgb[2] += qBlue(p[k]) * wgt[k];
            }
            line[x] = qRgb(static_cast<int>(rgb[0] + 0.5), static_cast<int>(rgb[1] + 0.5), static_cast<int>(rgb[2] + 0.5));
        }
    }
    return map;
}

// Five decimals keep a direction within about two arcseconds. The stars stay in the order given,
// brightest first when they come from ReadCatalogue.
QString StarFileText(const std::vector<CatalogueStar>& stars) {
    QString text = QStringLiteral("# stars: x y z (unit direction) magnitude B-V\n");
    for (const CatalogueStar& s : stars)
        text += QStringLiteral("%1 %2 %3 %4 %5\n")
                    .arg(s.x, 0, 'f', 5)
                    .arg(s.y, 0, 'f', 5)
                    .arg(s.z, 0, 'f', 5)
                    .arg(s.magnitude, 0, 'f', 2)
                    .arg(s.colorIndex, 0, 'f', 2);
    return text;
}

}  // namespace worlds
