// The 2D-to-3D sync: what each update level rebuilds, the animation
// question, the simulating state carried over, and the failures.
#include "cloth/ClothController.h"
#include "core/ViewControlSettings.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/EditorGarment.h"
#include "support/RebuildingView.h"
#include "support/TestSeams.h"
#include "undo/UnReSetParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

using namespace Sartorine;

namespace {

// A record of a given level that stamps it on one shape.
class LevelRecord : public UnReFunctionCloth {
public:
    LevelRecord(Editor2D* editor, int level_, Shape2D* shape_ = nullptr)
        : UnReFunctionCloth(editor), level(level_), shape(shape_)
    {
    }
    int GetUpdateLevel() override { return level; }
    int StampUpdateLevel() override
    {
        if (shape) shape->UpdateLevel = std::max(shape->UpdateLevel, level);
        ++stamps;
        return level;
    }
    int level;
    Shape2D* shape;
    int stamps = 0;
};

using VstTest::RebuildingView;

class PatternSync : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        frame.view3D = &view3D;
        frame.view2D = &view2D;
        editor.mainFrame = &frame;
        // No autosave copy is written from a test.
        keptAutosaveTime = gLibrary.lastAutosaveTime;
        gLibrary.lastAutosaveTime = 1e300;
        fabric = NewFabric("SyncFabric");
        view3D.rebuilds = 0;
    }
    void TearDown() override
    {
        RebuildingView::Clear();
        gLibrary.clothAnimation.ClearAnimations();
        editor.ClearUndoStack();
        for (SeamLinePair* p : editor.seamLinePairs) delete p;
        editor.seamLinePairs.elements.clear();
        for (Pattern* p : editor.patterns) {
            p->virtualSeamPointPairs.Clear(true);
            p->ClearSegments();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        editor.segmentSets.Clear(true);
        editor.subLayers.clear();
        editor.lastSyncUndoIndex = -1;
        editor.syncFlag = false;
        gLibrary.lastAutosaveTime = keptAutosaveTime;
        editor.mainFrame = nullptr;
        frame.view3D = nullptr;
        frame.view2D = nullptr;
        DocumentWithFrame::TearDown();
    }

    Pattern* Piece(const std::vector<Vector2>& outline)
    {
        auto* p = new Pattern(outline);
        p->SetFabric(fabric);
        p->particleDistance = 10.0f;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        ++p->referenceCount; // the editor's list counts its patterns
        return p;
    }
    // A record pushed with sync off, so that its push runs no sync.
    LevelRecord* Pending(int level, Shape2D* shape = nullptr)
    {
        const bool sync = editor.syncFlag;
        editor.syncFlag = false;
        auto* record = new LevelRecord(&editor, level, shape);
        editor.AddUndo(record);
        editor.syncFlag = sync;
        return record;
    }
    // The cloth as the last sync would have left it.
    ClothController* Cloth(bool running)
    {
        view3D.RebuildClothController(&editor);
        --view3D.rebuilds;
        if (gLibrary.currentClothController) gLibrary.currentClothController->running = running;
        editor.MarkSynchronised(); // new patterns carry level 7 until then
        return gLibrary.currentClothController;
    }

    RebuildingView view3D;
    VstTest::RecordingView2D view2D;
    Fabric* fabric = nullptr;
    double keptAutosaveTime = 0.0;
    VstTest::AssertRecorder recorder;
    VstTest::ScriptedMessages messages;
};

} // namespace

