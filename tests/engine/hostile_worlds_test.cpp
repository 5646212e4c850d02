// Hostile world folders, each loaded by the real engine, with OpenGL, in a
// process of its own (load_probe.cpp): whatever lies in the folder, the
// load ends well within a generous time-out, with the outcome it should
// have; error.log is a plain file in the folder that says why, in short
// lines of printable UTF-8; the process stays below 1 GB (or the less a
// case allows); and nothing outside the folder changes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kHungMs = 120000;           // far beyond any load: the probe hung
constexpr long kMostPeakKb = 1024 * 1024;  // 1 GB

const std::string kHeader = "state3d-world 1\n";
const std::string kBall = "object ball sphere radius 10 segments 16 texture ball.png clearance 2 at 100 0 0\n";
const std::string kCamera = "camera camera at 0 -500 0\n";
const std::string kGood = kHeader + kBall + kCamera;

// PNG stores chunk lengths and checksums with the highest byte first, whatever the machine's own
// order: 0x01020304 becomes the bytes 01 02 03 04.
QByteArray BigEndian(quint32 v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    // The length is passed because the bytes may hold zeros, at which a plain C string would end.
    return QByteArray(b, 4);
}

// The PNG checksum (CRC-32) of the chunk type "prVt" and `zeros` zero bytes
// after it, reckoned once for each length.
quint32 ZerosCrc(qint64 zeros) {
    // Kept between calls because one padded picture takes about 90 million steps here, and the
    // cases ask for the same length again and again.
    static std::map<qint64, quint32> known;
    if (const auto found = known.find(zeros); found != known.end()) return found->second;
    // The usual table for CRC-32: entry n is what the byte n alone leaves after its eight bit
    // steps, so that the loop below needs one look-up for each byte.
    quint32 table[256];
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    // PNG's checksum starts from all ones and is inverted at the end. It covers the chunk's type
    // and data but not its length field, so the length is not fed in.
    quint32 crc = 0xFFFFFFFFu;
    const auto add = [&](unsigned char byte) { crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8); };
    for (const char c : std::string("prVt")) add(static_cast<unsigned char>(c));
    for (qint64 i = 0; i < zeros; ++i) add(0);
    return known[zeros] = crc ^ 0xFFFFFFFFu;
}

