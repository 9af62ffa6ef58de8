// The pin commands of the simulated cloth and their undo steps, and the
// clicks of the 3D window on patterns and pins, on two 2 x 2 grids of 10 mm
// cells sewn along a's right edge (2, 5, 8) to b's left edge (0, 3, 6), built
// and with their render shapes; a's bottom edge (0, 1, 2) is an outline line.
#include "ClothControllerFixture.h"

#include "core/HeldKeys.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "scene/Transformer3D.h"
#include "sewing/Pin.h"
#include "undo/UnReChangePinList.h"
#include "undo/UnReReleaseAllPins.h"
#include "undo/UnReSelection.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace Sartorine;

namespace {

using VertexPair = ClothController::VertexPair;

// Each grid numbers its nine vertices row by row, three to a row, so a's 4 is its middle at (10,
// 10) and b's 4 is at (40, 10). A VertexPair is the pattern's index, 0 for a and 1 for b, then the
// vertex: {1, 7} is b's vertex at (40, 20).
class PinCommands : public VstTest::ClothGarment {
protected:
    // The globals are saved before anything changes them, so TearDown can put them back for the
    // next test. The outline line and the seam must be in place before Build, and the render
    // shapes follow it because clicks pick on them.
    void SetUp() override
    {
        ClothGarment::SetUp();
        savedTool = gLibrary.actionMode3D;
        savedCounter = PinGroupCounter;
        savedKeys = HeldKeyState;
        a = Grid(2, 2, 10.0f, Vector2(0, 0));
        b = Grid(2, 2, 10.0f, Vector2(30, 0));
        ends[0] = std::make_unique<Point>(Vector2(0, 0), false, 0);
        ends[1] = std::make_unique<Point>(Vector2(20, 0), false, 0);
        edge = std::make_unique<Line>();
        edge->start = ends[0].get();
        edge->end = ends[1].get();
        // The line claims a's bottom row. A pin made on 0, 1 or 2 therefore lands in the line's
        // list, while a pin on another vertex of a lands in a's own list; many expectations below
        // count on that split.
        edge->meshVertices = {0, 1, 2};
        edge->meshVertexFlags = {true, true, true};
        edge->listStart = 0.0f;
        edge->listEnd = 1.0f;
        a->Lines.push_back(edge.get());
        Sew(a, {2, 5, 8}, b, {0, 3, 6}, true);
        NewController();
        cloth->displayMode = 1;
        Build();
        ASSERT_TRUE(cloth->HasSimulationData());
        cloth->RebuildRenderShapes(true);
        gLibrary.currentClothController = cloth.get();
        gLibrary.actionMode3D = 7;
    }
    // The undo stack is cleared while the patterns still exist, since dropping a step can delete
    // pins that a pattern owns. The line belongs to this fixture's unique_ptr, so a's list is
    // emptied of the raw pointer before the base class takes the garment down.
    void TearDown() override
    {
        HeldKeys.Clear();
        HeldKeyState = savedKeys;
        PinGroupCounter = savedCounter;
        gLibrary.actionMode3D = savedTool;
        gLibrary.currentClothController = nullptr;
        // GoogleTest runs TearDown even when SetUp stopped at a fatal failure, so the controller
        // is checked before its render node is deleted.
        if (cloth) {
            delete cloth->renderNode;
            cloth->renderNode = nullptr;
        }
        editor.ClearUndoStack();
        a->Lines.elements.clear();
        ClothGarment::TearDown();
    }
    // The constraint kind the solver holds for a pattern's vertex. The tests read 12 as held in
    // place by a pin and 0 as free. An index outside the array, also a negative one turned into a
    // huge size_t, throws from at() instead of reading stray memory.
    int Kind(int pattern, int vertex) const
    {
        return cloth->constraintKinds.at(size_t(Particle(pattern, vertex)));
    }
    size_t Steps() const { return editor.undoStack.size(); }
    // The newest undo step as the given record type. It is null both for an empty stack and for a
    // step of another type, so callers assert on it before they use it.
    template <class Record>
    Record* Last()
    {
        return editor.undoStack.empty() ? nullptr : dynamic_cast<Record*>(editor.undoStack.back());
    }
    // A vertical ray through the point of the plane z = 0.
    void Click(Pattern* p, float x, float y, bool run = false)
    {
        // The grids lie flat in the plane z = 0, so a ray from z = 100 to z = -100 meets the cloth
        // exactly at (x, y). With run set, the click spreads from the vertex over a whole stretch
        // of the pattern.
        p->SelectByPick(Vector3(x, y, 100), Vector3(x, y, -100), run, true);
    }

