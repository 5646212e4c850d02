// Reading "Kretsi.ini" whatever lies under that name: the window's creation
// and the scene start both fall back to the defaults, quickly and safely.
#include <sys/fsuid.h>
#include <sys/stat.h>

#include <QDir>
#include <functional>

#include "tests/settings/settings_fixture.h"
#include "toolkit/track_bar.h"

namespace {

// A settings file that gives the default values back.
QByteArray Good() { return FileOf(DefaultLines()); }

struct ReadCase {
    const char* name;
    std::function<void()> make;  // puts something named "Kretsi.ini" in the working directory
    bool readable;               // false: the defaults alone stand in for it
    int fileLines;               // lines it gives (-1: good lines, all applied, none appended)
};

void Write(const QByteArray& bytes) {
    QFile f("Kretsi.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray Binary(int size) {
    QByteArray bytes(size, '\0');
    quint32 x = 12345;
    for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 24);
    return bytes;
}

int LineCountOf(const QByteArray& bytes) {
    int lines = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        if (bytes[i] == '\r' || bytes[i] == '\n') ++lines;
    }
    return lines + (!bytes.isEmpty() && bytes.back() != '\r' && bytes.back() != '\n');
}

std::vector<ReadCase> Cases() {
    static const QByteArray binary = Binary(64 * 1024);
    return {
        {"empty file", [] { Write({}); }, true, 0},
        {"binary bytes", [] { Write(binary); }, true, LineCountOf(binary)},
        {"NUL byte after a number", [] { Write(QByteArray("0\0", 2) + Good()); }, true, 13},
        {"a million lines after good ones", [] { Write(Good() + QByteArray("7\r\n").repeated(1000000)); }, true,
         -1},
        {"one line of many megabytes", [] { Write(QByteArray(40 * 1024 * 1024, '7')); }, true, 1},
        // A broken disk may report a file far larger than memory; it reads as zeros.
        {"a file of 64 GB of zeros",
         [] {
             QFile f("Kretsi.ini");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(qint64(64) << 30));
         },
         true, 1},
        {"a directory", [] { ASSERT_TRUE(QDir().mkdir("Kretsi.ini")); }, false, 0},
        {"a named pipe", [] { ASSERT_EQ(mkfifo("Kretsi.ini", 0644), 0); }, false, 0},
        {"a link to an endless device", [] { ASSERT_TRUE(QFile::link("/dev/zero", "Kretsi.ini")); }, false, 0},
        {"a dangling link", [] { ASSERT_TRUE(QFile::link("gone.ini", "Kretsi.ini")); }, false, 0},
    };
}

using SettingsReadTest = SettingsTest;

TEST_F(SettingsReadTest, AnythingNamedKretsiIniGivesTheFallback) {
    for (const ReadCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        NextCase();
        c.make();

        MakeForm();
        form->ReadSettingsAtCreation();
        const int atCreation = form->SettingsLines().Count();
        form->ApplySettingsAtStart(form.get());
        form->ApplyWorldRules();

        const std::vector<std::string> lines = ListLines();
        if (c.fileLines < 0) {
            // The good lines were applied; what follows them is never used.
            EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 13), DefaultLines());
            EXPECT_EQ(form->TrackSpeed->Position(), 1005);
            EXPECT_GT(atCreation, 13);
            continue;
        }
        // At creation an unreadable file gives the defaults alone; a readable
        // one its own lines, converted only at the scene start.
        EXPECT_EQ(atCreation, c.readable ? c.fileLines : 13);
        ASSERT_EQ(int(lines.size()), c.fileLines + 13);
        EXPECT_EQ(std::vector<std::string>(lines.end() - 13, lines.end()), DefaultLines());
        EXPECT_EQ(form->TrackSpeed->Position(), 1000);  // nothing applied
        EXPECT_FALSE(form->RGAtmos->isEnabled());
        EXPECT_EQ(LightingOn, 1);
    }
}

// Checks file permissions as an ordinary user would meet them, for as long
// as it lives: root reads every file whatever its mode.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : previous_(setfsuid(kNobody)) {}
    ~AsOrdinaryUser() { setfsuid(previous_); }
    static bool Active() { return setfsuid(-1) == kNobody; }

private:
    static constexpr uid_t kNobody = 65534;
    uid_t previous_;
};

TEST_F(SettingsReadTest, FileWithoutReadPermissionGivesTheFallback) {
    Write(FileOf({"3", "0", "2"}));
    ASSERT_TRUE(QFile::setPermissions("Kretsi.ini", QFileDevice::WriteOwner));
    MakeForm();
    {
        AsOrdinaryUser user;
        if (!AsOrdinaryUser::Active() || QFile("Kretsi.ini").open(QIODevice::ReadOnly))
            GTEST_SKIP() << "permissions cannot be made to count here";
        form->ReadSettingsAtCreation();
        EXPECT_EQ(ListLines(), DefaultLines());
        form->ApplySettingsAtStart(form.get());
    }
    form->ApplyWorldRules();
    EXPECT_EQ(ListLines(), DefaultLines());
    EXPECT_EQ(form->RGobj->ItemIndex(), 0);  // nothing applied
    EXPECT_FALSE(form->RGAtmos->isEnabled());
}

TEST_F(SettingsReadTest, CreationReadsTheLinesUnconverted) {
    Write("0\r\n 1x\r\n\r\n");
    MakeForm();
    form->ReadSettingsAtCreation();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"0", " 1x", ""}));
    EXPECT_EQ(form->SettingsLines().Line(10), QString());
}

TEST_F(SettingsReadTest, NameIsMatchedWithoutRegardToCase) {
    QFile f("KRETSI.INI");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(FileOf({"7"}));
    f.close();
    MakeForm();
    form->ReadSettingsAtCreation();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"7"}));

    form->ButtonSaveClick(form.get());
    // The one file was replaced, not joined by a second one.
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{"KRETSI.INI"});
    QFile saved("KRETSI.INI");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(LineCountOf(saved.readAll()), 13);
}

}  // namespace
