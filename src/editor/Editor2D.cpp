#include "editor/Editor2D.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "meshing/Mesh2D.h"
#include "pattern/pieces/Pattern.h"

namespace Sartorine {

Editor2D::Editor2D() { Initialize(); }

void Editor2D::Initialize()
{
    name = QStringLiteral("2D Editor");
    previewShapes.ownsElements = false;
    currentPoint = Vector2();
    curvePointKey = false;
    rubberBand = false;
    mouseDown = false;
    nudging = false;
    guideLines.clear();
    mainFrame = nullptr;
    pickedShape = nullptr;
    hoveredShape = nullptr;
    currentUndoIndex = -1;
    if (!undoStack.empty()) stAssert(false, "Editor2D.cpp", 76);
}

Editor2D::~Editor2D() { ClearUndoStack(); }

void Editor2D::AddUndo(UnReFunction* record)
{
    if (!record) return;
    const size_t keep = static_cast<size_t>(currentUndoIndex + 1);
    while (undoStack.size() > keep) {
        delete undoStack.back();
        undoStack.pop_back();
    }
    undoStack.push_back(record);
    currentUndoIndex = static_cast<int>(undoStack.size()) - 1;
}

void Editor2D::ResetEditState()
{
    pickedShape = nullptr;
    hoveredShape = nullptr;
    rubberBand = false;
    mouseDown = false;
    nudging = false;
    drawnPoints.clear();
    previewShapes.Clear(false);
    guideLines.clear();
    drawnPointKinds.clear();
    curvePointKey = false;
}

void Editor2D::ClearUndoStack()
{
    for (UnReFunction* r : undoStack) delete r;
    undoStack.clear();
    currentUndoIndex = -1;
}

void Editor2D::DumpUndoStack(FILE* file) const
{
    std::fprintf(file, "stack size: %d, curStackPos: %d\n", static_cast<int>(undoStack.size()),
                 currentUndoIndex);
    for (size_t i = 0; i < undoStack.size(); ++i) {
        std::fprintf(file, "[%d] ", static_cast<int>(i));
        undoStack[i]->Dump(file);
    }
}

void Editor2D::AppendSelectedPatterns(std::vector<Pattern*>& out)
{
    for (Pattern* p : patterns)
        if (p && p->IsSelected()) out.push_back(p);
}

// Mesh2D's "Mesh Type" setter lives beside the selection it walks, so the
// mesh stays below the editor.
void Mesh2D::SetMeshTypeOfSelection(int index)
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor) return;
    std::vector<Pattern*> selected;
    editor->AppendSelectedPatterns(selected);
    for (Pattern* p : selected) p->quadMode = index != 0;
}

} // namespace Sartorine