// A case's folders: "run", where the probe runs (the world, Bitmaps and
// error.log lie there), and "outside", which nothing may touch.
class Folder {
public:
    // The files under "outside" are what the link cases point at. They are made before a case's
    // own make runs, so a link to them can be set up at once.
    explicit Folder(const QString& root) : root_(root) {
        QDir(root_).mkpath("run/Bitmaps");
        QDir(root_).mkpath("outside");
        Write("outside/keep.txt", "the user's own file\n");
        Picture("outside/secret.png", 8, 8);
    }
    QString Path(const QString& name) const { return root_ + "/" + name; }
    // The ASSERT macros return from the function they stand in, which is why these helpers return
    // void; a failure marks the test as failed, but the caller goes on. The size is taken from the
    // string, so text with zero bytes in it, such as UTF-16, is written whole.
    void Write(const QString& name, const std::string& bytes) const {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }
    void World(const std::string& text) const { Write("run/w.wld", text); }
    void Picture(const QString& name, int width, int height) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        ASSERT_TRUE(image.save(Path(name), "PNG"));
    }
    // A PNG of 1 x 1 pixel whose file is `bytes` long: the rest of it is a
    // private chunk of zeros, which a reader skips. The zeros are a hole in
    // the file, so that one of 90 MB takes no disk and a moment to write.
    void PaddedPicture(const QString& name, qint64 bytes) const {
        // A real picture is encoded in memory first, then cut in two after its header, and the
        // padding chunk goes into the gap. The parts before and after keep their own checksums.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG"));
        // The IHDR chunk is 4 bytes of length, 4 of type, 13 of data and 4 of checksum. PNG wants
        // it first, so the padding cannot go in any earlier.
        constexpr qint64 kAfterHeader = 8 + 25;  // the signature and the IHDR chunk
        // The 12 is the new chunk's own length, type and checksum, 4 bytes each. For a PNG of 100
        // bytes and a file of 90000000, the padding is 89999888. `bytes` must be at least the
        // PNG's size plus 12, or this goes below zero.
        const qint64 padding = bytes - png.size() - 12;
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(png.left(kAfterHeader));
        // The case of the letters matters to a PNG reader: the small first letter says that the
        // chunk may be skipped when unknown, the small second one that it is private.
        f.write(BigEndian(quint32(padding)) + "prVt");
        // Moving past the end does not lengthen the file by itself; the checksum written next
        // does, and the gap before it then reads as zeros, which are the bytes ZerosCrc() reckoned
        // with.
        ASSERT_TRUE(f.seek(f.pos() + padding));
        f.write(BigEndian(ZerosCrc(padding)));
        f.write(png.mid(kAfterHeader));
        ASSERT_EQ(f.size(), bytes);
    }
    // QFile::copy() does not overwrite: the target name must still be free.
    void Copy(const QString& from, const QString& to) const { ASSERT_TRUE(QFile::copy(Path(from), Path(to))); }
    // mkfifo() fails on a name already taken, so a case that wants a FIFO in place of ball.png
    // removes the picture first. Opening a FIFO to read normally waits for a writer, and here none
    // comes: a load that does so runs into the time-out.
    void Fifo(const QString& name) const { ASSERT_EQ(mkfifo(QFile::encodeName(Path(name)).constData(), 0644), 0); }
    // A symbolic link `name` whose text is `target`.
    void Link(const QString& target, const QString& name) const {
        // The target is stored as it stands and read from the link's own folder: "../outside" from
        // within run, but "../../outside" from within run/Bitmaps. It need not exist, which is how
        // the broken link is made.
        ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(Path(name)).constData()), 0);
    }

    // Every entry under "outside" with its kind, size, time and content.
    std::map<QString, QString> OutsideNow() const {
        std::map<QString, QString> seen;
        // Hidden and System are needed to see dot files, FIFOs and broken links too; without them
        // a stray one left outside would go unnoticed.
        QDirIterator it(Path("outside"), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            // lstat() describes a link itself and not what it points at, so a file replaced by a
            // link to an equal file still shows as a change.
            lstat(QFile::encodeName(path).constData(), &st);
            QFile f(path);
            // Only a plain file is opened, since reading a FIFO could block the test itself.
            const QByteArray content = S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            // The modification time gives away a file rewritten with the same bytes. The access
            // time is left out, because reading a file outside is no change to it.
            seen[path] = QString("%1 %2 %3 %4")
                             .arg(st.st_mode)
                             .arg(st.st_size)
                             .arg(st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000LL)
                             .arg(QString::fromLatin1(content.toHex()));
        }
        return seen;
    }

private:
    QString root_;
};

// The cases fill this by position and leave off the tail, so the order of the fields matters and a
// new one belongs at the end with a default.
struct Hostile {
    const char* name;
    std::function<void(const Folder&)> make;  // the world w.wld and what else lies in the folder
    int result;                               // the load's: 0 loaded
    std::vector<std::string> log;             // what error.log must say (each in it)
    std::vector<std::string> objects = {};    // object names and whether the world has them: "ball=1"
    bool statsFifo = false;                   // STATE3D_STATS names a FIFO in the folder
    std::vector<std::string> notInLog = {};   // what error.log must not say
    long mostPeakKb = kMostPeakKb;            // the probe's highest resident memory
};

// GoogleTest finds this by its name and argument type, and prints a case by its name instead of as
// raw bytes.
void PrintTo(const Hostile& h, std::ostream* out) { *out << h.name; }

struct Probe {
    bool finished = false;
    std::map<std::string, std::string> fields;  // gl, result, load_ms, peak_kb, NAME
    // A field the probe did not print gives -1, so that a missing result cannot pass for 0,
    // loaded. A value that is not a number makes std::stol throw.
    long Number(const std::string& key) const {
        const auto it = fields.find(key);
        return it == fields.end() ? -1 : std::stol(it->second);
    }
};

