// Star fields, backgrounds, the fact grid, the emblems and the icon.
#include "tools/pictures/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <random>

namespace pictures {
namespace {

// Adds light to a pixel, keeping its opacity.
void AddLight(QImage& image, int x, int y, QColor colour, double amount) {
    // Neighbours of a star on the border fall outside the image (x = 0 gives -1), so callers need
    // not check the range. An amount of zero or less leaves the pixel as it is.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height() || amount <= 0) return;
    const QRgb p = image.pixel(x, y);
    // Rounds to nearest and saturates: light 255 at amount 0.25 adds 64, so a base of 250 becomes
    // 255 and doesn't wrap.
    auto add = [amount](int base, int light) { return std::min(255, base + int(light * amount + 0.5)); };
    // Writes a colour, not a palette index, so the image must be in a direct colour format such as
    // RGB32 or ARGB32.
    image.setPixel(x, y, qRgba(add(qRed(p), colour.red()), add(qGreen(p), colour.green()),
                               add(qBlue(p), colour.blue()), qAlpha(p)));
}

// Faint ellipses, as of orbits seen at a slant.
void DrawOrbits(QPainter& painter, QPointF centre, double firstRadius, int count, QColor colour) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        // Radii grow geometrically: from 28 they run 28, 43.4, 67.3, 104.3, 161.6. The fixed 0.32
        // gives all rings the same slant; whatever passes the image's edge is cut off.
        const double r = firstRadius * std::pow(1.55, i);
        painter.setPen(QPen(colour, 1.0));
        painter.drawEllipse(centre, r, r * 0.32);
    }
}

// The gradient is filled over the whole image first, as a new QImage holds undefined pixels, and
// the stars are then added as light on top.
QImage DarkSky(int width, int height, QColor top, QColor bottom, unsigned seed, int stars) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, width * 0.3, height);
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    painter.fillRect(image.rect(), sky);
    // Ended before ScatterStars writes pixels directly, so that painter and pixel access don't
    // work on the image at once.
    painter.end();
    ScatterStars(image, stars, seed, 0.45);
    return image;
}

}  // namespace

// Each star takes four draws in a fixed order: x, y, power, tint. Adding, dropping or reordering a
// draw changes the stars that follow, and so every picture made from a seed. Positions scale with
// the image, so a seed gives the same pattern only at the same size.
void ScatterStars(QImage& image, int count, unsigned seed, double brightness) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const QColor tints[] = {QColor(255, 255, 255), QColor(200, 215, 255), QColor(255, 235, 200), QColor(255, 210, 180)};
    for (int i = 0; i < count; ++i) {
        const int x = int(unit(random) * image.width()), y = int(unit(random) * image.height());
        // Most stars are faint; a few are bright enough to glow into their neighbours.
        const double power = std::pow(unit(random), 3.0) * brightness;
        // The remainder keeps the index within the four tints even if a draw should round up to
        // 1.0.
        const QColor tint = tints[int(unit(random) * 4) % 4];
        // The 0.25 keeps the faintest star visible: white on black is at least 64 of 255.
        AddLight(image, x, y, tint, 0.25 + power);
        // The threshold is absolute, so brightness decides how many stars glow: at 1.0 a draw
        // above about 0.77, at 0.6 one above about 0.91, and at DarkSky's 0.45 none.
        if (power > 0.45) {
            for (auto [ox, oy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                AddLight(image, x + ox, y + oy, tint, power * 0.35);
        }
    }
}

QImage StarField(int width, int height, int count, unsigned seed) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    ScatterStars(image, count, seed, 1.0);
    return image;
}

QImage FactGrid() {
    QImage image(115, 146, QImage::Format_ARGB32);
    // The lines are blended over this fill, so their opacity builds up: alpha 150 over 110 gives
    // about 195, and more where two lines cross.
    image.fill(QColor(0, 0, 0, 110));
    QPainter painter(&image);
    painter.setPen(QColor(40, 70, 120, 150));
    for (int x = 0; x < image.width(); x += 10) painter.drawLine(x, 0, x, image.height() - 1);
    for (int y = 0; y < image.height(); y += 10) painter.drawLine(0, y, image.width() - 1, y);
    painter.setPen(QColor(60, 100, 160, 170));
    // A one-pixel outline covers one pixel more than the size it is given; the -1 keeps the right
    // and bottom edges inside the image.
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    return image;
}

