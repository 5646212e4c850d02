#include "toolkit/line_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;  // never wait, never take a terminal
constexpr const char* kTemporarySuffix = ".XXXXXX";            // what mkstemp fills in
constexpr qint64 kMostSavedBytes = 64 * 1024;                  // the lines of a store saved in place
constexpr std::time_t kStaleSeconds = 60;                      // far longer than any save takes

// A file descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    bool Close() {  // false when the last writes could not be completed
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool WriteAllAt(int fd, const QByteArray& bytes, off_t at) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.constData() + done, std::size_t(bytes.size() - done), at + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Up to `most` bytes from the start of the file.
bool ReadHead(int fd, qint64 most, QByteArray& bytes) {
    bytes.clear();
    char buffer[64 * 1024];
    while (bytes.size() < most) {
        const ssize_t n = pread(fd, buffer, std::size_t(std::min<qint64>(sizeof buffer, most - bytes.size())),
                                off_t(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    return true;
}

// Where a save of `path` goes: the path itself, or the regular file that a
// link under it leads to. Settings kept in a linked file stay linked; a
// link that leads nowhere, or to a device, a FIFO or a folder, is no place
// for them. `exists` tells whether the target is there yet.
bool SaveTarget(const QByteArray& path, QByteArray& target, struct stat& st, bool& exists) {
    struct stat here {};
    if (lstat(path.constData(), &here) != 0) {
        if (errno != ENOENT) return false;
        target = path;
        exists = false;
        return true;
    }
    exists = true;
    if (!S_ISLNK(here.st_mode)) {
        st = here;
        target = path;
        return S_ISREG(here.st_mode);
    }
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.constData(), nullptr), &std::free);
    if (!real) return false;  // leads nowhere: the file it names is not made
    target = real.get();
    return stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The new bytes over the old ones in the file itself, for a folder where no
// temporary file can be made. Should the writing fail half way, the old
// bytes are put back.
bool WriteInPlace(const QByteArray& target, const struct stat& expected, const QByteArray& bytes) {
    if (expected.st_size > kMostSavedBytes) return false;  // no store of lines; it could not be put back
    Fd fd(open(target.constData(), O_RDWR | O_NOFOLLOW | kOpenFlags));
    struct stat now {};
    if (fd.Get() < 0 || fstat(fd.Get(), &now) != 0 || !S_ISREG(now.st_mode) || !SameFile(now, expected))
        return false;
    QByteArray old;
    if (!ReadHead(fd.Get(), kMostSavedBytes, old)) return false;
    if (WriteAllAt(fd.Get(), bytes, 0) && ftruncate(fd.Get(), off_t(bytes.size())) == 0 && fsync(fd.Get()) == 0)
        return fd.Close();
    WriteAllAt(fd.Get(), old, 0);
    if (ftruncate(fd.Get(), off_t(old.size())) == 0) fsync(fd.Get());
    return false;
}

// A name like "Kretsi.ini.a8Zq3x" beside the file, as mkstemp makes them
// (and made by earlier versions of the save), holding what a save of
// settings lines writes: digits, signs and line ends.
bool IsStaleTemporary(const QFileInfo& candidate, const QString& base) {
    const QString name = candidate.fileName();
    if (name.size() != base.size() + 7 || !name.startsWith(base + '.')) return false;
    const QString tail = name.right(6);
    bool allLower = true;
    for (const QChar c : tail) {
        if (!(c.isDigit() || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
        allLower = allLower && c >= 'a' && c <= 'z';
    }
    if (allLower) return false;  // "Kretsi.ini.backup" is somebody's own copy
    struct stat st {};
    const QByteArray path = QFile::encodeName(candidate.filePath());
    if (lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return false;
    // Another program may be saving right now: only what is long left over.
    if (std::time(nullptr) - st.st_mtime < kStaleSeconds || st.st_size > 1024) return false;
    Fd fd(open(path.constData(), O_RDONLY | O_NOFOLLOW | kOpenFlags));
    QByteArray bytes;
    if (fd.Get() < 0 || !ReadHead(fd.Get(), 1024, bytes)) return false;
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '\r' || c == '\n'; });
}

void RemoveStaleBeside(const QString& file) {
    const QFileInfo info(file);
    const QDir folder = info.absoluteDir();
    const QString pattern = info.fileName() + ".??????";
    for (const QFileInfo& candidate : folder.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
        if (IsStaleTemporary(candidate, info.fileName())) QFile::remove(candidate.filePath());
}

}  // namespace

QString TLineStore::Line(int index) const {
    return index >= 0 && index < lines_.size() ? lines_[index] : QString();
}

// CR LF, a lone LF and a lone CR each end a line; a last line without an end
// still counts, an empty file has no lines. Bytes are read as 8-bit text.
bool TLineStore::LoadFromFile(const QString& path) {
    lines_.clear();
    // Only a regular file is read (a link to one is followed): a folder, a
    // device or a FIFO of that name counts as unreadable. It is looked at
    // before it is opened, opened without waiting and looked at again, so a
    // FIFO swapped in between cannot block.
    const QByteArray name = QFile::encodeName(path);
    struct stat before {}, now {};
    if (stat(name.constData(), &before) != 0 || !S_ISREG(before.st_mode)) return false;
    Fd fd(open(name.constData(), O_RDONLY | kOpenFlags));
    if (fd.Get() < 0 || fstat(fd.Get(), &now) != 0 || !S_ISREG(now.st_mode) || !SameFile(before, now)) return false;
    // A damaged disk can report a file of any size; its head is all a store
    // of a few lines needs, and reading the whole of it could exhaust memory.
    QByteArray bytes;
    if (!ReadHead(fd.Get(), kMaxLoadBytes, bytes)) return false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines_.append(QString::fromLatin1(bytes.constData() + start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines_.append(QString::fromLatin1(bytes.constData() + start, bytes.size() - start));
    return true;
}

// The lines go to a temporary file beside the target, which replaces the old
// file only once everything is written and on the disk: a failed save
// leaves the old file as it was. The new file keeps the old one's
// permission bits (and, for root, its owner). Where no temporary file can
// be made or put in the old one's place (a read-only folder holding a
// writable file, a file mounted on its own), the file is written in place.
bool TLineStore::SaveToFile(const QString& path) const {
    QByteArray bytes;
    for (const QString& line : lines_) bytes += line.toLatin1() + "\r\n";

    QByteArray target;
    struct stat old {};
    bool exists = false;
    if (!SaveTarget(QFile::encodeName(path), target, old, exists)) return false;
    // A file its owner made read-only stays as it is, as a plain write would find.
    if (exists && access(target.constData(), W_OK) != 0) return false;

    QByteArray temporary = target + kTemporarySuffix;
    Fd fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0) return exists && WriteInPlace(target, old, bytes);
    bool written = WriteAllAt(fd.Get(), bytes, 0) && fsync(fd.Get()) == 0 &&
                   fchmod(fd.Get(), exists ? old.st_mode & 07777 : NewFileMode()) == 0;
    if (written && exists && geteuid() == 0 && fchown(fd.Get(), old.st_uid, old.st_gid) != 0) written = false;
    written = fd.Close() && written;
    if (written && rename(temporary.constData(), target.constData()) == 0) {
        // The new name on the disk too, before the save is reported.
        Fd folder(open(QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath()).constData(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() >= 0) fsync(folder.Get());
        return true;
    }
    const int why = errno;
    unlink(temporary.constData());
    if (!written || !exists) return false;  // a full disk: the old file stays as it was
    const bool refused = why == EACCES || why == EPERM || why == EBUSY || why == ETXTBSY;
    return refused && WriteInPlace(target, old, bytes);
}

void TLineStore::RemoveStaleTemporaries(const QString& path) {
    RemoveStaleBeside(path);
    // A linked file's temporaries lie beside the file the link leads to.
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists()) RemoveStaleBeside(info.canonicalFilePath());
}
