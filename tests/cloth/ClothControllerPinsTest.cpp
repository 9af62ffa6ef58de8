// Colliders, pins and tacks on the avatar: the nearest-collider resolution,
// the renumbering when a collider goes, the pin flags and solver holds made
// from the pins, and which cloth vertices count as fixed.
#include "cloth/ClothController.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"
#include "support/TestSeams.h"
#include "SmallGarment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// One triangle (0,0,0) (10,0,0) (0,10,0) moved by the offset.
std::unique_ptr<Mesh> Triangle(const Vector3& offset)
{
    const Vector3 p[3] = {offset, offset + Vector3(10, 0, 0), offset + Vector3(0, 10, 0)};
    const uint32_t i[3] = {0, 1, 2};
    return std::make_unique<Mesh>(3, p, 1, i);
}

// A square of side 10 split along its 1-2 diagonal. With 2 triangles and 4 vertices it is the one
// collider in the fixture whose counts differ from the single triangles.
std::unique_ptr<Mesh> TwoTriangles()
{
    const Vector3 p[4] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    const uint32_t i[6] = {0, 1, 2, 1, 3, 2};
    return std::make_unique<Mesh>(4, p, 2, i);
}

class Pins : public VstTest::SmallGarment {
protected:
    void SetUp() override
    {
        // The base set-up runs first. The list order then gives the collider indices: 0 at z = 0,
        // 1 and 2 both at z = 5, and 3 the two-triangle square at z = 0.
        SmallGarment::SetUp();
        owned.push_back(Triangle(Vector3()));
        owned.push_back(Triangle(Vector3(0, 0, 5)));
        owned.push_back(Triangle(Vector3(0, 0, 5))); // the same place as 1
        owned.push_back(TwoTriangles());
        for (auto& m : owned) colliders.push_back(m.get());
    }
    // Attached to the collider with the counts of a one-triangle collider.
    static void Attach(Pin& pin, int collider)
    {
        pin.attached = true;
        pin.bodyIndex = collider;
        pin.bodyTriangleCount = 1;
        pin.bodyVertexCount = 3;
        pin.triangle = 0;
        // All weight on the first corner puts the attachment point exactly on that corner of
        // triangle 0.
        pin.weights = Vector3(1, 0, 0);
    }

    // Holds the meshes alive, while colliders lists plain pointers to them in the same order, so
    // an index means the same mesh in both.
    std::vector<std::unique_ptr<Mesh>> owned;
    std::vector<Mesh*> colliders;
};

TEST_F(Pins, AttachmentColliderResolution)
{
    struct Case {
        const char* name;
        int32_t stored, triangles, vertices, triangle;
        Vector3 target;
        int32_t expected;
    };
    // All weight lies on the first corner, so for triangle 0 the distance is measured to the
    // collider's own offset. Stored 3 with counts 1 and 3 fails because collider 3 has 2 and 4.
    // For the target z = 4, collider 0 is then 4 away and collider 1 only 1 away, which gives 1.
    const Case cases[] = {
        {"a valid index is kept though another lies nearer", 0, 1, 3, 0, {0, 0, 5}, 0},
        {"an index past the list takes the nearest", 7, 1, 3, 0, {0, 0, -1}, 0},
        {"the first of equally near colliders wins", 7, 1, 3, 0, {0, 0, 5}, 1},
        {"an index whose counts changed is replaced", 3, 1, 3, 0, {0, 0, 4}, 1},
        {"only the collider with the counts qualifies", 0, 2, 4, 1, {0, 0, 5}, 3},
        {"no collider with the counts: unchanged", 0, 5, 5, 0, {0, 0, 5}, 0},
        {"no collider holds the triangle: unchanged", 2, 1, 3, 1, {0, 0, 5}, 2},
    };
    const float weights[3] = {1, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The resolver rewrites the index in place and leaves it alone when nothing qualifies, so
        // each case works on a copy of its stored value.
        int32_t index = c.stored;
        ClothController::ResolveAttachmentCollider(colliders, index, c.triangles, c.vertices,
                                                   c.triangle, weights, c.target);
        EXPECT_EQ(index, c.expected);
    }
}

