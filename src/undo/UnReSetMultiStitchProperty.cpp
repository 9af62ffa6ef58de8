/*
 * Writes stored stitch property values onto the live targets and swaps the two value lists, so
 * each application prepares the next. The constructor reads otherValues from the targets, so they
 * must already hold the changed values.
 */
#include "undo/UnReSetMultiStitchProperty.h"

#include "core/frame/MainFrameBase.h"
#include "editor/PatternEditor.h"

namespace Sartorine {

UnReSetMultiStitchProperty::UnReSetMultiStitchProperty(Editor2D* owner, std::vector<MultiStitchProperty*> targets_,
                                                       std::vector<MultiStitchProperty> before, bool refresh_)
    : UnReFunctionCloth(owner), targets(std::move(targets_)), nextValues(std::move(before)), refresh(refresh_)
{
    refreshProperties = true;
    otherValues.reserve(targets.size());
    for (MultiStitchProperty* target : targets) otherValues.push_back(*target);
}

void UnReSetMultiStitchProperty::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < targets.size() && i < nextValues.size(); ++i)
        if (targets[i] && targets[i] != &nextValues[i]) *targets[i] = nextValues[i];
    std::swap(nextValues, otherValues);
    // Without refresh the values still change, but the seams, thick lines and style panel are not
    // updated here.
    if (!refresh) return;
    if (auto* pattern = dynamic_cast<PatternEditor*>(editor)) RefreshSeamsAndThickLines(*pattern);
    if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
}

} // namespace Sartorine
