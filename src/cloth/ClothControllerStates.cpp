// ClothController: switching selected patterns in and out of the
// simulation, freezing and strengthening them, and pressing seams to the
// fold the cloth has taken. The operations report what they changed; the
// 3D commands build the undo steps from that, the press records its own.
#include "cloth/ClothController.h"

#include "cloth/ClothSteps.h"
#include "core/Failure.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>

namespace Sartorine {

namespace {

// The strips of the selected pipings take part in the change as selected
// patterns; afterwards every strip is deselected.
void SelectStripsOfSelectedPipings(const std::vector<Piping*>& pipings)
{
    // This sets the selection and nothing else. The strip itself is changed by the caller's later
    // walk over patterns, so the call has to come before that walk.
    for (Piping* piping : pipings)
        if (piping && piping->IsSelected() && piping->pattern) piping->pattern->Select();
}

void DeselectPipingStrips(const std::vector<Piping*>& pipings)
{
    for (Piping* piping : pipings)
        if (piping && piping->pattern) piping->pattern->Deselect();
}

// Active and frozen together is a state the operations below refuse: the pattern is reported
// through the assertion and the caller skips it. The number passed in lets each operation report
// under its own.
bool ActiveAndFrozen(const Pattern* p, int line)
{
    if (!(p->active && p->frozen)) return false;
    stAssert(false, "ClothController", line);
    return true;
}

} // namespace

// The three lists grow in step: oldActive[k] and oldFrozen[k] belong to changed[k]. They are
// appended to, not cleared. Activating a frozen, inactive pattern records false and true and
// leaves it active and unfrozen; deactivating does not touch the frozen flag here.
void ClothController::SetActiveOfSelectedPatterns(bool activate, PatternList& changed, std::vector<bool>& oldActive,
                                                  std::vector<bool>& oldFrozen)
{
    SelectStripsOfSelectedPipings(pipings);
    bool structureChanged = false;
    for (Pattern* p : patterns) {
        if (!p || ActiveAndFrozen(p, 11628) || !p->IsSelected()) continue;
        if (activate && !p->active) {
            changed.push_back(p);
            oldActive.push_back(p->active);
            oldFrozen.push_back(p->frozen);
            p->SetActive(true);
            // Without this a frozen pattern would end up both active and frozen, which
            // ActiveAndFrozen rejects.
            p->frozen = false;
            if (MatShape* shape = p->GetRenderShape()) shape->SetDrawMode(0);
            structureChanged = true;
        } else if (!activate && p->active) {
            changed.push_back(p);
            oldActive.push_back(p->active);
            oldFrozen.push_back(p->frozen);
            p->SetActive(false);
        }
    }
    RefreshPatternStates(structureChanged);
    DeselectPipingStrips(pipings);
}

void ClothController::SetFrozenOfSelectedPatterns(PatternList& changed, std::vector<bool>& oldActive,
                                                  std::vector<bool>& oldFrozen, SeamLinePairList& activatedPairs,
                                                  bool freeze)
{
    SelectStripsOfSelectedPipings(pipings);
    bool structureChanged = false;
    for (Pattern* p : patterns) {
        if (!p || ActiveAndFrozen(p, 11702) || !p->IsSelected() || bool(p->frozen) == freeze) continue;
        // Has to be read before SetActive below: unfreezing an inactive pattern brings it into the
        // simulation, while freezing does not count as a structure change.
        if (!freeze && !p->active) structureChanged = true;
        changed.push_back(p);
        oldActive.push_back(p->active);
        oldFrozen.push_back(p->frozen);
        if (!freeze) p->SetActive(true);
        p->SetFrozen(freeze);
    }
    // Freezing also switches on the seams that tie a selected pattern to one taking part as active
    // or frozen. It runs after the loop above, so it sees the new states. A seam to an inactive,
    // unfrozen neighbour that is not selected stays off.
    if (freeze)
        for (SeamLinePair* pair : seamLinePairs) {
            if (!pair || pair->activate) continue;
            Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
            Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
            if (!a || !b) continue;
            const bool joins = (a->IsSelected() && (b->active || b->frozen)) ||
                               (b->IsSelected() && (a->active || a->frozen));
            if (!joins) continue;
            // Just the pairs that were off are listed, so switching the listed ones off again
            // brings back the earlier state.
            activatedPairs.push_back(pair);
            pair->activate = true;
            pair->firstLine.Active = true;
            pair->secondLine.Active = true;
        }
    RefreshPatternStates(structureChanged);
    DeselectPipingStrips(pipings);
}

// No list of old values is needed: a pattern enters changed only if its flag was the opposite of
// strengthen.
void ClothController::SetStrengthenedOfSelectedPatterns(bool strengthen, PatternList& changed)
{
    for (Pattern* p : patterns) {
        if (!p || ActiveAndFrozen(p, 11761)) continue;
        if (!p->IsSelected() || bool(p->strengthened) == strengthen) continue;
        changed.push_back(p);
        p->SetStrengthened(strengthen);
    }
}

void ClothController::SetSeamFoldsFromShape(Pattern* pressed, const PatternList& others, SeamLinePairList& pairs)
{
    pairs.elements.clear();
    auto listed = [&](const Pattern* p) { return std::find(others.begin(), others.end(), p) != others.end(); };
    for (SeamLinePair* pair : seamLinePairs) {
        // A side with fewer than two mesh vertices has no seam edge to take a fold from.
        if (!pair || !pair->ConnectsPatterns() || pair->firstLine.MeshVertexIndices.size() < 2 ||
            pair->secondLine.MeshVertexIndices.size() < 2)
            continue;
        const Pattern* a = SeamLinePair::OwningPattern(pair->firstLine);
        const Pattern* b = SeamLinePair::OwningPattern(pair->secondLine);
        if ((a == pressed && listed(b)) || (b == pressed && listed(a))) pairs.push_back(pair);
    }
    if (pairs.empty()) return;
    std::vector<SeamLinePair*> targets(pairs.begin(), pairs.end());
    std::vector<float> before;
    for (SeamLinePair* pair : targets) {
        // Read before SetFoldFromShape replaces it; before[k] belongs to targets[k].
        before.push_back(pair->GetFoldValue());
        pair->SetFoldFromShape();
    }
    // Without a steps port the folds are still set, but no step is recorded.
    if (ClothSteps* steps = ClothStepsPort()) steps->RecordSeamFolds(targets, before);
}

} // namespace Sartorine
