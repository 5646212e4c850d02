// The engine's report of a world load, "error.log" in the working directory.
#pragma once

#include <string>
#include <vector>

namespace state3d {

inline constexpr const char* kErrorLogName = "error.log";

// Replaces the log with these lines, so it always tells about the latest
// load. False when the file cannot be written (the load's result stands).
// A link or anything but a plain file under the name is replaced by a new
// file, never written through: the log cannot reach outside its folder.
bool WriteErrorLog(const std::vector<std::string>& lines, const std::string& path = kErrorLogName);

}  // namespace state3d
