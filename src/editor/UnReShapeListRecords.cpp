/*
 * Undoes and redoes the adding of inner shapes, print textures and texture shapes by swapping live
 * lists with stored copies of their other state. A step restores the matching scene tree, swaps
 * the lists and notes in a flag whether the step is now undone; the destructor reads that flag to
 * decide whether the added objects are the record's to delete. Because a swap merely exchanges two
 * states, undo and redo must alternate, starting with undo. The first two records also bring back
 * a recorded selection, while the texture-shape record selects or deselects the shapes directly.
 */
#include "editor/UnReShapeListRecords.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "scene/HierarchyDeposit.h"

#include <algorithm>

namespace Sartorine {

namespace {

// Copies the pointers without the ownership, since two lists owning the same objects would both
// lay claim to deleting them.
template <typename List>
void CopyPointers(List& to, const List& from)
{
    to.elements = from.elements;
    to.ownsElements = false;
}

// Erases by pointer value, deletes no object and keeps the order of the rest: [a, b, c] with
// doomed [b] becomes [a, c]. Pointers in doomed that the list lacks are ignored.
template <typename List, typename T>
void Remove(List& list, const std::vector<T*>& doomed)
{
    auto& e = list.elements;
    e.erase(std::remove_if(e.begin(), e.end(),
                           [&](T* item) {
                               return std::find(doomed.begin(), doomed.end(), item) != doomed.end();
                           }),
            e.end());
}

// Applied, a pattern owns the inner shapes it shows and deletes them with
// itself.
void HandOver(Pattern& pattern, const Shape2DList& shapes)
{
    // Appends without a check for duplicates, so a handover must be undone by Remove before the
    // next one, or the pattern would list a shape as owned twice.
    for (Shape2D* s : shapes) pattern.ownedInnerShapes.push_back(s);
    pattern.ownedInnerShapes.ownsElements = true;
}

// The selection tail of both records: the recorded selection alone, then
// the editor and the browser told.
void ShowSelection(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    // Deselecting comes first, so that whatever was selected since the recording does not stay
    // selected beside the restored snapshots.
    if (GarmentStore* store = DocumentStore()) store->DeselectAll();
    for (const SelectionSnapshot& s : selection) s.Restore();
    if (editor) editor->SelectionChanged();
}

void ShowInBrowser(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    MainFrameBase* frame = editor ? editor->mainFrame : nullptr;
    // The browser gets the first recorded element, or null when the selection is empty.
    if (frame) frame->RefreshObjectBrowser(selection.empty() ? nullptr : selection.front().GetElement());
}

// Used at construction, when the command's selection is already in place: it restores no snapshot
// and only tells the editor and the browser.
void AnnounceNewSelection(Editor2D* editor, const std::vector<SelectionSnapshot>& after)
{
    if (editor) editor->SelectionChanged();
    ShowInBrowser(editor, after);
}

} // namespace

// --- UnReChangeInnerShapeAndSeamList -----------------------------------------

UnReChangeInnerShapeAndSeamList::UnReChangeInnerShapeAndSeamList(
    PatternEditor* editor, HierarchyDeposit* before, HierarchyDeposit* after,
    const PatternList& patterns_, std::vector<Shape2DList> innerShapesBefore,
    const SeamLinePairList& seamPairsBefore, std::vector<Shape2DList> added,
    const SeamLinePairList& pairs, std::vector<SelectionSnapshot> selectionBefore_,
    std::vector<SelectionSnapshot> selectionAfter_)
    : UnReFunctionCloth(editor),
      storedInnerShapes(std::move(innerShapesBefore)),
      addedShapes(std::move(added)),
      selectionBefore(std::move(selectionBefore_)),
      selectionAfter(std::move(selectionAfter_)),
      hierarchyBefore(before),
      hierarchyAfter(after)
{
    CopyPointers(patterns, patterns_);
    for (Shape2DList& list : storedInnerShapes) list.ownsElements = false;
    for (Shape2DList& list : addedShapes) list.ownsElements = false;
    // Makes sure there are exactly two lists: a missing one is added empty, and one beyond the
    // second is dropped.
    addedShapes.resize(2);
    CopyPointers(addedPairs, pairs);
    CopyPointers(storedSeamPairs, seamPairsBefore);
    // Unlike the other copies, this one takes over the source's owning flag and picks, because
    // Exchange swaps that whole state into the editor's live list.
    storedSeamPairs.ownsElements = seamPairsBefore.ownsElements;
    storedSeamPairs.pickedPair = seamPairsBefore.pickedPair;
    storedSeamPairs.pickedLine = seamPairsBefore.pickedLine;
    storedSeamPairs.pickedEnd = seamPairsBefore.pickedEnd;
    storedSeamPairs.binaryLoaded = seamPairsBefore.binaryLoaded;
    // The record starts in the applied state, so the patterns take the new shapes at once. Lists
    // are matched by index: shapes in addedShapes[1] go to patterns[1], and a null pattern is
    // passed over.
    for (size_t i = 0; i < patterns.size() && i < addedShapes.size(); ++i)
        if (Pattern* p = patterns[i]) HandOver(*p, addedShapes[i]);
    AnnounceNewSelection(editor, selectionAfter);
}

UnReChangeInnerShapeAndSeamList::~UnReChangeInnerShapeAndSeamList()
{
    delete hierarchyBefore;
    delete hierarchyAfter;
    // The record's reference of each pair goes either way. Applied, the
    // shapes are their patterns' and the pairs stay listed: such a record
    // goes only with the whole garment, which keeps them until its lists
    // let them go.
    for (SeamLinePair* pair : addedPairs)
        if (pair) pair->MinusRefer();
    // The lists are marked as not owning, so the shapes are deleted only through this explicit
    // call.
    if (undone)
        for (Shape2DList& list : addedShapes) list.Clear(true);
    // Comes last, because the pairs lose this record's reference only in the loop above.
    if (GarmentStore* store = DocumentStore()) store->DeleteUnreferencedElements();
}

int UnReChangeInnerShapeAndSeamList::StampUpdateLevel()
{
    for (Shape2DList& list : addedShapes)
        for (Shape2D* s : list)
            if (s) s->UpdateLevel = 7;
    for (SeamLinePair* pair : addedPairs) {
        if (!pair) continue;
        // The owners of both lines are stamped too, since a new pair can reach a shape that is not
        // among the added ones.
        if (Shape2D* a = pair->firstLine.OwnerShape) a->UpdateLevel = 7;
        if (Shape2D* b = pair->secondLine.OwnerShape) b->UpdateLevel = 7;
    }
    return 7;
}

void UnReChangeInnerShapeAndSeamList::Undo(Editor2D* editor) { Exchange(editor, true); }
void UnReChangeInnerShapeAndSeamList::Redo(Editor2D* editor) { Exchange(editor, false); }

void UnReChangeInnerShapeAndSeamList::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    if (HierarchyDeposit* deposit = undo ? hierarchyBefore : hierarchyAfter) deposit->Restore();
    // The shown list must not own its shapes: ownership sits in ownedInnerShapes, and the swap
    // below moves the elements but not the flag.
    for (Pattern* p : patterns)
        if (p && p->innerShapes.ownsElements)
            stAssert(false, "UndoFunctions", undo ? 3683 : 3734);
    for (Shape2DList& list : addedShapes)
        for (Shape2D* s : list)
            if (s) s->ClearLineMeshData();
    for (size_t i = 0; i < patterns.size() && i < storedInnerShapes.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p) continue;
        // With n added to [a], the live list is [a, n] and the stored one [a]; undo exchanges
        // them, and redo exchanges them back.
        std::swap(p->innerShapes.elements, storedInnerShapes[i].elements);
        // Patterns past the added lists still get their shown list swapped, but their owned shapes
        // stay as they are.
        if (i >= addedShapes.size()) continue;
        // The owned list must follow the shown one: on undo the added shapes leave it, so that the
        // pattern and the record never both own them.
        if (undo)
            Remove(p->ownedInnerShapes, addedShapes[i].elements);
        else
            HandOver(*p, addedShapes[i]);
    }
    if (auto* garment = dynamic_cast<PatternEditor*>(editor)) {
        SeamLinePairList& live = garment->seamLinePairs;
        // The flags and picks travel with the elements, so that each state of the list keeps the
        // picks that were made in it.
        std::swap(live.elements, storedSeamPairs.elements);
        std::swap(live.ownsElements, storedSeamPairs.ownsElements);
        std::swap(live.pickedPair, storedSeamPairs.pickedPair);
        std::swap(live.pickedLine, storedSeamPairs.pickedLine);
        std::swap(live.pickedEnd, storedSeamPairs.pickedEnd);
        std::swap(live.binaryLoaded, storedSeamPairs.binaryLoaded);
    }
    // From here on the destructor treats the added shapes as the record's after an undo and as the
    // patterns' after a redo.
    undone = undo;
    const std::vector<SelectionSnapshot>& selection = undo ? selectionBefore : selectionAfter;
    ShowSelection(editor, selection);
    ShowInBrowser(editor, selection);
}

