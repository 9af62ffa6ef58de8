// Library: the one document store of the program, a static object built
// right after the element id map and destroyed at exit. Owns the document:
// the scene tree root, the typed element lists (deleting what nobody
// references), the presets, the file records and the interaction state; keeps
// the current cloth and wind controllers. GUI thread only.
#pragma once

#include "avatar/AnimationController.h"
#include "avatar/Avatar.h"
#include "cloth/ClothControllerDisplayState.h"
#include "core/Controller.h"
#include "core/AnimationParameter.h"
#include "core/ModelParameter.h"
#include "core/STFileInfo.h"
#include "core/ElementPointerLibrary.h"
#include "core/SuperVector.h"
#include "graphics/Image.h"
#include "graphics/ResourceLibrary.h"
#include "scene/DrawContext.h"
#include "scene/Transformer.h"
#include "view/ViewSession.h"

#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class QPixmap;
struct GLUquadric;

namespace cwc {
class glShader;
class glShaderManager;
} // namespace cwc

namespace Sartorine {

class Camera;
class ClothController;
class Mesh;
class Editor2D;
class Element;
class FabricShape2D;
class MainFrameBase;
class MatShape;
class Material;
class MtlMaterial;
class Pan;
class Arrangement;
class ButtonHeadStyle;
class ButtonHeadStyleLibrary;
class ButtonHoleStyle;
class ButtonHoleStyleLibrary;
class ButtonStyleBase;
class ButtonStyleBaseLibrary;
class Fabric;
class FabricLibrary;
class GroundTriangle;
class MultiStitchProperty;
class Pattern;
class PatternList;
class PatternPhysicalProperty;
class SeamAllowanceProperty;
class SeamLinePairList;
class SewingStyleProperty;
class SewingStylePropertyLibrary;
class SimulationProperties;
class SketchEditor;
class SketchEditorList;
class StitchProperty;
class PatternEditor;
class SelectionSnapshot;
class Shape;
class STProgressManager;
class Texture;
class Transformer3D;
struct ViewControlSettings;
class WindController;

// The remembered-file records by name: each names one STFileInfo field of
// the store ("NULL" for no file).
enum class LibraryFileSlot : int {
    AvatarFile,
    GarmentFile,
    AvatarModel,
    AvatarSize,
    AvatarPose,
    MotionFile,
    AnimationFile,
    ArrangementBV,
    ArrangementPoint,
    Hair,
    LeftShoe,
    RightShoe,
    Measure,
    FabricFile,
    ButtonStyleFile,
    ButtonHoleStyleFile,
};

// The import entries of the store's import fields that hold a model's
// parameters.
enum ModelParameterEntry : int { ModelEntryAvatar = 0, ModelEntrySceneProp = 2 };

// Holder of a scene prop's root node in the prop map.
struct ScenePropHolder {
    Transformer* node = nullptr;
};

class Library : public ViewSession {
public:
    Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    virtual ~Library();

    // Default scene and shared drawing resources; the font and display-list
    // steps run only while a GL context is current.
    void Initialize();
    void ClearAll();

    // Writes a bug report (check line and/or undo history) and returns its
    // path; keep makes it the run's kept report.
    QString WriteBugReport(bool keep, const char* sourceFile, int line);

    // Display units: 0 m, 1 ft, 2 in, 3 cm, 4 mm (internal lengths are mm).
    float ToDisplayUnit(float mm) const;
    float FromDisplayUnit(float value) const;
    QString GetUnitName() const;

    void DeselectAll();
    void DeselectAllStyles();

    Fabric* GetFabric(int index) override;
    int FabricCount() override;
    void CollectPatternShapes(std::set<FabricShape2D*>& out);
    void CollectFabricSet(std::set<Fabric*>& out);
    Fabric* FindFabricOfMaterial(Material* material, const std::set<Fabric*>& fabrics);
    void CollectFabricsOfMaterials(const std::vector<Material*>& materials, std::vector<Fabric*>& out);
    void CollectShapesOfFabrics(std::vector<Fabric*> fabrics, std::vector<FabricShape2D*>& out);
    void CollectShapesOfMaterials(std::vector<Material*> materials, std::vector<FabricShape2D*>& out);
    // Appends the selected elements of a kind; 50 stands for any fabric shape.
    void CollectElementsOfKind(int kind, std::vector<Element*>& out);
    void CollectFabricsOfShapes(const std::vector<Element*>& shapes, std::vector<Fabric*>& out);
    void CollectRelatedElements(Element* element, std::vector<FabricShape2D*>& out);
    void CollectSelectedFabrics(std::vector<Element*>& out);
    void CollectFabricsToSave(FabricLibrary& out);

