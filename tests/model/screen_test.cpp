// The running program on a display: with light and shadow on, the target
// shows a day and a night side; without, it is drawn evenly bright. Needs a
// display with OpenGL of its own (tests/support/own_display.sh runs it on
// one); otherwise it is skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "app/kretsora3dUnit.h"
#include "engine/state_engine.h"
#include "tests/support/gl_counts.h"
#include "tests/support/recording_platform.h"
#include "toolkit/radio_group.h"
#include "tests/support/gl_test_main.h"

namespace {

// Jupiter as target, the detailed world, only the target's objects shown.
constexpr const char* kJupiterSettings = "7\r\n1\r\n0\r\n1\r\n1\r\n1\r\n0\r\n1005\r\n75\r\n90\r\n0\r\n20\r\n0\r\n";

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        const QString run = QStringLiteral(KRETSORA_RUN_DIR);
        for (const char* name : {"3DKretsora.wld", "3DKretsorasmall.wld", "Bitmaps"})
            ASSERT_TRUE(QFile::link(run + "/" + name, dir_.filePath(name))) << name;
        QDir::setCurrent(dir_.path());
        QFile ini("Kretsi.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(kJupiterSettings);
        ini.close();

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
        if (!previous_.isEmpty()) QDir::setCurrent(previous_);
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

    RecordingPlatform platform_;
    std::unique_ptr<TKretsoraForm> form_;

private:
    QTemporaryDir dir_;
    QString previous_;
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
