// The start-up's error paths on the real program. After the card's error
// box or a failed scene start, each answered as a person answers a box (the
// box focused, then Return pressed), the scene starts with nothing more
// happening on the screen; a scene start that fails every time ends the
// program after a few tries; a failed world load is told even where
// error.log is a FIFO. The faults are put into the real engine by a
// library loaded ahead of it (engine_faults.cpp). The program draws frames
// only once its scene has started; the engine's statistics file counts them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include "tests/support/live_program.h"
#include "tests/support/run_folder.h"

namespace {

const QString kRunDir = QStringLiteral(KRETSORA_RUN_DIR);
const QString kProgram = kRunDir + "/kretsora3d";
const QString kErrorCaption = QStringLiteral("Error");          // the card's error box
const QString kMessageCaption = QString::fromUtf8(live::kBoxTitle);  // the scene start's error box

constexpr int kStartMs = 90000;  // a start under llvmpipe on a loaded machine
constexpr int kBoxMs = 30000;    // for a box to open or close

class StartRetryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(kProgram) || !QFile::exists(kRunDir + "/3DKretsorasmall.wld"))
            GTEST_SKIP() << "the program or its worlds are not built";
        ASSERT_TRUE(folder_.IsValid());
        const QString why = display_.Start();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(folder_.LinkWorlds(kRunDir));
        program_ = std::make_unique<live::LiveProgram>(display_, kProgram, folder_.Path());
        program_->SetEnvironment("LD_PRELOAD", QStringLiteral(ENGINE_FAULTS));
        program_->SetEnvironment("STATE3D_STATS", folder_.FilePath("stats.txt"));
    }
    void TearDown() override { program_.reset(); }

    // Frames drawn so far, by the last line of the statistics file.
    long long Rendered() const {
        const QString text = QString::fromLatin1(live::ReadFile(folder_.FilePath("stats.txt")));
        const auto all = QRegularExpression(QStringLiteral("rendered=(\\d+)")).globalMatch(text);
        long long last = 0;
        for (auto it = all; it.hasNext();) last = it.next().captured(1).toLongLong();
        return last;
    }
    bool Ended() const { return live::ProcessesOf(kProgram, folder_.Path()).empty(); }

    // Waits for a box with this caption, answers it with Return and waits
    // until it has closed. False when the program ended, or no box came.
    // `whileOpen` looks at the program while the box is still on the screen.
    bool AnswerBox(const QString& caption, const std::function<void()>& whileOpen = {}) {
        const QString box = display_.WaitForBox(kBoxMs, caption, [&] { return Ended(); });
        if (box.isEmpty()) return false;
        if (whileOpen) whileOpen();
        return display_.Answer(box, kBoxMs, caption);
    }

    // The scene runs: the engine draws frames.
    bool SceneRuns() { return live::WaitUntil([&] { return Rendered() > 0; }, kStartMs); }

    RunFolder folder_;  // the program's working folder
    live::LiveDisplay display_;
    std::unique_ptr<live::LiveProgram> program_;
};

TEST_F(StartRetryTest, TheSceneStartsOnceTheCardsErrorBoxIsAnswered) {
    program_->SetEnvironment("KRETSORA_FAULT_CARD", "1");
    ASSERT_TRUE(program_->Start());
    // Counted while the box is open: once it is answered the scene may start
    // and draw at once.
    long long beforeAnswer = -1;
    ASSERT_TRUE(AnswerBox(kErrorCaption, [&] { beforeAnswer = Rendered(); })) << "no error box for the card";
    EXPECT_EQ(beforeAnswer, 0) << "frames before the box was answered";
    EXPECT_TRUE(SceneRuns()) << "the scene did not start after the box: hung";
    EXPECT_TRUE(display_.TopWindows(kMessageCaption).isEmpty() && display_.TopWindows(kErrorCaption).isEmpty());
}

