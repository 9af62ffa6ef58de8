// The 3D window's visibility and simulation-state commands on the garment:
// the selected patterns hidden, every pattern shown, the selected ones
// activated or deactivated (with their seam pairs), frozen, unfrozen and
// strengthened, each as one undo step; and the picked pattern's state as
// the main window's context menu asks it.
#include "view/QtView3D.h"

#include "cloth/ClothController.h"
#include "core/Element.h"
#include "core/form/VestoriaClass.h"
#include "editor/PatternEditor.h"
#include "editor/UnReActivatePatternAndSeamLine.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "scene/DrawContext.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"
#include "undo/UnReShowHide3D.h"
#include "view/ToolFactory.h"
#include "view/ViewSession.h"
#include "view/ViewShared.h"

#include <QAction>

#include <vector>

namespace Sartorine {

namespace {

// Render shape, shown-in-3D flag and lines of each pattern take the value;
// the patterns' flags before come back in order.
void SetShownIn3D(const std::vector<Pattern*>& patterns, bool shown, std::vector<bool>& before)
{
    // The flags are appended, so before must come in empty to match the patterns index by index.
    // The patterns must not be null; both callers filter them out.
    before.reserve(patterns.size());
    for (Pattern* p : patterns) {
        // The old flag has to be read before the new one is written below, or the undo record
        // would hold the new state.
        before.push_back(p->shownIn3D != 0);
        // A pattern may have no render shape yet; its own flag and its lines still take the value.
        if (MatShape* render = p->GetRenderShape()) render->shown = shown;
        p->shownIn3D = shown ? 1 : 0;
        p->SetLinesShownIn3D(shown);
    }
}

// Both lists must have the same length and order, since before[i] is the old flag of patterns[i].
// Without a current pattern editor the change stands but no undo step is added.
void RecordShownIn3D(const std::vector<Pattern*>& patterns, const std::vector<bool>& before)
{
    if (PatternEditor* editor = CurrentPatternEditor())
        editor->AddUndo(new UnReShowHide3DPattern(editor, patterns, before));
}

std::vector<Pattern*> SelectedPatternsOf(ClothController& cloth)
{
    std::vector<Pattern*> out;
    for (Pattern* p : cloth.patterns)
        if (p && p->IsSelected()) out.push_back(p);
    return out;
}

} // namespace

// Asks the tool factory for the id picked by the current action. Id 0 means nothing was picked, so
// null comes back, as it does without an action or a factory.
Element* QtView3D::PickedElement()
{
    int id = 0;
    ToolFactory* tools = GetToolFactory();
    if (!currentAction || !tools || !tools->PickedId(currentAction, id) || id == 0) return nullptr;
    return FindElementById(unsigned(id));
}

// A picked piping stands for the pattern of its strip, which can be null; other elements count
// only if they are patterns. Commands that must work on strips use this instead of casting
// PickedElement themselves.
Pattern* QtView3D::PickedPatternOrStrip()
{
    Element* picked = PickedElement();
    if (auto* piping = dynamic_cast<Piping*>(picked)) return piping->pattern;
    return dynamic_cast<Pattern*>(picked);
}

void QtView3D::OnHide3DPattern()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    const std::vector<Pattern*> patterns = SelectedPatternsOf(*cloth);
    std::vector<bool> before;
    SetShownIn3D(patterns, false, before);
    RecordShownIn3D(patterns, before);
    // The gizmo goes too, so that it does not stay behind where a hidden pattern was.
    if (currentAction) currentAction->ShowGizmo(false);
    RequestRedraw(false);
}

void QtView3D::OnShowAll3DPattern()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    std::vector<Pattern*> patterns;
    // Patterns already shown are listed as well; the old flags keep a mixed state apart, for
    // example shown, hidden, shown.
    for (Pattern* p : cloth->patterns)
        if (p) patterns.push_back(p);
    std::vector<bool> before;
    SetShownIn3D(patterns, true, before);
    RecordShownIn3D(patterns, before);
    RequestRedraw(false);
}

void QtView3D::OnActivate3DPattern()
{
    // Reached by its shortcut too, with nothing picked or no garment.
    ClothController* cloth = SessionCloth();
    auto* picked = dynamic_cast<Pattern*>(PickedElement());
    if (!cloth || !picked) return;
    PatternList changed;
    std::vector<bool> oldActive, oldFrozen;
    // The picked pattern alone decides the direction for the whole selection. If it is inactive
    // and the others are mixed, activation is asked for all of them.
    cloth->SetActiveOfSelectedPatterns(!picked->active, changed, oldActive, oldFrozen);
    if (changed.empty()) return;
    if (PatternEditor* editor = CurrentPatternEditor())
        editor->AddUndo(new UnReActivatePatternAndSeamLine(editor, cloth->patterns, changed, {}, oldActive,
                                                           oldFrozen));
}

