// Start-up, first paint, close and relaunch, and the panel toggles.
//
// The first paint loads the world and takes the camera; the scene start
// follows in the same paint. Modal boxes run nested event loops, so a paint
// can arrive while either of the two is still running: such a paint does
// nothing then and is repeated once the running one has finished.
//
// Closing a box brings no paint of the main window with it: the window
// system shows the window's kept content again without one. So where the
// scene start has to wait for a box (the card's error, a failed scene
// start), it is asked for again by a timer rather than left to a paint that
// may never come.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <exception>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "settings/settings_lines.h"
#include "toolkit/controls.h"
#include "toolkit/platform.h"
#include "toolkit/radio_group.h"

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Sets a flag for the lifetime of the guard, also when an exception leaves.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

// A scene start that raises an error is tried this many times in all, each
// retry a little later than the last, in case what failed was passing.
// After the last the program ends, as after a failed world load: a window
// without its scene offers nothing, not even the menu to end it with.
constexpr int kSceneStartTries = 3;
constexpr int kFirstRetryMs = 1000;

// Line 10 of the settings chooses the world.
const char* WorldFile(const TLineStore& settings) {
    return settings::IsDetailedWorld(settings) ? world::kDetailedWorld : world::kLightWorld;
}

}  // namespace

void TKretsoraForm::FormCreate(QObject*) {
    Randomize();
    ResetUnitState();
    ReadSettingsAtCreation();
    CameraName = Text(world::kCameraName);
    FirstPaint = -1;
}

void TKretsoraForm::FormPaint(QObject*) {
    if (inFirstPaint_ || inStartScene_) {
        paintWhileBusy_ = true;
        return;
    }
    bool sceneMayStart = true;
    if (FirstPaint != 0 && !SceneStarted && !Button4->isEnabled()) {
        BusyFlag busy(inFirstPaint_);
        sceneMayStart = FirstPaintInitialisation();
        // The card's error box has closed: the scene starts now, not on a
        // paint that may never come.
        if (!sceneMayStart && !worldLoadFailed_) RetrySceneStart(0);
    }
    // A retry that is due later is left to its timer, so that paints do not
    // crowd the tries together.
    const bool retryDue = sceneStartRetry_ != nullptr && sceneStartRetry_->isActive();
    if (sceneMayStart && !retryDue && !worldLoadFailed_ && !sceneStartGivenUp_ &&
        (!SceneStarted || !Button4->isEnabled()))
        RunStartScene();
    // A paint swallowed while busy still wants its turn, now that it may run.
    if (paintWhileBusy_ && !worldLoadFailed_ && !sceneStartGivenUp_) {
        paintWhileBusy_ = false;
        update();
    }
}

bool TKretsoraForm::FirstPaintInitialisation() {
    const bool hardware = STATE_3D_card_check_hardware_support() != 0;
    if (!hardware) Platform().ShowMessage(Text(texts::kNoHardware));
    FirstPaint = 0;

    const char* worldFile = WorldFile(SettingsLines());
    if (STATE_engine_load_world(worldFile, "", world::kBitmapsFolder, 0) != 0) {
        worldLoadFailed_ = true;
        Platform().WarningBox(Text(texts::kLoadFailed), Text(texts::kErrorCaption));
        Platform().Terminate();
        return false;
    }

    RG3D->setEnabled(false);
    RG3D->SetItemIndex(1);
    if (hardware) {
        const std::int32_t cardResult = STATE_3D_card_use(1);
        RG3D->SetItemIndex(0);
        RG3D->setEnabled(true);
        if (cardResult == -1) {
            Platform().WarningBox(Text(texts::kCardFailed), Text(texts::kErrorCaption));
            return false;
        }
    }
    // The card stays off until the scene start applies the saved choice.
    STATE_3D_card_use(0);
    RG3D->SetItemIndex(1);
    STATE_engine_set_atmospheric_effect_intensity(0.01);
    TakeCamera();
    return true;
}

void TKretsoraForm::TakeCamera() {
    CameraHandle = STATE_camera_get_using_name(CameraName.toUtf8().constData());
    STATE_camera_set_chase_softness(CameraHandle, 0.1);
    STATE_camera_set_elasticity(CameraHandle, 0.1);
}

// An error inside the scene start leaves SceneStarted false, so it is tried
// again from the beginning a little later. The error must not leave the
// paint: Qt cannot carry an exception through its event loop.
void TKretsoraForm::RunStartScene() {
    BusyFlag busy(inStartScene_);
    QString reason;
    try {
        // After the card's error box the first paint took no camera; without
        // one the engine would draw nothing at all.
        if (CameraHandle == 0) TakeCamera();
        StartScene(this);
        return;
    } catch (const std::exception& error) {
        reason = QString::fromLocal8Bit(error.what());
    } catch (...) {
    }
    ++sceneStartFailures_;
    if (sceneStartFailures_ >= kSceneStartTries) sceneStartGivenUp_ = true;
    Platform().ShowMessage(reason.isEmpty() ? Text(texts::kSceneStartFailed)
                                            : Text(texts::kSceneStartFailed) + "\r\n" + reason);
    paintWhileBusy_ = false;  // the paints under this box must not retry at once
    if (sceneStartGivenUp_) {
        Platform().Terminate();
        return;
    }
    RetrySceneStart(kFirstRetryMs << (sceneStartFailures_ - 1));
}

void TKretsoraForm::RetrySceneStart(int delayMs) {
    if (!sceneStartRetry_) {
        sceneStartRetry_ = new QTimer(this);
        sceneStartRetry_->setObjectName(QStringLiteral("sceneStartRetry"));
        sceneStartRetry_->setSingleShot(true);
        connect(sceneStartRetry_, &QTimer::timeout, this, [this] { FormPaint(this); });
    }
    sceneStartRetry_->start(delayMs);
}

// The window stays maximised. Without a window manager the maximised state
// alone does not resize the window, so it is given the screen's area too;
// a Wayland compositor sizes it itself.
void TKretsoraForm::FormResize(QObject*) {
    if (!(windowState() & Qt::WindowMaximized)) setWindowState(windowState() | Qt::WindowMaximized);
    if (WindowSystemSizesMaximisedWindows()) return;
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (where && geometry() != where->availableGeometry()) setGeometry(where->availableGeometry());
}

void TKretsoraForm::FormClose(QObject*) {
    if (RestartCode == 10) {
        RestartCode = 0;
        Platform().Relaunch();
    }
}

void TKretsoraForm::Button1Click(QObject*) { close(); }

void TKretsoraForm::Button2Click(QObject*) {
    if (Panelhelp->isHidden()) {
        Button2->setText(Text(texts::kHelpOn));
        Panelhelp->show();
    } else {
        Button2->setText(Text(texts::kHelpOff));
        Panelhelp->hide();
    }
}

void TKretsoraForm::Button4Click(QObject*) {
    Panelhelp->hide();
    Panelmenu->setVisible(Panelmenu->isHidden());
    SceneStarted = true;
}

void TKretsoraForm::Button5Click(QObject*) {
    if (Panelpref->isHidden()) {
        Button5->setText(Text(texts::kSettingsOn));
        RGobj->hide();
        GBobj->hide();
        Panelpref->show();
    } else {
        Button5->setText(Text(texts::kSettingsOff));
        RGobj->show();
        GBobj->show();
        Panelpref->hide();
    }
}

void TKretsoraForm::Button6Click(QObject*) {
    RGobj->show();
    GBobj->show();
    Panelpref->hide();
}
