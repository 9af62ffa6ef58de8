/*
 * Defines the single global document, gLibrary, and the code that builds, fills, purges and
 * empties it. Static initialisation first constructs gLibrary, then installs callbacks through
 * which other modules reach its camera, controllers, styles and file sessions. Owning lists hold
 * patterns, fabrics, materials and styles, while lists such as fabricList and sewingStyleList show
 * the same objects, so a purge or clear must empty the showing lists before it frees elements.
 * Initialize fills a fresh or cleared store, and ClearAll takes it back to that state. The rest
 * answers questions about selection and fabric use, and carries 2D pattern edits into the 3D
 * garment with undo records.
 */
#include <GL/glew.h>

#include "document/Library.h"

#include "graphics/glShader.h"

#include "avatar/AnimatedGarment.h"
#include "avatar/AvatarLookup.h"
#include "cloth/ClothController.h"
#include "cloth/ClothSteps.h"
#include "document/LibraryGarmentFileSession.h"
#include "document/LibraryProjectFileSession.h"
#include "files/ProjectFile.h"
#include "files/ProjectFileSession.h"
#include "scene/SceneGraph.h"
#include "files/GarmentFileSession.h"
#include "core/GroundTriangle.h"
#include "editor/SketchEditor.h"
#include "editor/Comment.h"
#include "pattern/shapes/CurrentCommentBox.h"
#include "graphics/Text.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternPhysicalProperty.h"
#include "pattern/pieces/PinSteps.h"
#include "scene/SimulationProperties.h"
#include "sewing/ButtonStyleBase.h"
#include "sewing/CurrentButtonStyles.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/StitchProperty.h"
#include "core/Failure.h"
#include "core/LengthUnit.h"
#include "core/PerfCounter.h"
#include "core/STProgressManager.h"
#include "core/SelectionSnapshot.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/ViewControlSettings.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "graphics/ClothRenderLink.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "core/frame/MainFrameBase.h"
#include "models/MtlMaterial.h"
#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "scene/ColorScheme.h"
#include "scene/Transformer3D.h"
#include "scene/WindController.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"
#include "core/frame/AvatarWindowAction.h"
#include "undo/EditorRecordMakers.h"
#include "undo/UnReStartSync.h"
#include "scene/Camera.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QSettings>

#include <GL/glu.h>

#include <cstdio>
#include <optional>
#include <unordered_set>

