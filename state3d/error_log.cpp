#include "state3d/error_log.h"

#include <fstream>

namespace state3d {

bool WriteErrorLog(const std::vector<std::string>& lines, const std::string& path) {
    try {
        std::ofstream out(path, std::ios::trunc);
        if (!out) return false;
        for (const std::string& line : lines) out << line << '\n';
        out.flush();
        return bool(out);
    } catch (...) {  // called while handling failures: it must not fail itself
        return false;
    }
}

}  // namespace state3d