TEST_F(StartRetryTest, TheSceneStartsOnceTheSceneStartsErrorBoxIsAnswered) {
    program_->SetEnvironment("KRETSORA_FAULT_HARDWARE", "1");
    program_->SetEnvironment("KRETSORA_FAULT_SCENE", "1");
    ASSERT_TRUE(program_->Start());
    ASSERT_TRUE(AnswerBox(kMessageCaption)) << "no box for the failed scene start";
    EXPECT_TRUE(SceneRuns()) << "the scene did not start after the box: hung";
    EXPECT_FALSE(Ended());
}

TEST_F(StartRetryTest, ASceneStartThatAlwaysFailsIsTriedThreeTimesThenTheProgramEnds) {
    program_->SetEnvironment("KRETSORA_FAULT_HARDWARE", "1");
    program_->SetEnvironment("KRETSORA_FAULT_SCENE", "1000");
    ASSERT_TRUE(program_->Start());
    int boxes = 0;
    while (boxes < 10 && AnswerBox(kMessageCaption)) ++boxes;
    EXPECT_EQ(boxes, 3);
    EXPECT_TRUE(live::WaitUntil([&] { return Ended(); }, kBoxMs)) << "the program did not end: hung";
    EXPECT_EQ(Rendered(), 0);
}

// A FIFO named error.log and no world to load: the load's failure is told,
// and the program ends once it is answered, instead of waiting for ever on
// the FIFO to write why.
TEST_F(StartRetryTest, AFifoNamedErrorLogDoesNotHoldUpTheFailedLoadsBox) {
    for (const char* world : {"3DKretsora.wld", "3DKretsorasmall.wld"})
        ASSERT_TRUE(QFile::remove(folder_.FilePath(world)));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder_.FilePath("error.log")).constData(), 0644), 0);
    program_->SetEnvironment("KRETSORA_FAULT_HARDWARE", "1");
    ASSERT_TRUE(program_->Start());
    ASSERT_TRUE(AnswerBox(kErrorCaption)) << "no box for the failed load: hung";
    EXPECT_TRUE(live::WaitUntil([&] { return Ended(); }, kBoxMs)) << "the program did not end";
    EXPECT_TRUE(QFileInfo(folder_.FilePath("error.log")).isFile());
    EXPECT_TRUE(
        live::ReadFile(folder_.FilePath("error.log")).contains("3DKretsorasmall.wld: the world file does not exist"));
}

// The light world with its camera under another name: the program could
// show nothing through it, so the load fails with its box and the reason
// in error.log, and the program ends once the box is answered; no frame is
// drawn.
TEST_F(StartRetryTest, AWorldWhoseCameraHasAnotherNameIsAFailedLoad) {
    QByteArray world = live::ReadFile(kRunDir + "/3DKretsorasmall.wld");
    ASSERT_TRUE(world.contains("\ncamera camera "));
    world.replace("\ncamera camera ", "\ncamera kamera ");
    ASSERT_TRUE(QFile::remove(folder_.FilePath("3DKretsorasmall.wld")));
    QFile copy(folder_.FilePath("3DKretsorasmall.wld"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(world) == world.size());
    copy.close();
    program_->SetEnvironment("KRETSORA_FAULT_HARDWARE", "1");
    ASSERT_TRUE(program_->Start());
    ASSERT_TRUE(AnswerBox(kErrorCaption, [&] {
        // With KRETSORA_SHOTS naming a folder, the box is kept there for a look.
        const QString shots = qEnvironmentVariable("KRETSORA_SHOTS");
        if (!shots.isEmpty() && QDir().mkpath(shots)) display_.Screenshot().save(shots + "/camera-of-another-name.png");
    })) << "no box for the failed load";
    EXPECT_TRUE(live::WaitUntil([&] { return Ended(); }, kBoxMs)) << "the program did not end";
    EXPECT_TRUE(live::ReadFile(folder_.FilePath("error.log"))
                    .contains("3DKretsorasmall.wld: no camera 'camera', the one the program looks through; the "
                              "world's camera is 'kamera'"));
    EXPECT_EQ(Rendered(), 0);
}

}  // namespace
