/*
 * Exercises the library's lookups, collections, notifications and sync entry points against small
 * documents built by hand. Most tests work on the shared gLibrary, which the Document fixture
 * prepares, while the unit tests use a Library of their own. Many objects are locals put into the
 * library's lists or tree, so tests detach them or reset pointers before returning. The sync tests
 * swap in an editor with a scripted answer and undo records with a chosen level, so that the
 * decision to sync can be observed without a real simulation.
 */
#include "support/DocumentFixture.h"

#include "avatar/Pan.h"
#include "cloth/ClothController.h"
#include "core/SelectionSnapshot.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "scene/Transformer3D.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"
#include "support/TestSeams.h"
#include "undo/UnReStartSync.h"
#include "scene/Camera.h"

#include <gtest/gtest.h>

using namespace Sartorine;
using namespace VstTest;

namespace {

// An editor whose synchronisation answers as told and counts its calls.
class SyncEditor : public PatternEditor {
public:
    // Both arguments are ignored. The call is counted before the answer is given, so a sync that
    // fails still shows up in calls.
    bool SyncTo3D(bool, bool) override
    {
        ++calls;
        return answer;
    }
    bool answer = true;
    int calls = 0;
};

// An undo record whose only content is its update level, which lets a test choose exactly how much
// work the undo stack reports as pending.
class LevelRecord : public UnReFunction {
public:
    LevelRecord(Editor2D* editor, int l) : UnReFunction(editor), level(l) {}
    int GetUpdateLevel() override { return level; }
    int level;
};

// Counts by dynamic_cast, so records of a class derived from T are included and null entries are
// not.
template <typename T> int CountOf(const std::vector<UnReFunction*>& stack)
{
    int n = 0;
    for (UnReFunction* r : stack)
        if (dynamic_cast<T*>(r)) ++n;
    return n;
}

} // namespace

TEST(LibraryUnits, ConvertAndNameByTheDisplayUnit)
{
    // Each row is checked both ways: 304.8 mm shows as 1 under unit 1, and 1 goes back to 304.8
    // mm. Units 0 and 1 convert but have an empty name, and the unlisted unit 9 passes the value
    // through unchanged, also without a name.
    struct Case {
        int unit;
        float mm;
        float shown;
        const char* name;
    };
    const Case cases[] = {{0, 2500.0f, 2.5f, ""},  {1, 304.8f, 1.0f, ""},   {2, 254.0f, 10.0f, "in"},
                          {3, 25.0f, 2.5f, "cm"},  {4, 7.0f, 7.0f, "mm"},   {9, 7.0f, 7.0f, ""}};
    Library lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        lib.displayUnit = c.unit;
        EXPECT_FLOAT_EQ(lib.ToDisplayUnit(c.mm), c.shown);
        EXPECT_FLOAT_EQ(lib.FromDisplayUnit(c.shown), c.mm);
        EXPECT_EQ(lib.GetUnitName(), c.name);
    }
}

TEST(LibraryUnits, PressureUnitText)
{
    Library lib;
    // The value 5 stands for a setting outside the listed ones, which is expected to read like 2.
    const std::pair<int, const char*> cases[] = {{0, "kPa"}, {1, "gf/cm2"}, {2, "mmHg"}, {5, "mmHg"}};
    for (const auto& c : cases) {
        lib.mapDisplay.pressureUnit = c.first;
        EXPECT_EQ(lib.GetPressureUnitText(), c.second);
    }
}

TEST_F(Document, PatternEditorAndCameraAreFoundUnderTheRoot)
{
    EXPECT_EQ(gLibrary.GetPatternEditor(), &editor);
    EXPECT_EQ(gLibrary.GetCamera(), nullptr);

    // The camera sits two levels below the root and behind a sibling, so the search has to descend
    // and go on past a node that is no camera.
    Transformer3D scene;
    Transformer3D other;
    Camera camera;
    scene.AddChild(&other);
    scene.AddChild(&camera);
    gLibrary.root.AddChild(&scene);
    EXPECT_EQ(gLibrary.GetCamera(), &camera);
    // The scene is a local, so it has to leave the root before it goes out of scope.
    scene.DetachFromParent();
}

