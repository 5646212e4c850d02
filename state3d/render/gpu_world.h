// A loaded world's meshes and textures on the GPU.
//
// Everything is uploaded when the world is prepared, so no frame later has to
// wait for a first use. Objects that share a texture file share its texture.
// The maps are decoded side by side on threads of their own (MapReader).
#pragma once

#include "state3d/render/gl_name.h"
#include "state3d/render/texture_file.h"
#include "state3d/scene.h"

#include <QOpenGLExtraFunctions>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace state3d::render {

inline constexpr int kSunGlowSides = 32;

struct GpuMesh {
    GlVertexArray vao;  // none when the world has no such mesh
    GlBuffer vertexBuffer, indexBuffer;
    GLsizei indexCount = 0;
};

// The maps of a world, read and decoded with their mipmaps on threads of
// their own from the moment it is made, so that the decoding runs while the
// renderer does its other preparation; needs no OpenGL. Each file is read
// once, however many names lead to it, and its bytes go once it is decoded.
class MapReader {
public:
    struct Map {
        std::vector<QImage> levels;  // from the map itself down to 1 x 1; empty when it cannot be used
        std::string error;           // then why
    };
    MapReader(const Scene& scene, const std::string& folder);
    ~MapReader();
    MapReader(const MapReader&) = delete;
    MapReader& operator=(const MapReader&) = delete;

    // Waits for the decoding; the maps by file name, and what they take of
    // the world's budget.
    std::map<std::string, Map> Finish(TextureBudget& budget);

private:
    void Decode(size_t i);
    void RetryOverBudget();

    std::string folder_;
    std::vector<std::string> files_;  // the names, in the world's order, each once
    std::vector<std::string> paths_;  // where each lies, links followed; empty when it was not found
    std::vector<size_t> sameAs_;      // the first name of the same file: its own index for the first
    std::vector<TextureFile> opened_;
    std::vector<Map> maps_;
    TextureBudget budget_;
    std::atomic<size_t> next_{0};
    std::vector<std::thread> decoders_;
};

// Owns its GL objects: they go with it, or at Release, while the engine's
// context is current.
class GpuWorld {
public:
    // Needs the engine's context current. Warnings go to `log`, one line each.
    void Prepare(QOpenGLExtraFunctions& gl, const Scene& scene, const std::string& textureFolder,
                 std::string& log);
    // The same with maps whose reading began earlier.
    void Prepare(QOpenGLExtraFunctions& gl, const Scene& scene, MapReader& maps, std::string& log);
    // Deletes the world's GL objects; needs the engine's context current.
    void Release();

    const GpuMesh* MeshOf(Handle object) const;
    GLuint TextureOf(Handle object) const;
    // The object's own map; 0 where the fallback stands in for it.
    GLuint OwnMapOf(Handle object) const;
    // The normal map of the object's relief; 0 for none.
    GLuint ReliefOf(Handle object) const;
    const GpuMesh& Stars() const { return stars_; }
    // The Sun's square (four corners for a triangle strip) and corona
    // picture; both 0 when the world has no Sun.
    const GpuMesh& SunQuad() const { return sunQuad_; }
    GLuint SunCorona() const { return sunCorona_.Id(); }
    // The Sun's glow: kSunGlowSides directions on three rings (x, y and the
    // ring's number); the band between rings 0 and 1 comes first in the
    // indices, kSunGlowSides * 6 of them, then the band between 1 and 2.
    const GpuMesh& SunGlow() const { return sunGlow_; }
    // How far from the Sun's middle its corona picture has light that
    // shows, in disc radii (past the picture's corners when its edge has).
    double SunCoronaReach() const { return sunCoronaReach_; }
    // The sky's backdrop: a unit sphere and its picture; 0 without one.
    const GpuMesh& Backdrop() const { return backdrop_; }
    GLuint BackdropTexture() const { return backdropTexture_.Id(); }
    int TriangleCount() const { return triangles_; }

    // Texture detail: 0 uses the full maps, 1 starts one mip level lower.
    // Anisotropic filtering only with the costly extras on.
    void SetTextureDetail(QOpenGLExtraFunctions& gl, int skipLevels, bool anisotropic);

private:
    GLuint LoadTexture(QOpenGLExtraFunctions& gl, const std::string& file, std::string& log);
    GLuint LoadRelief(QOpenGLExtraFunctions& gl, const std::string& file, std::string& log);
    GLuint FallbackTexture(QOpenGLExtraFunctions& gl);
    void PrepareSky(QOpenGLExtraFunctions& gl, const Scene& scene, std::string& log);
    void PrepareSun(QOpenGLExtraFunctions& gl, const SunLook& sun, std::string& log);
    const MapReader::Map* FindMap(const std::string& file) const;

    std::map<Handle, GpuMesh> meshes_;
    std::map<Handle, GLuint> objectTextures_;  // one of textureFiles_, or the fallback
    std::map<Handle, GLuint> objectReliefs_;   // one of textureFiles_; none where the object has none
    // Each map's texture, by file; none where the map could not be used
    // (the fallback stands in).
    std::map<std::string, GlTexture> textureFiles_;
    GlTexture fallback_;
    GpuMesh stars_;
    GpuMesh sunQuad_;
    GpuMesh sunGlow_;
    double sunCoronaReach_ = 0;
    GpuMesh backdrop_;
    GlTexture backdropTexture_;
    GlTexture sunCorona_;
    int triangles_ = 0;
    TextureBudget textureBudget_;                 // what the world's maps took of its budget
    std::map<std::string, MapReader::Map> maps_;  // while the world is prepared
};

}  // namespace state3d::render
