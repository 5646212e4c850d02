// Swedish texts for what Qt itself shows: the buttons of the standard boxes
// read "OK", "Ja" and "Nej".
#pragma once

#include <QString>

class QCoreApplication;

// The standard buttons' texts (UTF-8, "&" before the key letter).
struct BoxButtonTexts {
    const char* ok;
    const char* yes;
    const char* no;
};

// Installs Qt's own Swedish translation from `folder` (Qt's translations
// folder when empty) and, beneath it, `fallback` for the standard buttons,
// so that the boxes are Swedish even where Qt's catalogue is not installed
// (on Debian it comes with qt6-translations-l10n, which is only
// recommended). True when Qt's catalogue was found.
bool InstallQtSwedish(QCoreApplication& application, const BoxButtonTexts& fallback, QString folder = {});