TEST_F(PatternSync, EachLevelRebuildsItsShareAndMarksTheStateSynchronised)
{
    struct Case {
        int level;
        int rebuilds;
        bool newController;
        bool layersCopied;
    };
    const Case cases[] = {
        {0, 0, false, false}, {1, 0, false, false}, {2, 0, false, false}, {3, 0, false, true},
        {4, 0, false, false}, {5, 0, false, false}, {6, 1, true, false},  {7, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100));
        Pattern* b = Piece(VstTest::Rectangle(200, 0, 100, 100));
        ASSERT_TRUE(editor.ValidateAndBuildSeams());
        ClothController* before = Cloth(false);
        ASSERT_NE(before, nullptr);
        const int beforeId = before->GetId();
        editor.subLayers.emplace_back();
        editor.subLayers.back().first = a;
        editor.subLayers.back().second = b;
        Pending(c.level, a);
        const size_t redraws2D = size_t(view2D.requests);

        EXPECT_TRUE(editor.SyncTo3D(false, true));
        EXPECT_EQ(view3D.rebuilds, c.rebuilds);
        EXPECT_EQ(gLibrary.currentClothController->GetId() != beforeId, c.newController);
        ASSERT_NE(gLibrary.currentClothController, nullptr);
        EXPECT_EQ(gLibrary.currentClothController->subLayers.size(), c.layersCopied || c.newController ? 1u : 0u);
        EXPECT_EQ(editor.lastSyncUndoIndex, editor.currentUndoIndex);
        EXPECT_EQ(a->UpdateLevel, 0);
        // Below level 3 nothing is drawn again either.
        EXPECT_EQ(size_t(view2D.requests) > redraws2D, c.level >= 3);
        EXPECT_TRUE(messages.Shown().empty());
    }
}

// After an undo the records just undone are the pending ones.
TEST_F(PatternSync, PendingRangeRunsEitherWayAndStampsFoldIntoPatterns)
{
    Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100));
    Shape2D* inner = AddInnerShape(a, fabric);
    LevelRecord* moved = Pending(1, a);
    LevelRecord* rebuilt = Pending(6, inner);
    Pending(0);
    editor.MarkSynchronised();
    EXPECT_EQ(editor.GetPendingUpdateLevel(editor.currentUndoIndex), 0);
    EXPECT_EQ(editor.GetPendingUpdateLevel(0), 6); // back below both
    EXPECT_EQ(editor.ApplyPendingUpdates(0), 6);
    EXPECT_EQ(moved->stamps, 0);
    EXPECT_EQ(rebuilt->stamps, 1);
    EXPECT_EQ(a->UpdateLevel, 6); // the inner shape's level folded in
    EXPECT_EQ(editor.lastSyncUndoIndex, 0);

    // Levels left behind by a sync that did not finish count again.
    EXPECT_EQ(editor.ApplyPendingUpdates(0), 6);

    // A move stamped on an inner shape is not a thing records do.
    inner->UpdateLevel = 2;
    editor.ApplyPendingUpdates(0);
    EXPECT_TRUE(recorder.Failed("Source/PatternEditor/PatternEditor", 11000));
}

TEST_F(PatternSync, SimulatingStateCarriesOverAsTheLevelAllows)
{
    struct Case {
        const char* label;
        int level;
        bool drapeAll;
        bool simulating;
    };
    const Case cases[] = {
        {"level 6 keeps it", 6, false, true},
        {"level 7 with everything draped keeps it", 7, true, true},
        {"level 7 with an undraped pattern clears it", 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100));
        Pattern* b = Piece(VstTest::Rectangle(200, 0, 100, 100));
        a->draped = 1;
        b->draped = c.drapeAll ? 1 : 0;
        ASSERT_TRUE(editor.ValidateAndBuildSeams());
        Cloth(true);
        Pending(c.level, a);
        ASSERT_TRUE(editor.SyncTo3D(false, true));
        ASSERT_NE(gLibrary.currentClothController, nullptr);
        EXPECT_EQ(gLibrary.currentClothController->running, c.simulating);
    }
}

