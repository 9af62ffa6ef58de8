// SeamLinePair: construction, validity, the fold parameters and their way
// into the solver, selection and the relations to patterns.
#include "sewing/SeamLinePair.h"

#include "core/Failure.h"
#include "core/SceneObject.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

bool OnPatternOutline(const SeamLine& line)
{
    return line.OwnerShape && line.OwnerShape->kind == KindPattern;
}

bool OnHole(const SeamLine& line)
{
    return line.OwnerShape && line.OwnerShape->kind == KindShape2D && line.OwnerShape->IsHole;
}

// Shape lists for the re-targeting that goes through a scene node.
std::vector<Shape2D*> AsShapes(const std::vector<Pattern*>& patterns)
{
    return std::vector<Shape2D*>(patterns.begin(), patterns.end());
}

} // namespace

SeamLinePair::SeamLinePair() { Init(); }

SeamLinePair::SeamLinePair(const SeamLine& first, const SeamLine& second)
{
    // Init resets both seam lines, so it has to run before they are filled; run afterwards it
    // would wipe the copies.
    Init();
    firstLine = first;
    secondLine = second;
}

SeamLinePair::SeamLinePair(const std::vector<Pattern*>& newPatterns, const SeamLinePair& source,
                           const std::vector<Pattern*>& sourcePatterns)
{
    Init();
    firstLine.CopyRemappedByPattern(sourcePatterns, source.firstLine, newPatterns);
    secondLine.CopyRemappedByPattern(sourcePatterns, source.secondLine, newPatterns);
    foldValue = source.foldValue;
    foldStrength = source.foldStrength;
    activate = source.activate;
    show = source.show;
    interactive = source.interactive;
}

SeamLinePair::SeamLinePair(const std::vector<Pattern*>& newPatterns, const SeamLinePair& source,
                           Transformer* node, const std::vector<Pattern*>& sourcePatterns)
{
    Init();
    const std::vector<Shape2D*> from = AsShapes(sourcePatterns), to = AsShapes(newPatterns);
    firstLine.CopyRemappedByShape(from, &source.firstLine, node, to);
    secondLine.CopyRemappedByShape(from, &source.secondLine, node, to);
    foldValue = source.foldValue;
    foldStrength = source.foldStrength;
    interactive = source.interactive;
}

SeamLinePair::~SeamLinePair() { ReleaseData(); }

void SeamLinePair::Init()
{
    kind = KindSeamLinePair;
    name = QStringLiteral("SeamLinePair_%1").arg(id);
    ribbonPositions.reset();
    ribbonTexCoords.reset();
    ribbonIndices.reset();
    ribbonVertexCount = 0;
    // -1 stands for no solver element: BoundController then returns null, and a new fold is stored
    // without being written.
    firstFoldElement = -1;
    sewn = false;
    show = true;
    listIndex = 0;
    keptFlag = 0;
    springIndices.clear();
    rejected = seamShown = highlighted = false;
    interactive = activate = true;
    foldStrength = 1.0f;
    foldValue = 0.0f;
    linkIdentity.Clear();
    foldElementCount = 0;
    styleSide = 0;
    firstLine.Reset();
    secondLine.Reset();
    firstLine.IsFirstLine = true;
    secondLine.IsFirstLine = false;
}

void SeamLinePair::ReleaseData()
{
    ribbonPositions.reset();
    ribbonTexCoords.reset();
    ribbonIndices.reset();
    ribbonVertexCount = 0;
    // stitchPairs shares pointers with ownedStitchPairs, so it is emptied first without deleting;
    // the owning list alone deletes, or a shape pair would be freed twice.
    stitchPairs.Clear(false);
    ownedStitchPairs.Clear(true);
    springIndices.clear();
    sewn = false;
    for (SeamLine* line : {&firstLine, &secondLine}) {
        line->ReleaseSewingStyle();
        line->CurrentRegions.Clear(true);
        line->RetiredRegions.Clear(true);
    }
}

namespace {

bool AcceptableLengths(float a, float b)
{
    // 60 against 2 gives 30 and passes, 61 against 2 gives 30.5 and fails. One zero length gives
    // infinity and fails; two give 0 / 0, which is not a number.
    const float ratio = a > b ? a / b : b / a;
    // Written so that a ratio that is not a number fails too.
    return ratio <= 30.0f;
}

} // namespace

