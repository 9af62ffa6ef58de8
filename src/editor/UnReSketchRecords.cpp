/*
 * Takes a sketch layer back and forth between the states before and after shapes were added or
 * deleted. Both records work by exchange: the layer's live shape list trades places with the
 * stored one, so one routine serves undo and redo, and its flag picks the hierarchy deposit and
 * the selection to restore. The deletion record also swaps the point and line lists of shapes that
 * were cut down. Which side is applied when a record is destroyed decides who frees the added
 * shapes or the closing lines.
 */
#include "editor/UnReSketchRecords.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/SketchEditor.h"
#include "scene/HierarchyDeposit.h"

#include <algorithm>
#include <unordered_set>

namespace Sartorine {

namespace {

void SketchRecordShowInBrowser(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    MainFrameBase* frame = editor ? editor->mainFrame : nullptr;
    if (frame)
        frame->RefreshObjectBrowser(selection.empty() ? nullptr : selection.front().GetElement());
}

void SketchRecordExchangeShapes(SketchEditor& sketch, Shape2DList& stored)
{
    // The ownership flag travels with the pointers it was set for; the shapes themselves are
    // neither copied nor freed.
    std::swap(sketch.shapes.elements, stored.elements);
    std::swap(sketch.shapes.ownsElements, stored.ownsElements);
}

// One side of a partial delete: the shape's working point and line lists
// and the snapshot's trade places, then the outline is worked out again.
void SketchRecordExchangeGeometry(ShapeGeometrySnapshot& s)
{
    Shape2D* shape = s.shape;
    if (!shape) return;
    // An empty list in the snapshot means that nothing was kept for it, so the shape's own list
    // stays. The line points and both lengths belong to the lines and have to move with them.
    if (!s.lines.empty()) {
        std::swap(shape->Lines.elements, s.lines.elements);
        std::swap(shape->Lines.ownsElements, s.lines.ownsElements);
        std::swap(shape->Lines.points, s.lines.points);
        std::swap(shape->Lines.totalLength, s.lines.totalLength);
        std::swap(shape->Lines.boundaryLength, s.lines.boundaryLength);
    }
    if (!s.points.empty()) {
        std::swap(shape->Points.elements, s.points.elements);
        std::swap(shape->Points.ownsElements, s.points.ownsElements);
    }
    // The hovered point or line may just have left the lists, so neither pointer is kept across
    // the exchange.
    shape->HoveredPoint = nullptr;
    shape->HoveredLine = nullptr;
    shape->UpdateGeometry(true);
}

} // namespace

// ---- UnReChangeShapeList ----

UnReChangeShapeList::UnReChangeShapeList(SketchEditor* sketch_, HierarchyDeposit* before,
                                         HierarchyDeposit* after, const Shape2DList& shapesBefore,
                                         const std::vector<Shape2D*>& added,
                                         std::vector<SelectionSnapshot> selectionBefore_,
                                         std::vector<SelectionSnapshot> selectionAfter_)
    : UnReFunctionCloth(sketch_),
      sketch(sketch_),
      hierarchyBefore(before),
      hierarchyAfter(after),
      selectionBefore(std::move(selectionBefore_)),
      selectionAfter(std::move(selectionAfter_)),
      addedShapes(added)
{
    // Pointers are copied, not shapes, so the stored list is marked as not owning them.
    storedShapes.elements = shapesBefore.elements;
    storedShapes.ownsElements = false;
    SketchRecordShowInBrowser(sketch, selectionAfter);
}

UnReChangeShapeList::~UnReChangeShapeList()
{
    ST_ASSERT(hierarchyBefore && hierarchyAfter);
    delete hierarchyBefore;
    delete hierarchyAfter;
    // Applied, the shapes are the layer's; undone, nothing can bring them
    // back, and the layer must not release them a second time.
    if (undone) {
        // The set frees a shape once even if it was listed twice. The layer's list is purged
        // before the deletes, so it holds no dangling pointer.
        std::unordered_set<Shape2D*> doomed(addedShapes.begin(), addedShapes.end());
        if (sketch) {
            auto& all = sketch->allShapes.elements;
            all.erase(std::remove_if(all.begin(), all.end(),
                                     [&doomed](Shape2D* s) { return doomed.count(s) != 0; }),
                      all.end());
        }
        for (Shape2D* s : doomed) delete s;
    }
    addedShapes.clear();
}

void UnReChangeShapeList::Undo(Editor2D* editor) { Exchange(editor, true); }
void UnReChangeShapeList::Redo(Editor2D* editor) { Exchange(editor, false); }

void UnReChangeShapeList::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    // The hierarchy is restored before the cast, so it happens for any editor; the shape lists are
    // exchanged only on a sketch layer.
    if (HierarchyDeposit* deposit = undo ? hierarchyBefore : hierarchyAfter) deposit->Restore();
    auto* layer = dynamic_cast<SketchEditor*>(editor);
    if (!layer) return;
    SketchRecordExchangeShapes(*layer, storedShapes);
    // Set only once the lists have traded places, because the destructor takes it as proof that
    // the added shapes are out of the layer.
    undone = undo;
    // Cleared first, so that the selection ends as exactly what the snapshots restore.
    layer->DeselectAll();
    const std::vector<SelectionSnapshot>& selection = undo ? selectionBefore : selectionAfter;
    for (const SelectionSnapshot& s : selection) s.Restore();
    SketchRecordShowInBrowser(editor, selection);
}

