/*
 * Restores one of two selection snapshots and brings the editor and the window in line with it.
 * Construction restores nothing: it takes the after list as already live and only passes the news
 * on, whereas Undo and Redo go through Apply, which restores first. AddSelectionUndoIfChanged
 * compares the selections and makes the record only when they differ.
 */
#include "undo/UnReSelection.h"

#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "undo/UndoSteps.h"

namespace Sartorine {

namespace {

bool IsSewingStyle(const Element* e) { return e && e->kind == KindSewingStyleProperty; }

Element* FirstElement(const std::vector<SelectionSnapshot>& list)
{
    return list.empty() ? nullptr : list.front().GetElement();
}

// The window shows the first element of `shown`; a sewing style shows in
// its own panel instead of the browsers.
void ShowInWindow(Editor2D* editor, const std::vector<SelectionSnapshot>& shown,
                  const std::vector<SelectionSnapshot>& other)
{
    MainFrameBase* frame = editor ? editor->mainFrame : nullptr;
    if (!frame) return;
    if (!shown.empty()) {
        Element* first = FirstElement(shown);
        if (IsSewingStyle(first))
            frame->ShowSewingStyleSelectionProperties();
        else
            frame->SelectInBrowsers(first);
        return;
    }
    // With an empty selection the style panel is told only if the other side began with a sewing
    // style; the browsers are cleared in both cases.
    if (IsSewingStyle(FirstElement(other))) frame->ShowSewingStyleSelectionProperties();
    frame->SelectInBrowsers(nullptr);
}

// The live shapes of the list (patterns, other 2D shapes, prints), in order;
// the buffer keeps its capacity, so a selection step allocates nothing here.
void CollectShapes(const std::vector<SelectionSnapshot>& list, std::vector<Shape2D*>& out)
{
    out.clear();
    for (const SelectionSnapshot& snapshot : list) {
        // A snapshot whose element is null is skipped, so the result may be shorter than the list.
        Element* e = snapshot.GetElement();
        if (!e || (e->kind != KindPattern && e->kind != KindShape2D && e->kind != KindPrintTexture))
            continue;
        if (auto* shape = dynamic_cast<Shape2D*>(e)) out.push_back(shape);
    }
}

} // namespace

UnReSelection::UnReSelection(Editor2D* editor, const std::vector<SelectionSnapshot>& before,
                             const std::vector<SelectionSnapshot>& after)
    : UnReFunctionCloth(editor),
      selectionBefore(before),
      selectionAfter(after)
{
    if (editor) editor->SelectionChanged();
    ShowInWindow(editor, selectionAfter, selectionBefore);
    // The cast also fails for a null editor, so the call through editor below runs only on a real
    // one.
    if (!dynamic_cast<PatternEditor*>(editor)) return;
    // These buffers are shared by all records, which relies on records being built on one thread;
    // CollectShapes clears them before each use.
    static std::vector<Shape2D*> shapesBefore, shapesAfter;
    CollectShapes(selectionBefore, shapesBefore);
    CollectShapes(selectionAfter, shapesAfter);
    editor->RefitBoxAfterSelectionChange(shapesBefore, shapesAfter);
}

void UnReSelection::Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& shown,
                          const std::vector<SelectionSnapshot>& other)
{
    SwapSyncFlag(editor);
    // The selection goes back first, so the editor and the window are told about a state that
    // already holds.
    RestoreSelection(shown);
    if (editor) editor->SelectionChanged();
    ShowInWindow(editor, shown, other);
}

void UnReSelection::Undo(Editor2D* editor) { Apply(editor, selectionBefore, selectionAfter); }

void UnReSelection::Redo(Editor2D* editor) { Apply(editor, selectionAfter, selectionBefore); }

void AddSelectionUndoIfChanged(const std::vector<SelectionSnapshot>& before)
{
    GarmentStore* store = DocumentStore();
    if (!store) return;
    std::vector<SelectionSnapshot> after;
    store->CollectSelection(after);
    if (IsSameSelection(before, after)) return;
    if (PatternEditor* editor = store->DocumentEditor())
        editor->AddUndo(new UnReSelection(editor, before, after));
}

} // namespace Sartorine
