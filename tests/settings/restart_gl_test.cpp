// The real program on an X display of its own: settings changed in the panel are
// saved, the world switch saves and starts the program anew, and the new
// program's panel holds what was saved (saving it again writes the same
// values). The program is driven like a user, with mouse clicks and the
// Return key (tests/support/live_program.h); where the controls lie is read
// from a window built here with the same design.
#include <QFile>
#include <QRadioButton>
#include <QThread>
#include <memory>
#include <optional>

#include "tests/settings/settings_fixture.h"
#include "tests/support/live_program.h"
#include "toolkit/controls.h"

namespace {

const QString kRunDir = QStringLiteral(KRETSORA_RUN_DIR);
const QString kProgram = kRunDir + "/kretsora3d";

constexpr int kStartMs = 90000;  // a start under llvmpipe on a loaded machine
constexpr int kBoxMs = 15000;    // for a box to open or close

class RestartTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        if (!QFile::exists(kProgram) || !QFile::exists(kRunDir + "/3DKretsora.wld"))
            GTEST_SKIP() << "the program or its worlds are not built";
        const QString why = display_.Start();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(runFolder.LinkWorlds(kRunDir));
        // Where the controls are: a window of the same design.
        live::LayOutAsOnScreen(&MakeForm());
        program_ = std::make_unique<live::LiveProgram>(display_, kProgram, runFolder.Path());
    }
    void TearDown() override {
        program_.reset();  // ends the first program and the one it started
        SettingsTest::TearDown();
    }

    // A click, and a moment for the program to take it before the next.
    void ClickAt(QPoint at) {
        display_.Click(at);
        QThread::msleep(300);
    }
    void Click(QWidget* w) { ClickAt(live::OnScreen(form.get(), w)); }
    // On the item's round mark: only the mark and the caption take clicks.
    void ClickItem(TRadioGroup* group, int item) { ClickAt(live::RadioMark(form.get(), group->Button(item))); }
    // A click on a track bar's groove, three quarters along: a page up from
    // a position left of there.
    void ClickGroove(TTrackBar* bar) {
        const std::optional<QPoint> at = live::GroovePoint(form.get(), bar, 0.75);
        if (!at) return ADD_FAILURE() << "no groove found on " << bar->objectName().toStdString();
        ClickAt(*at);
    }

    // Saves through the button and answers its message.
    void Save() {
        Click(form->ButtonSave);
        ASSERT_TRUE(display_.AnswerNextBox(kBoxMs)) << "no message after saving";
    }

    live::LiveDisplay display_;
    std::unique_ptr<live::LiveProgram> program_;
};

TEST_F(RestartTest, SavedSettingsComeBackAfterTheWorldSwitch) {
    WriteSettings(FileOf(DefaultLines()));  // the light world
    ASSERT_TRUE(program_->Start());
    const qint64 started = program_->Pid();
    ASSERT_EQ(program_->WaitForScene(kStartMs), started) << "the program did not start its scene: it " << program_->State().toStdString();

    Click(form->Button5);                      // "Visa inställningar"
    ClickItem(form->RGObjectsVisible, 0);      // "Ja"
    ClickItem(form->RGAtmos, 0);               // disabled in the light world: stays "Nej"
    ClickGroove(form->RotateSpeed);            // a page (10) up
    Save();
    std::vector<std::string> saved = DefaultLines();
    saved[5] = "0";
    saved[11] = "30";
    EXPECT_EQ(ReadSettings(), FileOf(saved));

    // The other world: Yes to the question, OK to the save message, and the
    // program closes and starts anew.
    ClickItem(form->RGWorld, 0);
    ASSERT_TRUE(display_.AnswerNextBox(kBoxMs)) << "no question";
    ASSERT_TRUE(display_.AnswerNextBox(kBoxMs)) << "no save message";
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "the first program did not close";
    saved[10] = "0";
    EXPECT_EQ(ReadSettings(), FileOf(saved));

    const qint64 second = program_->WaitForScene(kStartMs, started);
    ASSERT_GT(second, 0) << "no new program started";
    EXPECT_EQ(program_->StartedWindows().size(), 1);  // exactly one new instance

    // The detailed world enables the atmospheres; everything else was
    // restored from the file, so saving again writes it back unchanged.
    Click(form->Button5);
    ClickItem(form->RGAtmos, 0);
    Save();
    saved[4] = "0";
    EXPECT_EQ(ReadSettings(), FileOf(saved));

    Click(form->Button1);  // "Avsluta"
    EXPECT_TRUE(live::WaitUntil([&] { return program_->StartedWindows().isEmpty(); }, 20000))
        << "the program did not end";
}

}  // namespace
