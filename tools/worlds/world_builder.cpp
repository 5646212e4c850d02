// Writes the detailed and the light world and their texture folder.
//
//   world_builder RUN_FOLDER PLANET_MAP_FOLDER [STAR_CATALOGUE_FOLDER [EARTH_MAP_FOLDER]]
//
// Texture maps come from the planet-map folder where it has them; any map
// that is missing there is made procedurally, so the build always succeeds.
#include "tools/worlds/catalogue.h"
#include "tools/worlds/sky.h"
#include "tools/worlds/textures.h"

#include "engine/world_names.h"
#include "model/body_table.h"
#include "model/start_values.h"

#include <QDir>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace worlds {
namespace {

struct WorldPlan {
    Detail detail;
    const char* file;
    const char* suffix;  // appended to texture names so both worlds share Bitmaps
    int largeSegments, smallSegments, ringSegments;
    QSize largeMap, smallMap;
    QSize sharpMap;  // the Earth's and the detailed Moon's, from the finest maps there are
    int ringWidth;
    int stars;
    int coronaSide;
    double faintestStar;  // magnitude
    int backdropWidth;
};

const WorldPlan kPlans[] = {
    {Detail::Detailed, world::kDetailedWorld, "", 72, 56, 192, QSize(1024, 512), QSize(512, 256), QSize(2048, 1024),
     512, 4000, 512, 7.0, 1024},
    {Detail::Light, world::kLightWorld, "_s", 48, 36, 128, QSize(256, 128), QSize(128, 64), QSize(512, 256), 256, 1500,
     256, 5.5, 512},
};

QString Num(double v) { return QString::number(v, 'f', v == static_cast<long long>(v) ? 0 : 2); }

QString At(const Place& p) { return QStringLiteral(" at %1 %2 %3").arg(Num(p.x), Num(p.y), Num(p.z)); }

class Builder {
public:
    Builder(QString runDir, QString sourceDir, QString starDir, QString earthDir)
        : run_(std::move(runDir)), source_(std::move(sourceDir)), stars_(std::move(starDir)),
          earth_(std::move(earthDir)) {}

    bool Build(const WorldPlan& plan) {
        QStringList lines;
        lines << QStringLiteral("state3d-world 1")
              << QStringLiteral("# %1 world, written by the world builder")
                     .arg(plan.detail == Detail::Detailed ? "Detailed" : "Light");
        for (const BodySpec& body : Bodies()) lines << BodyLine(plan, body);
        for (const CloudSpec& cloud : Clouds()) lines << CloudLine(plan, cloud);
        lines << RingLine(plan);
        lines << SunLine(plan);
        // The lights shine from wherever the program puts the Sun.
        const Place sun = StartPlace(kSun);
        for (const char* light : world::kLightNames)
            lines << QStringLiteral("light %1%2 follow %3").arg(light, At(sun), ::Bodies[kSun].handleName);
        lines << QStringLiteral("camera %1%2 zoom 90")
                     .arg(world::kCameraName, At({sun.x, sun.y, sun.z + start::kCameraAltitude}));
        // The made-up field stands in wherever the real sky cannot be read.
        lines << QStringLiteral("stars %1 %2").arg(plan.stars).arg(1977);
        if (const QString sky = SkyLine(plan); !sky.isEmpty()) lines << sky;
        return ok_ && WriteText(QDir(run_).filePath(plan.file), lines.join('\n') + '\n');
    }

private:
    QString BodyLine(const WorldPlan& plan, const BodySpec& body) {
        const bool large = body.large;
        bool fromSource = false;
        const QImage map = BodyMap(body, MapFiles(body), MapSize(plan, body), &fromSource);
        const QString texture = Save(map, QString::fromUtf8(body.name) + plan.suffix, body.sourceMap, fromSource);
        QString line = QStringLiteral("object %1 sphere radius %2 segments %3 texture %4")
                           .arg(body.name, Num(SphereRadius(body.body)))
                           .arg(large ? plan.largeSegments : plan.smallSegments)
                           .arg(texture);
        if (body.clearance > 0) line += QStringLiteral(" clearance %1").arg(Num(body.clearance));
        line += ReliefWords(plan, body);
        line += At(StartPlace(body.body));
        if (body.body == 0) line += QStringLiteral(" emissive");
        return line;
    }

