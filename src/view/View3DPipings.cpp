// The 3D view's piping display: all strips hidden or shown, and the
// selected pipings hidden with undo.
#include "view/View3D.h"

#include "core/Failure.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "sewing/Piping.h"
#include "undo/UnReSetParameter.h"
#include "view/ToolFactory.h"

#include <vector>

namespace Sartorine {

void View3D::SetAllPipingHidden(bool hidden)
{
    pipingsHidden = hidden;
    if (currentAction && toolFactory) toolFactory->SetPipingsShown(currentAction, !hidden);
    PatternEditor* editor = DocumentEditorOfStore();
    if (!editor) {
        stAssert(false, "View3DBase", 1180);
        return;
    }
    // A piping read without its strip, or whose build failed, has nothing
    // to show in 3D.
    for (Piping* piping : editor->pipings)
        if (piping) piping->ShowStripIn3D(!hidden);
    RequestRedraw(false);
}

void View3D::HideSelectedPiping()
{
    PatternEditor* editor = DocumentEditorOfStore();
    if (!editor) return;
    std::vector<Piping*> selected;
    std::vector<bool> before;
    for (Piping* piping : editor->pipings)
        if (piping && piping->IsSelected()) {
            selected.push_back(piping);
            before.push_back(piping->hidden);
        }
    if (selected.empty()) return;
    for (Piping* piping : selected) piping->SetHidden(true);
    editor->AddUndo(new UnReSetParameter<Piping, bool>(editor, selected, before, &Piping::IsHidden,
                                                       &Piping::SetHidden));
    RequestRedraw(false);
}

} // namespace Sartorine
