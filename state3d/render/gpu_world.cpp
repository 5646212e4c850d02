#include "state3d/render/gpu_world.h"

#include "state3d/render/meshes.h"
#include "state3d/render/texture_file.h"
#include "state3d/stats.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace state3d::render {

namespace {

using stats::GlKind;

GpuMesh Upload(QOpenGLExtraFunctions& gl, const Mesh& mesh) {
    GpuMesh gpu;
    gl.glGenVertexArrays(1, &gpu.vao);
    gl.glBindVertexArray(gpu.vao);
    gl.glGenBuffers(1, &gpu.vertexBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                    mesh.vertices.data(), GL_STATIC_DRAW);
    gl.glGenBuffers(1, &gpu.indexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                    mesh.indices.data(), GL_STATIC_DRAW);
    stats::Made(GlKind::VertexArray);
    stats::Made(GlKind::Buffer, 2);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    gl.glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    return gpu;
}

GpuMesh UploadStars(QOpenGLExtraFunctions& gl, const std::vector<Star>& stars) {
    GpuMesh gpu;
    gl.glGenVertexArrays(1, &gpu.vao);
    gl.glBindVertexArray(gpu.vao);
    gl.glGenBuffers(1, &gpu.vertexBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stars.size() * sizeof(Star)), stars.data(),
                    GL_STATIC_DRAW);
    stats::Made(GlKind::VertexArray);
    stats::Made(GlKind::Buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Star));
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Star, direction)));
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Star, brightness)));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Star, size)));
    gl.glEnableVertexAttribArray(3);
    gl.glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Star, color)));
    gl.glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(stars.size());
    return gpu;
}

void Delete(QOpenGLExtraFunctions& gl, GpuMesh& mesh) {
    stats::Freed(GlKind::VertexArray, mesh.vao ? 1 : 0);
    stats::Freed(GlKind::Buffer, (mesh.vertexBuffer ? 1 : 0) + (mesh.indexBuffer ? 1 : 0));
    if (mesh.vao) gl.glDeleteVertexArrays(1, &mesh.vao);
    if (mesh.vertexBuffer) gl.glDeleteBuffers(1, &mesh.vertexBuffer);
    if (mesh.indexBuffer) gl.glDeleteBuffers(1, &mesh.indexBuffer);
    mesh = {};
}