    // The finest map first: xplanet-images' 2048 x 1024 Earth, stellarium-data's
    // 4096 x 2048 Moon; then the planet-map folder's.
    QStringList MapFiles(const BodySpec& body) const {
        QStringList files;
        if (body.body == kEarth && !earth_.isEmpty()) files << QDir(earth_).filePath(QStringLiteral("earth.jpg"));
        if (body.body == kMoon) files << QDir(source_).filePath(QStringLiteral("moon_4k.jpg"));
        files << QDir(source_).filePath(QString::fromUtf8(body.sourceMap));
        return files;
    }

    // The Earth and, in the detailed world, the Moon, the bodies seen
    // closest and best known, get the sharp map (the Moon's made from its
    // 4096 x 2048 one: 2048 pixels round show its maria and craters sharp on
    // a disc filling the view); the light world's Moon twice the small size.
    // Planets get the large size, moons the small one.
    static QSize MapSize(const WorldPlan& plan, const BodySpec& body) {
        if (body.body == kEarth) return plan.sharpMap;
        if (body.body == kMoon) return plan.detail == Detail::Detailed ? plan.sharpMap : plan.smallMap * 2;
        return body.large ? plan.largeMap : plan.smallMap;
    }

    // The detailed Moon's relief: stellarium-data's normal map of its
    // surface, as it is; none in the light world, or where it is missing.
    QString ReliefWords(const WorldPlan& plan, const BodySpec& body) {
        if (plan.detail != Detail::Detailed || body.body != kMoon) return {};
        const QImage normals(QDir(source_).filePath(QStringLiteral("moon_normals.png")));
        if (normals.isNull()) {
            std::fprintf(stderr, "world_builder: moon_normals.png not found in %s; the Moon is drawn smooth\n",
                         qPrintable(source_));
            return {};
        }
        return QStringLiteral(" relief ") +
               Save(normals.convertToFormat(QImage::Format_RGB32), QStringLiteral("moon_normals"), "", true);
    }

    QString CloudLine(const WorldPlan& plan, const CloudSpec& cloud) {
        bool fromSource = false;
        const QImage map = CloudMap(cloud, source_, plan.largeMap / 2, &fromSource);
        const QString texture = Save(map, QString::fromUtf8(cloud.name).toLower() + plan.suffix,
                                     cloud.sourceMap, fromSource || !cloud.sourceMap);
        return QStringLiteral("object %1 sphere radius %2 segments %3 texture %4%5 opacity %6")
            .arg(cloud.name, Num(SphereRadius(cloud.planet) * kCloudLift))
            .arg(plan.largeSegments)
            .arg(texture, At(StartPlace(cloud.planet)), Num(cloud.opacity));
    }

    QString RingLine(const WorldPlan& plan) {
        bool fromSource = false;
        const QImage map = RingMap(source_, plan.ringWidth, &fromSource);
        const QString texture = Save(map, QStringLiteral("satring") + plan.suffix, "saturn_rings_radial.png", fromSource);
        const double r = SphereRadius(kSaturn);
        Place at = StartPlace(kSaturn);
        at.z -= 50;  // the program keeps the ring just below the orbit plane
        return QStringLiteral("object %1 ring inner %2 outer %3 segments %4 texture %5%6")
            .arg(world::kSaturnRing, Num(r * kRingInner), Num(r * kRingOuter))
            .arg(plan.ringSegments)
            .arg(texture, At(at));
    }

