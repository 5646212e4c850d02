// The main window of the program and the shared state of its single unit.
//
// One class holds every control and every handler. Its member functions live
// in the folder of their subsystem: app/ (start-up, close, panels), model/
// (scene start, tick, orbital motion, size and spin), camera/ (target, tour,
// flight, zoom), settings/ (settings file and panel) and info/ (facts).
// Handlers never overlap: everything runs on the GUI thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/line_store.h"

class QGroupBox;
class QLabel;
class QTimer;
class TButton;
class TImage;
class TPanel;
class TPlatform;
class TRadioGroup;
class TTrackBar;

// ---- Shared state of the unit ---------------------------------------------
extern bool SceneStarted;            // true once the scene start has run to its end
extern double RestartCode;           // 10 asks for a relaunch when the window closes
extern std::int32_t ModelScaleValue; // distance scale 2..100
extern double OrbitSpeed;            // orbit speed factor of the orbit-speed control
extern double SpinSpeed;             // spin speed of the bodies
extern std::int32_t TargetIndex;     // body index of the current target
extern std::int32_t PreviousTarget;  // target before the last change of selection
extern std::int32_t AimCountdown;    // passes left in the gaze swing
extern bool TourMode;                // true while the tour may step on
extern std::int32_t FreezeAll;       // 1 while all objects are locked
extern std::int32_t ArrivalMargin;   // arrival slack of the tour
extern std::int32_t ApproachCount;   // counts approach calls in a cycle 1..101
extern std::array<double, 3> CameraSpeed;  // speed handed to the camera on every pass
extern std::int32_t TrackHandle;     // the latest camera track
extern std::array<double, 3> TrackOffset;  // offset of the camera on its track
extern std::int32_t LightingOn;      // 1 while light and shadow are on
extern std::int32_t FactIndex;       // general fact to show at the next fact event

// Puts every shared variable above and the body table (model/body_table.h)
// back to its value at program start: zero, false, no handle. The window's
// creation starts from here, and so does every test.
void ResetUnitState();

// The program's pseudo-random generator: Randomize seeds it from the clock,
// Random(n) draws a whole number 0..n-1. Tests may put their own source in.
void Randomize();
int Random(int n);
void SetRandomSource(std::function<int(int)> source);  // empty: back to the generator

class TKretsoraForm;
extern TKretsoraForm* KretsoraForm;  // the one main window, set from the start of its creation

class TKretsoraForm : public QWidget {
public:
    // The platform (boxes, relaunch, end) is the Qt one unless a test gives its own.
    explicit TKretsoraForm(TPlatform* platform = nullptr);
    ~TKretsoraForm() override;

    TPlatform& Platform() { return *platform_; }

    // ---- Window fields ----
    std::int32_t FirstPaint = -1;   // nonzero until the first-paint initialisation starts
    QString CameraName;             // "camera"
    std::int32_t CameraHandle = 0;  // the engine camera

    // ---- Controls (names as in the window's design) ----
    // Fact strip and title bar
    TPanel* Panel7 = nullptr;
    QLabel* Labelfact = nullptr;
    TPanel* Panel2 = nullptr;
    QLabel* Label18 = nullptr;
    TButton* Button4 = nullptr;
    // Help panel
    TPanel* Panelhelp = nullptr;
    TImage* Image4 = nullptr;
    // Menu area and menu column
    TPanel* Panelmenu = nullptr;
    TPanel* Panel1 = nullptr;
    TImage* Image5 = nullptr;
    TButton* Freezebutton = nullptr;
    TButton* Button5 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button1 = nullptr;
    // Object choice
    TRadioGroup* RGobj = nullptr;
    // Facts of the chosen object
    QGroupBox* GBobj = nullptr;
    TImage* bigstars = nullptr;
    TImage* mercury = nullptr;
    TImage* sun = nullptr;
    TImage *charon = nullptr, *triton = nullptr, *japetus = nullptr, *titan = nullptr,
           *rhea = nullptr, *callisto = nullptr, *ganymedes = nullptr, *europa = nullptr,
           *io = nullptr, *tellus = nullptr, *Pluto = nullptr, *Neptune = nullptr,
           *Uranus = nullptr, *Saturn = nullptr, *Jupiter = nullptr, *Mars = nullptr,
           *Moon = nullptr, *Venus = nullptr;
    TImage* lines = nullptr;
    QLabel* rolltext = nullptr;
    QLabel* Name = nullptr;
    // Settings panel
    TPanel* Panelpref = nullptr;
    TRadioGroup* RG3D = nullptr;
    TRadioGroup* RGGFX = nullptr;
    TRadioGroup* RGSun = nullptr;
    TRadioGroup* RGAtmos = nullptr;
    TRadioGroup* RGObjectsVisible = nullptr;
    TRadioGroup* RGWorld = nullptr;
    TRadioGroup* RGLight = nullptr;
    TTrackBar* TrackSpeed = nullptr;
    QLabel* LabelSpeed = nullptr;
    TTrackBar* ModelScale = nullptr;
    QLabel* ModelLabel = nullptr;
    TTrackBar* Angledist = nullptr;
    QLabel* Labeldist = nullptr;
    TTrackBar* RotateSpeed = nullptr;
    QLabel* RotateLabel = nullptr;
    TTrackBar* ZoomScale = nullptr;
    QLabel* ZoomLabel = nullptr;
    TPanel* Panelfreeze = nullptr;
    TTrackBar* Bankbar = nullptr;
    QLabel* LabelBank = nullptr;
    TButton* Button8 = nullptr;
    TButton* ButtonSave = nullptr;
    TButton* Button6 = nullptr;
    // Hidden stores and timers
    TLineStore IniMemo;   // the settings list SettingsLines
    TLineStore Listfact;  // the nine general facts
    QTimer* Timer2 = nullptr;     // animation tick, 100 ms
    QTimer* Timerfact = nullptr;  // general facts, 10 s

