/*
 * Turns a map's file into an RGBA image in three stages: FindTexture resolves the name,
 * OpenTexture reads the bytes and passes them to CheckTexture, and DecodeChecked decodes the
 * pixels. The TextureBudget is the state shared between maps: OpenTexture adds bytes to it and
 * CheckTexture adds pixels, so the order of those calls decides which map no longer fits.
 * DecodeChecked leaves the budget alone, so whoever calls it directly must give back the pixels of
 * a map that fails there, as DecodeTexture does.
 */
#include "state3d/render/texture_file.h"

#include "state3d/safe_file.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace state3d::render {

namespace {

TextureRead Refused(std::string why) { return {QImage(), std::move(why)}; }

std::string Pixels(std::int64_t n) { return std::to_string(n) + " pixels"; }

// The bytes as Qt reads them, not copied: a map's file may be large. Valid
// while they are.
QByteArray View(const std::string& bytes) { return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())); }

}  // namespace

TextureFile CheckTexture(std::string bytes, TextureBudget& budget, const TextureLimits& limits) {
    TextureFile out;
    const auto refuse = [&out](std::string why) {
        out.error = std::move(why);
        return out;  // without the bytes: they go with this call
    };
    QBuffer buffer;
    buffer.setData(View(bytes));
    if (!buffer.open(QIODevice::ReadOnly)) return refuse("cannot be read");
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return refuse("is no picture whose size can be read (" + reader.errorString().toStdString() + ")");
    // Widened before multiplying: a header claiming 50000 x 50000 gives 2,500,000,000, which a
    // 32-bit int cannot hold.
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    const std::string dimensions = std::to_string(size.width()) + " x " + std::to_string(size.height());
    if (size.width() > limits.side || size.height() > limits.side)
        return refuse("is " + dimensions + " pixels; a map may be at most " + std::to_string(limits.side) +
                      " pixels either way");
    // The side limit alone is not enough: with the default limits 8192 x 8192 passes it but has
    // 67,108,864 pixels against 16,777,216 allowed, while 8192 x 2048 just fits.
    if (pixels > limits.mapPixels)
        return refuse("is " + dimensions + " pixels, more than the " + Pixels(limits.mapPixels) + " a map may have");
    // Reaching the limit exactly is allowed: three maps of 16,777,216 pixels fill the default
    // 50,331,648, and a fourth of any size is refused.
    if (budget.pixels + pixels > limits.worldPixels) {
        out.overBudget = true;
        return refuse("(" + dimensions + " pixels) would take the world's maps beyond " +
                      Pixels(limits.worldPixels) + ", the most a world may have");
    }
    // Charged only after the last refusal, so a refused map leaves the budget's pixels as they
    // were and its own count at 0.
    budget.pixels += pixels;
    out.bytes = std::move(bytes);
    out.pixels = pixels;
    return out;
}

TextureRead DecodeChecked(const TextureFile& file) {
    if (!file.error.empty()) return Refused(file.error);
    QBuffer buffer;
    buffer.setData(View(file.bytes));
    if (!buffer.open(QIODevice::ReadOnly)) return Refused("cannot be read");
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull()) return Refused("cannot be decoded (" + reader.errorString().toStdString() + ")");
    // The header is what was checked; a picture that decodes larger than it
    // said is not used.
    if (std::int64_t(image.width()) * image.height() > file.pixels) return Refused("decodes larger than its header says");
    return {image.convertToFormat(QImage::Format_RGBA8888), {}};
}

TextureRead DecodeTexture(const QByteArray& bytes, TextureBudget& budget, const TextureLimits& limits) {
    const TextureFile file = CheckTexture(bytes.toStdString(), budget, limits);
    TextureRead read = DecodeChecked(file);
    // For a map CheckTexture refused this subtracts 0, so only a failed decoding gives pixels
    // back.
    if (read.image.isNull()) budget.pixels -= file.pixels;
    return read;
}

std::string FindTexture(const std::string& folder, const std::string& file, std::string& error) {
    return files::FindInside(folder, file, error);
}

TextureFile OpenTexture(const std::string& path, TextureBudget& budget, const TextureLimits& limits) {
    TextureFile out;
    // The path holds no link any more; one that appears there now is
    // refused rather than followed.
    files::Opened opened = files::OpenForReading(path, files::Links::Refuse);
    if (!opened.file) {
        out.error = opened.error;
        return out;
    }
    // An unknown size comes back as 0 and passes both checks below; the cap on the read still
    // holds such a file to the limits.
    const std::int64_t size = files::SizeOf(opened.file);
    if (size > std::int64_t(kMostTextureBytes)) {
        out.error = "is larger than " + std::to_string(kMostTextureBytes) + " bytes, the most a map's file may be";
        return out;
    }
    if (budget.bytes + size > limits.worldBytes) {
        out.error = "(" + std::to_string(size) + " bytes) would take the world's map files beyond " +
                    std::to_string(limits.worldBytes) + " bytes, the most a world may read";
        return out;
    }
    std::string bytes, error;
    // The file may grow after its size was taken, so the read has its own cap: with 192 MiB of the
    // default 256 MiB used, 64 MiB rather than 96 MiB.
    const std::size_t most = std::size_t(std::min<std::int64_t>(kMostTextureBytes, limits.worldBytes - budget.bytes));
    const bool read = files::ReadAll(opened.file, most, bytes, error);
    budget.bytes += std::int64_t(bytes.size());
    if (!read) {
        out.error = error;
        return out;
    }
    return CheckTexture(std::move(bytes), budget, limits);
}

}  // namespace state3d::render
