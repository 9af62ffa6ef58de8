// The 3D window's visibility, activation, arrangement, mesh and print
// commands on a built garment of three grids (the last of them a piping's
// strip): judged by the patterns' flags, placements and undo steps, with
// one undo and redo of each.
#include "support/PickingScene.h"

#include "core/DialogMessageBox.h"
#include "core/Utility.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "editor/UnReActivatePatternAndSeamLine.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"
#include "support/AutoValueDialogs.h"
#include "undo/UnReSetParameter.h"
#include "undo/UnReShowHide3D.h"
#include "undo/UnReTriQuadConversion.h"
#include "view/QtView2D.h"
#include "view/QtView3D.h"

#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Sets up a small garment and a 3D scene for the commands: two square grids `a` and `b`, and a
// strip one cell wide that belongs to a piping. Pieces and piping have to be in the editor before
// Rebuild makes the controller, and the scene is opened on the result with `a` picked. The tests
// then change selection, pick and flags, call a command on `scene`, and read the newest undo step
// along with the patterns. Picking and selecting are separate inputs: the pick can decide which
// way a command goes, the selection which patterns it touches.
class PatternCommands : public VstTest::PickingScene {
protected:
    void SetUp() override
    {
        PickingScene::SetUp();
        a = Grid(2, 2, 10.0f, Vector2(0, 0));
        b = Grid(2, 2, 10.0f, Vector2(40, 0));
        strip = GridOf<PipingPattern>(4, 1, 5.0f, Vector2(80, 0));
        piping = new Piping;
        piping->pattern = strip;
        // The editor's list holds a bare pointer. The fixture deletes the piping itself, so
        // TearDown takes it off this list first.
        editor.pipings.push_back(piping);
        Rebuild();
        OpenScene();
        Pick(a);
    }
    void TearDown() override
    {
        // Order matters here: the scene goes while the garment still exists, and the undo steps,
        // which hold raw pattern and pair pointers, go before the piping is deleted.
        scene.reset();
        editor.ClearUndoStack();
        editor.pipings.clear();
        delete piping;
        // Reaches the render node through `cloth`, so it has to run before the base teardown.
        DropRenderShapes();
        PickingScene::TearDown();
    }

    // The garment built anew from the editor, with its render shapes.
    void Rebuild()
    {
        // The render node is deleted here because it is reached through the old controller, which
        // NewController replaces. On the first call, with no controller yet, this returns at once.
        DropRenderShapes();
        // The old garment goes with the new controller.
        gLibrary.currentClothController = nullptr;
        NewController();
        Build();
        // Shown needs the render shapes made here; without them it would report each pattern as
        // hidden.
        cloth->RebuildRenderShapes(true);
        gLibrary.currentClothController = cloth.get();
    }
    void DropRenderShapes()
    {
        if (!cloth) return;
        delete cloth->renderNode;
        // Nulled so that a second call, for instance from TearDown after a Rebuild, deletes a null
        // pointer, which does nothing.
        cloth->renderNode = nullptr;
    }

    // True when three things agree: the pattern has a render shape, that shape is shown, and the
    // pattern's own 3D flag is set. One of them missing is enough for false.
    static bool Shown(Pattern* p)
    {
        MatShape* render = p->GetRenderShape();
        return render && render->shown && p->shownIn3D;
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    PipingPattern* strip = nullptr;
    Piping* piping = nullptr;
};

} // namespace