    int savedTool = 0;
    int savedCounter = 0;
    int savedKeys = 0;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    // Declared before the line that points at them: members are destroyed in reverse order, so the
    // line goes first and its ends are never left dangling.
    std::unique_ptr<Point> ends[2];
    std::unique_ptr<Line> edge;
};

TEST_F(PinCommands, CreateRecordsEachOwnerOnceAndUndoRedoPutsTheSamePinsBack)
{
    // The counter is global, so it is set to a known value and the new pins' group serial can be
    // compared with it.
    PinGroupCounter = 40;
    cloth->CreatePinsForSelection({{0, 1}, {0, 4}, {0, 7}});

    ASSERT_EQ(edge->pins.size(), 1u);
    ASSERT_EQ(a->pins.size(), 2u);
    // The particles are given as a set and so come in ascending order: vertex 1 on the outline
    // first, then 4 and 7. The record's added pins are compared with this list in the same order.
    const std::vector<Pin*> made = {edge->pins[0], a->pins[0], a->pins[1]};
    for (Pin* pin : made) {
        EXPECT_EQ(pin->groupSerial, 40);
        EXPECT_TRUE(pin->IsSelected());
    }
    EXPECT_EQ(Kind(0, 4), 12);
    EXPECT_EQ(a->selectedParticles, (std::set<uint32_t>{1, 4, 7}));

    auto* record = Last<UnReChangePinList>();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(Steps(), 1u);
    // Pattern a gained two pins but is named once, and the line once. Their earlier lists are kept
    // beside them by index and are empty, as nothing was pinned before.
    EXPECT_EQ(record->change.patterns, std::vector<Pattern*>{a});
    EXPECT_EQ(record->change.lines, std::vector<Line*>{edge.get()});
    EXPECT_TRUE(record->change.previousPatternPins.at(0).empty());
    EXPECT_TRUE(record->change.previousLinePins.at(0).empty());
    EXPECT_EQ(record->addedPins.elements, made);
    EXPECT_TRUE(record->selectionBefore.empty());

    editor.Undo();
    EXPECT_TRUE(a->pins.empty());
    EXPECT_TRUE(edge->pins.empty());
    EXPECT_FALSE(a->IsVertexPinned(4));
    EXPECT_EQ(Kind(0, 4), 0);
    for (Pin* pin : made) EXPECT_FALSE(pin->IsSelected());

    // The lists are compared by pointer: redo must put back the very pins undo took out, not new
    // ones in their place, or other steps naming them would lose them.
    editor.Redo();
    EXPECT_EQ(edge->pins.elements, std::vector<Pin*>{made[0]});
    EXPECT_EQ(a->pins.elements, (std::vector<Pin*>{made[1], made[2]}));
    EXPECT_TRUE(a->IsVertexPinned(1));
    EXPECT_EQ(Kind(0, 7), 12);
    for (Pin* pin : made) EXPECT_TRUE(pin->IsSelected());
}

TEST_F(PinCommands, NewPinsJoinTheGroupOfASelectedPin)
{
    // The first pin takes serial 7 from the counter. With that pin selected, the next one made on
    // b takes 7 as well, although the counter now stands at 9.
    PinGroupCounter = 7;
    cloth->CreatePinsForSelection({{0, 4}});
    Pin* first = a->pins.at(0);
    EXPECT_EQ(first->groupSerial, 7);

    gLibrary.DeselectAll();
    first->Select();
    PinGroupCounter = 9;
    cloth->CreatePinsForSelection({{1, 4}});
    EXPECT_EQ(b->pins.at(0)->groupSerial, 7);

    gLibrary.DeselectAll();
    // Selecting a pattern is not selecting a pin, so there is no group to join and the new pin
    // takes the counter's 9.
    b->Select();
    cloth->CreatePinsForSelection({{1, 1}});
    EXPECT_EQ(b->pins.at(1)->groupSerial, 9);
}

TEST_F(PinCommands, CreateSkipsWhatCannotTakeAPinAndToggleDoesNot)
{
    // a's 2 is sewn to b's 0, which lies in a deactivated pattern's group.
    b->vertexFlagsB.at(0) = 1;
    cloth->CreatePinsForSelection({{0, 2}});
    EXPECT_FALSE(a->IsVertexPinned(2));
    EXPECT_EQ(Steps(), 0u) << "nothing made, nothing recorded";

    // The flag on b's 0 is still set here. The flag on a's own vertex outweighs it, so the same
    // create that was refused above now goes through.
    a->vertexFlagsA.at(2) = 1; // held by the tool
    cloth->CreatePinsForSelection({{0, 2}});
    EXPECT_TRUE(a->IsVertexPinned(2));
    a->vertexFlagsA.at(2) = 0;

    // Create leaves a vertex that already has a pin alone, so the line's list must still hold one
    // pin and not two.
    cloth->CreatePinsForSelection({{0, 2}}); // already pinned
    EXPECT_EQ(edge->pins.size(), 1u);

    // Vertex 2 loses its pin from the line's list and 4 gains one in a's. The line is in the
    // record only because it lost a pin, and its earlier list of one pin is what undo needs.
    cloth->TogglePinsForSelection({{0, 2}, {0, 4}});
    EXPECT_FALSE(a->IsVertexPinned(2));
    EXPECT_TRUE(a->IsVertexPinned(4));
    auto* toggle = Last<UnReChangePinList>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->addedPins.size(), 1u);
    EXPECT_EQ(toggle->change.lines, std::vector<Line*>{edge.get()});
    EXPECT_EQ(toggle->change.previousLinePins.at(0).size(), 1u);