void QtView3D::OnActivatePatternWithSeamLine()
{
    ClothController* cloth = SessionCloth();
    Pattern* picked = cloth ? PickedPatternOrStrip() : nullptr;
    if (!picked) return;
    // Kept in a local because the next call may change picked->active, and the seam pairs must get
    // the same direction as the patterns.
    const bool activate = !picked->active;
    PatternList changed;
    std::vector<bool> oldActive, oldFrozen;
    cloth->SetActiveOfSelectedPatterns(activate, changed, oldActive, oldFrozen);
    std::vector<SeamLinePair*> pairs;
    // The patterns change first: when two selected patterns are both being activated, the seam
    // between them can go on only once each sees the other active.
    SetSeamPairsActiveForSelectedPatterns(pairs, *cloth, activate);
    // A change of either kind is enough for an undo step, as seams can change while the patterns
    // already have the wanted state.
    if (changed.empty() && pairs.empty()) return;
    if (PatternEditor* editor = CurrentPatternEditor())
        editor->AddUndo(new UnReActivatePatternAndSeamLine(editor, cloth->patterns, changed, std::move(pairs),
                                                           oldActive, oldFrozen));
}

// A pair joining two selected patterns is met twice, but on the second visit it already has the
// wanted state and is skipped, so it enters changed once.
void QtView3D::SetSeamPairsActiveForSelectedPatterns(std::vector<SeamLinePair*>& changed, ClothController& cloth,
                                                     bool activate)
{
    for (Pattern* p : cloth.patterns)
        if (p && p->IsSelected()) SetSeamPairsActiveForPattern(p, changed, cloth, activate);
}

void QtView3D::SetSeamPairsActiveForPattern(Pattern* pattern, std::vector<SeamLinePair*>& changed,
                                            ClothController& cloth, bool activate)
{
    // A frozen pattern counts as present even when it is not active, so a seam may be activated
    // against it.
    auto present = [](const Pattern* p) { return p && (p->active || p->frozen); };
    for (SeamLinePair* pair : cloth.seamLinePairs) {
        if (!pair || pair->GetActivate() == activate) continue;
        const Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
        const Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
        // Activation needs the pattern on one side and a present pattern on the other;
        // deactivation needs the pattern on either side. A seam from A to B stays off when A is
        // activated while B is neither active nor frozen, but goes off as soon as A or B is
        // deactivated.
        const bool take = activate ? (a == pattern && present(b)) || (b == pattern && present(a))
                                   : a == pattern || b == pattern;
        if (!take) continue;
        changed.push_back(pair);
        pair->SetActivate(activate);
        // Both lines carry their own flag, which must match the pair's.
        pair->firstLine.Active = pair->secondLine.Active = activate;
    }
}

// The pick only has to exist, as a pattern or a strip; what is frozen is the selection. The
// controller also returns the seam pairs involved, so that one undo record covers patterns and
// seams.
void QtView3D::SetSelectedPatternsFrozen(bool freeze)
{
    ClothController* cloth = SessionCloth();
    if (!cloth || !PickedPatternOrStrip()) return;
    PatternList changed;
    std::vector<bool> oldActive, oldFrozen;
    SeamLinePairList pairs;
    cloth->SetFrozenOfSelectedPatterns(changed, oldActive, oldFrozen, pairs, freeze);
    if (changed.empty()) return;
    if (PatternEditor* editor = CurrentPatternEditor())
        editor->AddUndo(new UnReActivatePatternAndSeamLine(editor, cloth->patterns, changed,
                                                           std::vector<SeamLinePair*>(pairs.begin(), pairs.end()),
                                                           oldActive, oldFrozen));
}

// Shows one of the two menu actions and hides the other. In the animation work mode their
// visibility is left alone.
void QtView3D::ShowFreezeActions(bool freezeShown)
{
    if (!form || Drawing().workMode == ViewShared::kAnimationWorkMode) return;
    form->actionFreeze_Only_Pattern->setVisible(freezeShown);
    form->actionUnFreeze_Only_Pattern->setVisible(!freezeShown);
}

void QtView3D::OnSetFreezePattern()
{
    SetSelectedPatternsFrozen(true);
    ShowFreezeActions(false);
}

void QtView3D::OnSetUnFreezePattern()
{
    SetSelectedPatternsFrozen(false);
    ShowFreezeActions(true);
}

void QtView3D::OnPatternStrengthen()
{
    ClothController* cloth = SessionCloth();
    auto* picked = cloth ? dynamic_cast<Pattern*>(PickedElement()) : nullptr;
    if (!picked) return;
    // Read before the controller call, which may change the picked pattern. This one value gives
    // both the new state, its opposite, and the old state of the whole undo record.
    const bool old = picked->strengthened != 0;
    PatternList changed;
    cloth->SetStrengthenedOfSelectedPatterns(!old, changed);
    if (PatternEditor* editor = CurrentPatternEditor())
        editor->AddUndo(
            new UnReStrengthenPattern(editor, std::vector<Pattern*>(changed.begin(), changed.end()), old));
}

// With no pattern picked the answer is true, unlike the other state questions, which then answer
// false. A style of 1 is the only one that counts as not flat.
bool QtView3D::IsPickedPatternFlat()
{
    auto* picked = dynamic_cast<Pattern*>(PickedElement());
    return !picked || picked->GetArrangementShapeStyle() != 1;
}

bool QtView3D::IsPickedPatternActive()
{
    Pattern* picked = PickedPatternOrStrip();
    return picked && picked->active;
}

bool QtView3D::IsPickedPatternFrozen()
{
    Pattern* picked = PickedPatternOrStrip();
    return picked && picked->frozen;
}

// Only a directly picked pattern is asked; a picked piping answers false here, while the active
// and frozen questions look at its strip.
bool QtView3D::IsPickedPatternStrengthened()
{
    auto* picked = dynamic_cast<Pattern*>(PickedElement());
    return picked && picked->strengthened;
}

} // namespace Sartorine
