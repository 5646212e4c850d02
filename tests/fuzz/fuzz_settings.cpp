// Fuzz target: any bytes in "Kretsi.ini" must give a started scene or the
// defaults, never a crash, a hang or undefined behaviour.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/settings_input.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::SettingsRunner runner;
    const int lines = runner.Run(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (lines >= 0 && lines < 13) __builtin_trap();  // the scene start always leaves at least thirteen lines
    return 0;
}