    // Toggle pins a particle create skips.
    b->vertexFlagsB.at(0) = 1;
    cloth->TogglePinsForSelection({{0, 2}});
    EXPECT_TRUE(a->IsVertexPinned(2));

    const size_t steps = Steps();
    a->active = false;
    cloth->CreatePinsForSelection({{0, 7}});
    cloth->TogglePinsForSelection({{0, 7}});
    EXPECT_FALSE(a->IsVertexPinned(7));
    EXPECT_EQ(Steps(), steps) << "an inactive pattern is skipped and nothing is recorded";
}

// A mixed toggle: the pinned particles lose their pin and the others get
// one, in one step that undo and redo exchange whole; pins that stay keep
// their place in their list, new ones come last.
TEST_F(PinCommands, ToggleTable)
{
    using Pins = std::set<VertexPair>;
    // The set after is the particles found in exactly one of before and toggled. In "mixed in one
    // list", before {3, 4, 6, 7} and toggled {4, 6, 8} leave {3, 7, 8}: 4 and 6 drop out, 8 comes
    // in.
    struct Case {
        const char* name;
        Pins before, toggled, after;
    };
    // a's 0, 1, 2 sit on the outline line; a's 2, 5, 8 are sewn to b's 0, 3, 6.
    const Case cases[] = {
        {"all free", {}, {{0, 1}, {0, 4}, {1, 4}}, {{0, 1}, {0, 4}, {1, 4}}},
        {"all pinned", {{0, 1}, {0, 4}, {0, 7}, {1, 4}}, {{0, 1}, {0, 4}, {1, 4}}, {{0, 7}}},
        {"mixed in one list", {{0, 3}, {0, 4}, {0, 6}, {0, 7}}, {{0, 4}, {0, 6}, {0, 8}},
         {{0, 3}, {0, 7}, {0, 8}}},
        {"mixed over owners", {{0, 0}, {0, 4}, {1, 1}, {1, 4}},
         {{0, 0}, {0, 1}, {0, 4}, {0, 5}, {1, 4}, {1, 7}}, {{0, 1}, {0, 5}, {1, 1}, {1, 7}}},
    };
    // The seam is listed from both sides, so one lookup finds the partner whichever pattern the
    // vertex belongs to.
    const std::map<VertexPair, VertexPair> sewn = {{{0, 2}, {1, 0}}, {{0, 5}, {1, 3}}, {{0, 8}, {1, 6}},
                                                   {{1, 0}, {0, 2}}, {{1, 3}, {0, 5}}, {{1, 6}, {0, 8}}};
    Pattern* patterns[] = {a, b};
    // The live pin lists as raw pointers. Equality thus asks for the same pins in the same order,
    // which is stricter than the same vertices being pinned.
    struct Lists {
        std::vector<Pin*> a, edge, b;
        bool operator==(const Lists& o) const { return a == o.a && edge == o.edge && b == o.b; }
    };
    auto lists = [&] { return Lists{a->pins.elements, edge->pins.elements, b->pins.elements}; };
    // Goes over all eighteen vertices, so a pin too many shows up as well as one missing. A
    // vertex's own flag follows its own pin only, while the solver also holds the vertex sewn to a
    // pinned one: with a's 8 pinned, b's 6 reads 12 without a pin.
    auto expectPinned = [&](const Pins& pinned, const char* when) {
        SCOPED_TRACE(when);
        for (int p = 0; p < 2; ++p)
            for (uint32_t v = 0; v < 9; ++v) {
                const VertexPair at{p, v};
                EXPECT_EQ(patterns[p]->IsVertexPinned(v), pinned.count(at) != 0) << p << " " << v;
                const auto partner = sewn.find(at);
                const bool held = pinned.count(at) || (partner != sewn.end() && pinned.count(partner->second));
                EXPECT_EQ(Kind(p, int(v)), held ? 12 : 0) << p << " " << v;
            }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no pins and no steps, whatever the case before it left behind.
        cloth->RemoveAllPins(false);
        editor.ClearUndoStack();
        if (!c.before.empty()) cloth->CreatePinsForSelection(c.before);
        const Lists start = lists();
        // Counted after the setup, which makes a step only when the case starts with pins, so the
        // toggle must add exactly one in either situation.
        const size_t steps = Steps();

        cloth->TogglePinsForSelection(c.toggled);
        expectPinned(c.after, "toggled");
        ASSERT_EQ(Steps(), steps + 1);
        auto* record = Last<UnReChangePinList>();
        ASSERT_NE(record, nullptr);
        const Lists toggled = lists();
        // The pins kept, in their order, then the new ones.
        auto kept = [](const std::vector<Pin*>& was, const std::vector<Pin*>& now) {
            std::vector<Pin*> out;
            for (Pin* pin : was)
                if (std::find(now.begin(), now.end(), pin) != now.end()) out.push_back(pin);
            return out;
        };
        size_t made = 0;
        for (auto [was, now] : {std::make_pair(&start.a, &toggled.a), std::make_pair(&start.edge, &toggled.edge),
                                std::make_pair(&start.b, &toggled.b)}) {
            // The surviving pins must be the front of the new list. In "mixed in one list", a
            // keeps the pins of 3 and 7 in that order, and the pin of 8 follows as the single new
            // one.
            const std::vector<Pin*> stay = kept(*was, *now);
            ASSERT_LE(stay.size(), now->size());
            EXPECT_TRUE(std::equal(stay.begin(), stay.end(), now->begin()));
            for (size_t i = stay.size(); i < now->size(); ++i)
                EXPECT_EQ(std::count(record->addedPins.begin(), record->addedPins.end(), (*now)[i]), 1);
            made += now->size() - stay.size();
            // The comparison serves as the index: 1 for a pin of b, 0 for any other, so the line's
            // pins are looked up in a, whose outline it is.
            for (Pin* pin : *now)
                EXPECT_TRUE(patterns[pin->patternId == b->id]->IsVertexPinned(uint32_t(pin->vertex)));
        }
        // Every new pin was found once in the record above. Equal totals now show that the record
        // names no others, such as a pin that was merely kept.
        EXPECT_EQ(record->addedPins.size(), made);
        // Each owner once, with its list from before.
        const std::set<Pattern*> owners(record->change.patterns.begin(), record->change.patterns.end());
        // A set drops repeats, so equal sizes mean that no pattern is recorded twice. There is
        // just one line in the fixture, hence at most one line entry.
        EXPECT_EQ(owners.size(), record->change.patterns.size());
        EXPECT_LE(record->change.lines.size(), 1u);

        editor.Undo();
        EXPECT_TRUE(lists() == start);
        expectPinned(c.before, "undone");
        editor.Redo();
        EXPECT_TRUE(lists() == toggled);
        expectPinned(c.after, "redone");
    }
}

