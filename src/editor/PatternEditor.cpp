#include "editor/PatternEditor.h"

#include "editor/UnReFunction.h"

#include <algorithm>

namespace Sartorine {

PatternEditor::PatternEditor()
{
    kind = KindPatternEditor;
    name = QStringLiteral("2D Pattern Design");
    toolMode = 7;
}

// The rebuild of the cloth from the patterns belongs to the editor's
// synchronisation commands; this base answers that nothing was rebuilt.
bool PatternEditor::SyncTo3D(bool, bool) { return false; }

int PatternEditor::GetPendingUpdateLevel(int undoIndex) const
{
    const int from = std::min(undoIndex, lastSyncUndoIndex) + 1;
    const int to = std::max(undoIndex, lastSyncUndoIndex);
    int level = 0;
    for (int i = std::max(from, 0); i <= to && i < static_cast<int>(undoStack.size()); ++i)
        if (UnReFunction* record = undoStack[static_cast<size_t>(i)])
            level = std::max(level, record->GetUpdateLevel());
    return level;
}

void PatternEditor::ClearClothLinks()
{
    for (Pattern* p : patterns)
        if (p) p->clothController = nullptr;
}

} // namespace Sartorine
