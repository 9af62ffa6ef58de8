/*
 * Moves a garment between the two sides of a large edit by swapping stored lists, fields and
 * geometry with the live ones. The constructor runs when the edit is already applied and stores
 * the earlier side, so the first call must be Undo, and Undo and Redo must then alternate. Both
 * restore their scene tree and pass to Exchange, which swaps the containers first, then the
 * contents of patterns and seam lines, then shape geometry, and restores the selection last. The
 * destructor compares the stored items with the live garment to decide what it may delete.
 */
#include "editor/UnReChangePatternAndRelatedToPattern.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "pattern/seams/ParametricLine.h"
#include "scene/HierarchyDeposit.h"
#include "sewing/Basting.h"
#include "sewing/ButtonHead.h"
#include "sewing/Piping.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace Sartorine {

namespace {

constexpr int kLevel = 7;

// Copies the pointers and the owning flag, not the items. Two lists may then both claim the same
// items, so the copy's flag has to be cleared before it is destroyed.
template <class List> void CopyList(List& to, const List& from)
{
    to.elements = from.elements;
    to.ownsElements = from.ownsElements;
}

// The owning flag moves with the elements, so the duty to delete stays with the same set of items
// whichever list holds them.
template <class List> void SwapList(List& a, List& b)
{
    std::swap(a.elements, b.elements);
    std::swap(a.ownsElements, b.ownsElements);
}

void SwapStyleList(SewingStylePropertyLibrary& a, SewingStylePropertyLibrary& b)
{
    SwapList(a, b);
    std::swap(a.linkedLibrary, b.linkedLibrary);
}

// Looks at the first snapshot alone and does not search on for another element. An empty selection
// gives null.
Element* FirstAlive(const std::vector<SelectionSnapshot>& selection)
{
    return selection.empty() ? nullptr : selection.front().GetElement();
}

// Keeps the items of `list` that `other` lists and `live` does not.
template <typename T>
void KeepOwned(std::vector<T*>& list, const std::vector<T*>& other, const std::vector<T*>& live)
{
    // With A, B, C in list, B, C in other and C in live, only B is left: A is not on the stored
    // side and C is still in use.
    const std::unordered_set<T*> otherSet(other.begin(), other.end());
    const std::unordered_set<T*> liveSet(live.begin(), live.end());
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](T* item) { return !otherSet.count(item) || liveSet.count(item); }),
               list.end());
}

// The snapshot's new lines pass to the shape's owned lines when its working
// outline uses them; otherwise the snapshot deletes them.
void KeepShownNewLines(ShapeGeometrySnapshot& snapshot)
{
    // One lookup stands for the whole group: if the first new point is in the outline, all of them
    // are taken to be.
    Shape2D* shape = snapshot.shape;
    // The same for the points an insertion made.
    if (shape && snapshot.newPoints && !snapshot.newPoints->empty() &&
        shape->Points.Contains((*snapshot.newPoints)[0])) {
        if (shape->OwnedPoints.ownsElements)
            for (Point* point : *snapshot.newPoints) shape->OwnedPoints.push_back(point);
        // Emptied so that the snapshot does not delete points the shape still shows.
        snapshot.newPoints->elements.clear();
    }
    // This exit comes after the points were handled, because a snapshot can have new points and no
    // new lines.
    if (!shape || !snapshot.newLines || snapshot.newLines->empty()) return;
    if (!shape->Lines.Contains((*snapshot.newLines)[0])) return;
    if (shape->OwnedLines.ownsElements)
        for (Line* line : *snapshot.newLines) shape->OwnedLines.push_back(line);
    snapshot.newLines->elements.clear();
}

} // namespace

