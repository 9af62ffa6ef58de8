// The refresh of the open garment from its AMX file read again: the patterns
// that a part's placement names follow the part in place, the others go, new
// placements become patterns, the seams follow the sewing section and the
// arrangement entries apply. The document is checked whole before anything
// changes, and all of the merge is one undo step.
#include "editor/PatternEditor.h"

#include "core/ElementIdentityKey.h"
#include "core/Matrix3.h"
#include "core/SmallHelpers.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "editor/GarmentBeforeImages.h"
#include "editor/GarmentStore.h"
#include "editor/SewingRecord.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "exchange/AmxFile.h"
#include "exchange/AmxOutlineRecords.h"
#include "files/RefreshUndoParts.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/UndoPatternAndShape.h"
#include "pattern/seams/ParametricLineForUndo.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/HierarchyDeposit.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Sartorine {

namespace {

QString AmxRefreshTr(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

using IdentitySet = std::unordered_set<ElementIdentityKey, ElementIdentityKeyHash>;

AmxOutlineRecords AmxRefreshOutline(const AmxPart& part)
{
    AmxOutlineRecords outline;
    GatherAmxOutlineRecords(part.seamLines, outline);
    if (outline.points.size() >= 2) {
        const Vector2 d = outline.points.front() - outline.points.back();
        if (std::sqrt(d.x * d.x + d.y * d.y) < 1e-5f) {
            outline.points.pop_back();
            outline.kinds.pop_back();
        }
    }
    return outline;
}

// The records built in a scratch shape in the coordinates they are given
// in (the builder centres what it builds; the centre is put back); null when
// they do not hold together.
std::unique_ptr<Shape2D> BuildAmxRefreshShape(const std::vector<Vector2>& points,
                                              const std::vector<int>& kinds,
                                              const std::vector<ElementIdentity>& identities,
                                              bool closed, bool hole, Vector2* centre = nullptr)
{
    auto built = std::make_unique<Shape2D>();
    if (!built->InitFromOutlineRecords(points, kinds, nullptr, closed, hole, identities, false))
        return nullptr;
    const Vector2 middle(built->matrix[6], built->matrix[7]);
    if (centre) {
        // The pattern's own frame is the centred one, as the import made it.
        *centre = middle;
        return built;
    }
    Matrix3 back;
    back[6] = middle.x;
    back[7] = middle.y;
    built->TransformPoints(back);
    return built;
}

// The shape takes the scratch shape's outline; the snapshot (captured once
// per shape) keeps the outline it had and owns its points and lines from
// now on. An outline an earlier part of this merge gave goes.
void TakeAmxRefreshOutline(Shape2D& shape, Shape2D& built, std::vector<ShapeGeometrySnapshot>& geometry,
                           std::unordered_set<const Shape2D*>& captured)
{
    if (captured.insert(&shape).second) {
        geometry.emplace_back();
        ShapeGeometrySnapshot& snapshot = geometry.back();
        snapshot.Capture(shape);
        for (Point* p : shape.OwnedPoints) snapshot.NewPoints().push_back(p);
        for (Line* l : shape.OwnedLines) snapshot.NewLines().push_back(l);
        shape.OwnedPoints.elements.clear();
        shape.OwnedLines.elements.clear();
    } else {
        shape.OwnedPoints.Clear(true);
        shape.OwnedLines.Clear(true);
    }
    shape.HoveredPoint = nullptr;
    shape.HoveredLine = nullptr;
    shape.HoveredThickLine = nullptr;
    shape.Points.elements = std::move(built.Points.elements);
    shape.Lines.elements = std::move(built.Lines.elements);
    built.Points.elements.clear();
    built.Lines.elements.clear();
    built.OwnedPoints.elements.clear();
    built.OwnedLines.elements.clear();
    shape.Lines.points = &shape.Points;
    shape.Points.UpdateIndices();
    shape.Lines.UpdateIndices();
    shape.OwnWorkingOutline();
    // Stitches and thick lines on lines the file no longer has leave the
    // working lists (the snapshot gives them back).
    shape.RemoveOrphanOuterLineStitches();
    shape.RemoveOrphanThickLines();
    shape.Lines.UpdateCurves();
    shape.Lines.UpdateParameters(shape.GetWorldMatrix());
    shape.UpdateGeometry(true);
    shape.UpdateBoundingBox(true);
    shape.UpdateLevel = 6;
}

// One pattern matched by one part, planned before anything changes.
struct AmxRefreshMatch {
    Pattern* pattern = nullptr;
    const AmxPart* part = nullptr;
    const AmxPosition* placement = nullptr;
    AmxOutlineRecords outline;        // the placement's points, file coordinates
    std::unique_ptr<Shape2D> built;   // centred; null without line identities
    Vector2 centre;                   // the file point of the pattern's origin
    // The placement's own side, which the import unfolds on the part's fold
    // lines: the outline as unfolded, and the fold axes.
    std::unique_ptr<Shape2D> unfolded;
    std::vector<std::pair<Vector2, Vector2>> foldAxes;
};

// The document is refused before anything changes when a part the merge
// reads has no outline point or an outline that does not hold together, or
// an internal line has no point or no line identity.
const char* CheckAmxRefreshPart(const AmxPart& part)
{
    const AmxOutlineRecords outline = AmxRefreshOutline(part);
    if (outline.points.empty()) return "A part of the file has no outline point.";
    for (const auto& group : part.internalLines) {
        AmxOutlineRecords inner;
        GatherAmxOutlineRecords(group->elements, inner);
        if (inner.points.empty()) return "An internal line of the file has no point.";
        if (inner.lineIdentities.empty()) return "An internal line of the file has no identity.";
        if (!BuildAmxRefreshShape(inner.points, inner.kinds, inner.lineIdentities, group->closed,
                                  group->hole))
            return "An internal line of the file does not hold together.";
    }
    return nullptr;
}

// The scratch outline unfolded on the part's fold lines, as the import
// unfolds a placement's own side; what the unfold makes stays the
// scratch's. The fold axes (in the scratch's frame, the pattern's) in
// order; none when no fold line is the scratch's.
std::vector<std::pair<Vector2, Vector2>> UnfoldAmxRefreshShape(Shape2D& shape, const AmxPart& part)
{
    std::vector<std::pair<Vector2, Vector2>> axes;
    for (const auto& element : part.seamLines) {
        if (!element->mirrorLine) continue;
        Line* fold = nullptr;
        for (Line* line : shape.Lines)
            if (!fold && line && line->identity.Matches(element->identity)) fold = line;
        if (!fold || !fold->start || !fold->end) continue;
        const std::pair<Vector2, Vector2> axis(fold->start->position, fold->end->position);
        ShapeGeometrySnapshot snapshot;
        if (!shape.UnfoldOnLine(snapshot, fold, false)) continue;
        axes.push_back(axis);
        for (Point* point : snapshot.NewPoints()) shape.OwnedPoints.push_back(point);
        for (Line* line : snapshot.NewLines()) shape.OwnedLines.push_back(line);
        snapshot.NewPoints().elements.clear();
        snapshot.NewLines().elements.clear();
        snapshot.points.ownsElements = snapshot.lines.ownsElements = false;
        snapshot.outerLineStitches.ownsElements = snapshot.thickLines.ownsElements = false;
        // The fold line left the outline (the owning list deletes it).
        shape.OwnedLines.Remove(fold);
    }
    return axes;
}

bool AmxRefreshNear(const Vector2& a, const Vector2& b)
{
    return std::fabs(a.x - b.x) <= 0.1f && std::fabs(a.y - b.y) <= 0.1f;
}

// A shape's outline against the same outline made from the file: points,
// lines with their identities and control points, within 0.1 in the frame
// both share.
bool AmxRefreshOutlineDiffers(const Shape2D& shape, const Shape2D& made)
{
    if (shape.Points.size() != made.Points.size() || shape.Lines.size() != made.Lines.size()) return true;
    for (size_t k = 0; k < shape.Points.size(); ++k)
        if (!shape.Points[k] || !made.Points[k] ||
            !AmxRefreshNear(shape.Points[k]->position, made.Points[k]->position))
            return true;
    for (size_t l = 0; l < shape.Lines.size(); ++l) {
        const Line* a = shape.Lines[l];
        const Line* b = made.Lines[l];
        if (!a || !b || !a->identity.Matches(b->identity) || a->controlPoints.size() != b->controlPoints.size())
            return true;
        for (size_t m = 0; m < a->controlPoints.size(); ++m)
            if (!a->controlPoints[m] || !b->controlPoints[m] ||
                !AmxRefreshNear(a->controlPoints[m]->position, b->controlPoints[m]->position))
                return true;
    }
    return false;
}

// A mark the file gives a pattern that no record names (a button's line or
// circle, or the unfold's mirror image of an inner shape): its points in
// the pattern's frame and whether it closes.
struct AmxRefreshMark {
    std::vector<Vector2> points;
    bool closed = false;
    Shape2D* source = nullptr; // an unfold's image: the shape it mirrors
};

std::vector<Vector2> AmxRefreshFramePoints(const Shape2D& shape)
{
    std::vector<Vector2> points;
    points.reserve(shape.Points.size());
    for (const Point* q : shape.Points)
        if (q) points.push_back(TransformPoint2D(shape.matrix, q->position));
    return points;
}

bool AmxRefreshShapeIsMark(const Shape2D& shape, const AmxRefreshMark& mark)
{
    if (shape.Lines.IsClosed() != mark.closed) return false;
    const std::vector<Vector2> points = AmxRefreshFramePoints(shape);
    if (points.size() != mark.points.size()) return false;
    for (size_t k = 0; k < points.size(); ++k)
        if (!AmxRefreshNear(points[k], mark.points[k])) return false;
    return true;
}

Vector2 AmxRefreshMirrored(const Vector2& x, const std::pair<Vector2, Vector2>& axis)
{
    Vector2 d = axis.second - axis.first;
    const float length = d.Length();
    d = length > 1e-5f ? d * (1.0f / length) : Vector2(1.0f, 0.0f);
    const Vector2 foot = axis.first + d * (x - axis.first).Dot(d);
    return foot * 2.0f - x;
}

} // namespace

void PatternEditor::ApplyAmxArrangement(Pattern* pattern, const AmxArrangementEntry& entry,
                                        bool& changed, std::vector<ElementIdentity>& hidden)
{
    if (!pattern) return;
    if (entry.placement != pattern->arrangement.name) {
        // The names in library order, the last being "not assigned".
        const QStringList names = Pattern::GetArrangementPointNames();
        for (int i = 0; i + 1 < names.size(); ++i)
            if (names[i] == entry.placement) {
                changed = true;
                pattern->SelectArrangementPoint(i);
            }
    }
    if (!entry.visible) {
        changed = true;
        hidden.push_back(pattern->identity);
    }
    const float offset = float(entry.offset - 50) * 2.0f;
    if (offset != pattern->arrangement.offset) {
        changed = true;
        pattern->SetArrangementOffset(offset);
    }
    if (entry.orientation != pattern->arrangement.orientation) {
        changed = true;
        pattern->SetArrangementOrientation(entry.orientation);
    }
}

void PatternEditor::RemoveSeamLinePairsByIdentity(const std::vector<ElementIdentity>& identities)
{
    IdentitySet wanted;
    for (const ElementIdentity& id : identities) wanted.insert(ElementIdentityKey::Of(id));
    bool any = false;
    for (const SeamLinePair* pair : seamLinePairs)
        any = any || (pair && wanted.count(ElementIdentityKey::Of(pair->identity)));
    if (!any) return;

    GarmentBeforeImages before(*this);
    if (before.store) before.store->DeselectAll();
    std::unique_ptr<HierarchyDeposit> hierarchyBefore(new HierarchyDeposit(this));
    ClothItems held;
    SeamLinePairList kept;
    for (SeamLinePair* pair : seamLinePairs) {
        if (pair && wanted.count(ElementIdentityKey::Of(pair->identity))) {
            held.seamLinePairs.push_back(pair);
            ++pair->referenceCount;
        } else {
            kept.push_back(pair);
        }
    }
    seamLinePairs.elements = std::move(kept.elements);
    kept.elements.clear();

    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> selectionAfter;
    if (before.store) before.store->CollectSelection(selectionAfter);
    AddUndo(new UnReChangePatternAndRelatedToPattern(
        this, {}, {}, hierarchyBefore.release(), hierarchyAfter, std::move(before.selection),
        std::move(selectionAfter), before.items, held, PatternList(), before.fabrics,
        FabricLibrary(), before.styles, SewingStylePropertyLibrary(), {}, Shape2DList(),
        DummyShape2DList(), PrintTextureList(false), {}, {}));
    held.Reset(false);
}

bool PatternEditor::RefreshFromAmx(AmxFile& file)
{
    if (patterns.empty()) return false;

    // Matching: identity of a placed side to its (part, placement) places.
    std::unordered_map<ElementIdentityKey, std::vector<std::pair<size_t, size_t>>, ElementIdentityKeyHash>
        placed;
    for (size_t i = 0; i < file.parts.size(); ++i)
        for (size_t j = 0; j < file.parts[i]->placements.size(); ++j) {
            const AmxPosition& pos = *file.parts[i]->placements[j];
            if (pos.normalPlaced) placed[ElementIdentityKey::Of(pos.identity)].emplace_back(i, j);
            if (pos.mirrorPlaced)
                placed[ElementIdentityKey::Of(pos.mirrorIdentity)].emplace_back(i, j);
        }

    const auto refuse = [](const char* why) {
        ShowMessageBox(SupportRequestMessage(
            AmxRefreshTr("Failed to Load AMX File."),
            AmxRefreshTr(" Please send us the file to quickly solve this problem at "),
            AmxRefreshTr(why)));
        return false;
    };
    for (const auto& part : file.parts)
        if (const char* wrong = CheckAmxRefreshPart(*part)) return refuse(wrong);

    // The plan: per pattern, the last qualifying placement of each part.
    std::vector<AmxRefreshMatch> matches;
    std::vector<Pattern*> missing;
    const std::vector<Pattern*> current = patterns.elements;
    for (Pattern* p : current) {
        if (!p) continue;
        const auto found = placed.find(ElementIdentityKey::Of(p->identity));
        if (found == placed.end()) {
            missing.push_back(p);
            continue;
        }
        const std::vector<std::pair<size_t, size_t>>& places = found->second;
        for (size_t k = 0; k < places.size(); ++k) {
            // Places are in file order: the last one of each part counts.
            if (k + 1 < places.size() && places[k + 1].first == places[k].first) continue;
            AmxRefreshMatch match;
            match.pattern = p;
            match.part = file.parts[places[k].first].get();
            match.placement = match.part->placements[places[k].second].get();
            match.outline = AmxRefreshOutline(*match.part);
            MirrorAmxPlacementPoints(this, match.outline.points, *match.placement);
            if (!match.outline.lineIdentities.empty()) {
                match.built = BuildAmxRefreshShape(match.outline.points, match.outline.kinds,
                                                   match.outline.lineIdentities, true, false,
                                                   &match.centre);
                if (!match.built) return refuse("A part's outline does not hold together.");
                if (match.placement->identity.Matches(p->identity)) {
                    Vector2 centre;
                    match.unfolded = BuildAmxRefreshShape(match.outline.points, match.outline.kinds,
                                                          match.outline.lineIdentities, true, false, &centre);
                    if (match.unfolded) match.foldAxes = UnfoldAmxRefreshShape(*match.unfolded, *match.part);
                    if (match.foldAxes.empty()) match.unfolded.reset();
                }
            } else {
                // Nothing to rebuild; the inner shapes still sit in the
                // frame of the outline's box centre.
                Shape2D frame;
                frame.InitFromPoints(match.outline.points, match.outline.kinds, nullptr, true,
                                     false, true);
                match.centre = Vector2(frame.matrix[6], frame.matrix[7]);
            }
            matches.push_back(std::move(match));
        }
    }

    // From here on the garment changes, all of it inside one step.
    GarmentBeforeImages before(*this);
    GarmentStore* store = before.store;
    if (store) store->DeselectAll();
    std::vector<ParametricLineForUndo> seamEnds = SeamEndsBeforeRefresh(seamLinePairs);
    std::unique_ptr<HierarchyDeposit> hierarchyBefore(new HierarchyDeposit(this));
    std::vector<UnReChangePatternAndRelatedToPattern::PatternFields> fieldsBefore =
        PatternFieldsBeforeRefresh(current);

    bool changed = false;
    std::vector<UndoPatternAndShape> patternSnapshots;
    std::vector<ShapeGeometrySnapshot> geometry;
    std::unordered_set<const Shape2D*> captured;
    std::unordered_set<const Pattern*> snapshotted;
    Shape2DList removedShapes(false);
    ClothItems held;

    for (AmxRefreshMatch& match : matches) {
        Pattern* p = match.pattern;
        const AmxPart& part = *match.part;
        const AmxPosition& placement = *match.placement;
        if (snapshotted.insert(p).second) patternSnapshots.emplace_back(p);
        if (p->name != part.name) {
            p->name = part.name;
            changed = true;
        }

        // The outline, in the pattern's frame (the file's, less its centre).
        if (match.built) {
            std::vector<Vector2> local = match.outline.points;
            for (Vector2& q : local) q = q - match.centre;
            // The lines carry the placement's own identities only (the
            // import gives a mirrored side the same lines): the mirror
            // identities are not asked for.
            // A side the import unfolded is held against the file's outline
            // unfolded the same way, not against the half.
            const bool differs =
                match.unfolded ? AmxRefreshOutlineDiffers(*p, *match.unfolded)
                               : p->DiffersFromOutlineRecord(local, match.outline.kinds,
                                                             match.outline.lineIdentities, {});
            if (differs) {
                changed = true;
                // An unfolded side takes the outline as the import's unfold
                // makes it; the images of its inner shapes across the fold
                // are seen to with the inner shapes.
                TakeAmxRefreshOutline(*p, match.unfolded ? *match.unfolded : *match.built, geometry, captured);
                // The pattern stands where the file puts it; its turn and
                // mirror stay.
                p->matrix[6] = match.centre.x;
                p->matrix[7] = match.centre.y;
                p->UpdateAll();
            }
        }

        // Inner shapes that a record names follow it; the others go.
        std::vector<bool> recordUsed(part.internalLines.size(), false);
        std::vector<Shape2D*> unnamed;
        for (Shape2D* shape : p->innerShapes.elements) {
            if (!shape) continue;
            bool named = false;
            for (size_t r = 0; r < part.internalLines.size(); ++r) {
                const AmxInternalLineGroup& group = *part.internalLines[r];
                if (!group.identity.Matches(shape->identity)) continue;
                named = true;
                recordUsed[r] = true;
                AmxOutlineRecords inner;
                GatherAmxOutlineRecords(group.elements, inner);
                MirrorAmxPlacementPoints(this, inner.points, placement);
                const Matrix3 toShape = InvertMatrix3(shape->matrix);
                for (Vector2& q : inner.points) q = TransformPoint2D(toShape, q - match.centre);
                if (!shape->DiffersFromOutlineRecord(inner.points, inner.kinds, inner.lineIdentities, {}) &&
                    shape->IsHole == group.hole)
                    continue;
                std::unique_ptr<Shape2D> built = BuildAmxRefreshShape(
                    inner.points, inner.kinds, inner.lineIdentities, group.closed, group.hole);
                if (!built) continue; // checked before: cannot happen
                changed = true;
                TakeAmxRefreshOutline(*shape, *built, geometry, captured);
                shape->IsHole = group.hole;
                shape->ResetColor();
            }
            if (!named) unnamed.push_back(shape);
        }
        // The marks the import made of the part's buttons, in the
        // pattern's frame: an unnamed shape that is one stays, one the file
        // no longer has goes, a new one is made.
        std::vector<AmxRefreshMark> marks;
        for (const auto& button : part.buttons) {
            for (const auto& element : button->lines) {
                if (element->points.size() < 2) continue;
                AmxRefreshMark mark;
                for (const AmxPoint* q : element->points) mark.points.emplace_back(q->x, q->y);
                marks.push_back(std::move(mark));
            }
            if (!button->hasEllipse) continue;
            AmxRefreshMark circle;
            std::vector<int> kinds;
            BuildCirclePoints(button->centreX, button->centreY, button->radius, circle.points, kinds);
            circle.closed = true;
            marks.push_back(std::move(circle));
        }
        for (AmxRefreshMark& mark : marks) {
            MirrorAmxPlacementPoints(this, mark.points, placement);
            for (Vector2& q : mark.points) q = q - match.centre;
        }
        std::vector<bool> markFound(marks.size(), false);
        const auto takeMark = [&](const Shape2D& shape) {
            for (size_t m = 0; m < marks.size(); ++m)
                if (!markFound[m] && AmxRefreshShapeIsMark(shape, marks[m])) {
                    markFound[m] = true;
                    return true;
                }
            return false;
        };
        std::vector<Shape2D*> unmatched;
        for (Shape2D* shape : unnamed)
            if (!takeMark(*shape)) unmatched.push_back(shape);
        for (size_t m = 0; m < marks.size(); ++m) {
            if (markFound[m]) continue;
            changed = true;
            auto* made = new Shape2D(marks[m].points, nullptr, marks[m].closed, false, false);
            made->matrix = Matrix3();
            p->AddChild(made);
            made->owner = p;
            made->UpdateAll();
            p->innerShapes.push_back(made);
        }
        for (size_t r = 0; r < part.internalLines.size(); ++r) {
            if (recordUsed[r]) continue;
            const AmxInternalLineGroup& group = *part.internalLines[r];
            AmxOutlineRecords inner;
            GatherAmxOutlineRecords(group.elements, inner);
            MirrorAmxPlacementPoints(this, inner.points, placement);
            for (Vector2& q : inner.points) q = q - match.centre;
            std::unique_ptr<Shape2D> shape = BuildAmxRefreshShape(
                inner.points, inner.kinds, inner.lineIdentities, group.closed, group.hole);
            if (!shape) continue; // checked before: cannot happen
            changed = true;
            shape->matrix = Matrix3();
            shape->identity = group.identity;
            Shape2D* made = shape.release();
            p->AddChild(made);
            made->owner = p;
            made->UpdateAll();
            made->SetFoldAngleSine(std::sin((group.foldAngle - 180.0f) / 360.0f * 3.14159265f));
            p->innerShapes.push_back(made);
        }
        // On an unfolded side every inner shape has its image across each
        // fold, as the import's unfold made it: an image still there stays,
        // a missing one is made from its shape.
        for (const std::pair<Vector2, Vector2>& axis : match.foldAxes) {
            const std::unordered_set<const Shape2D*> left(unmatched.begin(), unmatched.end());
            std::vector<AmxRefreshMark> images;
            for (Shape2D* shape : p->innerShapes.elements) {
                if (!shape || left.count(shape)) continue;
                AmxRefreshMark image;
                image.source = shape;
                image.closed = shape->Lines.IsClosed();
                for (const Vector2& q : AmxRefreshFramePoints(*shape))
                    image.points.push_back(AmxRefreshMirrored(q, axis));
                images.push_back(std::move(image));
            }
            std::vector<bool> imageFound(images.size(), false);
            for (auto it = unmatched.begin(); it != unmatched.end();) {
                bool isImage = false;
                for (size_t m = 0; m < images.size() && !isImage; ++m)
                    if (!imageFound[m] && AmxRefreshShapeIsMark(**it, images[m])) isImage = imageFound[m] = true;
                it = isImage ? unmatched.erase(it) : it + 1;
            }
            const Matrix3 world = p->GetWorldMatrix();
            const Vector2 a = TransformPoint2D(world, axis.first), b = TransformPoint2D(world, axis.second);
            for (size_t m = 0; m < images.size(); ++m) {
                if (imageFound[m]) continue;
                changed = true;
                Shape2D& source = *images[m].source;
                auto* copy = new Shape2D(source, a, b, p);
                copy->kind = KindShape2D;
                copy->owner = p;
                if (copy->Lines.size() == source.Lines.size())
                    for (size_t j = 0; j < copy->Lines.size(); ++j) {
                        copy->Lines[j]->identity = source.Lines[j]->identity;
                        copy->Lines[j]->identity.flag = true;
                    }
                p->AddChild(copy);
                copy->UpdateAll();
                p->innerShapes.push_back(copy);
            }
        }
        for (Shape2D* shape : unmatched) {
            changed = true;
            shape->DetachFromParent();
            p->innerShapes.Remove(shape);
            removedShapes.push_back(shape);
        }
        p->ownedInnerShapes.elements = p->innerShapes.elements;
        p->ownedInnerShapes.ownsElements = true;
    }

    // Patterns that no part holds go, those drawn here too.
    auto removePattern = [&](Pattern* p) {
        changed = true;
        patterns.RemovePattern(p);
        held.patterns.push_back(p);
        ++p->referenceCount;
    };
    for (Pattern* p : missing) removePattern(p);

    // Placements that no pattern stands for become patterns.
    IdentitySet kept;
    for (const Pattern* p : patterns)
        if (p) kept.insert(ElementIdentityKey::Of(p->identity));
    for (const auto& part : file.parts) {
        auto& list = part->placements;
        for (size_t j = 0; j < list.size();) {
            if (kept.count(ElementIdentityKey::Of(list[j]->identity)) ||
                kept.count(ElementIdentityKey::Of(list[j]->mirrorIdentity)))
                list.erase(list.begin() + std::ptrdiff_t(j));
            else
                ++j;
        }
    }
    ClothItems added;
    if (!file.parts.empty()) {
        changed = true;
        ClothItems sinceBase;
        sinceBase.ShallowCopy(*this);
        patterns.ImportExchangeShapes(this, file);
        added.AppendItemsAddedSince(sinceBase, *this);
        sinceBase.Reset(false);
    }

    // Seams: the pairs that lost a line leave; the others follow their
    // sewing entry or leave without one; entries without a pair make one.
    SeamLinePairList removedPairs;
    ExtractIncompleteSeamLinePairs(removedPairs);
    if (!removedPairs.empty()) changed = true;
    const std::vector<SewingRecord> records = file.ToSewingRecords();
    std::unordered_map<ElementIdentityKey, std::vector<size_t>, ElementIdentityKeyHash> byIdentity;
    for (size_t i = 0; i < records.size(); ++i)
        byIdentity[ElementIdentityKey::Of(records[i].identity)].push_back(i);
    std::vector<UnReChangePatternAndRelatedToPattern::SeamPairFields> seamFields;
    std::vector<bool> recordUsed(records.size(), false);
    SeamLinePairList keptPairs;
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        const auto found = byIdentity.find(ElementIdentityKey::Of(pair->identity));
        if (found == byIdentity.end()) {
            changed = true;
            removedPairs.push_back(pair);
            continue;
        }
        seamFields.push_back({pair, pair->firstLine.OwnerShape, pair->secondLine.OwnerShape,
                              pair->firstLine.Forward, pair->secondLine.Forward,
                              pair->GetFoldValue()});
        bool pairChanged = false;
        for (size_t i : found->second) {
            recordUsed[i] = true;
            UpdateSeamLinePairFromAmx(*pair, records[i], pairChanged);
        }
        if (pairChanged) {
            changed = true;
            pair->RebuildStitchShapes();
        }
        keptPairs.push_back(pair);
    }
    seamLinePairs.elements = std::move(keptPairs.elements);
    keptPairs.elements.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        if (recordUsed[i]) continue;
        changed = true;
        bool ok = true;
        SeamLinePair* pair = CreateSeamLinePairFromRecord(records[i], ok);
        if (!ok || !pair) continue;
        pair->identity = records[i].identity;
        pair->SetFoldAngle(std::sin((records[i].foldAngle - 180.0f) / 360.0f * 3.14159265f));
        seamLinePairs.push_back(pair);
        ++pair->referenceCount;
        pair->RebuildStitchShapes();
        if (store) store->RegisterSeamLinePair(pair);
        held.seamLinePairs.push_back(pair);
    }

    // The arrangement; invisible entries take their pattern away.
    std::unordered_map<ElementIdentityKey, std::vector<const AmxArrangementEntry*>, ElementIdentityKeyHash>
        arranged;
    for (const auto& entry : file.arrangementEntries)
        arranged[ElementIdentityKey::Of(entry->identity)].push_back(entry.get());
    std::vector<ElementIdentity> hidden;
    for (Pattern* p : patterns) {
        if (!p) continue;
        const auto found = arranged.find(ElementIdentityKey::Of(p->identity));
        if (found == arranged.end()) continue;
        for (const AmxArrangementEntry* entry : found->second)
            ApplyAmxArrangement(p, *entry, changed, hidden);
    }
    const std::unordered_set<const Pattern*> madeHere(added.patterns.begin(), added.patterns.end());
    for (const ElementIdentity& id : hidden) {
        Pattern* p = patterns.FindByGid(id);
        if (!p) continue;
        if (madeHere.count(p)) {
            // Made by this merge: it does not come; the step keeps the
            // reference it got as it joined the list.
            changed = true;
            patterns.RemovePattern(p);
            added.patterns.Remove(p);
            held.patterns.push_back(p);
            continue;
        }
        removePattern(p);
    }
    if (!hidden.empty()) ExtractIncompleteSeamLinePairs(removedPairs);

    patterns.LoadAmxBaseImages(file, this);

    for (Pattern* p : added.patterns) {
        if (!p) continue;
        if (store) store->RegisterPattern(p);
        held.patterns.push_back(p);
    }
    for (SeamLinePair* pair : added.seamLinePairs) {
        if (!pair) continue;
        if (store) store->RegisterSeamLinePair(pair);
        held.seamLinePairs.push_back(pair);
    }
    added.Reset(false);
    for (SeamLinePair* pair : removedPairs) {
        if (!pair) continue;
        held.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
    }
    removedPairs.Clear(false);

    if (!changed) {
        held.Reset(false);
        return false;
    }
    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> selectionAfter;
    if (store) store->CollectSelection(selectionAfter);
    auto* record = new UnReChangePatternAndRelatedToPattern(
        this, std::move(patternSnapshots), std::move(geometry), hierarchyBefore.release(),
        hierarchyAfter, std::move(before.selection), std::move(selectionAfter), before.items, held,
        PatternList(), before.fabrics, FabricLibrary(), before.styles, SewingStylePropertyLibrary(),
        std::move(seamEnds), removedShapes, DummyShape2DList(), PrintTextureList(false), {}, {});
    record->otherPatternFields = std::move(fieldsBefore);
    record->otherSeamFields = std::move(seamFields);
    removedShapes.Clear(false);
    // The step is pushed without a synchronisation: that is a step of its
    // own, which the callers start.
    syncFlag = false;
    AddUndo(record);
    held.Reset(false);
    return true;
}

} // namespace Sartorine
