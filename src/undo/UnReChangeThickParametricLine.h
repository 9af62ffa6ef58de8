// UnReChangeThickParametricLine: undo record of thick lines (seam lines,
// hems, topstitches) given another sewing style of the store's shown list;
// the styles are kept as places in that list and looked up again on apply.
// UnReChangeThickParametricLineFromFile: the same for a style loaded from a
// preset file, kept as pointers; the loaded style joins the store's lists
// when the record is made, and undo only unlists it (an unlisted, unused
// loaded style goes with the record). Both hold one reference on each
// distinct style the lines have right after the change.
// Owned by the undo stack. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class SewingStyleProperty;
class ThickParametricLine;

class UnReChangeThickParametricLine : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReChangeThickParametricLine"; }
    UnReChangeThickParametricLine(Editor2D* owner, std::vector<int32_t> before,
                                  std::vector<int32_t> after, std::vector<ThickParametricLine*> lines,
                                  int32_t updateLevel);
    ~UnReChangeThickParametricLine() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() override { return updateLevel; }
    int StampUpdateLevel() override { return updateLevel; }
    bool DumpsClothLine() const override { return true; }

    int32_t updateLevel;
    std::vector<ThickParametricLine*> lines;
    std::vector<int32_t> firstIndices;
    std::vector<int32_t> secondIndices;
    std::vector<SewingStyleProperty*> referencedStyles;
    Editor2D* ownerEditor;
};

class UnReChangeThickParametricLineFromFile : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReChangeThickParametricLineFromFile"; }
    // The first referenced style (the loaded one) is listed here.
    UnReChangeThickParametricLineFromFile(Editor2D* owner, std::vector<SewingStyleProperty*> before,
                                          std::vector<SewingStyleProperty*> after,
                                          std::vector<ThickParametricLine*> lines);
    ~UnReChangeThickParametricLineFromFile() override;

    void Undo(Editor2D* editor) override { Apply(editor, false); }
    void Redo(Editor2D* editor) override { Apply(editor, true); }
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override { return 7; }
    bool DumpsClothLine() const override { return true; }

    std::vector<ThickParametricLine*> lines;
    std::vector<SewingStyleProperty*> firstStyles;
    std::vector<SewingStyleProperty*> secondStyles;
    std::vector<SewingStyleProperty*> referencedStyles;
    Editor2D* ownerEditor;

private:
    void Apply(Editor2D* editor, bool listed);
};

} // namespace Sartorine
