// Target selection, the tour, the lock, camera flight and zoom.
#include "app/kretsora3dUnit.h"

void TKretsoraForm::RGobjClick(QObject*) {}
void TKretsoraForm::FreezebuttonClick(QObject*) {}
void TKretsoraForm::AimStep(double, double, double, double) {}
void TKretsoraForm::BuildCameraTrack(std::int32_t, std::array<double, 3>&) {}
void TKretsoraForm::ApproachTarget(const std::array<double, 3>&, std::array<double, 3>&) {}
void TKretsoraForm::ZoomScaleChange(QObject*) {}