TEST_F(PatternCommands, HideAndShowAllRecordEachPatternsFlagAndUndoExactlyThat)
{
    // A pattern without a render shape also counts as not shown, so without this check the
    // expectations after hiding could pass for the wrong reason.
    ASSERT_NE(a->GetRenderShape(), nullptr);
    a->Select();
    b->Select();
    scene->OnHide3DPattern();
    ASSERT_NE(LastUndoStep<UnReShowHide3DPattern>(), nullptr);
    EXPECT_FALSE(Shown(a));
    EXPECT_FALSE(Shown(b));
    EXPECT_TRUE(Shown(strip));
    editor.Undo();
    EXPECT_TRUE(Shown(a) && Shown(b));
    editor.Redo();
    EXPECT_FALSE(Shown(a) || Shown(b));

    // Show all records every pattern's flag: its undo hides just the two.
    scene->OnShowAll3DPattern();
    EXPECT_TRUE(Shown(a) && Shown(b) && Shown(strip));
    editor.Undo();
    EXPECT_FALSE(Shown(a) || Shown(b));
    EXPECT_TRUE(Shown(strip));

    // Nothing selected: a step all the same, nothing hidden.
    a->Deselect();
    b->Deselect();
    scene->OnShowAll3DPattern();
    // Counted after the show-all, so the difference of one below is the step of the hide command
    // alone.
    const size_t before = UndoSteps();
    scene->OnHide3DPattern();
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_TRUE(Shown(a) && Shown(b));
}

TEST_F(PatternCommands, ActivateFollowsThePickedPatternAndUndoGivesStatesAndPositionsBack)
{
    // One active and one inactive pattern are both selected. Since the picked `a` is active, the
    // command deactivates, and `b`, already in that state, stays out of the step.
    b->SetActive(false);
    a->Select();
    b->Select();
    // A copy by value, since the vertex itself is moved further down.
    const Vector3 a0 = a->vertices[0];
    // The picked pattern is active: the selected active one is taken out,
    // the inactive one is left and not recorded.
    scene->OnActivate3DPattern();
    auto* step = LastUndoStep<UnReActivatePatternAndSeamLine>();
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->changedPatterns.size(), 1u);
    EXPECT_EQ(step->changedPatterns[0], a);
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(b->active);
    // Moves one vertex by 50 after the command, so the undo has to restore recorded positions as
    // well as the active flag.
    a->vertices[0] = a0 + Vector3(0, 50, 0);
    editor.Undo();
    EXPECT_TRUE(a->active);
    EXPECT_FALSE(b->active);
    EXPECT_LT((a->vertices[0] - a0).Length(), 1e-4f);
    EXPECT_FALSE(cloth->IsSimulating());
    editor.Redo();
    EXPECT_FALSE(a->active);

    // The shortcut reaches the command with nothing picked or no garment:
    // nothing changes.
    const size_t before = UndoSteps();
    Pick(nullptr);
    scene->OnActivate3DPattern();
    Pick(a);
    // The library pointer is cleared just for this call and set back straight after; `cloth` keeps
    // the garment alive meanwhile. The one step count below covers both calls that should do
    // nothing.
    gLibrary.currentClothController = nullptr;
    scene->OnActivate3DPattern();
    gLibrary.currentClothController = cloth.get();
    EXPECT_EQ(UndoSteps(), before);
    EXPECT_FALSE(a->active);
}

TEST_F(PatternCommands, SeamPairsFollowOnlyTowardsPatternsThatTakePart)
{
    // Vertices 2, 5, 8 and 0, 3, 6 are opposite sides of a 3 x 3 block of vertices, so three
    // vertices of `a` meet three of `b`.
    SeamLinePair* toB = Sew(a, {2, 5, 8}, b, {0, 3, 6}, true);
    SeamLinePair* toStrip = Sew(a, {0, 1, 2}, strip, {0, 1, 2}, true);
    // The garment made in SetUp predates the two seam pairs, so it is built again with them.
    Rebuild();
    a->SetActive(false);
    strip->SetActive(false);
    // Clears the pair's flag and the flags of both its lines, so that whatever is on afterwards
    // was switched on by the command.
    for (SeamLinePair* pair : {toB, toStrip}) {
        pair->SetActivate(false);
        pair->firstLine.Active = pair->secondLine.Active = false;
    }
    a->Select();
    // `a` is picked and inactive, so this activates. The far side decides for each pair: `b` is
    // active and its pair follows, the strip is inactive and its pair stays off and out of the
    // step.
    scene->OnActivatePatternWithSeamLine();
    EXPECT_TRUE(a->active);
    EXPECT_TRUE(toB->GetActivate() && toB->firstLine.Active && toB->secondLine.Active);
    EXPECT_FALSE(toStrip->GetActivate());
    auto* step = LastUndoStep<UnReActivatePatternAndSeamLine>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->pairs, std::vector<SeamLinePair*>{toB});
    editor.Undo();
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(toB->GetActivate() || toB->firstLine.Active);
    editor.Redo();

    // Deactivating takes every pair of the pattern, whatever the far side.
    toStrip->SetActivate(true);
    // The redo left `a` active, so the same command now deactivates. The strip's pair was switched
    // on by hand although the strip is inactive, which shows that the far side no longer matters.
    scene->OnActivatePatternWithSeamLine();
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(toB->GetActivate() || toStrip->GetActivate());
}

