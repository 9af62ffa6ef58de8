// The symmetric merge: the selected half of a mirror pair unfolded on its
// hovered line, its twin taken out of the garment with its prints, seams,
// tacks and (for a simulated pair) its mesh carried onto the new half, as
// one step. Tried first on a copy of the pattern.
#include "editor/PatternEditor.h"

#include "editor/GarmentBeforeImages.h"
#include "editor/GarmentStore.h"
#include "editor/UnReSymmetricMerge.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/pieces/UndoPatternAndShape.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/HierarchyDeposit.h"
#include "sewing/SeamLinePair.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_set>

namespace Sartorine {

namespace {

QString MergeText(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

bool MergePassesTrial(Pattern& pattern, const Line* foldLine)
{
    std::unique_ptr<Pattern> copy(new Pattern(pattern, false, Vector2(), false, false, true, 0));
    const long at = pattern.Lines.IndexOf(foldLine);
    Line* line = at >= 0 && size_t(at) < copy->Lines.size() ? copy->Lines[size_t(at)] : nullptr;
    ShapeGeometrySnapshot snapshot;
    Shape2DList shapes;
    DummyShape2DList dummies;
    if (!line || !copy->UnfoldOnLine(snapshot, line, shapes, dummies, false)) return false;
    return copy->CheckValidity(true);
}

// The rotation by degrees about the origin, then the translation.
Matrix3 CarryingMotion(float degrees, const Vector2& offset)
{
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    Matrix3 m;
    m(0, 0) = c;
    m(0, 1) = -s;
    m(1, 0) = s;
    m(1, 1) = c;
    m(0, 2) = offset.x;
    m(1, 2) = offset.y;
    return m;
}

// A point on the twin taken onto the merged pattern; the others as they are.
bool Carry(ParametricPoint& point, Pattern* twin, Pattern* pattern, const Matrix3& toPattern)
{
    if (point.pattern != twin) return false;
    const Vector2 q = TransformPoint2D(toPattern, Vector2(point.position[0], point.position[1]));
    point.pattern = pattern;
    point.position[0] = q.x;
    point.position[1] = q.y;
    point.triangle = -1;
    return true;
}

// The tacks with an end on the twin replaced by tacks with those ends on the
// pattern; the new ones go to made, the replaced ones to replaced.
void CarryTacks(ClothItems& items, Pattern* twin, Pattern* pattern, const Matrix3& toPattern,
                std::vector<Basting*>& made, std::unordered_set<Basting*>& replaced)
{
    const size_t count = items.bastings.size();
    for (size_t i = 0; i < count; ++i) {
        Basting* basting = items.bastings[i];
        if (auto* tack = dynamic_cast<Tack*>(basting)) {
            auto carried = std::make_unique<Tack>();
            carried->CopyFrom(*tack);
            bool moved = false;
            for (ParametricPoint& p : carried->firstEnds) moved |= Carry(p, twin, pattern, toPattern);
            for (ParametricPoint& p : carried->secondEnds) moved |= Carry(p, twin, pattern, toPattern);
            if (!moved) continue;
            made.push_back(carried.release());
        } else if (auto* onAvatar = dynamic_cast<TackOnAvatar*>(basting)) {
            auto carried = std::make_unique<TackOnAvatar>();
            carried->CopyFrom(*onAvatar);
            bool moved = false;
            for (ParametricPoint& p : carried->clothEnds) moved |= Carry(p, twin, pattern, toPattern);
            if (!moved) continue;
            made.push_back(carried.release());
        } else {
            continue;
        }
        replaced.insert(basting);
        items.bastings.push_back(made.back());
    }
    items.bastings.erase(std::remove_if(items.bastings.begin(), items.bastings.end(),
                                        [&](Basting* b) { return replaced.count(b) != 0; }),
                         items.bastings.end());
}

// The pattern's mesh followed by the twin's (laid over the new half), the
// twin's indices raised by the pattern's vertex count; the pattern's own
// arrays go to the state returned.
MergedMeshState JoinMeshes(Pattern& p, Pattern& t)
{
    MergedMeshState old;
    const uint32_t nP = std::min<uint32_t>(p.Mesh2D::vertexCount, uint32_t(p.positions.size()));
    const uint32_t nT = std::min<uint32_t>(t.Mesh2D::vertexCount, uint32_t(t.positions.size()));
    old.vertexCount = p.Mesh2D::vertexCount;
    old.triangleCount = p.Mesh2D::triangleCount;
    old.quadCount = p.quadCount;
    old.triangles = p.triangles;
    old.quads = p.quads;
    old.positions = p.positions;
    old.textureCoordinates = p.textureCoordinates;

    const uint32_t tP = std::min<uint32_t>(p.Mesh2D::triangleCount, uint32_t(p.triangles.size() / 3));
    const uint32_t tT = std::min<uint32_t>(t.Mesh2D::triangleCount, uint32_t(t.triangles.size() / 3));
    std::vector<uint32_t> triangles(p.triangles.begin(), p.triangles.begin() + 3 * size_t(tP));
    triangles.reserve(3 * size_t(tP + tT));
    for (size_t k = 0; k < 3 * size_t(tT); ++k) triangles.push_back(t.triangles[k] + nP);
    p.triangles = std::move(triangles);
    p.Mesh2D::triangleCount = tP + tT;

    if (p.quadCount && t.quadCount) {
        const uint32_t qP = std::min<uint32_t>(p.quadCount, uint32_t(p.quads.size() / 4));
        const uint32_t qT = std::min<uint32_t>(t.quadCount, uint32_t(t.quads.size() / 4));
        std::vector<uint32_t> quads(p.quads.begin(), p.quads.begin() + 4 * size_t(qP));
        for (size_t k = 0; k < 4 * size_t(qT); ++k) quads.push_back(t.quads[k] + nP);
        p.quads = std::move(quads);
        p.quadCount = qP + qT;
        p.BuildQuadSides();
    }

    std::vector<Vector2> positions(p.positions.begin(), p.positions.begin() + nP);
    positions.insert(positions.end(), t.positions.begin(), t.positions.begin() + nT);
    p.positions = std::move(positions);
    if (p.textureCoordinates.size() >= nP && t.textureCoordinates.size() >= nT) {
        std::vector<Vector2> coordinates(p.textureCoordinates.begin(), p.textureCoordinates.begin() + nP);
        coordinates.insert(coordinates.end(), t.textureCoordinates.begin(), t.textureCoordinates.begin() + nT);
        p.textureCoordinates = std::move(coordinates);
    } else {
        p.textureCoordinates.clear();
    }
    p.Mesh2D::vertexCount = nP + nT;

    std::unique_ptr<Vector3[]> joined(new Vector3[size_t(nP + nT)]());
    const uint32_t held3P = p.Mesh3D::vertices ? p.Mesh3D::vertexCount : 0;
    const uint32_t held3T = t.Mesh3D::vertices ? t.Mesh3D::vertexCount : 0;
    for (uint32_t v = 0; v < nP && v < held3P; ++v) joined[v] = p.Mesh3D::vertices[v];
    for (uint32_t v = 0; v < nT && v < held3T; ++v) joined[nP + v] = t.Mesh3D::vertices[v];
    old.positions3D = std::move(p.Mesh3D::vertices);
    old.count3D = p.Mesh3D::vertexCount;
    p.Mesh3D::vertices = std::move(joined);
    p.Mesh3D::vertexCount = nP + nT;
    p.InvalidateRayIndex();
    p.ResetVertexFlags(true);
    return old;
}

// Items of before that now lists no more.
template <typename T> void AppendGone(std::vector<T*>& out, const std::vector<T*>& before, const std::vector<T*>& now)
{
    const std::unordered_set<T*> kept(now.begin(), now.end());
    for (T* item : before)
        if (item && !kept.count(item)) out.push_back(item);
}

} // namespace

void PatternEditor::SymmetricMerge()
{
    int depth = 0;
    auto* pattern = dynamic_cast<Pattern*>(FindDeepestSelected(depth));
    if (!pattern || pattern->kind != KindPattern) return;
    Pattern* twin = pattern->GetMergeTwin();
    if (!twin || twin == pattern) return;
    Line* line = pattern->HoveredLine;
    if (!line || !pattern->Lines.Contains(line)) return;
    if (!line->IsStraight()) {
        ShowMessageBox(MergeText("It is impossible to unfold the shape on the selected line."));
        return;
    }
    pattern->RenumberChildren();
    if (!MergePassesTrial(*pattern, line)) {
        ShowMessageBox(MergeText("It is impossible to mirror the shape on the selected line."));
        return;
    }

    GarmentBeforeImages before(*this);
    GarmentStore* store = before.store;
    auto* hierarchyBefore = new HierarchyDeposit(this);

    std::vector<UndoPatternAndShape> patternSnapshots;
    patternSnapshots.emplace_back(pattern);

    // The twin's prints carry their placement in their points.
    if (twin->printTextures)
        for (PrintTexture* print : *twin->printTextures) {
            if (!print) continue;
            print->TransformPoints(print->matrix);
            print->matrix = Matrix3::Identity();
            print->UpdateGeometry(true);
        }

    std::vector<ShapeGeometrySnapshot> geometry(1);
    PatternList removed;
    Shape2DList newShapes;
    PrintTextureList newPrints(false);
    DummyShape2DList newDummies;
    SeamLinePairList newPairs;
    SeamLinePairList oldPairs;
    float angle = 0.0f;
    Vector2 offset;
    std::map<Line*, Line*> lineMap;
    pattern->MergeSymmetricTwin(geometry.back(), line, removed, newShapes, newPrints, newDummies, newPairs,
                                oldPairs, angle, offset, lineMap);
    SeamLinePairList extracted;
    ExtractIncompleteSeamLinePairs(extracted);
    extracted.Clear(false);
    for (Pattern* p : removed) patterns.RemovePattern(p);
    // After the twin left the tree, so that redo takes it out again.
    auto* hierarchyAfter = new HierarchyDeposit(this);
    const std::unordered_set<SeamLinePair*> replacedPairs(oldPairs.begin(), oldPairs.end());
    seamLinePairs.elements.erase(std::remove_if(seamLinePairs.elements.begin(), seamLinePairs.elements.end(),
                                                [&](SeamLinePair* p) { return replacedPairs.count(p) != 0; }),
                                 seamLinePairs.elements.end());
    for (SeamLinePair* pair : newPairs) {
        if (!pair) continue;
        if (store) store->RegisterSeamLinePair(pair);
        pair->RebuildStitchShapes();
    }
    // The link goes with the twin; undo links them again, the twin first.
    SymmetricPairs unlinked{{twin, pattern}};
    SymmetricElement::UnlinkPairs(unlinked);

    // Tacks on the twin follow it onto the new half: a tack left on a pattern
    // the garment no longer holds would point at nothing.
    const Matrix3 toPattern =
        pattern->GetInverseWorldMatrix().Multiply(CarryingMotion(angle, offset)).Multiply(twin->GetWorldMatrix());
    std::vector<Basting*> newTacks;
    std::unordered_set<Basting*> replacedTacks;
    CarryTacks(*this, twin, pattern, toPattern, newTacks, replacedTacks);

    Pattern* meshed = nullptr;
    MergedMeshState oldMesh;
    if (pattern->Mesh2D::vertexCount && !pattern->positions.empty() && twin->Mesh2D::vertexCount &&
        !twin->positions.empty()) {
        twin->RotateLinked(angle, Vector2());
        twin->TranslateLinked(offset);
        oldMesh = JoinMeshes(*pattern, *twin);
        twin->TranslateLinked(Vector2() - offset);
        twin->RotateLinked(-angle, Vector2());
        meshed = pattern;
    }
    // Bound to the mesh the pattern has now (off it without one).
    for (Basting* tack : newTacks) tack->RelocateEnds();

    ClothItems held;
    AppendGone(held.patterns.elements, before.items.patterns.elements, patterns.elements);
    AppendGone(held.seamLinePairs.elements, before.items.seamLinePairs.elements, seamLinePairs.elements);
    for (Pattern* p : held.patterns) ++p->referenceCount;
    for (SeamLinePair* p : held.seamLinePairs) ++p->referenceCount;
    // The new pairs came with their reference.
    held.seamLinePairs.elements.insert(held.seamLinePairs.elements.end(), newPairs.elements.begin(),
                                       newPairs.elements.end());
    AppendGone(held.bastings, before.items.bastings, bastings);
    held.bastings.insert(held.bastings.end(), newTacks.begin(), newTacks.end());

    std::vector<SelectionSnapshot> selectionAfter;
    if (store) store->CollectSelection(selectionAfter);
    // The new inner shapes and base lines belong to the pattern; the record
    // owns the carried prints while they are not shown.
    AddUndo(new UnReSymmetricMerge(this, std::move(patternSnapshots), std::move(geometry), hierarchyBefore,
                                   hierarchyAfter, std::move(before.selection), std::move(selectionAfter),
                                   before.items, held, removed, before.fabrics, FabricLibrary(), before.styles,
                                   SewingStylePropertyLibrary(), {}, Shape2DList(), DummyShape2DList(),
                                   newPrints, {}, unlinked, meshed, std::move(oldMesh)));
    held.Reset(false);
    newShapes.Clear(false);
    newDummies.Clear(false);
    newPrints.Clear(false);
    newPairs.Clear(false);
    oldPairs.Clear(false);
    removed.Clear(false);
}

} // namespace Sartorine
