// The unit's shared state, its random generator, and the main window's
// construction and window events.
#include "app/kretsora3dUnit.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <chrono>
#include <random>

#include "model/body_table.h"
#include "toolkit/platform.h"

bool SceneStarted = false;
double RestartCode = 0;
std::int32_t ModelScaleValue = 0;
double OrbitSpeed = 0;
double SpinSpeed = 0;
std::int32_t TargetIndex = 0;
std::int32_t PreviousTarget = 0;
std::int32_t AimCountdown = 0;
bool TourMode = false;
std::int32_t FreezeAll = 0;
std::int32_t ArrivalMargin = 0;
std::int32_t ApproachCount = 0;
std::array<double, 3> CameraSpeed{};
std::int32_t TrackHandle = 0;
std::array<double, 3> TrackOffset{};
std::int32_t LightingOn = 0;
std::int32_t FactIndex = 0;

TKretsoraForm* KretsoraForm = nullptr;

void ResetUnitState() {
    SceneStarted = false;
    RestartCode = 0;
    ModelScaleValue = 0;
    OrbitSpeed = 0;
    SpinSpeed = 0;
    TargetIndex = 0;
    PreviousTarget = 0;
    AimCountdown = 0;
    TourMode = false;
    FreezeAll = 0;
    ArrivalMargin = 0;
    ApproachCount = 0;
    CameraSpeed = {};
    TrackHandle = 0;
    TrackOffset = {};
    LightingOn = 0;
    FactIndex = 0;
    BodyOrbits = {};
    PlanetHandles = {};
    MoonHandles = {};
    SizeUnit = 0;
    PlaneHeight = 0;
}

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator;
    return generator;
}
std::function<int(int)>& RandomSource() {
    static std::function<int(int)> source;
    return source;
}
}  // namespace

void Randomize() {
    Generator().seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
}

int Random(int n) {
    if (n <= 0) return 0;
    if (RandomSource()) return RandomSource()(n);
    return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}

void SetRandomSource(std::function<int(int)> source) { RandomSource() = std::move(source); }

TKretsoraForm::TKretsoraForm(TPlatform* platform) {
    // Handlers that run during the creation may already use the global.
    KretsoraForm = this;
    if (!platform) {
        ownPlatform_ = std::make_unique<TQtPlatform>(this);
        platform = ownPlatform_.get();
    }
    platform_ = platform;
    BuildControls();
    WireHandlers();
    LoadInfoDisplay();
    FormCreate(this);
}

TKretsoraForm::~TKretsoraForm() {
    if (KretsoraForm == this) KretsoraForm = nullptr;
}

// Qt allows neither long work nor nested event loops inside a paint event, so
// each paint only schedules FormPaint, which runs right after it.
void TKretsoraForm::paintEvent(QPaintEvent* event) {
    // Until the engine's first frame the 3D view is black space.
    QPainter(this).fillRect(event->rect(), Qt::black);
    if (paintQueued_) return;
    paintQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            paintQueued_ = false;
            FormPaint(this);
        },
        Qt::QueuedConnection);
}

void TKretsoraForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize(this);
}

void TKretsoraForm::closeEvent(QCloseEvent* event) {
    FormClose(this);
    QWidget::closeEvent(event);
}