TEST_F(PatternCommands, FreezeAndStrengthenRecordWhatChanged)
{
    a->Select();
    scene->OnSetFreezePattern();
    EXPECT_TRUE(a->frozen);
    // Freezing also takes the pattern out of the simulation, and the step is of the kind that
    // activation uses. Undo therefore has two flags to give back.
    EXPECT_FALSE(a->active);
    ASSERT_NE(LastUndoStep<UnReActivatePatternAndSeamLine>(), nullptr);
    editor.Undo();
    EXPECT_FALSE(a->frozen);
    EXPECT_TRUE(a->active);
    editor.Redo();
    EXPECT_TRUE(a->frozen);
    scene->OnSetUnFreezePattern();
    EXPECT_FALSE(a->frozen);
    EXPECT_TRUE(a->active);
    // Without a picked pattern freezing does nothing.
    Pick(nullptr);
    // Nothing here deselects `a`, so it is the missing pick that stops the command, not an empty
    // selection.
    const size_t before = UndoSteps();
    scene->OnSetFreezePattern();
    EXPECT_FALSE(a->frozen);
    EXPECT_EQ(UndoSteps(), before);

    // Strengthen on a strengthened picked pattern: the selected strengthened
    // one is unstrengthened, the other selected keeps its flag.
    Pick(a);
    a->SetStrengthened(true);
    b->Select();
    scene->OnPatternStrengthen();
    auto* step = LastUndoStep<UnReStrengthenPattern>();
    ASSERT_NE(step, nullptr);
    // `b` is selected too but was not strengthened to begin with, so it has no change to record.
    EXPECT_EQ(step->patterns, std::vector<Pattern*>{a});
    EXPECT_FALSE(a->strengthened);
    EXPECT_FALSE(b->strengthened);
    editor.Undo();
    EXPECT_TRUE(a->strengthened);
    editor.Redo();
    EXPECT_FALSE(a->strengthened);
    // Nothing selected: a step all the same.
    a->Deselect();
    b->Deselect();
    const size_t steps = UndoSteps();
    scene->OnPatternStrengthen();
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(PatternCommands, FreezeShowsTheOtherActionOutsideAnimationMode)
{
    Ui::VestoriaClass form;
    QMainWindow owner;
    form.setupUi(&owner);
    // A second view, built with a form whose menu actions can be read. It has its own current
    // tool, so it needs its own factory, mode and pick. Declared after the form and the window, it
    // is destroyed before them.
    QtView3D withForm(&frame, &form, nullptr, 0, 0);
    withForm.SetToolFactory(&AvatarToolFactory::Instance());
    withForm.SetActionMode(13);
    ASSERT_TRUE(withForm.GetToolFactory()->SetPickedId(withForm.currentAction, int(a->id)));
    a->Select();
    // The library is shared between tests, so its work mode is saved here and restored after the
    // loop.
    const int keptMode = gLibrary.workMode;
    struct Case {
        int workMode;
        bool freezeVisibleAfter;
    };
    // With work mode 1 the command swaps the two actions: freeze is hidden and unfreeze shown.
    // With 0 both keep the visibility set just before the call.
    for (const Case& c : {Case{1, false}, Case{0, true}}) {
        gLibrary.workMode = c.workMode;
        form.actionFreeze_Only_Pattern->setVisible(true);
        form.actionUnFreeze_Only_Pattern->setVisible(false);
        withForm.OnSetFreezePattern();
        EXPECT_TRUE(a->frozen) << c.workMode;
        // QAction::isVisible reports the action's own property, so it can be checked although the
        // window is never shown.
        EXPECT_EQ(form.actionFreeze_Only_Pattern->isVisible(), c.freezeVisibleAfter) << c.workMode;
        EXPECT_EQ(form.actionUnFreeze_Only_Pattern->isVisible(), !c.freezeVisibleAfter) << c.workMode;
        // Ends each pass unfrozen, so the next one sees the freeze happen anew.
        withForm.OnSetUnFreezePattern();
    }
    gLibrary.workMode = keptMode;
}

TEST_F(PatternCommands, QueriesReadThePickedPatternOrThePipingsStrip)
{
    // Gives the two patterns different answers: `a` is not flat and is strengthened, the strip is
    // flat and frozen. A query that read the wrong piece would show up.
    a->SetArrangementShapeStyle(1);
    a->SetStrengthened(true);
    strip->SetFrozen(true);
    struct Case {
        Element* picked;
        bool flat, active, frozen, strengthened;
    };
    // With nothing picked the flat query answers true and the others false, so a true there does
    // not mean that a pattern is picked. Picking the piping reads its strip, which being frozen
    // also reports inactive.
    for (const Case& c : {Case{nullptr, true, false, false, false}, Case{a, false, true, false, true},
                          Case{piping, true, false, true, false}}) {
        Pick(c.picked);
        EXPECT_EQ(scene->IsPickedPatternFlat(), c.flat);
        EXPECT_EQ(scene->IsPickedPatternActive(), c.active);
        EXPECT_EQ(scene->IsPickedPatternFrozen(), c.frozen);
        EXPECT_EQ(scene->IsPickedPatternStrengthened(), c.strengthened);
    }
}

TEST_F(PatternCommands, ArrangeToPlaneTakesTheLastSelectedAndTheTwins)
{
    a->SetArrangementShapeStyle(0);
    b->SetArrangementShapeStyle(1);
    a->Select();
    b->Select();
    // The last selected pattern's style decides and is switched: `b` has 1, so both get 0. `a` had
    // 0 already, so the undo shows on `b` alone.
    scene->OnArrangePlane();
    EXPECT_EQ(a->GetArrangementShapeStyle(), 0);
    EXPECT_EQ(b->GetArrangementShapeStyle(), 0);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    ASSERT_NE((LastUndoStep<UnReSetParameter<Pattern, int>>()), nullptr);
    editor.Undo();
    EXPECT_EQ(a->GetArrangementShapeStyle(), 0);
    EXPECT_EQ(b->GetArrangementShapeStyle(), 1);
    editor.Redo();
    EXPECT_EQ(b->GetArrangementShapeStyle(), 0);

    // An unselected twin follows.
    b->Deselect();
    a->LinkTwin(b);
    // Now `a` is the last selected and has style 0, so the new style is 1, and its twin `b` gets
    // it as well.
    scene->OnArrangePlane();
    EXPECT_EQ(a->GetArrangementShapeStyle(), 1);
    EXPECT_EQ(b->GetArrangementShapeStyle(), 1);
    // The link is taken away by hand so that the last call has neither a selection nor a twin to
    // work on.
    a->twinId = b->twinId = 0;

    // Nothing selected: an empty step.
    a->Deselect();
    const size_t before = UndoSteps();
    scene->OnArrangePlane();
    ASSERT_EQ(UndoSteps(), before + 1);
    EXPECT_TRUE((LastUndoStep<UnReSetParameter<Pattern, int>>()->targets.empty()));
}

TEST_F(PatternCommands, FlipWrapDirectionTurnsOneAndZeroToTwoAndTheRestToOne)
{
    struct Case {
        int from, to;
    };
    // Covers 0 and 3 besides the two directions the command produces: 0 becomes 2 as 1 does, and 3
    // becomes 1 as 2 does. Undo must return the exact old number, so 3 comes back as 3 and not as
    // 2.
    for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{0, 2}, Case{3, 1}}) {
        a->SetWrapDirection(c.from);
        a->Select();
        scene->OnFlipWrapDirection();
        EXPECT_EQ(a->GetWrapDirection(), c.to) << c.from;
        editor.Undo();
        EXPECT_EQ(a->GetWrapDirection(), c.from) << c.from;
    }
    a->Deselect();
    const size_t before = UndoSteps();
    scene->OnFlipWrapDirection();
    // Unlike arranging to the plane, flipping with nothing selected leaves no step at all.
    EXPECT_EQ(UndoSteps(), before);
}

