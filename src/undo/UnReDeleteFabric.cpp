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
        MainFrame()->RefreshFabricListSelection();
        MainFrame()->ShowElementProperties(nullptr);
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
        MainFrame()->ShowElementProperties(FirstAliveElement(selectionBefore));
        MainFrame()->RefreshFabricListSelection();
    }
}

void UnReDeleteFabric::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (fabric) fabric->DeselectAndClearFlagA();
    RequestRedraw3D();
    RestoreSelection(selectionAfter);
    if (editor && MainFrame()) {
        MainFrame()->ShowElementProperties(FirstAliveElement(selectionAfter));
        MainFrame()->RefreshFabricListSelection();
    }
}

} // namespace Sartorine