TEST_F(Document, FindByNameIgnoresCase)
{
    // One name is stored in lower case and one with a capital, and each is asked for in another
    // case, so folding only the query or only the stored name would miss one of them.
    Pan arm, leg;
    arm.name = "arm";
    leg.name = "Leg";
    gLibrary.pans.push_back(&leg);
    gLibrary.pans.push_back(&arm);
    EXPECT_EQ(gLibrary.FindByName("ARM"), &arm);
    EXPECT_EQ(gLibrary.FindByName("leg"), &leg);
    EXPECT_EQ(gLibrary.FindByName("neck"), nullptr);
    // The pans are locals, so the list must let go of them before the test returns.
    gLibrary.pans.Clear(false);
}

TEST_F(Document, DeselectAllClearsEveryElementTheHighlightAndTheClothSelection)
{
    RecordingAction action;
    RecordingView3D view3D;
    RecordingView2D view2D;
    TestFrame frame;
    view3D.currentAction = &action;
    frame.view3D = &view3D;
    frame.view2D = &view2D;
    gLibrary.mainFrame = &frame;
    auto* cloth = new ClothController;
    gLibrary.AddController(cloth);
    // Picks start at values other than -1, so the -1 results further down show that DeselectAll
    // reset them.
    cloth->pickedParticle = {0, 4};
    cloth->pickedTriangle = 2;
    Element a, b;
    a.Select();
    b.Select();
    // A fabric of the library is selected next to two loose elements, so the clearing is checked
    // on both kinds.
    gLibrary.fabricLibrary[0]->Select();

    EXPECT_TRUE(gLibrary.HasSelection());
    gLibrary.DeselectAll();
    EXPECT_FALSE(a.IsSelected());
    EXPECT_FALSE(b.IsSelected());
    EXPECT_FALSE(gLibrary.HasSelection());
    EXPECT_EQ(action.cleared, 1);
    EXPECT_EQ(cloth->pickedParticle, std::make_pair(-1, -1));
    EXPECT_EQ(cloth->pickedTriangle, -1);

    gLibrary.RedrawViews();
    EXPECT_EQ(view2D.requests, 1);
    EXPECT_EQ(view3D.requests, std::vector<bool>{false});
    // With the 2D view gone, a redraw still has to reach the 3D view, whose request count goes
    // from 1 to 2.
    frame.view2D = nullptr;
    gLibrary.RedrawViews();
    EXPECT_EQ(view3D.requests.size(), 2u);
    // The frame and its views are locals, so the library must not keep pointing at them.
    gLibrary.mainFrame = nullptr;
}

TEST_F(Document, CollectSelectedElementsWalksTheIdMapInIdOrder)
{
    Element first, second, third;
    // Selected in reverse on purpose: the snapshots come back as first, then third, following the
    // ids given at construction and not the order of selection.
    third.Select();
    first.Select();
    std::vector<SelectionSnapshot> snapshots;
    CollectSelectedElements(snapshots);
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].GetElement(), &first);
    EXPECT_EQ(snapshots[1].GetElement(), &third);
}

TEST_F(Document, GetFabricChecksTheIndex)
{
    EXPECT_EQ(gLibrary.GetFabric(0), gLibrary.fabricLibrary[0]);
    // The library holds one fabric, so -1 and 1 are the nearest indexes outside either end. The
    // recorder is made anew in each pass, so each index has to trip the check by itself.
    for (int bad : {-1, 1}) {
        VstTest::AssertRecorder recorder;
        EXPECT_EQ(gLibrary.GetFabric(bad), nullptr);
        EXPECT_TRUE(recorder.Failed("Library.cpp", 2149));
    }
}

