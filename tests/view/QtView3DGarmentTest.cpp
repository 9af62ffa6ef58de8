// The 3D scene's garment rebuild as the 2D-to-3D sync and undo run it: a
// controller made from the editor's items, hung under the scene's root, the
// old one's colliders and shown state carried over, none without patterns.
#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/Mesh.h"
#include "document/Library.h"
#include "files/GarmentFile.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/PipingPattern.h"
#include "scene/Transformer3D.h"
#include "sewing/Piping.h"
#include "support/DocumentFixture.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

std::vector<Vector2> Rect(float x, float y, float w, float h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

class QtView3DGarment : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        scene = std::make_unique<QtView3D>(&frame, nullptr, nullptr, 0, 0);
        frame.view3D = scene.get();
        editor.mainFrame = &frame;
        keptAutosaveTime = gLibrary.lastAutosaveTime;
        gLibrary.lastAutosaveTime = 1e300; // no autosave copy from a test
        fabric = NewFabric("GarmentFabric");
    }
    void TearDown() override
    {
        VstTest::ReleaseGarment(editor);
        editor.mainFrame = nullptr;
        frame.view3D = nullptr;
        gLibrary.lastAutosaveTime = keptAutosaveTime;
        scene.reset();
        DocumentWithFrame::TearDown();
    }

    Pattern* NewPiece(float x)
    {
        auto* p = new Pattern(Rect(x, 0, 100, 120));
        p->SetFabric(fabric);
        p->particleDistance = 10.0f;
        return p;
    }
    // The garment's patterns, in the editor's order.
    static std::vector<Pattern*> ClothPatterns()
    {
        std::vector<Pattern*> out;
        if (ClothController* c = gLibrary.currentClothController)
            for (Pattern* p : c->patterns) out.push_back(p);
        return out;
    }
    std::vector<Pattern*> EditorPatterns() const
    {
        return {editor.patterns.begin(), editor.patterns.end()};
    }
    // The garment as the scene holds it: a controller of the root and its
    // render node, with a shape per pattern, under the root.
    void ExpectHungUnderRoot() const
    {
        ClothController* c = gLibrary.currentClothController;
        ASSERT_NE(c, nullptr);
        const auto& held = scene->root->controllers;
        EXPECT_EQ(std::count(held.begin(), held.end(), c), 1);
        EXPECT_EQ(c->parent, scene->root);
        ASSERT_NE(c->renderNode, nullptr);
        EXPECT_EQ(c->renderNode->parent, scene->root);
        EXPECT_GE(c->renderNode->sceneObjects.size(), c->patterns.size());
        for (Pattern* p : c->patterns) EXPECT_EQ(p->clothController, c);
    }

    std::unique_ptr<QtView3D> scene;
    Mesh extraCollider;
    Fabric* fabric = nullptr;
    double keptAutosaveTime = 0.0;
};

} // namespace

// Every step of the history, done or undone with sync on, leaves the
// garment of the editor's patterns at that step.
TEST_F(QtView3DGarment, SyncedAdditionsAndTheirUndoRebuildTheGarment)
{
    editor.syncFlag = true;
    Pattern* a = NewPiece(0);
    Pattern* b = NewPiece(300);
    const struct {
        const char* step;
        std::function<void()> run;
        size_t patterns;
    } steps[] = {
        {"add a", [&] { editor.AddPatternWithUndo(a); }, 1},
        {"add b", [&] { editor.AddPatternWithUndo(b); }, 2},
        {"undo b", [&] { editor.Undo(); }, 1},
        {"redo b", [&] { editor.Redo(); }, 2},
        {"undo b again", [&] { editor.Undo(); }, 1},
        {"undo a", [&] { editor.Undo(); }, 0},
    };
    int lastId = -1;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        EXPECT_TRUE(editor.syncFlag); // no step was taken back
        ASSERT_EQ(editor.patterns.size(), s.patterns);
        EXPECT_EQ(ClothPatterns(), EditorPatterns());
        if (s.patterns == 0) {
            EXPECT_EQ(gLibrary.currentClothController, nullptr);
            EXPECT_TRUE(scene->root->controllers.empty());
            continue;
        }
        ExpectHungUnderRoot();
        // A new controller every time: the old one went with its node.
        EXPECT_NE(gLibrary.currentClothController->GetId(), lastId);
        lastId = gLibrary.currentClothController->GetId();
        EXPECT_EQ(std::count_if(scene->root->children.begin(), scene->root->children.end(),
                                [](Transformer* t) { return t->name == "Render Transformer"; }),
                  1);
    }
}

TEST_F(QtView3DGarment, RebuildKeepsTheCollidersAndTheShownState)
{
    editor.syncFlag = true;
    editor.AddPatternWithUndo(NewPiece(0));
    editor.syncFlag = false;
    // Without a garment the colliders are the scene's own.
    gLibrary.RemoveClothController(gLibrary.currentClothController);
    scene->RebuildClothController(&editor);
    ClothController* first = gLibrary.currentClothController;
    ASSERT_NE(first, nullptr);
    std::vector<Mesh*> collected;
    CollectColliders(scene.get(), collected);
    EXPECT_EQ(first->colliders, collected);
    EXPECT_TRUE(first->renderNode->shown);

    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        ClothController* old = gLibrary.currentClothController;
        old->renderNode->shown = shown;
        std::vector<Mesh*> colliders = old->colliders;
        colliders.push_back(&extraCollider);
        old->colliders = colliders;
        scene->RebuildClothController(&editor);
        ClothController* made = gLibrary.currentClothController;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->colliders, colliders);
        EXPECT_EQ(made->renderNode->shown, shown);
    }
    gLibrary.currentClothController->colliders = collected;
}

