/*
 * Undo steps for a sketch layer's notes. List records exchange the layer's note pointers with a
 * stored list, move and resize records replay a signed difference, and the text record exchanges
 * strings. Each step swaps the sync flag first, even when the rest then has nothing to work on.
 * The undone flag kept by the list base later decides whether a dropped addition deletes its note.
 */
#include "editor/UnReCommentRecords.h"

#include "editor/Comment.h"
#include "editor/GarmentStore.h"

#include <algorithm>

namespace Sartorine {

UnReCommentListBase::UnReCommentListBase(SketchEditor* sketch_, const CommentList& before)
    : UnReFunction(sketch_),
      sketch(sketch_)
{
    storedComments.elements = before.elements;
}

void UnReCommentListBase::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    auto* layer = dynamic_cast<SketchEditor*>(editor);
    if (!layer) return;
    if (GarmentStore* store = DocumentStore()) store->HideAllSketchComments();
    // The exchange is its own inverse: with live [A, B] and stored [A], undo leaves live [A] and
    // stored [A, B], and the next pass puts B back.
    std::swap(layer->comments.elements, storedComments.elements);
    // Toggled only after the swap, so the early return above leaves both list and flag as they
    // were.
    undone = !undone;
}

UnReAddCommentList::UnReAddCommentList(SketchEditor* sketch_, const CommentList& before,
                                       Comment* added)
    : UnReCommentListBase(sketch_, before),
      addedComment(added)
{
}

UnReAddCommentList::~UnReAddCommentList()
{
    // Applied, the note is the layer's, which releases it with itself;
    // undone, nothing can bring it back.
    if (!undone || !addedComment || !sketch) return;
    auto& all = sketch->allComments.elements;
    const auto at = std::find(all.begin(), all.end(), addedComment);
    if (at == all.end()) return;
    // The note is unlisted and currentComment cleared before the deletion, so neither keeps a
    // pointer to a dead note.
    all.erase(at);
    if (sketch->currentComment == addedComment) sketch->currentComment = nullptr;
    CommentList doomed(true);
    doomed.push_back(addedComment);
}

UnReChangePositionComment::UnReChangePositionComment(Editor2D* editor, Comment* comment_,
                                                     double dx_, double dy_)
    : UnReFunction(editor),
      comment(comment_),
      dx(dx_),
      dy(dy_)
{
}

void UnReChangePositionComment::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // A move recorded as dx 12, dy -3 is undone by moving -12, 3.
    if (comment) comment->MoveBy(-dx, -dy);
}

void UnReChangePositionComment::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (comment) comment->MoveBy(dx, dy);
}

UnReChangeSizeComment::UnReChangeSizeComment(Editor2D* editor, Comment* comment_, double dw_,
                                             double dh_)
    : UnReFunction(editor),
      comment(comment_),
      dw(dw_),
      dh(dh_)
{
}

void UnReChangeSizeComment::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (comment) comment->ResizeBy(-dw, -dh);
}

void UnReChangeSizeComment::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (comment) comment->ResizeBy(dw, dh);
}

UnReChangeTextComment::UnReChangeTextComment(Editor2D* editor, Comment* comment_,
                                             const QString& textBefore)
    : UnReFunction(editor),
      comment(comment_),
      storedText(textBefore)
{
}

void UnReChangeTextComment::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (!comment) return;
    std::swap(comment->text, storedText);
    if (const CommentItemOps& ops = GetCommentItemOps(); ops.setText) ops.setText(comment);
}

} // namespace Sartorine