UnReChangePatternAndRelatedToPattern::UnReChangePatternAndRelatedToPattern(
    PatternEditor* editor, std::vector<UndoPatternAndShape> patternSnapshots_,
    std::vector<ShapeGeometrySnapshot> geometrySnapshots_, HierarchyDeposit* before,
    HierarchyDeposit* after, std::vector<SelectionSnapshot> selectionBefore_,
    std::vector<SelectionSnapshot> selectionAfter_, const ClothItems& itemsBefore,
    const ClothItems& held, const PatternList& detached, const FabricLibrary& fabricsBefore,
    const FabricLibrary& heldFabrics_, const SewingStylePropertyLibrary& sewingStylesBefore,
    const SewingStylePropertyLibrary& heldSewingStyles_,
    std::vector<ParametricLineForUndo> seamLineEnds_, const Shape2DList& ownedShapes_,
    const DummyShape2DList& ownedDummyShapes_, const PrintTextureList& ownedPrintTextures_,
    SymmetricPairs linksMade_, SymmetricPairs linksRemoved_)
    : UnReFunctionCloth(editor),
      patternSnapshots(std::move(patternSnapshots_)),
      geometrySnapshots(std::move(geometrySnapshots_)),
      hierarchyBefore(before),
      hierarchyAfter(after),
      selectionBefore(std::move(selectionBefore_)),
      selectionAfter(std::move(selectionAfter_)),
      linksMade(std::move(linksMade_)),
      linksRemoved(std::move(linksRemoved_)),
      seamLineEnds(std::move(seamLineEnds_)),
      owner(editor)
{
    // The earlier items go into the stored side, while the editor already shows the changed ones.
    otherGarment.ShallowCopy(itemsBefore);
    heldItems.ShallowCopy(held);
    detachedPatterns.Assign(detached);
    CopyList(ownedShapes, ownedShapes_);
    CopyList(ownedDummyShapes, ownedDummyShapes_);
    CopyList(ownedPrintTextures, ownedPrintTextures_);
    // The copies point at the live lists' items: they never delete on their
    // own, the destructor decides.
    ownedShapes.ownsElements = ownedDummyShapes.ownsElements = false;
    ownedPrintTextures.ownsElements = false;
    CopyList(fabricList, fabricsBefore);
    CopyList(heldFabrics, heldFabrics_);
    heldFabrics.ownsElements = false;
    CopyList(sewingStyleList, sewingStylesBefore);
    sewingStyleList.linkedLibrary = sewingStylesBefore.linkedLibrary;
    // Unlike the fabrics below, the styles get no reference here, yet the destructor releases one
    // for each. The caller must have taken it.
    CopyList(heldSewingStyles, heldSewingStyles_);
    heldSewingStyles.ownsElements = false;

    MainFrameBase* frame = editor ? editor->mainFrame : nullptr;
    if (frame) frame->RefreshObjectBrowser(FirstAlive(selectionAfter));
    if (frame)
        for (ShapeGeometrySnapshot& s : geometrySnapshots) frame->ShowElementProperties(s.shape);
    // These references keep the held fabrics from being purged while the record exists; the
    // destructor releases them one for one.
    for (Fabric* f : heldFabrics)
        if (f) ++f->referenceCount;
    if (frame) frame->RebuildFabricList();
    // The tack and button lists are derived from the live patterns, so they are rebuilt once for
    // the applied state.
    RebindButtons(editor);
}

UnReChangePatternAndRelatedToPattern::~UnReChangePatternAndRelatedToPattern()
{
    // A missing deposit is reported, but the cleanup goes on, since deleting null does nothing.
    if (!hierarchyBefore || !hierarchyAfter) stAssert(false, "UndoFunctions", 11062);
    delete hierarchyBefore;
    delete hierarchyAfter;
    seamLineEnds.clear();

    // What the record deletes is what only the side not shown holds: the
    // live garment keeps the rest, and a record dropped in either state
    // must not delete what it lists.
    static const ClothItems kNone;
    // Without an owner the live side counts as empty, so every item the record lists is treated as
    // no longer shown.
    const ClothItems& live = owner ? static_cast<const ClothItems&>(*owner) : kNone;
    // These filters must run before heldItems is cleared below, so that only items found on the
    // stored side alone are left in the three lists. The polylines, bastings and pipings of the
    // live garment drop out here.
    KeepOwned(heldItems.pipings, otherGarment.pipings, live.pipings);
    KeepOwned(heldItems.bastings, otherGarment.bastings, live.bastings);
    KeepOwned(heldItems.basePolylines, otherGarment.basePolylines, live.basePolylines);
    // Only the record's own reference of each pattern and pair goes: the
    // others belong to their holders (the creating records, the editor's
    // spare garment, a cloth), which release them themselves.
    heldItems.Clear();

    GarmentStore* store = DocumentStore();
    // Noted before the list is cleared, as the purge has to wait until the references are
    // released.
    const bool hadFabrics = !heldFabrics.empty();
    for (Fabric* f : heldFabrics)
        if (f) f->MinusRefer();
    heldFabrics.Clear(false);
    if (hadFabrics && store) store->DeleteUnreferencedFabrics();

    // Lines a partial delete made stay with a shape that shows them.
    for (ShapeGeometrySnapshot& s : geometrySnapshots) {
        // Has to happen while the snapshots still exist, because their own destruction follows
        // this body and would take lines that a shape shows.
        KeepShownNewLines(s);
        for (ShapeGeometrySnapshot& child : s.childSnapshots) KeepShownNewLines(child);
    }

    // Collects every inner shape, dummy shape and print that a live pattern lists. An added shape
    // is found here while the edit is applied and kept; after an undo it is not found and is
    // deleted below.
    std::unordered_set<const Shape2D*> listed;
    for (const Pattern* p : live.patterns) {
        if (!p) continue;
        listed.insert(p->innerShapes.begin(), p->innerShapes.end());
        listed.insert(p->dummyShapes.begin(), p->dummyShapes.end());
        if (p->printTextures) listed.insert(p->printTextures->begin(), p->printTextures->end());
    }
    for (Shape2D* s : ownedShapes)
        if (s && !listed.count(s)) delete s;
    // Clears the pointers without deleting, since the loop above has already settled each item.
    ownedShapes.Clear(false);
    for (DummyShape2D* s : ownedDummyShapes)
        if (s && !listed.count(s)) delete s;
    ownedDummyShapes.Clear(false);
    // From here the editor's own dummy shapes count as listed too, because editorBaseLines is
    // exchanged with that very list.
    if (owner) listed.insert(owner->dummyShapes.begin(), owner->dummyShapes.end());
    for (DummyShape2D* s : editorBaseLines)
        if (s && !listed.count(s)) delete s;
    editorBaseLines.Clear(false);
    for (PrintTexture* s : ownedPrintTextures)
        if (s && !listed.count(s)) delete s;
    ownedPrintTextures.Clear(false);

    // Same order as for the fabrics: note, release, clear, then let the store purge.
    const bool hadStyles = !heldSewingStyles.empty();
    for (SewingStyleProperty* s : heldSewingStyles)
        if (s) s->MinusRefer();
    heldSewingStyles.Clear(false);
    if (hadStyles && store) store->DeleteUnreferencedSewingStyles();

    // The by-value lists only point at the store's fabrics and styles.
    fabricList.ownsElements = false;
    sewingStyleList.ownsElements = false;
}

