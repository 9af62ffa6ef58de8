// The cloth's selection at its two grains (whole patterns, single particles),
// the pick a render mesh reports and the particles it holds for dragging, and
// the look-ups from render objects, particles and pins to patterns.
#include "cloth/ClothController.h"
#include "cloth/PinWalk.h"

#include "core/Failure.h"
#include "core/HeldKeys.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "sewing/Pin.h"
#include "sewing/SeamLinePair.h"

namespace Sartorine {

namespace {

// Resolves render objects to patterns by linear search, records what was picked, and keeps
// selected particles per pattern as sets of local vertex numbers. A pick on a mesh flows from the
// pattern look-up through the shape's vertex table to a (pattern, vertex) pair, and from there
// into the held state of the simulation arrays. Selecting and holding are separate: a selection
// becomes held only through HoldSelectedParticles. The pin look-ups walk one pattern's pins at a
// time and compare local vertex numbers.
constexpr int kKeyW = 87;

} // namespace

// Records the pick under the mesh's pattern and updates the held particles according to the 3D
// tool. A negative triangle or render vertex means nothing was hit: the pick is cleared, but
// particles already held stay held. A mesh that belongs to no pattern leaves the previous pick
// untouched.
void ClothController::SetPickedParticle(MatMesh* mesh, int triangle, float u, float v, int renderVertex)
{
    if (triangle < 0 || renderVertex < 0) {
        pickedPattern = pickedTriangle = -1;
        pickedParticle = {-1, -1};
        return;
    }
    const bool wHeld = HeldKeys.IsHeld(kKeyW);
    const int index = IndexOfPatternByMatMesh(mesh);
    if (index < 0) {
        stAssert(false, "ClothController", 10594);
        return;
    }
    pickedPattern = index;
    pickedTriangle = triangle;
    pickWeightU = u;
    pickWeightV = v;
    const Shape* shape = mesh ? mesh->GetShape() : nullptr;
    // Render vertices are numbered apart from cloth vertices; this table leads from one to the
    // (pattern, vertex) pair.
    if (shape && size_t(renderVertex) < shape->vertexPairs.size()) {
        const auto& entry = shape->vertexPairs[size_t(renderVertex)];
        pickedParticle = {entry.first, entry.second};
    }
    // With W down the pick is still recorded, but the held set stays as it was.
    if (!wHeld) {
        const int tool = Drawing().actionMode3D;
        const bool valid = pickedParticle.first >= 0 && pickedParticle.second >= 0;
        // Tools 13 and 14 hold the whole selection plus the picked particle, and tools 15 and 16
        // leave the held set alone. Any other tool holds just the picked particle. The release
        // comes first so that holds from an earlier pick do not pile up.
        if (tool == 13 || tool == 14) {
            ReleaseHeldParticles();
            HoldSelectedParticles();
            if (valid) HoldParticle({pickedParticle.first, uint32_t(pickedParticle.second)});
        } else if (tool != 15 && tool != 16) {
            ReleaseHeldParticles();
            if (valid) HoldParticle({pickedParticle.first, uint32_t(pickedParticle.second)});
        }
    }
    Pattern* p = patterns[size_t(index)];
    p->pickedFace = triangle;
    p->pickedPoint[0] = u;
    p->pickedPoint[1] = v;
}

void ClothController::ClearClothSelection()
{
    for (Pattern* p : patterns)
        if (p) p->ClearParticleSelection();
    pickedPattern = pickedTriangle = -1;
    pickedParticle = {-1, -1};
    pickWeightU = pickWeightV = 0.0f;
}

void ClothController::Deselect()
{
    Element::Deselect();
    ClearClothSelection();
    pickedPattern = pickedTriangle = -1;
}

// Appends in list order without clearing out, so a caller can gather onto an existing list.
void ClothController::CollectSelectedPatterns(std::vector<Pattern*>& out)
{
    for (Pattern* p : patterns)
        if (p && p->IsSelected()) out.push_back(p);
}

// Fills one slot per listed pattern, so slot i always belongs to pattern i. A pattern that is
// inactive, hidden or without vertices is skipped and its slot stays as passed in, which is empty
// for a fresh perPattern.
void ClothController::ProjectParticlesToWindow(std::vector<std::vector<Vector2>>& perPattern, const Camera& camera)
{
    perPattern.resize(patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        MatShape* render = p ? p->GetRenderShape() : nullptr;
        if (!p || !p->active || !render || !render->shown || !p->Mesh3D::vertices) continue;
        std::vector<Vector2>& out = perPattern[i];
        out.resize(p->Mesh3D::vertexCount);
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) out[v] = camera.WorldToWindow(p->Mesh3D::vertices[v]);
    }
}

