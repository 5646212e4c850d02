// "Spara ändringar", "Återställ alla inställningar" and the world switch.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <csignal>
#include <functional>

#include <QCloseEvent>
#include <QDir>

#include "assets/texts.h"
#include "tests/settings/settings_fixture.h"

namespace {

const Values kCustom = {3, 0, 2, 0, 0, 0, -250, 2000, 40, 120, 0, 55, 1};

// Counts the close events the window receives.
class CloseCounter : public QObject {
public:
    int closes = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) ++closes;
        return false;
    }
};

// Sets or clears the immutable attribute, which stops even root from
// changing a file or a folder's entries. False where the filesystem or the
// process's capabilities do not allow it.
bool SetImmutable(const QString& path, bool on) {
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

// A way to make saving fail, undone when it goes out of scope; `set` is
// false where this system does not allow it.
struct Blocker {
    bool set = false;
    std::function<void()> undo;
    ~Blocker() {
        if (set && undo) undo();
    }
};

std::unique_ptr<Blocker> MakeImmutable(const QString& path) {
    auto b = std::make_unique<Blocker>();
    b->set = SetImmutable(path, true);
    b->undo = [path] { SetImmutable(path, false); };
    return b;
}

// Files may grow to only a few bytes: the disk is full halfway through.
std::unique_ptr<Blocker> LimitFileSize(rlim_t bytes) {
    auto b = std::make_unique<Blocker>();
    rlimit old{};
    if (getrlimit(RLIMIT_FSIZE, &old) != 0) return b;
    auto oldSignal = signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of ending the process
    rlimit small = old;
    small.rlim_cur = bytes;
    b->set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    b->undo = [old, oldSignal] {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldSignal);
    };
    return b;
}

class SaveResetSwitchTest : public SettingsTest {
protected:
    void SetControls(const Values& values) {
        const auto controls = settings::SettingControls(*form);
        for (int i = 0; i < settings::kLineCount; ++i) controls[i].Set(values[i]);
    }
    QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
};

TEST_F(SaveResetSwitchTest, SaveWritesThirteenCrLfLinesFromTheControls) {
    WriteSettings("junk\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n");
    MakeForm();
    SetControls({3, -5, 2, 0, 0, 0, -250, 2000, 40, 120, 0, 55, 1});  // -5 selects nothing

    form->ButtonSaveClick(form.get());

    EXPECT_EQ(ReadSettings(), QByteArray("3\r\n-1\r\n2\r\n0\r\n0\r\n0\r\n-250\r\n2000\r\n40\r\n120\r\n0\r\n55\r\n1\r\n"));
    EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kSaved)});
    EXPECT_EQ(form->SettingsLines().Count(), 13);
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"Kretsi.ini"});  // no temporary left
}

// Places where the new file cannot go, or cannot be completed. Each leaves
// the old file as it was, shows the error and keeps the new lines in the list.
struct FailCase {
    const char* name;
    std::function<std::unique_ptr<Blocker>()> block;
};

void PrintTo(const FailCase& c, std::ostream* out) { *out << c.name; }

class FailedSaveTest : public SaveResetSwitchTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedSaveTest, KeepsTheOldFileAndSaysSo) {
    const QByteArray old = FileOf({"1", "2", "3"}, "\n");
    WriteSettings(old);
    MakeForm();
    std::unique_ptr<Blocker> blocker = GetParam().block();
    if (!blocker->set) GTEST_SKIP() << "saving cannot be made to fail this way here";

    form->ButtonSaveClick(form.get());
    blocker.reset();

    EXPECT_EQ(ReadSettings(), old);
    EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kSaveError)});
    EXPECT_EQ(form->SettingsLines().Count(), 13);
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"Kretsi.ini"});  // no temporary left
}

// Both a folder and a file that cannot be changed.
std::unique_ptr<Blocker> MakeBothImmutable() {
    std::shared_ptr<Blocker> file = MakeImmutable("Kretsi.ini");
    std::shared_ptr<Blocker> folder = MakeImmutable(QDir::currentPath());
    auto b = std::make_unique<Blocker>();
    b->set = file->set && folder->set;
    b->undo = [file, folder]() mutable {
        folder.reset();
        file.reset();
    };
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Places, FailedSaveTest,
    ::testing::Values(FailCase{"ReadOnlyFolderAndFile", MakeBothImmutable},
                      FailCase{"OldFileCannotBeReplaced", [] { return MakeImmutable("Kretsi.ini"); }},
                      FailCase{"DiskFullHalfway", [] { return LimitFileSize(10); }}),
    [](const auto& test) { return std::string(test.param.name); });

