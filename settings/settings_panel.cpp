// The settings panel's radio groups: resolution, hardware 3D, the Sun,
// atmospheres, visibility of all objects, light and shadow.
#include <array>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "engine/state_engine.h"
#include "model/body_table.h"
#include "toolkit/platform.h"
#include "toolkit/radio_group.h"

namespace {

struct Resolution {
    int width;
    int height;
};

// In the order of RGGFX's items.
constexpr std::array<Resolution, 6> kResolutions = {{
    {800, 600}, {1024, 768}, {1280, 960}, {1600, 1200}, {1280, 768}, {1680, 1050}}};
constexpr int kFallbackResolution = 3;  // "1600x1200", also for no selection
constexpr int kColourBits = 16;

}  // namespace

void TKretsoraForm::RGGFXClick(QObject*) {
    const int item = RGGFX->ItemIndex();
    const Resolution r = kResolutions[item >= 0 && item < int(kResolutions.size()) ? item : kFallbackResolution];
    try {
        STATE_engine_set_picture_quality(r.width * r.height);
        STATE_engine_set_resolution(r.width, r.height, kColourBits);
        // The Sun sits at the screen size, and the planets circle around it.
        OrbitOfBody(kSun).PosX = r.width;
        OrbitOfBody(kSun).PosY = r.height;
        // Width first, then height; the resize handler keeps the window
        // maximised. A Wayland compositor takes no other size for a
        // maximised window than its own: there the window keeps it.
        if (!WindowSystemSizesMaximisedWindows()) {
            resize(r.width, height());
            resize(width(), r.height);
        }
    } catch (...) {
        Platform().ShowMessage(QString::fromUtf8(texts::kResolutionError));
    }
}

void TKretsoraForm::RG3DClick(QObject* Sender) {
    if (RG3D->ItemIndex() == 0) {
        STATE_3D_card_use(1);
        return;
    }
    // Without the card there are no atmospheres either.
    STATE_3D_card_use(0);
    RGAtmos->SetItemIndex(1);
    RGAtmosClick(Sender);
}

void TKretsoraForm::RGSunClick(QObject*) {
    // "On" hides nothing; the orbital motion hides the large Sun on every step anyway.
    if (RGSun->ItemIndex() != 0) STATE_object_disable(PlanetHandles[kPlanetHandleCount - 1]);
}

// The animation tick reads RGAtmos and RGObjectsVisible itself.
void TKretsoraForm::RGAtmosClick(QObject*) {}
void TKretsoraForm::RGObjectsVisibleClick(QObject*) {}

void TKretsoraForm::RGLightClick(QObject*) { LightingOn = RGLight->ItemIndex() == 0 ? 1 : 0; }