// The new-garment command's part: the garment leaves the scene and the
// document, the patterns stay the editor's, no drag survives.
TEST_F(QtView3DGarment, ClearingTakesTheGarmentOutOfTheScene)
{
    editor.syncFlag = true;
    editor.AddPatternWithUndo(NewPiece(0));
    editor.syncFlag = false;
    ExpectHungUnderRoot();
    scene->leftButtonDown = scene->rightButtonDown = true;
    frame.shownInTrees.clear();

    scene->ClearClothController();

    EXPECT_EQ(gLibrary.currentClothController, nullptr);
    EXPECT_TRUE(scene->root->controllers.empty());
    EXPECT_EQ(std::count_if(scene->root->children.begin(), scene->root->children.end(),
                            [](Transformer* t) { return t->name == "Render Transformer"; }),
              0);
    EXPECT_FALSE(scene->leftButtonDown || scene->rightButtonDown);
    EXPECT_EQ(frame.shownInTrees, std::vector<Element*>{nullptr});
    EXPECT_EQ(editor.patterns.size(), 1u);
    // Nothing left to take out: the browser is refreshed all the same.
    scene->ClearClothController();
    EXPECT_EQ(frame.shownInTrees.size(), 2u);
}

namespace {

std::vector<std::pair<std::string, int>>* gFailedChecks = nullptr;
void RecordFailedCheck(const char* file, int line)
{
    if (gFailedChecks) gFailedChecks->push_back({file, line});
}

// Pipings as garment files leave them: one with its strip and the strip's
// render shape, one whose strip has no render shape yet, one without a
// strip at all.
class ScenePipings : public QtView3DGarment {
protected:
    void SetUp() override
    {
        QtView3DGarment::SetUp();
        keptHandler = SetAssertHandler(&RecordFailedCheck);
        gFailedChecks = &failed;
        whole = AddPiping(true, true);
        bare = AddPiping(true, false);
        stripless = AddPiping(false, false);
    }
    void TearDown() override
    {
        editor.ClearUndoStack();
        for (Piping* p : editor.pipings) delete p;
        editor.pipings.clear();
        gFailedChecks = nullptr;
        SetAssertHandler(keptHandler);
        QtView3DGarment::TearDown();
    }
    Piping* AddPiping(bool strip, bool shape)
    {
        auto* piping = new Piping;
        if (strip) {
            auto* s = new PipingPattern;
            gLibrary.patterns.push_back(s);
            piping->pattern = s;
            if (shape) {
                shapes.push_back(std::make_unique<MatShape>());
                s->renderShapeId = int(shapes.back()->GetId());
            }
        }
        editor.pipings.push_back(piping);
        return piping;
    }
    static bool StripShown(Piping* p) { return p->pattern->shownIn3D != 0; }
    bool ShapeShown() const { return shapes.front()->shown; }

    std::vector<std::unique_ptr<MatShape>> shapes;
    std::vector<std::pair<std::string, int>> failed;
    AssertHandler keptHandler = nullptr;
    Piping* whole = nullptr;
    Piping* bare = nullptr;
    Piping* stripless = nullptr;
};

} // namespace

// A piping without its strip is passed over, not an internal error; the
// pipings' own hidden flags stay as they were.
TEST_F(ScenePipings, HidingAllPassesOverAPipingWithoutAStrip)
{
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden);
        scene->SetAllPipingHidden(hidden);
        EXPECT_TRUE(failed.empty());
        EXPECT_EQ(scene->pipingsHidden, hidden);
        EXPECT_EQ(StripShown(whole), !hidden);
        EXPECT_EQ(ShapeShown(), !hidden);
        EXPECT_EQ(StripShown(bare), !hidden);
        for (Piping* p : {whole, bare, stripless}) EXPECT_FALSE(p->hidden);
    }
    // Without the pattern editor the callers were wrong: a failed check,
    // no piping touched.
    editor.DetachFromParent();
    scene->SetAllPipingHidden(true);
    gLibrary.root.AddChild(&editor);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], (std::pair<std::string, int>("View3DBase", 1180)));
    EXPECT_TRUE(StripShown(whole));
}

TEST_F(ScenePipings, HidingTheSelectedIsOneUndoStep)
{
    scene->HideSelectedPiping();
    EXPECT_TRUE(editor.undoStack.empty()); // nothing selected, nothing recorded

    bare->hidden = true; // already hidden: undo keeps it so
    for (Piping* p : {whole, bare, stripless}) p->Select();
    scene->HideSelectedPiping();
    EXPECT_TRUE(failed.empty());
    ASSERT_EQ(editor.undoStack.size(), 1u);
    for (Piping* p : {whole, bare, stripless}) EXPECT_TRUE(p->hidden);
    EXPECT_FALSE(StripShown(whole));
    EXPECT_FALSE(ShapeShown());

    editor.Undo();
    EXPECT_FALSE(whole->hidden);
    EXPECT_TRUE(bare->hidden);
    EXPECT_FALSE(stripless->hidden);
    EXPECT_TRUE(StripShown(whole));
    EXPECT_TRUE(ShapeShown());
    EXPECT_FALSE(StripShown(bare));
    editor.Redo();
    for (Piping* p : {whole, bare, stripless}) EXPECT_TRUE(p->hidden);
    EXPECT_FALSE(ShapeShown());
}
