/*
 * Writes the kept whole values to their targets, swaps the two value sets and, when asked to,
 * refreshes the seams and the panel.
 */
#include "undo/UnReSetStitchProperties.h"

#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "editor/PatternEditor.h"

#include <utility>

namespace Sartorine {

template <class P> void UnReSetWholeProperty<P>::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < targets.size() && i < nextValues.size(); ++i)
        if (targets[i]) AssignWholeProperty(*targets[i], P(nextValues[i]));
    std::swap(nextValues, otherValues);
    if (!refreshSeams) return;
    if (editor) RefreshSeamsAndThickLines(*editor);
    if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
}

// The template's Undo is defined in this file, so each property type needs its instantiation here
// to link.
template class UnReSetWholeProperty<MultiStitchProperty>;
template class UnReSetWholeProperty<SeamAllowanceProperty>;

} // namespace Sartorine