// A seam between two patterns that the cloth has no bending wings of yet
// means a new drape.
TEST_F(PatternSync, NewSeamBetweenPatternsStopsTheSimulationAtLevelSeven)
{
    Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100));
    Pattern* b = Piece(VstTest::Rectangle(200, 0, 100, 100));
    a->draped = b->draped = 1;
    auto* pair = new SeamLinePair;
    pair->firstLine.SetWithColor(a, Vector3(1, 0, 0), a->Lines[1], a->Lines[1], 0.0f, 1.0f, true);
    pair->secondLine.SetWithColor(b, Vector3(1, 0, 0), b->Lines[3], b->Lines[3], 1.0f, 0.0f, false);
    editor.seamLinePairs.push_back(pair);
    ASSERT_TRUE(pair->ConnectsPatterns());
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    Cloth(true);
    Pending(7, a);
    pair->foldElementCount = 0;
    ASSERT_TRUE(editor.SyncTo3D(false, true));
    EXPECT_FALSE(gLibrary.currentClothController->running);

    Cloth(true);
    Pending(7, a);
    pair->foldElementCount = 4; // already built into the cloth
    ASSERT_TRUE(editor.SyncTo3D(false, true));
    EXPECT_TRUE(gLibrary.currentClothController->running);
}

TEST_F(PatternSync, GarmentAnimationQuestionOnlyForRebuildsAndNoLeavesEverything)
{
    Piece(VstTest::Rectangle(0, 0, 100, 100));
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    ClothController* cloth = Cloth(false);
    gLibrary.clothAnimation.instances.emplace_back(0.0f, new VstTest::GarmentAnimation);

    Pending(5);
    EXPECT_TRUE(editor.SyncTo3D(false, true));
    EXPECT_TRUE(messages.Shown().empty());

    // Skipped on request.
    Pending(7);
    EXPECT_TRUE(editor.SyncTo3D(true, false));
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(view3D.rebuilds, 1);
    cloth = gLibrary.currentClothController;
    // The rebuild dropped the garment's animations with the old cloth.
    gLibrary.clothAnimation.instances.emplace_back(0.0f, new VstTest::GarmentAnimation);

    const int synced = editor.lastSyncUndoIndex;
    Pending(7);
    messages.Answer("NO");
    EXPECT_FALSE(editor.SyncTo3D(false, true));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text.toStdString(),
              "The existing garment animation will be deleted if you change and Sync the "
              "patterns. Are you sure you want to proceed? (YES: Sync ON, NO: Sync OFF)");
    EXPECT_EQ(editor.lastSyncFailure, PatternEditor::SyncDeclined);
    EXPECT_EQ(editor.lastSyncUndoIndex, synced);
    EXPECT_EQ(gLibrary.currentClothController, cloth);
    EXPECT_EQ(view3D.rebuilds, 1);

    // Still pending; closing the box is a NO too, YES goes on.
    EXPECT_FALSE(editor.SyncTo3D(false, true));
    messages.Answer("YES");
    EXPECT_TRUE(editor.SyncTo3D(false, true));
    EXPECT_EQ(view3D.rebuilds, 2);
}

// With sync on: a NO keeps the edit and turns sync off; a refused seam check
// takes the edit back.
TEST_F(PatternSync, FailedSyncAfterAnEditByItsReason)
{
    Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100));
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    Cloth(false);
    gLibrary.clothAnimation.instances.emplace_back(0.0f, new VstTest::GarmentAnimation);
    editor.syncFlag = true;
    messages.Answer("NO");
    editor.AddUndo(new LevelRecord(&editor, 7, a));
    EXPECT_FALSE(editor.syncFlag);
    EXPECT_EQ(editor.currentUndoIndex, 0);
    EXPECT_EQ(view3D.rebuilds, 0);
    gLibrary.clothAnimation.ClearAnimations();

    // A pattern with two points 0.05 apart fails the check.
    editor.syncFlag = true;
    editor.MarkSynchronised();
    Piece({{300, 0}, {400, 0}, {400, 0.05f}, {400, 100}, {300, 100}});
    const size_t shown = messages.Shown().size();
    editor.AddUndo(new LevelRecord(&editor, 7, a));
    EXPECT_FALSE(editor.syncFlag);
    // The undo syncs the state before the edit again; with the bad pattern
    // still there that check refuses too.
    ASSERT_GT(messages.Shown().size(), shown);
    EXPECT_TRUE(messages.Shown().back().text.startsWith("Two successive points are duplicated."));
    EXPECT_EQ(editor.lastSyncFailure, PatternEditor::SyncSeamCheckFailed);
    EXPECT_EQ(editor.currentUndoIndex, 0); // undone, kept above for a redo
    EXPECT_EQ(editor.undoStack.size(), 2u);
    EXPECT_EQ(view3D.rebuilds, 0);
}