// The object names go to the probe as arguments, and it answers on its standard output with words
// of the form key=value. `finished` stays false if it did not start or did not end in time.
Probe RunProbe(const Folder& folder, const Hostile& c) {
    QStringList args = {"w.wld"};
    // From "ball=1" only "ball" is passed on; the test compares the part after the sign with the
    // probe's answer.
    for (const std::string& o : c.objects) args << QString::fromStdString(o.substr(0, o.find('=')));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (c.statsFifo) env.insert("STATE3D_STATS", folder.Path("run/stats"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder.Path("run"));
    // Error output goes straight to the test's own, for whoever reads a failure, and does not mix
    // with the fields parsed from standard output.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(LOAD_PROBE), args);
    Probe probe;
    if (!p.waitForStarted(kHungMs) || !p.waitForFinished(kHungMs)) {
        p.kill();
        // Waits for the killed process to be gone before the caller removes the folder it runs in.
        p.waitForFinished(5000);
        return probe;
    }
    probe.finished = true;
    // Trimmed first, or the last value would keep the line end. A word such as "load_ms=12" is cut
    // at its first '='; one without a name before the sign is passed over.
    for (const QByteArray& field : p.readAllStandardOutput().trimmed().split(' ')) {
        const int eq = int(field.indexOf('='));
        if (eq > 0) probe.fields[field.left(eq).toStdString()] = field.mid(eq + 1).toStdString();
    }
    return probe;
}

class HostileWorld : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileWorld, EndsInItsOutcomeAndTouchesNothingOutside) {
    const Hostile& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const Folder folder(root.path());
    // Laid down before make(), so that a case may remove or replace it.
    folder.Picture("run/Bitmaps/ball.png", 64, 32);
    c.make(folder);
    if (c.statsFifo) folder.Fifo("run/stats");
    // Taken after make(), because some cases write files outside themselves; from here on a
    // difference is the load's doing.
    const auto outsideBefore = folder.OutsideNow();

    const Probe probe = RunProbe(folder, c);
    ASSERT_TRUE(probe.finished) << "the load hung";
    if (probe.Number("gl") != 1) GTEST_SKIP() << "no OpenGL context: the world is not prepared for drawing";
    std::cout << "    " << c.name << ": load " << probe.Number("load_ms") << " ms, peak "
              << probe.Number("peak_kb") / 1024 << " MB\n";

    EXPECT_EQ(probe.Number("result"), c.result);
    EXPECT_LT(probe.Number("peak_kb"), c.mostPeakKb);
    for (const std::string& o : c.objects) {
        const std::string name = o.substr(0, o.find('='));
        EXPECT_EQ(probe.fields.count(name) ? probe.fields.at(name) : "", o.substr(o.find('=') + 1)) << name;
    }
    EXPECT_EQ(folder.OutsideNow(), outsideBefore) << "something outside the folder changed";
    struct stat st {};
    // lstat() again: if error.log is still a link after the load, it shows as a link and fails the
    // plain file check, even when its target is a plain file.
    const bool logged = lstat(QFile::encodeName(folder.Path("run/error.log")).constData(), &st) == 0;
    // A case that expects no words accepts a missing log, but if there is one it must still pass
    // the checks below.
    if (c.log.empty() && !logged) return;  // nothing to report
    ASSERT_TRUE(logged) << "no error.log";
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "error.log is no plain file";
    QFile logFile(folder.Path("run/error.log"));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = logFile.readAll();
    const std::string log = bytes.toStdString();
    for (const std::string& words : c.log) EXPECT_NE(log.find(words), std::string::npos) << words << " in\n" << log;
    for (const std::string& words : c.notInLog) EXPECT_EQ(log.find(words), std::string::npos) << words << " in\n" << log;
    // Printable UTF-8, line by line, whatever the folder held.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    EXPECT_FALSE(utf8.hasError()) << "error.log is no UTF-8:\n" << log;
    // Split before the characters are checked, since a line end is itself not printable. The
    // length counts UTF-16 units, not bytes.
    for (const QString& line : text.split('\n')) {
        EXPECT_LT(line.size(), 400) << line.toStdString();
        for (const QChar ch : line) EXPECT_TRUE(ch.isPrint()) << "a control character in: " << line.toStdString();
    }
}