QImage MenuBackground() {
    QImage image = DarkSky(201, 185, QColor(10, 14, 34), QColor(0, 0, 6), 301, 70);
    QPainter painter(&image);
    DrawOrbits(painter, QPointF(190, 170), 28, 5, QColor(28, 38, 70));
    painter.setBrush(QColor(70, 50, 15));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(190, 170), 6, 6);
    return image;
}

QImage HelpBackground() {
    QImage image = DarkSky(695, 330, QColor(6, 8, 24), QColor(2, 0, 10), 302, 260);
    QPainter painter(&image);
    // A dim nebula glow in the credits column, kept far below the text's white.
    QRadialGradient glow(QPointF(610, 150), 170);
    glow.setColorAt(0, QColor(40, 20, 60, 90));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    // Beyond the radius the gradient goes on with its last, fully transparent stop, so filling the
    // whole image leaves the rest of the sky unchanged.
    painter.fillRect(image.rect(), glow);
    DrawOrbits(painter, QPointF(520, 300), 40, 5, QColor(26, 32, 62));
    return image;
}

QImage CubeEmblem() {
    QImage image(80, 80, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient disc(QPointF(40, 40), 39);
    disc.setColorAt(0, QColor(20, 60, 90));
    disc.setColorAt(1, QColor(5, 15, 30));
    painter.setBrush(disc);
    painter.setPen(QPen(QColor(90, 170, 210), 2));
    painter.drawEllipse(QPointF(40, 40), 38, 38);
    // A wire cube in an oblique view: front square, back square, four edges.
    const QPointF f[4] = {{24, 32}, {48, 32}, {48, 56}, {24, 56}};
    // Each back corner is the front corner of the same index moved by (10, -10), as (24, 32) to
    // (34, 22). The edge loop pairs them by index, so both arrays must keep one order.
    const QPointF b[4] = {{34, 22}, {58, 22}, {58, 46}, {34, 46}};
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(90, 130, 150), 1.5));
    painter.drawPolygon(b, 4);
    painter.setPen(QPen(QColor(170, 230, 255), 2));
    for (int i = 0; i < 4; ++i) painter.drawLine(f[i], b[i]);
    painter.setBrush(QColor(120, 200, 240, 60));
    // The front face comes last and is see-through, so the back square and the edges still show
    // behind it.
    painter.drawPolygon(f, 4);
    return image;
}

QImage RocketEmblem() {
    QImage image(54, 54, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(15, 30, 80));
    painter.setPen(QPen(QColor(200, 200, 220), 1.5));
    painter.drawEllipse(QPointF(27, 27), 25.5, 25.5);
    painter.setPen(QPen(QColor(240, 190, 60), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(27, 30), 20, 7);
    // The rocket: body, nose, two fins and a flame.
    QPainterPath rocket;
    // The outline is mirrored about x = 27: 33 pairs with 21, and 31 with 23. A change on one side
    // needs its mirror on the other.
    rocket.moveTo(27, 8);
    rocket.cubicTo(33, 14, 33, 24, 31, 36);
    rocket.lineTo(23, 36);
    rocket.cubicTo(21, 24, 21, 14, 27, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(235, 235, 240));
    painter.drawPath(rocket);
    painter.setBrush(QColor(200, 60, 50));
    painter.drawPolygon(QPolygonF({{23, 30}, {18, 40}, {23, 37}}));
    painter.drawPolygon(QPolygonF({{31, 30}, {36, 40}, {31, 37}}));
    painter.setBrush(QColor(255, 170, 40));
    painter.drawPolygon(QPolygonF({{24, 37}, {27, 47}, {30, 37}}));
    return image;
}

QImage GlobeEmblem() {
    QImage image(76, 76, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The light centre lies up and left of the disc's centre (38, 38), which makes the flat disc
    // look round.
    QRadialGradient shade(QPointF(28, 26), 46);
    shade.setColorAt(0, QColor(140, 220, 140));
    shade.setColorAt(0.6, QColor(30, 120, 60));
    shade.setColorAt(1, QColor(5, 30, 15));
    painter.setBrush(shade);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(38, 38), 34, 34);
    // Meridians and parallels, as a polygon model's wires.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(210, 255, 210, 150), 1));
    // All share the half height 34, so they meet at the poles; the widest is the globe's outline.
    for (double w : {34.0, 24.0, 12.0}) painter.drawEllipse(QPointF(38, 38), w, 34);
    painter.drawLine(QPointF(38, 4), QPointF(38, 72));
    for (double y : {-22.0, -11.0, 0.0, 11.0, 22.0}) {
        // Half the chord at height y, so each parallel ends on the outline: 34 at y = 0, about
        // 25.9 at y = 22.
        const double half = std::sqrt(34.0 * 34.0 - y * y);
        painter.drawLine(QPointF(38 - half, 38 + y), QPointF(38 + half, 38 + y));
    }
    return image;
}

QImage WindowIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 170), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(16, 16), 14, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 85));
    painter.drawEllipse(QPointF(16, 16), 6.5, 6.5);
    painter.setBrush(QColor(85, 255, 255));
    painter.drawEllipse(QPointF(27, 19), 3, 3);
    painter.setBrush(QColor(255, 85, 85));
    painter.drawEllipse(QPointF(6, 12), 2, 2);
    painter.end();
    // DesktopIcon repeats this count, seed and brightness to get the same stars; change both
    // together.
    ScatterStars(image, 8, 32, 0.6);
    // The icon keeps to the sixteen classic colours.
    QList<QRgb> palette;
    for (int i = 0; i < 16; ++i) {
        // Bits 2, 1 and 0 switch red, green and blue, and bit 3 lifts all three by 85. Index 12
        // gives (255, 85, 85), the small planet's exact colour.
        const int hi = (i & 8) ? 85 : 0;
        palette << qRgb(((i & 4) ? 170 : 0) + hi, ((i & 2) ? 170 : 0) + hi, ((i & 1) ? 170 : 0) + hi);
    }
    palette[6] = qRgb(170, 85, 0);  // brown rather than dark yellow
    // Threshold dithering takes the nearest palette colour, so smoothed edges become solid pixels
    // and not a dot pattern.
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

