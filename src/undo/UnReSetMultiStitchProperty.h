// UnReSetMultiStitchProperty: undo record of a change of the multi-stitch
// properties of sewing styles, each kept whole before and after. Undo and
// redo write one set and swap; with the refresh flag they also rebuild the
// seams and give the panel the sewing-style selection again. Level 5, no
// shapes stamped. Targets are not owned. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"
#include "sewing/MultiStitchProperty.h"

#include <vector>

namespace Sartorine {

class UnReSetMultiStitchProperty : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReSetMultiStitchProperty"; }
    // The targets are changed already; before holds one value per target.
    UnReSetMultiStitchProperty(Editor2D* owner, std::vector<MultiStitchProperty*> targets,
                               std::vector<MultiStitchProperty> before, bool refresh);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return updateLevel; }
    int StampUpdateLevel() override { return updateLevel; }

    std::vector<MultiStitchProperty*> targets;
    std::vector<MultiStitchProperty> nextValues;
    std::vector<MultiStitchProperty> otherValues;
    bool refresh = true;
    int updateLevel = 5;
};

} // namespace Sartorine
