#include "toolkit/platform.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QProcess>
#include <QWidget>

void TQtPlatform::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, owner_);
    box.exec();
}

void TQtPlatform::WarningBox(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner_);
    box.exec();
}

bool TQtPlatform::Confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No, owner_);
    return box.exec() == QMessageBox::Yes;
}

// The program's own executable, by its absolute path, so that a file of the
// same name planted in the working directory cannot be started in its place.
void TQtPlatform::Relaunch() {
    QProcess::startDetached(QApplication::applicationFilePath(), {}, QDir::currentPath());
}

void TQtPlatform::Terminate() {
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool WindowSystemSizesMaximisedWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
