#include "toolkit/line_store.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString TLineStore::Line(int index) const {
    return index >= 0 && index < lines_.size() ? lines_[index] : QString();
}

// CR LF, a lone LF and a lone CR each end a line; a last line without an end
// still counts, an empty file has no lines. Bytes are read as 8-bit text.
bool TLineStore::LoadFromFile(const QString& path) {
    lines_.clear();
    // Only a regular file is read: a folder, a device or a pipe of that name
    // counts as unreadable (a pipe would block, a device might never end).
    if (!QFileInfo(path).isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // A damaged disk can report a file of any size; its head is all a store
    // of a few lines needs, and reading the whole of it could exhaust memory.
    // Asking for no more than the file holds keeps a small file's read small.
    const QByteArray bytes = file.read(std::min<qint64>(file.size(), kMaxLoadBytes));
    if (file.error() != QFileDevice::NoError) return false;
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
// file only once everything is written: a failed save leaves it as it was.
bool TLineStore::SaveToFile(const QString& path) const {
    if (QFileInfo(path).isDir()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes;
    for (const QString& line : lines_) bytes += line.toLatin1() + "\r\n";
    // The explicit flush matters: a short write (a full disk) found only while
    // commit closes the file would not stop it from replacing the old one.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();  // the temporary file goes with `file`
        return false;
    }
    return file.commit();
}