TEST_F(Document, NewFabricNamesCountOnlyListedFabricsNamedByNumber)
{
    // The name is made before the fabric joins the list, so each call sees only the fabrics added
    // earlier.
    auto add = [&] { return NewFabric(gLibrary.MakeUniqueFabricName()); };
    Fabric* f1 = add();
    Fabric* f2 = add();
    EXPECT_EQ(f1->GetFabricName(), "FABRIC_1");
    EXPECT_EQ(f2->GetFabricName(), "FABRIC_2");
    // Once unlisted, the second fabric no longer holds its number, and FABRIC_2 is offered again.
    f2->DeselectAndClearFlagA();
    EXPECT_EQ(gLibrary.MakeUniqueFabricName(), "FABRIC_2");
    NewFabric("FABRIC_x");
    NewFabric("Silk_7");
    // A number followed by more text still counts: 9 is the highest found, so the next name is
    // FABRIC_10, although the numbers from 2 to 8 are free. FABRIC_x has no number to add.
    NewFabric("FABRIC_9_old");
    EXPECT_EQ(gLibrary.MakeUniqueFabricName(), "FABRIC_10");

    // A library without fabrics gives the basic name instead of a numbered one.
    Library empty;
    EXPECT_EQ(empty.MakeUniqueFabricName(), "BASIC_FABRIC");
    VstTest::AssertRecorder recorder;
    gLibrary.AddFabric(nullptr, false);
    EXPECT_TRUE(recorder.Failed("Library.cpp", 2017));
}

TEST_F(Document, AddFabricWithUndoMakesItTheOnlySelection)
{
    Element other;
    other.Select();
    Fabric* fabric = new Fabric("Wool");
    gLibrary.AddFabric(fabric, true);
    EXPECT_TRUE(fabric->IsSelected());
    EXPECT_FALSE(other.IsSelected());
    // Index 1, because the document's basic fabric already stands at 0.
    EXPECT_EQ(gLibrary.fabricList.IndexOf(fabric), 1);
}

TEST_F(Document, ShapesFabricsAndMaterialsFindOneAnother)
{
    Fabric* basic = gLibrary.fabricLibrary[0];
    Fabric* silk = NewFabric("Silk");
    Fabric* wool = NewFabric("Wool");
    Pattern* p1 = AddPattern(silk);
    Pattern* p2 = AddPattern(wool);
    FabricShape2D* inner = AddInnerShape(p1, wool);
    auto* cloth = new ClothController;
    gLibrary.AddController(cloth);
    Pattern* simulated = AddPattern(silk, false);
    // This pattern is put in the cloth controller's own list, and the collections below are
    // expected to include it beside the patterns of the document.
    cloth->patterns.push_back(simulated);

    std::set<FabricShape2D*> shapes;
    gLibrary.CollectPatternShapes(shapes);
    EXPECT_EQ(shapes, (std::set<FabricShape2D*>{p1, p2, inner, simulated}));

    std::vector<FabricShape2D*> ofFabrics;
    // The result is compared as a set, so the order in which the shapes are found is left open.
    gLibrary.CollectShapesOfFabrics({wool}, ofFabrics);
    EXPECT_EQ(std::set<FabricShape2D*>(ofFabrics.begin(), ofFabrics.end()),
              (std::set<FabricShape2D*>{p2, inner}));

    Material* silkFront = silk->GetMaterial(0);
    std::set<Fabric*> fabrics;
    gLibrary.CollectFabricSet(fabrics);
    EXPECT_EQ(fabrics, (std::set<Fabric*>{basic, silk, wool}));
    EXPECT_EQ(gLibrary.FindFabricOfMaterial(silkFront, fabrics), silk);
    Material stray;
    EXPECT_EQ(gLibrary.FindFabricOfMaterial(&stray, fabrics), nullptr);

    std::vector<Fabric*> ofMaterials;
    // One fabric comes out per matching material: silkFront is given twice and yields silk twice,
    // while the stray material yields nothing.
    gLibrary.CollectFabricsOfMaterials({silkFront, &stray, silkFront}, ofMaterials);
    EXPECT_EQ(ofMaterials, (std::vector<Fabric*>{silk, silk}));

    // One material on two faces: the shape once per matching face.
    silk->back = silk->front;
    // Two faces now hold the same material, so its count has to rise with the second hold.
    ++silk->front->referenceCount;
    std::vector<FabricShape2D*> ofMaterial;
    gLibrary.CollectShapesOfMaterials({silkFront}, ofMaterial);
    std::map<FabricShape2D*, int> times;
    for (FabricShape2D* s : ofMaterial) ++times[s];
    // Both silk shapes match on front and back and so appear twice. The wool shapes do not match
    // at all, which leaves two keys in the map.
    EXPECT_EQ(times[p1], 2);
    EXPECT_EQ(times[simulated], 2);
    EXPECT_EQ(times.size(), 2u);

    std::vector<Fabric*> ofShapes;
    gLibrary.CollectFabricsOfShapes({p2, inner, p1, simulated}, ofShapes);
    // Unlike the lookup by material, this one lists each fabric once, in the order first met: p2
    // gives wool, inner repeats it, p1 gives silk, simulated repeats that.
    EXPECT_EQ(ofShapes, (std::vector<Fabric*>{wool, silk}));

    Fabric twin("Twin");
    silk->filePath = "silk.zfab";
    // The match with wool shows that the name is not part of the comparison, since the two are
    // called Twin and Wool. A changed density is enough to end it.
    EXPECT_EQ(FindEqualFabric(&twin, {silk, wool}), wool);
    twin.density = 1.0f;
    EXPECT_EQ(FindEqualFabric(&twin, {silk, wool}), nullptr);
}

