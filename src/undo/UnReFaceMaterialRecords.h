// Undo records of fabric face materials: faces reset to the default
// material's parameters (UnReResetMaterial), and a back or side face made
// separate or shared again (UnReSetFaceMaterial). Each holds one reference on
// its fabrics while it exists, so the library never purges a fabric a record
// may still give back. Owned by the undo stack. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "graphics/Material.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Fabric;
class FaceMaterial;

class UnReResetMaterial : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReResetMaterial"; }
    // One entry per reset face: the fabric (listed once per face), the face
    // (0 front, 1 back, 2 side) and a copy of the face's material before
    // the reset. The reset made a back or side face shared.
    UnReResetMaterial(Editor2D* owner, std::vector<Fabric*> fabrics, std::vector<uint32_t> faces,
                      std::vector<Material> saved, std::vector<SelectionSnapshot> before,
                      std::vector<SelectionSnapshot> after);
    ~UnReResetMaterial() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    std::vector<Fabric*> fabrics;
    std::vector<Material> savedMaterials;
    std::vector<uint32_t> faces;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);
};

class UnReSetFaceMaterial : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReSetFaceMaterial"; }
    // stored: each fabric's own material of the face before the change (null
    // when shared); created: the materials the change made, referenced by
    // the record while it exists.
    UnReSetFaceMaterial(Editor2D* owner, std::vector<Fabric*> fabrics, std::vector<FaceMaterial*> stored,
                        std::vector<FaceMaterial*> created, const uint32_t* face);
    ~UnReSetFaceMaterial() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    std::vector<Fabric*> fabrics;
    std::vector<FaceMaterial*> storedMaterials;
    std::vector<FaceMaterial*> createdMaterials;
    uint32_t face = 1;
};

} // namespace Sartorine