// A folder where no new file can be made still holds a file that can be
// written: the save writes it in place, as a plain write of the file would.
TEST_F(SaveResetSwitchTest, ReadOnlyFolderWithAWritableFileIsSavedInPlace) {
    WriteSettings(FileOf({"1", "2", "3"}, "\n"));
    struct stat before {}, after {};
    ASSERT_EQ(stat("Kretsi.ini", &before), 0);
    MakeForm();
    SetControls(kCustom);
    std::unique_ptr<Blocker> folder = MakeImmutable(QDir::currentPath());
    if (!folder->set) GTEST_SKIP() << "the folder cannot be made read-only here";

    form->ButtonSaveClick(form.get());
    folder.reset();

    EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kSaved)});
    EXPECT_EQ(ReadSettings(), FileOf({"3", "0", "2", "0", "0", "0", "-250", "2000", "40", "120", "0", "55", "1"}));
    ASSERT_EQ(stat("Kretsi.ini", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, written over
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"Kretsi.ini"});
}

TEST_F(SaveResetSwitchTest, TheFileKeepsItsPermissionBits) {
    WriteSettings(FileOf({"1"}));
    ASSERT_EQ(chmod("Kretsi.ini", 0640), 0);
    MakeForm();
    form->ButtonSaveClick(form.get());
    EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kSaved)});
    struct stat st {};
    ASSERT_EQ(stat("Kretsi.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A file its owner made read-only: root may write it and it stays
    // read-only; anybody else is told the save failed.
    NextCase();
    WriteSettings(FileOf({"1"}));
    ASSERT_EQ(chmod("Kretsi.ini", 0444), 0);
    MakeForm();
    form->ButtonSaveClick(form.get());
    ASSERT_EQ(stat("Kretsi.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    if (geteuid() == 0) {
        EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kSaved)});
        EXPECT_EQ(ReadSettings().count('\n'), 13);
    } else {
        EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kSaveError)});
        EXPECT_EQ(ReadSettings(), FileOf({"1"}));
    }
}

// Settings kept in a file elsewhere, linked in: saved there, the link kept.
TEST_F(SaveResetSwitchTest, ALinkedFileIsSavedWhereTheLinkLeads) {
    ASSERT_TRUE(QDir().mkdir("dotfiles"));
    QFile target("dotfiles/kretsi.ini");
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(FileOf({"5"}));
    target.close();
    ASSERT_TRUE(QFile::link("dotfiles/kretsi.ini", "Kretsi.ini"));
    MakeForm();
    EXPECT_EQ(ListLines(), std::vector<std::string>{"5"});
    form->ButtonSaveClick(form.get());
    EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kSaved)});
    EXPECT_EQ(QFileInfo("Kretsi.ini").symLinkTarget(), QFileInfo("dotfiles/kretsi.ini").absoluteFilePath());
    EXPECT_EQ(ReadSettings().count('\n'), 13);
    EXPECT_EQ(QDir("dotfiles").entryList(QDir::Files | QDir::Hidden), QStringList{"kretsi.ini"});
}

// A link to something that is no regular file, or to nothing: the save
// fails, and neither the link nor what it leads to is replaced or made.
TEST_F(SaveResetSwitchTest, ALinkToAnythingButARegularFileIsNeverSavedThrough) {
    const struct {
        const char* name;
        const char* target;
        std::function<void()> make;
    } cases[] = {
        {"a device", "/dev/null", [] {}},
        {"a FIFO", "pipe", [] { ASSERT_EQ(mkfifo("pipe", 0644), 0); }},
        {"a folder", "folder", [] { ASSERT_TRUE(QDir().mkdir("folder")); }},
        {"nothing", "gone.ini", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        c.make();
        ASSERT_TRUE(QFile::link(c.target, "Kretsi.ini"));
        struct stat before {};
        const bool targetExists = stat(c.target, &before) == 0;
        MakeForm();
        form->ButtonSaveClick(form.get());
        EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kSaveError)});
        EXPECT_EQ(QFileInfo("Kretsi.ini").symLinkTarget(), QFileInfo(c.target).absoluteFilePath());
        struct stat after {};
        EXPECT_EQ(stat(c.target, &after) == 0, targetExists);
        if (targetExists) {
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        EXPECT_TRUE(QDir().entryList({"Kretsi.ini.*"}, QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    }
}

// A save killed between writing its temporary file and putting it in place
// leaves "Kretsi.ini.XXXXXX" behind; the next start removes it, and only it.
TEST_F(SaveResetSwitchTest, AStartRemovesWhatAKilledSaveLeftBehind) {
    const auto make = [](const char* name, const QByteArray& bytes, int ageSeconds) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const timespec times[2] = {{time(nullptr) - ageSeconds, 0}, {time(nullptr) - ageSeconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, name, times, 0), 0);
    };
    WriteSettings(FileOf({"1"}));
    make("Kretsi.ini.Ab3dE9", FileOf({"0", "1", "2"}), 3600);  // a save cut off an hour ago
    make("Kretsi.ini.Zx81Qa", FileOf({"0", "1", "2"}), 0);     // another program saving now
    make("Kretsi.ini.backup", FileOf({"0", "1", "2"}), 3600);  // the user's own copy
    make("Kretsi.ini.Qq12Ww", "not settings", 3600);           // nor a save of ours
    MakeForm();
    QStringList left = QDir().entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"Kretsi.ini", "Kretsi.ini.Qq12Ww", "Kretsi.ini.Zx81Qa", "Kretsi.ini.backup"}));
    EXPECT_EQ(ListLines(), std::vector<std::string>{"1"});
}

