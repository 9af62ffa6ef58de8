// The document store's side of the pattern editor's GarmentStore port.
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "editor/SketchEditor.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Fabric.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"

namespace Sartorine {

// Declared outside the unnamed namespace on purpose: inside it, the name would mean a separate
// function local to this file, and the call in DeleteUnreferencedFabrics would not reach the
// shared one.
void PurgeUnreferencedFabrics();

namespace {

// Holds no data, so its answers follow the store's present state. The list accessors return the
// store's own lists, not copies, and a caller that adds or removes entries edits the document
// directly.
class DocumentGarmentStore final : public GarmentStore {
public:
    FabricLibrary& FabricList() override { return gLibrary.fabricList; }
    SewingStylePropertyLibrary& SewingStyleList() override { return gLibrary.sewingStyleList; }
    PatternEditor* DocumentEditor() override { return gLibrary.GetPatternEditor(); }
    void DeselectAll() override { gLibrary.DeselectAll(); }
    void CollectSelection(std::vector<SelectionSnapshot>& out) override
    {
        CollectSelectedElements(out);
    }
    void RegisterPattern(Pattern* pattern) override { gLibrary.AddPattern(pattern); }
    void RegisterSeamLinePair(SeamLinePair* pair) override { gLibrary.seamLinePairs.push_back(pair); }
    // The false argument is what sets this apart from an ordinary AddFabric call; the interface
    // has no parameter for it, so callers cannot choose otherwise.
    void AddFabricWithoutUndo(Fabric* fabric) override { gLibrary.AddFabric(fabric, false); }
    Fabric* StoredFabric(int index) override { return gLibrary.GetFabric(index); }
    void DetachCurrentCloth() override
    {
        gLibrary.RemoveClothController(gLibrary.currentClothController);
    }
    void DeleteUnreferencedElements() override { gLibrary.DeleteUnreferencedElements(); }
    void DeleteUnreferencedFabrics() override { PurgeUnreferencedFabrics(); }
    // The order runs from user to used: styles, then materials, textures and images. Deleting one
    // kind can drop the last reference to the next, so in another order some elements would still
    // count as referenced when their turn came.
    void DeleteUnreferencedSewingStyles() override
    {
        gLibrary.DeleteUnreferencedSewingStyles();
        Resources().materials.DeleteUnreferenced();
        Resources().textures.DeleteUnreferenced();
        Resources().images.DeleteUnreferenced();
    }
    // Differs from DeleteUnreferencedFabrics in calling the store's member with true and in
    // purging the graphics resources afterwards, again from materials down to images.
    void DeleteFabricsOfEmptiedGarment() override
    {
        gLibrary.DeleteUnreferencedFabrics(true);
        Resources().materials.DeleteUnreferenced();
        Resources().textures.DeleteUnreferenced();
        Resources().images.DeleteUnreferenced();
    }
    const ViewControlSettings* ViewControl() override { return gLibrary.viewControl; }
    bool HasSelectedElements() override { return gLibrary.HasSelectedElements(); }
    // The cast gives null both when there is no current editor and when it is not a SketchEditor.
    // The store's mode is then sent out again, which changes no mode in the store but still resets
    // the edit state of every layer.
    void PropagateSketchToolMode() override
    {
        auto* sketch = dynamic_cast<SketchEditor*>(gLibrary.currentSketchEditor);
        gLibrary.PropagateSetting(sketch ? sketch->savedToolMode : gLibrary.sketchToolMode);
    }
    Editor2D* CurrentSketchEditor() override { return gLibrary.currentSketchEditor; }
    int SketchToolMode() override { return gLibrary.sketchToolMode; }
    void SetSketchToolMode(int mode) override { gLibrary.PropagateSetting(mode); }
    // RefreshAll does no more than hide the comments of each layer, which is why it serves here.
    void HideAllSketchComments() override { gLibrary.RefreshAll(); }
    void RefreshSketchEditors() override
    {
        for (SketchEditor* layer : gLibrary.sketchEditors)
            if (layer) layer->ResetEditState();
    }
    bool HasGarmentAnimation() override
    {
        // Either animation is enough; the recording one is asked only when the main one has no
        // garment animation.
        return gLibrary.MainAnimation().HasGarmentAnimation() ||
               gLibrary.RecordingAnimation().HasGarmentAnimation();
    }
    void Autosave() override { gLibrary.Autosave(); }
    bool HasCloth() override { return gLibrary.currentClothController != nullptr; }
    bool ClothSimulating() override
    {
        return gLibrary.currentClothController && gLibrary.currentClothController->running;
    }
    // Without a cloth the request is dropped and not remembered, so a cloth that becomes current
    // later does not take it over.
    void SetClothSimulating(bool on) override
    {
        if (gLibrary.currentClothController) gLibrary.currentClothController->running = on;
    }
    void SetClothSubLayers(const std::vector<SubLayer>& layers) override
    {
        ClothController* cloth = gLibrary.currentClothController;
        if (!cloth) return;
        // The new layers replace the old list whole, so an empty list removes them all.
        // ApplySubLayers must follow the assignment, since it takes no argument and works from
        // what the controller holds.
        cloth->subLayers = layers;
        cloth->ApplySubLayers();
    }
    void RefreshClothRenderShapes() override
    {
        if (gLibrary.currentClothController) gLibrary.currentClothController->RefreshRenderShapes();
    }
    // Without a cloth the output is left as the caller passed it, not cleared.
    void CollectClothSeamStitches(std::vector<std::vector<StitchShape2D*>>& out) override
    {
        if (gLibrary.currentClothController)
            gLibrary.currentClothController->CollectStitchSidesPerPattern(out);
    }
    bool SetMaterialTextureFromFile(Material* material, const QString& path) override
    {
        if (!material) return false;
        // The store call reports old and new textures through these lists. They are dropped on
        // return, so a caller of this method has only the bool to go by.
        std::vector<Texture*> oldTextures, newTextures;
        return gLibrary.SetMaterialsTextureFromFile({material}, {}, path, false, oldTextures,
                                                    newTextures, nullptr);
    }
    void RemoveFaceTextures(const std::vector<Fabric*>& fabrics,
                            const std::vector<int>& faces) override
    {
        gLibrary.RemoveFaceTextures(fabrics, faces);
    }
    void CollectFabricsOfSelectedShapes(std::vector<Fabric*>& out) override
    {
        // Kind 50 takes every selected fabric shape whatever its own kind.
        std::vector<Element*> shapes;
        gLibrary.CollectElementsOfKind(50, shapes);
        // The selected shapes are only a step on the way: this call turns them into the fabrics
        // the caller asked for.
        gLibrary.CollectFabricsOfShapes(shapes, out);
    }
    void CollectRelatedElements(Element* element, std::vector<FabricShape2D*>& out) override
    {
        gLibrary.CollectRelatedElements(element, out);
    }
};

} // namespace

GarmentStore* DocumentGarmentStoreInstance()
{
    static DocumentGarmentStore store;
    return &store;
}

} // namespace Sartorine
