// The undo layer's makers of the records the editor's gestures push.
#include "undo/EditorRecordMakers.h"

#include "editor/EditorRecords.h"
#include "undo/UnReBRPivot.h"
#include "undo/UnReChangeFabric.h"
#include "undo/UnReChangeThickParametricLine.h"
#include "undo/UnReMergeLine.h"
#include "undo/UnReRotation.h"
#include "undo/UnReScaling.h"
#include "undo/UnReSelection.h"
#include "undo/UnReShowHide3D.h"
#include "undo/UnReTranslation.h"

#include <utility>

namespace Sartorine {

// Fills a table of functions that each build one kind of undo record, then hands it to the
// editor's port. The editor can so create records through the UnReFunction base without knowing
// their classes. Each maker returns a bare pointer from new, so whoever receives it must take
// ownership. The lambdas capture nothing and therefore depend on nothing local to this call.
void InstallEditorRecordMakers()
{
    EditorRecordMakers makers;
    // The snapshots come by reference and are passed on as they are. Both lists have the same
    // type, so exchanging them would compile and silently turn undo and redo round.
    makers.selection = [](Editor2D* editor, const std::vector<SelectionSnapshot>& before,
                          const std::vector<SelectionSnapshot>& after) -> UnReFunction* {
        return new UnReSelection(editor, before, after);
    };
    // The entries come by value and are moved on: a caller that is done with its list can move it
    // in and avoid a copy.
    makers.translation = [](Editor2D* editor, std::vector<ShapePointLine> entries,
                            const Vector2& offset, int moveMode) -> UnReFunction* {
        return new UnReTranslation(editor, std::move(entries), offset, moveMode);
    };
    makers.rotation = [](Editor2D* editor, std::vector<ShapePointLine> entries) -> UnReFunction* {
        return new UnReRotation(editor, std::move(entries));
    };
    makers.scaling = [](Editor2D* editor, std::vector<ShapePointLine> entries,
                        int face) -> UnReFunction* {
        return new UnReScaling(editor, std::move(entries), face);
    };
    // Only the editor is passed, so the caller supplies no earlier pivot state through this call.
    makers.pivot = [](Editor2D* editor) -> UnReFunction* { return new UnReBRPivot(editor); };
    // Before and after are both plain int lists; only their position tells them apart, here and in
    // the record's constructor.
    makers.changeFabric = [](Editor2D* editor, std::vector<int> before, std::vector<int> after,
                             std::vector<FabricShape2D*> shapes) -> UnReFunction* {
        return new UnReChangeFabric(editor, std::move(before), std::move(after), std::move(shapes));
    };
    // The previous list is passed by reference, while the other lists are moved into the record.
    // There are two before and after pairs, one of int lists and one of selections, and each must
    // keep its order.
    makers.loadFabric = [](Editor2D* editor, const FabricLibrary& previousList,
                           std::vector<Fabric*> added, std::vector<int> before,
                           std::vector<int> after, std::vector<FabricShape2D*> shapes,
                           std::vector<SelectionSnapshot> selectionBefore,
                           std::vector<SelectionSnapshot> selectionAfter) -> UnReFunction* {
        return new UnReLoadFabric(editor, previousList, std::move(added), std::move(before),
                                  std::move(after), std::move(shapes), std::move(selectionBefore),
                                  std::move(selectionAfter));
    };
    // This maker passes styles as int32_t values together with an update level; the one for styles
    // from a file passes property pointers and no level.
    makers.changeLineStyles = [](Editor2D* editor, std::vector<int32_t> before,
                                 std::vector<int32_t> after, std::vector<ThickParametricLine*> lines,
                                 int32_t updateLevel) -> UnReFunction* {
        return new UnReChangeThickParametricLine(editor, std::move(before), std::move(after),
                                                 std::move(lines), updateLevel);
    };
    makers.changeLineStylesFromFile = [](Editor2D* editor, std::vector<SewingStyleProperty*> before,
                                         std::vector<SewingStyleProperty*> after,
                                         std::vector<ThickParametricLine*> lines) -> UnReFunction* {
        return new UnReChangeThickParametricLineFromFile(editor, std::move(before), std::move(after),
                                                         std::move(lines));
    };
    // The points and lines from before the merge come as non-const references and are passed on
    // without a move. The caller therefore needs real, modifiable lists for them, not temporaries,
    // and the record's constructor is able to change them. The remaining lists are taken by value
    // and moved.
    makers.mergeLine = [](Editor2D* editor, std::vector<Shape2D*> shapes, std::vector<PointList>& pointsBefore,
                          std::vector<LineList>& linesBefore, std::vector<LineList*> newLines,
                          std::vector<std::vector<ParametricLine*>> movedStretches,
                          std::vector<std::vector<Line*>> otherEndLines,
                          std::vector<std::vector<float>> otherEndParameters,
                          std::vector<std::vector<bool>> movedStarts,
                          std::vector<SelectionSnapshot> selectionBefore,
                          std::vector<SelectionSnapshot> selectionAfter) -> UnReFunction* {
        return new UnReMergeLine(editor, std::move(shapes), pointsBefore, linesBefore, std::move(newLines),
                                 std::move(movedStretches), std::move(otherEndLines),
                                 std::move(otherEndParameters), std::move(movedStarts),
                                 std::move(selectionBefore), std::move(selectionAfter));
    };
    makers.showHideSeam = [](Editor2D* editor, const std::vector<SeamLinePair*>& pairs) -> UnReFunction* {
        return new UnReShowHideSeam(editor, pairs);
    };
    // Comes last, so that the table is handed over with all the makers above set.
    SetEditorRecordMakers(makers);
}

} // namespace Sartorine