    // The pattern editor's sync to 3D with its undo record; the first two
    // flags go to PatternEditor::SyncTo3D. With onlyWhenNeeded nothing
    // happens below level 3. False when the sync did not happen or failed
    // (declined, seams refused): no record then, and the caller stops.
    bool StartSync(bool skipAnimationQuestion, bool showProgress, bool onlyWhenNeeded) override;
    void SyncWithUndoMarker(bool skipAnimationQuestion) override;

    void CreateBasicFabric();
    QString MakeUniqueFabricName() const;
    // The text itself while no live fabric is named so, else the text with
    // a copy number; an empty text gets a new fabric name.
    QString MakeUniqueFabricNameFrom(const QString& text) const;
    QString MakeUniqueCopyName(const QString& base) const;
    void AddFabric(Fabric* fabric, bool withUndo);
    void AddFabrics(const std::vector<Fabric*>& fabrics);
    void DeleteFabric(Fabric* fabric);
    void DeleteFabrics(const std::vector<Fabric*>& fabrics);
    void ReleaseDefaultFabric();
    // A replacing open whose first fabric is its own edition of the default
    // (same name, other contents): it becomes the default, the emptied
    // garment's default goes. False, nothing changed, while anything but the
    // store still holds the default.
    bool TakeAsDefaultFabric(Fabric* fabric);
    // The same for a read sewing style of the default style's name: it heads
    // both style lists, fixed in the default's place.
    bool TakeAsDefaultSewingStyle(SewingStyleProperty* style);
    void ReleaseDefaultSewingStyle(Element* style);
    // The head of the style list; new thick lines take it. Null when empty.
    SewingStyleProperty* DefaultSewingStyle() const;
    // Gives each material a new texture of the file (of the type). All or
    // none: when one texture cannot be made, no material is changed.
    bool SetMaterialsTextureFromFile(const std::vector<Material*>& materials,
                                     const std::vector<Material*>& unchangedMaterials,
                                     const QString& path, bool withUndo,
                                     std::vector<Texture*>& oldTextures,
                                     std::vector<Texture*>& newTextures, int* face,
                                     int textureType = 0);
    // Every multi-stitch property of the sewing styles with a stitch (slots
    // 0 to 4) whose front material is the material, with that slot.
    void FindMultiStitchesUsingMaterial(const Material* material, std::vector<MultiStitchProperty*>& found,
                                        std::vector<int>& slots) const;
    bool ApplyImageToFabrics(const QString& path, const std::vector<Fabric*>& fabrics, int* face);
    // An image file dropped on a view goes to the fabrics of the selected
    // elements of the target's kind.
    bool DropImageFile(Element* target, const QString& path, int* face);
    bool DropImageFile(Element* target, const QString& path) override
    {
        return DropImageFile(target, path, nullptr);
    }
    void RemoveFaceTextures(const std::vector<Fabric*>& fabrics, const std::vector<int>& faces);
    // New pixmaps owned by the caller, or null; colour holds red, green and
    // blue factors 0..1.
    QPixmap* MakeFabricThumbnail(const QString& texturePath, const Vector3& colour, bool grey);
    QPixmap* MakeTexturePreview(const QString& path, const Vector3& colour, bool grey)
    {
        return resources.MakeTexturePreview(path, colour, grey);
    }
    // Writes the document to the autosave file at most every three minutes.
    void Autosave();

