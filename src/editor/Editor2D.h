// Editor2D: base of the 2D editors (the pattern editor and sketch layers): a
// garment container and a 2D scene node whose children are the editor's
// shapes. Owns its undo stack and the transform centres of its selection.
// GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "editor/ClothItems.h"
#include "scene/Transformer2D.h"

#include <cstdio>
#include <vector>

namespace Sartorine {

class UnReFunction;

class Editor2D : public ClothItems, public Transformer2D {
public:
    Editor2D();
    ~Editor2D() override;

    // Pushes a record above the current position (dropping any records
    // above it) and takes ownership of it.
    virtual void AddUndo(UnReFunction* record);
    virtual void ResetEditState();
    void ClearUndoStack();
    // Writes the undo history: header line, then "[i] " and each record's dump.
    void DumpUndoStack(FILE* file) const;

    std::vector<UnReFunction*> undoStack;
    int currentUndoIndex = -1;
    Vector2 rotationCenter;
    Vector2 scalingCenter;
};

} // namespace Sartorine