TEST_F(PatternSync, UndoOfARebuildingEditRebuildsAndTheLastPatternLeavesNoCloth)
{
    Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100));
    ASSERT_TRUE(editor.ValidateAndBuildSeams());
    Cloth(false);
    editor.syncFlag = true;
    editor.AddUndo(new LevelRecord(&editor, 7, a));
    EXPECT_EQ(view3D.rebuilds, 1);
    editor.Undo();
    EXPECT_TRUE(editor.syncFlag);
    EXPECT_EQ(view3D.rebuilds, 2);
    EXPECT_EQ(editor.lastSyncUndoIndex, -1);

    editor.patterns.elements.clear();
    editor.AddUndo(new LevelRecord(&editor, 7));
    EXPECT_TRUE(editor.syncFlag);
    EXPECT_EQ(view3D.rebuilds, 3);
    EXPECT_EQ(gLibrary.currentClothController, nullptr);
    editor.patterns.push_back(a); // for the fixture's clean-up
}

// A sync the caller needs (simulation start, recording, packed save) that
// fails answers false and records nothing; the program goes on.
TEST_F(PatternSync, NeededStartSyncThatIsDeclinedAnswersFalse)
{
    Piece(VstTest::Rectangle(0, 0, 100, 100));
    gLibrary.clothAnimation.instances.emplace_back(0.0f, new VstTest::GarmentAnimation);
    Pending(7);
    messages.Answer("NO");
    EXPECT_FALSE(gLibrary.StartSync(false, false, true));
    EXPECT_FALSE(editor.syncFlag);
    EXPECT_EQ(editor.undoStack.size(), 1u);
    EXPECT_TRUE(recorder.Failures().empty());
    EXPECT_EQ(view3D.rebuilds, 0);
}

// Two patterns sewn with the mouse while sync is on: the one step of the
// seam rebuilds the cloth, which takes the new pair with its mesh points.
TEST_F(PatternSync, ASeamSewnWithTheMouseIsInTheRebuiltCloth)
{
    ViewControlSettings bindings;
    bindings.popupMenuMouse = ViewButtonRight;
    bindings.panningMouse = bindings.panningSubMouse = ViewButtonMiddle;
    bindings.zoomKey1 = ViewKeyAlt;
    bindings.zoomMouse = ViewButtonMiddle;
    ViewControlSettings* keptBindings = gLibrary.viewControl;
    gLibrary.viewControl = &bindings;
    editor.camera.halfWidth = editor.camera.halfHeight = 500.0f;
    editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
    Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100));
    Pattern* b = Piece(VstTest::Rectangle(200, 0, 100, 100));
    for (Pattern* p : {a, b}) {
        editor.AddChild(p);
        p->UpdateAll();
    }
    Cloth(false);
    editor.syncFlag = true;
    view3D.rebuilds = 0;
    editor.SetToolMode(PatternEditor::SegmentSewingMode);
    int cursor = 0;
    for (const Vector2& at : {Vector2(100, 30), Vector2(201, 30)}) {
        PatternEditor::SetInputState(0, 0);
        editor.MouseMove(0, at, Vector2(), false, cursor);
        PatternEditor::SetInputState(ViewButtonLeft, 0);
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, false, screen);
        editor.MouseRelease(at);
    }
    PatternEditor::SetInputState(0, 0);
    gLibrary.viewControl = keptBindings;
    EXPECT_TRUE(messages.Shown().empty());
    ASSERT_EQ(editor.seamLinePairs.size(), 1u);
    SeamLinePair* pair = editor.seamLinePairs[0];
    EXPECT_TRUE(editor.syncFlag);
    EXPECT_EQ(view3D.rebuilds, 1);
    ClothController* cloth = gLibrary.currentClothController;
    ASSERT_TRUE(cloth);
    EXPECT_TRUE(cloth->SeamPairs().Contains(pair));
    EXPECT_TRUE(ClothController::IsPairSewable(pair));
    for (Pattern* p : {a, b}) p->DetachFromParent();
    // The pair the store registered is the store's to delete, not the
    // fixture's.
    editor.syncFlag = false;
    editor.ClearUndoStack();
    while (pair->referenceCount > 0) pair->MinusRefer();
    editor.seamLinePairs.elements.clear();
}

