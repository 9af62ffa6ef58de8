// The refresh of the open garment from its AMX file read again: the patterns
// that a part's placement names follow the part in place, the others go, new
// placements become patterns, the seams follow the sewing section and the
// arrangement entries apply. The document is checked whole before anything
// changes, and all of the merge is one undo step.
#include "editor/PatternEditor.h"

#include "core/ElementIdentityKey.h"
#include "core/Matrix3.h"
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
            if (p->DiffersFromOutlineRecord(local, match.outline.kinds, match.outline.lineIdentities, {})) {
                changed = true;
                TakeAmxRefreshOutline(*p, *match.built, geometry, captured);
                // The pattern stands where the file puts it; its turn and
                // mirror stay.
                p->matrix[6] = match.centre.x;
                p->matrix[7] = match.centre.y;
                p->UpdateAll();
                if (patterns.FindByGid(placement.identity))
                    for (const auto& element : part.seamLines) {
                        if (!element->mirrorLine) continue;
                        if (Line* fold = p->FindLineByIdentity(element->identity))
                            Unfold(p, fold, false);
                    }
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
        for (Shape2D* shape : unnamed) {
            changed = true;
            shape->DetachFromParent();
            p->innerShapes.Remove(shape);
            removedShapes.push_back(shape);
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
