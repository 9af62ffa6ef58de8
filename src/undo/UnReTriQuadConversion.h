// UnReTriQuadConversion: the undo record of switching patterns between
// triangle and quad-dominant simulation meshes. Bit d of each list belongs
// to the pattern at position d of the editor's pattern list when the record
// was made (the stack's order keeps that list whenever it is applied); undo
// sets every such pattern's quad flag from the list before, redo from the
// list after. Level 7: the sync that follows rebuilds the garment with the
// new meshes. Patterns are not owned. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"
#include "pattern/pieces/PatternList.h"

#include <vector>

namespace Sartorine {

class UnReTriQuadConversion : public UnReFunctionCloth {
public:
    UnReTriQuadConversion(Editor2D* owner, const PatternList& patterns, std::vector<bool> before,
                          std::vector<bool> after);

    const char* ClassName() const override { return "UnReTriQuadConversion"; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    void ApplyState(Editor2D* editor, bool undoing) override;
    int GetUpdateLevel() override { return 7; }
    // Every listed pattern waits for a rebuild.
    int StampUpdateLevel() override;

    PatternList patterns;
    std::vector<bool> quadBefore;
    std::vector<bool> quadAfter;
};

} // namespace Sartorine
