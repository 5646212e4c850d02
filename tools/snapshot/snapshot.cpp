// Screen grabs and contact sheets, for looking at what the engine draws.
//
//   snapshot grab OUT.png
//       The whole screen of $DISPLAY, read with the X server's GetImage
//       request (the server is never grabbed, so a busy one cannot hang).
//   snapshot sheet OUT TITLE COLUMNS WIDTH [crop] LABEL=FILE ...
//       The pictures in a grid, each scaled to WIDTH pixels across (or,
//       with "crop", a WIDTH-wide piece of its middle at full size) under
//       its label, on a black sheet with a title line. OUT's suffix (.png,
//       .jpg) chooses the format.
//   snapshot bodies
//       "NAME:ITEM" a line for every body of the body table, in the order
//       of the object list, ITEM the list item that chooses it and NAME its
//       facts picture's name with a capital.
//   snapshot stars FILE [X Y W H]
//       The stars of the grab (or of that part of it): how many, their
//       median size in pixels and their median colour saturation.
//   snapshot limb FILE X Y W H
//       The limb of the disc in that part of the grab: its radius, its
//       10-90 % width and its roughness in pixels (tools/snapshot/measures.h).
#include "model/body_table.h"
#include "tools/snapshot/measures.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

int ListBodies() {
    std::vector<int> order(kBodyCount);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [](int a, int b) { return Bodies[a].objectItem < Bodies[b].objectItem; });
    for (const int body : order) {
        QString name = QString::fromLatin1(Bodies[body].pictureName);
        name[0] = name[0].toUpper();
        std::printf("%s:%d\n", name.toLatin1().constData(), Bodies[body].objectItem);
    }
    return 0;
}

int Grab(const char* out) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "snapshot: no screen\n");
        return 1;
    }
    const QImage shot = screen->grabWindow(0).toImage();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(out))) {
        std::fprintf(stderr, "snapshot: cannot grab the screen into %s\n", out);
        return 1;
    }
    return 0;
}

struct Cell {
    QString label;
    QImage image;
};

int Sheet(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: snapshot sheet OUT TITLE COLUMNS WIDTH [crop] LABEL=FILE ...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString title = QString::fromLocal8Bit(argv[3]);
    const int columns = std::max(1, std::atoi(argv[4]));
    const int width = std::max(16, std::atoi(argv[5]));
    int first = 6;
    const bool crop = std::strcmp(argv[first], "crop") == 0;
    if (crop) ++first;
    std::vector<Cell> cells;
    int height = 0;
    for (int i = first; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const int eq = arg.indexOf('=');
        Cell cell{arg.left(eq), QImage(arg.mid(eq + 1))};
        if (cell.image.isNull()) cell.image = QImage(16 * width / 9, width, QImage::Format_RGB32);
        if (crop) {
            const int h = width * 9 / 16;
            const QRect middle(cell.image.width() / 2 - width / 2, cell.image.height() / 2 - h / 2, width, h);
            cell.image = cell.image.copy(middle);
        } else {
            cell.image = cell.image.scaledToWidth(width, Qt::SmoothTransformation);
        }
        height = std::max(height, cell.image.height());
        cells.push_back(std::move(cell));
    }
    constexpr int kLabel = 18, kTitle = 26, kGap = 4;
    const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    QImage sheet(columns * (width + kGap) + kGap, kTitle + rows * (height + kLabel + kGap) + kGap,
                 QImage::Format_RGB32);
    sheet.fill(QColor(24, 24, 24));
    QPainter painter(&sheet);
    QFont font;
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(kGap, 0, sheet.width(), kTitle), Qt::AlignVCenter, title);
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const int x = kGap + (i % columns) * (width + kGap);
        const int y = kTitle + (i / columns) * (height + kLabel + kGap);
        painter.drawText(QRect(x, y, width, kLabel), Qt::AlignVCenter, cells[i].label);
        painter.drawImage(x, y + kLabel, cells[i].image);
    }
    painter.end();
    if (!sheet.save(out, nullptr, 85)) {
        std::fprintf(stderr, "snapshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

// The figures of tools/snapshot/measures.h for one grab.
int Measure(int argc, char** argv) {
    const bool limb = std::strcmp(argv[1], "limb") == 0;
    const QImage image(QString::fromLocal8Bit(argv[2]));
    if (image.isNull()) {
        std::fprintf(stderr, "snapshot: cannot read %s\n", argv[2]);
        return 1;
    }
    QRect area = image.rect();
    if (argc == 7) area = QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (limb) {
        const snapshot::LimbFigures f = snapshot::MeasureLimb(image, area);
        std::printf("rays %d radius %.1f width %.2f roughness %.3f\n", f.rays, f.radius, f.width, f.roughness);
        return f.rays > 0 ? 0 : 1;
    }
    const snapshot::StarFigures f = snapshot::MeasureStars(image, area);
    std::printf("stars %d median_size %.1f median_saturation %.3f\n", f.stars, f.medianSize, f.medianSaturation);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "grab") == 0) {
        QGuiApplication app(argc, argv);
        return Grab(argv[2]);
    }
    if (argc == 2 && std::strcmp(argv[1], "bodies") == 0) return ListBodies();
    if ((argc == 3 || argc == 7) && (std::strcmp(argv[1], "stars") == 0 || std::strcmp(argv[1], "limb") == 0))
        return Measure(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "sheet") == 0) {
        // Laying out needs fonts but no screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return Sheet(argc, argv);
    }
    std::fprintf(stderr,
                 "usage: snapshot grab OUT.png | snapshot sheet OUT TITLE COLUMNS WIDTH [crop] LABEL=FILE ... | "
                 "snapshot bodies | snapshot stars|limb FILE [X Y W H]\n");
    return 2;
}
