#include "state3d/render/texture_file.h"

#include "state3d/safe_file.h"

#include <QBuffer>
#include <QImageReader>

namespace state3d::render {

namespace {

TextureRead Refused(std::string why) { return {QImage(), std::move(why)}; }

std::string Pixels(std::int64_t n) { return std::to_string(n) + " pixels"; }

}  // namespace

TextureRead DecodeTexture(const QByteArray& bytes, TextureBudget& budget, const TextureLimits& limits) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return Refused("cannot be read");
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return Refused("is no picture whose size can be read (" + reader.errorString().toStdString() + ")");
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    const std::string dimensions = std::to_string(size.width()) + " x " + std::to_string(size.height());
    if (size.width() > limits.side || size.height() > limits.side)
        return Refused("is " + dimensions + " pixels; a map may be at most " + std::to_string(limits.side) +
                       " pixels either way");
    if (pixels > limits.mapPixels)
        return Refused("is " + dimensions + " pixels, more than the " + Pixels(limits.mapPixels) + " a map may have");
    if (budget.pixels + pixels > limits.worldPixels)
        return Refused("(" + dimensions + " pixels) would take the world's maps beyond " +
                       Pixels(limits.worldPixels) + ", the most a world may have");
    QImage image = reader.read();
    if (image.isNull()) return Refused("cannot be decoded (" + reader.errorString().toStdString() + ")");
    // The header is what was checked; a picture that decodes larger than it
    // said is not used.
    if (std::int64_t(image.width()) * image.height() > pixels)
        return Refused("decodes larger than its header says");
    budget.pixels += pixels;
    return {image.convertToFormat(QImage::Format_RGBA8888), {}};
}

TextureRead ReadTexture(const std::string& folder, const std::string& file, TextureBudget& budget) {
    files::Opened opened = files::OpenInside(folder, file);
    if (!opened.file) return Refused(opened.error);
    std::string bytes, error;
    if (!files::ReadAll(opened.file, kMostTextureBytes, bytes, error)) return Refused(error);
    return DecodeTexture(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), budget);
}

}  // namespace state3d::render
