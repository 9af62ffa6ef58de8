/*
 * Switches the main window between work modes or placement tabs for undo and redo, then restores
 * the matching selection and refreshes the views. The mode record keeps one number that it
 * exchanges at every run, while the tab record keeps both tabs and changes neither.
 */
#include "undo/UnReModeRecords.h"

#include "core/frame/MainFrameBase.h"
#include "scene/DrawContext.h"
#include "undo/UndoSteps.h"

namespace Sartorine {

UnReChangeMode::UnReChangeMode(Editor2D* editor, int mode,
                               const std::vector<SelectionSnapshot>& before,
                               const std::vector<SelectionSnapshot>& after)
    : UnReFunction(editor),
      storedMode(mode),
      selectionBefore(before),
      selectionAfter(after)
{
}

const char* UnReChangeMode::ModeWord(int mode)
{
    // The position in the table is the mode number, so the order must stay. A mode of 4 or -1
    // gives an empty word.
    static const char* const kWords[] = {"animation", "simulation", "sketch",
                                         "placement_on_fabric"};
    return mode >= 0 && mode < 4 ? kWords[mode] : "";
}

void UnReChangeMode::Switch(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    // Read before the command changes it. After going from mode 1 to 2 the record stores 1; undo
    // runs "simulation" and stores 2, so redo runs "sketch".
    const int left = Drawing().workMode;
    if (MainFrameBase* frame = MainFrame())
        frame->RunNamedCommand(QString::fromLatin1(ModeWord(storedMode)), false);
    storedMode = left;
    for (const SelectionSnapshot& snapshot : selection) snapshot.Restore();
    if (MainFrameBase* frame = MainFrame()) frame->RebuildFabricList();
    RequestRedrawBoth();
}

UnReChangePlacementOnFabricTab::UnReChangePlacementOnFabricTab(
    Editor2D* editor, int tabBefore, int tabAfter, const std::vector<SelectionSnapshot>& before,
    const std::vector<SelectionSnapshot>& after)
    : UnReFunction(editor),
      tabBefore(tabBefore),
      tabAfter(tabAfter),
      selectionBefore(before),
      selectionAfter(after)
{
}

void UnReChangePlacementOnFabricTab::Show(Editor2D* editor, int tab,
                                          const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    if (MainFrameBase* frame = MainFrame()) frame->SetPlacementTab(tab);
    RestoreSelection(selection);
    RequestRedrawBoth();
    if (MainFrameBase* frame = MainFrame()) frame->RebuildFabricList();
}

} // namespace Sartorine
