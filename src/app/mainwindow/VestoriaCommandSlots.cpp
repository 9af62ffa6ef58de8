// Vestoria: the small slots that reach the pattern editor: copy, remove
// symmetry and the graded size of the size combo box.
#include "app/mainwindow/Vestoria.h"

#include "core/Failure.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/SketchEditor.h"

namespace Sartorine {

namespace {

constexpr int kSimulation = 1;
constexpr int kSketchWorkMode = 2;

PatternEditor* EditorOf(View2DBase* view)
{
    // A null view and a view holding some other kind of editor both give null, so callers need
    // only one test.
    return view ? dynamic_cast<PatternEditor*>(view->editor) : nullptr;
}

} // namespace

void Vestoria::OnEditCopy()
{
    View2DBase* view2D = GetView2D();
    if (!view2D || !GetView3D()) return;
    auto* sketch = dynamic_cast<SketchEditor*>(gLibrary.currentSketchEditor);
    // The sketch editor copies only in work mode 2; in any other mode the pattern editor is tried,
    // even while a sketch editor exists.
    if (gLibrary.workMode == kSketchWorkMode && sketch) {
        sketch->CopySelection();
    } else if (PatternEditor* editor = EditorOf(view2D)) {
        editor->CopySelection();
        // Tested after the copy and on the copied lists, not the selection: one non-empty list is
        // enough to keep the message away.
        if (editor->copiedPatterns.empty() && editor->copiedShapes.empty() &&
            editor->copiedPrintTextures.empty())
            ShowMessageBox(tr("Select what to copy in the 2D window first."));
    }
    UpdateCopyPasteMenu();
}

void Vestoria::OnRemoveSymmetry()
{
    if (gLibrary.workMode != kSimulation) return;
    View2DBase* view = GetView2D();
    PatternEditor* editor = EditorOf(view);
    if (!editor) return;
    editor->RemoveSymmetry();
    // The view needs no null check here, since EditorOf gives no editor for a null view.
    view->RequestRedraw();
}

void Vestoria::OnChangeSize(int index)
{
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) editor->SetCurrentSize(index, true);
}

} // namespace Sartorine
