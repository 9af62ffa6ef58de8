/*
 * Exercises the document store, first as a local Library and then as the global gLibrary:
 * defaults, Initialize, ClearAll, the purge of unreferenced elements, and adding and removing
 * controllers. The store's lists hold raw pointers and some own what they list, so the tests
 * mostly ask which elements are gone after a call and which lists or current pointers still name
 * them. Ids are copied out before the call, because IsAlive can be asked about an id when the
 * pointer may already dangle. Plain tests call Initialize and ClearAll on gLibrary themselves,
 * while the Document tests start from a filled store and a pattern editor.
 */
#include "avatar/Animation.h"
#include "avatar/Pan.h"
#include "cloth/ClothController.h"
#include "core/Utility.h"
#include "core/ViewControlSettings.h"
#include "editor/PatternEditor.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Text.h"
#include "graphics/Texture.h"
#include "core/frame/MainFrameBase.h"
#include "pattern/pieces/Fabric.h"
#include "scene/ColorScheme.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"
#include "scene/WindController.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"
#include "support/TestSeams.h"
#include "support/DocumentFixture.h"
#include "core/frame/AvatarWindowAction.h"
#include "scene/Camera.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;
using namespace VstTest;


TEST(LibraryConstruction, FreshStoreHasItsDefaultsAndClearsHarmlessly)
{
    // Initialize is not called on this store, so the values below come from construction alone.
    Library lib;
    EXPECT_EQ(lib.displayUnit, 4);
    EXPECT_EQ(lib.workMode, 1);
    EXPECT_EQ(lib.sketchToolMode, 23);
    EXPECT_TRUE(lib.DrawingEnabled);
    EXPECT_FLOAT_EQ(lib.particleDistance, 20.0f);
    EXPECT_FLOAT_EQ(lib.mapDisplay.strainMax, 1.2f);
    EXPECT_EQ(lib.mapDisplay.mapKind, 2);
    // An unset file record holds the four-letter text NULL and not an empty string, so code asking
    // whether a file is set has to compare with that text.
    for (const STFileInfo* record :
         {&lib.avatarFile, &lib.garmentFile, &lib.avatarModelFile, &lib.avatarSizeFile, &lib.poseFile,
          &lib.motionFile, &lib.panFile, &lib.arrangementFile, &lib.hairFile, &lib.leftShoeFile,
          &lib.rightShoeFile, &lib.measureFile, &lib.fabricFile, &lib.buttonStyleFile,
          &lib.buttonHoleStyleFile})
        EXPECT_EQ(record->path, "NULL");
    EXPECT_EQ(lib.pointCacheShapeName, "NULL");
    // Ownership differs by list because one element may stand in several. The basic fabric, for
    // example, is in both fabricLibrary and fabricList, and if both owned it, it would be deleted
    // twice.
    EXPECT_TRUE(lib.controllers.ownsElements);
    EXPECT_TRUE(lib.fabricLibrary.ownsElements);
    EXPECT_TRUE(lib.images.ownsElements);
    EXPECT_FALSE(lib.fabricList.ownsElements);
    EXPECT_FALSE(lib.pans.ownsElements);
    EXPECT_NE(lib.viewControl, nullptr);
    EXPECT_GT(lib.counterFrequency, 0);
    EXPECT_EQ(lib.clothAnimation.kind, KindAnimationController);

    // A fresh store navigates with the default bindings, and a cleared one
    // as a fresh one: a plain left press is no navigation (it draws, picks
    // or selects), the middle button pans, the right one turns.
    const auto navigation = [&lib](int buttons, int keys) {
        // The held buttons and keys are globals, so they are put back before returning and one
        // probe cannot influence the next.
        const int keptButtons = HeldButtonState, keptKeys = HeldKeyState;
        HeldButtonState = buttons;
        HeldKeyState = keys;
        const ViewControlSettings& b = *lib.viewControl;
        // Each binding that matches adds its word, so comparing the whole string also proves that
        // no other binding fired. A press that both panned and turned would give "pan turn " and
        // fail.
        std::string held;
        if (b.IsPanningBindingPressed()) held += "pan ";
        if (IsInputBindingPressed(b.rotationKey1 | b.rotationKey2, b.rotationMouse)) held += "turn ";
        if (IsInputBindingPressed(b.zoomKey1 | b.zoomKey2, b.zoomMouse)) held += "zoom ";
        HeldButtonState = keptButtons;
        HeldKeyState = keptKeys;
        return held;
    };
    // Round 0 sees the constructed store, rounds 1 and 2 see it after one and two calls of
    // ClearAll. Clearing a store that is already cleared is therefore covered too.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round == 0 ? "fresh" : "cleared");
        // The probe dereferences viewControl, so a null pointer has to stop the test here. It also
        // shows that ClearAll leaves the store with bindings, unlike sewingStyles, which is null
        // afterwards.
        ASSERT_NE(lib.viewControl, nullptr);
        EXPECT_EQ(navigation(ViewButtonLeft, 0), "");
        EXPECT_EQ(navigation(ViewButtonMiddle, 0), "pan ");
        EXPECT_EQ(navigation(ViewButtonRight, 0), "turn ");
        EXPECT_EQ(lib.viewControl->axisMovementKey, ViewKeyShift);
        EXPECT_FLOAT_EQ(lib.viewControl->zoomIncrement, 1.0f);
        lib.ClearAll();
    }
    EXPECT_EQ(lib.sewingStyles, nullptr);
    EXPECT_EQ(lib.sphereList, 0u);
    EXPECT_TRUE(lib.root.children.empty());
}

