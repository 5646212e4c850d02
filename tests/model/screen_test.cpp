// The running program on a display: with light and shadow on, the target
// shows a day and a night side; without, it is drawn evenly bright. Needs a
// display with OpenGL of its own (tests/support/own_display.sh runs it on
// one); otherwise it is skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "app/kretsora3dUnit.h"
#include "engine/state_engine.h"
#include "tests/support/gl_counts.h"
#include "tests/support/gl_test_main.h"
#include "tests/support/recording_platform.h"
#include "tests/support/run_folder.h"
#include "tests/support/settings_file.h"
#include "toolkit/radio_group.h"

namespace {

// Jupiter as target (line 0), hardware 3D off (line 1), seen from the
// highest camera height (line 6: the camera comes from the Sun, so from
// level its target shows a full phase, evenly bright, and from above its
// night side), the detailed world, only the target's objects shown.
const QByteArray kJupiterSettings = SettingsFile({{0, "7"}, {1, "1"}, {6, "10000"}, {settings::kWorldLine, "0"}});

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_TRUE(folder_.IsValid());
        ASSERT_TRUE(folder_.LinkWorlds(KRETSORA_RUN_DIR));
        ASSERT_TRUE(folder_.WriteSettings(kJupiterSettings));

        // Fixed start angles, so the view and its light are the same every run.
        SetRandomSource([](int n) { return n / 3; });
        form_ = std::make_unique<TKretsoraForm>(&platform_);
        form_->show();
        QApplication::processEvents();
        form_->FormPaint(form_.get());
        form_->Timer2->stop();
        form_->Timerfact->stop();
        if (!SceneStarted) GTEST_SKIP() << "the scene did not start";
        if (STATE_engine_render(STATE_window(form_->winId()), form_->CameraHandle) != 0)
            GTEST_SKIP() << "no OpenGL context";
    }
    void TearDown() override {
        form_.reset();
        SetRandomSource({});
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            form_->Timer2Timer(form_->Timer2);
            QApplication::processEvents();
        }
    }
    // The frames go on screen from a queue, a few behind the drawing and
    // on the presenter's own clock; on a busy machine its thread may not yet
    // have shown any frame of the last ticks. The events run (the GUI
    // thread reads the drawn frames back) until every frame drawn is shown,
    // or dropped for a newer one: the screen then holds the last.
    bool WaitUntilTheLastFrameIsShown() {
        const QDeadlineTimer deadline(20000);
        while (EngineCount("presented") + EngineCount("dropped") < EngineCount("rendered")) {
            if (deadline.hasExpired()) return false;
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }
    // The middle of the view, where the camera keeps its target, as on
    // screen once the last frame drawn is.
    QImage Middle() {
        QApplication::processEvents();
        EXPECT_TRUE(WaitUntilTheLastFrameIsShown()) << "frames still waiting: " << STATE3D_stats_line();
        const QRect g = form_->geometry();
        const int side = std::min(g.width(), g.height()) / 2;
        const QPixmap shot = form_->screen()->grabWindow(0, g.center().x() - side / 2, g.center().y() - side / 2,
                                                         side, side);
        return shot.toImage().convertToFormat(QImage::Format_RGB32);
    }

    RunFolder folder_;
    RecordingPlatform platform_;
    std::unique_ptr<TKretsoraForm> form_;
};

struct Brightness {
    double mean = 0;  // over the pixels brighter than space
    int count = 0;    // how many there are
};

// Space is black with single-pixel stars; a planet is a large bright area.
Brightness Measure(const QImage& image, const QImage& mask) {
    Brightness b;
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(mask.pixel(x, y)) < 40) continue;
            sum += qGray(image.pixel(x, y));
            ++b.count;
        }
    b.mean = b.count ? sum / b.count : 0;
    return b;
}

TEST_F(ScreenTest, LightAndShadowGiveTheTargetADayAndANightSide) {
    form_->RGLight->SetItemIndex(1);  // light and shadow off: evenly bright
    Ticks(300);
    const QImage unlit = Middle();
    const Brightness flat = Measure(unlit, unlit);
    ASSERT_GT(flat.count, unlit.width() * unlit.height() / 10) << "the target does not fill the view";

    form_->RGLight->SetItemIndex(0);
    Ticks(3);
    const QImage lit = Middle();
    // Over the same area, the lit planet is darker on the whole (its night
    // side) while its day side, however thin, is nearly as bright as the
    // texture.
    const Brightness shaded = Measure(lit, unlit);
    EXPECT_LT(shaded.mean, flat.mean * 0.9) << "no night side";
    int bright = 0;
    for (int y = 0; y < lit.height(); ++y)
        for (int x = 0; x < lit.width(); ++x) bright += qGray(lit.pixel(x, y)) > flat.mean * 0.8;
    EXPECT_GT(bright, flat.count / 20) << "no day side";
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RunTestsThenQuit(app);
}
