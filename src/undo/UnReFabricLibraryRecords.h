// Undo records of the fabric library's edits: a fabric file loaded into
// existing fabrics (UnReLoadFAB, one reference held on every face material
// of its six lists) and fabrics reset to the default fabric
// (UnReResetFabric, which owns its copies of the fabrics before the reset).
// Both hold one reference on their live fabrics, so no purge deletes a
// fabric they may give back. Level 0. Owned by the undo stack. GUI thread
// only.
#pragma once

#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Fabric;
class FaceMaterial;

class UnReLoadFAB : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReLoadFAB"; }
    UnReLoadFAB(Editor2D* owner, std::vector<Fabric*> fabrics, std::vector<FaceMaterial*> previousFront,
                std::vector<FaceMaterial*> previousBack, std::vector<FaceMaterial*> previousSide,
                std::vector<FaceMaterial*> loadedFront, std::vector<FaceMaterial*> loadedBack,
                std::vector<FaceMaterial*> loadedSide);
    ~UnReLoadFAB() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    std::vector<Fabric*> fabrics;
    std::vector<FaceMaterial*> previous[3]; // front, back, side
    std::vector<FaceMaterial*> loaded[3];
    std::vector<FaceMaterial*> heldMaterials;
};

class UnReResetFabric : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReResetFabric"; }
    UnReResetFabric(Editor2D* owner, std::vector<Fabric*> saved, std::vector<Fabric*> fabrics);
    ~UnReResetFabric() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    std::vector<Fabric*> savedFabrics;
    std::vector<Fabric*> fabrics;
};

} // namespace Sartorine