// Pins sit on colliders 0, 1 and 2, and index 1 goes: the pin on 0 stays, the pin on 1 is
// detached, and the pin on 2 moves down to 1 because its mesh is now second in the list.
TEST_F(Pins, RemovingAColliderRenumbersThePinsAndDropsTheSimulation)
{
    Pattern* p = Grid(1, 1);
    Pin* onFirst = AddPin(p, 0);
    Pin* onSecond = AddPin(p, 1);
    Pin* onThird = AddPin(p, 2);
    Pin* loose = AddPin(p, 3);
    Attach(*onFirst, 0);
    Attach(*onSecond, 1);
    Attach(*onThird, 2);
    // Carries a collider index without being attached, so the renumbering has to pass it over and
    // leave the 2 as it is.
    loose->bodyIndex = 2;
    Line* line = AddLine(p->Lines, {0, 1});
    // A pin held by a line instead of the pattern's own list: it has to be renumbered from 2 to 1
    // like the others.
    auto linePin = std::make_unique<Pin>();
    Attach(*linePin, 2);
    line->pins.push_back(linePin.get());
    // Fills the controller's collider list and gives it simulation data, so that the loss of that
    // data on removal can be seen.
    cloth->BuildSimulationData({colliders[0], colliders[1], colliders[2]});
    ASSERT_TRUE(cloth->HasSimulationData());

    cloth->RemoveCollider(colliders[1]);
    EXPECT_EQ(cloth->colliders, (std::vector<Mesh*>{colliders[0], colliders[2]}));
    EXPECT_FALSE(cloth->HasSimulationData());
    EXPECT_TRUE(onFirst->attached);
    EXPECT_EQ(onFirst->bodyIndex, 0);
    EXPECT_FALSE(onSecond->attached);
    EXPECT_TRUE(onThird->attached);
    EXPECT_EQ(onThird->bodyIndex, 1);
    EXPECT_EQ(linePin->bodyIndex, 1);
    EXPECT_FALSE(loose->attached);
    EXPECT_EQ(loose->bodyIndex, 2);

    // A collider that is not listed changes nothing.
    cloth->RemoveCollider(colliders[3]);
    EXPECT_EQ(cloth->colliders.size(), 2u);
    EXPECT_EQ(onThird->bodyIndex, 1);
}

// A pending position is written to the vertex by the next update, which also clears the flag.
// Marks and holds, in contrast, are made afresh from the current pins at each update.
TEST_F(Pins, UpdateAppliesPendingPositionsOnceAndRebuildsTheHolds)
{
    Pattern* p = Grid(1, 1);
    cloth->BuildSimulationData({});
    Pin* pin = AddPin(p, 2);
    pin->pending = true;
    pin->pendingPosition = Vector3(5, 5, 5);
    cloth->UpdatePinConstraints();
    EXPECT_EQ(p->Mesh3D::vertices[2], Vector3(5, 5, 5));
    EXPECT_FALSE(pin->pending);
    EXPECT_EQ(p->pinnedMarks, (std::vector<uint8_t>{0, 0, 1, 0}));
    EXPECT_EQ(cloth->constraintKinds[size_t(Particle(0, 2))], DeforSartor::FixedConstraint);

    // With the pending flag cleared, a second update must not bring back (5, 5, 5): the vertex
    // stays where it was moved to.
    p->Mesh3D::vertices[2] = Vector3(1, 1, 1);
    cloth->UpdatePinConstraints();
    EXPECT_EQ(p->Mesh3D::vertices[2], Vector3(1, 1, 1));

    // Without the pin the flag and the hold go.
    p->pins.Clear(false);
    // Removing the pin from the list changes neither the mark nor the solver hold by itself; both
    // go with this update.
    cloth->UpdatePinConstraints();
    EXPECT_EQ(p->pinnedMarks[2], 0);
    EXPECT_EQ(cloth->constraintKinds[size_t(Particle(0, 2))], 0);
}

// A pin whose collider still matches gets a solid contact with that mesh in addition to the fixed
// constraint; a pin without a matching collider gets the constraint alone.
TEST_F(Pins, AttachedPinHoldsItsParticleOnTheCollider)
{
    Pattern* p = Grid(1, 1);
    Pin* held = AddPin(p, 1);
    Attach(*held, 0);
    Pin* stale = AddPin(p, 2);
    Attach(*stale, 0);
    stale->bodyVertexCount = 9; // no collider has these counts any more
    cloth->BuildSimulationData({colliders[0]});
    cloth->UpdatePinConstraints();

    const size_t h = size_t(Particle(0, 1)), s = size_t(Particle(0, 2));
    EXPECT_EQ(cloth->constraintKinds[h], DeforSartor::FixedConstraint);
    ASSERT_EQ(cloth->vertexRecords[h].solidContacts.size(), 1u);
    EXPECT_EQ(cloth->vertexRecords[h].solidContacts[0].collider, colliders[0]);
    // The stale pin still fixes its vertex where it is.
    EXPECT_EQ(cloth->constraintKinds[s], DeforSartor::FixedConstraint);
    EXPECT_TRUE(cloth->vertexRecords[s].solidContacts.empty());
}

