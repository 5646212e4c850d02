/*
 * Draws label texts into one two-channel picture and finds each label a free spot beside its disc.
 * MakeLabelAtlas renders every text first, packs the images in rows, and only then writes the
 * texels, since the atlas size is known only after packing. PlaceLabels needs no pixels, just the
 * sizes of the boxes, which a disc picks by index, so the order of the boxes has to be the order
 * the discs' labels count in. Neither keeps anything between calls.
 */
#include "state3d/render/label_layout.h"

#include "state3d/geometry.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace state3d::render {

namespace {

constexpr int kAtlasWidth = 512;

// How far the outline reaches beyond the letters, pixels.
double OutlineReach(int pixelSize) { return std::max(1.7, pixelSize * 0.17); }

// The outline: the letters widened by `soft` pixels as they show on the
// screen, its edge soft over a pixel.
void AddOutline(const QImage& text, int reach, double soft, double widening, std::uint8_t* rows, int stride,
                QPoint at) {
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x) {
            // The strongest neighbour counts, not the sum, so the value stays within 0 to 255 and
            // fits the byte.
            double most = 0;
            for (int dy = -reach; dy <= reach; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= text.height()) continue;
                const uchar* line = text.constScanLine(sy);
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx;
                    if (sx < 0 || sx >= text.width() || line[sx] == 0) continue;
                    // Only `dx` is scaled, because a texel shows `widening` pixels wide but one
                    // pixel high. With `soft` 3.4 and no widening, a letter 3 texels to the side
                    // gives 3.9 - 3 = 0.9 of its coverage; with widening 2 it lies 6 pixels off
                    // and gives none.
                    const double weight = std::clamp(soft + 0.5 - std::hypot(dx * widening, dy), 0.0, 1.0);
                    most = std::max(most, line[sx] * weight);
                }
            }
            std::uint8_t* texel = rows + (at.y() + y) * stride + (at.x() + x) * 2;
            texel[0] = text.constScanLine(y)[x];
            texel[1] = static_cast<std::uint8_t>(std::lround(most));
        }
}

// One label's letters as coverage, `widening` times narrower than the
// font draws them, with room round them for the outline.
QImage Letters(const QString& text, const QFont& font, double widening, int margin) {
    const QFontMetrics metrics(font);
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(text) / widening));
    QImage image(QSize(width + 2 * margin, metrics.height() + 2 * margin), QImage::Format_Alpha8);
    // A new QImage holds arbitrary bytes, and the painter touches only the letters.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Moved before scaling, so that the margin and the baseline are in image pixels and only the
    // letters get narrower.
    painter.translate(margin, margin + metrics.ascent());
    painter.scale(1 / widening, 1);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(0, 0, text);
    return image;
}

// A disc's outline, and the rectangle round it.
struct Shape {
    std::vector<QPointF> points;
    QRectF bounds;
    // When set, the shape blocks every box, whatever its points say.
    bool everywhere = false;
};

Shape ShapeOf(const ScreenDisc& d) {
    Shape s;
    s.everywhere = d.everywhere;
    s.points = d.outline;
    if (s.points.empty()) {
        // A polygon just round the ellipse: its sides touch it, at its
        // widest and highest too.
        constexpr int kSides = 24;
        const double out = 1 / std::cos(kPi / kSides);
        for (int i = 0; i < kSides; ++i) {
            // The half step puts the middles of sides, not corners, at 0, 90, 180 and 270 degrees.
            // The first corner is at 7.5 degrees, where `out` cancels the cosine, so the bounds
            // are the ellipse's own radii up to rounding.
            const double t = 2 * kPi * (i + 0.5) / kSides;
            s.points.emplace_back(d.x + d.radiusX * out * std::cos(t), d.y + d.radiusY * out * std::sin(t));
        }
    }
    double left = s.points[0].x(), right = left, top = s.points[0].y(), bottom = top;
    for (const QPointF& p : s.points) {
        left = std::min(left, p.x()), right = std::max(right, p.x());
        top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
    }
    s.bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
    return s;
}

// Whether the box comes within a pixel of the convex outline: no line
// (the box's sides or the outline's) parts them.
bool Overlaps(const QRect& box, const Shape& shape) {
    if (shape.everywhere) return true;
    const QRectF near = QRectF(box).adjusted(-1, -1, 1, 1);
    // This tries the directions of the box's sides; the loop below tries those of the outline.
    if (!near.intersects(shape.bounds)) return false;
    const QPointF corners[] = {near.topLeft(), near.topRight(), near.bottomRight(), near.bottomLeft()};
    const size_t n = shape.points.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF a = shape.points[i], b = shape.points[(i + 1) % n];
        // Not of unit length, which does no harm: both spans are measured along the same normal.
        // Two equal points in a row give a zero normal, which parts nothing.
        const QPointF normal(a.y() - b.y(), b.x() - a.x());
        const auto along = [&](QPointF p) { return normal.x() * p.x() + normal.y() * p.y(); };
        double lo = along(shape.points[0]), hi = lo;
        for (const QPointF& p : shape.points) lo = std::min(lo, along(p)), hi = std::max(hi, along(p));
        double boxLo = along(corners[0]), boxHi = boxLo;
        for (const QPointF& c : corners) boxLo = std::min(boxLo, along(c)), boxHi = std::max(boxHi, along(c));
        if (boxHi < lo || boxLo > hi) return false;
    }
    return true;
}

}  // namespace

