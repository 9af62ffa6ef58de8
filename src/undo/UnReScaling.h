// UnReScaling: the undo record of a scale or reflection of shapes. Built
// before the change: it keeps each shape's transform and, for scaled prints
// with a face texture, the fabric's face texture size; undo and redo are
// one exchange, so the matrices alternate exactly. Never deletes model
// objects. GUI thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/Vector2.h"
#include "editor/UnReFunction.h"
#include "pattern/shapes/ShapePointLine.h"

#include <map>
#include <vector>

namespace Sartorine {

class FabricShape2D;

class UnReScaling : public UnReFunctionCloth {
public:
    // face: the fabric face (0 front, 1 back, 2 side) whose texture size
    // the prints keep.
    UnReScaling(Editor2D* editor, std::vector<ShapePointLine> entries, int face);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 6; }
    int StampUpdateLevel() override;
    void Dump(FILE* file) override;
    const char* ClassName() const override { return "UnReScaling"; }

    std::vector<ShapePointLine> entries;
    std::vector<Matrix3> otherMatrices; // per entry, the transform not shown
    std::map<FabricShape2D*, Vector2> printTextureSizes;
    int face = 0;

private:
    void Exchange(Editor2D* editor);
    // The print's face texture exists (the face's material, else the
    // front's, has a texture of type 0).
    bool HasFaceTexture(FabricShape2D* print) const;
};

} // namespace Sartorine