// Stops at the first failed test, so overlap is tested only between lines that are valid by
// themselves. The line tests fill the readings, so the lengths must be taken after them.
bool SeamLinePair::IsValid(bool useCached, bool checkRatio)
{
    if (rejected) return false;
    // The lengths of the ratio test reuse what the validity tests read.
    ParametricLine::Reading first, second;
    if (!firstLine.IsValid(useCached, first) || !secondLine.IsValid(useCached, second))
        return false;
    if (firstLine.Overlaps(&secondLine, useCached)) return false;
    if (!checkRatio) return true;
    const float a = firstLine.LengthAfter(first);
    const float b = secondLine.LengthAfter(second);
    return AcceptableLengths(a, b);
}

bool SeamLinePair::HasAcceptableLengthRatio(bool check) const
{
    if (!check) return true;
    const float a = firstLine.GetLength(false);
    const float b = secondLine.GetLength(false);
    return AcceptableLengths(a, b);
}

// A mixed pair, one side on an outline and the other on a hole, gives false. BoundController
// relies on this, so such a pair writes no fold to the solver.
bool SeamLinePair::ConnectsPatterns() const
{
    return (OnPatternOutline(firstLine) && OnPatternOutline(secondLine)) ||
           (OnHole(firstLine) && OnHole(secondLine));
}

// Gate for the solver writes of fold and strength. A negative firstFoldElement has to stop here
// because the callers cast it to size_t, which would turn -1 into a huge index.
GarmentLink* SeamLinePair::BoundController(GarmentLink* controller) const
{
    if (!controller || !sewn || !controller->HasSimulationData() || !ConnectsPatterns() ||
        firstFoldElement < 0)
        return nullptr;
    return controller;
}

// value is the stored sine of the fold, as SetFoldAngleDegrees computes it, not an angle. It is
// kept before the activate and controller tests, so an inactive or unsewn pair still remembers it.
void SeamLinePair::SetFoldAngle(float value)
{
    foldValue = value;
    if (!activate) return;
    GarmentLink* controller = BoundController(CurrentGarment());
    if (!controller) return;
    if (!controller->SetWingRange(size_t(firstFoldElement), FoldElementsToWrite(), false, value))
        ST_ASSERT(false);
}

void SeamLinePair::PushFoldStrength(GarmentLink* target)
{
    GarmentLink* controller = BoundController(target);
    if (!controller) return;
    if (!controller->SetWingRange(size_t(firstFoldElement), FoldElementsToWrite(), true,
                                  foldStrength))
        stAssert(false, "SeamLinePair", 339);
}

void SeamLinePair::SetFoldAngleDegrees(int degrees)
{
    // 180 degrees stores 0, 360 stores 1, 0 stores -1, and 270 gives sin(pi / 4), about 0.707.
    SetFoldAngle(std::sin((float(degrees) - 180.0f) / 360.0f * FoldPi));
}

int SeamLinePair::GetFoldAngleDegrees() const
{
    // Rounded: truncating the float round trip would read back a degree off.
    return 180 - int(std::lround(std::asin(double(foldValue)) / -double(FoldPi) * 360.0));
}

void SeamLinePair::SetFoldStrengthLevel(int level)
{
    foldStrength = float(level) / 5.0f;
    PushFoldStrength(CurrentGarment());
}

// Truncates: a stored 0.5, which lies between two levels, reads as 2.
int SeamLinePair::GetFoldStrengthLevel() const { return int(foldStrength * 5.0f); }

void SeamLinePair::SetStoredFoldStrength(float value)
{
    foldStrength = value;
    PushFoldStrength(CurrentGarment());
}

QStringList SeamLinePair::GetSewingStyleSideNames()
{
    return {QStringLiteral("Seam 1#"), QStringLiteral("Seam 2#")};
}

void SeamLinePair::SetSewingStyleSide(int side)
{
    if (side == styleSide) return;
    styleSide = side;
    ApplySewingStyle();
}

void SeamLinePair::SetStartExtended(bool on) { firstLine.ExtendStart = secondLine.ExtendStart = on; }
void SeamLinePair::SetEndExtended(bool on) { firstLine.ExtendEnd = secondLine.ExtendEnd = on; }
void SeamLinePair::SetFlipped(bool on) { firstLine.Flip = secondLine.Flip = on; }

bool SeamLinePair::CanFlip() const
{
    auto flippable = [](const SeamLine& line) {
        return line.OwnerShape && !dynamic_cast<const Pattern*>(line.OwnerShape) && !line.OwnerShape->IsHole;
    };
    return flippable(firstLine) || flippable(secondLine);
}

// Reads the seam lines' SelectedPart, not the selected flag, so a pair with just one line picked
// counts as selected and is taken by SeamLinePairList::RemoveSelected.
bool SeamLinePair::IsSelected() { return firstLine.SelectedPart != 0 || secondLine.SelectedPart != 0; }

void SeamLinePair::Select()
{
    selected = true;
    firstLine.SelectedPart = secondLine.SelectedPart = 3;
}

