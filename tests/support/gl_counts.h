// The engine's own counts, read off its statistics line: the live GL
// objects of each kind, the camera tracks, the frame buffers of the frame
// queue's pool, the frames drawn and shown.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "state3d/diagnostics.h"

inline const char* const kGlObjectCounts[] = {"textures",      "buffers",     "vaos", "framebuffers",
                                              "renderbuffers", "programs"};

// The counts by their names on the line: kGlObjectCounts, "tracks" and
// "frame_pool".
inline std::map<std::string, long> EngineCounts() {
    std::map<std::string, long> counts;
    std::istringstream fields(STATE3D_stats_line());
    std::string field;
    while (fields >> field) {
        const auto equals = field.find('=');
        const std::string name = field.substr(0, equals);
        bool counted = name == "tracks" || name == "frame_pool";
        for (const char* kind : kGlObjectCounts) counted |= name == kind;
        if (counted) counts[name] = std::stol(field.substr(equals + 1));
    }
    return counts;
}

// One count by its name on the line ("presented", "rendered", "dropped",
// ...); -1 when the line has none.
inline long long EngineCount(const std::string& name) {
    std::istringstream fields(STATE3D_stats_line());
    std::string field;
    while (fields >> field)
        if (field.rfind(name + "=", 0) == 0) return std::stoll(field.substr(name.size() + 1));
    return -1;
}
