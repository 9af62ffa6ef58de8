// Undo records of the 3D window's visibility and strengthen commands: a
// pattern hidden or shown in 3D (one stored bit per pattern, exchanged with
// its render shape's shown flag), a seam's stitches shown or hidden (level
// 5: the next sync maps the stitches again), a strengthen switch. Elements
// are named, not owned. Redo is undo again. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Pattern;
class SeamLinePair;

class UnReShowHide3DPattern : public UnReFunctionCloth {
public:
    // shownBits: each pattern's shown-in-3D flag before the command; a count
    // that differs from the patterns' is an internal error and keeps neither.
    UnReShowHide3DPattern(Editor2D* owner, const std::vector<Pattern*>& patterns, const std::vector<bool>& shownBits);

    const char* ClassName() const override { return "UnReShowHide3DPattern"; }
    // Which pieces the 3D window shows is the window's: no save writes it.
    bool ChangesDocument() const override { return false; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }

    std::vector<Pattern*> patterns;
    std::vector<bool> shownBits;
};

class UnReShowHideSeam : public UnReFunctionCloth {
public:
    UnReShowHideSeam(Editor2D* owner, const std::vector<SeamLinePair*>& pairs);

    const char* ClassName() const override { return "UnReShowHideSeam"; }
    // The seam-shown flag is drawn, never saved.
    bool ChangesDocument() const override { return false; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 5; }
    // Both seam lines' shapes wait for at least level 5.
    int StampUpdateLevel() override;

    std::vector<SeamLinePair*> pairs;
};

class UnReStrengthenPattern : public UnReFunctionCloth {
public:
    // stateToApply: the patterns' strengthen state before the switch.
    UnReStrengthenPattern(Editor2D* owner, const std::vector<Pattern*>& patterns, bool stateToApply);

    const char* ClassName() const override { return "UnReStrengthenPattern"; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }

    std::vector<Pattern*> patterns;
    bool stateToApply = false;
};

} // namespace Sartorine