TEST_F(Document, ElementsOfAKindComeFromTheSelection)
{
    Fabric* silk = NewFabric("Silk");
    Pattern* p1 = AddPattern(silk);
    Pattern* p2 = AddPattern(silk);
    FabricShape2D* inner = AddInnerShape(p2, silk);
    Piping piping;
    auto* strip = new PipingPattern;
    strip->SetFabric(silk);
    gLibrary.patterns.push_back(strip);
    // The strip itself is not selected, only the piping that owns it. KindPattern still expects
    // the strip, so a selected piping has to stand for its pattern.
    piping.pattern = strip;
    for (Element* e : std::initializer_list<Element*>{p1, inner, &piping}) e->Select();

    struct Case {
        int kind;
        std::set<Element*> expected;
    };
    const Case cases[] = {{50, {p1, inner}}, {KindPattern, {p1, strip}}, {KindShape2D, {inner}},
                          {KindFabric, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<Element*> out;
        gLibrary.CollectElementsOfKind(c.kind, out);
        EXPECT_EQ(std::set<Element*>(out.begin(), out.end()), c.expected);
        // The set above would hide an element reported twice, so the plain count is compared as
        // well.
        EXPECT_EQ(out.size(), c.expected.size());
    }

    // Related: every shape cut from a fabric of the selected patterns.
    std::vector<FabricShape2D*> related;
    // p2 is passed in without being selected. The result takes in p1, which shares its fabric, and
    // the inner shape, but not the piping strip, although that is cut from silk too.
    gLibrary.CollectRelatedElements(p2, related);
    EXPECT_EQ(std::set<FabricShape2D*>(related.begin(), related.end()),
              (std::set<FabricShape2D*>{p1, p2, inner}));
}

TEST_F(Document, FabricsToSaveAreTheListedOnesInUse)
{
    Fabric* basic = gLibrary.fabricLibrary[0];
    Fabric* used = NewFabric("Used");
    Fabric* unused = NewFabric("Unused");
    Fabric* deleted = NewFabric("Deleted");
    AddPattern(used);
    AddPattern(deleted);
    // Unlisted while a pattern still uses it: being in use is not enough to be saved.
    deleted->DeselectAndClearFlagA();
    auto* cloth = new ClothController;
    gLibrary.AddController(cloth);
    // The basic fabric is in use only through this pattern in the cloth controller, so leaving out
    // the controllers would drop it from the result.
    cloth->patterns.push_back(AddPattern(basic, false));

    FabricLibrary out;
    gLibrary.CollectFabricsToSave(out);
    EXPECT_EQ(out.elements, (std::vector<Fabric*>{basic, used}));
    // Collecting also settles the inUse flag of the fabrics, which is why it can be read here.
    EXPECT_FALSE(unused->inUse);

    used->Select();
    deleted->Select();
    std::vector<Element*> selected;
    gLibrary.CollectSelectedFabrics(selected);
    // A selected fabric that is no longer listed is left out of the selection as well.
    EXPECT_EQ(selected, (std::vector<Element*>{used}));
}

TEST_F(Document, ScenePropsAreRegisteredFoundByPositionAndTornDown)
{
    gLibrary.RegisterScenePropFile(7, "/no/such/prop.obj");
    gLibrary.RegisterScenePropFile(3, "/no/such/other.obj");
    // Positions follow the ascending keys, not the order of registration: position 0 is key 3,
    // which has no node yet and gives 0, and position 1 is key 7.
    EXPECT_EQ(gLibrary.GetEntryAt(0), 0);
    EXPECT_EQ(gLibrary.scenePropFiles[7].fileName, "prop.obj");

    Transformer3D scene;
    auto* prop = new Transformer3D("prop");
    auto* part = new Transformer3D("part");
    prop->AddChild(part);
    scene.AddChild(prop);
    gLibrary.sceneProps[7]->node = prop;
    // The ids are copied now because the nodes are destroyed below, and afterwards only an id can
    // be asked about.
    const int propId = prop->id;
    const int partId = part->id;
    EXPECT_EQ(gLibrary.GetEntryAt(1), propId);
    // A position outside the two entries, on either side, gives 0, the same answer as an entry
    // without a node.
    EXPECT_EQ(gLibrary.GetEntryAt(2), 0);
    EXPECT_EQ(gLibrary.GetEntryAt(-1), 0);

    gLibrary.ClearSceneProps();
    EXPECT_TRUE(gLibrary.sceneProps.empty());
    EXPECT_TRUE(gLibrary.scenePropFiles.empty());
    EXPECT_FALSE(IsAlive(propId));
    EXPECT_FALSE(IsAlive(partId));
    // The prop also has to be taken out of its parent, or the scene would keep a pointer to a
    // destroyed node.
    EXPECT_TRUE(scene.children.empty());
}

TEST_F(Document, DisplayStateCopyLeavesTheWorkListsAlone)
{
    ClothControllerDisplayState source, target;
    source.displayMode = 6;
    source.memosShown = true;
    source.tackOpacity = 0.9f;
    source.overlays[4] = true;
    // Source and target fill different work lists, so the checks show both that 1, 2, 3 is not
    // copied over and that the target's own 9 is not wiped.
    source.workList = {1, 2, 3};
    target.workList2 = {9};
    target.CopyFrom(source);
    EXPECT_EQ(target.displayMode, 6);
    EXPECT_TRUE(target.memosShown);
    EXPECT_FLOAT_EQ(target.tackOpacity, 0.9f);
    EXPECT_TRUE(target.overlays[4]);
    EXPECT_TRUE(target.workList.empty());
    EXPECT_EQ(target.workList2, std::vector<int>{9});
}

TEST_F(Document, AddPatternGivesTexturedFacesThePatternsMaterial)
{
    Fabric* silk = NewFabric("Silk");
    auto* colour = new Texture;
    gLibrary.textures.push_back(colour);
    silk->GetMaterial(0)->textures.push_back(colour);
    // The material's list now holds the texture, and the count is raised by hand to match.
    ++colour->referenceCount;
    Fabric* plain = NewFabric("Plain");

    for (Fabric* fabric : {silk, plain}) {
        SCOPED_TRACE(fabric->GetFabricName().toStdString());
        auto* pattern = new Pattern;
        pattern->SetFabric(fabric);
        auto* render = new MatShape;
        gLibrary.matShapes.push_back(render);
        auto* mesh = new PatternMatMesh(render, nullptr, nullptr);
        render->meshes.push_back(mesh);
        // The pattern refers to its render shape by id, so AddPattern has to find the mesh through
        // this number.
        pattern->renderShapeId = render->id;
        // Kept for comparison: the mesh of the untextured fabric must still have this material
        // after AddPattern.
        Material* own = mesh->material;

        gLibrary.AddPattern(pattern);
        EXPECT_EQ(gLibrary.patterns.elements.back(), pattern);
        EXPECT_EQ(mesh->material, fabric == silk ? fabric->GetMaterial(0) : own);
    }
    // A null pattern is ignored, and the list stays at the two patterns added by the loop.
    gLibrary.AddPattern(nullptr);
    EXPECT_EQ(gLibrary.patterns.size(), 2u);
}

TEST_F(Document, TextureSlotsFollowTheMaterialsTextures)
{
    auto* material = new Material;
    gLibrary.materials.push_back(material);
    auto* render = new MatShape;
    gLibrary.matShapes.push_back(render);
    auto* mesh = new MatMesh(render, nullptr, material);
    render->meshes.push_back(mesh);
    auto* texture = new Texture;
    texture->type = 1;
    gLibrary.textures.push_back(texture);
    material->textures.push_back(texture);
    ++texture->referenceCount;

    gLibrary.NotifyTextureAdded(texture, 0);
    // A repeated notice must not add a second slot for the same texture.
    gLibrary.NotifyTextureAdded(texture, 0);
    EXPECT_EQ(mesh->texCoordSlots, std::vector<unsigned>{0});
    // The texture has type 1, so a removal for type 0 does not concern its slot.
    gLibrary.NotifyTextureRemoved(0, texture); // another type: kept
    EXPECT_EQ(mesh->texCoordSlots.size(), 1u);
    gLibrary.NotifyTextureRemoved(1, texture);
    EXPECT_TRUE(mesh->texCoordSlots.empty());
    gLibrary.NotifyTextureAdded(nullptr, 0);

    // A texture the mesh's material does not hold puts the lists out of step.
    Texture stranger;
    VstTest::AssertRecorder recorder;
    gLibrary.NotifyTextureAdded(&stranger, 0);
    EXPECT_TRUE(recorder.Failed("MatShape.cpp", 228));
}

// Replaces the set-up of Document instead of extending it: the library is initialised here and the
// counting editor goes under the root, where GetPatternEditor can find it. The editor is a member
// of the fixture, so it is detached before ClearAll takes the document down.
class SyncDocument : public Document {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        gLibrary.root.AddChild(&syncEditor);
    }
    void TearDown() override
    {
        syncEditor.DetachFromParent();
        gLibrary.ClearAll();
    }

    // A record pushed while sync was off, so its push ran no sync.
    void Pending(int level)
    {
        // The earlier flag is put back after the push, because some cases start in sync and must
        // still be so when StartSync is called.
        const bool sync = syncEditor.syncFlag;
        syncEditor.syncFlag = false;
        syncEditor.AddUndo(new LevelRecord(&syncEditor, level));
        syncEditor.syncFlag = sync;
    }

    SyncEditor syncEditor;
};

