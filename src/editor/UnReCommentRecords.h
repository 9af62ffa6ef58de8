// The undo records of a sketch layer's notes: a note added or removed (the
// other state of the layer's note list), moved or resized (the difference,
// in window pixels) and its text edited (the other text). On the layer's
// own stack; level 0. Ownership: the layer's allComments list holds every
// note it ever made; an addition undone when its record goes takes its note
// out of that list and deletes it. GUI thread only.
#pragma once

#include "editor/SketchEditor.h"
#include "editor/UnReFunction.h"

#include <QString>

namespace Sartorine {

class Comment;

// Shared by the two list records: the exchange of the layer's notes.
class UnReCommentListBase : public UnReFunction {
public:
    UnReCommentListBase(SketchEditor* sketch, const CommentList& before);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    SketchEditor* sketch = nullptr;
    CommentList storedComments; // not owning
    bool undone = false;
};

class UnReAddCommentList : public UnReCommentListBase {
public:
    UnReAddCommentList(SketchEditor* sketch, const CommentList& before, Comment* added);
    ~UnReAddCommentList() override;
    const char* ClassName() const override { return "UnReAddCommentList"; }

    Comment* addedComment = nullptr;
};

class UnReDeleteCommentList : public UnReCommentListBase {
public:
    using UnReCommentListBase::UnReCommentListBase;
    const char* ClassName() const override { return "UnReDeleteCommentList"; }
};

class UnReChangePositionComment : public UnReFunction {
public:
    UnReChangePositionComment(Editor2D* editor, Comment* comment, double dx, double dy);
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReChangePositionComment"; }

    Comment* comment = nullptr;
    double dx = 0.0, dy = 0.0;
};

class UnReChangeSizeComment : public UnReFunction {
public:
    UnReChangeSizeComment(Editor2D* editor, Comment* comment, double dw, double dh);
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReChangeSizeComment"; }

    Comment* comment = nullptr;
    double dw = 0.0, dh = 0.0;
};

class UnReChangeTextComment : public UnReFunction {
public:
    UnReChangeTextComment(Editor2D* editor, Comment* comment, const QString& textBefore);
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReChangeTextComment"; }

    Comment* comment = nullptr;
    QString storedText;
};

} // namespace Sartorine
