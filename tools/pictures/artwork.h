// The program's drawn pictures: star fields, panel backgrounds, the grid
// behind the fact text, the credit emblems, the window icon, the body
// pictures and the frames of the turning Sun. Everything is made here from
// the body surface maps and plain drawing, the same way on every build.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace pictures {

// A black sky with `count` stars of mixed brightness, the same for one seed.
QImage StarField(int width, int height, int count, unsigned seed);
void ScatterStars(QImage& image, int count, unsigned seed, double brightness);

QImage FactGrid();           // 115 × 146, dark and see-through
QImage MenuBackground();     // 201 × 185
QImage HelpBackground();     // 695 × 330
QImage CubeEmblem();         // 80 × 80
QImage RocketEmblem();       // 54 × 54
QImage GlobeEmblem();        // 76 × 76
QImage WindowIcon();         // 32 × 32, 16 colours
// The window icon's picture drawn anew at `size` × `size` pixels in full
// colour, on a rounded square, for the desktop's menus and docks.
QImage DesktopIcon(int size);

// The file name, without extension, of body b's picture: the name of its
// picture control in lower case, which is where the program loads it from.
QString PictureName(int body);

// The pictures of the planets and moons (body index order), 150 × 112 each:
// `name` is the picture's PictureName. The surface maps are read from
// `surfaceDir`.
struct BodyPicture {
    QString name;
    QImage image;
};
std::vector<BodyPicture> BodyPictures(const QString& surfaceDir);

// Fifteen frames of 24 × 24 pixels of the Sun turning once about its axis,
// transparent around the disc: the Sun's picture, an animated GIF.
std::vector<QImage> SunFrames(const QString& surfaceDir);

}  // namespace pictures
