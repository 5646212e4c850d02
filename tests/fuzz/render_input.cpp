/*
 * Splits one fuzz input into a world text and a picture, parses the world, then runs what loaded
 * through mesh building, star making and texture decoding, comparing each result with the limits
 * it must keep. The checks run in that order and the first failure ends the run. They share one
 * convention: true means passed, or skipped as too large to build, while false comes with the
 * reason in the caller's string. A world the parser refuses passes too, provided it gives an
 * error.
 */
#include "tests/fuzz/render_input.h"

#include <cmath>
#include <set>

#include "state3d/render/meshes.h"
#include "state3d/render/texture_file.h"
#include "state3d/world_loader.h"

namespace fuzzing {
namespace {

using state3d::render::Mesh;

// Meshes and star fields this large are built by the same code as smaller
// ones; the fuzzer's time goes to more inputs instead.
constexpr int kMostBuiltSegments = 256;
constexpr int kMostBuiltStars = 20000;
// Maps are held to small limits here, so that a header claiming a large
// picture costs the fuzzer little; the checks are those of the real limits.
constexpr state3d::render::TextureLimits kFuzzLimits{512, 256 * 256, 4 * 256 * 256};
// Eight decodes of a full 256 by 256 picture would come to 524,288 pixels, twice the 262,144
// allowed for a world, so inputs can reach the point where the shared budget has to refuse a map.
constexpr std::size_t kMostMaps = 8;

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

bool CheckMesh(const state3d::Object& o, std::string& why) {
    if (o.segments > kMostBuiltSegments) return true;
    const Mesh mesh = o.kind == state3d::ObjectKind::Ring
                          ? state3d::render::MakeRing(float(o.innerRadius), float(o.outerRadius), o.segments)
                          : state3d::render::MakeSphere(float(o.radius), o.segments);
    // Three indices make one triangle. The match matters because the caller adds up TrianglesOf,
    // not the meshes, to hold a world to its triangle limit.
    if (std::int64_t(mesh.indices.size()) != 3 * state3d::TrianglesOf(o)) {
        why = "object " + o.name + ": the mesh has another triangle count than the limit counts";
        return false;
    }
    for (const std::uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) {
            why = "object " + o.name + ": an index points past the vertices";
            return false;
        }
    for (const state3d::render::Vertex& v : mesh.vertices)
        if (!Finite(v.normal, 3) || !Finite(v.uv, 2)) {
            why = "object " + o.name + ": a normal or texture place is not finite";
            return false;
        }
    return true;
}

bool CheckStars(const state3d::StarField& field, std::string& why) {
    if (field.count > kMostBuiltStars) return true;
    for (const state3d::render::Star& s : state3d::render::MakeStars(field.count, field.seed)) {
        const double length = std::hypot(s.direction[0], s.direction[1], s.direction[2]);
        // Each range is tested as a negated "is inside", so a NaN, for which every comparison is
        // false, fails as well.
        if (!(std::abs(length - 1) < 1e-3) || !(s.core >= 0 && s.core <= 1.4f) || !(s.halo >= 0 && s.halo <= 1)) {
            why = "a star off the unit sphere or out of brightness";
            return false;
        }
    }
    return true;
}

bool CheckMaps(const state3d::Scene& scene, const QByteArray& picture, std::string& why) {
    std::set<std::string> files;
    // The set merges objects that share a texture name, so each name costs the budget once.
    for (const state3d::Object& o : scene.Objects())
        if (files.size() < kMostMaps) files.insert(o.texture);
    state3d::render::TextureBudget budget;
    // The same picture stands in for each name; a world without objects still decodes it once.
    for (std::size_t i = 0; i < std::max<std::size_t>(files.size(), 1); ++i) {
        const std::int64_t before = budget.pixels;
        const state3d::render::TextureRead read = state3d::render::DecodeTexture(picture, budget, kFuzzLimits);
        if (read.image.isNull()) {
            if (read.error.empty()) why = "a map refused without a reason";
            if (budget.pixels != before) why = "a refused map counted against the world";
        } else {
            const std::int64_t pixels = std::int64_t(read.image.width()) * read.image.height();
            if (read.image.format() != QImage::Format_RGBA8888) why = "a map decoded to another format";
            if (read.image.width() > kFuzzLimits.side || read.image.height() > kFuzzLimits.side ||
                pixels > kFuzzLimits.mapPixels)
                why = "a map beyond the limits was decoded";
            if (budget.pixels > kFuzzLimits.worldPixels) why = "the world's maps went beyond their limit";
        }
        // An empty reason is the verdict here, so the string must come in empty.
        if (!why.empty()) return false;
    }
    return true;
}

}  // namespace

bool PrepareForDrawing(std::string_view bytes, std::string& why) {
    why.clear();
    const std::size_t nul = bytes.find('\0');
    // Without a NUL the whole input is world text. With one at offset 3, the text is bytes 0 to 2
    // and the picture starts at 4.
    const std::string_view text = bytes.substr(0, nul);
    const state3d::LoadOutcome outcome = state3d::ParseWorld(text, "fuzz.wld", "");
    if (!outcome.ok) {
        if (outcome.errors.empty()) why = "a refused world without a reason";
        return why.empty();
    }
    std::int64_t triangles = 0;
    for (const state3d::Object& o : outcome.scene.Objects()) {
        // Counted before the mesh check, so objects too finely divided to be built here still
        // count towards the limit.
        triangles += state3d::TrianglesOf(o);
        if (!CheckMesh(o, why)) return false;
    }
    if (triangles > state3d::kMostTriangles) {
        why = "a world beyond the triangle limit loaded";
        return false;
    }
    if (!CheckStars(outcome.scene.Stars(), why)) return false;
    if (nul == std::string_view::npos) return true;
    const std::string_view picture = bytes.substr(nul + 1);
    return CheckMaps(outcome.scene, QByteArray(picture.data(), qsizetype(picture.size())), why);
}

}  // namespace fuzzing
