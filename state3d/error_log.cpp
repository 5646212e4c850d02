#include "state3d/error_log.h"

#include "state3d/safe_file.h"

namespace state3d {

bool WriteErrorLog(const std::vector<std::string>& lines, const std::string& path) {
    try {
        std::string text;
        for (const std::string& line : lines) text += line + '\n';
        std::string error;
        return files::WriteOwnFile(path, text, error);
    } catch (...) {  // called while handling failures: it must not fail itself
        return false;
    }
}

}  // namespace state3d