// Marks the held and detached patterns, the shapes with stored geometry and the shapes joined by
// held seam-line pairs.
int UnReChangePatternAndRelatedToPattern::StampUpdateLevel()
{
    for (Pattern* p : heldItems.patterns)
        if (p) p->UpdateLevel = kLevel;
    for (Pattern* p : detachedPatterns)
        if (p) p->UpdateLevel = kLevel;
    for (ShapeGeometrySnapshot& s : geometrySnapshots)
        if (s.shape) s.shape->UpdateLevel = kLevel;
    for (SeamLinePair* pair : heldItems.seamLinePairs) {
        if (!pair) continue;
        Shape2D* a = pair->firstLine.OwnerShape;
        Shape2D* b = pair->secondLine.OwnerShape;
        // A pair with an owner shape missing on either side marks neither shape.
        if (a && b) a->UpdateLevel = b->UpdateLevel = kLevel;
    }
    return kLevel;
}

void UnReChangePatternAndRelatedToPattern::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // The tree goes back before the lists are exchanged and the selection is restored.
    if (hierarchyBefore) hierarchyBefore->Restore();
    // The cast gives null when the editor is not a pattern editor. Exchange then skips the
    // editor's lists but still swaps the fields, store lists and geometry that the record reaches
    // through its own pointers.
    Exchange(dynamic_cast<PatternEditor*>(editor), true);
}

void UnReChangePatternAndRelatedToPattern::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (hierarchyAfter) hierarchyAfter->Restore();
    Exchange(dynamic_cast<PatternEditor*>(editor), false);
}

