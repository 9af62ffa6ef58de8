/*
 * Undoes and redoes activity changes by exchange: Undo puts the stored flags and positions in
 * place and keeps the ones it replaced, so running it again goes the other way. Pairs need no
 * stored state, because their flag is simply inverted. A record made from pairs alone has no cloth
 * patterns, which is how Undo knows to leave the garment alone.
 */
#include "editor/UnReActivatePatternAndSeamLine.h"

#include "core/frame/ViewRedraws.h"
#include "editor/Editor2D.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <utility>

namespace Sartorine {

UnReActivatePatternAndSeamLine::UnReActivatePatternAndSeamLine(Editor2D* editor,
                                                               std::vector<SeamLinePair*> changed)
    : UnReFunctionCloth(editor),
      pairs(std::move(changed))
{
    // Reads the member, since the parameter of the constructor has already been moved from.
    RefreshSeamLinePairRows(editor, pairs);
    // A pair's threads in 3D take its activity's colour.
    RedrawBothViews(editor ? editor->mainFrame : nullptr);
}

UnReActivatePatternAndSeamLine::UnReActivatePatternAndSeamLine(
    Editor2D* editor, const PatternList& cloth, const PatternList& changed, std::vector<SeamLinePair*> changedPairs,
    const std::vector<bool>& active, const std::vector<bool>& frozen)
    : UnReFunctionCloth(editor)
{
    auto fits = [&](const std::vector<bool>& bits) { return bits.empty() || bits.size() == changed.size(); };
    // Three changed patterns with two bits stop here, before anything is stored, so a later Undo
    // finds no patterns or pairs to change.
    if (!fits(active) || !fits(frozen)) return;
    clothPatterns = cloth;
    changedPatterns = changed;
    pairs = std::move(changedPairs);
    activeBits = active;
    frozenBits = frozen;
    // The solver set-up follows the new states on the next step.
    if (GarmentLink* garment = CurrentGarment(); garment && garment->HasSimulationData())
        garment->ResetSimulationData();
    CapturePositions();
    RefreshSeamLinePairRows(editor, pairs);
    RedrawBothViews(editor ? editor->mainFrame : nullptr);
}

// A null pattern or one without vertices gets a count of 0 and an empty list, so entry i keeps
// belonging to cloth pattern i. Two vertices give six floats.
void UnReActivatePatternAndSeamLine::CapturePositions()
{
    positions.assign(clothPatterns.size(), {});
    vertexCounts.assign(clothPatterns.size(), 0);
    for (size_t i = 0; i < clothPatterns.size(); ++i) {
        const Pattern* p = clothPatterns[i];
        const uint32_t n = p && p->Mesh3D::vertices ? p->Mesh3D::vertexCount : 0;
        std::vector<float>& xyz = positions[i];
        xyz.reserve(size_t(n) * 3);
        for (uint32_t k = 0; k < n; ++k) {
            const Vector3& v = p->Mesh3D::vertices[k];
            xyz.insert(xyz.end(), {v.x, v.y, v.z});
        }
        vertexCounts[i] = int(n);
    }
}

void UnReActivatePatternAndSeamLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // Records of the seam-line commands hold no patterns and leave the
    // garment's states, positions and simulation alone.
    GarmentLink* garment = clothPatterns.empty() ? nullptr : CurrentGarment();
    if (garment) {
        bool wake = false;
        for (size_t i = 0; i < changedPatterns.size(); ++i) {
            Pattern* p = changedPatterns[i];
            if (!p) continue;
            if (i < activeBits.size()) {
                // Must be tested before the flags are exchanged. A pattern now inactive or frozen
                // whose stored bit is active sets wake for the whole garment.
                if ((!p->active || p->frozen) && activeBits[i]) wake = true;
                const bool was = p->active;
                p->SetActive(activeBits[i]);
                activeBits[i] = was;
            }
            if (i < frozenBits.size()) {
                const bool was = p->frozen;
                p->SetFrozen(frozenBits[i]);
                frozenBits[i] = was;
            }
        }
        garment->RefreshPatternStates(wake);
        if (garment->HasSimulationData()) garment->ResetSimulationData();
        // The stored positions are moved out before CapturePositions refills the same members with
        // the current ones. Restoring first would lose the current positions, and the next
        // exchange would have nothing to return to.
        std::vector<std::vector<float>> stored = std::move(positions);
        std::vector<int> storedCounts = std::move(vertexCounts);
        CapturePositions();
        garment->RestorePatternPositions(clothPatterns, storedCounts, stored);
        garment->SetSimulating(false);
    }
    for (SeamLinePair* pair : pairs) {
        const bool active = !pair->GetActivate();
        pair->SetActivate(active);
        // Both seam lines take the pair's new flag, whatever each held before.
        pair->firstLine.Active = pair->secondLine.Active = active;
    }
    RefreshSeamLinePairRows(editor, pairs);
}

} // namespace Sartorine
