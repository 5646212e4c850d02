// Fuzz target: a world and a picture through the renderer's preparation
// (meshes, star field, texture decoding): never a crash, a hang, undefined
// behaviour, or a result beyond the engine's limits.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/fuzz/render_input.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);  // the picture formats are plugins of the GUI library
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    if (!fuzzing::PrepareForDrawing(std::string_view(reinterpret_cast<const char*>(data), size), why)) {
        std::fprintf(stderr, "fuzz_render: %s\n", why.c_str());
        __builtin_trap();
    }
    return 0;
}
