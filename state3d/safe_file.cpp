/*
 * Wraps the POSIX file calls so that contents are read from and written to regular files only. The
 * three functions that open an existing name look at it first, open it with flags that do not
 * wait, then check the descriptor itself, since the name may have changed in between. FindInside
 * settles where a name really leads, and OpenInside opens that resolved path. WriteNewFile works
 * differently: it fills a hidden file and then gives it the first free name. File owns each
 * descriptor, so early returns close it.
 */
#include "state3d/safe_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace state3d::files {

namespace {

// Flags of every open here: never wait (a FIFO), never take a terminal,
// never leak into a started program.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// What a name stands for when it is no regular file.
std::string Kind(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO (a named pipe), not a file";
    if (S_ISCHR(mode)) return "is a character device, not a file";
    if (S_ISBLK(mode)) return "is a block device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    // Reached only with a mode from lstat, since stat reports what a link leads to.
    if (S_ISLNK(mode)) return "is a link";
    return "is no regular file";
}

// Why a name could not be looked at or opened.
std::string Failure(int error, const std::string& path) {
    switch (error) {
        case ENOENT: {
            // A missing name and a link to a missing target both give ENOENT; lstat looks at the
            // name itself and tells them apart.
            struct stat link {};
            if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return "is a broken link";
            return "does not exist";
        }
        case ENOTDIR: return "does not exist (a part of its path is no folder)";
        case ELOOP: return "is a link that leads round in a loop";
        case EACCES:
        case EPERM: return "cannot be opened: permission denied";
        case ENAMETOOLONG: return "has too long a name";
        default: return std::string("cannot be opened: ") + std::strerror(error);
    }
}

// An inode number is unique only within its file system, so the device must match too.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

Opened Refused(std::string why) {
    Opened out;
    out.error = std::move(why);
    return out;
}

// One write may take only part of the bytes, so the view shrinks by what was taken until it is
// empty. An interrupted call is repeated; a result of 0 counts as failure, which keeps the loop
// from spinning.
bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Given a null buffer, realpath allocates the result with malloc, hence the free. An empty result
// means failure, and only then does `error` hold a reason.
std::string Canonical(const std::string& path, int& error) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    error = real ? 0 : errno;
    return real ? std::string(real.get()) : std::string();
}

}  // namespace

File& File::operator=(File&& other) noexcept {
    // Without this test, moving a file onto itself would close the descriptor and then keep its
    // stale number.
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) close(fd_);
}

int File::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

Opened OpenForReading(const std::string& path, Links links) {
    // Looked at first, so that a device or a FIFO is never opened at all.
    struct stat before {};
    const bool follow = links == Links::Follow;
    if ((follow ? stat(path.c_str(), &before) : lstat(path.c_str(), &before)) != 0)
        return Refused(Failure(errno, path));
    if (!S_ISREG(before.st_mode)) return Refused(Kind(before.st_mode));
    // The flags still matter after the look above: a FIFO put there meanwhile opens without
    // waiting, and O_NOFOLLOW makes a link as the last part of the path fail with ELOOP.
    File file(open(path.c_str(), O_RDONLY | kOpenFlags | (follow ? 0 : O_NOFOLLOW)));
    if (!file) return Refused(errno == ELOOP && !follow ? "is a link" : Failure(errno, path));
    // Whatever was swapped in between the look and the open is not read.
    struct stat now {};
    if (fstat(file.Fd(), &now) != 0 || !S_ISREG(now.st_mode) || !SameFile(before, now))
        return Refused("changed while it was being opened");
    Opened out;
    out.file = std::move(file);
    return out;
}

std::int64_t SizeOf(const File& file) {
    struct stat st {};
    return fstat(file.Fd(), &st) == 0 && st.st_size > 0 ? std::int64_t(st.st_size) : 0;
}