// --- UnReChangePrintTextureList ----------------------------------------------

UnReChangePrintTextureList::UnReChangePrintTextureList(
    Editor2D* editor, HierarchyDeposit* before, HierarchyDeposit* after, Pattern* pattern_,
    const PrintTextureList& printsBefore, const PrintTextureList& added,
    std::vector<SelectionSnapshot> selectionBefore_, std::vector<SelectionSnapshot> selectionAfter_)
    : UnReFunctionCloth(editor),
      pattern(pattern_),
      selectionBefore(std::move(selectionBefore_)),
      selectionAfter(std::move(selectionAfter_)),
      hierarchyBefore(before),
      hierarchyAfter(after)
{
    CopyPointers(storedPrints, printsBefore);
    CopyPointers(addedPrints, added);
    AnnounceNewSelection(editor, selectionAfter);
}

UnReChangePrintTextureList::~UnReChangePrintTextureList()
{
    delete hierarchyBefore;
    delete hierarchyAfter;
    // Applied, the pattern's owning print list deletes them.
    if (undone) addedPrints.Clear(true);
}

int UnReChangePrintTextureList::StampUpdateLevel()
{
    for (PrintTexture* print : addedPrints)
        if (print) print->UpdateLevel = 7;
    return 7;
}

void UnReChangePrintTextureList::Undo(Editor2D* editor) { Exchange(editor, true); }
void UnReChangePrintTextureList::Redo(Editor2D* editor) { Exchange(editor, false); }

