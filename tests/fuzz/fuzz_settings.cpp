// Fuzz target: any bytes in "Kretsi.ini" must give a started scene or the
// defaults, never a crash, a hang or undefined behaviour.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tests/fuzz/settings_input.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The settings file is the working folder's, so each worker works in a
    // folder of its own. Changed into only here, at the first input: the
    // process that starts the workers runs no input, and stays where its
    // workers' logs (fuzz-N.log) are kept.
    static std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(d->path());
        return d;
    }();
    static fuzzing::SettingsRunner runner;
    const int lines = runner.Run(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (lines >= 0 && lines < 13) __builtin_trap();  // the scene start always leaves at least thirteen lines
    return 0;
}
