// Opening the files the engine reads and writes, whatever lies under their
// names.
//
// A name in the working folder may stand for anything: a FIFO, whose
// opening waits for a writer that never comes; a device that never ends; a
// folder; a link that leads nowhere, or out of the folder it should stay in.
// Every file the engine reads or writes goes through here: only a regular
// file is read or written, no open ever waits, and a refusal says what the
// name stands for ("is a FIFO (a named pipe), not a file").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace state3d::files {

// An open file descriptor, closed when it goes.
class File {
public:
    File() = default;
    explicit File(int fd) : fd_(fd) {}
    File(File&& other) noexcept : fd_(other.Release()) {}
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    int Fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release();  // the descriptor, no longer closed by this object

private:
    int fd_ = -1;
};

// An opened file, or why there is none.
struct Opened {
    File file;
    std::string error;  // empty when opened: "does not exist", "is a directory", ...
};

enum class Links { Follow, Refuse };

// A regular file for reading. With Links::Refuse a link under the name is
// itself refused ("is a link").
Opened OpenForReading(const std::string& path, Links links = Links::Follow);

// The size of an open file in bytes, 0 when it cannot be told.
std::int64_t SizeOf(const File& file);

// The whole of a regular file, at most `maxBytes` of it; more is an error.
bool ReadAll(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error,
             Links links = Links::Follow);
bool ReadAll(File& file, std::size_t maxBytes, std::string& bytes, std::string& error);

// The file `name` names inside `folder`, as a regular file that lies inside
// the folder after every link on the way has been followed: its full path,
// or empty with the reason. The folder itself may be a link.
std::string FindInside(const std::string& folder, const std::string& name, std::string& error);
// The same, opened for reading.
Opened OpenInside(const std::string& folder, const std::string& name);

// Replaces the whole content of a file of the engine's own (error.log). A
// link, a FIFO, a device or a file with other names (hard links) under the
// name is replaced by a fresh regular file rather than written through; a
// folder of that name refuses.
bool WriteOwnFile(const std::string& path, std::string_view content, std::string& error);

// A regular file opened for appending, made when missing; a link or
// anything else under the name refuses.
Opened OpenForAppending(const std::string& path);

// Why a new file could not be made.
enum class NewFileFailure { None, NoFolder, NotWritable, NotWritten };

// A new file of `content` under `path` ("folder/name.ext"), or where that
// name is taken under the first free one of "name-2.ext", "name-3.ext" ...:
// never over a file. It is written whole under a hidden name of its own
// in the same folder and only then given its name, so that no name ever
// shows a part of it; missing folders on the way are made. `made` gets the
// name it got; on failure nothing is left behind.
NewFileFailure WriteNewFile(const std::string& path, std::string_view content, std::string& made);

}  // namespace state3d::files
