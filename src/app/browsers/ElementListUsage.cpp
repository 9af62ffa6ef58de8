// The usage marks of the sewing-style list: which styles the selection and
// the seams use, walked once per refresh.
#include "app/browsers/STElementListWidgetT.h"

#include "cloth/ClothController.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"

namespace Sartorine {

namespace {

template <typename Mark> void ForEachStyleUse(ClothItems& items, Mark mark)
{
    for (SeamLinePair* pair : items.seamLinePairs) {
        if (!pair) continue;
        for (SeamLine* line : {&pair->firstLine, &pair->secondLine})
            if (line->SewingStyle) mark(line->SewingStyle, pair->IsSelected());
    }
    for (Pattern* pattern : items.patterns) {
        if (!pattern) continue;
        auto thick = [&mark](Shape2D* shape) {
            for (ThickParametricLine* line : shape->ThickLines)
                if (line && line->SewingStyle) mark(line->SewingStyle, line->IsSelected());
        };
        thick(pattern);
        for (Shape2D* inner : pattern->innerShapes)
            if (inner) thick(inner);
    }
}

} // namespace

void MarkSewingStylesInUse(ElementPointerLibrary<SewingStyleProperty>& library)
{
    ElementPointerLibrary<SewingStyleProperty>* mirror = library.linkedLibrary;
    if (mirror)
        for (SewingStyleProperty* style : *mirror)
            if (style) style->SetFlagCValue(false);
    for (SewingStyleProperty* style : library)
        if (style) style->SetFlagDValue(false);
    auto mark = [mirror](SewingStyleProperty* style, bool selected) {
        style->SetFlagDValue(true);
        if (mirror && selected) style->SetFlagCValue(true);
    };
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) ForEachStyleUse(*editor, mark);
    if (ClothController* cloth = gLibrary.currentClothController) ForEachStyleUse(*cloth, mark);
}

} // namespace Sartorine