// A pin goes once no step can bring it back: an undone create dropped by
// the next step, a removal or toggle whose step is cleared. A pin a live
// list holds stays, however many steps named it.
TEST_F(PinCommands, PinsNoStepCanBringBackAreDeleted)
{
    // Ids are noted while the pins are still alive. Later a pin may be deleted and its pointer
    // must not be followed, whereas an id can still be looked up.
    auto ids = [](const std::vector<Pin*>& pins) {
        std::vector<int> out;
        for (const Pin* pin : pins) out.push_back(pin->id);
        return out;
    };
    auto alive = [](const std::vector<int>& ids) {
        size_t n = 0;
        for (int id : ids) n += VstTest::IsAlive(id) ? 1 : 0;
        return n;
    };
    // The pins added to a's owning list since it had the given size. That list keeps a pin through
    // its removal from the live list, as long as a step may bring it back.
    auto made = [&](size_t before) {
        return std::vector<Pin*>(a->ownedPins.begin() + std::ptrdiff_t(before), a->ownedPins.end());
    };

    // Created, undone, then another step: the undone pins go.
    size_t owned = a->ownedPins.size();
    cloth->CreatePinsForSelection({{0, 3}, {0, 4}});
    const std::vector<int> undone = ids(made(owned));
    ASSERT_EQ(undone.size(), 2u);
    editor.Undo();
    EXPECT_EQ(alive(undone), 2u) << "redo can still bring them back";
    // The new step ends the chance of a redo, so the two undone pins are deleted and a's owning
    // list is back at its old size. The new pin is put on b so that it does not disturb that
    // count.
    cloth->CreatePinsForSelection({{1, 4}});
    EXPECT_EQ(alive(undone), 0u);
    EXPECT_EQ(a->ownedPins.size(), owned);
    ASSERT_EQ(b->pins.size(), 1u);
    const int kept = b->pins[0]->id;

    // Removed, then the steps cleared: the removed pins go, a pin put back
    // by undo stays.
    owned = a->ownedPins.size();
    cloth->CreatePinsForSelection({{0, 3}, {0, 4}, {0, 7}});
    const std::vector<Pin*> three = made(owned);
    const std::vector<int> removed = ids({three[0], three[1]});
    // Two commands make two steps, so the one undo below brings back only the pin of vertex 7.
    // Clearing then deletes the pins of 3 and 4, which no list holds, and must spare the one that
    // is live again.
    cloth->RemovePinsOfSelection({{0, 3}, {0, 4}});
    cloth->RemovePinsOfSelection({{0, 7}});
    editor.Undo();
    editor.ClearUndoStack();
    EXPECT_EQ(alive(removed), 0u);
    EXPECT_EQ(a->pins.elements, std::vector<Pin*>{three[2]});
    EXPECT_TRUE(VstTest::IsAlive(three[2]->id));
    EXPECT_TRUE(VstTest::IsAlive(kept));

    // A toggle cleared away: the pin it took goes, the one it made stays.
    cloth->TogglePinsForSelection({{0, 7}, {0, 6}});
    ASSERT_EQ(a->pins.size(), 1u);
    Pin* toggled = a->pins[0];
    const int took = three[2]->id;
    editor.ClearUndoStack();
    EXPECT_FALSE(VstTest::IsAlive(took));
    EXPECT_TRUE(VstTest::IsAlive(toggled->id));
    EXPECT_EQ(a->ownedPins.elements, std::vector<Pin*>{toggled});

    // Removing every pin and clearing leaves no pin at all.
    const int last = toggled->id;
    // This reaches b's pin from the start of the test as well. It outlived the earlier clearings
    // because it was live; now that it is out of its list, clearing deletes it too.
    cloth->RemoveAllPins(false);
    editor.ClearUndoStack();
    EXPECT_EQ(alive({last, kept}), 0u);
    EXPECT_TRUE(a->ownedPins.empty());
    EXPECT_TRUE(b->ownedPins.empty());
}

