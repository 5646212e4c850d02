#include "state3d/render/gpu_world.h"

#include "state3d/error_log.h"
#include "state3d/geometry.h"

#include "state3d/render/meshes.h"
#include "state3d/render/texture_file.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace state3d::render {

namespace {

// A vertex array over a buffer of the vertices (and, when given, one of the
// indices), left bound so that the caller names the vertices' attributes.
GpuMesh NewMesh(QOpenGLExtraFunctions& gl, const void* vertices, std::size_t bytes,
                const std::vector<std::uint32_t>* indices = nullptr) {
    GpuMesh gpu;
    gpu.vao = GlVertexArray::Make(gl);
    gl.glBindVertexArray(gpu.vao.Id());
    gpu.vertexBuffer = GlBuffer::Make(gl);
    gl.glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer.Id());
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STATIC_DRAW);
    if (indices) {
        gpu.indexBuffer = GlBuffer::Make(gl);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer.Id());
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices->size() * sizeof(std::uint32_t)),
                        indices->data(), GL_STATIC_DRAW);
    }
    return gpu;
}

// Attribute `index` of the bound vertex array: `components` floats at
// `offset` bytes into each vertex of `stride` bytes.
void FloatAttribute(QOpenGLExtraFunctions& gl, GLuint index, GLint components, std::size_t stride,
                    std::size_t offset) {
    gl.glEnableVertexAttribArray(index);
    gl.glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                             reinterpret_cast<void*>(offset));
}

GpuMesh Upload(QOpenGLExtraFunctions& gl, const Mesh& mesh) {
    GpuMesh gpu = NewMesh(gl, mesh.vertices.data(), mesh.vertices.size() * sizeof(Vertex), &mesh.indices);
    FloatAttribute(gl, 0, 3, sizeof(Vertex), offsetof(Vertex, position));
    FloatAttribute(gl, 1, 3, sizeof(Vertex), offsetof(Vertex, normal));
    FloatAttribute(gl, 2, 2, sizeof(Vertex), offsetof(Vertex, uv));
    gl.glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    return gpu;
}

GpuMesh UploadStars(QOpenGLExtraFunctions& gl, const std::vector<Star>& stars) {
    GpuMesh gpu = NewMesh(gl, stars.data(), stars.size() * sizeof(Star));
    FloatAttribute(gl, 0, 3, sizeof(Star), offsetof(Star, direction));
    FloatAttribute(gl, 1, 1, sizeof(Star), offsetof(Star, core));
    FloatAttribute(gl, 2, 1, sizeof(Star), offsetof(Star, halo));
    FloatAttribute(gl, 3, 3, sizeof(Star), offsetof(Star, color));
    gl.glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(stars.size());
    return gpu;
}

// The smaller levels of a map down to 1 x 1, each pixel the mean of the two
// by two above it (of what there is at an odd edge), as OpenGL would make
// them. Made here rather than by OpenGL: a software renderer builds its
// mipmapping code at the first map, a tenth of a second of the start, and
// here the levels are made on the threads that decode the maps.
std::vector<QImage> MipLevels(QImage top) {
    std::vector<QImage> levels;
    levels.push_back(std::move(top));
    while (levels.back().width() > 1 || levels.back().height() > 1) {
        const QImage& above = levels.back();
        const int w = std::max(above.width() / 2, 1), h = std::max(above.height() / 2, 1);
        QImage level(w, h, QImage::Format_RGBA8888);
        for (int y = 0; y < h; ++y) {
            const int y0 = std::min(2 * y, above.height() - 1), y1 = std::min(2 * y + 1, above.height() - 1);
            const uchar* row0 = above.constScanLine(y0);
            const uchar* row1 = above.constScanLine(y1);
            uchar* out = level.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(2 * x, above.width() - 1) * 4, x1 = std::min(2 * x + 1, above.width() - 1) * 4;
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] = static_cast<uchar>((row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c] + 2) / 4);
            }
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