TEST_F(SyncDocument, StartSyncRecordsItsUndoStepOnlyWhenSyncSwitchesOn)
{
    struct Case {
        const char* label;
        int level;
        bool onlyWhenNeeded;
        bool answer;
        bool inSyncBefore;
        bool result;
        int calls;
        int records;
        size_t snapshotPatterns;
        bool checkFails;
    };
    // With onlyWhenNeeded set, levels 4 and 6 cause a sync and level 2 does not. Forcing it runs
    // the sync at level 2 too. A record is expected only where the flag goes from off to on, so
    // being in sync already gives a call but no record. Level 6 is the one case whose record holds
    // the two cloth patterns.
    const Case cases[] = {
        {"pending 4 syncs without snapshot", 4, true, true, false, true, 1, 1, 0, false},
        {"pending 6 keeps the cloth's patterns", 6, true, true, false, true, 1, 1, 2, false},
        {"nothing pending, only when needed", 2, true, true, false, false, 0, 0, 0, false},
        {"nothing pending, forced", 2, false, true, false, true, 1, 1, 0, false},
        {"already in sync", 5, true, true, true, true, 1, 0, 0, false},
        {"failed sync", 4, false, false, false, false, 1, 0, 0, false},
        // A declined or refused sync the caller needed ends in false, not
        // in the end of the program.
        {"failed sync that was needed", 4, true, false, false, false, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        syncEditor.ClearUndoStack();
        syncEditor.calls = 0;
        syncEditor.answer = c.answer;
        syncEditor.syncFlag = c.inSyncBefore;
        // With -1 as the last synced position, the single record pushed next, at index 0, counts
        // as pending.
        syncEditor.lastSyncUndoIndex = -1;
        Pending(c.level);
        auto* cloth = new ClothController;
        gLibrary.AddController(cloth);
        Pattern* a = AddPattern(gLibrary.fabricLibrary[0], false);
        Pattern* b = AddPattern(gLibrary.fabricLibrary[0], false);
        cloth->patterns.push_back(a);
        cloth->patterns.push_back(b);
        // One entry is enough to show whether the vertex map goes into the snapshot along with the
        // patterns.
        cloth->patterns.vertexMap[{0, 0}] = 5;

        VstTest::AssertRecorder recorder;
        EXPECT_EQ(gLibrary.StartSync(false, true, c.onlyWhenNeeded), c.result);
        EXPECT_EQ(syncEditor.calls, c.calls);
        EXPECT_EQ(CountOf<UnReStartSync>(syncEditor.undoStack), c.records);
        EXPECT_EQ(recorder.Failed("Library.cpp", 1469), c.checkFails);
        // A sync that ran leaves its answer in the flag, and one that was skipped leaves the flag
        // as it was.
        EXPECT_EQ(syncEditor.syncFlag, c.calls ? c.answer : c.inSyncBefore);
        if (c.records) {
            auto* record = dynamic_cast<UnReStartSync*>(syncEditor.undoStack.back());
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->patterns.size(), c.snapshotPatterns);
            EXPECT_EQ(record->patterns.vertexMap.size(), c.snapshotPatterns ? 1u : 0u);
            EXPECT_EQ(record->lastSyncStackPos, -1);
        }
        // Each case adds its own controller, so the old one has to go or the next case would find
        // two cloths.
        gLibrary.RemoveClothController(cloth);
    }
}

