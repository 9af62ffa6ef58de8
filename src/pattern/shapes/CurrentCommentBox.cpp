#include "pattern/shapes/CurrentCommentBox.h"

namespace Sartorine {

namespace {
// Constant-initialised: the store may install its lookup from its own static
// constructor whatever the order of initialisation.
CommentBoxLookup installedCommentBox = nullptr;
} // namespace

CommentBoxLookup SetCurrentCommentBoxLookup(CommentBoxLookup lookup)
{
    const CommentBoxLookup before = installedCommentBox;
    installedCommentBox = lookup;
    return before;
}

bool CurrentCommentBox(Vector2& min, Vector2& max)
{
    return installedCommentBox && installedCommentBox(min, max);
}

} // namespace Sartorine
