// UnReChangeFabric: undo record of shapes given another fabric.
// UnReLoadFabric: the same for a fabric file loaded and given to shapes; it
// also keeps the shown fabric list as it was and holds one reference on the
// fabric the load added. Both address fabrics by their place in the store,
// so applying them looks each fabric up again. Owned by the undo stack. GUI
// thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "core/Vector2.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Fabric.h"

#include <utility>
#include <vector>

namespace Sartorine {

class FabricShape2D;

// What both records exchange: the shapes' store indices, texture origins and
// grain angles, and the face texture sizes of the shapes' fabrics.
struct FabricReassignment {
    FabricReassignment(std::vector<int> before, std::vector<int> after,
                       std::vector<FabricShape2D*> changed);
    // The fabrics, sizes, origins and angles right after the change, and the
    // shapes' render meshes shown with their new faces.
    void Capture();
    // Gives every shape the fabric of the other index list.
    void Exchange();

    std::vector<FabricShape2D*> shapes;
    std::vector<int> firstIndices;
    std::vector<int> secondIndices;
    std::vector<Fabric*> shapeFabrics;
    std::vector<Vector2> textureOffsets;
    std::vector<Vector2> faceTextureSizes;
    std::vector<std::pair<int, int>> facePairs; // (place in shapeFabrics, face)
    std::vector<float> grainAngles;

private:
    void CaptureFaceSizes(std::vector<std::pair<int, int>>& pairs, std::vector<Vector2>& sizes);
};

class UnReChangeFabric : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReChangeFabric"; }
    // Completes the change: the shapes' render meshes take their new faces.
    UnReChangeFabric(Editor2D* owner, std::vector<int> before, std::vector<int> after,
                     std::vector<FabricShape2D*> shapes);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { Undo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    FabricReassignment change;

private:
    // The fabric list and the 2D view with an owner, the 3D view always.
    void Refresh(Editor2D* owner);
};

class UnReLoadFabric : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReLoadFabric"; }
    UnReLoadFabric(Editor2D* owner, const FabricLibrary& previousList, std::vector<Fabric*> added,
                   std::vector<int> before, std::vector<int> after,
                   std::vector<FabricShape2D*> shapes, std::vector<SelectionSnapshot> selectionBefore,
                   std::vector<SelectionSnapshot> selectionAfter);
    ~UnReLoadFabric() override;

    void Undo(Editor2D* editor) override { Apply(editor, selectionBefore); }
    void Redo(Editor2D* editor) override { Apply(editor, selectionAfter); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    FabricLibrary previousList;
    std::vector<Fabric*> addedFabrics;
    FabricReassignment change;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);
};

} // namespace Sartorine
