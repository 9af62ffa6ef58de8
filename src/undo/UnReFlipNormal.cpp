/*
 * Undoes a flip of pattern normals by flipping the same patterns again, and marks them for
 * updating.
 */
#include "undo/UnReFlipNormal.h"

#include "pattern/pieces/Pattern.h"

#include <algorithm>

namespace Sartorine {

UnReFlipNormal::UnReFlipNormal(Editor2D* editor, std::vector<Pattern*> patterns_)
    : UnReFunctionCloth(editor),
      patterns(std::move(patterns_))
{
}

void UnReFlipNormal::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (Pattern* p : patterns)
        if (p) p->FlipNormal();
}

int UnReFlipNormal::StampUpdateLevel()
{
    // Raises lower levels to 6 and keeps higher ones: 3 becomes 6, 7 stays 7.
    for (Pattern* p : patterns)
        if (p) p->UpdateLevel = std::max(p->UpdateLevel, 6);
    return 6;
}

} // namespace Sartorine
