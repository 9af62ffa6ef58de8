/*
 * Gives shapes another fabric by store index and can reverse it. Capture runs once the new fabrics
 * are in place and records offsets, angles and face sizes; each later Exchange swaps the index
 * lists and trades the recorded values for the live ones. The plain record adds a refresh of the
 * views, while the load record also swaps the shown fabric list, restores a selection and holds
 * references on the added fabrics.
 */
#include "undo/UnReChangeFabric.h"

#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "editor/GarmentStore.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/FabricShape2D.h"
#include "undo/UndoSteps.h"

#include <algorithm>

namespace Sartorine {

namespace {

constexpr int kFaces = 3; // front, back, side

// Each face's render mesh shows the shape's face material again (a new
// default one when the shape gives none); a render shape with one mesh has
// only its front.
void RebindRenderMaterials(FabricShape2D* shape)
{
    for (int face = 0; face < kFaces; ++face) {
        MatMesh* mesh = shape->GetRenderMesh(face);
        if (!mesh) continue;
        mesh->SetMaterial(shape->GetMaterial(face));
        shape->BuildRenderMeshes(face);
    }
}

} // namespace

FabricReassignment::FabricReassignment(std::vector<int> before, std::vector<int> after,
                                       std::vector<FabricShape2D*> changed)
    : shapes(std::move(changed)), firstIndices(std::move(before)), secondIndices(std::move(after))
{
}

// The front is recorded for each fabric, the back and side only where the fabric keeps them
// separate. A first fabric with only a separate back gives the pairs (0, 0) and (0, 1).
void FabricReassignment::CaptureFaceSizes(std::vector<std::pair<int, int>>& pairs,
                                          std::vector<Vector2>& sizes)
{
    pairs.clear();
    sizes.clear();
    for (size_t p = 0; p < shapeFabrics.size(); ++p) {
        Fabric* f = shapeFabrics[p];
        for (int face = 0; face < kFaces; ++face) {
            if ((face == 1 && !f->separateBack) || (face == 2 && !f->separateSide)) continue;
            pairs.emplace_back(int(p), face);
            sizes.push_back(f->GetFaceTextureSize(face));
        }
    }
}

// Meant to run once per record: offsets and angles are appended without clearing, so a second call
// would leave them longer than the shape list.
void FabricReassignment::Capture()
{
    shapeFabrics.clear();
    for (FabricShape2D* s : shapes) {
        Fabric* f = s ? s->GetFabric() : nullptr;
        // Shapes sharing a fabric give it a single entry, so its sizes are recorded and written
        // back once.
        if (f && std::find(shapeFabrics.begin(), shapeFabrics.end(), f) == shapeFabrics.end())
            shapeFabrics.push_back(f);
    }
    CaptureFaceSizes(facePairs, faceTextureSizes);
    for (FabricShape2D* s : shapes) {
        textureOffsets.push_back(s->textureOffset);
        grainAngles.push_back(s->grainAngle);
    }
    for (FabricShape2D* s : shapes) RebindRenderMaterials(s);
}

void FabricReassignment::Exchange()
{
    // After the swap secondIndices names the fabrics to apply. With 4 before and 7 after, the
    // first undo puts 4 there and the following redo puts 7 back.
    std::swap(firstIndices, secondIndices);
    std::vector<std::pair<int, int>> pairsNow;
    std::vector<Vector2> sizesNow;
    // The live sizes are read before anything is assigned, since the stored ones are written over
    // them at the end. The pairs are taken again with them because the set of separate faces may
    // differ by now.
    CaptureFaceSizes(pairsNow, sizesNow);
    GarmentStore* store = DocumentStore();
    for (size_t i = 0; i < shapes.size() && i < secondIndices.size(); ++i) {
        Fabric* fabric = store ? store->StoredFabric(secondIndices[i]) : nullptr;
        // A shape whose index gives no stored fabric is skipped whole, and its recorded offset and
        // angle stay in place.
        if (!fabric) continue;
        FabricShape2D* shape = shapes[i];
        // The live values are read before SetFabric and the recorded ones written after it, so
        // nothing that call does to them can reach the record or the result.
        const Vector2 offset = shape->textureOffset;
        const float angle = shape->grainAngle;
        shape->SetFabric(fabric);
        shape->textureOffset = textureOffsets[i];
        shape->grainAngle = FabricShape2D::ReduceGrainAngle(grainAngles[i]);
        textureOffsets[i] = offset;
        grainAngles[i] = angle;
        RebindRenderMaterials(shape);
    }
    for (size_t k = 0; k < facePairs.size() && k < faceTextureSizes.size(); ++k)
        shapeFabrics[size_t(facePairs[k].first)]->SetFaceTextureSize(facePairs[k].second,
                                                                     faceTextureSizes[k]);
    facePairs = std::move(pairsNow);
    faceTextureSizes = std::move(sizesNow);
}

UnReChangeFabric::UnReChangeFabric(Editor2D* owner, std::vector<int> before, std::vector<int> after,
                                   std::vector<FabricShape2D*> shapes)
    : UnReFunctionCloth(owner), change(std::move(before), std::move(after), std::move(shapes))
{
    change.Capture();
    Refresh(owner);
}

void UnReChangeFabric::Refresh(Editor2D* owner)
{
    if (owner) {
        if (MainFrame()) MainFrame()->RebuildFabricList();
        RequestView2DRedraw();
    }
    RequestRedraw3D();
}

// Redo calls this too, because a second exchange reverses the first.
void UnReChangeFabric::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    change.Exchange();
    Refresh(editor);
}

UnReLoadFabric::UnReLoadFabric(Editor2D* owner, const FabricLibrary& previous,
                               std::vector<Fabric*> added, std::vector<int> before,
                               std::vector<int> after, std::vector<FabricShape2D*> shapes,
                               std::vector<SelectionSnapshot> selectionBeforeLoad,
                               std::vector<SelectionSnapshot> selectionAfterLoad)
    : UnReFunctionCloth(owner),
      previousList(previous),
      addedFabrics(std::move(added)),
      change(std::move(before), std::move(after), std::move(shapes)),
      selectionBefore(std::move(selectionBeforeLoad)),
      selectionAfter(std::move(selectionAfterLoad))
{
    // The exchanged copy points at what the store owns; it never deletes.
    previousList.ownsElements = false;
    change.Capture();
    // An undo takes the added fabrics off the shown list and may leave no shape using them; this
    // reference keeps them from being swept as unreferenced while redo may need them.
    for (Fabric* f : addedFabrics) {
        ++f->referenceCount;
        f->UpdateThumbnail();
    }
}

UnReLoadFabric::~UnReLoadFabric()
{
    // The references go before the sweep; in the other order fabrics held only by this record
    // would survive it.
    for (Fabric* f : addedFabrics) f->MinusRefer();
    if (GarmentStore* store = DocumentStore()) store->DeleteUnreferencedFabrics();
}

void UnReLoadFabric::Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& selection)
{
    SwapSyncFlag(editor);
    // Only the elements change places. The ownership flags stay, so the store's list remains what
    // it was and the record's copy never owns.
    if (GarmentStore* store = DocumentStore())
        std::swap(store->FabricList().elements, previousList.elements);
    change.Exchange();
    RequestRedraw3D();
    RestoreSelection(selection);
    if (editor && MainFrame()) MainFrame()->RefreshFabricListSelection();
}

} // namespace Sartorine
