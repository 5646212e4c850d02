// Program entry: the application title, the main window, the message loop.
#include <QApplication>
#include <QScreen>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "info/pictures.h"
#include "toolkit/qt_swedish.h"

int main(int argc, char* argv[]) {
    // Decoded while the GUI application starts and the window is built.
    StartDecodingPictures();
    QApplication application(argc, argv);
    // One look on every desktop: the layout's pixel places are made for it.
    QApplication::setStyle(QStringLiteral("Fusion"));
    InstallQtSwedish(application);  // the boxes' buttons in Swedish
    QApplication::setApplicationName(QString::fromUtf8(texts::kAppTitle));
    TKretsoraForm form;
    // Without a window manager the maximised state alone leaves the window
    // at its design size, so it is also given the screen's whole area.
    if (QScreen* screen = QGuiApplication::primaryScreen()) form.setGeometry(screen->availableGeometry());
    form.showMaximized();
    return QApplication::exec();
}