LabelAtlas MakeLabelAtlas(const std::vector<std::string>& texts, int pixelSize, double widening) {
    LabelAtlas atlas;
    atlas.pixelSize = pixelSize;
    atlas.widening = widening = std::clamp(widening, 0.25, 4.0);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(pixelSize, 1));
    const double soft = OutlineReach(pixelSize);
    const int reach = static_cast<int>(std::ceil(soft));
    std::vector<QImage> letters;
    // The margin is one more than the outline's reach, as the boxes are packed edge to edge.
    for (const std::string& t : texts)
        letters.push_back(Letters(QString::fromUtf8(t.data(), qsizetype(t.size())), font, widening, reach + 1));

    // Shelves of labels, left to right, a row as high as its highest.
    int x = 0, y = 0, rowHeight = 0, width = 0;
    for (const QImage& l : letters) {
        // Widths of 300, 200 and 100 put two labels in the first row (500) and the third in a new
        // one, as 600 is over 512. A label wider than the limit still gets placed, at x = 0, and
        // widens the atlas.
        if (x > 0 && x + l.width() > kAtlasWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        atlas.boxes.emplace_back(x, y, l.width(), l.height());
        x += l.width();
        rowHeight = std::max(rowHeight, l.height());
        width = std::max(width, x);
    }
    // Without texts the atlas is a single empty texel rather than a picture of no size.
    atlas.size = QSize(std::max(width, 1), std::max(y + rowHeight, 1));
    // Rows have no padding, so an odd width gives a stride that is not a multiple of 4, which
    // matters for the unpack alignment at upload.
    const int stride = atlas.size.width() * 2;
    atlas.texels.assign(static_cast<size_t>(stride) * atlas.size.height(), 0);
    for (size_t i = 0; i < letters.size(); ++i)
        AddOutline(letters[i], reach, soft, widening, atlas.texels.data(), stride, atlas.boxes[i].topLeft());
    return atlas;
}

// Each result pairs a disc's index with its label's box in the frame. Choices are never taken
// back: a disc whose four places are all blocked goes without a label.
std::vector<PlacedLabel> PlaceLabels(const std::vector<ScreenDisc>& discs, const std::vector<QRect>& boxes, QSize frame,
                                     int gap) {
    std::vector<Shape> shapes;
    // Discs without a label get a shape too, since they still stand in the way of others' labels.
    for (const ScreenDisc& d : discs) shapes.push_back(ShapeOf(d));
    std::vector<int> order(discs.size());
    std::iota(order.begin(), order.end(), 0);
    // The tallest discs choose first; equal ones keep their given order, so the result doesn't
    // depend on the sort.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return shapes[a].bounds.height() > shapes[b].bounds.height(); });
    const QRect inside(QPoint(0, 0), frame);
    std::vector<PlacedLabel> placed;
    for (const int i : order) {
        const ScreenDisc& d = discs[i];
        if (d.label < 0 || d.label >= static_cast<int>(boxes.size())) continue;
        const QSize s = boxes[d.label].size();
        const QRectF& round = shapes[i].bounds;
        // Whole pixels round it (a hair's rounding error no pixel).
        const auto down = [](double v) { return static_cast<int>(std::floor(v + 1e-6)); };
        const auto up = [](double v) { return static_cast<int>(std::ceil(v - 1e-6)); };
        // A disc at x = 100 with radius 20 and a gap of 4 gives 76 and 124: a label 50 wide starts
        // at 124 on the right, or at 26 on the left.
        const int left = down(round.left()) - gap, right = up(round.right()) + gap;
        const int top = down(round.top()) - gap, bottom = up(round.bottom()) + gap;
        const int cx = static_cast<int>(std::lround(round.center().x())), cy = static_cast<int>(std::lround(round.center().y()));
        const QRect choices[] = {
            {QPoint(right, cy - s.height() / 2), s},                // right
            {QPoint(left - s.width(), cy - s.height() / 2), s},     // left
            {QPoint(cx - s.width() / 2, top - s.height()), s},      // above
            {QPoint(cx - s.width() / 2, bottom), s},                // below
        };
        // The first free place wins, so the order above is the order of preference.
        for (const QRect& box : choices) {
            // The disc's own shape is tested too, with the extra pixel Overlaps adds, so `gap` has
            // to make up for that pixel. Labels may touch one another, but share no pixel.
            const bool free =
                inside.contains(box) &&
                std::none_of(shapes.begin(), shapes.end(), [&](const Shape& o) { return Overlaps(box, o); }) &&
                std::none_of(placed.begin(), placed.end(), [&](const PlacedLabel& p) { return p.box.intersects(box); });
            if (free) {
                placed.push_back({i, box});
                break;
            }
        }
    }
    return placed;
}

}  // namespace state3d::render
