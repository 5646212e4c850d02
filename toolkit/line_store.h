// An ordered list of text lines that can be loaded from and saved to a file.
//
// Stands in for a hidden multi-line text control used as a store: a line read
// past the end is the empty text. Loading accepts CR LF, LF and lone CR line
// ends and survives any bytes and any size, and reads only a regular file
// (or one a link leads to), never waiting on a FIFO. Saving writes every
// line followed by CR LF and replaces the old file only once the new one is
// complete, keeping its permission bits; a linked file is saved where the
// link leads, but only if that is a regular file.
#pragma once

#include <QString>
#include <QStringList>

class TLineStore {
public:
    void Clear() { lines_.clear(); }
    // False (and the list emptied) when the path is no readable regular
    // file. Only the first kMaxLoadBytes are read.
    bool LoadFromFile(const QString& path);
    static constexpr qint64 kMaxLoadBytes = qint64(4) << 20;
    void Append(const QString& line) { lines_.append(line); }
    QString Line(int index) const;           // "" past the end
    int Count() const { return static_cast<int>(lines_.size()); }
    const QStringList& Lines() const { return lines_; }
    bool SaveToFile(const QString& path) const;  // false on any failure; the old file stays

    // Removes what a save of this file that was cut off (the program
    // killed) left beside it: a temporary "NAME.XXXXXX" of settings lines,
    // long untouched.
    static void RemoveStaleTemporaries(const QString& path);

private:
    QStringList lines_;
};