TEST(LibraryInitialize, BuildsTheDefaultSceneAndClearAllTakesItDown)
{
    gLibrary.Initialize();
    // The sizes are asserted, not just expected, because element 0 of these lists is read next.
    ASSERT_EQ(gLibrary.fabricLibrary.size(), 1u);
    ASSERT_EQ(gLibrary.fabricList.size(), 1u);
    Fabric* basic = gLibrary.fabricLibrary[0];
    EXPECT_EQ(gLibrary.fabricList[0], basic);
    EXPECT_EQ(basic->GetFabricName(), "BASIC_FABRIC");
    EXPECT_TRUE(basic->basicFlag);
    // The fabric stands in two lists yet its count is 1, so being listed is not the same as being
    // referenced.
    EXPECT_EQ(basic->referenceCount, 1u);
    EXPECT_EQ(basic->GetMaterial(0)->name, "BASIC_FABRIC_FRONT");
    EXPECT_TRUE(gLibrary.materials.Contains(basic->GetMaterial(0)));

    EXPECT_EQ(gLibrary.root.name, "Root");
    ASSERT_EQ(gLibrary.root.children.size(), 1u);
    Transformer* sketch = gLibrary.root.children[0];
    EXPECT_EQ(sketch, gLibrary.sketchDesignNode);
    EXPECT_EQ(sketch->name, "2D Sketch Design");
    EXPECT_FALSE(sketch->shown);
    EXPECT_EQ(sketch->parent, &gLibrary.root);
    EXPECT_EQ(sketch->owner, &gLibrary.root);
    // Initialize alone brings no pattern editor, so code running at this stage has to cope with a
    // null one.
    EXPECT_EQ(gLibrary.GetPatternEditor(), nullptr);

    ASSERT_NE(gLibrary.sewingStyles, nullptr);
    EXPECT_TRUE(gLibrary.sewingStyles->ownsElements);
    EXPECT_TRUE(gLibrary.sewingStyles->empty());
    EXPECT_EQ(gLibrary.sewingStyleList.linkedLibrary, gLibrary.sewingStyles);
    EXPECT_NE(gLibrary.quadric, nullptr);
    EXPECT_NE(gLibrary.defaultMaterial, nullptr);
    // No GL context here: the fonts are left for a context.
    EXPECT_EQ(SharedTextFonts()[0].font, nullptr);

    // Colours are given as channels from 0 to 255 scaled to the range 0 to 1: 184 / 255 is about
    // 0.722.
    EXPECT_EQ(SeamColorPalette[0], Vector3(184 / 255.0f, 38 / 255.0f, 71 / 255.0f));
    EXPECT_EQ(SeamColorPalette[22], Vector3(49 / 255.0f, 182 / 255.0f, 117 / 255.0f));
    EXPECT_EQ(HighlightColor, Vector3(46 / 255.0f, 170 / 255.0f, 241 / 255.0f));
    EXPECT_EQ(SchemeColors[17], SchemeColors[0]);
    EXPECT_EQ(SchemeColors[25], Vector3(0.6471f, 0.6471f, 0.6471f));
    EXPECT_EQ(AvatarTackColor, Vector3(0.0f, 32 / 255.0f, 96 / 255.0f));

    // The ids are read while the objects still exist; reading them through the pointers after
    // ClearAll would touch deleted memory.
    const int basicId = basic->id;
    const int faceId = basic->GetMaterial(0)->id;
    const int sketchId = sketch->id;
    gLibrary.ClearAll();
    EXPECT_TRUE(gLibrary.fabricLibrary.empty());
    EXPECT_TRUE(gLibrary.fabricList.empty());
    EXPECT_TRUE(gLibrary.materials.empty());
    EXPECT_TRUE(gLibrary.root.children.empty());
    // The single pointers must be reset as well as the lists emptied, or the global store would go
    // on naming deleted objects.
    EXPECT_EQ(gLibrary.sewingStyles, nullptr);
    EXPECT_EQ(gLibrary.quadric, nullptr);
    EXPECT_EQ(gLibrary.defaultMaterial, nullptr);
    EXPECT_EQ(gLibrary.sketchDesignNode, nullptr);
    EXPECT_FALSE(IsAlive(basicId));
    EXPECT_FALSE(IsAlive(faceId));
    EXPECT_FALSE(IsAlive(sketchId));
}