// Nearly every step is a swap, so the same code serves both directions and the record is left
// holding the side just hidden. Only the mesh cleanup, the symmetric links and the choice of
// selection depend on the direction.
void UnReChangePatternAndRelatedToPattern::Exchange(PatternEditor* editor, bool undo)
{
    GarmentLink* current = CurrentGarment();
    for (Pattern* p : heldItems.patterns) {
        if (!p) continue;
        if (undo) {
            p->ClearLineMeshData();
            for (Shape2D* s : p->innerShapes)
                if (s) s->ClearLineMeshData();
        } else if (p->clothController != current) {
            p->clothController = nullptr;
        }
    }
    // Runs in both directions, unlike the reset above, which is for redo. A detached pattern keeps
    // its link only if it points to the current garment.
    for (Pattern* p : detachedPatterns)
        if (p && p->clothController != current) p->clothController = nullptr;
    // Symmetric links change while the live lists show the edited garment: before the container
    // swap on undo, after it on redo. If A was linked to B and the edit linked it to C, undo first
    // parts A from C and then joins A and B again.
    if (undo) {
        SymmetricElement::UnlinkPairs(linksMade);
        SymmetricElement::LinkPairs(linksRemoved);
    }
    // Must come before the button and size-name steps below, which work on the editor's patterns
    // as they are after the swap.
    if (editor) SwapClothItems(otherGarment, *editor);
    for (PatternFields& kept : otherPatternFields) {
        if (!kept.pattern) continue;
        std::swap(kept.pattern->name, kept.name);
        std::swap(kept.pattern->notchPoints, kept.notchPoints);
        std::swap(kept.pattern->arrangement, kept.arrangement);
        // The matrix is left alone unless the flag is set, so a pattern that was merely updated
        // keeps its present place.
        if (kept.exchangesMatrix) std::swap(kept.pattern->matrix, kept.matrix);
    }
    for (SeamPairFields& kept : otherSeamFields) {
        SeamLinePair* pair = kept.pair;
        if (!pair) continue;
        std::swap(pair->firstLine.OwnerShape, kept.firstOwner);
        std::swap(pair->secondLine.OwnerShape, kept.secondOwner);
        std::swap(pair->firstLine.Forward, kept.firstForward);
        std::swap(pair->secondLine.Forward, kept.secondForward);
        // The fold goes through accessors and cannot be swapped in place, so the live value is
        // read before it is overwritten.
        const float fold = pair->GetFoldValue();
        pair->SetFoldAngle(kept.foldValue);
        kept.foldValue = fold;
    }
    // Only the elements change places. The owning flags stay, so the record's list remains a plain
    // list of pointers whichever side it holds.
    if (editor && exchangesEditorBaseLines)
        std::swap(editor->dummyShapes.elements, editorBaseLines.elements);
    if (editor && exchangesSizeNames) {
        std::swap(editor->patterns.sizeNames, otherSizeNames);
        std::swap(editor->patterns.currentSize, otherCurrentSize);
    }
    if (!undo) {
        SymmetricElement::LinkPairs(linksMade);
        SymmetricElement::UnlinkPairs(linksRemoved);
    }
    // Needs the exchanged pattern list, since a button counts as on the garment only if its
    // pattern is in it.
    RebindButtons(editor);
    if (GarmentStore* store = DocumentStore()) {
        // The store's owning flag comes into the record with the swapped list; the destructor
        // clears it before the list goes.
        SwapList(fabricList, store->FabricList());
        SwapStyleList(sewingStyleList, store->SewingStyleList());
    }

    for (UndoPatternAndShape& snapshot : patternSnapshots) {
        Pattern* p = snapshot.pattern;
        if (!p) continue;
        // The stored fields are named for the earlier side, but after an undo they hold the later
        // one, ready for redo.
        SwapList(p->innerShapes, snapshot.innerShapesBefore);
        if (p->printTextures) SwapList(*p->printTextures, snapshot.printsBefore);
        SwapList(p->dummyShapes, snapshot.dummyShapesBefore);
        // Line by line, whether or not the outline still shows the line: an
        // unfold or a partial delete has put other lines in its place.
        for (UndoPatternAndShape::LineNotches& entry : snapshot.notches)
            if (entry.line) std::swap(entry.line->attachedParameters, entry.points);
    }

    // The ends as they are now become the stored ones, the stored ones are
    // written into the lines.
    std::vector<ParametricLineForUndo> now;
    // All present ends are read before any is written. A line listed twice therefore stores its
    // true live ends both times, not those the first entry has just written.
    now.reserve(seamLineEnds.size());
    for (const ParametricLineForUndo& entry : seamLineEnds) now.emplace_back(entry.line);
    for (const ParametricLineForUndo& entry : seamLineEnds) {
        if (!entry.line) continue;
        entry.line->StartLine = entry.startLine;
        entry.line->EndLine = entry.endLine;
        entry.line->StartT = entry.startParameter;
        entry.line->EndT = entry.endParameter;
    }
    seamLineEnds = std::move(now);

    for (ShapeGeometrySnapshot& snapshot : geometrySnapshots) {
        // The shape comes before its children, and each gets the same full exchange.
        ExchangeGeometry(snapshot);
        for (ShapeGeometrySnapshot& child : snapshot.childSnapshots) ExchangeGeometry(child);
    }

    // Sent after the swap, so that the main window receives the size names of the side now shown.
    if (editor) editor->NotifyMainWindow(editor->patterns.sizeNames);
    // The old selection is dropped before the snapshots are restored, so that nothing from the
    // hidden side stays selected.
    if (GarmentStore* store = DocumentStore()) store->DeselectAll();
    const std::vector<SelectionSnapshot>& selection = undo ? selectionBefore : selectionAfter;
    for (const SelectionSnapshot& s : selection) s.Restore();
    if (editor) editor->SelectionChanged();
    MainFrameBase* frame = editor ? editor->mainFrame : nullptr;
    // Without a frame only the panels are left out; the garment itself is already fully exchanged.
    if (!frame) return;
    Element* first = FirstAlive(selection);
    frame->RefreshObjectBrowser(first);
    frame->RebuildFabricList();
    frame->RefreshFabricListSelection();
    // The browser has shown the restored selection; the sewing-style panel
    // takes the panel only for a restored style: shown for a piece it found
    // no style selected and left the panel blank.
    if (!first || first->kind == KindSewingStyleProperty)
        frame->ShowSewingStyleSelectionProperties();
}

