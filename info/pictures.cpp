// Puts the built-in pictures into the window's picture controls, the icon
// on the window and the general facts into their list, once at creation.
#include <QIcon>
#include <QPixmap>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "toolkit/controls.h"

// The pictures are compiled into the program (see tools/pictures); the
// resource lives in a static library, so it must be registered by hand, and
// outside any namespace.
static void RegisterPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)registered;
}

namespace {

QString PicturePath(const QString& name) { return QStringLiteral(":/pictures/") + name; }

void SetPicture(TImage* image, const QString& file, bool stretch) {
    if (image) image->SetPicture(QPixmap(PicturePath(file)), stretch);
}

}  // namespace

void TKretsoraForm::LoadInfoDisplay() {
    RegisterPictures();
    setWindowIcon(QIcon(PicturePath("icon.png")));

    // Body pictures are named after their controls, in lower case.
    for (int body = 1; body < static_cast<int>(texts::kBodyFacts.size()); ++body) {
        TImage* picture = BodyPicture(body);
        SetPicture(picture, picture->objectName().toLower() + ".png", false);
    }
    sun->SetAnimation(PicturePath("sun.gif"), true);
    SetPicture(bigstars, "bigstars.png", true);
    SetPicture(lines, "lines.png", true);
    SetPicture(Image5, "menu_background.png", true);
    SetPicture(Image4, "help_background.png", true);
    SetPicture(findChild<TImage*>("Image1"), "credit_3d.png", true);
    SetPicture(findChild<TImage*>("Image2"), "credit_space.png", true);
    SetPicture(findChild<TImage*>("Image3"), "credit_engine.png", true);

    Listfact.Clear();
    for (const char* fact : texts::kGeneralFacts) Listfact.Append(QString::fromUtf8(fact));
}