// Steps made and dropped over and over leave the element map as it was.
TEST_F(PinCommands, RepeatedPinStepsDoNotGrowTheElementMap)
{
    const size_t start = ElementIdMap().size();
    const std::set<VertexPair> particles = {{0, 1}, {0, 3}, {0, 4}, {1, 4}, {1, 7}};
    // A round passes through every way a pin can be dropped: 4 loses its pin to the toggle, 6
    // gains one, a removal is undone and then overtaken by removing all. The size is checked after
    // each round, so even one element left behind shows at once.
    for (int round = 0; round < 4; ++round) {
        cloth->CreatePinsForSelection(particles);
        cloth->TogglePinsForSelection({{0, 4}, {0, 6}});
        cloth->RemovePinsOfSelection(particles);
        editor.Undo();
        cloth->RemoveAllPins(false);
        editor.ClearUndoStack();
        EXPECT_EQ(ElementIdMap().size(), start) << round;
    }
}

TEST_F(PinCommands, RemovingTwoPinsOnOneVertexIsUndoneWhole)
{
    cloth->CreatePinsForSelection({{0, 1}});
    Pin* onLine = edge->pins.at(0);
    // A second pin on the same vertex, in the pattern's own list.
    auto* extra = new Pin(0.0f, Vector2(10, 0), 1, 3, a->id);
    // The pin goes in by hand because create would skip a vertex that already has one. It needs
    // both lists: the live one that pins the vertex and the owning one that deletes it.
    a->pins.push_back(extra);
    a->ownedPins.push_back(extra);
    a->ownedPins.ownsElements = true; // as the pattern's own pins make it

    cloth->RemovePinsOfSelection({{0, 1}});
    EXPECT_TRUE(a->pins.empty());
    EXPECT_TRUE(edge->pins.empty()) << "the sweep takes the other pin too";
    EXPECT_EQ(Kind(0, 1), 0);
    auto* record = Last<UnReChangePinList>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->change.patterns, std::vector<Pattern*>{a});
    EXPECT_EQ(record->change.lines, std::vector<Line*>{edge.get()});

    // Both owners must be restored, since the vertex had a pin in each list. Bringing back only
    // one would still leave it pinned and hide the loss.
    editor.Undo();
    EXPECT_EQ(a->pins.elements, std::vector<Pin*>{extra});
    EXPECT_EQ(edge->pins.elements, std::vector<Pin*>{onLine});
    EXPECT_TRUE(a->IsVertexPinned(1));
    EXPECT_EQ(Kind(0, 1), 12);

    // A remove that finds nothing records its own empty step and clears
    // the pick all the same: the first undo takes back that command and
    // changes nothing, the next one the real removal.
    editor.Redo();
    const size_t steps = Steps();
    cloth->pickedParticle = {1, 4};
    cloth->RemovePinsOfSelection({{1, 7}});
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(cloth->pickedParticle, std::make_pair(-1, -1));
    auto* empty = Last<UnReChangePinList>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->change.patterns.empty());
    EXPECT_TRUE(empty->change.lines.empty());
    editor.Undo();
    EXPECT_TRUE(a->pins.empty());
    EXPECT_TRUE(edge->pins.empty());
    editor.Undo();
    EXPECT_EQ(a->pins.elements, std::vector<Pin*>{extra});
    EXPECT_EQ(edge->pins.elements, std::vector<Pin*>{onLine});
}

TEST_F(PinCommands, ASewnPartnerStaysFixedWhenItsOwnPinGoes)
{
    // Both sides of one seam point get a pin. Removing a's clears a's own flag, but the particle
    // must stay fixed for as long as the partner's pin is there.
    cloth->CreatePinsForSelection({{0, 2}, {1, 0}});
    gLibrary.DeselectAll();
    cloth->RemovePinsOfSelection({{0, 2}});
    EXPECT_FALSE(a->IsVertexPinned(2));
    EXPECT_EQ(Kind(0, 2), 12) << "b's 0, sewn to it, still carries a pin";
}