namespace Sartorine {

// Must stay above storeHooksInstalled: objects at namespace scope in one source file are
// initialised from top to bottom, and the installer takes addresses of this object's members.
Library gLibrary;

MainFrameBase* MainFrame() { return gLibrary.mainFrame; }

// Does nothing until a main frame is set and has a 2D view, so it may be called during start-up.
void RequestView2DRedraw()
{
    if (View2DBase* view = gLibrary.mainFrame ? gLibrary.mainFrame->GetView2D() : nullptr) view->RequestRedraw();
}

namespace {

// The hook takes a plain function address, which a member function cannot give, so this forwards
// to the global store.
QString WriteDocumentBugReport(bool keep, const char* sourceFile, int line)
{
    return gLibrary.WriteBugReport(keep, sourceFile, line);
}

// Only the global document serves the foundation; a store built elsewhere
// (a test's) does not take the hooks over.
const bool storeHooksInstalled = [] {
    StoreHooks hooks;
    hooks.writeBugReport = &WriteDocumentBugReport;
    // The hooks get addresses of the members, not their present values, so a later change of
    // DrawingEnabled or of the progress pointer is seen without installing them again.
    hooks.drawingEnabled = &gLibrary.DrawingEnabled;
    hooks.progress = &gLibrary.progress;
    SetStoreHooks(hooks);
    // These callbacks look their target up at the time of the call, so they keep working after a
    // camera or a view has been replaced.
    gLibrary.drawing.findCamera = [] { return gLibrary.GetCamera(); };
    gLibrary.drawing.redrawViews = [] { gLibrary.RedrawViews(); };
    gLibrary.drawing.deselectAll = [] { gLibrary.DeselectAll(); };
    gLibrary.drawing.avatarCentre = [](Vector3& centre) {
        // Without an avatar root the callback reports false and leaves centre as the caller passed
        // it.
        if (!gLibrary.avatar.root) return false;
        centre = gLibrary.avatar.GetBoundingBoxCenter();
        return true;
    };
    SetDrawContext(&gLibrary.drawing);
    SetViewSession(&gLibrary);
    SetResourceLibrary(&gLibrary.resources);
    // This lookup and the next two return the same controller, each as a different base type. Each
    // reads currentClothController anew, so callers get null once the garment is removed and must
    // not keep the pointer across a removal.
    SetCurrentGarmentLookup([]() -> GarmentLink* { return gLibrary.currentClothController; });
    SetCurrentClothRenderLookup(
        []() -> ClothRenderLink* { return gLibrary.currentClothController; });
    SetCurrentAnimatedGarmentLookup(
        []() -> AnimatedGarment* { return gLibrary.currentClothController; });
    SetEditingLookup([]() -> EditingState* { return gLibrary.GetPatternEditor(); });
    SetCurrentCommentBoxLookup([](Vector2& min, Vector2& max) {
        auto* sketch = dynamic_cast<SketchEditor*>(gLibrary.currentSketchEditor);
        const Comment* note = sketch ? sketch->currentComment : nullptr;
        if (!note) return false;
        // Grows a box around the four corners, starting from the top left one, so it also fits a
        // comment whose corners are not aligned with the axes. Corners (2,5), (6,7), (1,1) and
        // (5,3) give min (1,1) and max (6,7). Without a sketch editor or a current comment it
        // returns false and writes neither value.
        min = max = note->worldTopLeft;
        for (const Vector2& c : {note->worldTopRight, note->worldBottomLeft, note->worldBottomRight}) {
            min = Vector2(std::min(min.x, c.x), std::min(min.y, c.y));
            max = Vector2(std::max(max.x, c.x), std::max(max.y, c.y));
        }
        return true;
    });
    SetFabricLibraryLookup([]() -> FabricLibrary* { return &gLibrary.fabricLibrary; });
    ButtonStylesLookup buttonStyles;
    buttonStyles.head = []() -> ButtonHeadStyle* { return gLibrary.currentButtonHeadStyle; };
    buttonStyles.hole = []() -> ButtonHoleStyle* { return gLibrary.currentButtonHoleStyle; };
    SetCurrentButtonStylesLookup(buttonStyles);
    SetCurrentAvatarLookup([]() -> Avatar* { return &gLibrary.avatar; });
    SetGarmentStore(DocumentGarmentStoreInstance());
    SetGarmentFileSession(DocumentGarmentFileSessionInstance());
    SetProjectFileSession(DocumentProjectFileSessionInstance());
    // The scene's start-up load reads its project through the project file;
    // the members go to a folder of their own, which outlives the unpacked
    // payload the scene removes (a prop is stored again from its file).
    SetProjectFileLoader([](SceneGraph& scene, const QString& path, PatternEditor* editor, bool) {
        bool freshFolder = true;
        LoadProjectFile(scene, path, editor, nullptr, nullptr, false, false, false, freshFolder);
    });
    SetPinSteps(DocumentPinStepsInstance());
    SetClothSteps(DocumentClothStepsInstance());
    InstallEditorRecordMakers();
    return true;
}();

} // namespace

namespace {

// OpenGL calls need a context that is current on the calling thread; Initialize and ClearAll ask
// here before they load fonts or delete a display list.
bool HasCurrentGLContext() { return QOpenGLContext::currentContext() != nullptr; }

// Writes to stderr and nothing else, because it runs when there is no application object left to
// show a message with.
void LogFailedCheckAtExit(const char* sourceFile, int line)
{
    std::fprintf(stderr, "internal check failed at exit: %s:%d\n", sourceFile, line);
}

} // namespace

// The members listed here are references to heap objects, so nothing frees them by itself: each
// new one needs a matching delete in the destructor.
Library::Library()
    : fabricLibrary(*new FabricLibrary),
      fabricList(*new FabricLibrary),
      fabricsToSave(*new FabricLibrary),
      buttonHeadStyles(*new ButtonHeadStyleLibrary),
      buttonHeadStyleList(*new ButtonHeadStyleLibrary),
      buttonHoleStyles(*new ButtonHoleStyleLibrary),
      buttonHoleStyleList(*new ButtonHoleStyleLibrary),
      sewingStyleList(*new SewingStylePropertyLibrary),
      simulationProperties(*new SimulationProperties),
      ground(*new GroundTriangle),
      sketchEditors(*new SketchEditorList),
      patterns(*new PatternList),
      seamLinePairs(*new SeamLinePairList)
{
    // Members are built; the id map already exists (the root node's
    // construction registered in it) and outlives the store.
    (void)ElementIdMap();
    counterFrequency = PerfCounter::Frequency();
    InitializeMembers();
    // The purge callback names gLibrary directly, so another store must not install it; the
    // destructor makes the same test before it takes the callback away.
    if (this == &gLibrary) SetGarmentPurge([] { gLibrary.DeleteUnreferencedGarmentElements(); });
}

// The global store's destructor runs after the application object is gone:
// nothing on the way may open a window. The program clears the store before
// that; what is left then is freed with failed checks only logged.
Library::~Library()
{
    if (QCoreApplication::instance()) {
        ClearAll();
    } else {
        // The handler is swapped just for the duration of ClearAll and then put back, so failed
        // checks elsewhere keep their usual treatment.
        const AssertHandler previous = SetAssertHandler(&LogFailedCheckAtExit);
        ClearAll();
        SetAssertHandler(previous);
    }
    // Removed after ClearAll and before the lists are deleted, so no later purge request reaches
    // lists that are gone.
    if (this == &gLibrary) SetGarmentPurge(nullptr);
    delete viewControl;
    viewControl = nullptr;
    // The heap-held members, in the reverse order of their construction.
    delete &seamLinePairs;
    delete &patterns;
    delete &sketchEditors;
    delete &ground;
    delete &simulationProperties;
    delete &sewingStyleList;
    delete &buttonHoleStyleList;
    delete &buttonHoleStyles;
    delete &buttonHeadStyleList;
    delete &buttonHeadStyles;
    delete &fabricsToSave;
    delete &fabricList;
    delete &fabricLibrary;
}

// The default is the first entry of the shown list, not of the owning one, and is null while that
// list is empty. Changing the order of the shown list therefore changes the default.
SewingStyleProperty* Library::DefaultSewingStyle() const
{
    return sewingStyleList.empty() ? nullptr : sewingStyleList[0];
}

// Gives the plain members their starting values. It allocates viewControl without releasing an
// earlier one, so it belongs to construction; ClearAll resets a used store.
void Library::InitializeMembers()
{
    // Marks the lists that free their elements. The lists that show the same objects, such as
    // fabricList and buttonHeadStyleList, are left out on purpose: two owners would delete an
    // element twice.
    matShapes.ownsElements = true;
    textures.ownsElements = true;
    images.ownsElements = true;
    shapes.ownsElements = true;
    controllers.ownsElements = true;
    materials.ownsElements = true;
    cameras.ownsElements = true;
    patterns.ownsElements = true;
    seamLinePairs.ownsElements = true;
    fabricLibrary.ownsElements = true;
    buttonHeadStyles.ownsElements = true;
    buttonHoleStyles.ownsElements = true;

    defaultMaterial = nullptr;
    currentClothController = nullptr;
    currentWindController = nullptr;
    // Stays null until Initialize creates the list, and is null again after ClearAll, which is why
    // the style methods test it first.
    sewingStyles = nullptr;
    currentButtonHeadStyle = nullptr;
    currentButtonHoleStyle = nullptr;
    buttonHeadStyles.elements.clear();
    buttonHoleStyles.elements.clear();

    mapDisplay = MapDisplaySettings();
    arrangementType = 1;
    arrangementPointRadius = 18.0f;
    particleDistance = 20.0f;
    workMode = 1;
    actionMode3D = 0;
    threadsInSeamColour = true;
    sketchToolMode = 23;
    displayUnit = 4;
    meshType = 0;
    keepStitchProperty = false;
    DrawingEnabled = true;
    for (float& s : importScale) s = 1.0f;
    for (bool& f : importFlag) f = false;
    // Each import axis starts mapped to itself, that is 0, 1, 2, with no flag set.
    for (auto& axes : importAxes)
        for (int i = 0; i < 3; ++i) axes[i] = i;
    for (auto& flags : importAxisFlags)
        for (bool& f : flags) f = false;
    animationImportFirst = 30.0f;
    animationImportFlag = false;
    animationImportLast = 1.0f;
    for (bool& f : projectSaveFlags) f = false;
    animationSerial = 0;
    mouseModifiers = 0;
    mouseButtons = 0;
    mainFrame = nullptr;
    sketchDesignNode = nullptr;
    progress = nullptr;
    shaderManager = nullptr;
    currentShader = nullptr;
    sphereList = 0;
    offscreenReady = false;
    shadersReady = false;
    offscreenTexture = 0;

    // The starting value is the four-letter text NULL and not an empty string, so code that looks
    // for an unset name has to compare with that text.
    const QString none = QStringLiteral("NULL");
    for (STFileInfo* record :
         {&avatarFile, &garmentFile, &avatarModelFile, &avatarSizeFile, &poseFile, &motionFile,
          &animationFile, &panFile, &arrangementFile, &hairFile, &leftShoeFile, &rightShoeFile, &measureFile,
          &fabricFile, &buttonStyleFile, &buttonHoleStyleFile})
        record->SetFilePath(none);
    pointCacheShapeName = none;

    viewControl = new ViewControlSettings(DefaultViewControlSettings());
}

// Expects a fresh store or one that ClearAll has emptied: the quadric, the default material, the
// sketch node and the style list are assigned without releasing what they held before.
void Library::Initialize()
{
    // Comes first so that files left in the work folder by an earlier run are gone before the
    // loading steps below can use it.
    DeleteFolderRecursively(GetWorkFolder());
    SetUniqueTempFolderCounter(1000);
    quadric = gluNewQuadric();
    defaultMaterial = new Material;
    root.name = QStringLiteral("Root");

    sketchDesignNode = new Transformer3D(QStringLiteral("2D Sketch Design"));
    // The node is in the tree but hidden. The store keeps its own pointer to it, and ClearAll
    // detaches and deletes it through that pointer.
    sketchDesignNode->shown = false;
    root.AddChild(sketchDesignNode);

    LoadPhysicalPropertyPresets();
    LoadSimulationPresets();

    // Shared fonts are loaded here just when a context is already current; without one this step
    // is skipped and the rest of the set-up still runs.
    if (HasCurrentGLContext()) LoadSharedTextFonts();

    FillColorScheme();
    PublishGround(simulationProperties.solver.groundCollision,
                  simulationProperties.solver.groundHeight);
    CreateBasicFabric();
    // Counts from now on a monotonic clock, so the first autosave interval starts with the program
    // and a change of the system time does not disturb it.
    lastAutosaveTime = MonotonicMilliseconds();

    // The owning list must exist before the shown list is linked to it. ClearAll undoes this in
    // reverse: it cuts the link, then deletes the owning list.
    sewingStyles = new ElementPointerLibrary<SewingStyleProperty>(true);
    sewingStyleList.linkedLibrary = sewingStyles;

    // Presets of the 3D scene's set-up; loaded here once until the 3D view
    // sets its scene up itself.
    LoadStitchPresets();
    LoadMultiStitchPresets();
    LoadSeamAllowancePresets();
}

// Empties the store in an order that follows who points at whom: users such as animations,
// controllers and patterns go before the fabrics, materials and textures they refer to. Pointers
// are set to null once released, so the program can call it before exit and the destructor can
// call it again.
void Library::ClearAll()
{
    // Initialize fills every preset list again.
    physicalPropertyPresets.clear();
    simulationPresets.clear();
    stitchPresets.clear();
    multiStitchPresets.clear();
    seamAllowancePresets.clear();

    // Garment animations play onto the cloth controllers deleted next.
    clothAnimation.RemoveGarmentAnimations();
    avatarMotion.RemoveGarmentAnimations();
    controllers.Clear(false);
    // The current controllers were in that list.
    currentClothController = nullptr;
    currentWindController = nullptr;
    patterns.Clear(false);
    seamLinePairs.Clear(false);

    // The views of the owning lists go first, so none keeps a deleted element.
    fabricList.Clear(false);
    fabricsToSave.Clear(false);
    // Runs while fabricLibrary still holds its elements, so the default fabric is released before
    // the list is cleared.
    ReleaseDefaultFabric();
    fabricLibrary.Clear(false);

    sewingStyleList.Clear(false);
    sewingStyleList.linkedLibrary = nullptr;
    // The first style is released while the list still holds it; after Clear the pointer could no
    // longer be read from there.
    if (sewingStyles && !sewingStyles->empty()) ReleaseDefaultSewingStyle(sewingStyles->at(0));
    if (sewingStyles) {
        sewingStyles->Clear(false);
        delete sewingStyles;
        sewingStyles = nullptr;
    }

    buttonHeadStyleList.Clear(false);
    buttonHoleStyleList.Clear(false);
    currentButtonHeadStyle = nullptr;
    currentButtonHoleStyle = nullptr;
    buttonHeadStyles.Clear(false);
    buttonHoleStyles.Clear(false);
    matShapes.Clear(false);
    shapes.Clear(false);
    materials.Clear(false);

    delete defaultMaterial;
    defaultMaterial = nullptr;

    textures.Clear(false);
    images.Clear(false);
    cameras.Clear(false);

    if (quadric) gluDeleteQuadric(quadric);
    quadric = nullptr;

    ClearSketchEditors();
    if (sketchDesignNode) {
        // The root must not keep the deleted node among its children.
        sketchDesignNode->DetachFromParent();
        // The pointer is set to null afterwards, so a second ClearAll does not delete the node
        // again.
        delete sketchDesignNode;
        sketchDesignNode = nullptr;
    }

    delete progress;
    progress = nullptr;
    // Left as a fresh store has them: with all-zero bindings a plain left
    // press would count as navigation.
    if (!viewControl) viewControl = new ViewControlSettings;
    *viewControl = DefaultViewControlSettings();

    // A display list belongs to an OpenGL context. With none current it cannot be deleted here, so
    // its number is just forgotten; 0 stands for no list.
    if (sphereList != 0 && HasCurrentGLContext()) glDeleteLists(sphereList, 1);
    sphereList = 0;
}

// Returns the path of a report file and appends to it. With keep set, a new time-stamped path is
// made and remembered; without it, the entry goes to the remembered file if there is one, else to
// a new file that is not remembered. So one call with keep followed by two failed checks gives a
// single file with two assert lines.
QString Library::WriteBugReport(bool keep, const char* sourceFile, int line)
{
    QString path = GetPrivateTempFolder() + "/BugReport_" +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) +
                   ".txt";
    // Read before keep can overwrite the remembered path, because the choice about the undo dump
    // below needs the earlier state.
    const bool hadKept = !CurrentBugReportPath.isEmpty();
    if (keep)
        CurrentBugReportPath = path;
    else if (hadKept)
        path = CurrentBugReportPath;