// A vertex counts as fixed through its own flags or those of vertices joined to it. The two
// switches include held and pinned vertices separately, while an inactive vertex is fixed whatever
// they say.
TEST_F(Pins, FixedVertices)
{
    Pattern* a = Grid(1, 1);
    Pattern* b = Grid(1, 1, 10.0f, Vector2(20, 0));
    EXPECT_FALSE(cloth->IsVertexFixed(Key(0, 0), true, true)); // no simulation data
    cloth->BuildSimulationData({});
    // B's vertex 0 is joined to A's vertex 1.
    Number({{{1, 0}, {0, 1}}});
    ASSERT_TRUE(cloth->HasSimulationData());

    struct Case {
        const char* name;
        std::vector<uint8_t>* flags;
        uint32_t flagged;
        int64_t query;
        bool held, pinned, expected;
    };
    // For the joined case the mark is on B's vertex 0 and the query is A's vertex 1; the answer is
    // true only because Number put the two in one group. A's vertex 2 is outside that group and
    // stays free under the same mark.
    const Case cases[] = {
        {"nothing set", nullptr, 0, Key(0, 0), true, true, false},
        {"inactive whatever is included", &a->vertexFlagsB, 0, Key(0, 0), false, false, true},
        {"held, included", &a->vertexFlagsA, 0, Key(0, 0), true, false, true},
        {"held, left out", &a->vertexFlagsA, 0, Key(0, 0), false, true, false},
        {"pinned, included", &a->pinnedMarks, 0, Key(0, 0), false, true, true},
        {"pinned, left out", &a->pinnedMarks, 0, Key(0, 0), true, false, false},
        {"joined to a pinned vertex", &b->pinnedMarks, 0, Key(0, 1), false, true, true},
        {"joined to a pinned vertex, pins left out", &b->pinnedMarks, 0, Key(0, 1), true, false, false},
        {"member of an inactive representative", &a->vertexFlagsB, 1, Key(1, 0), false, false, true},
        {"not in the group", &b->pinnedMarks, 0, Key(0, 2), true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag arrays live in the patterns and outlast a case, so both patterns are reset
        // before the single flag of this case is set.
        for (Pattern* p : {a, b}) p->ResetVertexFlags(true);
        if (c.flags) (*c.flags)[c.flagged] = 1;
        EXPECT_EQ(cloth->IsVertexFixed(c.query, c.held, c.pinned), c.expected);
    }

    // A pattern without its flag arrays is a program fault.
    a->vertexFlagsA.clear();
    VstTest::AssertRecorder checks;
    EXPECT_FALSE(cloth->IsVertexFixed(Key(0, 0), true, true));
    EXPECT_TRUE(checks.Failed("ClothController", 754));
}

// The line's pin is listed before the pattern's own pins are added, so the expected order can only
// come from the walk: own pins, then those on lines, then the next pattern. The unselected pin on
// vertex 1 is left out.
TEST_F(Pins, SelectedPinsOwnListFirstThenLines)
{
    Pattern* a = Grid(1, 1);
    Pattern* b = Grid(1, 1);
    Line* line = AddLine(a->Lines, {0, 1});
    auto linePin = std::make_unique<Pin>();
    linePin->selected = true;
    line->pins.push_back(linePin.get());
    Pin* first = AddPin(a, 0);
    first->selected = true;
    AddPin(a, 1);
    Pin* other = AddPin(b, 0);
    other->selected = true;
    std::vector<Pin*> out;
    cloth->CollectSelectedPins(out);
    EXPECT_EQ(out, (std::vector<Pin*>{first, linePin.get(), other}));
}

// An avatar end with an outdated collider index is resolved by the position of the cloth end at
// the same place in the tack. An end whose partner names no pattern has no position to go by and
// keeps its index.
TEST_F(Pins, TacksOnTheAvatarFindTheirCollidersFromTheirClothEnds)
{
    Pattern* p = Grid(1, 1);
    cloth->colliders = {colliders[0], colliders[1]};
    auto owned = std::make_unique<TackOnAvatar>();
    auto plain = std::make_unique<Tack>();
    TackOnAvatar* tack = owned.get();
    SolidParametricPoint avatar;
    avatar.collider = 5; // past the list
    avatar.colliderTriangleCount = 1;
    avatar.colliderVertexCount = 3;
    avatar.triangle = 0;
    ParametricPoint onCloth;
    onCloth.pattern = p;
    onCloth.triangle = 0;
    tack->avatarEnds = {avatar, avatar};
    tack->clothEnds = {onCloth, ParametricPoint()}; // the second has no pattern
    // The plain tack has no avatar ends and must be passed over by the resolution.
    cloth->bastings = {tack, plain.get()};

    // At z = 4 the cloth corner is 1 away from collider 1 and 4 away from collider 0, so the
    // stored 5 becomes 1.
    p->Mesh3D::vertices[0] = Vector3(0, 0, 4); // corner 0 of triangle 0
    cloth->ResolveTackColliders();
    EXPECT_EQ(tack->avatarEnds[0].collider, 1);
    EXPECT_EQ(tack->avatarEnds[1].collider, 5);
    // The list points at tacks that this test owns through its unique pointers, so it is emptied
    // before they are destroyed.
    cloth->bastings.clear();
}

} // namespace