    // The settings list is the memo's lines.
    TLineStore& SettingsLines() { return IniMemo; }

    // ---- Application shell (app/) ----
    void FormCreate(QObject* Sender);
    void FormPaint(QObject* Sender);
    void FormResize(QObject* Sender);
    void FormClose(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    void Button6Click(QObject* Sender);

    // ---- Model and animation (model/) ----
    void Timer2Timer(QObject* Sender);
    void ModelScaleChange(QObject* Sender);
    void TrackSpeedChange(QObject* Sender);
    void RotateSpeedChange(QObject* Sender);
    bool TickFailureReported = false;  // a tick that failed before its camera steps has been reported

    // ---- Camera and navigation (camera/) ----
    void RGobjClick(QObject* Sender);
    void FreezebuttonClick(QObject* Sender);
    void ZoomScaleChange(QObject* Sender);

    // ---- Settings (settings/) ----
    void RGGFXClick(QObject* Sender);
    void RG3DClick(QObject* Sender);
    void RGSunClick(QObject* Sender);
    void RGAtmosClick(QObject* Sender);
    void RGObjectsVisibleClick(QObject* Sender);
    void RGLightClick(QObject* Sender);
    void ButtonSaveClick(QObject* Sender);
    void Button8Click(QObject* Sender);
    void RGWorldClick(QObject* Sender);

    // ---- Information display (info/) ----
    void TimerfactTimer(QObject* Sender);
    void LoadInfoDisplay();  // pictures, icon and the general facts list, at creation

    // The four private operations of the design, public so that tests can
    // drive them one at a time.
    void StartScene(QObject* Sender);
    void MoveBodies();
    void BuildCameraTrack(std::int32_t camera, std::array<double, 3>& target);
    void ApproachTarget(const std::array<double, 3>& cameraLocation, std::array<double, 3>& target);

    // ---- Steps of a pass, each owned by its subsystem ----
    bool RunPass();  // one pass of the tick (model/); false when the render ended the tick
    void AimStep(double xt, double yt, double xp, double yp);  // gaze swing (camera/)
    void HideOtherPictures(int body);  // hide every body picture but the target's (info/)
    void ShowFacts(int body);          // name, picture and text of the target (info/)
    TImage* BodyPicture(int body) const;  // the picture of body index b (info/)
    void ReadSettingsAtCreation();        // FormCreate's reading of the settings (settings/)
    void ApplySettingsAtStart(QObject* Sender);  // scene start's reading and applying (settings/)
    void ApplyWorldRules();               // line-10 rules for RGAtmos and RGLight (settings/)

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The mouse and keys in the 3D view (app/view_input.cpp).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab, and a click taking the keyboard back (app/view_input.cpp).
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();  // the window's design: every control with its place (app/)
    void LayTabOrder();    // the order Tab walks the controls in (app/)
    void WireHandlers();   // connects the controls to their handlers (app/)

    std::unique_ptr<TPlatform> ownPlatform_;
    TPlatform* platform_ = nullptr;
    bool paintQueued_ = false;     // a FormPaint is waiting to run after the paint event
    bool inFirstPaint_ = false;    // the first-paint initialisation is running
    bool inStartScene_ = false;    // StartScene is running
    bool paintWhileBusy_ = false;  // a paint arrived while one of the two above was running
    bool worldLoadFailed_ = false; // the world did not load: the scene never starts
    int sceneStartFailures_ = 0;   // scene starts that raised an error
    bool sceneStartGivenUp_ = false;  // the scene start failed on every try: the program ends
    QTimer* sceneStartRetry_ = nullptr;  // runs FormPaint once the scene start may be tried again

    // The view's aids: orbits (key O) and labels (key L), shown or not, and
    // the pictures of the view under way (Ctrl+S, Print) with the folder of
    // each (app/view_picture.cpp). Nothing of this is kept in the settings.
    bool orbitsShown_ = false, labelsShown_ = false;
    std::vector<std::pair<std::int32_t, QString>> pictures_;
    QTimer* picturePoll_ = nullptr;  // asks the engine how they went, while any is under way
    QLabel* viewNote_ = nullptr;     // says so in the view's lower left corner, for a while
    QTimer* viewNoteTimer_ = nullptr;
    void ToggleOrbits();
    void ToggleLabels();
    void SaveViewPicture();
    void PollPictures();
    void ShowViewNote(const QString& text);
    QLabel* MakeViewNote();  // the note's label, made on first use (app/form_layout.cpp)

    // A drag of the height in the 3D view, and wheel turns short of a notch.
    bool dragging_ = false;
    int dragStartY_ = 0, dragStartHeight_ = 0;
    int wheelRest_ = 0;
    bool ViewInputOn() const;           // the scene has started: the controls' handlers may run
    bool OnView(QPoint at) const;        // no panel lies at this point of the window
    bool TakesTab(QWidget* w) const;     // a stop of Tab: the view, or a control one can see and use

    // Steps of FormPaint (app/shell.cpp).
    bool FirstPaintInitialisation();  // A1..A11; false when the scene start must wait
    void RunStartScene();             // B, guarded against re-entry
    void RetrySceneStart(int delayMs);  // FormPaint again after the delay, with no paint needed
    void TakeCamera();                // A10..A11: the camera's handle and its chase values
};