    FILE* f = std::fopen(path.toLocal8Bit().constData(), "a+");
    // The path is returned even when the file could not be opened, so a returned path does not
    // prove that a report exists.
    if (!f) return path;
    if (!keep) std::fprintf(f, "stAssert filePath = %s, line = %d\n", sourceFile ? sourceFile : "", line);
    // A remembered file received its undo dump when it was started, so later failed checks add
    // just their own line to it.
    if (keep || !hadKept) {
        if (PatternEditor* editor = GetPatternEditor()) editor->DumpUndoStack(f);
    }
    std::fclose(f);
    return path;
}

// Display units ---------------------------------------------------------------

float Library::ToDisplayUnit(float mm) const { return drawing.ToDisplayUnit(mm); }
float Library::FromDisplayUnit(float value) const { return drawing.FromDisplayUnit(value); }
QString Library::GetUnitName() const { return drawing.GetUnitName(); }

// Selection -------------------------------------------------------------------

void Library::DeselectAll()
{
    // Walks the global id map and not the lists of this store, so elements that sit in none of the
    // lists are deselected too.
    for (auto& entry : ElementIdMap())
        if (entry.second) entry.second->Deselect();
    if (mainFrame) {
        // The pick held by the running 3D action and the cloth selection are kept apart from the
        // elements' own selection, so each is cleared separately.
        if (View3DBase* view = mainFrame->GetView3D())
            if (view->currentAction) view->currentAction->ClearPick();
    }
    if (currentClothController) currentClothController->ClearClothSelection();
}