// Both commands place the piece again; a draped piece (here moved away
// from its placement) gets its shape back from one undo, not a placement
// anew, and the redo places it as the command did.
TEST_F(PatternCommands, ArrangeAndWrapCommandsUndoToTheDrapedShape)
{
    // Copies the positions out, so a shape taken now stays as it was when the command moves the
    // mesh.
    const auto shapeOf = [](const Pattern* p) {
        return std::vector<Vector3>(p->Mesh3D::vertices.get(), p->Mesh3D::vertices.get() + p->Mesh3D::vertexCount);
    };
    const auto largestGap = [](const std::vector<Vector3>& x, const std::vector<Vector3>& y) {
        // Shapes of different length start with a huge gap, so they cannot pass as equal even if
        // their common part matches.
        float gap = x.size() == y.size() ? 0.0f : 1e9f;
        for (size_t i = 0; i < x.size() && i < y.size(); ++i) gap = std::max(gap, (x[i] - y[i]).Length());
        return gap;
    };
    struct Case {
        const char* name;
        void (QtView3D::*command)();
    };
    for (const Case& c : {Case{"arrange to plane", &QtView3D::OnArrangePlane},
                          Case{"flip wrap direction", &QtView3D::OnFlipWrapDirection}}) {
        SCOPED_TRACE(c.name);
        a->Select();
        std::vector<Vector3> draped = shapeOf(a);
        ASSERT_FALSE(draped.empty());
        // The upward shift grows with the index, 40 for the first vertex, 41 for the second and so
        // on. The shape is thus distorted and not merely moved, and placing the piece again cannot
        // reproduce it by chance.
        for (size_t i = 0; i < draped.size(); ++i) draped[i] += Vector3(3.0f, 40.0f + float(i), -7.0f);
        std::copy(draped.begin(), draped.end(), a->Mesh3D::vertices.get());
        // Set by hand, as no simulation runs here. The command must clear it and undo must bring
        // it back with the shape.
        a->draped = 1;
        // Taken within the pass, since the second command starts from the arrangement that the
        // first one's redo left.
        const Arrangement kept = a->arrangement;
        const std::vector<Vector3> other = shapeOf(b);
        const size_t steps = UndoSteps();
        (scene.get()->*c.command)();
        ASSERT_EQ(UndoSteps(), steps + 1);
        const std::vector<Vector3> placed = shapeOf(a);
        ASSERT_GT(largestGap(placed, draped), 1.0f) << "placed again";
        EXPECT_FALSE(a->draped);

        editor.Undo();
        EXPECT_LT(largestGap(shapeOf(a), draped), 1e-4f) << "the draped shape back";
        EXPECT_TRUE(a->draped);
        EXPECT_EQ(a->GetArrangementShapeStyle(), kept.type);
        EXPECT_EQ(a->GetWrapDirection(), kept.wrapDirection);
        EXPECT_LT(largestGap(shapeOf(b), other), 1e-4f) << "the unselected piece untouched";
        editor.Redo();
        EXPECT_LT(largestGap(shapeOf(a), placed), 1e-4f) << "the command's placement again";
        EXPECT_FALSE(a->draped);
    }
}

