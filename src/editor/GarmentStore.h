// GarmentStore: what the pattern editor and its whole-garment records need of
// the document store: the shown fabric and sewing-style lists, the selection,
// the registration of new garment items and the purges. The store installs
// itself when it is built (SetGarmentStore); without one DocumentStore()
// answers null and callers skip those steps. GUI thread only.
#pragma once

#include <QString>

#include <vector>

namespace Sartorine {

class Editor2D;
class Element;
class Fabric;
class FabricShape2D;
class Material;
class FabricLibrary;
class Pattern;
class PatternEditor;
class SeamLinePair;
class SelectionSnapshot;
class SewingStylePropertyLibrary;
class StitchShape2D;
class SubLayer;
struct ViewControlSettings;

class GarmentStore {
public:
    // The lists the browsers show; whole-garment records exchange them.
    virtual FabricLibrary& FabricList() = 0;
    virtual SewingStylePropertyLibrary& SewingStyleList() = 0;
    // The pattern editor that hangs under the store's root; null when none.
    virtual PatternEditor* DocumentEditor() = 0;
    virtual void DeselectAll() = 0;
    // Every selected element's snapshots, in id order.
    virtual void CollectSelection(std::vector<SelectionSnapshot>& out) = 0;
    // The store's own lists of garment items take the new item.
    virtual void RegisterPattern(Pattern* pattern) = 0;
    virtual void RegisterSeamLinePair(SeamLinePair* pair) = 0;
    // Adds a fabric to the store and the shown list, with no undo step.
    virtual void AddFabricWithoutUndo(Fabric* fabric) = 0;
    // The fabric at a place of the store; a place outside it is an internal
    // error and gives null.
    virtual Fabric* StoredFabric(int index) = 0;
    // The current cloth controller leaves the store (a new garment).
    virtual void DetachCurrentCloth() = 0;
    virtual void DeleteUnreferencedElements() = 0;
    // Fabrics nobody references or lists, then materials, textures, images.
    virtual void DeleteUnreferencedFabrics() = 0;
    // The same for the backing sewing-style library.
    virtual void DeleteUnreferencedSewingStyles() = 0;
    // The garment emptied: every fabric nobody references goes, listed or
    // not (the store holds the default), then materials, textures, images.
    virtual void DeleteFabricsOfEmptiedGarment() = 0;
    // The navigation bindings; null before they are loaded.
    virtual const ViewControlSettings* ViewControl() = 0;
    // Some registered element is selected.
    virtual bool HasSelectedElements() = 0;
    // Every sketch layer takes the current layer's saved tool mode.
    virtual void PropagateSketchToolMode() = 0;
    // The current sketch layer (null for none), the tool mode all layers
    // share, and that mode given to every layer (each with its edit state
    // reset).
    virtual Editor2D* CurrentSketchEditor() = 0;
    virtual int SketchToolMode() = 0;
    virtual void SetSketchToolMode(int mode) = 0;
    // Every sketch layer drops its edit under way (the garment it drew on
    // goes or changes).
    virtual void RefreshSketchEditors() = 0;
    // Every note of every sketch layer hidden (its item and text widget).
    virtual void HideAllSketchComments() = 0;
    // Either of the two animation controllers holds a garment animation.
    virtual bool HasGarmentAnimation() = 0;
    // Writes the autosave copy once its interval has passed.
    virtual void Autosave() = 0;
    // What the 2D-to-3D sync does to the current cloth controller; without
    // one HasCloth and ClothSimulating answer false and the rest do nothing.
    virtual bool HasCloth() = 0;
    virtual bool ClothSimulating() = 0;
    // The flag alone: no undo step, no start or stop side effects.
    virtual void SetClothSimulating(bool on) = 0;
    // The controller takes a copy of the layers, then its solver's sub-layer
    // constraints are rebuilt.
    virtual void SetClothSubLayers(const std::vector<SubLayer>& layers) = 0;
    virtual void RefreshClothRenderShapes() = 0;
    // One stitch list per controller pattern (ClothController::CollectStitchSidesPerPattern).
    virtual void CollectClothSeamStitches(std::vector<std::vector<StitchShape2D*>>& out) = 0;
    // The material takes a new texture of the image file, no undo step;
    // false when the file gives none.
    virtual bool SetMaterialTextureFromFile(Material* material, const QString& path) = 0;
    // The colour textures of the fabrics' faces (one face per fabric)
    // removed as one undo step; the fabrics and views refreshed.
    virtual void RemoveFaceTextures(const std::vector<Fabric*>& fabrics,
                                    const std::vector<int>& faces) = 0;
    // out := the fabric shapes cut from the fabrics of the selected shapes
    // of the element's kind (the shapes a texture change on it reaches).
    virtual void CollectRelatedElements(Element* element, std::vector<FabricShape2D*>& out) = 0;
    // out := the fabrics the selected fabric-carrying shapes of every kind
    // use, each once, in the order the shapes are met.
    virtual void CollectFabricsOfSelectedShapes(std::vector<Fabric*>& out) = 0;

protected:
    ~GarmentStore() = default;
};

void SetGarmentStore(GarmentStore* store);
GarmentStore* DocumentStore();
// The store's editor; null without a store.
PatternEditor* DocumentEditorOfStore();

// The store's shown fabric and sewing-style lists as they stand (pointers,
// owning flags, the styles' linked library): the before-state of a
// whole-garment record. Left empty without a store.
void CopyShownLists(GarmentStore* store, FabricLibrary& fabrics, SewingStylePropertyLibrary& styles);

} // namespace Sartorine
