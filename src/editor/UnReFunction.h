// UnReFunction: base of every undo record. A record undoes and redoes one
// change, tells the 2D-to-3D sync how much to rebuild (its update level) and
// writes one line about itself into the bug report's undo history. Owned by
// the pattern editor's undo stack once handed to it. GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <cstdio>

namespace Sartorine {

class Editor2D;

class UnReFunction {
public:
    explicit UnReFunction(Editor2D* owner);
    virtual ~UnReFunction();

    virtual void Undo(Editor2D* editor);
    virtual void Redo(Editor2D* editor);
    virtual int GetUpdateLevel();
    virtual int StampUpdateLevel();
    virtual void Dump(FILE* file);

    void SwapSyncFlag(Editor2D* editor);
    void RedoLikeUndo(Editor2D* editor) { Undo(editor); }

    bool refreshProperties = false;
    bool savedSyncFlag = false;
};

// Base of the garment-side records: keeps the editor's rotation centre.
class UnReFunctionCloth : public UnReFunction {
public:
    explicit UnReFunctionCloth(Editor2D* owner);

    void Dump(FILE* file) override;
    virtual void ApplyState(Editor2D* editor, bool undoing);
    virtual void SwapPivotOnUndo(Editor2D* editor);
    virtual void SwapPivotOnRedo(Editor2D* editor);

    Vector2 savedTransformCenter;
};

// Base of the avatar-side records.
class UnReFunctionAvatar : public UnReFunction {
public:
    explicit UnReFunctionAvatar(Editor2D* owner);

    void Dump(FILE* file) override;
};

} // namespace Sartorine