namespace {

// What the user sees of the garment: the pieces with their particle
// distance and topstitches, the seams, the sync mode, and the 3D garment
// with its pieces' vertex counts and its seams.
struct GarmentView {
    std::vector<Pattern*> patterns;
    std::vector<float> particleDistances;
    std::vector<size_t> thickLines;
    std::vector<SeamLinePair*> seams;
    bool sync = false;
    std::vector<Pattern*> clothPatterns;
    std::vector<uint32_t> clothVertices;
    std::vector<SeamLinePair*> clothSeams;
    bool operator==(const GarmentView& o) const
    {
        return patterns == o.patterns && particleDistances == o.particleDistances &&
               thickLines == o.thickLines && seams == o.seams && sync == o.sync &&
               clothPatterns == o.clothPatterns && clothVertices == o.clothVertices &&
               clothSeams == o.clothSeams;
    }
    bool operator!=(const GarmentView& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const GarmentView& v)
{
    out << v.patterns.size() << " patterns (distances";
    for (float d : v.particleDistances) out << " " << d;
    out << "; thick lines";
    for (size_t n : v.thickLines) out << " " << n;
    out << "), " << v.seams.size() << " seams, sync " << v.sync << "; cloth of " << v.clothPatterns.size()
        << " patterns (vertices";
    for (uint32_t n : v.clothVertices) out << " " << n;
    return out << "), " << v.clothSeams.size() << " seams";
}

GarmentView ViewOf(PatternEditor& editor)
{
    GarmentView v;
    for (Pattern* p : editor.patterns) {
        v.patterns.push_back(p);
        v.particleDistances.push_back(p->GetParticleDistance());
        v.thickLines.push_back(p->ThickLines.size());
    }
    v.seams = editor.seamLinePairs.elements;
    v.sync = editor.syncFlag;
    if (ClothController* cloth = gLibrary.currentClothController) {
        for (Pattern* p : cloth->patterns) {
            v.clothPatterns.push_back(p);
            v.clothVertices.push_back(p ? p->Mesh3D::vertexCount : 0);
        }
        v.clothSeams = cloth->SeamPairs().elements;
    }
    return v;
}

} // namespace

// Each undoable step on a sewn garment, then a simulation (the Space key's
// start: the one-shot sync when sync is off and the cloth's shape kept,
// the drape, the stop): undo back past the step gives the garment as it
// was before it, in 2D and in 3D, whether sync was on or off.
TEST_F(PatternSync, UndoAfterASimulationTakesEachStepBack)
{
    struct Case {
        const char* label;
        bool sync;
        std::function<void(PatternEditor&, Pattern*, Pattern*)> step;
    };
    const auto particleDistance = [](PatternEditor& e, Pattern* a, Pattern*) {
        const float before = a->GetParticleDistance();
        a->SetParticleDistance(5.0f);
        e.AddUndo(new UnReSetParameter<Pattern, float>(&e, {a}, {before}, &Pattern::GetParticleDistance,
                                                       &Pattern::SetParticleDistance, 7));
    };
    const auto deleteSewn = [](PatternEditor& e, Pattern* a, Pattern*) {
        e.SetToolMode(PatternEditor::EditPatternMode);
        a->Select();
        a->SelectAllPointsAndLines();
        e.DeleteSelection();
    };
    const auto topstitch = [](PatternEditor& e, Pattern* a, Pattern*) {
        ThickParametricLine stretch;
        stretch.Set(a, a->Lines[0], a->Lines[0], 0.0f, 1.0f, true);
        ASSERT_TRUE(e.AddTopstitch(stretch));
    };
    const Case cases[] = {
        {"a typed particle distance, sync on", true, particleDistance},
        {"a typed particle distance, sync off", false, particleDistance},
        {"a sewn pattern deleted, sync on", true, deleteSewn},
        {"a sewn pattern deleted, sync off", false, deleteSewn},
        {"a topstitch, sync on", true, topstitch},
        {"a topstitch, sync off", false, topstitch},
    };
    ViewControlSettings bindings;
    bindings.popupMenuMouse = ViewButtonRight;
    bindings.panningMouse = bindings.panningSubMouse = ViewButtonMiddle;
    ViewControlSettings* keptBindings = gLibrary.viewControl;
    gLibrary.viewControl = &bindings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        editor.camera.halfWidth = editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        Pattern* a = Piece(VstTest::Rectangle(0, 0, 100, 100));
        Pattern* b = Piece(VstTest::Rectangle(200, 0, 100, 100));
        for (Pattern* p : {a, b}) {
            editor.AddChild(p);
            p->UpdateAll();
        }
        Cloth(false);
        editor.syncFlag = true;
        editor.SetToolMode(PatternEditor::SegmentSewingMode);
        int cursor = 0;
        for (const Vector2& at : {Vector2(100, 30), Vector2(201, 30)}) {
            PatternEditor::SetInputState(0, 0);
            editor.MouseMove(0, at, Vector2(), false, cursor);
            PatternEditor::SetInputState(ViewButtonLeft, 0);
            const float screen[2] = {at.x, at.y};
            editor.MousePress(0, at, cursor, false, screen);
            editor.MouseRelease(at);
        }
        PatternEditor::SetInputState(0, 0);
        ASSERT_EQ(editor.seamLinePairs.size(), 1u);
        editor.syncFlag = c.sync;
        const GarmentView before = ViewOf(editor);
        ASSERT_EQ(before.clothSeams.size(), 1u);
        const size_t said = messages.Shown().size();
        const int at = editor.currentUndoIndex;

        c.step(editor, a, b);
        ASSERT_GT(editor.currentUndoIndex, at);
        gLibrary.SyncWithUndoMarker(false);
        ClothController* cloth = gLibrary.currentClothController;
        ASSERT_TRUE(cloth);
        cloth->SetSimulating(true);
        for (Pattern* p : cloth->patterns)
            for (uint32_t k = 0; p && k < p->Mesh3D::vertexCount; ++k) p->Mesh3D::vertices[k].y -= 50.0f;
        cloth->SetSimulating(false);
        EXPECT_NE(ViewOf(editor), before) << "the step changed the garment";

        while (editor.currentUndoIndex > at) {
            const int now = editor.currentUndoIndex;
            editor.Undo();
            ASSERT_LT(editor.currentUndoIndex, now);
        }
        EXPECT_EQ(ViewOf(editor), before);
        for (size_t m = said; m < messages.Shown().size(); ++m) ADD_FAILURE() << messages.Shown()[m].text.toStdString();

        // The pair the store registered is the store's to delete.
        for (Pattern* p : {a, b}) p->DetachFromParent();
        editor.syncFlag = false;
        editor.ClearUndoStack();
        editor.seamLinePairs.elements.clear();
    }
    gLibrary.viewControl = keptBindings;
    const size_t said = messages.Shown().size();
    TearDown();
    SetUp();
    for (size_t m = said; m < messages.Shown().size(); ++m) ADD_FAILURE() << messages.Shown()[m].text.toStdString();
}
