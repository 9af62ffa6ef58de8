// Fabrics given to patterns by drops: a library fabric, or a fabric file
// read into a new fabric, goes to the selected shapes beside the pattern the
// drop landed on, as one undo step.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/EditorRecords.h"
#include "editor/GarmentStore.h"
#include "pattern/pieces/FabricShape2D.h"
#include "pattern/pieces/PrintTexture.h"

#include <QObject>

#include <algorithm>

namespace Sartorine {

namespace {

// Applies a fabric to a set of shapes and records the change for undo. Each drop first finds its
// pattern and adjusts the selection, then collects the target shapes, and ends in AssignFabric or,
// for a file, LoadFabricFileOntoShapes. Both gather their changes in a FabricChange, whose three
// vectors run in parallel: entry i holds one shape with its fabric index before and after. The
// undo records come from makers in EditorRecords; where a maker is not set, the fabrics still
// change but no step is added.
struct FabricChange {
    std::vector<FabricShape2D*> shapes;
    std::vector<int> before, after;
    void Give(FabricShape2D* shape, Fabric* fabric)
    {
        shapes.push_back(shape);
        // Has to be read before SetFabric, or the undo step would hold the new index twice.
        before.push_back(shape->GetFabricIndex());
        shape->SetFabric(fabric);
        after.push_back(shape->GetFabricIndex());
    }
};

QString NoPatternForFabric() { return QObject::tr("Fabric must be placed on patterns."); }

std::vector<FabricShape2D*> TargetShapes(Element* dropped)
{
    std::vector<FabricShape2D*> shapes;
    // A null element or one that is not a Transformer gives an empty list, not an error.
    if (auto* node = dynamic_cast<Transformer*>(dropped)) CollectSelectedFabricShapes(shapes, node);
    return shapes;
}

} // namespace

bool PatternEditor::AssignFabric(const std::vector<FabricShape2D*>& shapes, Fabric* fabric,
                                 bool stepWhenUnchanged)
{
    if (!fabric) return false;
    FabricChange change;
    // Compared by pointer, so an equal but separate Fabric object still counts as a change.
    for (FabricShape2D* shape : shapes)
        if (shape && shape->GetFabric() != fabric) change.Give(shape, fabric);
    // Read before the vectors are moved into the undo record. With stepWhenUnchanged a step can be
    // added although the result is false.
    const bool changed = !change.shapes.empty();
    if (!changed && !stepWhenUnchanged) return false;
    if (auto make = EditorRecords().changeFabric)
        AddUndo(make(this, std::move(change.before), std::move(change.after),
                     std::move(change.shapes)));
    return changed;
}

bool PatternEditor::LoadFabricFileOntoShapes(const QString& path,
                                             const std::vector<FabricShape2D*>& shapes,
                                             std::vector<SelectionSnapshot> selectionBefore)
{
    GarmentStore* store = DocumentStore();
    if (!store) return false;
    // Taken before the new fabric is added, since the undo record needs the list as it was.
    const FabricLibrary listBefore = store->FabricList();
    auto* loaded = new Fabric(path, false, false, false);
    if (!loaded->LoadZfab(path)) {
        // The loaded object is in no list yet, so it must be deleted here; the garment and the
        // shapes are still untouched.
        DeleteUnlistedFabric(loaded);
        return false;
    }
    // A file whose fabric the garment already lists gives that fabric.
    Fabric* chosen = nullptr;
    for (Fabric* f : store->FabricList())
        if (f && f->IsEqual(*loaded)) {
            chosen = f;
            break;
        }
    std::vector<Fabric*> added;
    if (chosen) {
        // From here on only chosen may be used, because loaded is gone when a listed fabric took
        // its place; added then stays empty.
        DeleteUnlistedFabric(loaded);
    } else {
        store->AddFabricWithoutUndo(loaded);
        chosen = loaded;
        added.push_back(loaded);
    }
    FabricChange change;
    for (FabricShape2D* shape : shapes) {
        Fabric* own = shape ? shape->GetFabric() : nullptr;
        // Unlike AssignFabric, this compares by content: a shape whose own fabric equals the
        // chosen one keeps it and is left out of the record.
        if (shape && (!own || !own->IsEqual(*chosen))) change.Give(shape, chosen);
    }
    std::vector<SelectionSnapshot> selectionAfter;
    TakeSelectionSnapshot(selectionAfter);
    if (auto make = EditorRecords().loadFabric)
        AddUndo(make(this, listBefore, std::move(added), std::move(change.before),
                     std::move(change.after), std::move(change.shapes), std::move(selectionBefore),
                     std::move(selectionAfter)));
    if (MainFrameBase* frame = MainFrame()) {
        frame->RebuildFabricList();
        frame->RefreshFabricListSelection();
    }
    return true;
}

Shape2D* PatternEditor::PickDropPattern(const Vector2& point, const QString& missing,
                                        bool refusePrints)
{
    constexpr int kPickInside = 0x14;
    // Scales with the zoom: halfWidth 400 over a viewport[2] of 800 gives 4.0. The lower bound of
    // 1 prevents a division by zero.
    const float tolerance = 8.0f * camera.halfWidth / float(std::max(camera.viewport[2], 1));
    pickedShape = dynamic_cast<Shape2D*>(PickShape(point, tolerance, false, kPickInside, &camera));
    Shape2D* pattern = GetPatternOfSelection();
    if (!pattern) {
        ShowMessageBox(missing);
        return nullptr;
    }
    // Prints are refused without a message, and before the selection is touched.
    if (refusePrints && dynamic_cast<PrintTexture*>(pattern)) return nullptr;
    // A pattern that is already selected keeps the whole selection, so the drop can reach the
    // other selected shapes; an unselected one replaces the selection.
    if (!pattern->IsSelected()) {
        DeselectEverything();
        pattern->SelectExclusive(false, true, true);
    }
    return pattern;
}

void PatternEditor::DropFabric(Fabric* fabric, const Vector2& point)
{
    if (Shape2D* pattern = PickDropPattern(point, NoPatternForFabric(), true))
        AssignFabric(TargetShapes(pattern), fabric);
}

bool PatternEditor::DropFabricFile(const QString& path, const Vector2& point)
{
    std::vector<SelectionSnapshot> before;
    // Must come before PickDropPattern, which may change the selection that undo has to bring
    // back.
    TakeSelectionSnapshot(before);
    Shape2D* pattern = PickDropPattern(point, NoPatternForFabric(), true);
    // Without a pattern the file is not read at all.
    return pattern && LoadFabricFileOntoShapes(path, TargetShapes(pattern), std::move(before));
}

void PatternEditor::AssignFabricToSelection(Element* dropped, Fabric* fabric)
{
    AssignFabric(TargetShapes(dropped), fabric);
}

bool PatternEditor::LoadFabricFileOntoSelection(Element* dropped, const QString& path)
{
    std::vector<SelectionSnapshot> before;
    TakeSelectionSnapshot(before);
    return LoadFabricFileOntoShapes(path, TargetShapes(dropped), std::move(before));
}

} // namespace Sartorine