TEST_F(PinCommands, RemoveAllPinsRecordsOnlyTouchedOwners)
{
    cloth->CreatePinsForSelection({{0, 1}, {0, 4}});
    const std::vector<Pin*> pins = {edge->pins.at(0), a->pins.at(0)};
    gLibrary.DeselectAll();
    const size_t steps = Steps();

    // A pick is set beforehand to show that the command clears it even when it removes nothing.
    // Unlike a removal by particles, which records an empty step, this one records none.
    cloth->pickedParticle = {0, 4};
    cloth->RemoveAllPins(true); // no pattern selected
    EXPECT_EQ(a->pins.size(), 1u);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(cloth->pickedParticle, std::make_pair(-1, -1));

    cloth->RemoveAllPins(false);
    EXPECT_TRUE(a->pins.empty());
    EXPECT_TRUE(edge->pins.empty());
    EXPECT_FALSE(a->IsVertexPinned(1));
    EXPECT_EQ(Kind(0, 4), 0);
    // The pins are out of their lists but still alive, because the step needs the same pins for
    // its undo.
    for (Pin* pin : pins) EXPECT_TRUE(VstTest::IsAlive(pin->id));
    auto* record = Last<UnReReleaseAllPins>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->change.patterns, std::vector<Pattern*>{a});
    EXPECT_EQ(record->change.lines, std::vector<Line*>{edge.get()});

    editor.Undo();
    EXPECT_EQ(a->pins.elements, std::vector<Pin*>{pins[1]});
    EXPECT_EQ(edge->pins.elements, std::vector<Pin*>{pins[0]});
    EXPECT_EQ(Kind(0, 4), 12);
    editor.Redo();
    EXPECT_TRUE(a->pins.empty());
    EXPECT_EQ(Kind(0, 4), 0);
}

TEST_F(PinCommands, DeleteSelectedPinsRemovesOnlyThose)
{
    cloth->CreatePinsForSelection({{0, 4}, {1, 4}});
    // New pins come selected. Without this, both would be selected and the deletion would take a's
    // pin too.
    gLibrary.DeselectAll();
    b->pins.at(0)->Select();
    cloth->DeleteSelectedPins();
    EXPECT_TRUE(b->pins.empty());
    EXPECT_EQ(a->pins.size(), 1u);
    EXPECT_EQ(Kind(1, 4), 0);
}

TEST_F(PinCommands, DumpLines)
{
    PinListChange change;
    change.patterns = {a};
    // The line is listed twice so that the pattern and line counts differ in the text; were they
    // equal, a dump that swapped them would pass.
    change.lines = {edge.get(), edge.get()};
    change.previousPatternPins.resize(1);
    change.previousLinePins.resize(2);
    PinList added;
    // A pin on the stack works only as long as the record does not own its added pins; an owning
    // list would try to delete it. The last expectation checks that.
    Pin pin;
    added.push_back(&pin);
    UnReChangePinList list(nullptr, change, {}, {SelectionSnapshot(a)}, added);
    UnReReleaseAllPins all(nullptr, change);

    char buffer[512] = {};
    FILE* f = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(f, nullptr);
    list.Dump(f);
    all.Dump(f);
    // Closing the stream flushes it, so the whole text is in the buffer only after this, before
    // the comparison.
    std::fclose(f);
    EXPECT_STREQ(buffer,
                 "X UnReChangePinList\n"
                 "- patternList size : 1, lineList size : 2, prePatternPinList size : 1, "
                 "preLinePinList.size : 2, BeforeSelectedElement size : 0, AfterSelectedElement "
                 "size : 1, addedPinList size : 1 \n"
                 "X UnReReleaseAllPins\n"
                 "- patternList size : 1, lineList size : 2, prePatternPinList size : 1, "
                 "preLinePinList.size : 2 \n");
    EXPECT_EQ(list.GetUpdateLevel(), 0);
    EXPECT_FALSE(list.addedPins.ownsElements) << "the pattern that made the pin owns it";
}

// ---- Clicks on a pattern and on its pins

