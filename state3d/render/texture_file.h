// Reading a texture map before anything of it reaches OpenGL.
//
// Only a regular file that lies inside the texture folder after every link
// is read, and without waiting on it (see safe_file.h). Its size is read
// from the file's header and held to the limits below before a pixel is
// decoded, so that a small file claiming a huge picture costs nothing.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>

namespace state3d::render {

// Far above what the shipped worlds use (maps of up to 2048 × 1024), so
// that larger maps and a sky map fit, and low enough that the maps of one
// world, with their mipmaps, stay well within the memory of any machine.
// A map's file may hold far more bytes than its pixels need (a PNG's own
// chunks), so the files a world reads are bounded too.
struct TextureLimits {
    int side;                  // pixels, either way
    std::int64_t mapPixels;    // one map
    std::int64_t worldPixels;  // every map of a world together
    std::int64_t worldBytes = 256LL << 20;  // every map file a world reads together
};
inline constexpr TextureLimits kTextureLimits{8192, 4096LL * 4096, 48LL << 20, 256LL << 20};
inline constexpr std::size_t kMostTextureBytes = 96u << 20;  // a map's file

// What the maps read so far have taken of a world's budget: the pixels of
// those in use, and the bytes of every file read.
struct TextureBudget {
    std::int64_t pixels = 0;
    std::int64_t bytes = 0;
};

struct TextureRead {
    QImage image;       // RGBA8888; null when the map cannot be used
    std::string error;  // then why, as the end of a sentence about the map: "is a FIFO ..."
};

// The decoding of a map from its file's bytes, held to the limits and the
// budget's pixels first.
TextureRead DecodeTexture(const QByteArray& bytes, TextureBudget& budget,
                          const TextureLimits& limits = kTextureLimits);

// The same in steps, so that the maps of a world can be decoded side by
// side, and every file read once: the file found, then read and its size
// held to the limits and the budget, in the world's order (which map no
// longer fits depends on those before it), then the pixels decoded, on any
// thread. An accepted map is charged to the budget at once; one that then
// fails to decode gives its pixels back.
struct TextureFile {
    std::string bytes;        // the file's, until decoded
    std::int64_t pixels = 0;  // as the header says
    std::string error;        // the map cannot be used, and why
    bool overBudget = false;  // because the world's maps already take too many pixels
};
// Where the map `file` of the texture folder `folder` lies once every link
// is followed (inside the folder), or empty with the reason in `error`.
std::string FindTexture(const std::string& folder, const std::string& file, std::string& error);
// The map file at `path`, as FindTexture gives it. A file that would take
// the world's files beyond their bytes is not read at all.
TextureFile OpenTexture(const std::string& path, TextureBudget& budget, const TextureLimits& limits = kTextureLimits);
TextureFile CheckTexture(std::string bytes, TextureBudget& budget, const TextureLimits& limits = kTextureLimits);
TextureRead DecodeChecked(const TextureFile& file);

}  // namespace state3d::render
