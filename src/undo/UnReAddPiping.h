// UnReAddPiping: the undo record of a piping made along a path on the draped
// garment. It keeps the other state of the garment's piping, seam-pair and
// pattern lists (the pattern list with its two look-up maps) and exchanges
// them with the live ones on undo and redo, then restores the selection of
// that side. It deletes the piping when it goes only while the piping is out
// of the garment's list (undone); applied, the garment's list holds it and
// deletes it. The references the build took for listing the strip and its
// pairs are the record's, as a creating record's are: given back when it
// goes, so that an undone piping's strip and pairs go with it. Update level
// 7. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/PatternList.h"
#include "sewing/SeamLinePair.h"

#include <vector>

namespace Sartorine {

class PatternEditor;
class Piping;

class UnReAddPiping : public UnReFunctionCloth {
public:
    // The lists as they were before the piping, its strip and its pairs
    // were added; built once the change is applied.
    UnReAddPiping(PatternEditor* editor, std::vector<Piping*> pipingsBefore, Piping* piping,
                  const SeamLinePairList& pairsBefore, const PatternList& patternsBefore,
                  std::vector<SelectionSnapshot> selectionBefore,
                  std::vector<SelectionSnapshot> selectionAfter);
    ~UnReAddPiping() override;
    UnReAddPiping(const UnReAddPiping&) = delete;
    UnReAddPiping& operator=(const UnReAddPiping&) = delete;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    // The strip and the shapes of both sides of every pair of the piping.
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReAddPiping"; }

    std::vector<Piping*> storedPipings;
    Piping* piping = nullptr;
    PatternList storedPatterns;
    SeamLinePairList storedPairs;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Exchange(const std::vector<SelectionSnapshot>& selection);
    PatternEditor* owner = nullptr;
    // Alive while the record holds their listing references.
    Pattern* listedStrip = nullptr;
    std::vector<SeamLinePair*> listedPairs;
};

} // namespace Sartorine
