/*
 * Flips the hole flag of the listed shapes; since a flip cancels itself, no earlier state is
 * stored, and the two directions need no separate code.
 */
#include "editor/UnReConvertToHole.h"

#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>

namespace Sartorine {

UnReConvertToHole::UnReConvertToHole(Editor2D* owner, const std::vector<Shape2D*>& shapes_)
    : UnReFunctionCloth(owner), shapes(shapes_)
{
    if (owner && owner->mainFrame) owner->mainFrame->SelectInBrowsers(nullptr);
}

void UnReConvertToHole::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (Shape2D* shape : shapes) {
        if (!shape) continue;
        shape->IsHole = !shape->IsHole;
        shape->ResetColor();
    }
}

int UnReConvertToHole::StampUpdateLevel()
{
    // The level is only ever raised here: a shape at 3 goes to 7, one at 9 stays at 9.
    for (Shape2D* shape : shapes)
        if (shape) shape->UpdateLevel = std::max(shape->UpdateLevel, 7);
    return 7;
}

} // namespace Sartorine