    void AddController(Controller* controller);
    void RemoveClothController(ClothController* controller);
    // Takes the mesh out of the current cloth controller's colliders.
    void RemoveClothCollider(Mesh* collider);
    void AddPattern(Pattern* pattern);
    // The resource operations, by the store's own names.
    Material* CreateMaterialWithTexture(const MtlMaterial& record, bool singleTexture)
    {
        return resources.CreateMaterialWithTexture(record, singleTexture);
    }
    Texture* AddTextureFromFile(const QString& path, const QString& searchFolder)
    {
        return resources.AddTextureFromFile(path, searchFolder);
    }
    void NotifyTextureAdded(Texture* texture, int value)
    {
        resources.NotifyTextureAdded(texture, value);
    }
    void NotifyTextureRemoved(int textureType, Texture* texture)
    {
        resources.NotifyTextureRemoved(textureType, texture);
    }
    void DeleteUnreferencedElements();
    // The garment container's purge: the patterns, seam-line pairs and the
    // general element lists only.
    void DeleteUnreferencedGarmentElements();
    // The patterns and seam-line pairs nobody references, except those the
    // pattern editor still lists: its lists count nothing, and a cloth or a
    // record that let go of the last reference must not free them.
    void DeleteUnreferencedPatternsAndPairs();
    // Fabrics nobody references and nobody lists; with listedToo (the
    // garment emptied) listed ones too. The store's reference holds the default.
    void DeleteUnreferencedFabrics(bool listedToo = false);
    // The one purge of the sewing styles: the backing library deletes the
    // styles nothing references, after the shown list and the file's style
    // map, which only point at them, have let them go.
    void DeleteUnreferencedSewingStyles();

    PatternEditor* GetPatternEditor() const;
    Camera* GetCamera() const;
    bool HasSelection() const;
    // Some registered element is selected (stops at the first).
    bool HasSelectedElements() const;
    QString GetPressureUnitText() const;
    Pan* FindByName(const QString& text) const;
    void RedrawViews();

    void RegisterScenePropFile(int key, const QString& path);
    void ClearSceneProps();
    int GetEntryAt(int n) const;
    int ObjectMapCount() const override { return int(sceneProps.size()); }
    int ObjectMapEntryAt(int n) const override { return GetEntryAt(n); }

    // Quality presets: copies the page-visible settings of a preset into the
    // live properties; an index past the list changes nothing.
    void ApplyQualityPreset(unsigned index);
    // First preset whose name matches exactly, or -1.
    int FindPresetIndexByName(const QString& name) const;

    // Per-tick stepping of the controllers (LibraryStepping.cpp). The plan
    // covers one tick of the simulation settings' time step; while the avatar
    // motion records, it follows the motion's next time instead.
    void PlanSubSteps(float& dt, uint32_t& count, float& stepEndTime) override;
    // Colliders, avatar motion, garment animations, skins, wind and cloth, in
    // that order per sub-step; animationEnded tells that the avatar motion
    // playing did not advance.
    void StepControllers(uint32_t count, float dt, bool& animationEnded) override;
    // Every controller of the kind, in list order; the cloth (kind 8) gets a
    // copy of the solver settings with the current wind.
    void StepControllersOfKind(int kind, float dt) override;
    bool AnySkinNeedsReskin() override;
    void ReskinChangedSkins() override;

    // The rest of what the 3D view's tick asks (ViewSession).
    SimulationProperties& SimulationSettings() override { return simulationProperties; }
    AnimationController& MainAnimation() override { return avatarMotion; }
    AnimationController& RecordingAnimation() override { return clothAnimation; }
    ClothController* CurrentCloth() override { return currentClothController; }
    Avatar& SceneAvatar() override { return avatar; }
    double LastSkinStepSeconds() const override { return lastTickSeconds; }
    void SetMainFrame(MainFrameBase* frame) override { mainFrame = frame; }
    void SetThreadsInSeamColour(bool seamColour) override { threadsInSeamColour = seamColour; }
    void ShowPans(bool shown) override { SetPansShown(shown); }
    void ShowArrangements(bool shown) override { SetArrangementsShown(shown); }
    void DeselectEverything() override { DeselectAll(); }
    bool ApplyQualityPresetNamed(const QString& name) override;
    Transformer& SceneRoot() override { return root; }

