// Pins of a pattern and its selected particles: a pin goes to the first
// outline line whose vertices hold the vertex (else it is a free pin at its
// pattern-local place), the pinned flags follow the pins, the searches look
// at the line pins first, and the particle set never takes pinned vertices
// as a set; the selection snapshot carries the selected particles.
#include "cloth/ClothController.h"
#include "core/SelectionSnapshot.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/PatternGrid.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Sartorine;
using VstTest::IsAlive;

namespace {

// A 20 x 20 mm square whose frame is moved to (100, 50): its 3 x 3 vertex
// grid lies in the window from (90, 40), and its four outline lines (left,
// top, right, bottom) list their mesh vertices, the corners shared.
class PinnedSquare : public VstTest::Document {
protected:
    // The document is set up before the pattern is built, and TearDown destroys the pattern before
    // the document goes, so the pattern lives entirely within the document's lifetime.
    void SetUp() override
    {
        Document::SetUp();
        MakeSquare();
    }
    // Can be called again within a test to get a fresh square; assigning the new pattern deletes
    // the previous one.
    void MakeSquare()
    {
        pattern = std::make_unique<Pattern>(Vector2(0, 0), 20.0f, 20.0f, 0);
        // The third column of the matrix is the translation, so a pattern-local place is the world
        // place minus (100, 50).
        pattern->matrix(0, 2) = 100.0f;
        pattern->matrix(1, 2) = 50.0f;
        // Two by two cells of 10 mm give nine vertices, numbered row by row from (90, 40). Vertex
        // 4 is at (100, 50), which is (0, 0) in the pattern's frame, and vertex 3 is at (90, 50),
        // or (-10, 0).
        VstTest::MakePatternGrid(*pattern, 2, 2, 10.0f, Vector2(90, 40));
        const std::vector<uint32_t> lines[4] = {{0, 3, 6}, {6, 7, 8}, {8, 5, 2}, {2, 1, 0}};
        // FAIL returns from this function only, which is enough to keep the loop below from
        // indexing lines that don't exist.
        if (pattern->Lines.size() != 4) FAIL() << "four outline lines";
        for (int i = 0; i < 4; ++i) pattern->Lines[size_t(i)]->meshVertices = lines[i];
        // Runs once the grid and the line lists are in place. There are no pins yet, so the nine
        // marks are all 0.
        pattern->MarkPinnedVertices();
    }
    void TearDown() override
    {
        pattern.reset();
        Document::TearDown();
    }

    // Drops the two "before" lists for tests that don't look at them. The line found is passed
    // back through the reference, and the group serial is fixed at 7.
    Pin* Add(int vertex, Line*& line)
    {
        PinList patternBefore, lineBefore;
        return pattern->AddPinAtVertex(vertex, line, patternBefore, lineBefore, 7);
    }
    Pin* Add(int vertex)
    {
        Line* line = nullptr;
        return Add(vertex, line);
    }

