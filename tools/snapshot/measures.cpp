/*
 * Turns a rectangle of an image into a grid of luminances and measures either its small bright
 * patches or the edge of a bright disc. Both entry points first clip the rectangle to the image
 * and return zeroed figures if nothing is left. The star path subtracts a blockwise sky level,
 * flood-fills what rises above it and takes medians over the accepted patches. The limb path
 * guesses a circle from the bright pixels, then alternates between finding the edge along rays and
 * refitting the circle to it. Nothing is kept between calls.
 */
#include "tools/snapshot/measures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace snapshot {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Luminance(QRgb p) { return 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p); }

// Takes its argument by value because nth_element reorders it. An even count gives the upper of
// the two middle values, not their mean: 1, 2, 3, 4 gives 3. An empty list gives 0, which callers
// rely on when nothing was measured.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// The luminance of `area`, row by row.
struct Plane {
    int width = 0, height = 0;
    std::vector<double> values;
    double At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    // Between the four nearest pixels; outside the plane, -1.
    double Sample(double x, double y) const {
        // The right and lower neighbours must exist too, so a point exactly on the last column or
        // row also counts as outside. Luminances are never negative, which keeps -1 distinct from
        // a real sample.
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        if (x0 < 0 || y0 < 0 || x0 + 1 >= width || y0 + 1 >= height) return -1;
        const double tx = x - x0, ty = y - y0;
        return (At(x0, y0) * (1 - tx) + At(x0 + 1, y0) * tx) * (1 - ty) +
               (At(x0, y0 + 1) * (1 - tx) + At(x0 + 1, y0 + 1) * tx) * ty;
    }
};

// The area must already lie within the image. Pixels are pushed row by row to match the index in
// At, so plane coordinates count from the area's top left corner.
Plane LuminanceOf(const QImage& image, QRect area) {
    Plane plane{area.width(), area.height(), {}};
    plane.values.reserve(static_cast<size_t>(area.width()) * area.height());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) plane.values.push_back(Luminance(image.pixel(x, y)));
    return plane;
}

// The sky behind the stars: the median of each 32 x 32 block, which a few
// stars in it do not move.
Plane SkyOf(const Plane& plane) {
    constexpr int kBlock = 32;
    Plane sky{plane.width, plane.height, std::vector<double>(plane.values.size())};
    for (int by = 0; by < plane.height; by += kBlock)
        for (int bx = 0; bx < plane.width; bx += kBlock) {
            // Blocks at the right and bottom edges are cut short: a width of 70 gives blocks of
            // 32, 32 and 6.
            const int w = std::min(kBlock, plane.width - bx), h = std::min(kBlock, plane.height - by);
            std::vector<double> block;
            for (int y = by; y < by + h; ++y)
                for (int x = bx; x < bx + w; ++x) block.push_back(plane.At(x, y));
            const double level = Median(std::move(block));
            for (int y = by; y < by + h; ++y)
                std::fill_n(sky.values.begin() + static_cast<std::ptrdiff_t>(y) * plane.width + bx, w, level);
        }
    return sky;
}

}  // namespace

