// The drags' undo steps: the cloth and avatar move records.
#include "tools/PickMoveRecords.h"

#include "editor/PatternEditor.h"
#include "undo/UnReTransform3D.h"

namespace Sartorine {

void PushClothMoveRecord(PatternEditor& editor, Element* e, const std::vector<Element*>& items,
                         const Vector3& offset, bool withSimulation)
{
    editor.AddUndo(new UnReTranslateCloth(&editor, e, items, offset, withSimulation));
}

void PushAvatarMoveRecord(PatternEditor& editor, const std::vector<Element*>& items,
                          const Vector3& anchor)
{
    editor.AddUndo(new UnReTranslateAvatar(&editor, items, anchor));
}

} // namespace Sartorine
