#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "core/Utility.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/DrawContext.h"

namespace Sartorine {

namespace {

// The seam picture is read once per controller; a missing file leaves the
// texture without an image.
std::unique_ptr<Texture> LoadSeamTexture()
{
    auto texture = std::make_unique<Texture>();
    texture->LoadImage(GetApplicationFolder() + QStringLiteral("Model/Cloth/c0.png"), QString());
    return texture;
}

// The two vertex lists of the pair from its segments, the end vertex that
// consecutive segments share kept once. False, with both lists empty, when
// the two sides do not match segment by segment.
bool RebuildSeamVertexLists(SeamLinePair& pair)
{
    SeamLine& a = pair.firstLine;
    SeamLine& b = pair.secondLine;
    std::vector<uint32_t>& first = a.MeshVertexIndices;
    std::vector<uint32_t>& second = b.MeshVertexIndices;
    first.clear();
    second.clear();
    if (a.CoveredSegments.size() != b.CoveredSegments.size()) return false;
    for (size_t k = 0; k < a.CoveredSegments.size(); ++k) {
        const Segment* sa = a.CoveredSegments[k];
        const Segment* sb = b.CoveredSegments[k];
        if (!sa || !sb || sa->MeshPointIndices.size() != sb->MeshPointIndices.size() ||
            sa->ContainingSet != sb->ContainingSet) {
            first.clear();
            second.clear();
            return false;
        }
        const unsigned n = unsigned(sa->MeshPointIndices.size());
        for (unsigned l = 0; l < n; ++l) {
            const uint32_t ia = uint32_t(a.GetSegmentPointIndex(unsigned(k), l));
            const uint32_t ib = uint32_t(b.GetSegmentPointIndex(unsigned(k), l));
            if (!first.empty() && first.back() == ia) {
                // Only a segment's first vertex can repeat the previous end.
                if (l == 0) continue;
                first.clear();
                second.clear();
                return false;
            }
            first.push_back(ia);
            second.push_back(ib);
        }
    }
    return true;
}

// Both seam lines on patterns; null otherwise.
bool PairPatterns(const SeamLinePair& pair, Pattern*& a, Pattern*& b)
{
    a = SeamLinePair::OwningPattern(pair.firstLine);
    b = SeamLinePair::OwningPattern(pair.secondLine);
    return a && b;
}

} // namespace

ClothController::ClothController() : seamTexture(LoadSeamTexture()) { InitDefaults(); }

ClothController::ClothController(ClothItems& source, const std::vector<Mesh*>& colliderList,
                                 const DeforSartorProperties*, uint8_t,
                                 const ClothControllerDisplayState& display)
    : seamTexture(LoadSeamTexture())
{
    InitDefaults();
    InitNew(source, colliderList, display);
}

ClothController::ClothController(FILE* file, uint32_t version, ClothItems& items,
                                 const std::vector<Mesh*>& colliderList,
                                 const DeforSartorProperties& properties,
                                 const ClothControllerDisplayState& display, uint8_t fitToAvatar,
                                 uint8_t& sizeDataMissing, bool& loaded)
    : seamTexture(LoadSeamTexture())
{
    loaded = ReadBinary(file, version, items, colliderList, properties, display, fitToAvatar,
                        sizeDataMissing);
}

ClothController::~ClothController()
{
    ReleaseGarmentItems();
    seamTexture.reset();
}

void ClothController::InitDefaults()
{
    kind = KindClothController;
    name = QStringLiteral("Cloth Controller");
    patterns.ClearTables();
    patterns.currentSize = 0;
    patterns.Clear(false);
    patterns.ownsElements = false;
    seamLinePairs.Clear(false);
    seamLinePairs.pickedPair = nullptr;
    seamLinePairs.pickedLine = nullptr;
    seamLinePairs.pickedEnd = 0;
    seamDrawing = false;
    ClearClothSelection();
    running = false;
}

void ClothController::InitNew(ClothItems& source, const std::vector<Mesh*>& colliderList,
                              const ClothControllerDisplayState& display, SeamVertexSource sides)
{
    ClothControllerDisplayState::CopyFrom(display);
    TakeOverItems(source, sides);
    for (Pattern* p : patterns)
        if (p) p->clothController = this;
    seamDrawing = true;
    // Pins and avatar tacks look their colliders up in this list.
    colliders = colliderList;
    UpdatePinConstraints();
    ResolveTackColliders();
    ResetSimulationData(); // builds already in the map display modes
    bool overlay = contactPointsShown;
    for (bool on : overlays) overlay = overlay || on;
    if (overlay && !HasSimulationData()) BuildSimulationData(colliderList);
    RebuildVertexJoins(false);
    // The strips lie round their seams on the cloth, whose joins tell the
    // side the cord goes to.
    PlaceUnplacedPipings();
    sewnBoundaryGraph.Clear();
    sewnBoundaryGraph.Build(patterns, seamLinePairs);
    MarkCrossedSeams();
}

void ClothController::TakeOverItems(ClothItems& source, SeamVertexSource sides)
{
    ClothItems::Reset(holdsItemReferences);
    ClothItems::Assign(source);
    holdsItemReferences = true;
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        // Sides that do not match are left unsewn rather than ending the
        // program. A read garment has no segments yet (no seam build ran
        // on it): its lists are the file's.
        if (sides == SeamVertexSource::FromSegments) RebuildSeamVertexLists(*pair);
        pair->AllocateRibbon();
    }
}