QImage DesktopIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The window icon's 32 × 32 plan, scaled.
    painter.scale(size / 32.0, size / 32.0);
    // Used as a lower limit for thin shapes. At size 16 it is 2 units, at 256 only 0.125. The size
    // must be above zero.
    const double pixel = 32.0 / size;  // one pixel of this size in the plan's units

    QLinearGradient sky(0, 0, 10, 32);
    sky.setColorAt(0, QColor(0, 0, 0));
    sky.setColorAt(1, QColor(8, 12, 40));
    QPainterPath square;
    square.addRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);
    painter.fillPath(square, sky);
    painter.setClipPath(square);  // no star or planet sticks out at a corner
    painter.setPen(Qt::NoPen);

    // The window icon's stars, each pixel of light a small disc.
    QImage stars(32, 32, QImage::Format_ARGB32);
    stars.fill(Qt::black);
    // Scattered at 32 × 32 whatever the size asked for, since positions depend on the image's
    // dimensions.
    ScatterStars(stars, 8, 32, 0.6);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QColor light = stars.pixelColor(x, y);
            const double strength = std::max({light.redF(), light.greenF(), light.blueF()});
            if (strength <= 0) continue;
            // Faint stars are lifted more: strength 0.5 gives lighter(130), full strength stays
            // unchanged.
            painter.setBrush(light.lighter(100 + int(60 * (1 - strength))));
            // The radius follows the strength but is at least half a target pixel, so no star
            // vanishes in a small icon.
            painter.drawEllipse(QPointF(x + 0.5, y + 0.5), std::max(0.5 * pixel, 0.45 * strength),
                                std::max(0.5 * pixel, 0.45 * strength));
        }
    }

    // Drawn after the stars, so the sun and planets cover those behind them; in WindowIcon the
    // stars are added on top.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(40, 60, 230), std::max(pixel, 0.8)));
    painter.drawEllipse(QPointF(16, 16), 14, 6);
    painter.setPen(Qt::NoPen);
    QRadialGradient sun(QPointF(14.5, 14.5), 8);
    sun.setColorAt(0, QColor(255, 255, 200));
    sun.setColorAt(0.6, QColor(255, 240, 85));
    sun.setColorAt(1, QColor(240, 170, 30));
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(16, 16), 6.5, 6.5);
    painter.setBrush(QColor(85, 255, 255));
    painter.drawEllipse(QPointF(27, 19), 3, 3);
    painter.setBrush(QColor(255, 85, 85));
    painter.drawEllipse(QPointF(6, 12), 2, 2);
    return image;
}

}  // namespace pictures