bool ReadAll(File& file, std::size_t maxBytes, std::string& bytes, std::string& error) {
    bytes.clear();
    struct stat st {};
    // The size only saves reallocations; the loop reads to the real end, as the file may have
    // changed length or report no size.
    if (fstat(file.Fd(), &st) == 0 && st.st_size > 0)
        bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(file.Fd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        // Checked before appending, so `bytes` never exceeds the limit. With a limit of 100,000, a
        // file of 100,001 bytes may arrive as 65,536 and then 34,465, and the second piece is
        // refused; exactly 100,000 passes.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = "is larger than " + std::to_string(maxBytes) + " bytes";
            bytes.clear();
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool ReadAll(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error, Links links) {
    Opened opened = OpenForReading(path, links);
    if (!opened.file) {
        error = opened.error;
        return false;
    }
    return ReadAll(opened.file, maxBytes, bytes, error);
}

std::string FindInside(const std::string& folder, const std::string& name, std::string& error) {
    int why = 0;
    const std::string home = Canonical(folder, why);
    if (home.empty()) {
        error = "cannot be looked for: the folder " + Failure(why, folder);
        return {};
    }
    const std::string path = folder + "/" + name;
    const std::string real = Canonical(path, why);
    if (real.empty()) {
        error = Failure(why, path);
        return {};
    }
    // Both paths are canonical, so a common prefix means containment only if a slash follows it.
    // For the folder /data/maps, /data/maps2/a.png shares the first 10 characters but has '2' at
    // index 10 and is refused. The length test comes first so that this index exists.
    if (real.size() <= home.size() || real.compare(0, home.size(), home) != 0 || real[home.size()] != '/') {
        error = "leads out of the folder through a link";
        return {};
    }
    struct stat st {};
    if (stat(real.c_str(), &st) != 0) {
        error = Failure(errno, real);
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        error = Kind(st.st_mode);
        return {};
    }
    return real;
}

Opened OpenInside(const std::string& folder, const std::string& name) {
    std::string error;
    const std::string real = FindInside(folder, name, error);
    if (real.empty()) return Refused(error);
    // The resolved path holds no link any more; one that appears there now
    // is refused rather than followed.
    return OpenForReading(real, Links::Refuse);
}

bool WriteOwnFile(const std::string& path, std::string_view content, std::string& error) {
    struct stat st {};
    // When lstat fails the open below decides: it makes a missing file, or fails with the reason.
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = Kind(st.st_mode);
            return false;
        }
        // Never written through: the name gets a file of its own.
        if (!S_ISREG(st.st_mode) || st.st_nlink > 1) {
            if (unlink(path.c_str()) != 0) {
                error = std::string("cannot be replaced: ") + std::strerror(errno);
                return false;
            }
        }
    }
    // O_TRUNC is left out on purpose: the old content is cut only after the descriptor has proved
    // to be a regular file with a single name, so a file swapped in under the name is not emptied.
    File file(open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | kOpenFlags, 0644));
    if (!file) {
        // Opening a FIFO for writing without waiting fails with ENXIO when nobody reads from it,
        // so that error is reported as a FIFO.
        error = errno == ELOOP ? "is a link" : errno == ENXIO ? Kind(S_IFIFO) : Failure(errno, path);
        return false;
    }
    struct stat now {};
    if (fstat(file.Fd(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_nlink > 1) {
        error = "changed while it was being opened";
        return false;
    }
    if (ftruncate(file.Fd(), 0) != 0 || !WriteFully(file.Fd(), content)) {
        error = std::string("cannot be written: ") + std::strerror(errno);
        return false;
    }
    // Some file systems report a failed write only at close, so its result counts. Release comes
    // first, or the destructor would close the same number again.
    if (close(file.Release()) != 0) {
        error = std::string("cannot be written: ") + std::strerror(errno);
        return false;
    }
    return true;
}

Opened OpenForAppending(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Refused(Kind(st.st_mode));
    // O_APPEND makes each write land at the file's current end, even when another process has
    // added to it meanwhile.
    File file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | kOpenFlags, 0644));
    if (!file) return Refused(errno == ELOOP ? "is a link" : errno == ENXIO ? Kind(S_IFIFO) : Failure(errno, path));
    struct stat now {};
    if (fstat(file.Fd(), &now) != 0 || !S_ISREG(now.st_mode)) return Refused("changed while it was being opened");
    Opened out;
    out.file = std::move(file);
    return out;
}

}  // namespace state3d::files

namespace state3d::files {

namespace {

// The errors that mean writing is not permitted here, which WriteNewFile reports as NotWritable;
// others, such as a full disk, become NotWritten.
bool Refusal(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Gives the written file `from` the name `to` unless a file has it: at
// once where the file system can (RENAME_NOREPLACE), else as a second name
// that is then the only one. 0, or the error.
int NameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two say that the file system or the kernel lacks the flag; any other error, EEXIST
    // included, is the answer. link also fails with EEXIST on a taken name, so the fallback does
    // not replace a file either.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}

}  // namespace

NewFileFailure WriteNewFile(const std::string& path, std::string_view content, std::string& made) {
    namespace fs = std::filesystem;
    made.clear();
    const fs::path wanted(path);
    const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec)) return NewFileFailure::NoFolder;

    // mkostemp fills in the six X's in place, so `hidden` then holds the real name. It lies in the
    // target folder because neither a rename nor a hard link can cross file systems.
    std::string hidden = (folder / ("." + wanted.filename().string() + ".XXXXXX")).string();
    File file(mkostemp(hidden.data(), O_CLOEXEC));
    if (!file) return Refusal(errno) ? NewFileFailure::NotWritable : NewFileFailure::NotWritten;
    // mkostemp makes the file readable by its owner only; this gives it the usual mode, which the
    // umask does not reduce.
    fchmod(file.Fd(), 0644);
    // The order matters: the data is forced to disk before the file gets its visible name, so that
    // name should not survive a crash without its content. The first failing step skips the rest,
    // and File closes a descriptor not yet released.
    const bool written = WriteFully(file.Fd(), content) && fsync(file.Fd()) == 0 && close(file.Release()) == 0;
    if (!written) {
        unlink(hidden.c_str());
        return NewFileFailure::NotWritten;
    }
    const std::string stem = (folder / wanted.stem()).string(), extension = wanted.extension().string();
    constexpr int kMostTries = 10000;
    int error = EEXIST;
    // Starting from EEXIST lets the first round run. For out/a.csv the tries are out/a.csv,
    // out/a-2.csv, out/a-3.csv and so on up to out/a-10000.csv; only a taken name leads to the
    // next try, any other error ends the loop.
    for (int n = 1; n <= kMostTries && error == EEXIST; ++n) {
        const std::string name = n == 1 ? wanted.string() : stem + "-" + std::to_string(n) + extension;
        error = NameWithoutReplacing(hidden, name);
        if (error != 0) continue;
        made = name;
        // The folder's entry made lasting too.
        if (File dir{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}) fsync(dir.Fd());
        return NewFileFailure::None;
    }
    // Reached when every try was taken or another error came up; `made` is still empty, and the
    // hidden file goes.
    unlink(hidden.c_str());
    return Refusal(error) ? NewFileFailure::NotWritable : NewFileFailure::NotWritten;
}

}  // namespace state3d::files