void Library::DeselectAllStyles()
{
    if (!sewingStyles) return;
    for (SewingStyleProperty* style : *sewingStyles)
        if (style) style->Deselect();
}

// Each element adds its own snapshots, so one element may contribute none or several. Entries are
// added to out, which is not cleared first.
void CollectSelectedElements(std::vector<SelectionSnapshot>& out)
{
    for (auto& entry : ElementIdMap())
        if (entry.second) entry.second->CollectSelectionSnapshots(out);
}

// Asks each element whether it is selected and stops at the first that is. HasSelection instead
// counts the snapshots the elements report, so the two can differ for an element that reports
// parts of itself.
bool Library::HasSelectedElements() const
{
    for (auto& entry : ElementIdMap())
        if (entry.second && entry.second->IsSelected()) return true;
    return false;
}

bool Library::HasSelection() const
{
    std::vector<SelectionSnapshot> snapshots;
    CollectSelectedElements(snapshots);
    return !snapshots.empty();
}

// Look-ups ---------------------------------------------------------------------

int Library::FabricCount() { return int(fabricLibrary.size()); }

Fabric* Library::GetFabric(int index)
{
    // The test for a negative index must come first: cast to size_t, -1 would become a huge
    // number. An index outside the list raises a failed check and gives null, so callers need to
    // test the result.
    if (index < 0 || static_cast<size_t>(index) >= fabricLibrary.size()) {
        stAssert(false, "Library.cpp", 2149);
        return nullptr;
    }
    return fabricLibrary[static_cast<size_t>(index)];
}

namespace {

// Adds each pattern and those of its inner shapes that can carry a fabric. The set absorbs
// repeats, so a pattern held by both the editor and the cloth controller is counted once.
void AddPatternShapes(const PatternList& list, std::set<FabricShape2D*>& out)
{
    for (Pattern* pattern : list) {
        if (!pattern) continue;
        out.insert(pattern);
        for (Shape2D* inner : pattern->innerShapes)
            if (auto* shape = dynamic_cast<FabricShape2D*>(inner)) out.insert(shape);
    }
}

// The faces a fabric stores; a face without its own material is not listed.
bool FabricHasFace(Fabric* fabric, int face, const Material* material)
{
    // Face 0 is the front, 1 the back and any other number the side. Materials are compared by
    // address, so an equal copy does not match, and a null material never does.
    const FaceMaterial* stored = face == 0 ? fabric->front : (face == 1 ? fabric->back : fabric->side);
    return stored && stored == material;
}

} // namespace