TEST_F(PinCommands, ParticleToolClicks)
{
    // A click at (10, 10) hits a's 4 and one at (10, 0) hits a's 1. Ctrl takes away, Shift flips,
    // and both keys together add just as no key does.
    struct Case {
        const char* name;
        int keys;
        bool run;
        float x, y;               // the click on a
        std::set<uint32_t> start; // a's selected particles before
        std::set<uint32_t> after;
    } cases[] = {
        {"plain adds", 0, false, 10, 10, {0}, {0, 4}},
        {"Ctrl removes", ViewKeyCtrl, false, 10, 10, {0, 4}, {0}},
        {"Shift toggles off", ViewKeyShift, false, 10, 10, {4}, {}},
        {"Shift toggles on", ViewKeyShift, false, 10, 10, {}, {4}},
        {"both add", ViewKeyCtrl | ViewKeyShift, false, 10, 10, {}, {4}},
        // On the outline the run is the smooth stretch through the vertex:
        // the bottom edge bends at both its ends.
        {"outline run", 0, true, 10, 0, {}, {1}},
        {"inner run takes every unpinned vertex", 0, true, 10, 10, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"Ctrl run unmarks", ViewKeyCtrl, true, 10, 10, {0, 4}, {}},
        {"Shift run toggles", ViewKeyShift, true, 10, 10, {0, 4}, {1, 2, 3, 5, 6, 7}},
    };
    // The flag is set directly and not by a pin command, which would leave an undo step and break
    // the expectation of none at the end.
    a->SetPinnedFlag(8, true); // never marked by the run
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLibrary.actionMode3D = 13;
        a->selectedParticles = c.start;
        a->hoverFlag = 1;
        HeldKeyState = c.keys;
        Click(a, c.x, c.y, c.run);
        EXPECT_EQ(a->selectedParticles, c.after);
    }
    a->SetPinnedFlag(8, false);
    a->selectedParticles.clear();
    a->hoverFlag = 0;
    HeldKeyState = 0;
    Click(a, 10, 10);
    EXPECT_TRUE(a->selectedParticles.empty()) << "no hover, no pick";
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(PinCommands, PinningToolClicks)
{
    // With this tool a plain click pins the vertex it hits and records one step.
    gLibrary.actionMode3D = 15;
    a->hoverFlag = 1;
    Click(a, 10, 10);
    ASSERT_TRUE(a->IsVertexPinned(4));
    EXPECT_EQ(Steps(), 1u);

    // A click on the pinned vertex goes to its pin, whatever the tool.
    HeldKeyState = ViewKeyCtrl;
    Click(a, 10, 10);
    EXPECT_TRUE(a->IsVertexPinned(4));
    EXPECT_EQ(Steps(), 1u);

    // Ctrl on a free vertex removes nothing but is a command of its own:
    // its empty step is what the next undo takes back.
    Click(a, 20, 20);
    EXPECT_FALSE(a->IsVertexPinned(8));
    EXPECT_EQ(Steps(), 2u);
    // Shift toggles, so the free vertex 8 gets a pin. With both keys the click adds one as a plain
    // click does, and the vertex is marked as selected besides.
    HeldKeyState = ViewKeyShift;
    Click(a, 20, 20);
    EXPECT_TRUE(a->IsVertexPinned(8));
    HeldKeyState = ViewKeyCtrl | ViewKeyShift;
    Click(a, 0, 20);
    EXPECT_TRUE(a->IsVertexPinned(6));
    EXPECT_TRUE(a->selectedParticles.count(6));
}

TEST_F(PinCommands, SelectionToolClicksAndTheWKey)
{
    Click(a, 10, 10);
    EXPECT_TRUE(a->IsSelected());
    HeldKeyState = ViewKeyShift;
    Click(a, 10, 10);
    EXPECT_FALSE(a->IsSelected());
    HeldKeyState = 0;

    b->Select();
    // The key stays down until TearDown clears it. The later click on b is therefore made with W
    // held too, and only the missed pick keeps it from pinning.
    HeldKeys.Set(87, true);
    Click(a, 10, 10);
    EXPECT_TRUE(a->IsVertexPinned(4));
    EXPECT_FALSE(b->IsSelected()) << "W deselects what is not a pin";
    // The clicks leave two steps in all, a selection step below and the pin step on top, so the
    // first undo takes back the pin and the next the selection.
    ASSERT_EQ(Steps(), 2u);
    EXPECT_NE(dynamic_cast<UnReSelection*>(editor.undoStack[0]), nullptr);
    EXPECT_NE(dynamic_cast<UnReChangePinList*>(editor.undoStack[1]), nullptr);

    // A render pick that misses pins nothing.
    MatMesh* mesh = b->GetMatShape(0);
    ASSERT_NE(mesh, nullptr);
    const auto mode = mesh->mesh->mode;
    // Drawn as lines, the mesh gives the pick no triangle to hit, though the ray does pass through
    // b's middle. The mode is put back straight after the click.
    mesh->mesh->mode = IndexedMesh::LINE;
    gLibrary.DeselectAll();
    Click(b, 40, 10);
    mesh->mesh->mode = mode;
    EXPECT_FALSE(b->IsVertexPinned(4));
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(PinCommands, PinClicksActOnTheGroup)
{
    PinGroupCounter = 5;
    cloth->CreatePinsForSelection({{0, 4}, {0, 7}, {1, 4}});
    // The three pins just made are still selected, so this one joins their group and brings it to
    // four pins over both patterns.
    cloth->CreatePinsForSelection({{1, 8}}); // joins the selected group
    PinGroupCounter = 6;
    gLibrary.DeselectAll();
    cloth->CreatePinsForSelection({{1, 7}}); // a group of its own
    gLibrary.DeselectAll();
    std::vector<Pin*> group;
    cloth->CollectPinsWithSerial(5, group);
    ASSERT_EQ(group.size(), 4u);
    auto selectedCount = [&] {
        int n = 0;
        for (Pin* pin : group) n += pin->IsSelected();
        return n;
    };

    // The keys of each click on a's 4 and how many pins of the group are then selected. The clicks
    // build on each other: the first Shift finds all four selected and clears them, the second
    // selects them again, and a repeated Ctrl changes nothing.
    struct Step {
        int keys;
        int selected;
    } steps[] = {{0, 4}, {0, 4}, {ViewKeyCtrl | ViewKeyShift, 4}, {ViewKeyShift, 0},
                 {ViewKeyShift, 4}, {ViewKeyCtrl, 0}, {ViewKeyCtrl, 0}};
    for (const Step& s : steps) {
        HeldKeyState = s.keys;
        Click(a, 10, 10);
        EXPECT_EQ(selectedCount(), s.selected) << "keys " << s.keys;
    }
    // b's pins stand in the order they were made, on 4, 8 and 7, so index 2 is the pin with serial
    // 6.
    EXPECT_FALSE(b->pins.at(2)->IsSelected()) << "the other group";
    EXPECT_EQ(cloth->pickedParticle, std::make_pair(0, 4));

    HeldKeyState = ViewKeyCtrl;
    HeldKeys.Set(87, true);
    Click(a, 10, 10);
    EXPECT_TRUE(a->pins.empty());
    EXPECT_EQ(b->pins.size(), 1u) << "W removes the whole group";

    // Lasso pinning with the run flag pins the rest of the pattern.
    HeldKeys.Clear();
    HeldKeyState = 0;
    gLibrary.actionMode3D = 16;
    // The click lands on b's 7, which still has the one pin left over. The other eight vertices
    // are free and must each get one.
    Click(b, 40, 20, true);
    for (uint32_t v = 0; v < 9; ++v) EXPECT_TRUE(b->IsVertexPinned(v)) << v;
}

} // namespace

