/*
 * Turns a list of equally sized images into one looping GIF. A first pass over the frames sorts
 * pixels into opaque and see-through and gathers the colours of the opaque ones; these are reduced
 * to a single palette. A second pass, in the same order of frames, rows and columns, turns the
 * flags and reduced colours into palette indices and hands each frame to giflib. The file is
 * opened only after the colours are ready, and its contents are written in one go at the end.
 */
#include "tools/pictures/gif_writer.h"

#include <gif_lib.h>

#include <cstdlib>
#include <cstring>

namespace pictures {
namespace {

constexpr int kTransparent = 255;  // palette index of the see-through pixels
constexpr int kColours = 128;      // the quantiser works in powers of two

// Returns false so that a caller can set the reason and leave in one statement; a null `error` is
// allowed.
bool Fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool WriteAnimatedGif(const QString& path, const std::vector<QImage>& frames, int delayMs, QString* error) {
    if (frames.empty()) return Fail(error, QStringLiteral("no frames"));
    const int w = frames.front().width(), h = frames.front().height();

    // One palette for all frames: quantise the opaque pixels of every frame together.
    std::vector<GifByteType> red, green, blue;
    // One flag for every pixel of every frame, whereas the colour lists hold opaque pixels only.
    std::vector<bool> opaque;
    for (const QImage& frame : frames) {
        if (frame.size() != frames.front().size()) return Fail(error, QStringLiteral("frames differ in size"));
        const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb p = argb.pixel(x, y);
                // GIF has no partial opacity: alpha 127 is dropped, 128 is kept as fully opaque.
                const bool solid = qAlpha(p) >= 128;
                opaque.push_back(solid);
                if (!solid) continue;
                red.push_back(GifByteType(qRed(p)));
                green.push_back(GifByteType(qGreen(p)));
                blue.push_back(GifByteType(qBlue(p)));
            }
        }
    }
    GifColorType palette[256] = {};
    std::vector<GifByteType> quantised(red.size());
    // With no opaque pixel there is nothing to reduce, and every index written below is the
    // transparent one.
    if (!red.empty()) {
        int size = kColours;
        // The pixels of all frames go in as one picture a single row high. The indices that come
        // back stay below 128 and so cannot collide with the transparent index.
        if (GifQuantizeBuffer(unsigned(red.size()), 1, &size, red.data(), green.data(), blue.data(), quantised.data(),
                              palette) != GIF_OK)
            return Fail(error, QStringLiteral("the colours could not be reduced"));
        // The quantiser keeps five bits per primary; give each entry the
        // mean of the colours it stands for, so that plain colours stay exact.
        double sums[kColours][4] = {};
        for (std::size_t i = 0; i < quantised.size(); ++i) {
            double* s = sums[quantised[i]];
            s[0] += red[i], s[1] += green[i], s[2] += blue[i], s[3] += 1;
        }
        for (int c = 0; c < kColours; ++c) {
            // An entry that no pixel uses has no mean; dividing would be by zero.
            if (sums[c][3] == 0) continue;
            palette[c] = {GifByteType(sums[c][0] / sums[c][3] + 0.5), GifByteType(sums[c][1] / sums[c][3] + 0.5),
                          GifByteType(sums[c][2] / sums[c][3] + 0.5)};
        }
    }

    int code = 0;
    GifFileType* gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &code);
    if (!gif) return Fail(error, QString::fromLatin1(GifErrorString(code)));
    // Selects GIF89a, the version that has the transparency, delay and repeat extensions used
    // below.
    EGifSetGifVersion(gif, true);
    gif->SWidth = w;
    gif->SHeight = h;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = kTransparent;
    gif->SColorMap = GifMakeMapObject(256, palette);

    // `pixel` steps through the flags, `next` only through the opaque colours. Flags yes, no, yes
    // give quantised[0], transparent, quantised[1].
    std::size_t next = 0, pixel = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        SavedImage* image = GifMakeSavedImage(gif, nullptr);
        if (!image || !gif->SColorMap) break;
        image->ImageDesc = {0, 0, w, h, false, nullptr};
        image->RasterBits = static_cast<GifByteType*>(std::malloc(std::size_t(w) * h));
        for (int i = 0; i < w * h; ++i, ++pixel)
            image->RasterBits[i] = opaque[pixel] ? quantised[next++] : kTransparent;
        if (f == 0) {
            // The application block that makes viewers repeat the frames for ever.
            static const unsigned char loop[3] = {1, 0, 0};
            GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                                 const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>("NETSCAPE2.0")));
            GifAddExtensionBlock(&image->ExtensionBlockCount, &image->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3,
                                 const_cast<unsigned char*>(loop));
        }
        // GIF counts delays in hundredths of a second, so 100 ms becomes 10 and a remainder below
        // 10 ms is lost. Clearing each frame after it is shown keeps the old one from showing
        // through the next one's transparent pixels.
        GraphicsControlBlock timing{DISPOSE_BACKGROUND, false, delayMs / 10, kTransparent};
        EGifGCBToSavedExtension(&timing, gif, int(f));
    }
    if (gif->ImageCount != int(frames.size()) || EGifSpew(gif) != GIF_OK) {
        EGifCloseFile(gif, &code);
        return Fail(error, QStringLiteral("the file could not be written: ") + path);
    }
    // EGifSpew has already closed the file, so closing it again here would be an error.
    return true;
}

}  // namespace pictures