StarFigures MeasureStars(const QImage& image, QRect area) {
    area &= image.rect();
    if (area.isEmpty()) return {};
    constexpr double kRise = 12;
    constexpr size_t kLargest = 400;
    const Plane plane = LuminanceOf(image, area), sky = SkyOf(plane);
    const auto excess = [&](int x, int y) { return plane.At(x, y) - sky.At(x, y); };
    // Char rather than bool, because the fill below binds a reference to a single element, which
    // vector<bool> cannot give.
    std::vector<char> seen(plane.values.size(), 0);
    std::vector<double> sizes, saturations;
    for (int y0 = 0; y0 < plane.height; ++y0)
        for (int x0 = 0; x0 < plane.width; ++x0) {
            if (seen[static_cast<size_t>(y0) * plane.width + x0] || excess(x0, y0) < kRise) continue;
            // The star's pixels: all that rise so far, touching each other.
            std::vector<std::pair<int, int>> pixels{{x0, y0}}, todo{{x0, y0}};
            // Pixels are marked when queued, not when taken out, so none enters the patch twice.
            seen[static_cast<size_t>(y0) * plane.width + x0] = 1;
            bool onBorder = false;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= plane.width || ny >= plane.height) {
                            // The patch may continue beyond the area, so its size is unknown. The
                            // fill still runs to its end, so that the remaining pixels are marked
                            // and cannot start a patch of their own.
                            onBorder = true;
                            continue;
                        }
                        char& s = seen[static_cast<size_t>(ny) * plane.width + nx];
                        if (s || excess(nx, ny) < kRise) continue;
                        s = 1;
                        pixels.push_back({nx, ny});
                        todo.push_back({nx, ny});
                    }
            }
            if (onBorder || pixels.size() > kLargest) continue;
            const auto peak = *std::max_element(pixels.begin(), pixels.end(), [&](auto a, auto b) {
                return excess(a.first, a.second) < excess(b.first, b.second);
            });
            // Only pixels of the patch are counted, and these rise by at least 12. With a peak of
            // 60 those at 30 or more count; with a peak of 20 the half is 10, so the whole patch
            // does.
            const double half = excess(peak.first, peak.second) / 2;
            sizes.push_back(static_cast<double>(
                std::count_if(pixels.begin(), pixels.end(), [&](auto p) { return excess(p.first, p.second) >= half; })));
            // The peak is in plane coordinates; the area's corner leads back to the image.
            const QRgb p = image.pixel(area.left() + peak.first, area.top() + peak.second);
            const int high = std::max({qRed(p), qGreen(p), qBlue(p)}), low = std::min({qRed(p), qGreen(p), qBlue(p)});
            // For example, channels 200, 150, 100 give (200 - 100) / 200 = 0.5.
            saturations.push_back(high > 0 ? double(high - low) / high : 0.0);
        }
    return {static_cast<int>(sizes.size()), Median(sizes), Median(saturations)};
}

namespace {

struct Crossing {
    bool found = false;
    double radius = 0, width = 0;
};

// Along the ray from `centre` at `angle`, around `radius`: where the
// luminance is 10, 50 and 90 % of the way from the sky outside to the disc
// inside. Nothing when the ray leaves the plane or the step is too small.
Crossing CrossLimb(const Plane& plane, double cx, double cy, double radius, double angle) {
    constexpr double kStep = 0.05, kReach = 12, kLevels = 4;
    const double c = std::cos(angle), s = std::sin(angle);
    const auto at = [&](double r) { return plane.Sample(cx + c * r, cy + s * r); };
    std::vector<double> inside, outside;
    // Nine samples on each side, 8 to 12 pixels from the expected radius, leave the blurred edge
    // itself out of both levels.
    for (double d = kReach - kLevels; d <= kReach; d += 0.5) {
        inside.push_back(at(radius - d));
        outside.push_back(at(radius + d));
    }
    // One sample outside the plane drops the ray. As the plane is a rectangle, the points between
    // two valid ends are inside it too, so the scan below never meets -1.
    if (*std::min_element(inside.begin(), inside.end()) < 0 || *std::min_element(outside.begin(), outside.end()) < 0)
        return {};
    const double in = Median(inside), out = Median(outside);
    if (in - out < 40) return {};
    const auto from = [&](double share) {  // the outermost point that far up, coming in from the sky
        for (double r = radius + kReach; r >= radius - kReach; r -= kStep)
            if (at(r) >= out + share * (in - out)) return r;
        return radius - kReach;
    };
    // With a sky of 10 and a disc of 210 the thresholds are 30, 110 and 190. A higher threshold is
    // never met farther out, so the width cannot be negative; it is resolved to steps of 0.05
    // pixels.
    const double r10 = from(0.1), r50 = from(0.5), r90 = from(0.9);
    return {true, r50, r10 - r90};
}

// The circle through points (least squares in the circle's equation).
bool FitCircle(const std::vector<std::pair<double, double>>& points, double& cx, double& cy, double& r) {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sxz = 0, syz = 0, sz = 0;
    for (auto [x, y] : points) {
        const double z = x * x + y * y;
        sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y, sxz += x * z, syz += y * z, sz += z;
    }
    const double n = static_cast<double>(points.size());
    // Solve for a, b, c in x^2 + y^2 = a x + b y + c.
    const double m[3][4] = {{sxx, sxy, sx, sxz}, {sxy, syy, sy, syz}, {sx, sy, n, sz}};
    // The three normal equations are solved by Cramer's rule: each unknown is the determinant with
    // its column replaced by the right-hand side, over d.
    const auto det3 = [](double a, double b, double c, double d, double e, double f, double g, double h, double i) {
        return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    };
    const double d = det3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
    // A determinant near zero means the points do not define a circle, for instance when they lie
    // on a line. The caller's circle is then left as it was.
    if (n < 10 || std::abs(d) < 1e-9) return false;
    const double a = det3(m[0][3], m[0][1], m[0][2], m[1][3], m[1][1], m[1][2], m[2][3], m[2][1], m[2][2]) / d;
    const double b = det3(m[0][0], m[0][3], m[0][2], m[1][0], m[1][3], m[1][2], m[2][0], m[2][3], m[2][2]) / d;
    const double c = det3(m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3], m[2][0], m[2][1], m[2][3]) / d;
    // Completing the square gives the centre (a/2, b/2): a = 6, b = 8, c = 0 is the circle round
    // (3, 4) with radius 5.
    cx = a / 2, cy = b / 2, r = std::sqrt(c + cx * cx + cy * cy);
    return true;
}

}  // namespace

