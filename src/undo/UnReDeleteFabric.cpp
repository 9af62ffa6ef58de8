#include "undo/UnReDeleteFabric.h"

#include "core/frame/MainFrameBase.h"
#include "pattern/pieces/Fabric.h"
#include "editor/Editor2D.h"
#include "undo/UnReAddFabric.h"

namespace Sartorine {

UnReDeleteFabric::UnReDeleteFabric(Editor2D* owner, Fabric* f, bool flagA,
                                   std::vector<SelectionSnapshot> before,
                                   std::vector<SelectionSnapshot> after)
    : UnReFunctionCloth(owner),
      fabric(f),
      previousFlagA(flagA),
      selectionBefore(std::move(before)),
      selectionAfter(std::move(after))
{
    if (owner && MainFrame()) {
        MainFrame()->SyncFabricListSelection();
        MainFrame()->ShowPropertiesOf(nullptr);
    }
}

void UnReDeleteFabric::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (fabric) {
        fabric->SetFlagA();
        fabric->SetFlagAValue(previousFlagA);
    }
    RequestRedraw3D();
    RestoreSelection(selectionBefore);
    if (editor && MainFrame()) {
        MainFrame()->ShowPropertiesOf(FirstAliveElement(selectionBefore));
        MainFrame()->SyncFabricListSelection();
    }
}

void UnReDeleteFabric::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (fabric) fabric->DeselectAndClearFlagA();
    RequestRedraw3D();
    RestoreSelection(selectionAfter);
    if (editor && MainFrame()) {
        MainFrame()->ShowPropertiesOf(FirstAliveElement(selectionAfter));
        MainFrame()->SyncFabricListSelection();
    }
}

} // namespace Sartorine
