// Puts the built-in pictures into the window's picture controls, the icon
// on the window and the general facts into their list, once at creation.
#include "info/pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <future>
#include <map>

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

using Decoded = std::map<QString, QImage>;

// The pictures decoded ahead, by file name.
std::future<Decoded>& Ahead() {
    static std::future<Decoded> ahead;
    return ahead;
}

Decoded DecodeAll() {
    Decoded pictures;
    for (const QString& file : QDir(QStringLiteral(":/pictures")).entryList({QStringLiteral("*.png")}, QDir::Files))
        pictures[file] = QImage(PicturePath(file));
    return pictures;
}

class Pictures {
public:
    Pictures() {
        if (Ahead().valid()) decoded_ = Ahead().get();
    }
    void Set(TImage* image, const QString& file, bool stretch) const {
        if (!image) return;
        const auto found = decoded_.find(file);
        image->SetPicture(found != decoded_.end() ? QPixmap::fromImage(found->second) : QPixmap(PicturePath(file)),
                          stretch);
    }

private:
    Decoded decoded_;
};

}  // namespace

void StartDecodingPictures() {
    // Reading a picture asks for Qt's plugin paths, which the application
    // sets up as it is made: never on another thread before.
    if (!QCoreApplication::instance() || QCoreApplication::startingUp()) return;
    RegisterPictures();
    if (!Ahead().valid()) Ahead() = std::async(std::launch::async, DecodeAll);
}

void TKretsoraForm::LoadInfoDisplay() {
    RegisterPictures();
    setWindowIcon(QIcon(PicturePath("icon.png")));

    const Pictures pictures;
    // Body pictures are named after their controls, in lower case.
    for (int body = 1; body < static_cast<int>(texts::kBodyFacts.size()); ++body) {
        TImage* picture = BodyPicture(body);
        pictures.Set(picture, picture->objectName().toLower() + ".png", false);
    }
    sun->SetAnimation(PicturePath("sun.gif"), true);
    pictures.Set(bigstars, "bigstars.png", true);
    pictures.Set(lines, "lines.png", true);
    pictures.Set(Image5, "menu_background.png", true);
    pictures.Set(Image4, "help_background.png", true);
    pictures.Set(findChild<TImage*>("Image1"), "credit_3d.png", true);
    pictures.Set(findChild<TImage*>("Image2"), "credit_space.png", true);
    pictures.Set(findChild<TImage*>("Image3"), "credit_engine.png", true);

    Listfact.Clear();
    for (const char* fact : texts::kGeneralFacts) Listfact.Append(QString::fromUtf8(fact));
}