// Goes further than Select: the stitch shape pairs lose their selection too, while Select leaves
// them as they are.
void SeamLinePair::Deselect()
{
    selected = false;
    firstLine.SelectedPart = secondLine.SelectedPart = 0;
    stitchPairs.DeselectAll();
}

Pattern* SeamLinePair::OwningPattern(const SeamLine& line) { return line.GetPattern(); }

namespace {

// Whether triangle t's corners run from a to b (+1), from b to a (-1) or
// hold no such side (0).
int SideWinding(const int32_t* c, uint32_t a, uint32_t b)
{
    // The modulo closes the triangle: with corners 4, 7, 9, the side from 9 to 4 is found at k = 2
    // and gives 1, while a = 7, b = 4 gives -1 at k = 0.
    for (int k = 0; k < 3; ++k) {
        const uint32_t from = uint32_t(c[k]), to = uint32_t(c[(k + 1) % 3]);
        if (from == a && to == b) return 1;
        if (from == b && to == a) return -1;
    }
    return 0;
}

// +1 when a triangle of the piece's mesh runs from a to b, -1 when one runs
// from b to a, 0 when none does or both do (an inner line). The triangles
// round a are those the mesh build listed, when the lists are of this mesh.
int EdgeWinding(const Pattern& p, uint32_t a, uint32_t b)
{
    const int32_t* c = p.GetTriangleIndices();
    const uint32_t n = p.GetTriangleCount();
    if (!c) return 0;
    int winding = 0;
    // Merges one triangle's winding into the result: 0 says nothing, the first winding found is
    // kept, and an opposite one returns false, on which EdgeWinding gives 0.
    auto take = [&winding](int here) {
        if (here == 0) return true;
        if (winding != 0 && winding != here) return false;
        winding = here;
        return true;
    };
    bool listed = a < p.vertexTriangles.size() && !p.vertexTriangles[a].empty();
    // Checks the list against the current triangles: each entry must exist and have a as a corner,
    // and one mismatch sends the search to the full scan below. t < n comes first, so a stale
    // number does not read past the index array.
    if (listed)
        for (uint32_t t : p.vertexTriangles[a])
            listed = listed && t < n && (uint32_t(c[3 * size_t(t)]) == a || uint32_t(c[3 * size_t(t) + 1]) == a ||
                                         uint32_t(c[3 * size_t(t) + 2]) == a);
    if (listed) {
        for (uint32_t t : p.vertexTriangles[a])
            if (!take(SideWinding(c + 3 * size_t(t), a, b))) return 0;
        return winding;
    }
    for (uint32_t t = 0; t < n; ++t)
        if (!take(SideWinding(c + 3 * size_t(t), a, b))) return 0;
    return winding;
}

} // namespace

int SeamLinePair::PieceFacing(const Pattern& p, const Vector3& middle)
{
    const int32_t* c = p.GetTriangleIndices();
    if (!c || !p.vertices) return 0;
    double beyond = 0.0, area = 0.0;
    const uint32_t count = p.Mesh3D::vertexCount;
    for (uint32_t t = 0, n = p.GetTriangleCount(); t < n; ++t, c += 3) {
        // A triangle with a corner past the vertex array is left out; cast to unsigned, a negative
        // index fails this test too.
        if (uint32_t(c[0]) >= count || uint32_t(c[1]) >= count || uint32_t(c[2]) >= count) continue;
        const Vector3& x0 = p.vertices[c[0]];
        const Vector3& x1 = p.vertices[c[1]];
        const Vector3& x2 = p.vertices[c[2]];
        const Vector3 cross = (x1 - x0).Cross(x2 - x0);
        // cross is the normal, twice the triangle's area long, and area sums the same doubled
        // length, so the factor cancels. A triangle with cross length 6 lying 5 beyond the middle
        // adds 30 and 6, a mean of 5, which returns 1.
        beyond += double(cross.Dot((x0 + x1 + x2) / 3.0f - middle));
        area += double(cross.Length());
    }
    // Stops a mesh without triangles, or with zero-area ones alone, before the division; written
    // negated so that NaN ends here too.
    if (!(area > 0.0)) return 0;
    const double mean = beyond / area;
    return mean > 1.0 ? 1 : mean < -1.0 ? -1 : 0;
}