void ClothController::ReleaseGarmentItems()
{
    const bool held = holdsItemReferences;
    ClothItems::Reset(held);
    holdsItemReferences = false;
    patterns.currentSize = 0;
    if (!held) return;
    // Whatever only this controller still held goes with it.
    gLibrary.DeleteUnreferencedPatternsAndPairs();
    Resources().textures.DeleteUnreferenced();
}

void ClothController::ResetSimulationData()
{
    const std::vector<Mesh*> kept = colliders;
    Mesh::Release();
    ReleaseCollisionData(true);
    vertexCount = triangleCount = 0;
    edgeCount = 0;
    clothVertexCount = clothTriangleCount = 0;
    built = false;
    ReleaseSimulationData();
    colliders = kept;
    patterns.ClearTables();
    for (Pattern* p : patterns)
        if (p) p->firstJoinTable.clear();
    // The fit regions and the playback numbering named the mesh just dropped.
    ClearFitRegions();
    playbackRepresentatives.clear();
    // The map displays read the particles at once.
    if (displayMode >= 5 && displayMode <= 7) UpdateMapDisplay(kept);
}

void ClothController::RefreshPatternStates(bool structureChanged)
{
    for (Pattern* p : patterns) {
        if (!p) continue;
        if (!p->active) p->SetActive(false);
        // Keeps frozen, clears active, shows mode 3 and, inside a
        // controller, applies the inactive state.
        if (p->frozen) p->SetFrozen(true);
    }
    if (structureChanged) built = false;
}

bool ClothController::IsPairSewable(const SeamLinePair* pair)
{
    return pair && !pair->firstLine.MeshVertexIndices.empty() &&
           pair->firstLine.MeshVertexIndices.size() == pair->secondLine.MeshVertexIndices.size();
}

void ClothController::ReenableSeams()
{
    for (SeamLinePair* pair : seamLinePairs)
        if (pair && pair->activate) pair->sewn = true;
    ResetSimulationData();
}

void ClothController::DisableAllSeams()
{
    for (SeamLinePair* pair : seamLinePairs)
        if (pair) pair->sewn = false;
    ResetSimulationData();
}

void ClothController::DisableSeamsAcrossSelection()
{
    std::vector<Pattern*> selected;
    CollectSelectedPatterns(selected);
    DisableSeamsAcross(selected);
}

void ClothController::DisableSeamsOfSelectedPatterns()
{
    bool matched = false;
    for (SeamLinePair* pair : seamLinePairs) {
        Pattern *a, *b;
        if (!pair || !PairPatterns(*pair, a, b)) continue;
        if (a->IsSelected() || b->IsSelected()) {
            pair->sewn = false;
            matched = true;
        }
    }
    if (matched) ResetSimulationData();
}

bool ClothController::HasSimulationData() const
{
    return !positions.empty() && !patterns.vertexMap.empty() && !patterns.triangleMap.empty();
}

// With the colliders the solver already holds.
void ClothController::BuildSimulationData()
{
    const std::vector<Mesh*> current = colliders;
    BuildSimulationData(current);
}

void ClothController::BindSeamPairFolds()
{
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        pair->AllocateRibbon();
        if (!pair->activate) continue;
        pair->SetFoldAngle(pair->foldValue);
        pair->PushFoldStrength(this);
    }
}

uint32_t ClothController::GetVertexCount() const
{
    uint32_t n = 0;
    for (Pattern* pattern : patterns)
        if (pattern) n += pattern->Mesh3D::vertexCount;
    return n;
}

uint32_t ClothController::GetPatternTriangleCount() const
{
    uint32_t n = 0;
    // The pattern's own count: a flat piece keeps its triangles in the 2D
    // mesh, not in the 3D mesh's array.
    for (const Pattern* pattern : patterns)
        if (pattern) n += pattern->GetTriangleCount();
    return n;
}

} // namespace Sartorine
