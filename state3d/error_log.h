// The engine's report of a world load, "error.log" in the working directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace state3d {

inline constexpr const char* kErrorLogName = "error.log";

// Replaces the log with these lines, so it always tells about the latest
// load. False when the file cannot be written (the load's result stands).
// A link or anything but a plain file under the name is replaced by a new
// file, never written through: the log cannot reach outside its folder.
// Whatever a line carries, the log is printable UTF-8 (see Printable).
bool WriteErrorLog(const std::vector<std::string>& lines, const std::string& path = kErrorLogName);

// The text with every byte that is not part of printable UTF-8 written as
// \xNN: bytes of no valid UTF-8 character, control characters (C0, DEL, C1)
// and the characters that break or reorder a line as it is shown (line and
// paragraph separators, bidirectional controls).
std::string Printable(std::string_view text);

// A word of a file or a name as a message quotes it: in single quotes, at
// most kMostQuoted characters of it as Printable shows them, and when cut
// its length: 'abc...' (1048576 characters).
inline constexpr std::size_t kMostQuoted = 80;
std::string Quoted(std::string_view word);

}  // namespace state3d
