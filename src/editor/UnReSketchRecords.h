// The undo records of a sketch layer's shapes: shapes added (drawn, pasted)
// and shapes deleted whole or cut down to fewer points. Both keep the layer
// node's child structure before and after, the other state of the layer's
// shape list and the selection before and after. They live on the layer's
// own stack and never touch the garment. Ownership: every shape the layer
// ever held stays in its allShapes list; an addition whose step is undone
// when it is destroyed takes its shapes out of that list and deletes them,
// since nothing else can bring them back. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

#include <vector>

namespace Sartorine {

class HierarchyDeposit;
class SketchEditor;

class UnReChangeShapeList : public UnReFunctionCloth {
public:
    // The shapes are in the layer's list and node already; the deposits pass
    // to the record, the lists are copied.
    UnReChangeShapeList(SketchEditor* sketch, HierarchyDeposit* hierarchyBefore,
                        HierarchyDeposit* hierarchyAfter, const Shape2DList& shapesBefore,
                        const std::vector<Shape2D*>& addedShapes,
                        std::vector<SelectionSnapshot> selectionBefore,
                        std::vector<SelectionSnapshot> selectionAfter);
    ~UnReChangeShapeList() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReChangeShapeList"; }

    SketchEditor* sketch = nullptr;
    HierarchyDeposit* hierarchyBefore = nullptr;
    HierarchyDeposit* hierarchyAfter = nullptr;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;
    Shape2DList storedShapes; // the other state of the layer's list
    std::vector<Shape2D*> addedShapes;
    bool undone = false;

private:
    void Exchange(Editor2D* editor, bool undo);
};

class UnReDeleteSketch : public UnReFunction {
public:
    // The whole shapes have left the layer and the partial deletes have run;
    // each geometry snapshot holds its shape's lists from before and the
    // closing lines the delete made.
    UnReDeleteSketch(SketchEditor* sketch, HierarchyDeposit* hierarchyBefore,
                     HierarchyDeposit* hierarchyAfter, const Shape2DList& shapesBefore,
                     std::vector<ShapeGeometrySnapshot> geometrySnapshots,
                     std::vector<SelectionSnapshot> selectionBefore,
                     std::vector<SelectionSnapshot> selectionAfter);
    ~UnReDeleteSketch() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override { return 7; }
    const char* ClassName() const override { return "UnReDeleteSketch"; }

    SketchEditor* sketch = nullptr;
    HierarchyDeposit* hierarchyBefore = nullptr;
    HierarchyDeposit* hierarchyAfter = nullptr;
    Shape2DList storedShapes;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;
    std::vector<ShapeGeometrySnapshot> geometrySnapshots;

private:
    void Exchange(Editor2D* editor, bool undo);
};

} // namespace Sartorine