TEST_F(SyncDocument, SyncWithUndoMarkerLeavesTheSyncFlagClear)
{
    Pending(4);
    gLibrary.SyncWithUndoMarker(false);
    EXPECT_FALSE(syncEditor.syncFlag);
    // The sync, then the marker's push, which syncs with sync on.
    EXPECT_EQ(syncEditor.calls, 2);
    // The three records are the pending one, the record of the sync and the marker, in that order.
    ASSERT_EQ(syncEditor.undoStack.size(), 3u);
    EXPECT_NE(dynamic_cast<UnReStartSync*>(syncEditor.undoStack[1]), nullptr);
    EXPECT_TRUE(syncEditor.undoStack[2]->savedSyncFlag); // the marker saw sync on

    // In sync already: nothing at all.
    syncEditor.syncFlag = true;
    gLibrary.SyncWithUndoMarker(false);
    EXPECT_EQ(syncEditor.calls, 2);
    EXPECT_TRUE(syncEditor.syncFlag);

    // A failing sync pushes no marker and still clears the flag.
    syncEditor.syncFlag = false;
    syncEditor.answer = false;
    Pending(4);
    VstTest::AssertRecorder recorder;
    gLibrary.SyncWithUndoMarker(false);
    EXPECT_FALSE(syncEditor.syncFlag);
    // Three records from before plus the new pending one: the failed sync added neither its own
    // record nor a marker.
    EXPECT_EQ(syncEditor.undoStack.size(), 4u);
}

