// Faults put into the real engine, for tests of the program's error paths on
// the real program. Loaded ahead of the engine (LD_PRELOAD), its operations
// are the ones the program calls; each hands on to the engine's own.
//
//   KRETSORA_FAULT_HARDWARE=1  the hardware check finds a 3D card
//   KRETSORA_FAULT_CARD=1      ... which cannot be switched on: the card's
//                              switch-on answers -1
//   KRETSORA_FAULT_SCENE=N     the first N placings of the camera (one in
//                              each scene start) raise an error
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

template <typename Function>
Function Engine(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

long Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtol(value, nullptr, 10) : 0;
}

bool CardFails() { return Setting("KRETSORA_FAULT_CARD") != 0; }

}  // namespace

extern "C" std::int32_t STATE_3D_card_check_hardware_support() {
    static const auto engine = Engine<std::int32_t (*)()>("STATE_3D_card_check_hardware_support");
    const std::int32_t found = engine();
    return Setting("KRETSORA_FAULT_HARDWARE") != 0 || CardFails() ? 1 : found;
}

extern "C" std::int32_t STATE_3D_card_use(std::int32_t on) {
    static const auto engine = Engine<std::int32_t (*)(std::int32_t)>("STATE_3D_card_use");
    const std::int32_t result = engine(on);
    return on != 0 && CardFails() ? -1 : result;
}

extern "C" void STATE_camera_set_location(std::int32_t camera, double x, double y, double z) {
    static const auto engine = Engine<void (*)(std::int32_t, double, double, double)>("STATE_camera_set_location");
    static long failed = 0;
    if (failed < Setting("KRETSORA_FAULT_SCENE")) {
        ++failed;
        throw std::runtime_error("a fault put in by the test");
    }
    engine(camera, x, y, z);
}
