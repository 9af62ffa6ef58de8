// The undo records the editor's mouse gestures push are the undo layer's,
// which sits above the editor: that layer installs their makers here (the
// document store does at start), so the editor names no record class above
// it. Without makers a gesture changes the model and records nothing.
// GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "core/Vector2.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"
#include "pattern/shapes/ShapePointLine.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Editor2D;
class Fabric;
class FabricLibrary;
class FabricShape2D;
class Line;
class ParametricLine;
class SeamLinePair;
class Shape2D;
class SewingStyleProperty;
class ThickParametricLine;
class UnReFunction;

struct EditorRecordMakers {
    UnReFunction* (*selection)(Editor2D* editor, const std::vector<SelectionSnapshot>& before,
                               const std::vector<SelectionSnapshot>& after) = nullptr;
    // A move of shapes or selected points by the offset (move mode: the
    // point-edit kind).
    UnReFunction* (*translation)(Editor2D* editor, std::vector<ShapePointLine> entries,
                                 const Vector2& offset, int moveMode) = nullptr;
    UnReFunction* (*rotation)(Editor2D* editor, std::vector<ShapePointLine> entries) = nullptr;
    UnReFunction* (*scaling)(Editor2D* editor, std::vector<ShapePointLine> entries,
                             int face) = nullptr;
    // A pivot drag: holds the editor's saved pivot.
    UnReFunction* (*pivot)(Editor2D* editor) = nullptr;
    // Shapes given other fabrics (store places before and after); the
    // record completes the change on the shapes' render meshes.
    UnReFunction* (*changeFabric)(Editor2D* editor, std::vector<int> before, std::vector<int> after,
                                  std::vector<FabricShape2D*> shapes) = nullptr;
    // The same after a fabric file was loaded, with the shown fabric list
    // before the load and the fabric the load added (if any).
    UnReFunction* (*loadFabric)(Editor2D* editor, const FabricLibrary& previousList,
                                std::vector<Fabric*> added, std::vector<int> before,
                                std::vector<int> after, std::vector<FabricShape2D*> shapes,
                                std::vector<SelectionSnapshot> selectionBefore,
                                std::vector<SelectionSnapshot> selectionAfter) = nullptr;
    // Thick lines given another sewing style of the shown list (places in
    // it before and after, -1 for none).
    UnReFunction* (*changeLineStyles)(Editor2D* editor, std::vector<int32_t> before,
                                      std::vector<int32_t> after,
                                      std::vector<ThickParametricLine*> lines,
                                      int32_t updateLevel) = nullptr;
    // The same with a style loaded from a file, which the record lists.
    UnReFunction* (*changeLineStylesFromFile)(Editor2D* editor,
                                              std::vector<SewingStyleProperty*> before,
                                              std::vector<SewingStyleProperty*> after,
                                              std::vector<ThickParametricLine*> lines) = nullptr;
    // The two lines at a point merged into one curve on each shape, with
    // what each merge handed out (one entry per shape in every list).
    UnReFunction* (*mergeLine)(Editor2D* editor, std::vector<Shape2D*> shapes,
                               std::vector<PointList>& pointsBefore, std::vector<LineList>& linesBefore,
                               std::vector<LineList*> newLines,
                               std::vector<std::vector<ParametricLine*>> movedStretches,
                               std::vector<std::vector<Line*>> otherEndLines,
                               std::vector<std::vector<float>> otherEndParameters,
                               std::vector<std::vector<bool>> movedStarts,
                               std::vector<SelectionSnapshot> selectionBefore,
                               std::vector<SelectionSnapshot> selectionAfter) = nullptr;
    // The pairs whose seam was shown or hidden (named, not owned).
    UnReFunction* (*showHideSeam)(Editor2D* editor, const std::vector<SeamLinePair*>& pairs) = nullptr;
};

void SetEditorRecordMakers(const EditorRecordMakers& makers);
const EditorRecordMakers& EditorRecords();

} // namespace Sartorine
