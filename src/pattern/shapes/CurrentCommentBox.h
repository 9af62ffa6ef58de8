// CurrentCommentBox: the world box of the comment note the sketch editor is
// working on, which a comment leader asks before drawing (a leader whose tip
// lies in its own note's box is hidden). The document store installs the
// lookup when it is built; without one there is no current note. Tests may
// install their own. GUI thread only.
#pragma once

#include "core/Vector2.h"

namespace Sartorine {

// The lookup fills the box's lower-left and upper-right corners and answers
// whether there is a current note; null makes CurrentCommentBox answer false.
// Answers the lookup installed before.
using CommentBoxLookup = bool (*)(Vector2& min, Vector2& max);
CommentBoxLookup SetCurrentCommentBoxLookup(CommentBoxLookup lookup);
bool CurrentCommentBox(Vector2& min, Vector2& max);

} // namespace Sartorine
