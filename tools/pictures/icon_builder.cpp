// Writes the program's icon for the desktop in the sizes of the icon theme:
//   icon_builder <folder>
// makes <folder>/<n>x<n>/apps/kretsora3d.png for each size, the layout of
// share/icons/hicolor.
#include <QDir>
#include <cstdio>

#include "tools/pictures/artwork.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_builder <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = out.filePath(QStringLiteral("%1x%1/apps").arg(size));
        const QString file = folder + "/kretsora3d.png";
        if (!QDir().mkpath(folder) || !pictures::DesktopIcon(size).save(file, "PNG")) {
            std::fprintf(stderr, "icon_builder: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