    // Preset folders below the program folder (LibraryPresets.cpp). The
    // stitch, multi-stitch and seam-allowance lists keep one entry per
    // distinct preset; the Add operations take their argument and keep it
    // unless an equal entry (for stitches: one of the same name) is listed.
    void LoadSimulationPresets();
    void LoadStitchPresets();
    void LoadMultiStitchPresets();
    void LoadSeamAllowancePresets();
    void AddStitchPreset(StitchProperty preset);
    void AddMultiStitchPreset(MultiStitchProperty preset);
    void AddSeamAllowancePreset(SeamAllowanceProperty preset);
    // First stitch preset whose name matches exactly, or -1.
    int FindStitchPresetIndexByName(const QString& name) const;

    // Sewing-style section of the garment file (LibrarySewingStyles.cpp):
    // the styles in use (flags A and D) with their parts. The reader maps the
    // stored styles through extraEntries, a style equal to the default style
    // standing for itself; a section that does not read whole changes
    // nothing and gives false.
    bool WriteSewingStyles(FILE* file);
    // The styles that section writes, in store order: flags A and D set.
    // Thick-line records name their style by its place in this list.
    void CollectStoredSewingStyles(std::vector<SewingStyleProperty*>& out) const;
    bool ReadSewingStyles(FILE* file, const QString& folder, unsigned version,
                          std::vector<SewingStyleProperty*>& out, bool keepExisting);
    // Appends each multi-stitch part and slot 0..4 whose stitch has the
    // material as its front face.
    void FindStitchUsesOfMaterial(Material* material, std::vector<MultiStitchProperty*>& styles,
                                  std::vector<int>& slotIndices);

    void CopySewingStyles(std::vector<Element*>& out) const;
    void ReplaceSewingStyles(const std::vector<Element*>& styles);
    void RefreshSewingStyles(int kind);

    // Bounding volumes and arrangement points (LibraryArrangementFiles.cpp).
    // Empties the bounding volume and arrangement point lists, deleting what
    // the document owns of them.
    void DeletePansAndArrangements();
    // Rebinds the pans whose two joint names differ to the avatar's nodes.
    void RegisterPanTransformers();
    // The shown flag of every listed pan or point; the getters answer the
    // first one's, false for an empty list.
    void SetPansShown(bool shown);
    bool ArePansShown() const;
    void SetArrangementsShown(bool shown);
    bool AreArrangementsShown() const;
    // Takes the listed elements out of the current list without deleting
    // them (unlisted ones are ignored), then shows every one left.
    void RemovePans(const std::vector<Pan*>& list);
    void RemoveArrangements(const std::vector<Arrangement*>& list);
    void DrawPansForPicking();
    void DrawArrangementsForPicking();
    // The selection passes' names: each pan or point under its element id.
    void DrawBoundingVolumes() override { DrawPansForPicking(); }
    void DrawArrangementPoints() override { DrawArrangementsForPicking(); }
    void DrawWindForPicking() override;
    void DrawMeasures() override { avatar.DrawMeasures(); }

    // Sketch layers (LibrarySketchLayers.cpp): the owning list, the current
    // layer and the tool mode all layers share.
    // Appends the layer, makes it current and hangs it under the sketch node.
    void AddSketchEditor(SketchEditor* editor);
    // Deletes a listed layer; the layer that followed it, else the new last
    // one, becomes current. A layer not in the list is left alone.
    void DeleteSketchEditor(SketchEditor* editor);
    // Shows the layer and hides every other one; a layer not in the list
    // (null too) leaves the current layer as it was.
    void SetCurrentSketchEditor(SketchEditor* editor);
    void ClearSketchEditors();
    // Hides every layer; none is current afterwards.
    void DeselectSketchEditors();
    void PropagateSetting(int toolMode);
    // Hides the comment notes of every layer.
    void RefreshAll();
    // The garment file's sketch section: the count, every layer's record and
    // the index of the current layer (-1 for none).
    bool WriteSketchEditors(FILE* file);
    // Reads the section, replacing the layers or, with keepExisting,
    // appending to them; the stored current index counts from the first
    // appended layer. A damaged section (a count, record or index the file
    // cannot hold, or an index outside the list, which also fails the
    // internal check) gives false and changes nothing.
    bool ReadSketchEditors(FILE* file, unsigned version, Camera* camera, bool keepExisting);

