// Vestoria: the Edit commands on whichever view they concern: undo and redo,
// delete, cut, select all, zoom to the selection and the three pastes. Each
// first checks that the views it needs exist and otherwise does nothing. Operations whose view
// side is not built yet say so and change nothing.
#include "app/mainwindow/Vestoria.h"

#include "cloth/ClothController.h"
#include "core/Element.h"
#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/SketchEditor.h"
#include "editor/UnReFunction.h"
#include "core/frame/AvatarWindowAction.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QApplication>

namespace Sartorine {

namespace {

constexpr int kSketchMode = 2;

bool HasFocusWithin(QWidget* host)
{
    if (!host) return false;
    QWidget* focus = QApplication::focusWidget();
    return host->hasFocus() || (focus && host->isAncestorOf(focus));
}

} // namespace

void Vestoria::UndoOrRedo(bool undo)
{
    View2DBase* view2D = GetView2D();
    View3DBase* view3D = GetView3D();
    if (!view2D || !view3D) return;
    Editor2D* editor = view2D->editor;
    if (gLibrary.workMode == kSketchMode && gLibrary.currentSketchEditor)
        editor = gLibrary.currentSketchEditor;
    if (!editor) return;
    const bool none = undo ? editor->currentUndoIndex < 0
                           : editor->currentUndoIndex + 1 >= int(editor->undoStack.size());
    if (none) ShowMessageBox(undo ? tr("There is nothing to undo.") : tr("There is nothing to redo."));
    if (undo)
        editor->Undo();
    else
        editor->Redo();
    ShowPropertiesAndRedraw(CurrentPropertyElements());
    view2D->RequestRedraw();
    view3D->RequestRedraw(false);
    // The gizmo would stand where the undone move left it.
    if (view3D->currentAction) view3D->currentAction->ShowGizmo(false);
}

void Vestoria::OnEditUndo() { UndoOrRedo(true); }
void Vestoria::OnEditRedo() { UndoOrRedo(false); }

void Vestoria::OnDelete()
{
    std::vector<SelectionSnapshot> selection;
    CollectSelectedElements(selection);
    if (gLibrary.workMode == kSketchMode) return;
    View3DBase* view3D = GetView3D();
    if (view3D && HasFocusWithin(hostWidget3D)) {
        // Pins go first: patterns selected with them stay. Any selected pin
        // counts, not only the first in the element order, whose place
        // follows the element numbers.
        const auto has = [&](std::initializer_list<int> kinds) {
            for (const SelectionSnapshot& entry : selection)
                if (Element* e = entry.GetElement())
                    for (int kind : kinds)
                        if (e->kind == kind) return true;
            return false;
        };
        if (has({KindPin})) {
            if (ClothController* cloth = gLibrary.currentClothController) cloth->DeleteSelectedPins();
            view3D->RequestRedraw(false);
            if (View2DBase* view2D = GetView2D()) view2D->RequestRedraw();
            return;
        }
        View2DBase* view2D = GetView2D();
        auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr;
        // A garment out of step with its patterns is brought in step first,
        // and the deletion is marked as a step of the pattern editor.
        const bool marked =
            editor && !editor->syncFlag && has({KindPattern, KindSeamLinePair, KindPiping});
        if (marked) gLibrary.StartSync(true, false, false);
        view3D->DeleteSelected();
        if (marked) {
            // Cleared first: the push must not sync the garment again.
            editor->syncFlag = false;
            editor->AddUndo(new UnReFunction(editor));
        }
        return;
    }
    View2DBase* view2D = GetView2D();
    if (!view2D) return;
    // A delete that took something made its undo step; one that made none
    // found nothing selected and says so.
    Editor2D* editor = view2D->editor;
    const size_t steps = editor ? editor->undoStack.size() : 0;
    const int index = editor ? editor->currentUndoIndex : 0;
    view2D->DeletePattern();
    if (editor && editor->undoStack.size() == steps && editor->currentUndoIndex == index)
        ShowMessageBox(tr("Select what to delete first."));
}

void Vestoria::OnEditCut()
{
    View2DBase* view2D = GetView2D();
    if (!view2D || !GetView3D()) return;
    if (gLibrary.workMode == kSketchMode && gLibrary.currentSketchEditor) {
        if (auto* layer = dynamic_cast<SketchEditor*>(gLibrary.currentSketchEditor)) {
            layer->CopySelection();
            layer->DeleteSelection();
        }
        GetView3D()->RequestRedraw(false);
        UpdateCopyPasteMenu();
        return;
    }
    if (auto* editor = dynamic_cast<PatternEditor*>(view2D->editor)) {
        editor->CopySelection();
        editor->DeleteSelection();
    }
    UpdateCopyPasteMenu();
}

void Vestoria::OnSelectAll()
{
    View2DBase* view2D = GetView2D();
    if (view2D && HasFocusWithin(hostWidget2D)) {
        view2D->SelectAll();
        return;
    }
    if (View3DBase* view3D = GetView3D()) view3D->SelectAll();
}

void Vestoria::OnZoomToSelected()
{
    View2DBase* scene2D = GetView2D();
    auto* editor = scene2D ? dynamic_cast<PatternEditor*>(scene2D->editor) : nullptr;
    if (editor && HasFocusWithin(hostWidget2D)) {
        // The view stays; the user is told what the zoom needs, as in 3D.
        if (!editor->FitSelectionInView()) {
            ShowMessageBox(tr("Select something in the 2D window first."));
            return;
        }
        scene2D->RequestRedraw();
        return;
    }
    if (QtView3D* scene3D = view3D ? view3D->Scene() : nullptr) scene3D->OnZoomToSelected();
}

void Vestoria::Paste(bool mirrored, bool symmetric)
{
    View2DBase* view2D = GetView2D();
    if (!view2D || !GetView3D()) return;
    if (gLibrary.workMode == kSketchMode && gLibrary.currentSketchEditor && !symmetric) {
        gLibrary.currentSketchEditor->mirroredPaste = mirrored;
        gLibrary.currentSketchEditor->symmetricPaste = symmetric;
        gLibrary.PropagateSetting(PatternEditor::PasteMode);
        return;
    }
    auto* editor = dynamic_cast<PatternEditor*>(view2D->editor);
    if (!editor) return;
    editor->mirroredPaste = mirrored;
    editor->symmetricPaste = symmetric;
    // The clipboard's copy follows the mouse until placed; then the editor
    // goes back to the tool it remembered.
    if (editor->toolMode != PatternEditor::PasteMode) editor->SetToolMode(PatternEditor::PasteMode);
}

void Vestoria::OnEditPaste() { Paste(false, false); }
void Vestoria::OnEditMirrorpaste() { Paste(true, false); }
void Vestoria::OnEditSymmetricpaste() { Paste(false, true); }

} // namespace Sartorine
