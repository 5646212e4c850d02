// The body facts panel and the rotating general facts.
#include <QLabel>
#include <iterator>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "toolkit/controls.h"

TImage* TKretsoraForm::BodyPicture(int body) const {
    // In body-index order: the Sun, the planets, then the moons.
    TImage* const pictures[] = {sun,     mercury, Venus,    tellus,    Mars,     Moon, Jupiter,
                                Saturn,  Uranus,  Neptune,  Pluto,     io,       europa,
                                ganymedes, callisto, rhea,  titan,     japetus,  triton, charon};
    if (body < 0 || body >= static_cast<int>(std::size(pictures))) return nullptr;
    return pictures[body];
}

void TKretsoraForm::HideOtherPictures(int body) {
    // A target outside the table has no picture of its own, so all are hidden.
    for (int b = 0; b < static_cast<int>(texts::kBodyFacts.size()); ++b) {
        if (b == body) continue;
        if (TImage* picture = BodyPicture(b)) picture->hide();
    }
}

void TKretsoraForm::ShowFacts(int body) {
    if (body < 0 || body >= static_cast<int>(texts::kBodyFacts.size())) return;
    const texts::BodyFacts& facts = texts::kBodyFacts[body];
    Name->setText(QString::fromUtf8(facts.name));
    Name->adjustSize();  // the name label is as wide as its text
    if (TImage* picture = BodyPicture(body)) picture->show();
    rolltext->setText(QString::fromUtf8(facts.text));
}

void TKretsoraForm::TimerfactTimer(QObject*) {
    const int count = Listfact.Count();
    // The index is only ever 0..count here; a value outside the list starts the cycle anew.
    if (FactIndex > count - 1 || FactIndex < 0) FactIndex = 0;
    Labelfact->setText(Listfact.Line(FactIndex));
    ++FactIndex;
}
