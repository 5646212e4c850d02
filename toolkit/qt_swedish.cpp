#include "toolkit/qt_swedish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's Swedish catalogue "qt_sv" still files the standard buttons' texts
// under the button box, where Qt 4 kept them; Qt 6 asks for them under the
// platform theme. This translator answers both from the same catalogue.
class ButtonTextBridge : public QTranslator {
public:
    bool Load(const QString& folder) { return catalogue_.load(QLocale(QLocale::Swedish), "qt", "_", folder); }
    bool isEmpty() const override { return catalogue_.isEmpty(); }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        const QString text = catalogue_.translate(context, source, disambiguation, n);
        if (!text.isEmpty() || qstrcmp(context, "QPlatformTheme") != 0) return text;
        return catalogue_.translate("QDialogButtonBox", source, disambiguation, n);
    }

private:
    QTranslator catalogue_;
};

// The standard buttons alone, for when no catalogue of Qt's can be read.
class ButtonTextFallback : public QTranslator {
public:
    ButtonTextFallback(const BoxButtonTexts& texts, QObject* parent) : QTranslator(parent), texts_(texts) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QPlatformTheme") != 0) return {};
        if (qstrcmp(source, "OK") == 0) return QString::fromUtf8(texts_.ok);
        if (qstrcmp(source, "&Yes") == 0) return QString::fromUtf8(texts_.yes);
        if (qstrcmp(source, "&No") == 0) return QString::fromUtf8(texts_.no);
        return {};
    }

private:
    BoxButtonTexts texts_;
};

}  // namespace

bool InstallQtSwedish(QCoreApplication& application, const BoxButtonTexts& fallback, QString folder) {
    if (folder.isEmpty()) folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Installed first, so asked last: Qt asks the latest translator first.
    application.installTranslator(new ButtonTextFallback(fallback, &application));
    // A Qt whose own base catalogue is Swedish needs no bridge.
    auto* base = new QTranslator(&application);
    if (base->load(QLocale(QLocale::Swedish), "qtbase", "_", folder) &&
        !base->translate("QPlatformTheme", "&Yes").isEmpty())
        return application.installTranslator(base);
    delete base;
    auto* bridge = new ButtonTextBridge;
    bridge->setParent(&application);
    if (bridge->Load(folder)) return application.installTranslator(bridge);
    delete bridge;
    return false;
}