    // Button styles (LibraryButtonStyles.cpp): undoable adding, and the
    // shown lists the undo record takes and puts back.
    void AddButtonHeadStyle(ButtonStyleBase* style);
    void AddButtonHoleStyle(ButtonStyleBase* style);
    void CopyButtonStyleList(bool head, ButtonStyleBaseLibrary& out) const;
    void SetButtonStyleList(bool head, const ButtonStyleBaseLibrary& list);

    // Fabric section of the garment file (LibraryFabricSection.cpp) and
    // physical-property presets (LibraryPresets.cpp).
    // Writes the fabrics to save: their count, then each record.
    bool WriteFabrics(FILE* file);
    // Reads a fabric section into the fabric library: with keepExisting every
    // fabric is added and firstIndex is the library size before them;
    // otherwise a first fabric equal to the default fabric is dropped (the
    // default stands for it), and so is any fabric equal to one already
    // listed, which stands for it. out gets the fabrics added, fileOrder (when
    // given) the fabric each record stands for, in file order. A damaged
    // section adds nothing (false).
    bool ReadFabrics(FILE* file, const QString& folder, unsigned version, std::vector<Fabric*>& out,
                     int& firstIndex, bool keepExisting, std::vector<Fabric*>* fileOrder = nullptr);
    // Appends one preset per "*.PSP" file of "Model/Cloth/PSP/" below the
    // program folder, in name order without regard to case.
    void LoadPhysicalPropertyPresets();
    // First physical-property preset whose name matches exactly, or -1.
    int FindPhysicalPresetIndexByName(const QString& name) const;