// Joins the patterns of the editor with those of the current cloth controller; either may be
// missing, and with neither the result is empty.
void Library::CollectPatternShapes(std::set<FabricShape2D*>& out)
{
    out.clear();
    if (PatternEditor* editor = GetPatternEditor()) AddPatternShapes(editor->patterns, out);
    if (currentClothController) AddPatternShapes(currentClothController->patterns, out);
}

// Joins the listed fabrics with those in use on a shape, so a fabric that is worn but not listed
// is still found. It adds to out without clearing it.
void Library::CollectFabricSet(std::set<Fabric*>& out)
{
    for (Fabric* f : fabricList)
        if (f) out.insert(f);
    std::set<FabricShape2D*> shapes;
    CollectPatternShapes(shapes);
    for (FabricShape2D* shape : shapes)
        if (Fabric* f = shape->GetFabric()) out.insert(f);
}

// The set is ordered by address, so if two fabrics share a material, which one is returned does
// not follow the order of the fabric list.
Fabric* Library::FindFabricOfMaterial(Material* material, const std::set<Fabric*>& fabrics)
{
    for (Fabric* f : fabrics)
        for (int face = 0; face < 3; ++face)
            if (FabricHasFace(f, face, material)) return f;
    return nullptr;
}

void Library::CollectFabricsOfMaterials(const std::vector<Material*>& materialList,
                                        std::vector<Fabric*>& out)
{
    out.clear();
    std::set<Fabric*> fabrics;
    CollectFabricSet(fabrics);
    // A material without a fabric is skipped, so out can be shorter than materialList and
    // positions need not match. Front and back materials of one fabric list that fabric twice.
    for (Material* m : materialList)
        if (Fabric* f = FindFabricOfMaterial(m, fabrics)) out.push_back(f);
}

void Library::CollectShapesOfFabrics(std::vector<Fabric*> fabrics, std::vector<FabricShape2D*>& out)
{
    out.clear();
    std::set<FabricShape2D*> shapeSet;
    CollectPatternShapes(shapeSet);
    // Shapes come out grouped by fabric, in the order of the fabrics given. A fabric passed twice
    // repeats its shapes; CollectFabricsOfShapes already removes repeats, so the chain in
    // CollectRelatedElements yields each shape once.
    for (Fabric* f : fabrics)
        for (FabricShape2D* shape : shapeSet)
            if (shape->GetFabric() == f) out.push_back(shape);
}

void Library::CollectShapesOfMaterials(std::vector<Material*> materialList,
                                       std::vector<FabricShape2D*>& out)
{
    out.clear();
    std::set<FabricShape2D*> shapeSet;
    CollectPatternShapes(shapeSet);
    for (Material* m : materialList)
        for (FabricShape2D* shape : shapeSet) {
            Fabric* f = shape->GetFabric();
            if (!f) continue;
            // Every matching face adds the shape, so a fabric with the same material on front and
            // back lists its shape twice.
            for (int face = 0; face < 3; ++face)
                if (FabricHasFace(f, face, m)) out.push_back(shape);
        }
}

// Adds the selected elements of one kind to out, without clearing it. A selected piping stands for
// the pattern it belongs to.
void Library::CollectElementsOfKind(int wanted, std::vector<Element*>& out)
{
    std::vector<SelectionSnapshot> snapshots;
    CollectSelectedElements(snapshots);
    // A set, because one element can be reached several ways: a pattern selected together with two
    // of its pipings is returned once.
    std::set<Element*> taken;
    for (const SelectionSnapshot& snapshot : snapshots) {
        Element* e = snapshot.GetElement();
        if (!e) continue;
        if (dynamic_cast<FabricShape2D*>(e)) {
            // The value 50 accepts a fabric shape of whatever kind. That exception does not extend
            // to pipings, whose pattern must match the number exactly.
            if (wanted == 50 || e->kind == wanted) taken.insert(e);
        } else if (auto* piping = dynamic_cast<Piping*>(e)) {
            if (piping->pattern && piping->pattern->kind == wanted) taken.insert(piping->pattern);
        }
    }
    out.insert(out.end(), taken.begin(), taken.end());
}