TEST_F(PatternCommands, MeshKindSetsEveryFlagFromTheNewBitsAndTheStripTakesPart)
{
    editor.syncFlag = true;
    // The count of quads in the mesh, not the quadMode flag, tells the command what a pattern is
    // now. `a` and `b` are set up so that the two disagree.
    a->quadCount = 3; // a's current mesh has quads
    b->quadMode = true; // set, but b's mesh was never rebuilt
    a->Select();
    // Quadrangulating the already-quad pattern changes nothing, and says so.
    QStringList said;
    // Collects the message text in place of showing a box. The previous presenter is put back
    // before the rest of the test.
    const DialogMessageBox::Presenter kept =
        DialogMessageBox::SetPresenter([&](DialogMessageBox& box) { said << box.GetText(); });
    scene->OnQuadrangulateSelected();
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_TRUE(b->quadMode);
    EXPECT_EQ(said, QStringList{QStringLiteral("The selected patterns have a quad mesh already.")});
    // With nothing selected the command's selection check speaks, not this.
    a->Deselect();
    said.clear();
    scene->OnTriangulateSelected();
    EXPECT_TRUE(said.isEmpty());
    DialogMessageBox::SetPresenter(kept);
    a->Select();

    // Triangulate clears it and every flag follows its mesh.
    scene->OnTriangulateSelected();
    auto* step = LastUndoStep<UnReTriQuadConversion>();
    ASSERT_NE(step, nullptr);
    // In the order `a`, `b`, strip, the old kinds come from the meshes: `a` is true through its 3
    // quads, `b` false in spite of its flag.
    EXPECT_EQ(step->quadBefore, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(step->quadAfter, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(a->quadMode || b->quadMode || strip->quadMode);
    EXPECT_EQ(step->GetUpdateLevel(), 7);
    editor.Undo();
    // Undo writes the recorded kinds into the flags. `a` therefore ends with quadMode set,
    // although this test never set it, and `b` loses the one it was given.
    EXPECT_TRUE(a->quadMode);
    EXPECT_FALSE(b->quadMode);
    editor.Redo();
    EXPECT_FALSE(a->quadMode);

    // A selected piping's strip is quadrangulated; no strip stays selected.
    a->Deselect();
    // Set by hand because no mesh is rebuilt in this test; with quads left, `a` would still count
    // as a quad pattern.
    a->quadCount = 0; // as rebuilt after the triangulation
    piping->Select();
    scene->OnQuadrangulateSelected();
    EXPECT_TRUE(strip->quadMode);
    EXPECT_FALSE(a->quadMode);
    EXPECT_FALSE(strip->IsSelected());
}

TEST_F(PatternCommands, PrintInsertionStartsInTheLastFolderAndCancelOnlyRestartsTheTimer)
{
    const QString keptSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Moves the user's settings path to a scratch folder while the test runs; the old path is put
    // back in the last line.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
    VstTest::AutoValueDialogs dialogs;
    VstTest::RecordingView3D view3D;
    // The frame gets a view that records timer calls. It is a local object, so the frame is
    // pointed back at the scene before the test ends.
    frame.view3D = &view3D;
    const QString folder = VstTest::MakeScratchFolder();
    dialogs.file = folder + QStringLiteral("/print.png");

    editor.syncFlag = true;
    editor.toolMode = 7;
    scene->OnInsertPrintTexture3D();
    EXPECT_EQ(dialogs.calls, QStringList{QStringLiteral("open Open File")});
    // No folder has been remembered yet, so the first dialog opens in the application's folder.
    EXPECT_EQ(dialogs.openedFolder, GetApplicationFolder());
    EXPECT_EQ(dialogs.openedFilter, QtView2D::ImageFileFilter());
    EXPECT_EQ(editor.toolMode, 13);
    EXPECT_EQ(gLibrary.actionMode3D, 12);
    // The timer is stopped before the dialog and started again after it. The cancelled run below
    // must give the same pair, or the view would stay stopped.
    EXPECT_EQ(view3D.timer, (std::vector<bool>{false, true}));

    // The next dialog starts there; cancelled, only the timer runs again.
    editor.toolMode = 7;
    // The accepted run left tool mode 13 and 3D action mode 12. Both are set to other values, so a
    // cancelled run that still changed them would be noticed.
    scene->SetActionMode(13);
    dialogs.accept = false;
    view3D.timer.clear();
    scene->OnInsertPrintTexture3D();
    // The folder of the file chosen last time, with its closing slash and without the file name.
    EXPECT_EQ(dialogs.openedFolder, folder + QLatin1Char('/'));
    EXPECT_EQ(editor.toolMode, 7);
    EXPECT_EQ(gLibrary.actionMode3D, 13);
    EXPECT_EQ(view3D.timer, (std::vector<bool>{false, true}));
    frame.view3D = scene.get();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, keptSettings);
}

