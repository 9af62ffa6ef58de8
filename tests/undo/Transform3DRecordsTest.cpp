// The 3D window's move and turn records: undo and redo of cloth moves (whole
// patterns, particles, pins) and turns, also after the selection changed
// without a step; the avatar records' stored pivot over repeated undo and
// redo, the order of two turns, the scene test of the avatar turn's undo;
// the sync-flag exchange of records that do nothing.
#include "cloth/ClothControllerFixture.h"

#include "avatar/Pan.h"
#include "scene/Transformer3D.h"
#include "sewing/Pin.h"
#include "support/RecordDump.h"
#include "support/RecordingFrame.h"
#include "support/VectorNear.h"
#include "undo/UnReTransform3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

using VstTest::DumpOf;
using VstTest::ExpectNear;

// A quarter turn swaps and negates coordinates, so the expected places can be worked out by hand:
// (1, 0, 0) about z becomes (0, 1, 0).
constexpr float kQuarter = float(M_PI) / 2.0f;

// Returns a copy, so a snapshot taken before a move keeps the old places when the pattern's own
// vertices change.
std::vector<Vector3> Positions(const Pattern* p)
{
    const Vector3* v = p->Mesh3D::vertices.get();
    return std::vector<Vector3>(v, v + p->Mesh3D::vertexCount);
}

void ExpectPositions(const Pattern* p, const std::vector<Vector3>& want)
{
    // A wrong count ends this helper before the loop reads past either array. It returns only from
    // the helper, so the calling test goes on.
    ASSERT_EQ(p->Mesh3D::vertexCount, want.size());
    for (size_t v = 0; v < want.size(); ++v) {
        SCOPED_TRACE("vertex " + std::to_string(v));
        ExpectNear(p->Mesh3D::vertices[v], want[v], 1e-4f);
    }
}


// Two unsewn 1 x 1 grids of 10 mm, a at x 0 and b at x 30, built; one pin on
// each at vertex 0; the editor's main frame with recording views.
class ClothRecords : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        a = Grid(1, 1, 10.0f, Vector2(0, 0));
        b = Grid(1, 1, 10.0f, Vector2(30, 0));
        Build();
        // The bodies index solver particles, so a garment without simulation data must stop here;
        // a fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(cloth->HasSimulationData());
        // The current controller is global state: it is set before the tests run and must be reset
        // in TearDown, since the controller belongs to this fixture.
        gLibrary.currentClothController = cloth.get();
        pinA = AddPin(a, 0);
        pinB = AddPin(b, 0);
        frame.view2D = &view2D;
        frame.view3D = &view3D;
        editor.mainFrame = &frame;
    }
    // The order matters: the records go first, while the patterns and pins they were given still
    // exist. Then the pin lists are emptied, because the patterns hold plain pointers to pins that
    // this fixture owns, and only then does the base take the garment down.
    void TearDown() override
    {
        editor.ClearUndoStack();
        editor.mainFrame = nullptr;
        a->pins.Clear(false);
        b->pins.Clear(false);
        gLibrary.currentClothController = nullptr;
        ClothGarment::TearDown();
    }
    // The fixture owns the new pin and the pattern gets a plain pointer to it. The vertex and the
    // pattern id together say which particle it holds.
    Pin* AddPin(Pattern* p, int vertex)
    {
        pins.push_back(std::make_unique<Pin>());
        Pin* pin = pins.back().get();
        pin->vertex = vertex;
        pin->patternId = p->id;
        p->pins.push_back(pin);
        return pin;
    }
    // Resets the four ways a thing can be chosen here: whole pattern, selected particles, selected
    // pin and picked particle. It goes round the undo stack, so a test can change the selection
    // between a move and its undo.
    void ClearSelection()
    {
        for (Pattern* p : {a, b}) {
            p->Deselect();
            p->selectedParticles.clear();
        }
        for (auto& pin : pins) pin->selected = false;
        // The pair is pattern index, then vertex, so {0, 2} is vertex 2 of a; -1 in both means
        // nothing is picked.
        cloth->pickedParticle = {-1, -1};
    }
    // Undo gives a its positions before, redo after; b never moves.
    void ExpectUndoRedo(const std::vector<Vector3>& beforeA, const std::vector<Vector3>& afterA,
                        const std::vector<Vector3>& keptB)
    {
        // Ends in the redone state. A test that loops must either read its starting positions
        // afresh or undo once more.
        editor.Undo();
        ExpectPositions(a, beforeA);
        ExpectPositions(b, keptB);
        editor.Redo();
        ExpectPositions(a, afterA);
        ExpectPositions(b, keptB);
    }
    // Hands the record to the stack, as the tools do.
    template <class Record>
    Record* Add(Record* record)
    {
        editor.AddUndo(record);
        return record;
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    Pin* pinA = nullptr;
    Pin* pinB = nullptr;
    std::vector<std::unique_ptr<Pin>> pins;
    VstTest::RecordingFrame frame;
    VstTest::RecordingView2D view2D;
    VstTest::RecordingView3D view3D;
};

