#include "undo/UnReChangeMeasure.h"

#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "undo/UndoSteps.h"

#include <algorithm>
#include <utility>

namespace Sartorine {

namespace {

// The document avatar's measure list; without one an empty list stands in.
ElementVector<Measure*>& AvatarMeasureList()
{
    static ElementVector<Measure*> none{false};
    Avatar* avatar = CurrentAvatar();
    return avatar ? avatar->measures : none;
}

} // namespace

UnReChangeMeasure::UnReChangeMeasure(Editor2D* owner, const ElementVector<Measure*>& previous,
                                     std::vector<Measure*> created,
                                     std::vector<SelectionSnapshot> before,
                                     std::vector<SelectionSnapshot> after)
    : UnReChangeElementList<Measure>(owner, AvatarMeasureList(), previous, std::move(created),
                                     std::move(before), std::move(after))
{
    MainFrameBase* frame = owner ? owner->mainFrame : nullptr;
    if (frame) frame->RefreshMeasureTreeFromSelection();
}

UnReChangeMeasure::~UnReChangeMeasure()
{
    // A created measure still listed (the history cleared with the avatar
    // kept) stays on the avatar, which then owns it; one out of the list is
    // the record's alone. Either way it is deleted once.
    Avatar* avatar = CurrentAvatar();
    const auto& listed = AvatarMeasureList().elements;
    for (Measure* m : ownedItems) {
        if (avatar && std::find(listed.begin(), listed.end(), m) != listed.end())
            avatar->loadedMeasures.elements.push_back(m);
        else
            delete m;
    }
    ownedItems.clear();
}

void UnReChangeMeasure::Undo(Editor2D* editor)
{
    UnReChangeElementList<Measure>::Undo(editor);
    Refresh(editor, selectionBefore);
}

void UnReChangeMeasure::Redo(Editor2D* editor)
{
    UnReChangeElementList<Measure>::Redo(editor);
    Refresh(editor, selectionAfter);
}

void UnReChangeMeasure::Refresh(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    if (!editor) return;
    editor->SelectionChanged();
    if (editor->mainFrame) editor->mainFrame->RefreshMeasureTree(FirstAliveElement(selection));
}

} // namespace Sartorine