GLuint MakeTexture(QOpenGLExtraFunctions& gl, const QImage& rgba) {
    GLuint id = 0;
    gl.glGenTextures(1, &id);
    stats::Made(GlKind::Texture);
    gl.glBindTexture(GL_TEXTURE_2D, id);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row 0 of the image is texture row v = 0: the map's top, the north pole.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba.constBits());
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Longitude wraps round; latitude stops at the poles.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

GpuMesh UploadQuad(QOpenGLExtraFunctions& gl) {
    static const float kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GpuMesh gpu;
    gl.glGenVertexArrays(1, &gpu.vao);
    gl.glBindVertexArray(gpu.vao);
    gl.glGenBuffers(1, &gpu.vertexBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
    stats::Made(GlKind::VertexArray);
    stats::Made(GlKind::Buffer);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl.glBindVertexArray(0);
    gpu.indexCount = 4;
    return gpu;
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

void GpuWorld::PrepareSun(QOpenGLExtraFunctions& gl, const SunLook& sun, const std::string& folder,
                          std::string& log) {
    if (sun.follows == 0) return;
    sunQuad_ = UploadQuad(gl);
    QImage picture;
    if (!sun.texture.empty()) {
        TextureRead read = ReadTexture(folder, sun.texture, textureBudget_);
        picture = std::move(read.image);
        if (picture.isNull())
            log += "sun texture " + sun.texture + " " + read.error + "; the engine draws its own corona\n";
    }
    if (picture.isNull()) picture = ProceduralCorona();
    sunCorona_ = MakeTexture(gl, picture.convertToFormat(QImage::Format_RGBA8888));
    // Nothing lies beyond the picture's edge: no wrapping round.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The catalogue's stars where the world has them, else the made-up field;
// the backdrop picture on a sphere round the eye.
void GpuWorld::PrepareSky(QOpenGLExtraFunctions& gl, const Scene& scene, const std::string& folder,
                          std::string& log) {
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
    const TextureRead read = ReadTexture(folder, sky.backdrop, textureBudget_);
    const QImage& picture = read.image;
    if (picture.isNull()) {
        log += "sky backdrop " + sky.backdrop + " " + read.error + "; the sky is drawn without it\n";
        return;
    }
    backdropTexture_ = MakeTexture(gl, picture.convertToFormat(QImage::Format_RGBA8888));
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

void GpuWorld::Prepare(QOpenGLExtraFunctions& gl, const Scene& scene, const std::string& textureFolder,
                       std::string& log) {
    Release(gl);
    for (const Object& object : scene.Objects()) {
        const Mesh mesh = object.kind == ObjectKind::Ring
                              ? MakeRing(static_cast<float>(object.innerRadius),
                                         static_cast<float>(object.outerRadius), object.segments)
                              : MakeSphere(static_cast<float>(object.radius), object.segments);
        meshes_[object.handle] = Upload(gl, mesh);
        triangles_ += static_cast<int>(mesh.indices.size() / 3);
        objectTextures_[object.handle] = LoadTexture(gl, textureFolder, object.texture, log);
    }
    PrepareSky(gl, scene, textureFolder, log);
    PrepareSun(gl, scene.Sun(), textureFolder, log);
    gl.glFinish();  // let the uploads complete now rather than in the first frame
}

GLuint GpuWorld::LoadTexture(QOpenGLExtraFunctions& gl, const std::string& folder, const std::string& file,
                             std::string& log) {
    if (file.empty()) return FallbackTexture(gl);
    if (auto found = textureFiles_.find(file); found != textureFiles_.end()) return found->second;
    // Only a file inside the folder, within the limits of a map and of the
    // world; anything else is drawn grey.
    const TextureRead read = ReadTexture(folder, file, textureBudget_);
    GLuint id;
    if (read.image.isNull()) {
        log += "texture " + file + " " + read.error + "; a plain grey texture stands in\n";
        id = FallbackTexture(gl);
    } else {
        id = MakeTexture(gl, read.image);
    }
    textureFiles_[file] = id;
    return id;
}

GLuint GpuWorld::FallbackTexture(QOpenGLExtraFunctions& gl) {
    if (!fallback_) {
        QImage grey(4, 4, QImage::Format_RGBA8888);
        grey.fill(QColor(128, 128, 128));
        fallback_ = MakeTexture(gl, grey);
    }
    return fallback_;
}

void GpuWorld::Release(QOpenGLExtraFunctions& gl) {
    for (auto& [handle, mesh] : meshes_) Delete(gl, mesh);
    Delete(gl, stars_);
    Delete(gl, sunQuad_);
    Delete(gl, backdrop_);
    if (backdropTexture_) {
        gl.glDeleteTextures(1, &backdropTexture_);
        stats::Freed(GlKind::Texture);
        backdropTexture_ = 0;
    }
    if (sunCorona_) {
        gl.glDeleteTextures(1, &sunCorona_);
        stats::Freed(GlKind::Texture);
        sunCorona_ = 0;
    }
    for (auto& [file, id] : textureFiles_)
        if (id != fallback_) {
            gl.glDeleteTextures(1, &id);
            stats::Freed(GlKind::Texture);
        }
    if (fallback_) {
        gl.glDeleteTextures(1, &fallback_);
        stats::Freed(GlKind::Texture);
    }
    meshes_.clear();
    objectTextures_.clear();
    textureFiles_.clear();
    fallback_ = 0;
    triangles_ = 0;
    textureBudget_ = {};
}

const GpuMesh* GpuWorld::MeshOf(Handle object) const {
    const auto found = meshes_.find(object);
    return found == meshes_.end() ? nullptr : &found->second;
}

GLuint GpuWorld::TextureOf(Handle object) const {
    const auto found = objectTextures_.find(object);
    return found == objectTextures_.end() ? fallback_ : found->second;
}

void GpuWorld::SetTextureDetail(QOpenGLExtraFunctions& gl, int skipLevels, bool anisotropic) {
    constexpr GLenum kMaxAnisotropy = 0x84FE;  // GL_TEXTURE_MAX_ANISOTROPY(_EXT)
    const bool canFilter = QOpenGLContext::currentContext()->hasExtension("GL_EXT_texture_filter_anisotropic") ||
                           QOpenGLContext::currentContext()->hasExtension("GL_ARB_texture_filter_anisotropic");
    for (auto& [file, id] : textureFiles_) {
        gl.glBindTexture(GL_TEXTURE_2D, id);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, skipLevels);
        if (canFilter) gl.glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, anisotropic ? 8.0f : 1.0f);
    }
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace state3d::render
