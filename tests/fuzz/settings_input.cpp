#include "tests/fuzz/settings_input.h"

#include <QFile>

#include "app/kretsora3dUnit.h"
#include "tests/support/recording_engine.h"
#include "tests/support/recording_platform.h"

namespace fuzzing {

int StartWithSettings(const QByteArray& bytes) {
    {
        QFile file("Kretsi.ini");
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
        file.write(bytes);
    }
    rec::Reset();
    RecordingPlatform platform;
    platform.answerYes = false;
    TKretsoraForm form(&platform);
    form.FormPaint(&form);
    return form.SettingsLines().Count();
}

}  // namespace fuzzing
