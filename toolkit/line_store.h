// An ordered list of text lines that can be loaded from and saved to a file.
//
// Stands in for a hidden multi-line text control used as a store: a line read
// past the end is the empty text. Loading accepts CR LF, LF and lone CR line
// ends and survives any bytes and any size; saving writes every line followed by CR LF and
// replaces the old file only once the new one is complete.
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

private:
    QStringList lines_;
};