TEST(LibraryInitialize, EmptiesTheWorkFolderAndRestartsTheNumberedFolders)
{
    QFile stale(GetWorkFolder() + "stale.tmp");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The file is closed before Initialize, since some platforms refuse to delete a file that is
    // still open.
    stale.close();
    // Uses up a number first. Without this call, a counter still at its start could give 1000
    // below even if Initialize did not restart it.
    MakeUniqueTempFolder();
    gLibrary.Initialize();
    EXPECT_FALSE(QFileInfo::exists(stale.fileName()));
    EXPECT_EQ(MakeUniqueTempFolder(), GetWorkFolder() + "1000/");
    gLibrary.ClearAll();
}

TEST_F(Document, ClearAllDeletesEachElementOnceThroughItsOwningList)
{
    Fabric* silk = NewFabric("Silk");
    Pattern* pattern = AddPattern(silk);
    auto* cloth = new ClothController;
    gLibrary.AddController(cloth);
    // The pattern is now named by the cloth as well as by the editor, and the style below goes
    // into two store lists, so a clean-up that deleted through each list would delete them twice.
    cloth->patterns.push_back(pattern);
    auto* style = new SewingStyleProperty;
    gLibrary.sewingStyles->push_back(style);
    ++style->referenceCount; // the store's hold on its default style
    gLibrary.sewingStyleList.push_back(style);
    const int ids[] = {silk->id, pattern->id, cloth->id, style->id};

    // The editor's list is emptied first, so that it does not go on naming a pattern that ClearAll
    // deletes.
    editor.patterns.Clear(false);
    gLibrary.ClearAll();
    for (int id : ids) EXPECT_FALSE(IsAlive(id)) << id;
    EXPECT_EQ(gLibrary.currentClothController, nullptr);
    EXPECT_TRUE(gLibrary.sewingStyleList.empty());
    gLibrary.Initialize(); // for the fixture's own clean-up
}

