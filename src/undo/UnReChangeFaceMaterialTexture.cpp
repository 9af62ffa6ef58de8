/*
 * Puts the old or new textures of one type on the A materials and keeps what depends on them in
 * step: shape offsets, grain angles, render meshes and fabric thumbnails. The constructor sets no
 * texture itself; it collects the shapes and fabrics that use the materials, records their values
 * and rebinds the faces. Undo and redo both go through Apply, which for type 0 also exchanges the
 * recorded values. The B materials keep their textures, but the sizes of those textures are
 * exchanged.
 */
#include "undo/UnReChangeFaceMaterialTexture.h"

#include "core/SelectionSnapshot.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "core/frame/MainFrameBase.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/FabricShape2D.h"
#include "document/Library.h"
#include "editor/Editor2D.h"

#include <cmath>
#include <utility>

namespace Sartorine {

// Drops whole turns and keeps the sign, so the result lies strictly between -360 and 360: 725
// loses two turns and gives 5, -400 loses one and gives -40. The angle must fit a long.
float NormalizeGrainAngle(float angle)
{
    const long whole = static_cast<long>(std::trunc(angle));
    return angle - 360.0f * static_cast<float>(whole / 360);
}

UnReChangeFaceMaterialTexture::UnReChangeFaceMaterialTexture(
    Editor2D* owner, std::vector<Material*> changed, std::vector<Material*> unchanged,
    std::vector<Texture*> oldList, std::vector<Texture*> newList, int type, int faceIndex)
    : UnReFunctionCloth(owner),
      face(faceIndex),
      textureType(type),
      materialsA(std::move(changed)),
      materialsB(std::move(unchanged)),
      oldTextures(std::move(oldList)),
      newTextures(std::move(newList))
{
    gLibrary.CollectShapesOfMaterials(materialsA, shapesA);
    gLibrary.CollectShapesOfMaterials(materialsB, shapesB);
    gLibrary.CollectFabricsOfMaterials(materialsA, fabricsA);
    gLibrary.CollectFabricsOfMaterials(materialsB, fabricsB);

    for (Material* m : materialsA) {
        // Sizes are fetched here only when no shape uses the A materials; otherwise RebindShape
        // deals with the texture through ResetTextureTransform.
        if (!shapesA.empty() || textureType != 0 || !m) continue;
        if (Texture* t = m->FindTextureByType(0)) t->GetPhysicalSize(t->sizeU, t->sizeV);
    }
    for (FabricShape2D* shape : shapesA) {
        // Offset and angle are recorded before RebindShape, which may reset the shape's texture
        // transform, so undo gets the values from before that reset.
        offsetsA.push_back(shape->textureOffset);
        anglesA.push_back(shape->grainAngle);
        RebindShape(shape, false);
    }
    for (Material* m : materialsB) {
        Texture* t = m ? m->FindTextureByType(0) : nullptr;
        // Recorded before the size is fetched anew below. A material without a texture gets 1 by 1
        // as a filler, which keeps the list parallel to materialsB.
        sizesB.push_back(t ? Vector2(t->sizeU, t->sizeV) : Vector2(1.0f, 1.0f));
        if (shapesB.empty() && textureType == 0 && t) t->GetPhysicalSize(t->sizeU, t->sizeV);
    }
    for (FabricShape2D* shape : shapesB) {
        offsetsB.push_back(shape->textureOffset);
        anglesB.push_back(shape->grainAngle);
        RebindShape(shape, true);
    }
    for (Fabric* f : fabricsA) f->UpdateThumbnail();
    for (Fabric* f : fabricsB) f->UpdateThumbnail();
    RefreshWindow(true);
}

UnReChangeFaceMaterialTexture::~UnReChangeFaceMaterialTexture()
{
    // One reference is given up per entry of both lists. The constructor takes none, so they must
    // already be held when the lists are passed in. The old textures go first, so that the sweeps
    // in the next loop can collect them too.
    for (Texture* t : oldTextures)
        if (t) t->MinusRefer();
    for (Texture* t : newTextures) {
        if (!t) continue;
        t->MinusRefer();
        Resources().textures.DeleteUnreferenced();
        Resources().images.DeleteUnreferenced();
    }
}

// The face's render mesh shows the shape's face material again; without one,
// a new default material when asked.
void UnReChangeFaceMaterialTexture::BindFaceMaterial(FabricShape2D* shape, bool makeDefault)
{
    MatMesh* mesh = shape->GetMatShape(face);
    if (!mesh) return;
    Material* material = shape->GetMaterial(face);
    if (!material && makeDefault) {
        material = new Material;
        // Listed with the shared materials, as the mesh is only pointed at it.
        Resources().materials.push_back(material);
    }
    if (material) mesh->SetMaterial(material);
}

void UnReChangeFaceMaterialTexture::RebindShape(FabricShape2D* shape, bool makeDefault)
{
    BindFaceMaterial(shape, makeDefault);
    // Only type 0 affects the transform, and only if the fabric's own material for this face has
    // such a texture. The meshes are built last so that they pick up the reset transform.
    if (textureType == 0) {
        Fabric* fabric = shape->GetFabric();
        Material* faceMaterial = fabric ? fabric->GetMaterial(face) : nullptr;
        if (Texture* t = faceMaterial ? faceMaterial->FindTextureByType(0) : nullptr)
            shape->ResetTextureTransform(face, t);
    }
    shape->BuildRenderMeshes(face);
}

void UnReChangeFaceMaterialTexture::Apply(Editor2D* editor, const std::vector<Texture*>& textures)
{
    SwapSyncFlag(editor);
    // Texture i belongs to material i; materials beyond the end of the texture list keep what they
    // have.
    for (size_t i = 0; i < materialsA.size() && i < textures.size(); ++i)
        if (materialsA[i]) materialsA[i]->SetTextureOfType(textures[i], textureType);
    if (textureType == 0) {
        // Trades each shape's live offset and angle for the recorded ones. The live angle is
        // stored as it is and only the restored one is reduced: with 370 recorded and 45 live, the
        // shape gets 10 and the record 45.
        auto exchange = [this](std::vector<FabricShape2D*>& shapes, std::vector<Vector2>& offsets,
                               std::vector<float>& angles, bool makeDefault) {
            for (size_t i = 0; i < shapes.size() && i < offsets.size(); ++i) {
                FabricShape2D* shape = shapes[i];
                std::swap(shape->textureOffset, offsets[i]);
                const float restored = angles[i];
                angles[i] = shape->grainAngle;
                shape->grainAngle = NormalizeGrainAngle(restored);
                BindFaceMaterial(shape, makeDefault);
                shape->BuildRenderMeshes(face);
            }
        };
        exchange(shapesA, offsetsA, anglesA, false);
        // Done before the B shapes are exchanged, so their meshes are built with the restored
        // sizes. A texture of 2 by 3 with 1 by 1 recorded becomes 1 by 1, and the record keeps 2
        // by 3.
        for (size_t i = 0; i < materialsB.size() && i < sizesB.size(); ++i) {
            Texture* t = materialsB[i] ? materialsB[i]->FindTextureByType(0) : nullptr;
            if (!t) continue;
            const Vector2 stored = sizesB[i];
            sizesB[i] = Vector2(t->sizeU, t->sizeV);
            t->sizeU = stored.x;
            t->sizeV = stored.y;
        }
        exchange(shapesB, offsetsB, anglesB, true);
    }
    // Thumbnails come after the textures and sizes are in place, since they are to show the new
    // state.
    for (Fabric* f : fabricsA) f->UpdateThumbnail();
    for (Fabric* f : fabricsB) f->UpdateThumbnail();
    RefreshWindow(false);
}

void UnReChangeFaceMaterialTexture::RefreshWindow(bool constructing)
{
    MainFrameBase* frame = MainFrame();
    if (!frame) return;
    // With no fabric using the materials there is no fabric list to rebuild, so the shown element
    // is cleared instead; the sewing style panel is refreshed only on construction.
    if (fabricsA.empty() && fabricsB.empty()) {
        frame->ShowElement(nullptr);
        if (constructing) frame->RefreshSewingStylePanel();
        return;
    }
    std::vector<SelectionSnapshot> selection;
    CollectSelectedElements(selection);
    if (!selection.empty()) frame->ShowPropertiesOf(selection.front().GetElement());
    frame->RebuildFabricList();
}

void UnReChangeFaceMaterialTexture::Undo(Editor2D* editor) { Apply(editor, oldTextures); }
void UnReChangeFaceMaterialTexture::Redo(Editor2D* editor) { Apply(editor, newTextures); }

} // namespace Sartorine
