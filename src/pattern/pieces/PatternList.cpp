// PatternList: the copies, the look-up tables with their per-pattern solver
// triangle lists, membership and order, and the list walks.
#include "pattern/pieces/PatternList.h"

#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "graphics/ResourceLibrary.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "scene/Transformer.h"

#include <algorithm>
#include <cfloat>

#include <QDir>
#include <QFileInfo>

namespace Sartorine {

namespace {

// The low 32 bits hold the pattern's place in the list and the high 32 bits the vertex or triangle
// number in that pattern. The key 0x0000000500000002 becomes {2, 5}: item 5 of pattern 2. The maps
// therefore sort by pattern first.
std::pair<int, int> SplitKey(int64_t key)
{
    const uint64_t k = uint64_t(key);
    return {int32_t(uint32_t(k & 0xffffffffu)), int32_t(uint32_t(k >> 32))};
}

// Gives -1 for an unknown key, the same answer the built arrays give.
int32_t FindIn(const std::map<std::pair<int, int>, int>& table, int64_t key)
{
    auto it = table.find(SplitKey(key));
    return it == table.end() ? -1 : it->second;
}

// Only a picture that was read has pixels; a texture whose file did not load
// keeps no image, or an image without size.
void CollectLoadedPictures(const Material2D* faces, std::set<QString>& paths)
{
    if (!faces) return;
    for (const FaceMaterial* face : {faces->front, faces->back, faces->side}) {
        if (!face) continue;
        for (const Texture* t : face->textures) {
            // Only diffuse and bump textures count; other types are passed over.
            if (!t || (t->type != TextureTypeDiffuse && t->type != TextureTypeBump)) continue;
            const Image* image = t->image;
            if (!image || image->width <= 0 || image->height <= 0 || image->filePath.isEmpty())
                continue;
            paths.insert(image->filePath);
        }
    }
}

} // namespace

PatternList::PatternList(const PatternList& other)
    : TransformerVector<Pattern*>(other), vertexMap(other.vertexMap), triangleMap(other.triangleMap),
      sizeNames(other.sizeNames), currentSize(other.currentSize)
{
    // A copy never owns: the destructor of an owning list deletes its
    // patterns, and the original still holds them.
}

// Takes the patterns and the sizes but not the vertex and triangle tables, for a caller that wants
// the list alone. Its look-ups give -1 until tables are filled.
PatternList PatternList::PatternsOf(const PatternList& other)
{
    PatternList patterns;
    patterns.elements = other.elements;
    patterns.sizeNames = other.sizeNames;
    patterns.currentSize = other.currentSize;
    return patterns;
}

PatternList& PatternList::operator=(const PatternList& other)
{
    if (this == &other) return *this;
    Assign(other);
    return *this;
}

void PatternList::Clear(bool)
{
    // A list that does not own its patterns is a view: never a deleter.
    TransformerVector<Pattern*>::Clear(false);
    sizeNames.clear();
}

void PatternList::Assign(const PatternList& other)
{
    if (this == &other) return;
    elements = other.elements;
    vertexMap = other.vertexMap;
    triangleMap = other.triangleMap;
    // The solver lists are derived data and are not copied. Until BuildSolverTriangleLists runs on
    // this list, look-ups go through the copied maps.
    solverTriangles_.clear();
    solverListsBuilt_ = false;
}

// Before the lists are built the map is searched; afterwards the answer is read straight from an
// array. Both ways give -1 for a pattern or vertex that is not there.
int32_t PatternList::GetParticleIndex(int64_t key) const
{
    if (!solverListsBuilt_) return FindIn(vertexMap, key);
    const std::pair<int, int> k = SplitKey(key);
    const std::vector<int32_t>* particles = GetParticleArray(k.first);
    if (!particles || k.second < 0 || size_t(k.second) >= particles->size()) return -1;
    return (*particles)[size_t(k.second)];
}

// Works like GetParticleIndex, but the built list also gives -1 for a triangle whose solver number
// was outside the range passed to the build.
int32_t PatternList::GetTriangleIndex(int64_t key) const
{
    if (!solverListsBuilt_) return FindIn(triangleMap, key);
    const std::pair<int, int> k = SplitKey(key);
    const SolverTriangles* lists = GetSolverTriangles(k.first);
    if (!lists || k.second < 0 || size_t(k.second) >= lists->byTriangle.size()) return -1;
    return lists->byTriangle[size_t(k.second)];
}

// Returns false for a collapsed triangle, which must not enter the solver, and for a key already
// present, whose first number is kept.
bool PatternList::AddTriangleIndex(int64_t key, int32_t solverTriangle)
{
    const std::pair<int, int> k = SplitKey(key);
    Pattern* pattern = k.first >= 0 && size_t(k.first) < size() ? elements[size_t(k.first)] : nullptr;
    if (pattern && k.second >= 0 && pattern->IsTriangleCollapsed(unsigned(k.second))) return false;
    const bool added = triangleMap.emplace(k, solverTriangle).second;
    if (added) {
        // The lists no longer agree with the map, so they are dropped and look-ups use the map
        // until the next build. When many triangles are added, build once at the end.
        solverTriangles_.clear();
        solverListsBuilt_ = false;
    }
    return added;
}

void PatternList::ClearTables()
{
    vertexMap.clear();
    triangleMap.clear();
    solverTriangles_.clear();
    particleArrays_.clear();
    sharedParticleVertices_.clear();
    solverListsBuilt_ = false;
}

// Turns the two maps into arrays per pattern. It must run after both maps are complete and after
// the meshes have their final counts, because the arrays are sized from them. Entries whose
// pattern, triangle or solver number is out of range are left out.
void PatternList::BuildSolverTriangleLists(uint32_t solverTriangleCount)
{
    solverTriangles_.assign(size(), SolverTriangles());
    for (size_t i = 0; i < size(); ++i) {
        const Pattern* pattern = elements[i];
        // -1 marks a triangle that has no solver triangle.
        if (pattern) solverTriangles_[i].byTriangle.assign(pattern->Mesh2D::triangleCount, -1);
    }
    // Keys come pattern first, triangles ascending: each list fills in order.
    for (const auto& [key, s] : triangleMap) {
        if (key.first < 0 || size_t(key.first) >= solverTriangles_.size() || key.second < 0) continue;
        SolverTriangles& lists = solverTriangles_[size_t(key.first)];
        if (size_t(key.second) >= lists.byTriangle.size() || s < 0 ||
            uint32_t(s) >= solverTriangleCount)
            continue;
        // byTriangle has a place for each mesh triangle, gaps included, while listed holds just
        // the solver numbers that exist, in the order of the mesh triangles.
        lists.byTriangle[size_t(key.second)] = s;
        lists.listed.push_back(uint32_t(s));
    }
    particleArrays_.assign(size(), {});
    for (size_t i = 0; i < size(); ++i)
        if (const Pattern* pattern = elements[i])
            particleArrays_[i].assign(pattern->Mesh3D::vertexCount, -1);
    for (const auto& [key, particle] : vertexMap) {
        if (key.first < 0 || size_t(key.first) >= particleArrays_.size() || key.second < 0) continue;
        std::vector<int32_t>& particles = particleArrays_[size_t(key.first)];
        if (size_t(key.second) < particles.size()) particles[size_t(key.second)] = particle;
    }
    // Per particle, the pattern that last met it and that pattern's first
    // vertex with it (-1 once listed).
    int32_t particleEnd = 0;
    // One past the highest particle number, so that the two tables below can be indexed by
    // particle.
    for (const auto& entry : vertexMap) particleEnd = std::max(particleEnd, entry.second + 1);
    std::vector<int32_t> seenIn(size_t(particleEnd), -1), firstVertex(size_t(particleEnd), -1);
    sharedParticleVertices_.assign(size(), {});
    for (size_t i = 0; i < particleArrays_.size(); ++i) {
        std::vector<uint32_t>& shared = sharedParticleVertices_[i];
        const std::vector<int32_t>& particles = particleArrays_[i];
        for (size_t k = 0; k < particles.size(); ++k) {
            const int32_t s = particles[k];
            if (s < 0) continue;
            // seenIn is stamped with the pattern's index, so the tables need no clearing between
            // patterns, and a particle used by two different patterns does not count as shared for
            // that reason alone.
            if (seenIn[size_t(s)] != int32_t(i)) {
                seenIn[size_t(s)] = int32_t(i);
                firstVertex[size_t(s)] = int32_t(k);
                continue;
            }
            // A particle's first vertex is listed only when a second one turns up, and only once.
            // For vertices 0 to 4 with particles 7, 8, 7, 9, 8, vertex 2 adds 0 and 2, and vertex
            // 4 adds 1 and 4. Vertex 3 is alone on its particle and stays out.
            if (firstVertex[size_t(s)] >= 0) shared.push_back(uint32_t(firstVertex[size_t(s)]));
            firstVertex[size_t(s)] = -1;
            shared.push_back(uint32_t(k));
        }
        // First vertices are added late, so the example above gives 0, 2, 1, 4 before sorting.
        std::sort(shared.begin(), shared.end());
    }
    // Set last, since the getters take this flag to mean that all the arrays are complete.
    solverListsBuilt_ = true;
}

// Null means that the lists are not built or the index is out of range; an empty list means that
// no two vertices of the pattern share a particle. The pointer is good until the tables are
// cleared or built again.
const std::vector<uint32_t>* PatternList::GetSharedParticleVertices(int patternIndex) const
{
    if (!solverListsBuilt_ || patternIndex < 0 || size_t(patternIndex) >= sharedParticleVertices_.size())
        return nullptr;
    return &sharedParticleVertices_[size_t(patternIndex)];
}

const std::vector<int32_t>* PatternList::GetParticleArray(int patternIndex) const
{
    if (!solverListsBuilt_ || patternIndex < 0 || size_t(patternIndex) >= particleArrays_.size())
        return nullptr;
    return &particleArrays_[size_t(patternIndex)];
}

// The pointer also becomes invalid when AddTriangleIndex adds an entry, because that empties these
// lists.
const PatternList::SolverTriangles* PatternList::GetSolverTriangles(int patternIndex) const
{
    if (!solverListsBuilt_ || patternIndex < 0 || size_t(patternIndex) >= solverTriangles_.size())
        return nullptr;
    return &solverTriangles_[size_t(patternIndex)];
}

// A null pattern still takes a place in the list, but nothing else is done for it. Otherwise the
// list counts as one more user of the pattern, and the update runs after the pattern has its place
// under the editor node.
void PatternList::AddPattern(Pattern* pattern, Transformer* editorNode)
{
    push_back(pattern);
    if (!pattern) return;
    ++pattern->referenceCount;
    if (editorNode) editorNode->AddChild(pattern);
    pattern->UpdateAll();
}

bool PatternList::Contains(const Pattern* pattern) const
{
    // The list may hold null entries, yet null is never reported as contained.
    return pattern && TransformerVector<Pattern*>::Contains(pattern);
}

// listIndex is the place in the list, with null entries counted, and so matches the pattern number
// inside the table keys. Run it after patterns are added, removed or reordered.
void PatternList::UpdateIndices()
{
    for (size_t i = 0; i < size(); ++i)
        if (Pattern* pattern = elements[i]) pattern->listIndex = int32_t(i);
}

Pattern* PatternList::FindByGid(ElementIdentity identity) const
{
    for (Pattern* pattern : elements)
        if (pattern && pattern->identity.Matches(identity)) return pattern;
    return nullptr;
}

// Joins the boxes as they are stored and does not refresh them, so stale boxes give a stale
// result. With no pattern in the list, min stays at FLT_MAX and max at -FLT_MAX; a caller can
// recognise this by min being greater than max.
void PatternList::GetBoundingBox2D(Vector2& min, Vector2& max) const
{
    min = Vector2(FLT_MAX, FLT_MAX);
    max = Vector2(-FLT_MAX, -FLT_MAX);
    for (const Pattern* pattern : elements) {
        if (!pattern) continue;
        const BoundingRectangle& box = pattern->Box;
        min.x = std::min(min.x, box.Min.x);
        min.y = std::min(min.y, box.Min.y);
        max.x = std::max(max.x, box.Max.x);
        max.y = std::max(max.y, box.Max.y);
    }
}

// True as soon as one line has a non-zero part in its identity; the flag alone does not count.
bool PatternList::HasLineIdentities() const
{
    for (const Pattern* pattern : elements) {
        if (!pattern) continue;
        for (const Line* line : pattern->Lines)
            if (line && (line->identity.first != 0 || line->identity.second != 0)) return true;
    }
    return false;
}

// Gathers the pictures of each pattern's fabric and of its prints' fabrics. The set keeps a
// picture used by several of them just once.
void PatternList::CollectMaterials(std::set<QString>& paths) const
{
    for (Pattern* pattern : elements) {
        if (!pattern) continue;
        CollectLoadedPictures(pattern->fabric, paths);
        if (!pattern->printTextures) continue;
        for (PrintTexture* print : *pattern->printTextures)
            if (print) CollectLoadedPictures(print->fabric, paths);
    }
}

// Stops at the first pattern that fails, so later ones are not checked in that call. Null entries
// count as valid.
bool PatternList::CheckValidity(int)
{
    for (Pattern* pattern : elements)
        if (pattern && !pattern->CheckValidity(true)) return false;
    return true;
}

void PatternList::CollectSelected(std::vector<Element*>& out)
{
    for (Pattern* pattern : elements) {
        if (!pattern) continue;
        if (pattern->IsSelected()) out.push_back(pattern);
        // When the pattern is selected as a whole it stands for its children, and adding them too
        // would list the same selection twice.
        if (pattern->IsEntirelySelected(true)) continue;
        for (Transformer* child : pattern->children)
            if (child && child->IsSelected()) out.push_back(child);
    }
}

namespace {

// A picture the image library holds with pixels, or reads now.
bool IsLoadablePicture(const QString& path)
{
    if (path.isEmpty()) return false;
    // The check may read the file into the image library, so asking about a path can load its
    // picture. A negative index means that there is no such image.
    const int at = Resources().images.Load(path, false);
    if (at < 0) return false;
    const Image* image = Resources().images[size_t(at)];
    return image && image->width > 0 && image->height > 0;
}

// Adds the named picture and its four thickness variants, each only if it can be loaded and is not
// yet in the list. The variants are tried even when the named picture itself does not load.
void AddStitchPicture(const QString& name, QStringList& out)
{
    if (name.isEmpty()) return;
    if (IsLoadablePicture(name) && !out.contains(name)) out.append(name);
    const QFileInfo info(name);
    for (const char* thickness : {".verythin", ".thin", ".thick", ".verythick"}) {
        // The thickness goes between the base name and the suffix: /a/stitch.png gives
        // /a/stitch.verythin.png and so on. The folder is made absolute, so a relative name yields
        // absolute variants.
        const QString variant = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                                QLatin1String(thickness) + QLatin1Char('.') + info.suffix();
        if (variant != name && IsLoadablePicture(variant) && !out.contains(variant)) out.append(variant);
    }
}

} // namespace

// Visits the stitches on each pattern's outline first, then those of its inner shapes. Paths are
// appended to what out already holds, in the order in which they are found.
void PatternList::CollectStitchTexturePaths(QStringList& out) const
{
    for (Pattern* pattern : elements) {
        if (!pattern) continue;
        for (OuterLineStitchShape2D* stitch : pattern->OuterLineStitches)
            if (stitch) AddStitchPicture(stitch->texturePath, out);
        for (Shape2D* inner : pattern->innerShapes) {
            if (!inner) continue;
            for (OuterLineStitchShape2D* stitch : inner->OuterLineStitches)
                if (stitch) AddStitchPicture(stitch->texturePath, out);
        }
    }
}

} // namespace Sartorine