LimbFigures MeasureLimb(const QImage& image, QRect area) {
    area &= image.rect();
    if (area.isEmpty()) return {};
    const Plane plane = LuminanceOf(image, area);
    // A first guess: the disc is what is brighter than halfway between the
    // darkest and the brightest tenth.
    std::vector<double> sorted = plane.values;
    std::sort(sorted.begin(), sorted.end());
    // The disc and the sky must each fill more than about a tenth of the area, or both picks fall
    // on the same side of the limb. Levels of 10 and 210 cut at 110.
    const double cut = (sorted[sorted.size() / 10] + sorted[sorted.size() * 9 / 10]) / 2;
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < plane.height; ++y)
        for (int x = 0; x < plane.width; ++x)
            if (plane.At(x, y) > cut) sx += x, sy += y, ++n;
    if (n < 100) return {};
    // The centroid of the bright pixels, and the radius of a circle with their area: 31,416 pixels
    // give about 100.
    double cx = sx / n, cy = sy / n, radius = std::sqrt(n / kPi);
    constexpr int kRays = 720;
    std::vector<Crossing> crossings(kRays);
    for (int pass = 0; pass < 3; ++pass) {  // the circle fitted to the limb, then the limb measured from it
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < kRays; ++i) {
            const double angle = 2 * kPi * i / kRays;
            crossings[i] = CrossLimb(plane, cx, cy, radius, angle);
            if (crossings[i].found)
                points.push_back({cx + std::cos(angle) * crossings[i].radius, cy + std::sin(angle) * crossings[i].radius});
        }
        // The first two passes refit the circle; the last only measures, so the crossings kept
        // belong to the very centre and radius used below.
        if (pass < 2 && !FitCircle(points, cx, cy, radius)) return {};
    }
    std::vector<double> widths, strays;
    for (int i = 0; i < kRays; ++i) {
        if (!crossings[i].found) continue;
        widths.push_back(crossings[i].width);
        // Against the mean of its neighbours within four rays either side:
        // a limb drawn in steps wanders round it, a smooth one does not.
        double sum = 0;
        int count = 0;
        for (int k = -4; k <= 4; ++k) {
            // Adding kRays keeps the index positive across the start: ray 0 with k = -4 looks at
            // ray 716.
            const Crossing& o = crossings[(i + k + kRays) % kRays];
            if (o.found) sum += o.radius, ++count;
        }
        // The count is at least 1, since k = 0 is the ray itself. Subtracting a local mean cancels
        // slow changes round the limb, such as a slightly misplaced centre.
        strays.push_back(crossings[i].radius - sum / count);
    }
    double squares = 0;
    for (const double s : strays) squares += s * s;
    return {static_cast<int>(widths.size()), radius, Median(widths),
            widths.empty() ? 0 : std::sqrt(squares / static_cast<double>(strays.size()))};
}

}  // namespace snapshot