// The texture is left bound.
GlTexture MakeTexture(QOpenGLExtraFunctions& gl, const std::vector<QImage>& levels) {
    GlTexture texture = GlTexture::Make(gl);
    gl.glBindTexture(GL_TEXTURE_2D, texture.Id());
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row 0 of the image is texture row v = 0: the map's top, the north pole.
    // Where it can be had, the storage of every level at once, then the
    // levels into it: a good deal quicker for a software renderer.
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    const bool storage = context->format().version() >= qMakePair(4, 2) ||
                         context->hasExtension("GL_ARB_texture_storage");
    if (storage)
        gl.glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(levels.size()), GL_RGBA8, levels.front().width(),
                          levels.front().height());
    else
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
    for (size_t level = 0; level < levels.size(); ++level) {
        const QImage& rgba = levels[level];
        if (storage)
            gl.glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, rgba.width(), rgba.height(), GL_RGBA,
                               GL_UNSIGNED_BYTE, rgba.constBits());
        else
            gl.glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, rgba.width(), rgba.height(), 0,
                            GL_RGBA, GL_UNSIGNED_BYTE, rgba.constBits());
    }
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Longitude wraps round; latitude stops at the poles.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

GlTexture MakeTexture(QOpenGLExtraFunctions& gl, const QImage& rgba) { return MakeTexture(gl, MipLevels(rgba)); }

GpuMesh UploadQuad(QOpenGLExtraFunctions& gl) {
    static const float kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GpuMesh gpu = NewMesh(gl, kCorners, sizeof(kCorners));
    FloatAttribute(gl, 0, 2, 2 * sizeof(float), 0);
    gl.glBindVertexArray(0);
    gpu.indexCount = 4;
    return gpu;
}

GpuMesh UploadSunGlow(QOpenGLExtraFunctions& gl) {
    constexpr int n = kSunGlowSides;
    std::vector<float> rings;
    for (int ring = 0; ring < 3; ++ring)
        for (int i = 0; i < n; ++i) {
            const double a = 2 * kPi * i / n;
            rings.insert(rings.end(), {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)),
                                       static_cast<float>(ring)});
        }
    std::vector<std::uint32_t> indices;
    for (int band = 0; band < 2; ++band)
        for (int i = 0; i < n; ++i) {
            const std::uint32_t a = band * n + i, b = band * n + (i + 1) % n, c = a + n, d = b + n;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    GpuMesh gpu = NewMesh(gl, rings.data(), rings.size() * sizeof(float), &indices);
    FloatAttribute(gl, 0, 3, 3 * sizeof(float), 0);
    gl.glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    return gpu;
}

// How far the corona picture's light reaches, in disc radii: the farthest
// texel whose light, as the glow adds it, comes to half a level of
// brightness, and a few texels more for filtering. A picture with such
// light on its edge reaches everywhere: the edge's texels go on outside it.
double CoronaReach(const QImage& picture, double brightest) {
    const QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0) return 0;
    const double least = 0.45 / (0.28 * std::max(brightest, 1e-6));  // in levels of the picture
    double farthest = -1;
    bool edge = false;
    for (int y = 0; y < h; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const uchar* t = row + 4 * x;
            if (0.3 * t[0] + 0.5 * t[1] + 0.2 * t[2] < least) continue;
            farthest = std::max(farthest, std::hypot((x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5));
            edge = edge || x == 0 || y == 0 || x == w - 1 || y == h - 1;
        }
    }
    if (edge) return 1e9;
    if (farthest < 0) return 0;
    return (farthest + 4.0 / std::min(w, h)) * 2 * kCoronaSpan;
}

// A corona of the engine's own where the world names no picture: a soft
// light that falls off away from the limb, with faint streamers. Its middle,
// where the disc goes, is dark; the picture's half width is kCoronaSpan disc
// radii, as a corona picture in the texture folder must be drawn.
QImage ProceduralCorona() {
    constexpr int kSide = 256;
    QImage image(kSide, kSide, QImage::Format_RGBA8888);
    const double half = kSide / 2.0, discRadius = half / kCoronaSpan;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double dx = x + 0.5 - half, dy = y + 0.5 - half;
            const double s = std::hypot(dx, dy) / discRadius;
            const double angle = std::atan2(dy, dx);
            const double streamers = 0.75 + 0.25 * std::pow(std::abs(std::cos(angle * 2.0 + 0.4)), 3.0) +
                                     0.08 * std::sin(angle * 23.0) + 0.05 * std::sin(angle * 41.0 + 1.3);
            const double edge = std::clamp((half - std::hypot(dx, dy)) / (half * 0.25), 0.0, 1.0);
            const double v = s < 1 ? 0 : 0.95 * std::exp(-2.6 * (s - 1)) * streamers * edge;
            const int level = std::clamp(static_cast<int>(v * 255), 0, 255);
            image.setPixelColor(x, y, QColor(level, level * 236 / 255, level * 205 / 255));
        }
    return image;
}

}  // namespace

