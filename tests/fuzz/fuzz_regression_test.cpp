// The inputs the fuzzers once found troublesome, run again on every test run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "state3d/world_loader.h"
#include "tests/fuzz/render_input.h"
#include "tests/fuzz/settings_input.h"

namespace {

// Lists the plain files of one input folder, sorted by name so that runs go through them in the
// same order.
QFileInfoList Inputs(const char* kind) {
    return QDir(QStringLiteral(KRETSORA_FUZZ_REGRESSIONS) + "/" + kind).entryInfoList(QDir::Files, QDir::Name);
}

QByteArray Bytes(const QFileInfo& info) {
    QFile f(info.filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(FuzzRegressions, WorldInputsLoadWhollyOrGiveAReason) {
    const QFileInfoList inputs = Inputs("world");
    // A missing or empty folder gives an empty list, and the loop below would then pass without
    // having tested anything.
    ASSERT_FALSE(inputs.isEmpty());
    for (const QFileInfo& info : inputs) {
        const QByteArray bytes = Bytes(info);
        const auto outcome = state3d::ParseWorld(std::string_view(bytes.constData(), bytes.size()), "input.wld", "");
        // Either outcome is accepted, a loaded world or a refusal, but a refusal has to carry at
        // least one error.
        EXPECT_TRUE(outcome.ok || !outcome.errors.empty()) << info.fileName().toStdString();
    }
}

TEST(FuzzRegressions, RenderInputsArePreparedWithinTheLimits) {
    const QFileInfoList inputs = Inputs("render");
    ASSERT_FALSE(inputs.isEmpty());
    for (const QFileInfo& info : inputs) {
        const QByteArray bytes = Bytes(info);
        std::string why;
        EXPECT_TRUE(fuzzing::PrepareForDrawing(std::string_view(bytes.constData(), std::size_t(bytes.size())), why))
            << info.fileName().toStdString() << ": " << why;
    }
}

TEST(FuzzRegressions, SettingsInputsStartTheScene) {
    const QFileInfoList inputs = Inputs("settings");
    ASSERT_FALSE(inputs.isEmpty());
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // StartWithSettings writes "Kretsi.ini" by a relative name, so the working folder is moved to
    // a temporary one for the loop and put back afterwards. The check inside is an EXPECT, so a
    // failing input still reaches that restore.
    QDir::setCurrent(dir.path());
    for (const QFileInfo& info : inputs)
        EXPECT_GE(fuzzing::StartWithSettings(Bytes(info)), 13) << info.fileName().toStdString();
    QDir::setCurrent(previous);
}