// Swaps a shape's outline, stitches and thick lines with the snapshot, then the control points of
// single lines, and recomputes the geometry at the end.
void UnReChangePatternAndRelatedToPattern::ExchangeGeometry(ShapeGeometrySnapshot& snapshot)
{
    Shape2D* shape = snapshot.shape;
    if (!shape) return;
    SwapList(shape->Points, snapshot.points);
    std::swap(shape->Lines.elements, snapshot.lines.elements);
    std::swap(shape->Lines.ownsElements, snapshot.lines.ownsElements);
    // The outline's points and lengths move with its lines, so the stored totals still belong to
    // the lines they were measured on.
    std::swap(shape->Lines.points, snapshot.lines.points);
    std::swap(shape->Lines.totalLength, snapshot.lines.totalLength);
    std::swap(shape->Lines.boundaryLength, snapshot.lines.boundaryLength);
    SwapList(shape->OuterLineStitches, snapshot.outerLineStitches);
    SwapList(shape->ThickLines, snapshot.thickLines);
    // The index counts in the outline just swapped in, so this loop must follow the line swap. A
    // backup with lineNumber 2 goes to Lines[2]; a line without a backup keeps its control points.
    for (size_t i = 0; i < shape->Lines.size(); ++i) {
        Line* line = shape->Lines[i];
        if (!line) continue;
        auto entry = std::find_if(snapshot.controlPointBackups.begin(),
                                  snapshot.controlPointBackups.end(),
                                  [i](const LineControlPointBackup& b) {
                                      // The first match wins if two backups have the same number,
                                      // and a number outside the outline matches no line.
                                      return b.lineNumber == static_cast<int32_t>(i);
                                  });
        if (entry == snapshot.controlPointBackups.end()) continue;
        SwapList(line->controlPoints, entry->previousControlPoints);
        std::swap(line->start, entry->previousStart);
        std::swap(line->end, entry->previousEnd);
        // Numbers the points afresh from 0. Null entries use up no number: for P, null, Q the
        // indexes are 0 and 1.
        uint32_t n = 0;
        for (Point* p : line->controlPoints)
            if (p) p->index = n++;
        // Both lists end up with the same points, but only ownedControlPoints owns them, so a
        // point is not deleted twice.
        line->controlPoints.ownsElements = false;
        line->ownedControlPoints.ownsElements = false;
        line->ownedControlPoints.elements = line->controlPoints.elements;
        line->ownedControlPoints.ownsElements = true;
        // The curve depends on the ends and control points, so it is recomputed once they are all
        // in place.
        line->UpdateCurve();
    }
    // Waits until all lines are updated, because the shape's geometry is built from them.
    shape->UpdateGeometry(true);
}

// Works in strict passes over all button heads: set the marks, rebuild the tacks, empty the
// patterns' lists, fill them. Merging passes would let a head be handled while marks or lists are
// still those of the other side.
void UnReChangePatternAndRelatedToPattern::RebindButtons(PatternEditor* editor)
{
    if (!editor) return;
    std::vector<ButtonHead*> heads;
    for (Pattern* p : editor->patterns)
        if (auto* head = dynamic_cast<ButtonHead*>(p)) heads.push_back(head);
    // An attachment whose pattern has left the garment is only marked as off it, not removed, so a
    // later undo or redo can mark it on again.
    for (ButtonHead* head : heads)
        for (ButtonAttachment& a : head->attachments)
            a.onGarment = editor->patterns.Contains(a.GetParametricPoint().pattern);
    for (ButtonHead* head : heads) head->RebuildTacks();
    // Emptied first, or each undo and redo would add the same heads once more.
    for (Pattern* p : editor->patterns)
        if (p) p->buttons.clear();
    for (ButtonHead* head : heads)
        for (const ButtonAttachment& a : head->attachments)
            if (a.onGarment && a.GetParametricPoint().pattern)
                a.GetParametricPoint().pattern->buttons.push_back(head);
}

} // namespace Sartorine