std::string Balls(int count, int segments, const std::string& texture) {
    std::string text = kHeader + kCamera;
    for (int i = 0; i < count; ++i)
        text += "object ball" + std::to_string(i) + " sphere radius 10 segments " + std::to_string(segments) +
                " texture " + (texture.empty() ? "t" + std::to_string(i) + ".png" : texture) + "\n";
    return text;
}

// The text as UTF-16 (little-endian), as an editor's "Unicode" saves it.
std::string Utf16(const std::string& text, bool mark) {
    // FF FE is the byte order mark of little-endian UTF-16. Adding a zero after each char is right
    // for ASCII text only, as kGood is: 's' becomes 73 00.
    std::string out = mark ? "\xFF\xFE" : "";
    for (const char c : text) out += std::string{c, '\0'};
    return out;
}

// A text file of the user's outside the folder, of `lines` lines.
std::string UserLines(int lines) {
    // Each line carries its own number, so a log that quotes "user1" has shown more than the first
    // line, which holds "user0" only.
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "user" + std::to_string(i) + ":x:100" + std::to_string(i) + ":User Number " + std::to_string(i) +
                ":/home/user" + std::to_string(i) + "\n";
    return text;
}

constexpr qint64 kPaddedBytes = 90'000'000;  // a map's file far larger than its one pixel

