/*
 * Exchanges the store's list of button head or button hole styles with the copy kept in the
 * record. Undo and Redo run the same exchange and differ only in the selection they restore, so
 * they must alternate. The constructor takes a reference on each non-null added style and the
 * destructor gives it back, which covers the time a style is out of the list.
 */
#include "undo/UnReAddButtonStyleBase.h"

#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/Editor2D.h"
#include "undo/UndoSteps.h"

namespace Sartorine {

UnReAddButtonStyleBase::UnReAddButtonStyleBase(Editor2D* owner, int kindIn,
                                               const ButtonStyleBaseLibrary& previous,
                                               std::vector<ButtonStyleBase*> added,
                                               std::vector<SelectionSnapshot> before,
                                               std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(owner),
      kind(kindIn),
      previousList(previous),
      addedStyles(std::move(added)),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after))
{
    for (ButtonStyleBase* style : addedStyles)
        if (style) ++style->referenceCount;
    if (MainFrameBase* frame = owner ? MainFrame() : nullptr)
        frame->RefreshButtonStyleList(kind == 1);
}

UnReAddButtonStyleBase::~UnReAddButtonStyleBase()
{
    // Cleared before the member is destroyed, so that the list copy does not delete styles the
    // store may still show.
    previousList.ownsElements = false;
    for (ButtonStyleBase* style : addedStyles)
        if (style) style->MinusRefer();
}

void UnReAddButtonStyleBase::ExchangeLists(Editor2D* editor,
                                           const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    const bool head = kind == 1;
    // The second copy is needed because the next call overwrites previousList with the live list.
    const ButtonStyleBaseLibrary kept = previousList;
    gLibrary.CopyButtonStyleList(head, previousList);
    gLibrary.SetButtonStyleList(head, kept);
    RequestRedraw3D();
    RestoreSelection(selection);
    if (MainFrameBase* frame = editor ? MainFrame() : nullptr) frame->RefreshButtonStyleList(head);
}

void UnReAddButtonStyleBase::Undo(Editor2D* editor) { ExchangeLists(editor, selectionBefore); }
void UnReAddButtonStyleBase::Redo(Editor2D* editor) { ExchangeLists(editor, selectionAfter); }

} // namespace Sartorine
