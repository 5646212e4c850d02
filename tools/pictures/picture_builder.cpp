// Makes the program's pictures and the resource list that embeds them:
//   picture_builder <output folder> <folder of body surface maps>
// A missing or unreadable surface map is replaced by a made-up one, so the
// pictures are always complete; only a failure to write ends with an error.
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#include "model/body_table.h"
#include "tools/pictures/artwork.h"
#include "tools/pictures/gif_writer.h"

namespace {

// Appends the name to `written` only after the image is saved, so the list names just the pictures
// that were written.
bool Save(const QImage& image, const QDir& out, const QString& name, QStringList& written) {
    const QString path = out.filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "picture_builder: cannot write %s\n", qPrintable(path));
        return false;
    }
    written << name;
    return true;
}

}  // namespace

// Exit status 2 means wrong arguments, 1 a failure to write, 0 success.
int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_builder <output folder> <surface map folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString surfaces = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "picture_builder: cannot create %s\n", argv[1]);
        return 1;
    }

    // Collects names in the order of saving, which becomes their order in the resource list.
    QStringList written;
    bool ok = true;
    // `&=` does not short-circuit: after a failure the remaining pictures are still made, and each
    // one that fails is reported in the same run.
    for (const auto& body : pictures::BodyPictures(surfaces)) ok &= Save(body.image, out, body.name + ".png", written);
    ok &= Save(pictures::StarField(200, 170, 110, 1), out, "bigstars.png", written);
    ok &= Save(pictures::FactGrid(), out, "lines.png", written);
    ok &= Save(pictures::MenuBackground(), out, "menu_background.png", written);
    ok &= Save(pictures::HelpBackground(), out, "help_background.png", written);
    ok &= Save(pictures::CubeEmblem(), out, "credit_3d.png", written);
    ok &= Save(pictures::RocketEmblem(), out, "credit_space.png", written);
    ok &= Save(pictures::GlobeEmblem(), out, "credit_engine.png", written);
    ok &= Save(pictures::WindowIcon(), out, "icon.png", written);
    QString why;
    // Named like the body pictures but with another suffix, because the Sun is animated.
    const QString sun = pictures::PictureName(kSun) + ".gif";
    // At 100 ms a frame, the 15 frames make one turn in 1.5 seconds.
    if (pictures::WriteAnimatedGif(out.filePath(sun), pictures::SunFrames(surfaces), 100, &why)) {
        written << sun;
    } else {
        std::fprintf(stderr, "picture_builder: %s: %s\n", qPrintable(sun), qPrintable(why));
        ok = false;
    }
    // Stops before the list is opened, so a failed run does not write one that lacks a picture.
    if (!ok) return 1;

    QFile qrc(out.filePath("pictures.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "picture_builder: cannot write %s\n", qPrintable(qrc.fileName()));
        return 1;
    }
    QTextStream list(&qrc);
    list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
    // Bare file names are enough: the resource compiler looks them up relative to the list, which
    // lies in the same folder as the pictures. In the program they appear under /pictures.
    for (const QString& name : written) list << "  <file>" << name << "</file>\n";
    list << "</qresource>\n</RCC>\n";
    return list.status() == QTextStream::Ok ? 0 : 1;
}