// Every line end as a lone CR: an old Mac editor's file.
std::string LoneCr(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '\r';
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, HostileWorld,
    ::testing::Values(
        Hostile{"FifoTexture", [](const Folder& f) { f.World(kGood); QFile::remove(f.Path("run/Bitmaps/ball.png")); f.Fifo("run/Bitmaps/ball.png"); },
                0, {"w.wld:2: texture 'ball.png' in 'Bitmaps' is a FIFO", "texture 'ball.png' is a FIFO"}, {"ball=1"}},
        Hostile{"FifoErrorLogAndNoWorld", [](const Folder& f) { f.Fifo("run/error.log"); }, 1,
                {"w.wld: the world file does not exist"}},
        Hostile{"ErrorLogLinkedToAFileOutside",
                [](const Folder& f) {
                    f.World(kHeader + "planet X\n");
                    // A log written through this link would land in keep.txt, and the comparison
                    // of the outside folder would show it.
                    f.Link("../outside/keep.txt", "run/error.log");
                },
                1, {"w.wld:2: unknown keyword 'planet'"}},
        Hostile{"ErrorLogHardLinkedToAFileOutside",
                [](const Folder& f) {
                    f.World(kHeader + "planet X\n");
                    // A hard link is a plain file in its own right, so the file's kind tells
                    // nothing here; writing into it in place would change keep.txt, and that is
                    // what gives it away.
                    ASSERT_EQ(link(QFile::encodeName(f.Path("outside/keep.txt")).constData(),
                                   QFile::encodeName(f.Path("run/error.log")).constData()), 0);
                },
                1, {"w.wld:2: unknown keyword 'planet'"}},
        Hostile{"TextureLinkedOutOfBitmaps",
                [](const Folder& f) {
                    f.World(kHeader + kCamera +
                            "object a sphere radius 1 segments 8 texture ball.png\n"
                            "object b sphere radius 1 segments 8 texture sub/secret.png\n");
                    QFile::remove(f.Path("run/Bitmaps/ball.png"));
                    f.Link("../../outside/secret.png", "run/Bitmaps/ball.png");
                    // Here the folder on the way is the link and the picture in it a plain file,
                    // so looking at the last part of the path alone would not find it.
                    f.Link("../../outside", "run/Bitmaps/sub");
                },
                0, {"texture 'ball.png' in 'Bitmaps' leads out of the folder through a link",
                    "texture 'sub/secret.png' in 'Bitmaps' leads out of the folder through a link"}},
        Hostile{"SphereSegmentBomb", [](const Folder& f) { f.World(Balls(150, 1024, "ball.png")); }, 1,
                {"object 'ball1' (1024 segments, 1046528 triangles) takes the world beyond 1048576 triangles"}},
        Hostile{"MostTrianglesAWorldMayHold", [](const Folder& f) { f.World(Balls(1, 1024, "ball.png")); }, 0, {}},
        Hostile{"TexturePixelBomb",
                [](const Folder& f) {
                    f.World(Balls(24, 16, ""));
                    // 5600 x 5600 is 31360000 pixels, beyond what one map may have, so each map is
                    // refused for its own size. The log must name the last, t23.png, which shows
                    // that the reports go on to the end.
                    f.Picture("run/Bitmaps/t0.png", 5600, 5600);
                    for (int i = 1; i < 24; ++i) f.Copy("run/Bitmaps/t0.png", QString("run/Bitmaps/t%1.png").arg(i));
                },
                0, {"texture 't23.png' is 5600 x 5600 pixels, more than the 16777216 pixels a map may have"}},
        Hostile{"LargestMapsUpToTheWorldsLimit",
                [](const Folder& f) {
                    f.World(Balls(8, 16, ""));
                    // 4096 x 4096 is 16777216 pixels, exactly the most for one map, and three of
                    // them are 50331648, exactly the most for the world. So t0 to t2 fit and t3 is
                    // the first refused.
                    f.Picture("run/Bitmaps/t0.png", 4096, 4096);
                    for (int i = 1; i < 8; ++i) f.Copy("run/Bitmaps/t0.png", QString("run/Bitmaps/t%1.png").arg(i));
                },
                0, {"texture 't3.png' (4096 x 4096 pixels) would take the world's maps beyond 50331648 pixels"}},
        Hostile{"LoneCrLineEnds", [](const Folder& f) { f.World(LoneCr(kGood + "object ball2 sphere radius 1 segments 8 texture ball.png\n")); }, 0,
                {"the program asks for object 'nothere'"}, {"ball=1", "ball2=1", "nothere=0"}},
        Hostile{"CutShortAtALineEnd", [](const Folder& f) { f.World(kHeader + kCamera + kBall); }, 0,
                {"w.wld: the program asks for object 'ball2', which this world does not have"},
                {"ball=1", "ball2=0"}},
        Hostile{"CutShortInsideAStatement",
                [](const Folder& f) { f.World(kHeader + kCamera + "object ball sphere radius 10 segments 16 texture ball.png at 100 0"); },
                1, {"w.wld:3: key 'at' needs 3 value(s)"}},
        Hostile{"CutShortAfterAWholeNumber",
                [](const Folder& f) { f.World(kHeader + kCamera + "object ball sphere radius 10 segments 16 texture ball.png at 100 0 1"); },
                0, {"w.wld:3: the file ends inside 'object' 'ball' without a line end"}},
        Hostile{"NoCamera", [](const Folder& f) { f.World(kHeader + kBall); }, 1, {"w.wld: no camera"}},
        Hostile{"WorldIsAFifo", [](const Folder& f) { f.Fifo("run/w.wld"); }, 1,
                {"w.wld: the world file is a FIFO (a named pipe), not a file"}},
        Hostile{"WorldIsADirectory", [](const Folder& f) { QDir().mkpath(f.Path("run/w.wld")); }, 1,
                {"w.wld: the world file is a directory, not a file"}},
        Hostile{"WorldIsAnEndlessDevice", [](const Folder& f) { f.Link("/dev/zero", "run/w.wld"); }, 1,
                {"w.wld: the world file is a character device, not a file"}},
        Hostile{"WorldIsABrokenLink", [](const Folder& f) { f.Link("gone.wld", "run/w.wld"); }, 1,
                {"w.wld: the world file is a broken link"}},
        Hostile{"ControlCharacterInATextureName",
                [](const Folder& f) { f.World(kHeader + kCamera + "object a sphere radius 1 segments 8 texture a\x01" "b.png\n"); },
                1, {"w.wld:3: texture name 'a\\x01b.png' holds a control character"}},
        Hostile{"HugeWord", [](const Folder& f) { f.World(kHeader + std::string(15 << 20, 'x') + "\n"); }, 1,
                {"w.wld:2: unknown keyword 'xxxxxxxxxx", "...' (15728640 characters)"}},
        Hostile{"StatisticsFileIsAFifo", [](const Folder& f) { f.World(kHeader + "planet X\n"); }, 1,
                {"unknown keyword 'planet'"}, {}, true},
        Hostile{"CameraOfAnotherName", [](const Folder& f) { f.World(kHeader + kBall + "camera kamera at 0 -500 0\n"); }, 1,
                {"w.wld: no camera 'camera', the one the program looks through; the world's camera is 'kamera'"}},
        Hostile{"WorldLinkedToATextFileOutside",
                [](const Folder& f) {
                    f.Write("outside/users.txt", UserLines(30));
                    f.Link("../outside/users.txt", "run/w.wld");
                },
                1, {"w.wld:1: the first statement must be \"state3d-world 1\", found 'user0:x:1000:User'"}, {}, false,
                {"user1", "w.wld:2:"}},
        Hostile{"Utf16World", [](const Folder& f) { f.World(Utf16(kGood, true)); }, 1,
                {"w.wld: the file is UTF-16 text; a world file is UTF-8 text"}},
        Hostile{"Utf16WorldWithoutItsMark", [](const Folder& f) { f.World(Utf16(kGood, false)); }, 1,
                {"w.wld:1: the first statement must be \"state3d-world 1\", found 's\\x00t\\x00a\\x00t\\x00e\\x00"},
                {}, false, {"w.wld:2:"}},
        Hostile{"Latin1Word", [](const Folder& f) { f.World(kGood + "plan\xE8te X\n"); }, 1,
                {"w.wld:4: unknown keyword 'plan\\xE8te'"}},
        Hostile{"MapFilesOfMostlyHiddenBytes",
                [](const Folder& f) {
                    f.World(Balls(25, 16, ""));
                    // Two files make 180000000 bytes and fit into 268435456; a third would make
                    // 270000000. So t2.png is the first refused, and t0.png and t1.png must not be
                    // named.
                    for (int i = 0; i < 25; ++i) f.PaddedPicture(QString("run/Bitmaps/t%1.png").arg(i), kPaddedBytes);
                },
                0,
                {"texture 't2.png' (90000000 bytes) would take the world's map files beyond 268435456 bytes, the most "
                 "a world may read",
                 "texture 't24.png' (90000000 bytes) would take"},
                {}, false, {"'t0.png'", "'t1.png'"}, 600 * 1024},
        Hostile{"OneMapFileUnderThreeNames",
                [](const Folder& f) {
                    // Three spellings of one file: its name, the same with "./", and a link that
                    // stays inside Bitmaps. Counted three times it would be 270000000 bytes, over
                    // the limit of 268435456, and the log would say so.
                    f.World(kHeader + kCamera + "object a sphere radius 1 segments 8 texture t.png\n" +
                            "object b sphere radius 1 segments 8 texture ./t.png\n" +
                            "object c sphere radius 1 segments 8 texture u.png\n");
                    f.PaddedPicture("run/Bitmaps/t.png", kPaddedBytes);
                    f.Link("t.png", "run/Bitmaps/u.png");
                },
                // Read once, the file is in memory once: read three times, the
                // process would take some 250 MB more.
                0, {}, {}, false, {"would take the world's map files"}, 320 * 1024}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

int main(int argc, char** argv) {
    // No GUI application is needed here: the OpenGL context belongs to the probe's process, and
    // QImage can write pictures without one.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
