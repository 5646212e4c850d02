// Program entry: the application title, the main window, the message loop.
#include <QApplication>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(texts::kAppTitle));
    TKretsoraForm form;
    form.showMaximized();
    return QApplication::exec();
}
