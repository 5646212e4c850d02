// Pictures of the view in the real program, as a person takes them: the
// keys pressed in the program's window, the files looked for in the user's
// pictures folder, the note looked for on the screen. The pictures folder is
// the one a Swedish desktop names (~/Bilder, through xdg-user-dirs); the
// program runs as a user would, without root's power to write into any
// folder, so that a folder the user may not write in is one for it too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <memory>

#include "tests/support/live_program.h"
#include "tests/support/run_folder.h"

namespace {

const QString kRunDir = QStringLiteral(KRETSORA_RUN_DIR);
const QString kProgram = kRunDir + "/kretsora3d";

constexpr int kStartMs = 90000;  // a start under llvmpipe on a loaded machine
constexpr int kSeeMs = 30000;    // for something to appear on the screen or in a folder

// The tour in the light world at 800 x 600, the settings' first choices.
constexpr const char* kSettings = "0\r\n0\r\n0\r\n1\r\n1\r\n1\r\n0\r\n1005\r\n75\r\n90\r\n1\r\n20\r\n0\r\n";

class ViewPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(kProgram) || !QFile::exists(kRunDir + "/3DKretsorasmall.wld"))
            GTEST_SKIP() << "the program or its worlds are not built";
        ASSERT_TRUE(folder_.IsValid());
        const QString why = display_.Start();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(folder_.LinkWorlds(kRunDir));
        ASSERT_TRUE(folder_.WriteSettings(kSettings));
        const QString home = folder_.FilePath("home");
        ASSERT_TRUE(QDir().mkpath(home + "/.config"));
        QFile dirs(home + "/.config/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        dirs.close();
        pictures_ = home + "/Bilder";
        program_ = std::make_unique<live::LiveProgram>(display_, kProgram, folder_.Path());
        program_->SetEnvironment("HOME", home);
        program_->SetEnvironment("XDG_CONFIG_HOME", home + "/.config");
        if (geteuid() == 0)
            program_->SetLauncher({"setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"});
    }
    void TearDown() override {
        QFile::setPermissions(pictures_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program_.reset();
    }

    QStringList Pictures() const { return QDir(pictures_).entryList({"*.png"}, QDir::Files, QDir::Name); }
    // Keys as a person presses them: into the program's window, focused.
    void Press(const QString& key) {
        display_.Xdo({"windowfocus", "--sync", program_->StartedWindows().value(0)});
        display_.Key(key);
    }
    // The note's corner of the screen shows a line of text: light letters
    // on black, more of them than the stars there have.
    bool NoteShown() const {
        const QRect corner(0, live::kScreenHeight - 50, 600, 50);
        return live::LookAt(display_.Screenshot(), corner).light > 0.005;
    }
    bool NoteGone() const { return !NoteShown(); }

    RunFolder folder_;
    live::LiveDisplay display_;
    std::unique_ptr<live::LiveProgram> program_;
    QString pictures_;
};

// Two presses make two files, made in a folder that was missing, each a
// PNG of the frame at its resolution, and the note tells; a folder the
// user may not write in gets a note too, no file, and the program goes on.
TEST_F(ViewPictureTest, EachPressSavesAPictureAndAnUnwritableFolderOnlyGetsANote) {
    ASSERT_TRUE(program_->Start());
    ASSERT_EQ(program_->WaitForScene(kStartMs), program_->Pid()) << "the program " << program_->State().toStdString();
    ASSERT_TRUE(live::WaitUntil([&] { return NoteGone(); }, kSeeMs)) << "no note before a picture";
    Press("o");
    Press("l");
    Press("ctrl+s");
    Press("Print");
    ASSERT_TRUE(live::WaitUntil([&] { return Pictures().size() == 2; }, kSeeMs)) << Pictures().join(' ').toStdString();
    for (const QString& name : Pictures()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(name.startsWith("Kretsora-"));
        QImageReader reader(pictures_ + "/" + name);
        EXPECT_EQ(reader.format(), "png");
        const QImage picture = reader.read();
        EXPECT_EQ(picture.size(), QSize(800, 600)) << "the frame as drawn, not the screen";
        EXPECT_GT(live::BrightSpots(picture, picture.rect()), 10) << "the stars of the view";
    }
    EXPECT_TRUE(live::WaitUntil([&] { return NoteShown(); }, kSeeMs)) << "a note tells where they went";
    ASSERT_TRUE(live::WaitUntil([&] { return NoteGone(); }, kSeeMs)) << "and goes after a while";

    ASSERT_TRUE(QFile::setPermissions(pictures_, QFile::ReadOwner | QFile::ExeOwner));
    Press("ctrl+s");
    EXPECT_TRUE(live::WaitUntil([&] { return NoteShown(); }, kSeeMs)) << "a note tells why not";
    EXPECT_EQ(Pictures().size(), 2);
    EXPECT_EQ(QDir(pictures_).entryList(QDir::Files | QDir::Hidden).size(), 2) << "nothing half-written";
    EXPECT_TRUE(program_->Running()) << "the program " << program_->State().toStdString();
    EXPECT_EQ(program_->StartedWindows().size(), 1);
}

}  // namespace