void GpuWorld::PrepareSun(QOpenGLExtraFunctions& gl, const SunLook& sun, std::string& log) {
    if (sun.follows == 0) return;
    sunQuad_ = UploadQuad(gl);
    sunGlow_ = UploadSunGlow(gl);
    const double brightest = std::max({sun.color.x, sun.color.y, sun.color.z});
    const MapReader::Map* map = sun.texture.empty() ? nullptr : FindMap(sun.texture);
    if (map && !map->levels.empty()) {
        sunCorona_ = MakeTexture(gl, map->levels);
        sunCoronaReach_ = CoronaReach(map->levels.front(), brightest);
    } else {
        if (map) log += "sun texture " + Quoted(sun.texture) + " " + map->error + "; the engine draws its own corona\n";
        const QImage corona = ProceduralCorona();
        sunCorona_ = MakeTexture(gl, corona);
        sunCoronaReach_ = CoronaReach(corona, brightest);
    }
    // Nothing lies beyond the picture's edge: no wrapping round.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The catalogue's stars where the world has them, else the made-up field;
// the backdrop picture on a sphere round the eye.
void GpuWorld::PrepareSky(QOpenGLExtraFunctions& gl, const Scene& scene, std::string& log) {
    const Sky& sky = scene.TheSky();
    if (!sky.stars.empty()) {
        std::vector<CatalogueEntry> entries;
        entries.reserve(sky.stars.size());
        for (const SkyStar& s : sky.stars)
            entries.push_back({{s.direction[0], s.direction[1], s.direction[2]}, s.magnitude, s.colorIndex});
        stars_ = UploadStars(gl, MakeCatalogueStars(entries));
    } else {
        stars_ = UploadStars(gl, MakeStars(scene.Stars().count, scene.Stars().seed));
    }
    if (sky.backdrop.empty()) return;
    const MapReader::Map* map = FindMap(sky.backdrop);
    if (!map || map->levels.empty()) {
        log += "sky backdrop " + Quoted(sky.backdrop) + " " + (map ? map->error : std::string()) +
               "; the sky is drawn without it\n";
        return;
    }
    const QImage& picture = map->levels.front();
    backdropTexture_ = MakeTexture(gl, map->levels);
    // The sky is magnified, never shrunk much: plain bilinear filtering.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Patches of 2.8 degrees where the picture is brighter than the floor
    // the backdrop's shader takes off.
    constexpr int kColumns = 128, kRows = 64;
    const QImage grid = picture.scaled(kColumns * 4, kRows * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const auto lit = [&grid](int c, int r) {
        for (int y = std::max(r * 4 - 2, 0); y < std::min(r * 4 + 6, grid.height()); ++y)
            for (int x = c * 4 - 2; x < c * 4 + 6; ++x) {
                const QRgb p = grid.pixel((x + grid.width()) % grid.width(), y);
                if (std::max({qRed(p), qGreen(p), qBlue(p)}) > 10) return true;
            }
        return false;
    };
    backdrop_ = Upload(gl, MakeSkyPatches(kColumns, kRows, lit));
}

// ---- The world's maps, read side by side ----------------------------------

MapReader::MapReader(const Scene& scene, const std::string& folder) : folder_(folder) {
    // The maps in the order the world names them: the objects', the sky's,
    // the Sun's; each name once.
    const auto want = [this](const std::string& file) {
        if (!file.empty() && std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
    };
    for (const Object& object : scene.Objects()) {
        want(object.texture);
        want(object.relief);
    }
    want(scene.TheSky().backdrop);
    if (scene.Sun().follows != 0) want(scene.Sun().texture);
    // Which maps fit the world's budget depends on those before them: their
    // files are found, read and their sizes checked in that order, here,
    // each file once (two names may lead to one); only the decoding runs on
    // other threads.
    std::map<std::string, size_t> firstOf;
    opened_.resize(files_.size());
    for (size_t i = 0; i < files_.size(); ++i) {
        paths_.push_back(FindTexture(folder_, files_[i], opened_[i].error));
        sameAs_.push_back(paths_[i].empty() ? i : firstOf.emplace(paths_[i], i).first->second);
        if (!paths_[i].empty() && sameAs_[i] == i) opened_[i] = OpenTexture(paths_[i], budget_);
    }
    maps_.resize(files_.size());
    std::vector<size_t> order;
    for (size_t i = 0; i < files_.size(); ++i)
        if (sameAs_[i] == i && opened_[i].error.empty()) order.push_back(i);
    // The largest first, so that no thread is left with one at the end.
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b) { return opened_[a].pixels > opened_[b].pixels; });
    const size_t threads = std::min<size_t>(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8), order.size());
    for (size_t t = 0; t < threads; ++t)
        decoders_.emplace_back([this, order] {
            for (size_t k = next_++; k < order.size(); k = next_++) Decode(order[k]);
        });
}

