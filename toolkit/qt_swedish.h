// Qt's own Swedish texts for what Qt itself shows: the buttons of the
// standard boxes read "OK", "Ja" and "Nej".
#pragma once

class QCoreApplication;

// Installs Qt's Swedish translation in the application; false when no
// Swedish catalogue of Qt's is installed (the texts stay English).
bool InstallQtSwedish(QCoreApplication& application);
