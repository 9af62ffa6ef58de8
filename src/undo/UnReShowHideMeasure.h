// UnReShowHideMeasure: undo record of showing or hiding measures. Lists the
// measures whose shown flag the command inverted (not owned); undo and redo
// invert them again. Update level 0. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Measure;

class UnReShowHideMeasure : public UnReFunctionAvatar {
public:
    UnReShowHideMeasure(Editor2D* owner, std::vector<Measure*> changed);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    void Dump(FILE* file) override { UnReFunction::Dump(file); }
    const char* ClassName() const override { return "UnReShowHideMeasure"; }
    // No file keeps a measure's shown flag.
    bool ChangesDocument() const override { return false; }

    std::vector<Measure*> measures;
};

} // namespace Sartorine
