/*
 * Makes the texture images, from a source picture where one loads and otherwise from seeded noise.
 * The noise is built in layers: Hash gives a value for a grid point, Lattice wraps it along x,
 * PeriodicNoise blends four neighbours and Fractal adds octaves. The map functions report through
 * fromSource which way was taken, and the world builder uses that for its messages. The noise has
 * no stored state, so the same name and size give the same picture on every run.
 */
#include "tools/worlds/textures.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace worlds {

namespace {

// Unsigned arithmetic wraps by definition, so overflow and negative coordinates are well defined
// here.
unsigned Hash(int x, int y, unsigned seed) {
    unsigned h = seed * 0x9E3779B9u ^ static_cast<unsigned>(x) * 0x85EBCA6Bu ^
                 static_cast<unsigned>(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Column `period` is column 0 again, which closes the seam; the second modulo handles negative x,
// so with period 8, -1 becomes 7. Rows are not wrapped. The period must be above zero.
double Lattice(int x, int y, int period, unsigned seed) {
    const int wrapped = ((x % period) + period) % period;
    return (Hash(wrapped, y, seed) & 0xFFFF) / 65535.0;
}

// Has slope 0 at both ends, so neighbouring noise cells join without a crease; 0.25 gives 0.156.
double Fade(double t) { return t * t * (3 - 2 * t); }

// Four octaves of periodic noise, 0..1.
double Fractal(double x, double y, int period, unsigned seed) {
    // The period doubles along with x, so each octave still closes at the map's edge: 0..8 with
    // period 8, then 0..16 with period 16. Dividing by the weights, 1 + 0.5 + 0.25 + 0.125 =
    // 1.875, brings the sum back to 0..1.
    double sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * PeriodicNoise(x, y, period, seed + octave);
        weight += amplitude;
        x *= 2;
        y *= 2;
        period *= 2;
        amplitude *= 0.5;
    }
    return sum / weight;
}

// The FNV-1a hash of the name. Renaming a body or cloud therefore changes its procedural map.
unsigned SeedOf(const char* name) {
    unsigned h = 2166136261u;
    for (const char* c = name; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
    return h;
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Coloured noise: latitude bands for gas giants, blotches for rocky bodies.
QImage ProceduralMap(const Palette& palette, unsigned seed, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    constexpr int kCells = 8;  // noise cells around the equator
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = static_cast<double>(y) / size.height();
        for (int x = 0; x < size.width(); ++x) {
            const double u = static_cast<double>(x) / size.width() * kCells;
            // Eight cells round and four from pole to pole keep the cells square on a 2:1 map. The
            // period must equal the cells round, or the left and right edges do not meet.
            const double n = Fractal(u, v * kCells / 2, kCells, seed);
            double t = n;
            if (palette.banded) t = 0.5 + 0.5 * std::sin(v * 40 + n * 6);
            // The sine runs through 40 / 6.28, about 6.4 bands, from pole to pole; the noise
            // shifts it by up to 6 radians, which makes the bands wavy.
            line[x] = Mix(palette.low, palette.high, t).rgb();
        }
    }
    return image;
}

QImage ReadSource(const QString& sourceDir, const char* file) {
    // A null name and an unreadable file both end as a null image, which the callers take as "no
    // source".
    if (!file) return {};
    QImage image(QDir(sourceDir).filePath(QString::fromUtf8(file)));
    return image;
}

}  // namespace

// The fractions within the cell, smoothed by Fade, weigh its four corners. The result is a
// weighted mean of values in 0..1, so it stays in that range.
double PeriodicNoise(double x, double y, int period, unsigned seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = Fade(x - x0), fy = Fade(y - y0);
    const double a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const double c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

QImage BodyMap(const BodySpec& body, const QStringList& files, QSize size, bool* fromSource) {
    QImage source;
    for (const QString& file : files)
        if (source.isNull()) source = QImage(file);
    *fromSource = !source.isNull();
    // Returns before the size is reduced below, so a procedural map has the full size asked for.
    if (source.isNull()) return ProceduralMap(body.palette, SeedOf(body.name), size);
    // No larger than the source: enlarging adds memory, not detail.
    if (source.width() < size.width()) size = QSize(source.width(), source.width() / 2);
    return source.convertToFormat(QImage::Format_RGB32)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage CloudMap(const CloudSpec& cloud, const QString& sourceDir, QSize size, bool* fromSource) {
    QImage image(size, QImage::Format_ARGB32);
    const QImage source = ReadSource(sourceDir, cloud.sourceMap);
    *fromSource = !source.isNull();
    // Scaled to the size of the output, so that both share the same x and y in the loop; one grey
    // byte per pixel allows the plain index.
    const QImage cover = source.isNull() ? QImage()
                                         : source.convertToFormat(QImage::Format_Grayscale8)
                                               .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const unsigned seed = SeedOf(cloud.name);
    constexpr int kCells = 6;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = static_cast<double>(y) / size.height();
        for (int x = 0; x < size.width(); ++x) {
            int alpha;
            if (!cover.isNull()) {
                alpha = cover.constScanLine(y)[x];  // bright pixels are clouds
            } else {
                // A faint haze that thickens in soft streaks along the latitudes.
                const double u = static_cast<double>(x) / size.width() * kCells;
                const double n = Fractal(u, v * kCells / 2, kCells, seed);
                // With n in 0..1 the factor runs from 0.2 to 0.65, so alpha stays between 51 and
                // 165: the haze never vanishes and never hides the planet.
                alpha = static_cast<int>(255 * (0.2 + 0.45 * n * (0.6 + 0.4 * std::sin(v * 25 + n * 5))));
            }
            line[x] = qRgba(cloud.haze.red(), cloud.haze.green(), cloud.haze.blue(), std::clamp(alpha, 0, 255));
        }
    }
    return image;
}

// A picture that is not square counts as missing. There is no procedural corona: the result is
// then null, and the world builder leaves the texture out of the Sun's line.
QImage CoronaMap(const QString& sourceDir, int side, bool* fromSource) {
    const QImage source = ReadSource(sourceDir, "corona.png");
    *fromSource = !source.isNull() && source.width() == source.height();
    if (!*fromSource) return {};
    return source.convertToFormat(QImage::Format_RGB32)
        .scaled(QSize(side, side), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Two rows are enough, as the ring changes only along its radius.
QImage RingMap(const QString& sourceDir, int width, bool* fromSource) {
    const QImage source = ReadSource(sourceDir, "saturn_rings_radial.png");
    *fromSource = !source.isNull();
    if (!source.isNull())
        return source.convertToFormat(QImage::Format_ARGB32)
            .scaled(QSize(width, 2), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Bright rings with darker gaps, the widest gap two thirds of the way out.
    QImage image(QSize(width, 2), QImage::Format_ARGB32);
    for (int x = 0; x < width; ++x) {
        const double u = static_cast<double>(x) / width;
        // The period, 1 << 20, is far beyond the 20 cells used, so the noise does not repeat
        // across the ring. Alpha stays within 0.2..0.9 outside the gap.
        double alpha = 0.55 + 0.35 * std::sin(u * 60) * PeriodicNoise(u * 20, 0, 1 << 20, 7);
        // At width 512 the gap covers columns 318 to 348, with alpha 0.08 x 255, cut to 20.
        if (u > 0.62 && u < 0.68) alpha = 0.08;
        const int a = std::clamp(static_cast<int>(alpha * 255), 0, 255);
        for (int y = 0; y < 2; ++y) image.setPixel(x, y, qRgba(215, 195, 160, a));
    }
    return image;
}

}  // namespace worlds
