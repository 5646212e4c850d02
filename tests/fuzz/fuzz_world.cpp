// Fuzz target: the world file reader must take any bytes without a crash,
// a hang or undefined behaviour, and either load a whole world or none.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "state3d/world_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const state3d::LoadOutcome outcome = state3d::ParseWorld(text, "fuzz.wld", "");
    if (!outcome.ok && outcome.errors.empty()) __builtin_trap();  // a refusal must say why
    return 0;
}