// The moved thing is kept: undo after the selection went to b (a W-click
// makes no step) moves a back and leaves b; redo moves a again.
TEST_F(ClothRecords, TranslateUndoesWhatWasMovedNotWhatIsSelectedNow)
{
    const Vector3 offset(0, 0, 25);
    struct Case {
        // The choices are functions, not values, because each must take effect at its own moment
        // in the loop: one before the move, the other between the move and its undo.
        const char* name;
        std::function<void()> selectMoved;   // before the move
        std::function<void()> selectOther;   // before undo, without a step
        std::function<Element*()> target;
        bool particleMode;
        std::vector<size_t> movedVertices; // of a
    };
    const std::vector<Case> cases = {
        {"whole pattern", [&] { a->Select(); }, [&] { b->Select(); }, [&] { return a; }, false,
         {0, 1, 2, 3}},
        {"selected particles", [&] { a->selectedParticles = {1, 3}; },
         [&] { b->selectedParticles = {0, 1}; }, [&] { return a; }, true, {1, 3}},
        {"picked particle", [&] { cloth->pickedParticle = {0, 2}; },
         [&] { cloth->pickedParticle = {1, 2}; }, [&] { return a; }, true, {2}},
        {"pin", [&] { pinA->selected = true; }, [&] { pinB->selected = true; },
         [&] { return pinA; }, true, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSelection();
        // Read anew in each pass, since the previous case left its move redone: after the
        // whole-pattern case a already stands 25 higher.
        const std::vector<Vector3> beforeA = Positions(a), beforeB = Positions(b);
        c.selectMoved();
        Element* target = c.target();
        std::vector<Element*> selected;
        // Collected while the selection still stands. This list is what the record keeps, and what
        // makes it independent of later selections.
        target->CollectSelected3D(selected);
        // The move is carried out here, and the record only describes it afterwards. Were building
        // or adding the record to move a again, undo would leave it 25 off its start.
        target->Translate(offset, c.particleMode);
        std::vector<Vector3> movedA = beforeA;
        // Only the listed vertices rise: with particles 1 and 3 selected, those two gain 25 in z
        // while 0 and 2 must stay exactly where they were.
        for (size_t v : c.movedVertices) movedA[v] += offset;
        ExpectPositions(a, movedA);

        // Requests pile up over the cases in the same views, so the checks compare with the counts
        // taken just before the record is added.
        const size_t redraws2D = size_t(view2D.requests), redraws3D = view3D.requests.size();
        auto* record = Add(new UnReTranslateCloth(&editor, target, selected, offset, c.particleMode));
        EXPECT_EQ(size_t(view2D.requests), redraws2D + 1);
        ASSERT_EQ(view3D.requests.size(), redraws3D + 1);
        EXPECT_FALSE(view3D.requests.back());

        ClearSelection();
        c.selectOther();
        const int centres = view3D.pickCenterUpdates;
        ExpectUndoRedo(beforeA, movedA, beforeB);
        // One pick centre update for the undo and one for the redo.
        EXPECT_EQ(view3D.pickCenterUpdates, centres + 2);
        EXPECT_EQ(record->GetUpdateLevel(), 0);
        EXPECT_EQ(record->StampUpdateLevel(), 0);
        // The solver took the restored positions too.
        const int particle = Particle(0, int(c.movedVertices.front()));
        // The last step was a redo, so the solver's copy must match the moved place. One moved
        // vertex of pattern 0 is checked for each case.
        ExpectNear(cloth->positions[size_t(particle)], movedA[c.movedVertices.front()], 1e-4f);
    }
}

// Two turns that do not commute: undo turns back the second first.
TEST_F(ClothRecords, TwoTurnsAreReversedSecondFirstAndRepeatedInOrder)
{
    // The centre is the middle of a's 10 mm square, so vertex 0 starts at (-5, -5, 0) from it.
    const Vector3 centre(5, 5, 0), z(0, 0, 1), x(1, 0, 0);
    for (bool particles : {false, true}) {
        SCOPED_TRACE(particles ? "particles" : "patterns");
        ClearSelection();
        const std::vector<Vector3> beforeA = Positions(a), beforeB = Positions(b);
        if (particles)
            a->selectedParticles = {0, 1, 2, 3};
        else
            a->Select();
        std::vector<Element*> targets;
        a->CollectSelected3D(targets);
        a->RotateAboutCenter(z, kQuarter, centre, particles);
        a->RotateAboutCenter(x, kQuarter, centre, particles);
        const std::vector<Vector3> turned = Positions(a);
        // From the centre, (-5, -5, 0) turns about z to (5, -5, 0) and then about x to (5, 0, -5),
        // which is (10, 5, -5) in space. With the axes taken the other way round it would end at
        // (5, 0, -5).
        ExpectNear(turned[0], Vector3(10, 5, -5), 1e-4f);
        // Both turns go into one record, axes and angles in the order they were made.
        Add(new UnReRotateCloth(&editor, targets, z, x, kQuarter, kQuarter, centre, particles));

        ClearSelection();
        b->Select();
        b->selectedParticles = {0, 1};
        // Taking the z turn back first would put vertex 0 at (5, 0, 5) instead of the origin, so a
        // wrong order cannot pass.
        ExpectUndoRedo(beforeA, turned, beforeB);
        // Lays a flat again for the second pass, whose check of vertex 0 counts on the untouched
        // square.
        editor.Undo();
    }
}

TEST_F(ClothRecords, ATurnWhoseFirstTargetIsAPinTurnsOnlyItsParticle)
{
    const std::vector<Vector3> beforeA = Positions(a), beforeB = Positions(b);
    pinA->selected = true;
    b->Select(); // a second target; only the first is turned
    const Vector3 centre(5, 5, 0), z(0, 0, 1);
    pinA->RotateAboutCenter(z, kQuarter, centre);
    std::vector<Vector3> turned = beforeA;
    // Vertex 0 lies at (-5, -5) from the centre; a quarter turn about z makes that (5, -5), hence
    // (10, 0, 0). The other three vertices keep their places.
    turned[0] = Vector3(10, 0, 0);
    ExpectPositions(a, turned);
    // The particle flag is false, yet undo and redo must still touch one vertex alone: the pin in
    // first place decides that.
    Add(new UnReRotateCloth(&editor, {pinA, b}, z, kQuarter, centre, false));

    ClearSelection();
    pinB->selected = true;
    ExpectUndoRedo(beforeA, turned, beforeB);
    // After the redo the record is on top of the undo stack again. Its dump is the class name
    // alone, with no line for its targets.
    EXPECT_EQ(DumpOf(*editor.undoStack.back()), "X UnReRotateCloth\n");
}

// A record with nothing to act on changes nothing but the sync flag.
TEST_F(ClothRecords, EmptyRecordsOnlyExchangeTheSyncFlag)
{
    // The node and the selected pattern are bystanders: a record that fell back on the scene or on
    // the selection for want of targets would move one of them.
    auto node = std::make_unique<Transformer3D>();
    gLibrary.root.AddChild(node.get());
    node->Translate(Vector3(1, 2, 3));
    a->Select();
    std::vector<std::unique_ptr<UnReFunction>> records;
    // A target is given here, but the list of selected elements is empty, and that alone must keep
    // a still.
    records.emplace_back(new UnReTranslateCloth(&editor, a, {}, Vector3(0, 0, 9), false));
    records.emplace_back(new UnReRotateCloth(&editor, {}, Vector3(0, 0, 1), 1.0f, Vector3(), false));
    records.emplace_back(new UnReTranslateAvatar(&editor, {}, Vector3(7, 7, 7)));
    records.emplace_back(new UnReRotateAvatar(&editor, {}, Vector3(0, 0, 1), 1.0f, Vector3()));
    const std::vector<Vector3> beforeA = Positions(a);
    for (auto& record : records) {
        SCOPED_TRACE(record->ClassName());
        // The two flags start out different, so that an exchange shows: true and false become
        // false and true after undo, and change back after redo.
        editor.syncFlag = true;
        record->savedSyncFlag = false;
        const int centres = view3D.pickCenterUpdates;
        record->Undo(&editor);
        EXPECT_FALSE(editor.syncFlag);
        EXPECT_TRUE(record->savedSyncFlag);
        record->Redo(&editor);
        EXPECT_TRUE(editor.syncFlag);
        EXPECT_FALSE(record->savedSyncFlag);
        ExpectPositions(a, beforeA);
        ExpectNear(node->GetPosition(), Vector3(1, 2, 3));
        EXPECT_EQ(view3D.pickCenterUpdates, centres);
    }
    editor.syncFlag = false;
    // The root was given a plain pointer, so the node must leave the scene before the end of the
    // test deletes it.
    node->DetachFromParent();
}

// Avatar-side objects: nodes of the scene under the store's root.
class AvatarRecords : public ClothRecords {
protected:
    Transformer3D* Node(const Vector3& at)
    {
        nodes.push_back(std::make_unique<Transformer3D>());
        Transformer3D* node = nodes.back().get();
        gLibrary.root.AddChild(node);
        node->Translate(at);
        return node;
    }
    // The records go while their nodes still exist, and each node leaves the scene before it is
    // deleted. The base comes last, as it takes down the garment.
    void TearDown() override
    {
        editor.ClearUndoStack();
        for (auto& node : nodes) node->DetachFromParent();
        nodes.clear();
        ClothRecords::TearDown();
    }
    std::vector<std::unique_ptr<Transformer3D>> nodes;
};

TEST_F(AvatarRecords, TranslateKeepsThePivotItLeftAndDoesNotDrift)
{
    Transformer3D* n1 = Node(Vector3(0.1f, 0.2f, 0.3f));
    Transformer3D* n2 = Node(Vector3(1.7f, -0.9f, 2.3f));
    // The midpoint of the two nodes before the move, (0.9, -0.35, 1.3). The record gets this old
    // pivot although the nodes have already moved.
    const Vector3 start = (n1->GetPosition() + n2->GetPosition()) / 2.0f;
    const Vector3 move(0.013f, 0.37f, -0.71f);
    for (Transformer3D* n : {n1, n2}) n->Translate(move);
    const Vector3 at1 = n1->GetPosition(), at2 = n2->GetPosition();
    auto* record = Add(new UnReTranslateAvatar(&editor, {n1, n2}, start));
    // A rounding error that grew with each round would add up over 200 rounds and leave the 1e-5
    // tolerance.
    for (int i = 0; i < 200; ++i) {
        editor.Undo();
        editor.Redo();
    }
    ExpectNear(n1->GetPosition(), at1, 1e-5f);
    ExpectNear(n2->GetPosition(), at2, 1e-5f);
    editor.Undo();
    ExpectNear(n1->GetPosition(), at1 - move, 1e-5f);
    ExpectNear(n2->GetPosition(), at2 - move, 1e-5f);
    // Undo and the stored pivot change places: with the nodes back at the start, the record holds
    // the midpoint they left, (0.913, 0.02, 0.59), which a redo needs.
    ExpectNear(record->storedPosition, start + move, 1e-5f);
    EXPECT_EQ(DumpOf(*record), "X UnReTranslateAvatar\n- Avatar\n");
    EXPECT_EQ(record->GetUpdateLevel(), 0);
}

TEST_F(AvatarRecords, TurnUndoSkipsWhatLeftTheSceneAndRedoTurnsEverything)
{
    const Vector3 centre(0, 0, 0), z(0, 0, 1), x(1, 0, 0);
    Transformer3D* kept = Node(Vector3(1, 0, 0));
    Transformer3D* removed = Node(Vector3(1, 0, 0));
    Pan pan; // not in the scene, yet always turned
    // The point (1, 0, 0) goes about z to (0, 1, 0) and then about x to (0, 0, 1). The pan is
    // judged by where its matrix sends that direction, not by a position.
    for (Element* e : std::vector<Element*>{kept, removed, &pan}) {
        e->RotateAboutCenter(z, kQuarter, centre);
        e->RotateAboutCenter(x, kQuarter, centre);
    }
    ExpectNear(kept->GetPosition(), Vector3(0, 0, 1), 1e-5f);
    const Vector3 panAxis = pan.localMatrix.TransformDirection(Vector3(1, 0, 0));
    ExpectNear(panAxis, Vector3(0, 0, 1), 1e-5f);
    Add(new UnReRotateAvatar(&editor, {kept, removed, &pan}, z, x, kQuarter, kQuarter, centre));

    // Taken out of the scene after the turn, the node must stay at (0, 0, 1) through the undo
    // while the other two go back.
    removed->DetachFromParent();
    editor.Undo();
    ExpectNear(kept->GetPosition(), Vector3(1, 0, 0), 1e-5f);
    ExpectNear(removed->GetPosition(), Vector3(0, 0, 1), 1e-5f);
    ExpectNear(pan.localMatrix.TransformDirection(Vector3(1, 0, 0)), Vector3(1, 0, 0), 1e-5f);
    // For the removed node the z turn changes nothing, as (0, 0, 1) lies on that axis; the x turn
    // then takes it to (0, -1, 0).
    editor.Redo();
    ExpectNear(kept->GetPosition(), Vector3(0, 0, 1), 1e-5f);
    // Redo does not test: the removed node turns again from where it was.
    ExpectNear(removed->GetPosition(), Vector3(0, -1, 0), 1e-5f);
    ExpectNear(pan.localMatrix.TransformDirection(Vector3(1, 0, 0)), Vector3(0, 0, 1), 1e-5f);
}

} // namespace
