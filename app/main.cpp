// Program entry: the application title, the main window, the message loop.
#include <QApplication>
#include <QScreen>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "engine/state_engine.h"
#include "info/pictures.h"
#include "toolkit/platform.h"
#include "toolkit/qt_swedish.h"

int main(int argc, char* argv[]) {
    // The panels are native windows, so that they stay above the 3D view's
    // own window; the controls on them need not be. Otherwise Qt makes
    // every sibling of a native widget native too: some sixty X windows,
    // made one by one while the window is shown, a good part of the start.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // In a Wayland session the windows go to XWayland instead where the
    // engine could not show its frames on Wayland: decided before any
    // window exists.
    STATE_engine_choose_window_system();
    QApplication application(argc, argv);
    // Work on threads of their own while the window is built, begun only
    // now: Qt sets up its plugins and platform while the application is
    // made, and a thread that reads a picture meanwhile can crash it. What
    // was posted while it was made (the engine's OpenGL start) begins now.
    QCoreApplication::sendPostedEvents();
    StartDecodingPictures();
    // One look on every desktop: the layout's pixel places are made for it.
    QApplication::setStyle(QStringLiteral("Fusion"));
    InstallQtSwedish(application, {texts::kBoxOk, texts::kBoxYes, texts::kBoxNo});  // the boxes' buttons in Swedish
    QApplication::setApplicationName(QString::fromUtf8(texts::kAppTitle));
    TKretsoraForm form;
    // Without a window manager the maximised state alone leaves the window
    // at its design size, so it is also given the screen's whole area (a
    // Wayland compositor gives it its size itself).
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && !WindowSystemSizesMaximisedWindows())
        form.setGeometry(screen->availableGeometry());
    form.showMaximized();
    return QApplication::exec();
}