// Returns the list index, or -1 for a null or unknown mesh. A simulated pattern is searched
// through three meshes, any other through its first alone.
int ClothController::IndexOfPatternByMatMesh(MatMesh* mesh)
{
    if (!mesh) return -1;
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* pattern = patterns[i];
        if (!pattern) continue;
        const int count = pattern->IsShapeSimulated() ? 3 : 1;
        for (int k = 0; k < count; ++k) {
            MatMesh* own = pattern->GetMatShape(k);
            if (!own) {
                stAssert(false, "ClothController", 10709);
                continue;
            }
            if (own == mesh) return int(i);
        }
    }
    return -1;
}

Pattern* ClothController::FindPatternByMatMesh(MatMesh* mesh)
{
    const int i = IndexOfPatternByMatMesh(mesh);
    return i < 0 ? nullptr : patterns[size_t(i)];
}

// Compares against the object each pattern's renderShapeId resolves to at the time of the call.
// The null check up front matters: an id that resolves to no MatShape yields null, which would
// otherwise match a null argument.
int ClothController::IndexOfPatternByMatShape(MatShape* shape)
{
    if (!shape) return -1;
    for (size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i] && dynamic_cast<MatShape*>(FindElementById(uint32_t(patterns[i]->renderShapeId))) == shape)
            return int(i);
    return -1;
}

Pattern* ClothController::FindPatternByMatShape(MatShape* shape)
{
    const int i = IndexOfPatternByMatShape(shape);
    return i < 0 ? nullptr : patterns[size_t(i)];
}

// Shapes without a pattern are dropped, and a shape given twice adds its pattern twice.
void ClothController::CollectPatternsOfMatShapes(const std::vector<MatShape*>& shapes, std::vector<Pattern*>& out)
{
    for (MatShape* shape : shapes)
        if (Pattern* p = FindPatternByMatShape(shape)) out.push_back(p);
}

PrintTexture* ClothController::FindPrintItemByOverlayMesh(MatMesh* mesh)
{
    if (!mesh) return nullptr;
    for (Pattern* pattern : patterns) {
        if (!pattern || !pattern->printTextures) continue;
        for (PrintTexture* print : *pattern->printTextures)
            if (print && print->GetMatShape(0) == mesh) return print;
    }
    return nullptr;
}

// Matches the overlay meshes of print textures, not the pattern's own meshes, and returns the
// pattern carrying the print. IndexOfPatternByMatMesh covers the pattern's own meshes.
Pattern* ClothController::FindPatternByShape(MatMesh* renderMesh)
{
    if (!renderMesh) return nullptr;
    for (Pattern* pattern : patterns) {
        if (!pattern || !pattern->printTextures) continue;
        for (PrintTexture* print : *pattern->printTextures)
            if (print && print->GetMatShape(0) == renderMesh) return pattern;
    }
    return nullptr;
}

// The order of a and b does not matter. For a == b the answer is true only if a connecting pair
// has both its lines on that pattern.
bool ClothController::AreSewnTogether(const Pattern* a, const Pattern* b) const
{
    for (const SeamLinePair* pair : seamLinePairs) {
        if (!pair || !pair->ConnectsPatterns()) continue;
        const Pattern* first = SeamLinePair::OwningPattern(pair->firstLine);
        const Pattern* second = SeamLinePair::OwningPattern(pair->secondLine);
        if ((first == a && second == b) || (first == b && second == a)) return true;
    }
    return false;
}

Pin* ClothController::FindPinAtParticle(const VertexPair& particle)
{
    Pattern* p = ListedPattern(particle.first);
    Pin* found = nullptr;
    if (p)
        ForEachPin(*p, [&](Pin& pin) {
            // The walk visits all pins, so the test on found keeps the first match. The sign test
            // must precede the cast, since -1 would turn into 4294967295.
            if (!found && pin.vertex >= 0 && uint32_t(pin.vertex) == particle.second) found = &pin;
        });
    return found;
}

void ClothController::CollectPinsOfGroup(int patternIndex, int group, std::vector<Pin*>& out)
{
    if (Pattern* p = ListedPattern(patternIndex))
        ForEachPin(*p, [&](Pin& pin) {
            if (pin.groupSerial == group) out.push_back(&pin);
        });
}

void ClothController::CollectPinnedVertices(int patternIndex, std::set<uint32_t>& out)
{
    out.clear();
    if (Pattern* p = ListedPattern(patternIndex))
        ForEachPin(*p, [&](Pin& pin) {
            if (pin.vertex >= 0) out.insert(uint32_t(pin.vertex));
        });
}

void ClothController::CollectPinnedVerticesOfPatterns(const std::set<VertexPair>& particles,
                                                      std::vector<std::set<uint32_t>>& out)
{
    out.assign(patterns.size(), {});
    // The set is ordered by pattern first, so particles of one pattern are neighbours and
    // remembering the last index is enough to walk its pins once. For {2,5}, {2,9}, {4,1} the pins
    // of patterns 2 and 4 are each collected once.
    int last = -1;
    for (const VertexPair& particle : particles) {
        if (particle.first == last) continue;
        last = particle.first;
        if (particle.first >= 0 && size_t(particle.first) < out.size())
            CollectPinnedVertices(particle.first, out[size_t(particle.first)]);
    }
}

