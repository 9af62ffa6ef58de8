#include "undo/UnReChangeThickParametricLine.h"

#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/Editor2D.h"
#include "editor/PatternEditor.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SewingStyleProperty.h"
#include "undo/UndoSteps.h"

#include <algorithm>
#include <utility>

namespace Sartorine {

namespace {

void ReferenceLineStyles(const std::vector<ThickParametricLine*>& lines,
                         std::vector<SewingStyleProperty*>& out)
{
    for (ThickParametricLine* line : lines) {
        SewingStyleProperty* style = line ? line->SewingStyle : nullptr;
        if (!style || std::find(out.begin(), out.end(), style) != out.end()) continue;
        out.push_back(style);
        ++style->referenceCount;
    }
}

// The lists of this store hold no references, so nothing is swept here: an
// unused listed style must stay listed.
SewingStylePropertyLibrary* ShownStyles()
{
    GarmentStore* store = DocumentStore();
    return store ? &store->SewingStyleList() : nullptr;
}

// The owning list behind the shown one, when the store has it.
ElementPointerLibrary<SewingStyleProperty>* BackingStyles(SewingStylePropertyLibrary* shown)
{
    return shown && shown->linkedLibrary != shown ? shown->linkedLibrary : nullptr;
}

void DropReferences(std::vector<SewingStyleProperty*>& styles)
{
    for (SewingStyleProperty* style : styles)
        if (style) style->MinusRefer();
    styles.clear();
}

// A loaded style that was unlisted by undo and that nothing uses any more
// leaves both lists and goes.
void ForgetUnlisted(SewingStyleProperty* loaded)
{
    if (!loaded || loaded->referenceCount != 0 || loaded->GetFlagA()) return;
    auto drop = [loaded](auto& list) {
        auto& e = list.elements;
        e.erase(std::remove(e.begin(), e.end(), loaded), e.end());
    };
    SewingStylePropertyLibrary* shown = ShownStyles();
    if (shown) drop(*shown);
    if (auto* backing = BackingStyles(shown)) drop(*backing);
    delete loaded;
}

// The line takes the style (its reference moves) and rebuilds its bands.
void GiveStyle(ThickParametricLine* line, SewingStyleProperty* style)
{
    if (!line) return;
    line->SetSewingStyle(style, true);
}

// The panels, the seams' bands and the views after the lines changed.
void RefreshAfterChange(Editor2D* owner, bool showProperties)
{
    if (owner) {
        if (MainFrameBase* frame = MainFrame()) {
            frame->RebuildSewingStyleList();
            if (showProperties) frame->ShowSewingStyleSelectionProperties();
        }
        RefreshSeamsAndThickLines(*owner);
        RequestView2DRedraw();
    }
    RequestRedraw3D();
}

} // namespace

UnReChangeThickParametricLine::UnReChangeThickParametricLine(Editor2D* owner,
                                                             std::vector<int32_t> before,
                                                             std::vector<int32_t> after,
                                                             std::vector<ThickParametricLine*> changed,
                                                             int32_t level)
    : UnReFunctionCloth(owner),
      updateLevel(level),
      lines(std::move(changed)),
      firstIndices(std::move(before)),
      secondIndices(std::move(after)),
      ownerEditor(owner)
{
    ReferenceLineStyles(lines, referencedStyles);
    RefreshAfterChange(owner, false);
}

UnReChangeThickParametricLine::~UnReChangeThickParametricLine() { DropReferences(referencedStyles); }

void UnReChangeThickParametricLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    std::swap(firstIndices, secondIndices);
    SewingStylePropertyLibrary* shown = ShownStyles();
    for (size_t i = 0; i < lines.size() && i < secondIndices.size(); ++i)
        GiveStyle(lines[i], shown ? shown->GetAt(secondIndices[i]) : nullptr);
    RefreshAfterChange(ownerEditor, false);
}

UnReChangeThickParametricLineFromFile::UnReChangeThickParametricLineFromFile(
    Editor2D* owner, std::vector<SewingStyleProperty*> before, std::vector<SewingStyleProperty*> after,
    std::vector<ThickParametricLine*> changed)
    : UnReFunctionCloth(owner),
      lines(std::move(changed)),
      firstStyles(std::move(before)),
      secondStyles(std::move(after)),
      ownerEditor(owner)
{
    ReferenceLineStyles(lines, referencedStyles);
    if (!referencedStyles.empty()) {
        SewingStyleProperty* loaded = referencedStyles.front();
        SewingStylePropertyLibrary* shown = ShownStyles();
        if (shown) shown->push_back(loaded);
        if (auto* backing = BackingStyles(shown)) backing->push_back(loaded);
        loaded->SetFlagA();
    }
    RefreshAfterChange(owner, true);
}

UnReChangeThickParametricLineFromFile::~UnReChangeThickParametricLineFromFile()
{
    SewingStyleProperty* loaded = referencedStyles.empty() ? nullptr : referencedStyles.front();
    DropReferences(referencedStyles);
    ForgetUnlisted(loaded);
}

void UnReChangeThickParametricLineFromFile::Apply(Editor2D* editor, bool listed)
{
    SwapSyncFlag(editor);
    std::swap(firstStyles, secondStyles);
    for (size_t i = 0; i < lines.size() && i < secondStyles.size(); ++i) GiveStyle(lines[i], secondStyles[i]);
    if (!referencedStyles.empty()) {
        if (listed)
            referencedStyles.front()->SetFlagA();
        else
            referencedStyles.front()->DeselectAndClearFlagA();
    }
    RefreshAfterChange(ownerEditor, true);
}

} // namespace Sartorine