bool SeamLinePair::SidesTurnPieceOver(int firstFacing, int secondFacing) const
{
    const Pattern* a = OwningPattern(firstLine);
    const Pattern* b = OwningPattern(secondLine);
    const std::vector<uint32_t>& u = firstLine.MeshVertexIndices;
    const std::vector<uint32_t>& v = secondLine.MeshVertexIndices;
    if (!a || !b || a == b || u.size() < 2 || v.size() < 2) return false;
    if (firstFacing == 0 || secondFacing == 0) return false;
    const int windingA = EdgeWinding(*a, u[0], u[1]), windingB = EdgeWinding(*b, v[0], v[1]);
    if (windingA == 0 || windingB == 0) return false;
    // Front to front, a sewn edge runs one way in one piece's triangles and
    // the other way in the other's.
    const bool frontToFront = windingA != windingB;
    // Windings 1 and -1 mean front to front: with facings 1 and 1 this returns false, with 1 and
    // -1 true. Equal windings turn both answers round.
    return frontToFront != (firstFacing == secondFacing);
}

bool SeamLinePair::SidesRunOpposite() const
{
    const Pattern* a = OwningPattern(firstLine);
    const Pattern* b = OwningPattern(secondLine);
    const std::vector<uint32_t>& u = firstLine.MeshVertexIndices;
    const std::vector<uint32_t>& v = secondLine.MeshVertexIndices;
    if (!a || !b || !a->vertices || !b->vertices || u.size() < 2 || v.size() < 2) return false;
    for (uint32_t i : {u.front(), u.back()})
        if (i >= a->Mesh3D::vertexCount) return false;
    for (uint32_t i : {v.front(), v.back()})
        if (i >= b->Mesh3D::vertexCount) return false;
    const Vector3 a0 = a->vertices[u.front()], a1 = a->vertices[u.back()];
    const Vector3 b0 = b->vertices[v.front()], b1 = b->vertices[v.back()];
    // Adds up the end-to-end gaps for both ways of joining. With one side from 0 to 10 and the
    // other from 10 to 0, straight is 20 and opposite 0, so the result is true; a tie gives false.
    const float straight = (a0 - b0).Length() + (a1 - b1).Length();
    const float opposite = (a0 - b1).Length() + (a1 - b0).Length();
    return opposite < straight;
}

bool SeamLinePair::LiesOnPattern(const Pattern* pattern) const
{
    return OwningPattern(firstLine) == pattern || OwningPattern(secondLine) == pattern;
}

bool SeamLinePair::SharesPatternWith(Element* element) const
{
    Pattern* a = OwningPattern(firstLine);
    Pattern* b = OwningPattern(secondLine);
    if (!a || !b || !element) return false;
    Element* owner = element;
    // A pattern stands for itself. Another element is traced from its parent, or from its owner
    // when it has no parent; one that is not a SceneObject gives false.
    if (element->kind != KindPattern) {
        auto* node = dynamic_cast<SceneObject*>(element);
        Element* from = !node ? nullptr
                        : node->parent ? static_cast<Element*>(node->parent)
                                       : static_cast<Element*>(node->owner);
        owner = from ? Element::FindOwnerPattern(from) : nullptr;
    }
    auto* c = dynamic_cast<Pattern*>(owner);
    return c && (c == a || c == b);
}

bool SeamLinePair::LiesWithinPatterns(const std::vector<Pattern*>& patterns) const
{
    // The null test keeps a seam line without a pattern from matching a null entry in patterns.
    const auto listed = [&](const Pattern* p) {
        return p && std::find(patterns.begin(), patterns.end(), p) != patterns.end();
    };
    return listed(OwningPattern(firstLine)) && listed(OwningPattern(secondLine));
}

// An empty list counts as not valid, and so does a null entry. The pairs are tested with useCached
// false.
bool SeamLinePairList::AreAllValid(bool checkRatio)
{
    if (empty()) return false;
    for (SeamLinePair* pair : elements)
        if (!pair || !pair->IsValid(false, checkRatio)) return false;
    return true;
}

void SeamLinePairList::RemoveSelected()
{
    // Null entries stay. Only pointers leave the list, so whoever holds the pairs still has to
    // release them.
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [](SeamLinePair* p) { return p && p->IsSelected(); }),
                   elements.end());
}

void SeamLinePairList::CopyStateOf(const SeamLinePairList& other)
{
    elements = other.elements;
    // Both lists now point at the same pairs, so this one must not delete them.
    ownsElements = false;
    pickedPair = other.pickedPair;
    pickedLine = other.pickedLine;
    pickedEnd = other.pickedEnd;
    binaryLoaded = other.binaryLoaded;
}

void SeamLinePairList::CollectPairsWithinPatterns(const std::vector<Pattern*>& patterns,
                                                  std::vector<SeamLinePair*>& out) const
{
    // Appends to out without clearing it; a pair with just one side on the patterns is left out.
    for (SeamLinePair* pair : elements)
        if (pair && pair->LiesWithinPatterns(patterns)) out.push_back(pair);
}

} // namespace Sartorine
