// The cloth controller's life: the new garment from the editor's items
// (the rebuilt seam vertex lists, the seam texture), the seam switches and
// what they reset, and the references it drops when it goes.
#include "ClothControllerFixture.h"

#include "core/Utility.h"
#include "graphics/Texture.h"
#include "pattern/curves/Segment.h"
#include "pattern/seams/SegmentSet.h"
#include "sewing/TackOnAvatar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Drives a ClothController through creation, building, seam switching and destruction, and checks
// what it leaves on the patterns and seam pairs it works on. Each test meshes small grids and sews
// pairs first, because the constructor derives the seam vertex lists and join sets from the
// editor's lists as they stand then. Simulation data is a separate stage: BuildSimulationData
// makes it, and a switch that resets shows up as HasSimulationData turning false. The controller
// also counts as a holder of patterns and pairs, so expected reference counts include it.
class Lifecycle : public VstTest::ClothGarment {
protected:
    // Covering is called with no vertices just to get a segment that the fixture's segments list
    // owns; its points and set are then overwritten. Callers can drop the returned pointer freely.
    Segment* NewSegment(Pattern* p, std::vector<int32_t> points, SegmentSet* set)
    {
        Segment* s = Covering(p, {});
        s->MeshPointIndices = std::move(points);
        s->ContainingSet = set;
        return s;
    }
    // Segments refer to these by address, so two segments given the same entry belong to one set
    // and segments given different entries do not.
    SegmentSet sets[2];
};

