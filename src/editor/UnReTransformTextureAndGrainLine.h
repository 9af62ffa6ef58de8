// UnReTransformTextureAndGrainLine: the undo record of moving, turning,
// scaling or flipping the texture of fabric shapes with their grain line.
// Per shape it keeps the face, the texture offset, the grain angle and,
// when the command scaled or flipped, the face texture size of the shape's
// fabric; undo and redo exchange them with the live values. Shapes and
// fabrics are not owned. Update level 0: it refreshes the render meshes and
// grain directions itself. GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Fabric;
class FabricShape2D;

class UnReTransformTextureAndGrainLine : public UnReFunctionCloth {
public:
    // The lists hold the values from before the command; sizes may be
    // empty. As many faces as shapes, else the internal check fails and the
    // record holds nothing.
    UnReTransformTextureAndGrainLine(Editor2D* editor, std::vector<FabricShape2D*> shapes,
                                     std::vector<Vector2> offsets, std::vector<Vector2> sizes,
                                     std::vector<float> angles, std::vector<int> faces);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReTransformTextureAndGrainLine"; }

    std::vector<FabricShape2D*> shapes;
    std::vector<int> faces;
    std::vector<Fabric*> fabrics; // distinct, first seen; only with sizes
    std::vector<Vector2> offsets;
    std::vector<Vector2> sizes;
    std::vector<float> angles;

private:
    void RefreshSolverGrain();
    void ShowFirstShape(Editor2D* editor) const;
};

} // namespace Sartorine