// Each map on one thread only; its file's bytes go as soon as it is decoded.
void MapReader::Decode(size_t i) {
    TextureRead read = DecodeChecked(opened_[i]);
    opened_[i].bytes = std::string();
    if (read.image.isNull())
        maps_[i].error = std::move(read.error);
    else
        maps_[i].levels = MipLevels(std::move(read.image));
}

MapReader::~MapReader() {
    for (std::thread& d : decoders_)
        if (d.joinable()) d.join();
}

// A map that was charged to the budget but could not be decoded gives its
// pixels back, and a map that did not fit may fit after all: the pixels of
// the maps in use are counted again, and those that did not fit are tried
// once more in the world's order (their files are read again: their bytes
// went when they did not fit).
void MapReader::RetryOverBudget() {
    budget_.pixels = 0;
    for (size_t i = 0; i < files_.size(); ++i)
        if (!maps_[i].levels.empty()) budget_.pixels += opened_[i].pixels;
    for (size_t i = 0; i < files_.size(); ++i) {
        if (!opened_[i].overBudget) continue;
        opened_[i] = OpenTexture(paths_[i], budget_);
        if (!opened_[i].error.empty()) continue;
        Decode(i);
        if (maps_[i].levels.empty()) budget_.pixels -= opened_[i].pixels;
    }
}

std::map<std::string, MapReader::Map> MapReader::Finish(TextureBudget& budget) {
    for (std::thread& d : decoders_) d.join();
    decoders_.clear();
    bool anyFailed = false;
    for (size_t i = 0; i < files_.size(); ++i)
        anyFailed |= sameAs_[i] == i && opened_[i].error.empty() && maps_[i].levels.empty();
    if (anyFailed) RetryOverBudget();
    for (size_t i = 0; i < files_.size(); ++i)
        if (maps_[i].levels.empty() && maps_[i].error.empty()) maps_[i].error = opened_[i].error;
    std::map<std::string, Map> maps;
    for (size_t i = 0; i < files_.size(); ++i) maps[files_[i]] = maps_[sameAs_[i]];  // the pixels shared
    budget = budget_;
    return maps;
}

void GpuWorld::Prepare(QOpenGLExtraFunctions& gl, const Scene& scene, const std::string& textureFolder,
                       std::string& log) {
    MapReader maps(scene, textureFolder);
    Prepare(gl, scene, maps, log);
}

void GpuWorld::Prepare(QOpenGLExtraFunctions& gl, const Scene& scene, MapReader& reader, std::string& log) {
    Release();
    // The meshes are made while the maps are decoded.
    for (const Object& object : scene.Objects()) {
        const Mesh mesh = object.kind == ObjectKind::Ring
                              ? MakeRing(static_cast<float>(object.innerRadius),
                                         static_cast<float>(object.outerRadius), object.segments)
                              : MakeSphere(static_cast<float>(object.radius), object.segments);
        meshes_[object.handle] = Upload(gl, mesh);
        triangles_ += static_cast<int>(mesh.indices.size() / 3);
    }
    maps_ = reader.Finish(textureBudget_);
    for (const Object& object : scene.Objects()) {
        objectTextures_[object.handle] = LoadTexture(gl, object.texture, log);
        if (const GLuint relief = LoadRelief(gl, object.relief, log)) objectReliefs_[object.handle] = relief;
    }
    PrepareSky(gl, scene, log);
    PrepareSun(gl, scene.Sun(), log);
    maps_.clear();  // their pixels are on the GPU now
    gl.glFinish();  // let the uploads complete now rather than in the first frame
}

