// PatternEditor: the commands that show, hide, activate, deactivate and
// reverse seam-line pairs, each recorded as one undo step of the pairs it
// changed.
#include "editor/PatternEditor.h"

#include "editor/EditorRecords.h"

#include "editor/UnReActivatePatternAndSeamLine.h"
#include "editor/UnReReverseSeamLine.h"
#include "editor/UnReShowHideSeamLine.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SeamLinePair.h"

#include <utility>
#include <vector>

namespace Sartorine {

namespace {

// Which pairs a command takes.
enum class Scope { Selected, OfCurrentPattern, All };

// One side on the pattern is enough, so a pair that joins two patterns counts for both of them. A
// side without an owner shape is passed over.
bool Touches(const SeamLinePair& pair, const Transformer* pattern)
{
    for (const SeamLine* line : {&pair.firstLine, &pair.secondLine})
        if (line->OwnerShape && line->OwnerShape->GetOwnerPattern() == pattern) return true;
    return false;
}

// The pairs of the scope whose flag differs from the value, in garment
// order; each is given the value by `set` as it is taken.
template <class Get, class Set>
std::vector<SeamLinePair*> ChangePairs(PatternEditor& editor, Scope scope, bool value, Get get,
                                       Set set)
{
    std::vector<SeamLinePair*> changed;
    const Transformer* pattern = nullptr;
    // The current pattern is the one that owns pickedShape. Without a shape or an owner the list
    // comes back empty, so no flag changes and the callers record no undo step.
    if (scope == Scope::OfCurrentPattern) {
        if (!editor.pickedShape) return changed;
        pattern = editor.pickedShape->GetOwnerPattern();
        if (!pattern) return changed;
    }
    for (SeamLinePair* pair : editor.seamLinePairs) {
        // A pair that already has the value is left out, so an undo step names just the pairs that
        // really changed. With flags true, false, false and the value true, the last two pairs are
        // set and returned; a second run returns none.
        if (!pair || get(*pair) == value) continue;
        if (scope == Scope::Selected && !pair->IsSelected()) continue;
        if (scope == Scope::OfCurrentPattern && !Touches(*pair, pattern)) continue;
        set(*pair, value);
        changed.push_back(pair);
    }
    return changed;
}

void ChangeVisibility(PatternEditor& editor, Scope scope, bool visible)
{
    std::vector<SeamLinePair*> changed = ChangePairs(
        editor, scope, visible, [](const SeamLinePair& p) { return p.GetShow(); },
        [](SeamLinePair& p, bool v) { p.SetShow(v); });
    // The flags have already changed when the undo step is built, so the step starts out from the
    // new state. An empty list adds no step.
    if (!changed.empty()) editor.AddUndo(new UnReShowHideSeamLine(&editor, std::move(changed)));
}

void ChangeActivation(PatternEditor& editor, Scope scope, bool active)
{
    std::vector<SeamLinePair*> changed = ChangePairs(
        editor, scope, active, [](const SeamLinePair& p) { return p.GetActivate(); },
        [](SeamLinePair& p, bool v) {
            p.SetActivate(v);
            // Each side has its own Active flag, which must follow the pair's. ChangePairs
            // compares the pair's flag alone, so the sides are written just when that one differs.
            p.firstLine.Active = p.secondLine.Active = v;
        });
    if (!changed.empty())
        editor.AddUndo(new UnReActivatePatternAndSeamLine(&editor, std::move(changed)));
}

// The pattern of the current shape, null without one.
const Transformer* CurrentPatternOf(const PatternEditor& editor)
{
    return editor.pickedShape ? editor.pickedShape->GetOwnerPattern() : nullptr;
}

} // namespace

void PatternEditor::SetSelectedSeamsVisible(bool visible)
{
    // This command reads and writes the seamShown field itself, while ShowSelectedSeamLines goes
    // through GetShow and SetShow.
    std::vector<SeamLinePair*> changed = ChangePairs(
        *this, Scope::Selected, visible, [](const SeamLinePair& p) { return p.seamShown; },
        [](SeamLinePair& p, bool v) { p.seamShown = v; });
    if (changed.empty()) return;
    // Without the undo layer's maker the change stays, unrecorded.
    if (auto make = EditorRecords().showHideSeam) AddUndo(make(this, changed));
}

// Looks for a counterexample: one inactive pair on the pattern gives false. A pattern without
// pairs gives true, here and in AreAllPatternSeamLinesInactive, so neither result is the negation
// of the other. With one active and one inactive pair both are false.
bool PatternEditor::AreAllPatternSeamLinesActive()
{
    const Transformer* pattern = CurrentPatternOf(*this);
    if (!pattern) return false;
    for (const SeamLinePair* pair : seamLinePairs)
        if (pair && !pair->GetActivate() && Touches(*pair, pattern)) return false;
    return true;
}

bool PatternEditor::AreAllPatternSeamLinesInactive()
{
    // No current pattern gives false, unlike a pattern that merely has no pairs.
    const Transformer* pattern = CurrentPatternOf(*this);
    if (!pattern) return false;
    for (const SeamLinePair* pair : seamLinePairs)
        if (pair && pair->GetActivate() && Touches(*pair, pattern)) return false;
    return true;
}

// The first pair in list order that touches the pattern decides alone. If it is hidden and a later
// one is shown, the result is still false; a pattern without pairs also gives false.
bool PatternEditor::IsPatternSeamLineVisible()
{
    const Transformer* pattern = CurrentPatternOf(*this);
    if (!pattern) return false;
    for (const SeamLinePair* pair : seamLinePairs)
        if (pair && Touches(*pair, pattern)) return pair->GetShow();
    return false;
}

void PatternEditor::ShowSelectedSeamLines(bool visible)
{
    ChangeVisibility(*this, Scope::Selected, visible);
}

void PatternEditor::SetPatternSeamLinesVisible(bool visible)
{
    ChangeVisibility(*this, Scope::OfCurrentPattern, visible);
}

// Scope::All reads neither the selection nor pickedShape, so this works with no current shape.
void PatternEditor::ShowAllSeamLines() { ChangeVisibility(*this, Scope::All, true); }

void PatternEditor::SetSelectedSeamLinesActive(bool active)
{
    ChangeActivation(*this, Scope::Selected, active);
}

void PatternEditor::SetPatternSeamLinesActive(bool active)
{
    ChangeActivation(*this, Scope::OfCurrentPattern, active);
}

void PatternEditor::ActivateAllSeamLines() { ChangeActivation(*this, Scope::All, true); }

void PatternEditor::ReverseSeamLine()
{
    std::vector<SeamLinePair*> reversed;
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair || !pair->IsSelected()) continue;
        // Just the first side is handed to Reverse; the second keeps its ends and direction. There
        // is no target value to compare with, so every selected pair changes and is recorded.
        UnReReverseSeamLine::Reverse(pair->firstLine);
        reversed.push_back(pair);
    }
    if (!reversed.empty()) AddUndo(new UnReReverseSeamLine(this, std::move(reversed)));
}

} // namespace Sartorine