void UnReChangePrintTextureList::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    if (HierarchyDeposit* deposit = undo ? hierarchyBefore : hierarchyAfter) deposit->Restore();
    // The pattern's list keeps its own owning flag: the prints it shows are
    // its to delete, the others the record's.
    if (pattern && pattern->printTextures)
        std::swap(pattern->printTextures->elements, storedPrints.elements);
    undone = undo;
    MainFrameBase* frame = editor ? editor->mainFrame : nullptr;
    // The redraw is skipped when there is no editor, frame or 3D view.
    if (View3DBase* view = frame ? frame->GetView3D() : nullptr) view->RequestRedraw(false);
    const std::vector<SelectionSnapshot>& selection = undo ? selectionBefore : selectionAfter;
    // The fabric list follows the selection on undo and leads it on redo.
    if (!undo && frame) frame->RefreshFabricListSelection();
    ShowSelection(editor, selection);
    if (undo && frame) frame->RefreshFabricListSelection();
    ShowInBrowser(editor, selection);
}

// --- UnReAddTextureShape -----------------------------------------------------

UnReAddTextureShape::UnReAddTextureShape(Editor2D* editor, HierarchyDeposit* before,
                                         HierarchyDeposit* after, TextureShapeList* live,
                                         const TextureShapeList& listBefore, TextureShapeList* added)
    : UnReFunctionCloth(editor), liveList(live), addedList(added), hierarchyBefore(before),
      hierarchyAfter(after)
{
    // The owning flag is copied along with the elements because ExchangeLists swaps both.
    storedList.elements = listBefore.elements;
    storedList.ownsElements = listBefore.ownsElements;
    // The pattern deletes what it shows; the record takes the shape back
    // only while the step is undone.
    if (addedList) addedList->ownsElements = false;
}

UnReAddTextureShape::~UnReAddTextureShape()
{
    ST_ASSERT(addedList && hierarchyBefore && hierarchyAfter);
    if (addedList && undone) addedList->Clear(true);
    // The list object itself belongs to the record in either state; only the shapes in it depend
    // on the undone flag.
    delete addedList;
    delete hierarchyBefore;
    delete hierarchyAfter;
    // The stored list never deletes: its shapes are the pattern's.
    storedList.elements.clear();
}

void UnReAddTextureShape::ExchangeLists()
{
    if (!liveList) return;
    std::swap(liveList->elements, storedList.elements);
    std::swap(liveList->ownsElements, storedList.ownsElements);
}

void UnReAddTextureShape::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (hierarchyBefore) hierarchyBefore->Restore();
    // Before the exchange storedList still holds the shapes from before the addition, the ones
    // that the live list is about to show again.
    for (TextureShape* shape : storedList)
        if (shape) shape->DeselectRecursive();
    // Out of the tree, the added shape would still count as selected.
    if (addedList)
        for (TextureShape* shape : *addedList)
            if (shape) shape->DeselectRecursive();
    ExchangeLists();
    undone = true;
}

void UnReAddTextureShape::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // The tree is restored before the parent is read below, so the deselection starts from the
    // parent that the shape has in the applied state.
    if (hierarchyAfter) hierarchyAfter->Restore();
    ExchangeLists();
    // Set before the early return, so that the state is right even when there is no added shape to
    // select.
    undone = false;
    if (!addedList || addedList->empty()) return;
    // The parent is deselected with its children before the added shapes are selected; the other
    // order would clear their selection again. Only the first shape's parent is looked at.
    if (Transformer* parent = (*addedList)[0] ? (*addedList)[0]->parent : nullptr)
        parent->DeselectRecursive();
    for (TextureShape* shape : *addedList)
        if (shape) shape->SelectExclusive(false, false, true);
}

} // namespace Sartorine
