// The body pictures and the Sun's frames, ray-cast from the surface maps.
#include <QDir>
#include <algorithm>

#include "model/body_table.h"
#include "tools/pictures/artwork.h"
#include "tools/pictures/sphere.h"

namespace pictures {
namespace {

// What one body's picture needs beyond the body table. BodyPictures reads these entries in order
// and copies each into a SphereView.
struct BodyLook {
    int body;  // body index: its picture's and its surface map's names are in the body table
    // Colours for the map that LoadSurface makes up when the body's own image cannot be read.
    SurfaceLook fallback;
    // Degrees; a positive value leans the north pole to the right in the picture.
    double tilt;
    // Degrees about the axis, choosing the longitude that faces the viewer. At 0 the middle column
    // of the map is in the centre; 60 brings the column at 0.5 + 60/360, two thirds across, to
    // that place.
    double spin;
    // A default-made colour is invalid, and the tracer then adds no rim.
    QColor haze;
    // Also picks the smaller, off-centre layout that leaves room for the ring.
    bool ring;
};

// Colours of the made-up maps are the bodies' usual colours; the tilts are
// near their real axial tilts, folded into what reads well in a small picture.
const BodyLook kBodies[] = {
    {kMercury, {QColor(120, 115, 110), QColor(175, 165, 150)}, 0, 40, {}, false},
    {kVenus, {QColor(200, 170, 110), QColor(235, 215, 160), true}, 3, 0, QColor(120, 100, 60), false},
    {kEarth, {QColor(30, 60, 140), QColor(70, 120, 60)}, 23.4, 10, QColor(70, 120, 255), false},
    {kMars, {QColor(160, 80, 45), QColor(210, 140, 90)}, 25.2, 60, QColor(120, 70, 50), false},
    {kMoon, {QColor(110, 110, 110), QColor(190, 190, 185)}, 6.7, 0, {}, false},
    {kJupiter, {QColor(170, 130, 95), QColor(235, 220, 195), true}, 3.1, 200, {}, false},
    {kSaturn, {QColor(190, 160, 110), QColor(235, 215, 170), true}, 26.7, 0, {}, true},
    {kUranus, {QColor(140, 200, 210), QColor(175, 225, 230), true}, 82, 0, QColor(60, 90, 100), false},
    {kNeptune, {QColor(50, 80, 190), QColor(100, 140, 230), true}, 28.3, 0, QColor(40, 60, 140), false},
    {kPluto, {QColor(150, 120, 95), QColor(225, 205, 180)}, 60, 180, {}, false},
    {kIo, {QColor(200, 180, 80), QColor(170, 90, 40)}, 0, 0, {}, false},
    {kEuropa, {QColor(200, 185, 160), QColor(150, 110, 80)}, 0, 0, {}, false},
    {kGanymede, {QColor(120, 110, 100), QColor(180, 170, 160)}, 0, 0, {}, false},
    {kCallisto, {QColor(70, 65, 55), QColor(140, 130, 115)}, 0, 0, {}, false},
    {kRhea, {QColor(150, 150, 150), QColor(210, 210, 205)}, 0, 0, {}, false},
    {kTitan, {QColor(190, 130, 50), QColor(220, 170, 90), true}, 0, 0, QColor(200, 130, 40), false},
    {kJapetus, {QColor(40, 30, 25), QColor(215, 210, 200)}, 0, -60, {}, false},
    {kTriton, {QColor(170, 150, 140), QColor(225, 210, 205)}, 0, 0, {}, false},
    {kCharon, {QColor(120, 115, 110), QColor(185, 180, 175)}, 0, 0, {}, false},
};

constexpr int kWidth = 150, kHeight = 112;

}  // namespace

// The lower-case base of a picture's file name, without suffix; the PNG and GIF names are both
// built on it.
QString PictureName(int body) { return QString::fromLatin1(Bodies[body].pictureName).toLower(); }

std::vector<BodyPicture> BodyPictures(const QString& surfaceDir) {
    const QDir dir(surfaceDir);
    // Loaded once, outside the loop, because each view holds only a pointer to it while DrawSphere
    // runs.
    const QImage ring = LoadRing(dir.filePath("saturn_rings_radial.png"));
    std::vector<BodyPicture> result;
    unsigned seed = 11;
    for (const BodyLook& body : kBodies) {
        // Each body gets its own seed, the first 12, for both its stars and its made-up map.
        // Inserting or moving a table entry therefore changes the sky of the bodies after it.
        ++seed;
        QImage image = StarField(kWidth, kHeight, 14, seed);
        const BodyInfo& info = Bodies[body.body];
        const QImage surface = LoadSurface(dir.filePath(QString::fromLatin1(info.surfaceMap)), body.fallback, seed);
        SphereView view;
        // The ring reaches 2.27 radii, so a ringed body is drawn smaller: 25 * 2.27 is about 57
        // pixels, from 35 to 149 across a picture 150 wide. A plain body of radius 46 spans 50 to
        // 142 across and 10 to 102 down.
        view.centreX = body.ring ? 92 : 96;
        view.centreY = body.ring ? 58 : 56;
        view.radius = body.ring ? 25 : 46;
        view.tiltDegrees = body.tilt;
        // The steeper pitch opens the ring into a clear ellipse. At pitch 0 it would be seen edge
        // on, and the tracer leaves such a ring out.
        view.pitchDegrees = body.ring ? 22 : 12;
        view.spinDegrees = body.spin;
        view.haze = body.haze;
        view.ring = body.ring ? &ring : nullptr;
        DrawSphere(image, surface, view);
        result.push_back({PictureName(body.body), image.convertToFormat(QImage::Format_RGB32)});
    }
    return result;
}

// The Sun's map is almost white: stretch its contrast, add a fine mottle so
// that the turning shows even at 24 pixels, and colour it from deep orange to
// pale yellow.
QImage GradedSun(const QImage& map) {
    // A fixed size keeps the grading independent of the map's own resolution, and the frames are
    // only 24 pixels wide.
    QImage graded = map.scaled(256, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Running from black to white, the made-up map's grey level is the noise itself.
    const QImage mottle = MadeUpSurface({QColor(0, 0, 0), QColor(255, 255, 255)}, 5)
                              .scaled(graded.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < graded.height(); ++y) {
        for (int x = 0; x < graded.width(); ++x) {
            const double lum = qGray(graded.pixel(x, y)) / 255.0, noise = qGray(mottle.pixel(x, y)) / 255.0 - 0.5;
            // Brightness 0.75 lands at 0.55 and 0.95 at 0.99 before the mottle shifts them by up
            // to 0.45 either way; the clamp keeps the ramp within its end colours.
            const double t = std::clamp((lum - 0.75) * 2.2 + 0.55 + noise * 0.9, 0.0, 1.0);
            // Two straight pieces that meet at the middle colour when t is 0.5. For t = 0.25 the
            // result is halfway from dark to middle: red 207, green 90, blue 7, fractions cut off.
            auto ramp = [t](double dark, double mid, double light) {
                return int(t < 0.5 ? dark + (mid - dark) * t * 2 : mid + (light - mid) * (t - 0.5) * 2);
            };
            graded.setPixel(x, y, qRgb(ramp(170, 245, 255), ramp(50, 130, 225), ramp(0, 15, 110)));
        }
    }
    return graded;
}

std::vector<QImage> SunFrames(const QString& surfaceDir) {
    const QImage surface =
        GradedSun(LoadSurface(QDir(surfaceDir).filePath(QString::fromLatin1(Bodies[kSun].surfaceMap)),
                              {QColor(235, 215, 170), QColor(255, 250, 235)}, 7));
    std::vector<QImage> frames;
    constexpr int kFrames = 15;
    for (int f = 0; f < kFrames; ++f) {
        QImage frame(24, 24, QImage::Format_ARGB32);
        // DrawSphere blends with what the frame already holds, so it must be cleared first; over
        // transparent pixels the disc gets its soft edge.
        frame.fill(Qt::transparent);
        SphereView view;
        view.centreX = view.centreY = 12;
        // Leaves 0.6 pixel between the disc and the frame's border, so that the edge is not cut
        // flat.
        view.radius = 11.4;
        view.tiltDegrees = 7.25;
        view.pitchDegrees = 8;
        // Steps of 24 degrees, from 0 to 336. The full turn is not drawn, since it would repeat
        // the first frame and make the loop stutter.
        view.spinDegrees = f * 360.0 / kFrames;
        view.selfLit = true;
        DrawSphere(frame, surface, view);
        frames.push_back(frame);
    }
    return frames;
}

}  // namespace pictures
