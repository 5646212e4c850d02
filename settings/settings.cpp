// The settings file and the settings panel's handlers.
#include "app/kretsora3dUnit.h"

// A program can link these empty bodies or the ones in settings_file.cpp and settings_panel.cpp,
// not both, since each member may be defined only once; called here, they change nothing.
void TKretsoraForm::RGGFXClick(QObject*) {}
void TKretsoraForm::RG3DClick(QObject*) {}
void TKretsoraForm::RGSunClick(QObject*) {}
void TKretsoraForm::RGAtmosClick(QObject*) {}
void TKretsoraForm::RGObjectsVisibleClick(QObject*) {}
void TKretsoraForm::RGLightClick(QObject*) {}
void TKretsoraForm::ButtonSaveClick(QObject*) {}
void TKretsoraForm::Button8Click(QObject*) {}
void TKretsoraForm::RGWorldClick(QObject*) {}
void TKretsoraForm::ReadSettingsAtCreation() {}
void TKretsoraForm::ApplySettingsAtStart(QObject*) {}
void TKretsoraForm::ApplyWorldRules() {}