    Transformer root;
    // What the model's draw code reads (Drawing()); the names below are the
    // store's own for its fields.
    DrawContext drawing;
    GLUquadric*& quadric = drawing.quadric;
    unsigned& sphereList = drawing.sphereList;
    cwc::glShaderManager*& shaderManager = drawing.shaderManager;
    cwc::glShader*& currentShader = drawing.currentShader;
    bool& shadersReady = drawing.shadersReady;
    bool& offscreenReady = drawing.offscreenReady;
    unsigned& offscreenTexture = drawing.offscreenTexture;
    int& displayUnit = drawing.displayUnit;
    int& actionMode3D = drawing.actionMode3D;
    int& workMode = drawing.workMode;
    MapDisplaySettings& mapDisplay = drawing.mapDisplay;
    static bool IsParticleAreaTool(int mode) { return DrawContext::IsParticleAreaTool(mode); }
    // The images, textures, materials and shapes (Resources()), under the
    // store's own names.
    ResourceLibrary resources;
    SceneObjectVector<MatShape*>& matShapes = resources.matShapes;
    ImageLibrary& images = resources.images;
    ElementVector<Shape*>& shapes = resources.shapes;
    ElementVector<Material*>& materials = resources.materials;
    ElementVector<Texture*>& textures = resources.textures;
    STFileInfo& lastTextureFile = resources.lastTextureFile;
    bool ShadersInUse(const cwc::glShader* program) const { return drawing.ShadersInUse(program); }
    Material* defaultMaterial = nullptr;
    SceneObjectVector<Camera*> cameras;
    ControllerLibrary controllers;
    ElementVector<Pan*> pans;
    ElementVector<Pan*> heldPans;
    ElementVector<Arrangement*> arrangements;
    ElementVector<Arrangement*> heldArrangements;
    // The lists and settings below held by reference live on the heap, so
    // this header need not include their classes; the constructor builds
    // them in declaration order with the other members.
    FabricLibrary& fabricLibrary;
    FabricLibrary& fabricList;
    FabricLibrary& fabricsToSave;
    ButtonHeadStyle* currentButtonHeadStyle = nullptr;
    ButtonHeadStyleLibrary& buttonHeadStyles;
    ButtonHeadStyleLibrary& buttonHeadStyleList;
    ButtonHoleStyle* currentButtonHoleStyle = nullptr;
    ButtonHoleStyleLibrary& buttonHoleStyles;
    ButtonHoleStyleLibrary& buttonHoleStyleList;
    ElementPointerLibrary<SewingStyleProperty>* sewingStyles = nullptr;
    SewingStylePropertyLibrary& sewingStyleList;
    SimulationProperties& simulationProperties;
    std::vector<PatternPhysicalProperty> physicalPropertyPresets;
    std::vector<SimulationProperties> simulationPresets;
    std::vector<StitchProperty> stitchPresets;
    std::vector<MultiStitchProperty> multiStitchPresets;
    std::vector<SeamAllowanceProperty> seamAllowancePresets;
    int64_t tickCounterPrevious = 0;
    int64_t tickCounterNow = 0;
    int64_t counterFrequency = 0;
    double lastTickSeconds = 0.0;
    AnimationController clothAnimation;
    int arrangementType = 1;
    float arrangementPointRadius = 18.0f;
    float particleDistance = 20.0f;
    STFileInfo avatarFile;
    STFileInfo garmentFile;
    STFileInfo avatarModelFile;
    STFileInfo avatarSizeFile;
    STFileInfo poseFile;
    STFileInfo motionFile;
    STFileInfo animationFile; // the animation file last loaded or saved
    STFileInfo panFile;
    STFileInfo arrangementFile;
    STFileInfo hairFile;
    STFileInfo leftShoeFile;
    STFileInfo rightShoeFile;
    STFileInfo measureFile;
    STFileInfo fabricFile;
    STFileInfo& buttonStyleFile = resources.buttonStyleFile;
    STFileInfo& buttonHoleStyleFile = resources.buttonHoleStyleFile;
    std::map<int, STFileInfo> scenePropFiles;
    STFileInfo& FileRecord(LibraryFileSlot slot);
    // The import values of entry 0 (avatar model) or 2 (scene prop), read
    // from and written into the import fields below.
    ModelParameter GetModelParameter(int entry) const;
    void SetModelParameter(int entry, const ModelParameter& value);
    // The animation import values (entry 1 of the import fields with the
    // animation import fields), read and written as one.
    AnimationParameter GetAnimationParameter() const;
    void SetAnimationParameter(const AnimationParameter& value);
    float importScale[3] = {1.0f, 1.0f, 1.0f};     // avatar model, animation, scene prop
    bool importFlag[2] = {false, false};           // avatar model, scene prop
    int importAxes[3][3] = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
    bool importAxisFlags[3][3] = {};
    float animationImportFirst = 30.0f;
    bool animationImportFlag = false;
    float animationImportLast = 1.0f;
    QString pointCacheShapeName;
    bool projectSaveFlags[7] = {};
    int animationSerial = 0;
    unsigned mouseModifiers = 0;
    int mouseButtons = 0;
    GroundTriangle& ground;
    bool threadsInSeamColour = true;
    int sketchToolMode = 23;
    SketchEditorList& sketchEditors;
    MainFrameBase* mainFrame = nullptr;
    Transformer3D* sketchDesignNode = nullptr;
    ClothControllerDisplayState clothDisplayState;
    unsigned pinGroupCounter = 0;
    int meshType = 0;
    bool keepStitchProperty = false;
    PatternList& patterns;
    SeamLinePairList& seamLinePairs;
    ClothController* currentClothController = nullptr;
    WindController* currentWindController = nullptr;
    Avatar avatar;
    std::map<int, ScenePropHolder*> sceneProps;
    AnimationController avatarMotion;
    // The recording flag of the main animation controller, by the tick's name.
    bool& animationRecording = avatarMotion.recording;
    Editor2D* currentSketchEditor = nullptr;
    STProgressManager* progress = nullptr;
    bool DrawingEnabled = true;
    ViewControlSettings* viewControl = nullptr;
    QString CurrentBugReportPath;
    std::vector<SewingStyleProperty*> extraEntries;
    // Monotonic milliseconds (MonotonicMilliseconds) of the last autosave.
    double lastAutosaveTime = 0.0;

private:
    void InitializeMembers();
};

// Every selected element's snapshots, walking the id map in id order.
void CollectSelectedElements(std::vector<SelectionSnapshot>& out);
// The first fabric of the list equal to the given one; null when none.
Fabric* FindEqualFabric(Fabric* fabric, const std::vector<Fabric*>& fabrics);

// Milliseconds of a monotonic clock since an arbitrary start.
double MonotonicMilliseconds();

extern Library gLibrary;

// The store's side of the pattern editor's GarmentStore port.
class GarmentStore;
GarmentStore* DocumentGarmentStoreInstance();

} // namespace Sartorine