// ---- UnReDeleteSketch ----

UnReDeleteSketch::UnReDeleteSketch(SketchEditor* sketch_, HierarchyDeposit* before,
                                   HierarchyDeposit* after, const Shape2DList& shapesBefore,
                                   std::vector<ShapeGeometrySnapshot> snapshots,
                                   std::vector<SelectionSnapshot> selectionBefore_,
                                   std::vector<SelectionSnapshot> selectionAfter_)
    : UnReFunction(sketch_),
      sketch(sketch_),
      hierarchyBefore(before),
      hierarchyAfter(after),
      selectionBefore(std::move(selectionBefore_)),
      selectionAfter(std::move(selectionAfter_)),
      geometrySnapshots(std::move(snapshots))
{
    storedShapes.elements = shapesBefore.elements;
    storedShapes.ownsElements = false;
    SketchRecordShowInBrowser(sketch, selectionAfter);
}

UnReDeleteSketch::~UnReDeleteSketch()
{
    ST_ASSERT(hierarchyBefore && hierarchyAfter);
    delete hierarchyBefore;
    delete hierarchyAfter;
    // Closing lines the shape still shows become the shape's own; the
    // snapshot deletes the others (the step is undone).
    for (ShapeGeometrySnapshot& s : geometrySnapshots) {
        Shape2D* shape = s.shape;
        if (!shape || !s.newLines || s.newLines->empty()) continue;
        // The first closing line stands for the whole set: if the shape shows it, the step is
        // applied and the lines stay in use.
        if (!shape->Lines.Contains((*s.newLines)[0])) continue;
        if (shape->OwnedLines.ownsElements)
            for (Line* line : *s.newLines) shape->OwnedLines.push_back(line);
        // Emptied after the hand-over, so that the snapshot does not delete lines the shape still
        // uses.
        s.newLines->elements.clear();
    }
}

void UnReDeleteSketch::Undo(Editor2D* editor) { Exchange(editor, true); }
void UnReDeleteSketch::Redo(Editor2D* editor) { Exchange(editor, false); }

void UnReDeleteSketch::Exchange(Editor2D* editor, bool undo)
{
    SwapSyncFlag(editor);
    if (HierarchyDeposit* deposit = undo ? hierarchyBefore : hierarchyAfter) deposit->Restore();
    auto* layer = dynamic_cast<SketchEditor*>(editor);
    if (!layer) return;
    SketchRecordExchangeShapes(*layer, storedShapes);
    // Each call swaps, so a shape appearing in two snapshots would be exchanged once for each of
    // them.
    for (ShapeGeometrySnapshot& s : geometrySnapshots) SketchRecordExchangeGeometry(s);
    layer->DeselectEverythingKeepShown();
    const std::vector<SelectionSnapshot>& selection = undo ? selectionBefore : selectionAfter;
    for (const SelectionSnapshot& s : selection) s.Restore();
    SketchRecordShowInBrowser(editor, selection);
}

} // namespace Sartorine
