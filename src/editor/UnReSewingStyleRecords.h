// The undo records of the sewing-style commands on seams:
// UnReReverseSewingStyleDirection lists the seam lines whose style direction
// was inverted (its own inverse: inverted again, the regions rebuilt);
// UnReReverseSewingStyleForSeamLinePairList lists the pairs whose style side
// was chosen with the sides to apply next and the other sides, exchanged at
// every step. Neither owns what it lists. Update level 7, nothing stamped.
// GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class PatternEditor;
class SeamLine;
class SeamLinePair;

class UnReReverseSewingStyleDirection : public UnReFunctionCloth {
public:
    UnReReverseSewingStyleDirection(PatternEditor* editor, std::vector<SeamLine*> lines);

    // The line's style runs the other way; its regions follow.
    static void Invert(SeamLine& line);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override { return 7; }
    const char* ClassName() const override { return "UnReReverseSewingStyleDirection"; }

    std::vector<SeamLine*> lines;

private:
    PatternEditor* owner = nullptr;
};

class UnReReverseSewingStyleForSeamLinePairList : public UnReFunctionCloth {
public:
    // One side of each list per pair.
    UnReReverseSewingStyleForSeamLinePairList(PatternEditor* editor, std::vector<SeamLinePair*> pairs,
                                              std::vector<int32_t> sidesBefore,
                                              std::vector<int32_t> sidesAfter);

    // The side given and the style applied again, when it differs.
    static void ApplySide(SeamLinePair& pair, int32_t side);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override { return 7; }
    const char* ClassName() const override { return "UnReReverseSewingStyleForSeamLinePairList"; }

    std::vector<SeamLinePair*> pairs;
    std::vector<int32_t> sidesToApply;
    std::vector<int32_t> otherSides;

private:
    PatternEditor* owner = nullptr;
};

} // namespace Sartorine