TEST_F(Document, DeleteUnreferencedKeepsOnlyHeldElementsInOrder)
{
    struct Case {
        std::vector<unsigned> counts;
        std::vector<size_t> kept;
    };
    // Each case gives the reference counts in list order and the indices expected to stay. Counts
    // {0, 3, 1, 0} keep {1, 2}: elements 0 and 3 go, and the old elements 1 and 2 become entries 0
    // and 1.
    const Case cases[] = {{{0, 2, 0, 0}, {1}}, {{1, 1}, {0, 1}}, {{}, {}}, {{0, 3, 1, 0}, {1, 2}}};
    for (const Case& c : cases) {
        // Remembers the original order, so an index in kept can be turned back into a pointer.
        // Entries for purged elements dangle and are not dereferenced.
        std::vector<Controller*> made;
        for (unsigned count : c.counts) {
            made.push_back(new Controller);
            made.back()->referenceCount = count;
            gLibrary.controllers.push_back(made.back());
        }
        gLibrary.DeleteUnreferencedElements();
        ASSERT_EQ(gLibrary.controllers.size(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(gLibrary.controllers[i], made[c.kept[i]]);
            // The counts were set by hand and have no real holder to give them back, so they
            // return to zero before the list is cleared.
            gLibrary.controllers[i]->referenceCount = 0;
        }
        // The next case compares the list's size with its own kept indices alone, so it has to
        // start from an empty list.
        gLibrary.controllers.Clear(false);
    }
}

// The garment's lists count nothing: a pattern or pair the pattern editor
// still lists survives every purge, whoever gave its last reference back (a
// cloth taken out before the editor empties its lists, as a new garment
// does), and goes at the first purge once the editor no longer lists it.
TEST_F(Document, APurgeKeepsWhatThePatternEditorStillLists)
{
    Fabric* silk = NewFabric("Silk");
    // The purges are plain function pointers, which only lambdas without captures convert to. That
    // is why the last one reaches the editor through gLibrary and not through the fixture's
    // member.
    const struct {
        const char* what;
        void (*purge)();
    } purges[] = {
        {"the store's purge", [] { gLibrary.DeleteUnreferencedElements(); }},
        {"the garment's purge", [] { gLibrary.DeleteUnreferencedGarmentElements(); }},
        {"a cloth holding the last references goes",
         [] {
             auto* cloth = new ClothController;
             gLibrary.AddController(cloth);
             // The cloth takes over the editor's items and is marked as holding references to
             // them, so its removal is what gives the last ones back while the editor still lists
             // the items.
             cloth->ClothItems::Assign(*gLibrary.GetPatternEditor());
             cloth->holdsItemReferences = true;
             gLibrary.RemoveClothController(cloth);
         }},
    };
    // Each round needs a new pattern and pair, because the previous ones are deleted at its end.
    for (const auto& purge : purges) {
        SCOPED_TRACE(purge.what);
        Pattern* pattern = AddPattern(silk);
        auto* pair = new SeamLinePair;
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        const int patternId = pattern->id, pairId = pair->id;
        purge.purge();
        EXPECT_TRUE(IsAlive(patternId));
        EXPECT_TRUE(IsAlive(pairId));
        // A count of zero proves that the editor's list alone kept the pattern, not a reference
        // left over somewhere.
        EXPECT_EQ(pattern->referenceCount, 0u);
        editor.patterns.Clear(false);
        editor.seamLinePairs.Clear(false);
        gLibrary.DeleteUnreferencedElements();
        EXPECT_FALSE(IsAlive(patternId));
        EXPECT_FALSE(IsAlive(pairId));
    }
}

// The wind released by its scene goes in the clean-up, and the store no
// longer names it (the menus ask the current wind every tick); a held wind
// stays current.
TEST_F(Document, AWindDeletedAsUnreferencedIsNoLongerCurrent)
{
    auto* held = new WindController;
    gLibrary.AddController(held);
    // Stands in for a scene's hold; adding a controller to the store does not count as a
    // reference, as the released wind below shows.
    ++held->referenceCount;
    gLibrary.DeleteUnreferencedElements();
    EXPECT_EQ(gLibrary.currentWindController, held);

    auto* released = new WindController;
    const int id = released->id;
    gLibrary.AddController(released);
    // The later wind replaces the held one as current, which the purge then has to undo.
    ASSERT_EQ(gLibrary.currentWindController, released);
    gLibrary.DeleteUnreferencedElements();
    EXPECT_FALSE(IsAlive(id));
    // The store does not fall back to the held wind, although that one is still listed; no wind is
    // current until one is set again.
    EXPECT_EQ(gLibrary.currentWindController, nullptr);
    // Gives the manual hold back, so this last purge can delete the held wind too.
    --held->referenceCount;
    gLibrary.DeleteUnreferencedElements();
}

// The same for the garment: a released current cloth is no longer named,
// a held one stays current.
TEST_F(Document, AClothDeletedAsUnreferencedIsNoLongerCurrent)
{
    auto* held = new ClothController;
    gLibrary.controllers.push_back(held);
    ++held->referenceCount;
    // The current cloth is set directly here, so the purge has to compare this pointer with what
    // it deletes, however it came to be set.
    gLibrary.currentClothController = held;
    gLibrary.DeleteUnreferencedElements();
    EXPECT_EQ(gLibrary.currentClothController, held);

    auto* released = new ClothController;
    const int id = released->id;
    gLibrary.controllers.push_back(released);
    gLibrary.currentClothController = released;
    gLibrary.DeleteUnreferencedElements();
    EXPECT_FALSE(IsAlive(id));
    // As with the wind, the pointer becomes null and does not return to the cloth that is still
    // held.
    EXPECT_EQ(gLibrary.currentClothController, nullptr);
    --held->referenceCount;
    gLibrary.DeleteUnreferencedElements();
}

TEST_F(Document, DeleteUnreferencedCascadesFromRenderShapesToShapesAndMaterials)
{
    auto* shape = new Shape;
    auto* material = new Material;
    gLibrary.shapes.push_back(shape);
    gLibrary.materials.push_back(material);
    auto* render = new MatShape(shape);
    // No count is raised by hand for the shape or the material, so what keeps them alive in the
    // first half is the held render shape and its mesh.
    render->meshes.push_back(new MatMesh(render, nullptr, material));
    gLibrary.matShapes.push_back(render);
    auto* texture = new Texture;
    gLibrary.textures.push_back(texture);
    material->textures.push_back(texture);
    // Listing a texture in the material does not count by itself, so the material's hold is added
    // by hand. Deleting the material has to give it back.
    ++texture->referenceCount;
    const int ids[] = {render->id, shape->id, material->id, texture->id};

    // Held render shape: nothing goes.
    ++render->referenceCount;
    gLibrary.DeleteUnreferencedElements();
    for (int id : ids) EXPECT_TRUE(IsAlive(id));

    --render->referenceCount;
    // One call must remove all four, so holders have to go before what they hold: the render
    // shape, then the shape and material, then the texture. Were textures purged only before
    // materials, this one would still have a count of 1 and survive.
    gLibrary.DeleteUnreferencedElements();
    for (int id : ids) EXPECT_FALSE(IsAlive(id)) << id;
}

TEST_F(Document, DeleteUnreferencedKeepsListedFabricsAndNeverLeavesListsDangling)
{
    auto* listed = new Fabric("Listed");
    auto* deleted = new Fabric("Deleted");
    deleted->SetFlagAValue(false); // deleted from the browser: only unlisted
    // Neither fabric is given a reference, so the flag set above decides which one stays. Both go
    // into all three lists, because deleting a fabric must also take it out of the lists that do
    // not own it.
    for (Fabric* f : {listed, deleted}) {
        gLibrary.fabricLibrary.push_back(f);
        gLibrary.fabricList.push_back(f);
        gLibrary.fabricsToSave.push_back(f);
    }
    const int listedId = listed->id;
    const int deletedId = deleted->id;
    gLibrary.DeleteUnreferencedElements();

    EXPECT_TRUE(IsAlive(listedId));
    EXPECT_FALSE(IsAlive(deletedId));
    for (const FabricLibrary* list :
         {&gLibrary.fabricLibrary, &gLibrary.fabricList, &gLibrary.fabricsToSave}) {
        EXPECT_TRUE(list->Contains(listed));
        EXPECT_FALSE(list->Contains(deleted)); // compares the pointer only
    }
}

TEST_F(Document, AddControllerRemembersTheCurrentClothAndWind)
{
    auto* wind = new WindController;
    auto* cloth = new ClothController;
    auto* plain = new Controller;
    gLibrary.AddController(wind);
    gLibrary.AddController(wind);
    // A plain controller is only listed; it leaves the current wind as it is.
    gLibrary.AddController(plain);
    gLibrary.AddController(cloth);
    EXPECT_EQ(gLibrary.currentWindController, wind);
    EXPECT_EQ(gLibrary.currentClothController, cloth);
    // Added twice, listed (and later deleted) once.
    ASSERT_EQ(gLibrary.controllers.size(), 3u);
    // The list keeps the order in which controllers were first added, and adding the wind again
    // does not move it.
    EXPECT_EQ(gLibrary.controllers[0], wind);
    EXPECT_EQ(gLibrary.controllers[1], plain);
    EXPECT_EQ(gLibrary.controllers[2], cloth);
}

TEST_F(Document, RemoveClothControllerTearsDownItsRenderShapesAndKeepsTheDisplayState)
{
    Transformer3D scene;
    auto* cloth = new ClothController;
    gLibrary.AddController(cloth);
    scene.AddController(cloth);
    // Values set here so that the checks can tell which of them the store takes over when the
    // cloth goes.
    cloth->displayMode = 6;
    cloth->seamLinesShown = false;
    cloth->workList = {1, 2};

    auto* renderNode = new Transformer3D(QStringLiteral("Render Transformer"));
    scene.AddChild(renderNode);
    cloth->renderNode = renderNode;
    auto* shape = new Shape;
    gLibrary.shapes.push_back(shape);
    std::vector<int> renderIds;
    // Two render shapes share one shape, so the shape may go only after both have released it.
    for (int i = 0; i < 2; ++i) {
        auto* render = new MatShape(shape);
        gLibrary.matShapes.push_back(render);
        renderNode->AddSceneObject(render);
        renderIds.push_back(render->id);
    }
    Pattern* pattern = AddPattern(gLibrary.fabricLibrary[0]);
    // The pattern outlives the cloth, so this back pointer has to be cleared by the removal or it
    // would dangle.
    pattern->clothController = cloth;

    // A garment animation and an ordinary one sit side by side, so the removal has to pick by kind
    // and not empty the list. The garment animation in avatarMotion shows that this list is
    // searched as well.
    gLibrary.clothAnimation.instances.emplace_back(0.0f, new GarmentAnimation);
    gLibrary.clothAnimation.instances.emplace_back(0.0f, new Animation);
    gLibrary.avatarMotion.instances.emplace_back(1.0f, new GarmentAnimation);
    const int clothId = cloth->id;
    const int shapeId = shape->id;
    gLibrary.RemoveClothController(cloth);

    EXPECT_EQ(gLibrary.currentClothController, nullptr);
    EXPECT_TRUE(gLibrary.matShapes.empty());
    for (int id : renderIds) EXPECT_FALSE(IsAlive(id));
    EXPECT_FALSE(IsAlive(shapeId));
    EXPECT_TRUE(scene.children.empty());
    EXPECT_TRUE(scene.controllers.empty());
    EXPECT_FALSE(IsAlive(clothId));
    EXPECT_TRUE(gLibrary.controllers.empty());
    EXPECT_EQ(pattern->clothController, nullptr);
    EXPECT_EQ(gLibrary.clothDisplayState.displayMode, 6);
    EXPECT_FALSE(gLibrary.clothDisplayState.seamLinesShown);
    // The display mode and the seam line switch are carried over for a later cloth, but the work
    // list {1, 2} is not.
    EXPECT_TRUE(gLibrary.clothDisplayState.workList.empty());
    ASSERT_EQ(gLibrary.clothAnimation.instances.size(), 1u);
    EXPECT_FALSE(gLibrary.clothAnimation.instances[0].animation->IsGarmentAnimation());
    EXPECT_TRUE(gLibrary.avatarMotion.instances.empty());
    // The ordinary animation survived the removal, so the test clears it away itself.
    gLibrary.clothAnimation.ClearAnimations();
}

TEST_F(Document, RemovingAClothControllerThatIsNotCurrentOnlyDetachesIt)
{
    auto* current = new ClothController;
    auto* other = new ClothController;
    // The order matters: the cloth added last becomes the current one, which leaves this one
    // listed but not current.
    gLibrary.AddController(other);
    gLibrary.AddController(current);
    Transformer3D scene;
    scene.AddController(other);
    scene.AddController(current);
    // The two modes differ on purpose. If removing this cloth saved its display state, the store's
    // 1 would turn into 3.
    other->displayMode = 3;
    gLibrary.clothDisplayState.displayMode = 1;
    const int otherId = other->id;
    gLibrary.RemoveClothController(other);
    EXPECT_FALSE(IsAlive(otherId));
    EXPECT_EQ(gLibrary.currentClothController, current);
    EXPECT_EQ(gLibrary.clothDisplayState.displayMode, 1);
    ASSERT_EQ(gLibrary.controllers.size(), 1u);
    EXPECT_EQ(gLibrary.controllers[0], current);
    // The one remaining reference is the scene's; the store's own listing adds none.
    EXPECT_EQ(current->referenceCount, 1u);
    // A null cloth is accepted, and the call just has to return.
    gLibrary.RemoveClothController(nullptr);
    // The local scene gives up its attachments before it goes out of scope.
    scene.ReleaseAttachments();
}

TEST_F(Document, ARenderNodeChildThatIsNotARenderShapeFailsTheCheck)
{
    auto* cloth = new ClothController;
    gLibrary.AddController(cloth);
    cloth->renderNode = new Transformer3D;
    // This object lives on the stack, so the removal may only release it; deleting it would be an
    // error.
    SceneObject stranger;
    cloth->renderNode->AddSceneObject(&stranger);
    // The recorder has to exist before the removal, so that it is there when the check fails.
    VstTest::AssertRecorder recorder;
    gLibrary.RemoveClothController(cloth);
    // The failure is matched by file name and number, so both must equal what the check in
    // Library.cpp reports.
    EXPECT_TRUE(recorder.Failed("Library.cpp", 4033));
    // The failed check does not stop the removal: the stray child's reference is given back and
    // the cloth still leaves the store.
    EXPECT_EQ(stranger.referenceCount, 0u);
    EXPECT_TRUE(gLibrary.controllers.empty());
}
