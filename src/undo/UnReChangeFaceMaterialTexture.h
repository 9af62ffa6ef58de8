// UnReChangeFaceMaterialTexture: undo record of face materials given another
// texture image. Holds one reference on every old and new texture, so the
// exchanged textures stay alive while the record is on the stack; the
// materials, shapes and fabrics are plain pointers. Owned by the undo stack.
// GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "editor/UnReFunction.h"

#include <vector>

namespace Sartorine {

class Fabric;
class FabricShape2D;
class Material;
class Texture;

class UnReChangeFaceMaterialTexture : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReChangeFaceMaterialTexture"; }
    // Completes the change: rebinds the render materials of the shapes.
    UnReChangeFaceMaterialTexture(Editor2D* owner, std::vector<Material*> changed,
                                  std::vector<Material*> unchanged, std::vector<Texture*> oldTextures,
                                  std::vector<Texture*> newTextures, int textureType, int face);
    ~UnReChangeFaceMaterialTexture() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return updateLevel; }
    int StampUpdateLevel() override { return updateLevel; }

    int face = 0;
    int textureType = 0;
    int updateLevel = 0;
    std::vector<Material*> materialsA;
    std::vector<Material*> materialsB;
    std::vector<Texture*> oldTextures;
    std::vector<Texture*> newTextures;
    std::vector<FabricShape2D*> shapesA;
    std::vector<FabricShape2D*> shapesB;
    std::vector<Fabric*> fabricsA;
    std::vector<Fabric*> fabricsB;
    std::vector<Vector2> offsetsA;
    std::vector<float> anglesA;
    std::vector<Vector2> offsetsB;
    std::vector<float> anglesB;
    std::vector<Vector2> sizesB;

private:
    void Apply(Editor2D* editor, const std::vector<Texture*>& textures);
    void BindFaceMaterial(FabricShape2D* shape, bool makeDefault);
    void RebindShape(FabricShape2D* shape, bool makeDefault);
    void RefreshWindow(bool constructing);
};

// a - 360 * trunc(trunc(a) / 360): keeps the sign of a (370 -> 10, -370 -> -10).
float NormalizeGrainAngle(float angle);

} // namespace Sartorine