TEST(PatternEditor, PendingUpdateLevelSpansBothDirections)
{
    PatternEditor editor;
    for (int level : {1, 6, 2, 3}) editor.AddUndo(new LevelRecord(&editor, level));
    struct Case {
        int lastSync;
        int index;
        int expected;
    };
    // The level is the highest one after the lower position, up to and including the higher one.
    // From 1 to 3 that covers records 2 and 3 with levels 2 and 3, giving 3, and from 3 back to 1
    // covers the same two. Equal positions cover nothing and give 0.
    const Case cases[] = {{-1, 3, 6}, {1, 3, 3}, {3, 1, 3}, {2, 2, 0}, {0, 1, 6}, {-1, -1, 0}};
    for (const Case& c : cases) {
        editor.lastSyncUndoIndex = c.lastSync;
        EXPECT_EQ(editor.GetPendingUpdateLevel(c.index), c.expected) << c.lastSync << " " << c.index;
    }
}

TEST_F(Document, SewingStyleStoreAnswersByPositionAndDeselectsAll)
{
    auto* a = new SewingStyleProperty;
    auto* b = new SewingStyleProperty;
    gLibrary.sewingStyles->push_back(a);
    gLibrary.sewingStyles->push_back(b);
    ++a->referenceCount; // the store's hold on its default style
    a->Select();
    b->Select();
    // Positions just outside the two styles, 2 and -1, give null instead of a style.
    EXPECT_EQ(gLibrary.sewingStyles->GetAt(1), b);
    EXPECT_EQ(gLibrary.sewingStyles->GetAt(2), nullptr);
    EXPECT_EQ(gLibrary.sewingStyles->GetAt(-1), nullptr);
    gLibrary.DeselectAllStyles();
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
}