Vector3 ClothController::GetPosition()
{
    Vector3 sum(0.0f, 0.0f, 0.0f);
    // Returning here also avoids the division by zero below.
    if (patterns.empty()) return sum;
    for (Pattern* p : patterns)
        if (p) sum = sum + p->GetPosition();
    return sum * (1.0f / float(patterns.size()));
}

// Outside the area tools the new particle replaces the selection of its own pattern; selections on
// other patterns stay. With an area tool it is added. Either way it becomes the picked particle.
void ClothController::SelectParticle(const VertexPair& particle)
{
    Pattern* p = ListedPattern(particle.first);
    if (!p) return;
    if (!Drawing().IsParticleAreaTool() && !p->selectedParticles.empty()) p->selectedParticles.clear();
    p->selectedParticles.insert(particle.second);
    pickedParticle = {particle.first, int(particle.second)};
}

bool ClothController::IsVertexPinned(const VertexPair& particle) const
{
    const Pattern* p = ListedPattern(particle.first);
    return p && p->IsVertexPinned(particle.second);
}

void ClothController::DeselectParticle(const VertexPair& particle)
{
    if (Pattern* p = ListedPattern(particle.first)) p->selectedParticles.erase(particle.second);
}

namespace {

// Each listed pattern marks its own of the particles, given in ascending
// order (each pattern's set is then filled at its end).
template <class Particles>
void MarkParticlesOfSelectionPatterns(PatternList& patterns, const Particles& particles)
{
    std::vector<std::set<uint32_t>> parts(patterns.size());
    for (const auto& particle : particles)
        if (particle.first >= 0 && size_t(particle.first) < parts.size()) {
            std::set<uint32_t>& part = parts[size_t(particle.first)];
            // With ascending input each vertex belongs at the end, so the hint makes insertion
            // constant time on average. Unsorted input would still give the right set, only
            // slower, and duplicates collapse.
            part.emplace_hint(part.end(), particle.second);
        }
    for (size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i] && !parts[i].empty()) patterns[i]->MarkParticles(parts[i]);
}

} // namespace

// Clears nothing itself, unlike SelectParticles, which empties every pattern's particle selection
// first.
void ClothController::MarkParticlesSelected(const std::set<VertexPair>& particles)
{
    MarkParticlesOfSelectionPatterns(patterns, particles);
}

void ClothController::SelectParticles(const std::set<VertexPair>& particles)
{
    for (Pattern* p : patterns)
        if (p) p->ClearParticleSelection();
    MarkParticlesSelected(particles);
}

// Same result as SelectParticles, without the caller having to build a set. The vector should be
// in ascending order for the insertion hint to pay off.
void ClothController::SelectSortedParticles(const std::vector<VertexPair>& particles)
{
    for (Pattern* p : patterns)
        if (p) p->ClearParticleSelection();
    MarkParticlesOfSelectionPatterns(patterns, particles);
}

void ClothController::FilterParticlesByPinned(bool keepFixed, std::set<VertexPair>& particles) const
{
    for (auto it = particles.begin(); it != particles.end();) {
        // Keeps the particles whose fixed state equals keepFixed. Erasing invalidates the
        // iterator, so the loop goes on from the one erase returns.
        if (IsParticleFixed(*it) != keepFixed) it = particles.erase(it);
        else ++it;
    }
}

// Marks the particle on its pattern, then in the garment-wide arrays, which use a different index.
// A particle without a valid garment-wide index gets only the pattern's flag.
void ClothController::HoldParticle(const VertexPair& particle)
{
    Pattern* p = ListedPattern(particle.first);
    if (!p) return;
    if (particle.second < p->vertexFlagsA.size()) p->vertexFlagsA[particle.second] = 1;
    const int32_t i = patterns.GetParticleIndex(PatternList::MakeKey(particle.first, int(particle.second)));
    if (i < 0 || uint32_t(i) >= vertexCount || size_t(i) >= constraintKinds.size()) return;
    constraintKinds[size_t(i)] = 12;
    if (size_t(i) < vertices.size()) vertices[size_t(i)].solid = nullptr;
    // Comes after the constraint kind is set and the link to a solid is dropped, so the particle
    // starts its hold without earlier motion.
    ResetVertexMotion(uint32_t(i));
}

void ClothController::HoldSelectedParticles()
{
    std::set<VertexPair> selected;
    CollectSelectedVertices(selected);
    for (const VertexPair& particle : selected) HoldParticle(particle);
}

} // namespace Sartorine
