// The undo layer's makers of the records the editor's gestures push.
#include "undo/EditorRecordMakers.h"

#include "editor/EditorRecords.h"
#include "undo/UnReBRPivot.h"
#include "undo/UnReRotation.h"
#include "undo/UnReScaling.h"
#include "undo/UnReSelection.h"
#include "undo/UnReTranslation.h"

#include <utility>

namespace Sartorine {

void InstallEditorRecordMakers()
{
    EditorRecordMakers makers;
    makers.selection = [](Editor2D* editor, const std::vector<SelectionSnapshot>& before,
                          const std::vector<SelectionSnapshot>& after) -> UnReFunction* {
        return new UnReSelection(editor, before, after);
    };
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
    makers.pivot = [](Editor2D* editor) -> UnReFunction* { return new UnReBRPivot(editor); };
    SetEditorRecordMakers(makers);
}

} // namespace Sartorine