    std::unique_ptr<Pattern> pattern;
};

TEST_F(PinnedSquare, APinGoesToTheFirstLineHoldingItsVertexElseItIsFree)
{
    struct Case {
        const char* name;
        int vertex;
        int line; // -1 for a free pin
        // Place along the line from its first vertex to its last: on {0, 3, 6}, vertex 3 gives 0.5
        // and vertex 6 gives 1.
        float lineParameter;
        Vector2 position;
    } cases[] = {
        {"middle of the left line", 3, 0, 0.5f, Vector2(0, 0)},
        {"corner of the left and top lines", 6, 0, 1.0f, Vector2(0, 0)},
        {"corner of the right and bottom lines", 2, 2, 1.0f, Vector2(0, 0)},
        {"inside: free, in the pattern's own frame", 4, -1, 0.0f, Vector2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSquare();
        // A non-null marker that is not dereferenced. It shows that AddPinAtVertex writes the line
        // itself, including the null for a free pin.
        Line* line = reinterpret_cast<Line*>(1);
        PinList patternBefore, lineBefore;
        // Sits on vertex 99, outside the nine of the mesh, so it cannot be found in place of the
        // new pin. It gives the pattern's list some content, so patternBefore has something to
        // record.
        Pin* earlier = new Pin(0.0f, Vector2(), 99, 1, pattern->id);
        pattern->pins.push_back(earlier);
        pattern->ownedPins.push_back(earlier);
        pattern->ownedPins.ownsElements = true;
        Pin* pin = pattern->AddPinAtVertex(c.vertex, line, patternBefore, lineBefore, 7);
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->vertex, c.vertex);
        EXPECT_EQ(pin->groupSerial, 7);
        EXPECT_EQ(pin->patternId, pattern->id);
        EXPECT_TRUE(pin->IsSelected());
        EXPECT_EQ(pattern->pinnedMarks[size_t(c.vertex)], 1);
        EXPECT_EQ(pattern->FindPinAtVertex(c.vertex), pin);
        // Only the list that receives the pin is recorded as it was before the change. For a free
        // pin, patternBefore holds just the earlier pin; for a line pin, lineBefore is empty
        // because the line had none, and the pattern's own list stays at one.
        if (c.line < 0) {
            EXPECT_EQ(line, nullptr);
            EXPECT_EQ(pattern->pins.size(), 2u);
            EXPECT_EQ(patternBefore.elements, std::vector<Pin*>{earlier});
            EXPECT_TRUE(lineBefore.empty());
            EXPECT_NEAR(pin->position.x, c.position.x, 1e-4f);
            EXPECT_NEAR(pin->position.y, c.position.y, 1e-4f);
        } else {
            EXPECT_EQ(line, pattern->Lines[size_t(c.line)]);
            EXPECT_EQ(line->pins.elements, std::vector<Pin*>{pin});
            EXPECT_TRUE(lineBefore.empty());
            EXPECT_EQ(pattern->pins.size(), 1u);
            EXPECT_NEAR(pin->lineParameter, c.lineParameter, 1e-4f);
        }
    }
}

TEST_F(PinnedSquare, VerticesPastTheMeshChangeNothing)
{
    // Valid vertices are 0 to 8, so 9 is the first one past the end. -1 covers the negative side
    // and 1000 a value far outside.
    for (int vertex : {-1, 9, 1000}) {
        SCOPED_TRACE(vertex);
        Line* line = reinterpret_cast<Line*>(1);
        PinList patternBefore, lineBefore;
        EXPECT_EQ(pattern->AddPinAtVertex(vertex, line, patternBefore, lineBefore, 1), nullptr);
        EXPECT_EQ(pattern->FindPinAtVertex(vertex), nullptr);
        pattern->RemovePinsAtVertex(vertex, line, patternBefore, lineBefore);
        pattern->RemovePinAt(vertex);
        // The arguments are the line's index and then the pin's place on that line. The first call
        // has a valid line without such a pin, the second a line index that doesn't exist.
        pattern->RemoveLinePinAt(0, vertex);
        pattern->RemoveLinePinAt(vertex, 0);
    }
    EXPECT_TRUE(pattern->pins.empty());
    EXPECT_EQ(pattern->pinnedMarks, std::vector<uint8_t>(9, 0));
}

TEST_F(PinnedSquare, LinePinsAreFoundAndRemovedFirstOnePinAtATimeAndStayAlive)
{
    Line* line = nullptr;
    Pin* onLine = Add(3, line);
    // A free pin on the same vertex, as an old file may hold.
    Pin* free = new Pin(0.0f, Vector2(-10, 0), 3, 2, pattern->id);
    // Added to the lists by hand, because AddPinAtVertex would put a pin for vertex 3 on the left
    // line.
    pattern->pins.push_back(free);
    pattern->ownedPins.push_back(free);
    pattern->ownedPins.ownsElements = true;
    EXPECT_EQ(pattern->FindPinAtVertex(3), onLine);

    PinList patternBefore, lineBefore;
    // One call takes out one pin and reports where it was. Here the line's pin goes, lineBefore
    // keeps the earlier list and the free pin stays, so the search then falls through to it.
    pattern->RemovePinsAtVertex(3, line, patternBefore, lineBefore);
    EXPECT_EQ(line, pattern->Lines[0]);
    EXPECT_EQ(lineBefore.elements, std::vector<Pin*>{onLine});
    EXPECT_TRUE(pattern->Lines[0]->pins.empty());
    EXPECT_EQ(pattern->pins.elements, std::vector<Pin*>{free});
    EXPECT_EQ(pattern->pinnedMarks[3], 0);
    // Removal takes the pin out of the list without destroying it. The "before" lists still point
    // to it, so deleting it here would leave them dangling.
    EXPECT_TRUE(IsAlive(onLine->id));
    EXPECT_EQ(pattern->FindPinAtVertex(3), free);

    // The second call finds no line pin, so it takes the free one and resets line, still set from
    // the first call, to null.
    pattern->RemovePinsAtVertex(3, line, patternBefore, lineBefore);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(patternBefore.elements, std::vector<Pin*>{free});
    EXPECT_TRUE(pattern->pins.empty());
    EXPECT_TRUE(IsAlive(free->id));
    EXPECT_EQ(pattern->FindPinAtVertex(3), nullptr);
}

TEST_F(PinnedSquare, TakingAPinOutByPositionClearsItsFlag)
{
    Pin* free = Add(4);
    Pin* onTop = Add(7);
    pattern->RemoveLinePinAt(1, 0);
    EXPECT_TRUE(pattern->Lines[1]->pins.empty());
    EXPECT_EQ(pattern->pinnedMarks[7], 0);
    EXPECT_EQ(pattern->pinnedMarks[4], 1);
    // The argument is a place in the pattern's pin list, not a vertex number: 0 removes the pin on
    // vertex 4.
    pattern->RemovePinAt(0);
    EXPECT_TRUE(pattern->pins.empty());
    EXPECT_EQ(pattern->pinnedMarks[4], 0);
    EXPECT_TRUE(IsAlive(free->id));
    EXPECT_TRUE(IsAlive(onTop->id));
}

TEST_F(PinnedSquare, PinnedVerticesAreNeverMarkedOrToggledAsASetButUnmarkRemovesThem)
{
    Add(4);
    const std::set<uint32_t> run{3, 4, 5};
    // Vertex 4 is pinned and skipped, which leaves {3, 5}. The toggle below skips it again, turns
    // 5 off and 6 on, and gives {3, 6}.
    pattern->MarkParticles(run);
    EXPECT_EQ(pattern->selectedParticles, (std::set<uint32_t>{3, 5}));
    pattern->ToggleParticles({4, 5, 6});
    EXPECT_EQ(pattern->selectedParticles, (std::set<uint32_t>{3, 6}));
    // One vertex at a time the pin is not asked.
    pattern->ToggleParticle(4);
    EXPECT_EQ(pattern->selectedParticles, (std::set<uint32_t>{3, 4, 6}));
    // Unmarking does not look at pins, so a vertex that was selected before it was pinned can
    // still be taken out.
    pattern->UnmarkParticles({4, 6});
    EXPECT_EQ(pattern->selectedParticles, (std::set<uint32_t>{3}));
}

TEST_F(PinnedSquare, ParticleSelectionIsAnsweredByTheActionMode)
{
    // The mode is global, so it is put back at the end to keep later tests independent. The EXPECT
    // checks don't return early, so the restoring line is reached.
    const int kept = gLibrary.actionMode3D;
    // Only vertex 2 is in the set. In modes 13 and 16 the set decides, even with the line
    // selected. In the other rows both vertices follow the line's selection: in mode 12 vertex 2
    // reads as unselected, and in mode 17 vertex 5 as selected.
    pattern->selectedParticles = {2};
    struct Case {
        int mode;
        bool pointSelected;
        bool two, five;
    } cases[] = {
        {13, false, true, false}, {16, true, true, false}, {12, false, false, false},
        {17, true, true, true},   {0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        gLibrary.actionMode3D = c.mode;
        pattern->Lines[0]->selected = c.pointSelected;
        EXPECT_EQ(pattern->IsParticleSelected(2), c.two);
        EXPECT_EQ(pattern->IsParticleSelected(5), c.five);
    }
    gLibrary.actionMode3D = kept;
}

TEST_F(PinnedSquare, SelectedByItsShapeOrItsParticlesAndDeselectEmptiesTheParticles)
{
    EXPECT_FALSE(pattern->IsSelected());
    pattern->selectedParticles = {1};
    EXPECT_TRUE(pattern->IsSelected());
    pattern->Deselect();
    EXPECT_TRUE(pattern->selectedParticles.empty());
    EXPECT_FALSE(pattern->IsSelected());
    pattern->Lines[2]->selected = true;
    EXPECT_TRUE(pattern->IsSelected());
    pattern->Deselect();
    EXPECT_FALSE(pattern->IsSelected());

    // A new pin starts out selected, so the check after the clearing shows that
    // ClearParticleSelection deselects pins too. It also sets the picked face back to -1.
    Pin* pin = Add(4);
    pattern->selectedParticles = {1, 2};
    pattern->pickedFace = 3;
    pattern->ClearParticleSelection();
    EXPECT_TRUE(pattern->selectedParticles.empty());
    EXPECT_FALSE(pin->IsSelected());
    EXPECT_EQ(pattern->pickedFace, -1);
}

TEST_F(PinnedSquare, SelectedParticlesAreCollectedWithTheIndexInTheirOwnController)
{
    Pattern other(Vector2(0, 0), 10.0f, 10.0f, 0);
    ClothController controller;
    // The other pattern is pushed first so that the one under test has index 1; a result that
    // always used 0 would fail.
    controller.patterns.push_back(&other);
    controller.patterns.push_back(pattern.get());
    pattern->selectedParticles = {0, 8};
    // The entry already present has to survive, because collecting adds to the set and does not
    // replace it.
    std::set<std::pair<int, uint32_t>> out{{5, 5}};
    {
        // Without a controller there is no index to give: the call raises one assertion and adds
        // nothing. The block ends the recording before the valid call.
        VstTest::AssertRecorder recorder;
        pattern->CollectSelectedParticles(out);
        EXPECT_EQ(recorder.Failures().size(), 1u);
        EXPECT_EQ(out.size(), 1u);
    }
    pattern->clothController = &controller;
    pattern->CollectSelectedParticles(out);
    EXPECT_EQ(out, (std::set<std::pair<int, uint32_t>>{{1, 0}, {1, 8}, {5, 5}}));
    // The controller dies with this test while the pattern lives until TearDown, so the pointer is
    // cleared first. The list is then emptied without deleting, since one pattern is on the stack
    // and the other belongs to the fixture.
    pattern->clothController = nullptr;
    controller.patterns.Clear(false);
}

} // namespace

TEST_F(PinnedSquare, SelectionSnapshotsCarryTheSelectedParticles)
{
    std::vector<SelectionSnapshot> nothing;
    pattern->CollectSelectionSnapshots(nothing);
    EXPECT_TRUE(nothing.empty());

    // Particles alone make a snapshot, and a change of them is a change.
    pattern->MarkParticles({1, 4});
    std::vector<SelectionSnapshot> two, three;
    pattern->CollectSelectionSnapshots(two);
    ASSERT_EQ(two.size(), 1u);
    // Marking adds to the selection, so the second snapshot holds {1, 4, 5}. The first must keep
    // its own {1, 4} and not follow the pattern.
    pattern->MarkParticles({5});
    pattern->CollectSelectionSnapshots(three);
    EXPECT_FALSE(IsSameSelection(two, three));

    // Restoring puts exactly the stored particles back, after a deselection
    // and over a different set alike.
    two.front().Restore();
    EXPECT_EQ(pattern->selectedParticles, (std::set<uint32_t>{1, 4}));
    pattern->Deselect();
    three.front().Restore();
    EXPECT_EQ(pattern->selectedParticles, (std::set<uint32_t>{1, 4, 5}));

    // An outline-only snapshot restores no particles.
    pattern->Deselect();
    // Selecting a point gives the snapshot a reason to exist while the particle set is empty.
    // Restoring it later clears the marked vertex 2, so an empty stored set replaces the current
    // one and is not skipped.
    pattern->Points[0]->selected = true;
    std::vector<SelectionSnapshot> outline;
    pattern->CollectSelectionSnapshots(outline);
    ASSERT_EQ(outline.size(), 1u);
    pattern->MarkParticles({2});
    outline.front().Restore();
    EXPECT_TRUE(pattern->selectedParticles.empty());
}
