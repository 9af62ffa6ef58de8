// The undo records of the garment's sub-layer list: a change of the list
// (entries added or removed), kept as the list's other state and exchanged
// with the live one, and the reversal of one sub-layer's direction. Both
// undo and redo alike and hand the list to the cloth again (update level 3).
// GUI thread only.
#pragma once

#include "editor/UnReFunction.h"
#include "pattern/curves/SubLayer.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class PatternEditor;

class UnReChangeSubLayerList : public UnReFunctionCloth {
public:
    // before: the garment's list as it was before the change.
    UnReChangeSubLayerList(PatternEditor* editor, std::vector<SubLayer> before);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 3; }
    int StampUpdateLevel() override { return 3; }
    const char* ClassName() const override { return "UnReChangeSubLayerList"; }

    // The list's other state: before the change while it is applied.
    std::vector<SubLayer> storedSubLayers;

private:
    PatternEditor* owner = nullptr;
};

class UnReToggleSubLayerDirection : public UnReFunctionCloth {
public:
    // Built after the sub-layer at the index was reversed.
    UnReToggleSubLayerDirection(PatternEditor* editor, int32_t index);

    // Reverses it again; an index past the list fails the internal check
    // and changes nothing but the sync flag.
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 3; }
    int StampUpdateLevel() override { return 3; }
    const char* ClassName() const override { return "UnReToggleSubLayerDirection"; }

    int32_t subLayerIndex = 0;

private:
    PatternEditor* owner = nullptr;
};

} // namespace Sartorine