namespace {

TEST_F(PinCommands, PinMovesItsParticleAndRestoresItsGroup)
{
    PinGroupCounter = 3;
    cloth->CreatePinsForSelection({{1, 4}, {1, 7}});
    Pin* pin = b->pins.at(0);
    Pin* partner = b->pins.at(1);
    VstTest::ExpectNear(pin->GetPosition(), Vector3(40, 10, 0));

    gLibrary.DeselectAll();
    // Only the first pin of the group is selected, so the move must leave its partner where it
    // was.
    pin->Select();
    pin->Translate(Vector3(0, 0, 5));
    VstTest::ExpectNear(pin->GetPosition(), Vector3(40, 10, 5));
    VstTest::ExpectNear(partner->GetPosition(), Vector3(40, 20, 0)); // only the selected pins move
    pin->attached = true;
    pin->Translate(Vector3(0, 0, 5));
    pin->RotateAboutCenter(Vector3(0, 1, 0), 1.0f, Vector3());
    VstTest::ExpectNear(pin->GetPosition(), Vector3(40, 10, 5)); // an attached pin stays
    pin->attached = false;

    // Both pins are asked, but one snapshot comes out: the group is recorded once, by whichever
    // pin is asked first.
    std::vector<SelectionSnapshot> snapshots;
    pin->CollectSelectionSnapshots(snapshots);
    partner->CollectSelectionSnapshots(snapshots);
    ASSERT_EQ(snapshots.size(), 1u);
    std::vector<Element*> selected3D;
    // The partner itself is not selected. Asked for the 3D selection it answers for its group, and
    // so gives the pin that is.
    partner->CollectSelected3D(selected3D);
    EXPECT_EQ(selected3D, std::vector<Element*>{pin});

    gLibrary.DeselectAll();
    snapshots.front().Restore();
    EXPECT_TRUE(partner->IsSelected()) << "a restored pin brings its group";
}

} // namespace

namespace {

// The render mesh picks its own triangles: in the flat display it must find
// what the pattern's own 3D mesh gives for the same ray.
TEST_F(PinCommands, RenderPickMatchesThePatternsOwnPickInTheFlatDisplay)
{
    // The last point lies on x = 10, the edge between two cells, where both picks have to settle
    // on the same triangle.
    const float points[][2] = {{3, 2}, {17, 4}, {6, 15}, {12, 12}, {19, 19}, {10, 10.5f}};
    MatMesh* mesh = a->GetMatShape(0);
    ASSERT_NE(mesh, nullptr);
    for (const auto& xy : points) {
        SCOPED_TRACE(std::to_string(xy[0]) + ", " + std::to_string(xy[1]));
        const Vector3 start(xy[0], xy[1], 100), end(xy[0], xy[1], -100);
        Vector3 hit;
        // The pattern's own pick gives the triangle, negative for a miss, and puts into the hit's
        // x and y the coordinates compared below with the render mesh's u and v.
        const int own = a->IntersectRay(start, end - start, &hit);
        ASSERT_GE(own, 0);
        // The ray pick has to come first: the particle pick takes no ray and works from what this
        // call left in the mesh.
        mesh->Pick(start, end);
        mesh->PickClothParticle();
        EXPECT_EQ(mesh->pickedTriangle, own);
        EXPECT_NEAR(mesh->pickedU, hit.x, 1e-4f);
        EXPECT_NEAR(mesh->pickedV, hit.y, 1e-4f);
        EXPECT_EQ(cloth->pickedParticle, std::make_pair(0, a->PickVertex3D(start, end - start)));
    }
}

} // namespace