    // The Sun as the engine draws it, at the large Sun object's centre. Seen
    // from where the camera comes to rest above it (some 10,500 units up at
    // the default scale) its disc spans a fifth of a wide picture's
    // height; from the planets it is a small bright disc.
    QString SunLine(const WorldPlan& plan) {
        QString line = QStringLiteral("sun follow %1 radius %2 glow 5 color 1 0.98 0.92")
                           .arg(::Bodies[kSun].handleName, Num(kSunLookRadius));
        bool fromSource = false;
        const QImage corona = CoronaMap(source_, plan.coronaSide, &fromSource);
        if (fromSource) line += QStringLiteral(" texture ") + Save(corona, QStringLiteral("corona") + plan.suffix,
                                                                   "corona.png", true);
        else
            std::fprintf(stderr, "world_builder: corona.png not found in %s; the engine draws its own corona\n",
                         qPrintable(source_));
        return line;
    }

    // The stars of the catalogue's first two files (to magnitude 6, and from
    // 6 to 7.5), as faint as the world takes them, and the Milky Way behind them.
    QString SkyLine(const WorldPlan& plan) {
        std::vector<CatalogueStar> stars;
        for (const char* name : {"stars_0_0v0_8.cat", "stars_1_0v0_8.cat"}) {
            const std::vector<CatalogueStar> part =
                ReadCatalogue(QDir(stars_).filePath(QString::fromLatin1(name)), plan.faintestStar);
            stars.insert(stars.end(), part.begin(), part.end());
            if (stars.empty()) break;  // without the bright stars, none
        }
        if (stars.empty()) {
            std::fprintf(stderr, "world_builder: no star catalogue in %s; the stars are made up\n", qPrintable(stars_));
            return {};
        }
        std::stable_sort(stars.begin(), stars.end(),
                         [](const CatalogueStar& a, const CatalogueStar& b) { return a.magnitude < b.magnitude; });
        const QString file = QStringLiteral("stars%1.txt").arg(plan.suffix);
        if (!WriteText(QDir(run_).filePath(QString::fromUtf8(world::kBitmapsFolder) + '/' + file), StarFileText(stars))) {
            ok_ = false;
            return {};
        }
        QString line = QStringLiteral("sky ") + file;
        const QImage milkyWay = MilkyWayMap(QDir(source_).filePath(QStringLiteral("milkyway.png")), plan.backdropWidth);
        if (!milkyWay.isNull())
            line += QStringLiteral(" backdrop ") + Save(milkyWay, QStringLiteral("milkyway") + plan.suffix, "milkyway.png", true);
        return line;
    }

    QString Save(const QImage& image, const QString& stem, const char* source, bool fromSource) {
        if (!fromSource)
            std::fprintf(stderr, "world_builder: %s not found in %s; using a procedural map\n", source,
                         qPrintable(source_));
        const QString name = stem + QStringLiteral(".png");
        QSaveFile file(QDir(run_).filePath(QString::fromUtf8(world::kBitmapsFolder) + '/' + name));
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
            std::fprintf(stderr, "world_builder: cannot write %s\n", qPrintable(file.fileName()));
            ok_ = false;
        }
        return name;
    }

    bool WriteText(const QString& path, const QString& text) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit()) return true;
        std::fprintf(stderr, "world_builder: cannot write %s\n", qPrintable(path));
        return false;
    }

    QString run_, source_, stars_, earth_;
    bool ok_ = true;
};

}  // namespace
}  // namespace worlds

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: world_builder RUN_FOLDER PLANET_MAP_FOLDER [STAR_CATALOGUE_FOLDER [EARTH_MAP_FOLDER]]\n");
        return 2;
    }
    const QString run = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(QDir(run).filePath(world::kBitmapsFolder))) {
        std::fprintf(stderr, "world_builder: cannot create %s/%s\n", argv[1], world::kBitmapsFolder);
        return 1;
    }
    worlds::Builder builder(run, QString::fromLocal8Bit(argv[2]), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(),
                            argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    for (const auto& plan : worlds::kPlans)
        if (!builder.Build(plan)) return 1;
    return 0;
}
