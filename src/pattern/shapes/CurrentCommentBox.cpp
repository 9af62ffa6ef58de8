#include "pattern/shapes/CurrentCommentBox.h"

namespace Sartorine {

namespace {
// Constant-initialised: the store may install its lookup from its own static
// constructor whatever the order of initialisation.
bool (*installedCommentBox)(Vector2&, Vector2&) = nullptr;
} // namespace

void SetCurrentCommentBoxLookup(bool (*lookup)(Vector2& min, Vector2& max))
{
    installedCommentBox = lookup;
}

bool CurrentCommentBox(Vector2& min, Vector2& max)
{
    return installedCommentBox && installedCommentBox(min, max);
}

} // namespace Sartorine
