/*
 * Takes a map from a file's bytes to RGBA8888 pixels in two steps. CheckTexture reads the
 * picture's size, holds it to the limits and charges it to the shared TextureBudget; DecodeChecked
 * then decodes the pixels without touching the budget. OpenTexture puts the reading of the file
 * before the first step. ReadTexture and DecodeTexture run both steps and give the charge back
 * when no image comes out.
 */
#include "state3d/render/texture_file.h"

#include "state3d/safe_file.h"

#include <QBuffer>
#include <QImageReader>

namespace state3d::render {

namespace {

TextureRead Refused(std::string why) { return {QImage(), std::move(why)}; }

std::string Pixels(std::int64_t n) { return std::to_string(n) + " pixels"; }

}  // namespace

// A refusal leaves `pixels` at 0, and it is set only after the budget has been charged, so a
// caller may subtract it after any failure.
TextureFile CheckTexture(QByteArray bytes, TextureBudget& budget, const TextureLimits& limits) {
    TextureFile out;
    const auto refuse = [&out](std::string why) {
        out.error = std::move(why);
        out.bytes.clear();
        return out;
    };
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return refuse("cannot be read");
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return refuse("is no picture whose size can be read (" + reader.errorString().toStdString() + ")");
    // Widened before multiplying, as the side limit is not yet applied: 65536 x 65536 is 2^32, too
    // much for an int.
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    const std::string dimensions = std::to_string(size.width()) + " x " + std::to_string(size.height());
    if (size.width() > limits.side || size.height() > limits.side)
        return refuse("is " + dimensions + " pixels; a map may be at most " + std::to_string(limits.side) +
                      " pixels either way");
    // By the default limits 8192 x 2048 (16777216 pixels) just passes, while 8192 x 8192 keeps to
    // the side limit and is refused here.
    if (pixels > limits.mapPixels)
        return refuse("is " + dimensions + " pixels, more than the " + Pixels(limits.mapPixels) + " a map may have");
    // By default three maps of 4096 x 4096 fill a world's 50331648 pixels exactly, and a fourth of
    // any size is refused.
    if (budget.pixels + pixels > limits.worldPixels) {
        out.overBudget = true;
        return refuse("(" + dimensions + " pixels) would take the world's maps beyond " +
                      Pixels(limits.worldPixels) + ", the most a world may have");
    }
    budget.pixels += pixels;
    out.bytes = std::move(bytes);
    out.pixels = pixels;
    return out;
}

// Uses only its argument and locals, so maps can be decoded in parallel. On a null image the
// caller takes file.pixels off the budget.
TextureRead DecodeChecked(const TextureFile& file) {
    if (!file.error.empty()) return Refused(file.error);
    QBuffer buffer;
    buffer.setData(file.bytes);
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
    const TextureFile file = CheckTexture(bytes, budget, limits);
    TextureRead read = DecodeChecked(file);
    if (read.image.isNull()) budget.pixels -= file.pixels;
    return read;
}

TextureFile OpenTexture(const std::string& folder, const std::string& file, TextureBudget& budget) {
    TextureFile out;
    files::Opened opened = files::OpenInside(folder, file);
    if (!opened.file) {
        out.error = opened.error;
        return out;
    }
    std::string bytes, error;
    if (!files::ReadAll(opened.file, kMostTextureBytes, bytes, error)) {
        out.error = error;
        return out;
    }
    return CheckTexture(QByteArray(bytes.data(), qsizetype(bytes.size())), budget);
}

TextureRead ReadTexture(const std::string& folder, const std::string& file, TextureBudget& budget) {
    const TextureFile opened = OpenTexture(folder, file, budget);
    TextureRead read = DecodeChecked(opened);
    if (read.image.isNull()) budget.pixels -= opened.pixels;
    return read;
}

}  // namespace state3d::render