const MapReader::Map* GpuWorld::FindMap(const std::string& file) const {
    const auto found = maps_.find(file);
    return found == maps_.end() ? nullptr : &found->second;
}

GLuint GpuWorld::LoadTexture(QOpenGLExtraFunctions& gl, const std::string& file, std::string& log) {
    if (file.empty()) return FallbackTexture(gl);
    auto found = textureFiles_.find(file);
    if (found == textureFiles_.end()) {
        // Only a file inside the folder, within the limits of a map and of
        // the world; anything else is drawn grey.
        const MapReader::Map* map = FindMap(file);
        GlTexture texture;
        if (!map || map->levels.empty())
            log += "texture " + Quoted(file) + " " + (map ? map->error : std::string("was not read")) +
                   "; a plain grey texture stands in\n";
        else
            texture = MakeTexture(gl, map->levels);
        found = textureFiles_.emplace(file, std::move(texture)).first;
    }
    return found->second ? found->second.Id() : FallbackTexture(gl);
}

// A relief map that cannot be used leaves its globe smooth.
GLuint GpuWorld::LoadRelief(QOpenGLExtraFunctions& gl, const std::string& file, std::string& log) {
    if (file.empty()) return 0;
    if (!textureFiles_.count(file)) {
        const MapReader::Map* map = FindMap(file);
        if (!map || map->levels.empty()) {
            log += "relief " + file + " " + (map ? map->error : std::string("was not read")) + "; drawn smooth\n";
            textureFiles_.emplace(file, GlTexture());
        } else {
            textureFiles_.emplace(file, MakeTexture(gl, map->levels));
        }
    }
    return textureFiles_.at(file).Id();
}

GLuint GpuWorld::FallbackTexture(QOpenGLExtraFunctions& gl) {
    if (!fallback_) {
        QImage grey(4, 4, QImage::Format_RGBA8888);
        grey.fill(QColor(128, 128, 128));
        fallback_ = MakeTexture(gl, grey);
    }
    return fallback_.Id();
}

void GpuWorld::Release() {
    meshes_.clear();
    stars_ = {};
    sunQuad_ = {};
    sunGlow_ = {};
    sunCoronaReach_ = 0;
    backdrop_ = {};
    backdropTexture_.Reset();
    sunCorona_.Reset();
    objectTextures_.clear();
    objectReliefs_.clear();
    textureFiles_.clear();
    fallback_.Reset();
    triangles_ = 0;
    textureBudget_ = {};
}

const GpuMesh* GpuWorld::MeshOf(Handle object) const {
    const auto found = meshes_.find(object);
    return found == meshes_.end() ? nullptr : &found->second;
}

GLuint GpuWorld::TextureOf(Handle object) const {
    const auto found = objectTextures_.find(object);
    return found == objectTextures_.end() ? fallback_.Id() : found->second;
}

GLuint GpuWorld::OwnMapOf(Handle object) const {
    const GLuint map = TextureOf(object);
    return map == fallback_.Id() ? 0 : map;
}

GLuint GpuWorld::ReliefOf(Handle object) const {
    const auto found = objectReliefs_.find(object);
    return found == objectReliefs_.end() ? 0 : found->second;
}

void GpuWorld::SetTextureDetail(QOpenGLExtraFunctions& gl, int skipLevels, bool anisotropic) {
    constexpr GLenum kMaxAnisotropy = 0x84FE;  // GL_TEXTURE_MAX_ANISOTROPY(_EXT)
    const bool canFilter = QOpenGLContext::currentContext()->hasExtension("GL_EXT_texture_filter_anisotropic") ||
                           QOpenGLContext::currentContext()->hasExtension("GL_ARB_texture_filter_anisotropic");
    for (const auto& [file, texture] : textureFiles_) {
        gl.glBindTexture(GL_TEXTURE_2D, texture ? texture.Id() : fallback_.Id());
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, skipLevels);
        if (canFilter) gl.glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, anisotropic ? 8.0f : 1.0f);
    }
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace state3d::render