// A side's list is its segments' points strung together, with the vertex shared by two
// neighbouring segments kept once: {0, 1} and {1, 2} give 0, 1, 2.
TEST_F(Lifecycle, NewGarmentRebuildsEachPairsListsFromItsSegments)
{
    Pattern* a = Grid(2, 1, 10, {0, 0});
    Pattern* b = Grid(2, 1, 10, {30, 0});
    // Two segments a side meeting at a shared end vertex; the second side
    // runs against its segments.
    SeamLinePair* pair = Sew(a, {9, 9}, b, {9}, true);
    pair->firstLine.Forward = true;
    pair->firstLine.CoveredSegments = {NewSegment(a, {0, 1}, &sets[0]), NewSegment(a, {1, 2}, &sets[1])};
    // With Forward false each segment is read backwards while the segments keep their order: {4,
    // 3} and {5, 4} become 3, 4 and 4, 5, hence 3, 4, 5.
    pair->secondLine.Forward = false;
    pair->secondLine.CoveredSegments = {NewSegment(b, {4, 3}, &sets[0]), NewSegment(b, {5, 4}, &sets[1])};
    // Sides that do not match segment by segment end up empty.
    struct Broken {
        const char* name;
        std::vector<int32_t> second0, second1;
        // The first side always goes from sets[0] to sets[1], so sets[0] here makes the second
        // side stay in one set where the first changes over.
        SegmentSet* set1;
        bool dropSegment;
    } broken[] = {
        {"segment counts", {0, 1}, {1, 2}, &sets[1], true},
        {"vertex counts", {0, 1}, {1, 2, 3}, &sets[1], false},
        {"segment sets", {0, 1}, {1, 2}, &sets[0], false},
        {"repeat inside a segment", {3, 3}, {3, 4}, &sets[1], false},
    };
    std::vector<SeamLinePair*> bad;
    for (const Broken& c : broken) {
        // The 7s are placeholders, as a 2 x 1 grid has vertices 0 to 5; the covered segments are
        // replaced below, before the controller reads them.
        SeamLinePair* q = Sew(a, {7}, b, {7}, true);
        q->name = c.name;
        q->firstLine.Forward = q->secondLine.Forward = true;
        q->firstLine.CoveredSegments = {NewSegment(a, {0, 1}, &sets[0]), NewSegment(a, {1, 2}, &sets[1])};
        q->secondLine.CoveredSegments = {NewSegment(b, c.second0, &sets[0]), NewSegment(b, c.second1, c.set1)};
        // The name is a plain char pointer, so one operand must be a std::string for the text to
        // be compared instead of the addresses. Both sides get a doubled first vertex here, which
        // leaves their counts and sets in agreement and the repeat as the sole reason for empty
        // lists.
        if (c.name == std::string("repeat inside a segment")) {
            q->firstLine.CoveredSegments[0]->MeshPointIndices = {0, 0};
            q->firstLine.CoveredSegments[1]->MeshPointIndices = {0, 2};
        }
        if (c.dropSegment) q->secondLine.CoveredSegments.pop_back();
        bad.push_back(q);
    }
    NewController();
    EXPECT_EQ(pair->firstLine.MeshVertexIndices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(pair->secondLine.MeshVertexIndices, (std::vector<uint32_t>{3, 4, 5}));
    EXPECT_EQ(pair->ribbonVertexCount, 3u);
    for (SeamLinePair* q : bad) {
        SCOPED_TRACE(q->name.toStdString());
        EXPECT_TRUE(q->firstLine.MeshVertexIndices.empty());
        EXPECT_TRUE(q->secondLine.MeshVertexIndices.empty());
    }
    // The garment is built from them without complaint.
    cloth->BuildSimulationData({});
    EXPECT_TRUE(cloth->HasSimulationData());
    // Lists are welded entry by entry: first-side vertex 0 meets second-side 3, and 2 meets 5.
    // Equal particle indices mean the two pattern vertices share one particle.
    EXPECT_EQ(Particle(0, 0), Particle(1, 3));
    EXPECT_EQ(Particle(0, 2), Particle(1, 5));
}

TEST_F(Lifecycle, NewGarmentSharesTheItemsAndKeepsATextureWithoutPicture)
{
    Pattern* a = Grid(1, 1, 10, {0, 0});
    Sew(a, {0}, a, {1}, true);
    const QString folder = GetApplicationFolder();
    SetApplicationFolderForTests(QStringLiteral("/nonexistent"));
    ClothController& c = NewController();
    // Put back before the first assertion, since a failing ASSERT returns from the test and would
    // leave the changed folder to later tests.
    SetApplicationFolderForTests(folder);
    ASSERT_NE(c.seamTexture, nullptr);
    EXPECT_EQ(c.seamTexture->image, nullptr);
    EXPECT_EQ(c.name, QStringLiteral("Cloth Controller"));
    EXPECT_FALSE(c.running);
    // One reference comes from the fixture's MeshGrid, standing for the editor, and one from the
    // controller.
    EXPECT_EQ(a->referenceCount, 2);
    EXPECT_EQ(a->clothController, &c);
    EXPECT_TRUE(c.seamDrawing);
    // Display mode 1 without solver overlays: nothing is built yet, but the
    // join sets are.
    EXPECT_FALSE(c.HasSimulationData());
    EXPECT_EQ(a->firstJoinTable.size(), 4u);
    EXPECT_EQ(c.GetVertexCount(), 4u);
    EXPECT_EQ(c.GetPatternTriangleCount(), 2u);
}

// The stored collider index is unusable, so the constructor has to find the collider anew. The
// cloth corner at z = 4 is 4 mm from the low triangle and 1 mm from the high one, which gives
// index 1.
TEST_F(Lifecycle, NewGarmentFindsTackCollidersInTheListItIsGiven)
{
    Pattern* a = Grid(1, 1, 10, {0, 0});
    a->Mesh3D::vertices[0] = Vector3(0, 0, 4); // corner 0 of triangle 0
    auto collider = [](float z) {
        const Vector3 p[3] = {{0, 0, z}, {10, 0, z}, {0, 10, z}};
        const uint32_t i[3] = {0, 1, 2};
        return std::make_unique<Mesh>(3, p, 1, i);
    };
    const std::unique_ptr<Mesh> low = collider(0), high = collider(5);
    auto tack = std::make_unique<TackOnAvatar>();
    SolidParametricPoint avatar;
    avatar.collider = 5; // a stale index, past the list
    // These counts fit both colliders, so they cannot decide between them.
    avatar.colliderTriangleCount = 1;
    avatar.colliderVertexCount = 3;
    avatar.triangle = 0;
    ParametricPoint onCloth;
    onCloth.pattern = a;
    onCloth.triangle = 0;
    tack->avatarEnds = {avatar};
    tack->clothEnds = {onCloth};
    editor.bastings = {tack.get()};
    NewController({low.get(), high.get()});
    EXPECT_EQ(tack->avatarEnds[0].collider, 1);
    cloth.reset();
    // The list holds a bare pointer to a tack owned by this test, so it is emptied before the tack
    // is destroyed and before TearDown runs.
    editor.bastings.clear();
}

TEST_F(Lifecycle, MapDisplayBuildsAtOnceAndAfterEveryReset)
{
    Grid(1, 1, 10, {0, 0});
    const int kept = gLibrary.clothDisplayState.displayMode;
    gLibrary.clothDisplayState.displayMode = 6;
    NewController();
    // The display state is global and read while the controller is made, so it is restored
    // straight away; the resets below follow the controller's own displayMode.
    gLibrary.clothDisplayState.displayMode = kept;
    EXPECT_TRUE(cloth->HasSimulationData());
    cloth->ResetSimulationData();
    EXPECT_TRUE(cloth->HasSimulationData());
    cloth->displayMode = 2;
    cloth->ResetSimulationData();
    EXPECT_FALSE(cloth->HasSimulationData());
}

TEST_F(Lifecycle, SeamSwitchesChangeSewnFlagsAndResetWhenTheyMatter)
{
    Pattern* a = Grid(1, 1, 10, {0, 0});
    Pattern* b = Grid(1, 1, 10, {10, 0});
    Pattern* c = Grid(1, 1, 10, {20, 0});
    SeamLinePair* ab = Sew(a, {1}, b, {0}, true);
    SeamLinePair* bc = Sew(b, {1}, c, {0}, true);
    SeamLinePair* off = Sew(a, {3}, c, {2}, false);
    off->activate = false;
    NewController();
    struct Case {
        const char* name;
        void (ClothController::*run)();
        bool selectA, selectB;
        bool ab, bc, off; // sewn flags after the switch
        // True where the switch must drop the simulation data. Reenabling does so even though both
        // active pairs are already sewn.
        bool reset;
    } cases[] = {
        {"reenable", &ClothController::ReenableSeams, false, false, true, true, false, true},
        {"across, nothing selected", &ClothController::DisableSeamsAcrossSelection, false, false, true, true, false, false},
        {"across, A selected", &ClothController::DisableSeamsAcrossSelection, true, false, false, true, false, true},
        {"across, A and B selected", &ClothController::DisableSeamsAcrossSelection, true, true, true, false, false, true},
        {"of selected, B", &ClothController::DisableSeamsOfSelectedPatterns, false, true, false, false, false, true},
        {"of selected, none", &ClothController::DisableSeamsOfSelectedPatterns, false, false, true, true, false, false},
        {"all", &ClothController::DisableAllSeams, false, false, false, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Every case starts from the same flags and freshly built data, otherwise a reset in one
        // case would hide whether the next one resets.
        ab->sewn = bc->sewn = true;
        off->sewn = false;
        a->selected = k.selectA;
        b->selected = k.selectB;
        cloth->BuildSimulationData({});
        ASSERT_TRUE(cloth->HasSimulationData());
        (cloth.get()->*k.run)();
        EXPECT_EQ(ab->sewn, k.ab);
        EXPECT_EQ(bc->sewn, k.bc);
        EXPECT_EQ(off->sewn, k.off);
        EXPECT_TRUE(off->activate == false) << "the activation flag is never touched";
        EXPECT_EQ(!cloth->HasSimulationData(), k.reset);
    }
    a->selected = b->selected = false;
}

// With no pair to change, the two selection switches keep the data although a pattern is selected,
// while the two switches for the whole garment drop it regardless.
TEST_F(Lifecycle, SwitchesWithoutPairsResetOnlyForTheWholeGarment)
{
    Grid(1, 1, 10, {0, 0})->selected = true;
    NewController();
    for (auto run : {&ClothController::DisableSeamsAcrossSelection,
                     &ClothController::DisableSeamsOfSelectedPatterns}) {
        cloth->BuildSimulationData({});
        (cloth.get()->*run)();
        EXPECT_TRUE(cloth->HasSimulationData());
    }
    for (auto run : {&ClothController::ReenableSeams, &ClothController::DisableAllSeams}) {
        cloth->BuildSimulationData({});
        (cloth.get()->*run)();
        EXPECT_FALSE(cloth->HasSimulationData());
    }
}

TEST_F(Lifecycle, PatternsStillHeldElsewhereOutliveTheController)
{
    Pattern* kept = Grid(1, 1, 10, {0, 0});
    Pattern* dropped = Grid(1, 1, 10, {10, 0});
    SeamLinePair* pair = Sew(kept, {1}, dropped, {0}, true);
    NewController();
    // The ids are taken now because dropped and pair must not be dereferenced once the controller
    // is gone.
    const int keptId = kept->id, droppedId = dropped->id, pairId = pair->id;
    // The editor lets go of one pattern and of the pair: only the
    // controller holds them now.
    --dropped->referenceCount;
    --pair->referenceCount;
    // TearDown lowers the count of whatever is still in the editor's lists, so items freed with
    // the controller have to leave them first.
    editor.patterns.Remove(dropped);
    editor.seamLinePairs.Remove(pair);
    cloth.reset();
    EXPECT_TRUE(VstTest::IsAlive(keptId));
    EXPECT_EQ(kept->referenceCount, 1);
    EXPECT_FALSE(VstTest::IsAlive(droppedId));
    EXPECT_FALSE(VstTest::IsAlive(pairId));
}

TEST_F(Lifecycle, RefreshedStatesKeepFrozenPatternsFrozenAndInactive)
{
    Pattern* a = Grid(1, 1, 10, {0, 0});
    Pattern* b = Grid(1, 1, 10, {10, 0});
    NewController();
    b->frozen = true;
    b->active = true; // a state the refresh must not keep
    a->active = false;
    // Set by hand, without a build, so that the argument's effect can be seen: false leaves the
    // flag standing and true clears it.
    cloth->built = true;
    cloth->RefreshPatternStates(false);
    EXPECT_TRUE(cloth->built);
    EXPECT_TRUE(b->frozen);
    EXPECT_FALSE(b->active);
    EXPECT_FALSE(a->active);
    cloth->RefreshPatternStates(true);
    EXPECT_FALSE(cloth->built);
}

} // namespace