TEST_F(SaveResetSwitchTest, SaveIntoAFolderOrAMissingPlaceSaysSo) {
    // A folder named like the file.
    ASSERT_TRUE(QDir().mkdir("Kretsi.ini"));
    MakeForm();
    form->ButtonSaveClick(form.get());
    EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kSaveError)});
    EXPECT_TRUE(QFileInfo("Kretsi.ini").isDir());

    // The working folder itself has gone.
    NextCase();
    MakeForm();
    const QString here = QDir::currentPath();
    QDir().mkdir("gone");
    QDir::setCurrent("gone");
    ASSERT_TRUE(QDir(here).rmdir("gone"));
    form->ButtonSaveClick(form.get());
    QDir::setCurrent(here);
    EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kSaveError)});
}

TEST_F(SaveResetSwitchTest, ResetAnsweredNoChangesNothing) {
    WriteSettings(FileOf({"5"}));
    MakeForm();
    SetControls(kCustom);
    form->SettingsLines().Clear();
    form->SettingsLines().Append("kept");
    rec::ClearLog();
    platform.answerYes = false;

    form->Button8Click(form.get());

    EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kResetQuestion)});
    EXPECT_EQ(ControlValues(), kCustom);
    EXPECT_EQ(ListLines(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(rec::Calls().empty());
    EXPECT_EQ(ReadSettings(), FileOf({"5"}));
}

TEST_F(SaveResetSwitchTest, ResetAnsweredYesRestoresTenControlsAndWritesNothing) {
    WriteSettings(FileOf({"5"}));
    MakeForm();
    SetControls(kCustom);
    rec::ClearLog();
    OrbitSpeed = kUntouchedSpeed;

    form->Button8Click(form.get());

    // The Sun, the world and the spin speed keep theirs.
    EXPECT_EQ(ControlValues(), (Values{0, 0, 0, 0, 1, 1, 0, 1005, 75, 90, 0, 55, 0}));
    EXPECT_EQ(HandlersRun(), "gfx480000 card1 gfx480000 speed scale zoom");  // no spin
    EXPECT_EQ(LightingOn, 1);
    EXPECT_EQ(ListLines(), DefaultLines());
    EXPECT_EQ(ReadSettings(), FileOf({"5"}));

    // A later save writes the controls, not the list the reset filled.
    form->ButtonSaveClick(form.get());
    EXPECT_EQ(ReadSettings(), FileOf({"0", "0", "0", "0", "1", "1", "0", "1005", "75", "90", "0", "55", "0"}));
}

TEST_F(SaveResetSwitchTest, WorldSwitchBeforeTheSceneHasStartedDoesNothing) {
    MakeForm();
    form->RGWorld->SetItemIndex(0);
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_FALSE(QFile::exists("Kretsi.ini"));
    EXPECT_EQ(RestartCode, 0);
}

TEST_F(SaveResetSwitchTest, WorldSwitchAnsweredNoKeepsTheChoiceForALaterSave) {
    MakeForm();
    SceneStarted = true;
    CloseCounter counter;
    form->installEventFilter(&counter);
    platform.answerYes = false;

    form->RGWorld->SetItemIndex(0);

    EXPECT_EQ(platform.Texts(), std::vector<QString>{Text(texts::kRestartQuestion)});
    EXPECT_EQ(form->RGWorld->ItemIndex(), 0);
    EXPECT_EQ(RestartCode, 0);
    EXPECT_EQ(counter.closes, 0);
    EXPECT_FALSE(QFile::exists("Kretsi.ini"));

    form->ButtonSaveClick(form.get());
    EXPECT_EQ(form->SettingsLines().Line(settings::kWorldLine), "0");
}

TEST_F(SaveResetSwitchTest, WorldSwitchAnsweredYesSavesClosesAndRelaunchesOnce) {
    const struct {
        const char* name;
        bool blockSave;
        const char* message;
    } cases[] = {{"save succeeds", false, texts::kSaved}, {"save fails", true, texts::kSaveError}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        if (c.blockSave) {
            ASSERT_TRUE(QDir().mkdir("Kretsi.ini"));
        }
        MakeForm();
        SceneStarted = true;
        CloseCounter counter;
        form->installEventFilter(&counter);

        form->RGWorld->SetItemIndex(0);

        EXPECT_EQ(platform.Texts(), (std::vector<QString>{Text(texts::kRestartQuestion), Text(c.message)}));
        EXPECT_EQ(counter.closes, 1);
        EXPECT_EQ(platform.relaunches, 1);
        EXPECT_EQ(RestartCode, 0);  // taken back by the close handler
        // Saved with the new world, which the new program reads.
        EXPECT_EQ(form->SettingsLines().Line(settings::kWorldLine), "0");
        if (!c.blockSave) {
            EXPECT_EQ(ReadSettings().split('\n').value(10), "0\r");
        }
    }
}

}  // namespace
