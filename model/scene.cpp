// Scene start, animation tick, orbital motion, size and spin controls.
#include "app/kretsora3dUnit.h"

void TKretsoraForm::StartScene(QObject*) {}
void TKretsoraForm::Timer2Timer(QObject*) {}
bool TKretsoraForm::RunPass() { return true; }
void TKretsoraForm::MoveBodies() {}
void TKretsoraForm::ModelScaleChange(QObject*) {}
void TKretsoraForm::TrackSpeedChange(QObject*) {}
void TKretsoraForm::RotateSpeedChange(QObject*) {}
