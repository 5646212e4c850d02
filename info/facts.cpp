// The body facts panel and the rotating general facts.
#include "app/kretsora3dUnit.h"
#include "assets/texts.h"

const std::array<const char*, 9> texts::kGeneralFacts = {"", "", "", "", "", "", "", "", ""};

void TKretsoraForm::TimerfactTimer(QObject*) {}
void TKretsoraForm::HideOtherPictures(int) {}
void TKretsoraForm::ShowFacts(int) {}
TImage* TKretsoraForm::BodyPicture(int) const { return nullptr; }