void Library::CollectFabricsOfShapes(const std::vector<Element*>& shapeList, std::vector<Fabric*>& out)
{
    out.clear();
    for (Element* e : shapeList) {
        auto* shape = dynamic_cast<FabricShape2D*>(e);
        Fabric* f = shape ? shape->GetFabric() : nullptr;
        // The linear search keeps fabrics in the order they are first met, which a set of pointers
        // would lose.
        if (f && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    }
}

// Uses the element just for its kind: it gathers the selected elements of that kind, takes their
// fabrics, and returns all shapes wearing one of them. If nothing of that kind is selected the
// result is empty, even though an element was given.
void Library::CollectRelatedElements(Element* element, std::vector<FabricShape2D*>& out)
{
    out.clear();
    if (!element) return;
    std::vector<Element*> selectedOfKind;
    CollectElementsOfKind(element->kind, selectedOfKind);
    std::vector<Fabric*> fabrics;
    CollectFabricsOfShapes(selectedOfKind, fabrics);
    CollectShapesOfFabrics(fabrics, out);
}

void Library::CollectSelectedFabrics(std::vector<Element*>& out)
{
    for (Fabric* f : fabricLibrary)
        if (f && f->GetFlagA() && f->IsSelected()) out.push_back(f);
}

void Library::CollectFabricsToSave(FabricLibrary& out)
{
    // Refreshes the inUse flags that the loop reads; without this call the choice would rest on
    // marks from an earlier pass.
    fabricLibrary.MarkFabricsInUse();
    for (Fabric* f : fabricLibrary)
        if (f && f->GetFlagA() && f->inUse) out.push_back(f);
}

// Compares by content through IsEqual and not by address, so the result can be a different object,
// or the given fabric itself if the list holds it.
Fabric* FindEqualFabric(Fabric* fabric, const std::vector<Fabric*>& fabrics)
{
    if (!fabric) return nullptr;
    for (Fabric* f : fabrics)
        if (f && f->IsEqual(*fabric)) return f;
    return nullptr;
}

// Searches the root's direct children at each call instead of keeping a pointer, so it cannot
// return an editor that has left the tree. Callers must expect null.
PatternEditor* Library::GetPatternEditor() const
{
    for (Transformer* child : root.children)
        if (auto* editor = dynamic_cast<PatternEditor*>(child)) return editor;
    return nullptr;
}

// Looks exactly two levels down, for a camera under a Transformer3D child of the root. A camera
// placed directly under the root, or deeper, is not found.
Camera* Library::GetCamera() const
{
    for (Transformer* child : root.children) {
        auto* node = dynamic_cast<Transformer3D*>(child);
        if (!node) continue;
        for (Transformer* grandchild : node->children)
            if (auto* camera = dynamic_cast<Camera*>(grandchild)) return camera;
    }
    return nullptr;
}

QString Library::GetPressureUnitText() const { return drawing.GetPressureUnitText(); }

// Ignores upper and lower case and returns the first match, so two names that differ just in case
// cannot be told apart here.
Pan* Library::FindByName(const QString& text) const
{
    for (Pan* pan : pans)
        if (pan && pan->name.compare(text, Qt::CaseInsensitive) == 0) return pan;
    return nullptr;
}

void Library::RedrawViews()
{
    if (!mainFrame) return;
    if (View2DBase* view = mainFrame->GetView2D()) view->RequestRedraw();
    if (View3DBase* view = mainFrame->GetView3D()) view->RequestRedraw(false);
}

// 2D-3D sync ------------------------------------------------------------------

bool Library::StartSync(bool skipAnimationQuestion, bool showProgress, bool onlyWhenNeeded)
{
    // Brings the 3D garment up to date with the patterns. The pending level decides how much is
    // done: with onlyWhenNeeded set, level 2 returns false at once, level 4 syncs without a
    // snapshot, and level 7 with a cloth controller saves the old shape first.
    PatternEditor* editor = GetPatternEditor();
    if (!editor) return false;
    // Read before SyncTo3D runs, so the undo record holds the index that was valid before this
    // sync.
    const int previousSyncIndex = editor->lastSyncUndoIndex;
    ClothController* controller = currentClothController;
    const int pending = editor->GetPendingUpdateLevel(editor->currentUndoIndex);

    PatternList snapshot;
    std::vector<int> vertexCounts;
    std::vector<std::vector<float>> positions;
    if (controller && pending >= 6) {
        // The simulated shape the rebuild will replace, for its undo.
        snapshot = controller->patterns;
        for (Pattern* p : snapshot) {
            // A missing pattern or one without vertices counts as 0 and still gets an empty array,
            // so the three lists keep matching positions.
            const uint32_t n = p && p->Mesh3D::vertices ? p->Mesh3D::vertexCount : 0;
            vertexCounts.push_back(int(n));
            std::vector<float>& xyz = positions.emplace_back(3 * size_t(n));
            for (uint32_t k = 0; k < n; ++k) {
                const Vector3& v = p->Mesh3D::vertices[k];
                // Coordinates are stored flat, three floats per vertex: vertex 2 fills places 6, 7
                // and 8.
                xyz[3 * k] = v.x, xyz[3 * k + 1] = v.y, xyz[3 * k + 2] = v.z;
            }
        }
    }

    // Leaves before syncFlag is touched, so a sync that was not needed does not change the
    // recorded state.
    if (onlyWhenNeeded && pending < 3) return false;

    // A declined question or a refused seam check (which showed its
    // message) ends here: no marker, and the caller stops.
    const bool result = editor->SyncTo3D(skipAnimationQuestion, showProgress);
    // The undo marker is added when the state goes from not synced to synced. If the flag was
    // already set, or the sync failed, no marker is made, and so the flag must be updated after
    // this test.
    if (!editor->syncFlag && result)
        editor->AddUndo(new UnReStartSync(editor, snapshot, std::move(vertexCounts),
                                          std::move(positions), previousSyncIndex));
    editor->syncFlag = result;
    return result;
}

// Puts a finished sync on the undo stack as a pair: StartSync adds its own marker first, then the
// record made here follows. It needs syncFlag to be false on entry, and sets it back to false so
// that the next call can run.
void Library::SyncWithUndoMarker(bool skipAnimationQuestion)
{
    PatternEditor* editor = GetPatternEditor();
    if (!editor || editor->syncFlag) return;
    if (StartSync(skipAnimationQuestion, true, true)) editor->AddUndo(new UnReFunction(editor));
    editor->syncFlag = false;
}

// Registries ------------------------------------------------------------------

void Library::AddController(Controller* controller)
{
    // The newest cloth or wind controller becomes the current one even if it is already in the
    // list, so adding it again is a way to switch to it.
    if (!controller) return;
    if (auto* cloth = dynamic_cast<ClothController*>(controller))
        currentClothController = cloth;
    else if (auto* wind = dynamic_cast<WindController*>(controller))
        currentWindController = wind;
    // The list owns its controllers: one listed twice would be stepped twice
    // per sub-step and deleted twice.
    if (!controllers.Contains(controller)) controllers.push_back(controller);
}

void Library::RemoveClothCollider(Mesh* collider)
{
    if (currentClothController) currentClothController->RemoveCollider(collider);
}

void Library::RemoveClothController(ClothController* controller)
{
    // For the current controller, everything that draws or refers to the garment is taken down
    // first: display settings are copied, animations removed, the render node emptied and deleted,
    // and the editor's links cut. Any other controller is just detached and left to the purge.
    if (!controller) return;
    if (controller == currentClothController) {
        clothDisplayState.CopyFrom(*controller);
        clothAnimation.RemoveGarmentAnimations();
        avatarMotion.RemoveGarmentAnimations();
        if (Transformer3D* node = controller->renderNode) {
            // Removal shifts the objects forward, so the loop takes the first one each time. The
            // count read beforehand limits the number of rounds, even if a removal should leave
            // the list unchanged.
            const size_t count = node->sceneObjects.size();
            for (size_t i = 0; i < count && !node->sceneObjects.empty(); ++i) {
                SceneObject* first = node->sceneObjects[0];
                auto* shape = dynamic_cast<MatShape*>(first);
                if (!shape) stAssert(false, "Library.cpp", 4033);
                node->RemoveSceneObject(first);
                if (shape) matShapes.Remove(shape);
                // Purged from user to resource: a shape that goes gives up its materials, and
                // those give up their textures and images, so one pass can free the whole chain.
                shapes.DeleteUnreferenced();
                materials.DeleteUnreferenced();
                textures.DeleteUnreferenced();
                images.DeleteUnreferenced();
            }
            node->DetachFromParent();
            delete node;
            controller->renderNode = nullptr;
        }
        // Set to null before the editor drops its links, so a lookup made during that step no
        // longer finds the controller being removed.
        currentClothController = nullptr;
        if (PatternEditor* editor = GetPatternEditor()) editor->ClearClothLinks();
    }
    controller->DetachFromParent();
    controllers.DeleteUnreferenced();
}

// Gives the pattern's render meshes their materials where needed and then adds the pattern to the
// owning list. There is no test for repeats, so a pattern must be passed just once.
void Library::AddPattern(Pattern* pattern)
{
    if (!pattern) return;
    if (Fabric* fabric = pattern->GetFabric()) {
        // A simulated shape has front, back and side meshes to handle; a flat one has just face 0.
        const int faces = pattern->IsShapeSimulated() ? 3 : 1;
        for (int face = 0; face < faces; ++face) {
            Material* faceMaterial = fabric->GetMaterial(face);
            // The fabric's material decides whether a face is handled, by having a texture of type
            // 0, but the mesh receives the material the pattern itself returns for that face.
            if (!faceMaterial || !faceMaterial->FindTextureByType(0)) continue;
            if (MatMesh* mesh = pattern->GetMatShape(face)) mesh->SetMaterial(pattern->GetMaterial(face));
        }
    }
    patterns.push_back(pattern);
}

// The browser list keeps every fabric it ever showed (a delete only clears
// the listed flag), so a fabric still listed stays however few hold it while
// its garment is open, and one that goes is taken out of the non-owning
// lists before it is freed.
void Library::DeleteUnreferencedFabrics(bool listedToo)
{
    // A fabric goes when its reference count is 0 and it is either unlisted or listedToo is set.
    // With count 0 and the listed flag on, a call with false keeps it and a call with true deletes
    // it.
    std::vector<Fabric*> doomed;
    for (Fabric* f : fabricLibrary)
        if (f && f->referenceCount == 0 && (listedToo || !f->GetFlagA())) doomed.push_back(f);
    if (doomed.empty()) return;
    auto isDoomed = [&doomed](Fabric* f) {
        return std::find(doomed.begin(), doomed.end(), f) != doomed.end();
    };
    for (FabricLibrary* list : {&fabricList, &fabricsToSave})
        list->elements.erase(std::remove_if(list->begin(), list->end(), isDoomed), list->end());
    // Taken out of the owning list by hand and deleted afterwards, so by the time memory is freed
    // none of the three lists still holds the pointer.
    fabricLibrary.elements.erase(
        std::remove_if(fabricLibrary.begin(), fabricLibrary.end(), isDoomed), fabricLibrary.end());
    for (Fabric* f : doomed) delete f;
}

namespace {

// An unreferenced style the style list still shows stays: the list holds no
// reference of its own, and a deleted entry would dangle there.
template <class Style>
void DeleteUnreferencedUnlisted(ButtonStyleBaseLibrary& owner, const ButtonStyleBaseLibrary& shown,
                                Style*& current)
{
    // Candidates are gathered first, because erasing from owner while looping over it would
    // invalidate the iterators.
    std::vector<ButtonStyleBase*> doomed;
    for (ButtonStyleBase* style : owner)
        if (style && style->referenceCount == 0 && !shown.Contains(style)) doomed.push_back(style);
    for (ButtonStyleBase* style : doomed) {
        owner.elements.erase(std::remove(owner.begin(), owner.end(), style), owner.end());
        // The current style is a plain pointer without a reference of its own in this test, so it
        // is set to null before its object is deleted.
        if (current == style) current = nullptr;
        delete style;
    }
}

} // namespace

void Library::DeleteUnreferencedPatternsAndPairs()
{
    // The hold must outlive both purge calls, hence the variable at function scope; optional lets
    // it stay empty when there is no editor. It ends when the function returns.
    std::optional<ListedItemsHold> listed;
    if (PatternEditor* editor = GetPatternEditor()) listed.emplace(*editor);
    patterns.DeleteUnreferenced();
    seamLinePairs.DeleteUnreferenced();
}

// The narrower purge, installed as the garment purge callback. It leaves controllers, fabrics,
// button styles, cameras and sewing styles alone, which DeleteUnreferencedElements also covers.
void Library::DeleteUnreferencedGarmentElements()
{
    DeleteUnreferencedPatternsAndPairs();
    matShapes.DeleteUnreferenced();
    shapes.DeleteUnreferenced();
    materials.DeleteUnreferenced();
    textures.DeleteUnreferenced();
    images.DeleteUnreferenced();
}

void Library::DeleteUnreferencedElements()
{
    // Controllers and patterns first: deleting them releases the render
    // shapes and materials that may then go in the same pass.
    // A listed garment nothing holds goes too; every tick asks the current one.
    const bool clothGoes = currentClothController && currentClothController->referenceCount == 0 &&
                           controllers.Contains(currentClothController);
    controllers.DeleteUnreferenced();
    // clothGoes was worked out before the purge because the reference count cannot be read from a
    // deleted controller. The wind test below can come after it, since it just looks for the
    // pointer in the list.
    if (clothGoes) currentClothController = nullptr;
    // The wind goes with its scene; the menus ask the current one every tick.
    if (currentWindController && !controllers.Contains(currentWindController))
        currentWindController = nullptr;
    DeleteUnreferencedPatternsAndPairs();
    DeleteUnreferencedFabrics();
    DeleteUnreferencedUnlisted(buttonHeadStyles, buttonHeadStyleList, currentButtonHeadStyle);
    DeleteUnreferencedUnlisted(buttonHoleStyles, buttonHoleStyleList, currentButtonHoleStyle);
    matShapes.DeleteUnreferenced();
    shapes.DeleteUnreferenced();
    materials.DeleteUnreferenced();
    textures.DeleteUnreferenced();
    images.DeleteUnreferenced();
    cameras.DeleteUnreferenced();
    DeleteUnreferencedSewingStyles();
}

// Frees the styles nobody references, in three steps before the delete: out of the shown list, out
// of extraEntries, out of the owning list. In extraEntries a style is replaced by null and not
// erased: A, B, C without B becomes A, null, C, so C stays at position 2.
void Library::DeleteUnreferencedSewingStyles()
{
    if (!sewingStyles) return;
    std::vector<SewingStyleProperty*> doomed;
    for (SewingStyleProperty* s : *sewingStyles)
        if (s && s->referenceCount == 0) doomed.push_back(s);
    if (doomed.empty()) return;
    // A hash set makes each membership test quick, as it is asked for each entry of three lists.
    const std::unordered_set<SewingStyleProperty*> going(doomed.begin(), doomed.end());
    auto& shown = sewingStyleList.elements;
    shown.erase(std::remove_if(shown.begin(), shown.end(), [&](SewingStyleProperty* s) { return going.count(s) != 0; }),
                shown.end());
    // The file's map keeps its positions: thick-line records name styles by them.
    for (SewingStyleProperty*& s : extraEntries)
        if (going.count(s)) s = nullptr;
    auto& owned = sewingStyles->elements;
    owned.erase(std::remove_if(owned.begin(), owned.end(), [&](SewingStyleProperty* s) { return going.count(s) != 0; }),
                owned.end());
    for (SewingStyleProperty* s : doomed) delete s;
}

// Scene props -----------------------------------------------------------------

void Library::RegisterScenePropFile(int key, const QString& path)
{
    // A reference into the map, so the new holder is stored by the assignment below. Registering a
    // key again keeps its holder and node and changes just the file path.
    ScenePropHolder*& holder = sceneProps[key];
    if (!holder) holder = new ScenePropHolder;
    scenePropFiles[key].SetFilePath(path);
}

void Library::ClearSceneProps()
{
    scenePropFiles.clear();
    for (auto it = sceneProps.begin(); it != sceneProps.end();) {
        ScenePropHolder* holder = it->second;
        if (holder && holder->node) {
            Transformer* node = holder->node;
            // Children go first, then the node leaves its parent, and then it is deleted, so no
            // parent is left pointing at it.
            node->DeleteChildrenRecursive();
            node->DetachFromParent();
            delete node;
            // Run after each node, so resources that the prop alone was using are freed before the
            // next prop is taken down.
            DeleteUnreferencedElements();
        }
        delete holder;
        // erase returns the next valid position; the old iterator may not be advanced once its
        // entry is gone.
        it = sceneProps.erase(it);
    }
}

// Finds the n-th prop in map order and returns its node's id. The result is 0 for a prop without a
// node and for an index out of range: with three props, n = 3 gives 0.
int Library::GetEntryAt(int n) const
{
    if (n < 0 || static_cast<size_t>(n) >= sceneProps.size()) return 0;
    auto it = sceneProps.begin();
    std::advance(it, n);
    const ScenePropHolder* holder = it->second;
    return holder && holder->node ? holder->node->id : 0;
}

// Sewing-style lists ----------------------------------------------------------

void Library::CopySewingStyles(std::vector<Element*>& out) const
{
    // Copies the pointers in list order, not the styles, so the result is valid just as long as
    // the styles live. ReplaceSewingStyles takes a list of the same form back.
    out.clear();
    for (SewingStyleProperty* s : sewingStyleList) out.push_back(s);
}

void Library::ReplaceSewingStyles(const std::vector<Element*>& styles)
{
    // A list that owns its entries must delete them before it drops the pointers; one that merely
    // shows them leaves the styles to their owner.
    if (sewingStyleList.ownsElements) {
        for (SewingStyleProperty*& s : sewingStyleList) {
            delete s;
            s = nullptr;
        }
    }
    sewingStyleList.elements.clear();
    for (Element* e : styles) {
        // The cast drops null entries and elements that are not sewing styles, so the new list can
        // be shorter than the one given.
        if (auto* s = dynamic_cast<SewingStyleProperty*>(e)) sewingStyleList.push_back(s);
    }
}

// Rebuilds the shown list from the owning one, in the owner's order, so an order set through
// ReplaceSewingStyles is lost. Other kinds are ignored. Unreferenced styles are purged first, so
// the rebuilt list does not show them.
void Library::RefreshSewingStyles(int kind)
{
    if (kind != KindSewingStyleProperty || !sewingStyles) return;
    DeleteUnreferencedSewingStyles();
    sewingStyleList.elements.clear();
    for (SewingStyleProperty* s : *sewingStyles)
        if (s) sewingStyleList.push_back(s);
}

} // namespace Sartorine
