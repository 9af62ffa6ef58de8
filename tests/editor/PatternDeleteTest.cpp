// Delete in the pattern window and the commands that take garment items away
// whole: what goes with what, one undo step each, and the removed items freed
// only by a record dropped while its removal is applied.
#include "editor/PatternEditor.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/Piping.h"
#include "sewing/SeamLineStitchShape2DPair.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"
#include "support/DocumentFixture.h"
#include "support/EditorGarment.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

using namespace Sartorine;

namespace {

// Marks the points and lines one by one and leaves the shape's own element selection alone, which
// Select() handles. Tests that ask IsSelected() about the shape therefore call both.
void SelectWhole(Shape2D* s)
{
    for (Point* p : s->Points) p->selected = true;
    for (Line* l : s->Lines) l->selected = true;
}

// x and y are in the same coordinates as the corners given to the patterns in SetUp, not relative
// to the pattern: PointOn(b, 250, 25) is the middle of b, which spans x 200 to 300 and y 0 to 50.
ParametricPoint PointOn(Pattern* p, float x, float y)
{
    ParametricPoint point;
    point.pattern = p;
    point.position[0] = x;
    point.position[1] = y;
    return point;
}

// Everything a delete may take away, by pointer, in garment order.
struct GarmentImage {
    // Addresses are compared and not followed, so an image stays usable after its items were taken
    // out of the garment. The twins list runs parallel to the patterns list, one entry per pattern
    // and null where there is no twin.
    std::vector<const void*> patterns, innerShapes, dummies, pairs, bastings, polylines, pipings;
    std::vector<std::pair<const void*, const void*>> subLayers;
    std::vector<const void*> twins;
    // Vector equality also compares positions. An undo that put an item back at the end of its
    // list instead of its old place would fail here, although the same items were present.
    bool operator==(const GarmentImage& o) const
    {
        return patterns == o.patterns && innerShapes == o.innerShapes && dummies == o.dummies &&
               pairs == o.pairs && bastings == o.bastings && polylines == o.polylines &&
               pipings == o.pipings && subLayers == o.subLayers && twins == o.twins;
    }
};

// Lets gtest print a failed comparison. It gives counts without pipings or twins, so two images
// that differ just in order, pipings or twin links print alike.
std::ostream& operator<<(std::ostream& out, const GarmentImage& g)
{
    return out << "patterns " << g.patterns.size() << " inner " << g.innerShapes.size()
               << " dummies " << g.dummies.size() << " pairs " << g.pairs.size() << " bastings "
               << g.bastings.size() << " polylines " << g.polylines.size() << " sub-layers "
               << g.subLayers.size();
}

// Counts the object browser's Delete of pans and arrangement points.
class DeleteFrame : public VstTest::RecordingFrame {
public:
    // These overrides replace the frame's real deletions with counters, so a test can tell which
    // of the two commands the editor forwarded to, and how many times.
    void DeleteSelectedBoundingVolume() override { ++pansDeleted; }
    void DeleteSelectedArrangementPoint() override { ++pointsDeleted; }
    int pansDeleted = 0;
    int pointsDeleted = 0;
};

// Fixture with two sewn patterns, an inner shape, a base line, two tacks, a polyline and a
// sub-layer, so that deleting one item has dependants to take along. Many tests call TearDown and
// SetUp again inside their loop; both must therefore work repeatedly within one test, and the item
// pointers below change with each rebuild.
class PatternDelete : public VstTest::DocumentWithFrame<DeleteFrame> {
protected:
    // Places the items so that each deletion has a different set of dependants. The tack and the
    // sub-layer join a and b and go with either; the avatar tack lies on b alone, the polyline on
    // a alone. The inner seam runs from the inner shape to b, so it goes with a, with b or with
    // the inner shape itself.
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        editor.SetToolMode(PatternEditor::EditPatternMode);
        a = AddGarmentPattern(VstTest::Rectangle(0, 0, 100, 50));
        b = AddGarmentPattern(VstTest::Rectangle(200, 0, 100, 50));
        inner = new Shape2D;
        inner->InitFromPoints(VstTest::Rectangle(20, 10, 20, 20), std::vector<int>(4, 0), nullptr,
                              true, false, false);
        a->innerShapes.push_back(inner);
        // The shape is entered twice: innerShapes is the garment's view, which a delete empties,
        // while the owned list with ownsElements set decides who frees the shape. Taking it out of
        // the first list alone thus leaves it alive for undo. The base line below is set up the
        // same way.
        a->ownedInnerShapes.push_back(inner);
        a->ownedInnerShapes.ownsElements = true;
        a->AddChild(inner);
        inner->UpdateGeometry(false);
        baseLine = new DummyShape2D({{10, 40}, {90, 40}}, {0, 0}, a, DummyShape2D::ORDINARY, false);
        a->dummyShapes.push_back(baseLine);
        a->ownedDummyShapes.push_back(baseLine);
        a->ownedDummyShapes.ownsElements = true;
        pair = Sew(a, 1, b, 3);
        innerPair = Sew(inner, 0, b, 0);
        tack = new Tack(PointOn(a, 50, 25), PointOn(b, 250, 25));
        editor.bastings.push_back(tack);
        avatarTack = new TackOnAvatar;
        avatarTack->clothEnds.push_back(PointOn(b, 210, 10));
        editor.bastings.push_back(avatarTack);
        polyline = new ParametricBasePolyline({PointOn(a, 10, 10), PointOn(a, 90, 10)});
        editor.basePolylines.push_back(polyline);
        SubLayer layer;
        layer.first = a;
        layer.second = b;
        editor.subLayers.push_back(layer);
        editor.RenumberChildren();
    }
    void TearDown() override
    {
        // The history goes first, while the items its records refer to still exist, since dropping
        // a record gives references back and may free what it took out. The lists below then hold
        // just what the garment has at this moment.
        editor.ClearUndoStack();
        // The store deletes the patterns, which delete their shapes.
        for (Pattern* p : editor.patterns) {
            // The pattern leaves the editor's child tree before its last reference is given back,
            // so the tree is not left with a pointer to a freed child.
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        for (SeamLinePair* s : editor.seamLinePairs)
            while (s->referenceCount > 0) s->MinusRefer();
        // Bastings, pipings and polylines are deleted directly, unlike the counted patterns and
        // pairs. Each list is emptied right after its loop so that no later step, nor a second
        // TearDown, meets the deleted pointers.
        for (Basting* s : editor.bastings) delete s;
        editor.bastings.clear();
        for (Piping* s : editor.pipings) delete s;
        editor.pipings.clear();
        for (ParametricBasePolyline* s : editor.basePolylines) delete s;
        editor.basePolylines.clear();
        editor.seamLinePairs.Clear(false);
        editor.subLayers.clear();
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }

    // Registers the pattern in four places: the library's store, the garment's list, the spare
    // garment that holds the counted reference, and the editor's child tree. The geometry is
    // updated first, so the pattern is complete when it enters the lists.
    Pattern* AddGarmentPattern(const std::vector<Vector2>& corners)
    {
        auto* p = new Pattern;
        p->InitFromPoints(corners, std::vector<int>(corners.size(), 0), nullptr, true, false, false);
        p->kind = KindPattern;
        p->UpdateGeometry(false);
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        Hold(p);
        editor.AddChild(p);
        return p;
    }
public:
    // Adds a strip pattern of 300 by 10 above the others and a piping that refers to it. Nothing
    // is sewn to the strip, so a delete of the piping is expected to take these two items and no
    // seam. It runs inside a case's selection step, after SetUp, and hence before the first image
    // is taken.
    Piping* AddPiping()
    {
        auto* strip = new PipingPattern;
        const std::vector<Vector2> corners = VstTest::Rectangle(0, 200, 300, 10);
        strip->InitFromPoints(corners, std::vector<int>(4, 0), nullptr, true, false, false);
        strip->kind = KindPattern;
        strip->UpdateGeometry(false);
        gLibrary.patterns.push_back(strip);
        editor.patterns.push_back(strip);
        Hold(strip);
        editor.AddChild(strip);
        piping = new Piping;
        piping->pattern = strip;
        editor.pipings.push_back(piping);
        return piping;
    }

protected:
    // Sews one whole edge to another: start and end name the same line, with 0 and 1 as the
    // parameters along it. The pair gets one counted reference, matched by its entry in the spare
    // garment.
    SeamLinePair* Sew(Shape2D* s, int ls, Shape2D* t, int lt)
    {
        auto* made = new SeamLinePair;
        const Vector3 red(1, 0, 0);
        made->firstLine.SetWithColor(s, red, s->Lines[size_t(ls)], s->Lines[size_t(ls)], 0, 1, true);
        made->secondLine.SetWithColor(t, red, t->Lines[size_t(lt)], t->Lines[size_t(lt)], 0, 1, true);
        gLibrary.seamLinePairs.push_back(made);
        editor.seamLinePairs.push_back(made);
        ++made->referenceCount;
        editor.spareGarment.seamLinePairs.push_back(made);
        return made;
    }

    // The garment's lists count nothing: its items are held as a read
    // garment's are, by the editor's spare garment, which lets them go when
    // the editor is emptied.
    void Hold(Pattern* p)
    {
        // This is the one reference a pattern has left once the undo history has let it go, which
        // RemovedItemsAreFreedOnlyByAnAppliedRecord checks as a count of 1.
        ++p->referenceCount;
        editor.spareGarment.patterns.push_back(p);
    }

    // Inner shapes and base lines are read through the patterns still in the garment's list. When
    // a pattern goes, its shapes vanish from the image too, although they still belong to it; that
    // is why the case for a also lists its inner shape and base line as gone.
    GarmentImage Image()
    {
        GarmentImage g;
        for (Pattern* p : editor.patterns) {
            g.patterns.push_back(p);
            g.innerShapes.insert(g.innerShapes.end(), p->innerShapes.begin(), p->innerShapes.end());
            g.dummies.insert(g.dummies.end(), p->dummyShapes.begin(), p->dummyShapes.end());
            g.twins.push_back(p->GetTwin());
        }
        g.pairs.assign(editor.seamLinePairs.begin(), editor.seamLinePairs.end());
        g.bastings.assign(editor.bastings.begin(), editor.bastings.end());
        g.polylines.assign(editor.basePolylines.begin(), editor.basePolylines.end());
        g.pipings.assign(editor.pipings.begin(), editor.pipings.end());
        for (const SubLayer& l : editor.subLayers) g.subLayers.emplace_back(l.first, l.second);
        return g;
    }

public: // the case tables reach the garment through the fixture
    // The lambdas take a PatternDelete&, and C++ lets the derived test class reach protected
    // members only through its own type, not through a reference to the base. Whatever the case
    // tables touch must therefore be public.
    PatternEditor& Editor() { return editor; }
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    Shape2D* inner = nullptr;
    DummyShape2D* baseLine = nullptr;
    SeamLinePair* pair = nullptr;
    SeamLinePair* innerPair = nullptr;
    Tack* tack = nullptr;
    TackOnAvatar* avatarTack = nullptr;
    ParametricBasePolyline* polyline = nullptr;
    Piping* piping = nullptr;
};

// Each case: the mode and selection, then what must be gone afterwards.
TEST_F(PatternDelete, DeleteTakesWhatTheSelectionDesignatesWithItsDependantsInOneStep)
{
    struct Case {
        const char* name;
        int mode;
        std::function<void(PatternDelete&)> select;
        std::function<std::vector<const void*>(PatternDelete&)> gone;
        // The default keeps the table short: a case that ends without this value runs with
        // unlinked patterns.
        bool twins = false;
    };
    const Case cases[] = {
        {"pattern with its seams, sub-layer, tack and polyline", 7,
         [](PatternDelete& t) { SelectWhole(t.a); },
         [](PatternDelete& t) {
             // The avatar tack is absent because its one cloth end lies on b. The sub-layer is not
             // listed either, since the loop below works out its removal from the patterns that
             // went.
             return std::vector<const void*>{t.a, t.inner, t.baseLine, t.pair, t.innerPair,
                                             t.tack, t.polyline};
         }},
        {"the other pattern takes the avatar tack", 7, [](PatternDelete& t) { SelectWhole(t.b); },
         [](PatternDelete& t) {
             return std::vector<const void*>{t.b, t.pair, t.innerPair, t.tack, t.avatarTack};
         }},
        {"an inner shape takes only its seam", 7, [](PatternDelete& t) { SelectWhole(t.inner); },
         [](PatternDelete& t) { return std::vector<const void*>{t.inner, t.innerPair}; }},
        {"a base line alone", 7, [](PatternDelete& t) { SelectWhole(t.baseLine); },
         [](PatternDelete& t) { return std::vector<const void*>{t.baseLine}; }},
        {"a twin goes with its pattern", 7, [](PatternDelete& t) { SelectWhole(t.b); },
         [](PatternDelete& t) {
             // With a and b linked as twins, selecting b alone must clear the whole garment, so
             // the list is the union of what the two patterns take singly.
             return std::vector<const void*>{t.a,    t.b,     t.inner,      t.baseLine,
                                             t.pair, t.innerPair, t.tack, t.avatarTack, t.polyline};
         },
         true},
        {"a piping takes its strip pattern", 7,
         [](PatternDelete& t) { t.AddPiping()->Select(); },
         [](PatternDelete& t) {
             return std::vector<const void*>{t.piping, t.piping->pattern};
         }},
        {"a locked pattern stays beside the free one", 7,
         [](PatternDelete& t) {
             // Both patterns are selected but a is locked, so the result must equal that of
             // deleting b alone. The seams and the tack still go, because their other end was on
             // b; a lock does not protect what joins the pattern to a removed one.
             t.a->Locked = true;
             SelectWhole(t.a);
             SelectWhole(t.b);
         },
         [](PatternDelete& t) {
             return std::vector<const void*>{t.b, t.pair, t.innerPair, t.tack, t.avatarTack};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp for the test, so each round first tears down what is there.
        // This gives the case a new garment, with no selection, lock, twin link or undo step left
        // from the round before.
        TearDown();
        SetUp();
        if (c.twins) SymmetricElement::LinkPairs({{a, b}});
        editor.SetToolMode(c.mode);
        c.select(*this);
        // The image is taken after the selection step because that step may add items, as the
        // piping case does. The list of expected losses is also built before the delete, while the
        // piping's pattern can still be read through it.
        const GarmentImage before = Image();
        const std::vector<const void*> gone = c.gone(*this);

        editor.DeleteSelection();
        ASSERT_EQ(editor.undoStack.size(), 1u);
        EXPECT_EQ(editor.undoStack[0]->GetUpdateLevel(), 7);
        const GarmentImage after = Image();
        GarmentImage expected = before;
        // Removes the lost items from the earlier image and keeps the order of the rest. The
        // comparison thus shows two things: the listed items went, and nothing else went or moved.
        auto drop = [&](std::vector<const void*>& list) {
            for (const void* item : gone) list.erase(std::remove(list.begin(), list.end(), item), list.end());
        };
        drop(expected.patterns);
        drop(expected.innerShapes);
        drop(expected.dummies);
        drop(expected.pairs);
        drop(expected.bastings);
        drop(expected.polylines);
        drop(expected.pipings);
        // A sub-layer goes when either of its patterns does. With b deleted, the layer (a, b)
        // counts 0 for its first side and 1 for its second, and the sum 1 marks it as gone.
        auto layerGone = [&](const std::pair<const void*, const void*>& l) {
            return std::count(gone.begin(), gone.end(), l.first) + std::count(gone.begin(), gone.end(), l.second) > 0;
        };
        expected.subLayers.erase(std::remove_if(expected.subLayers.begin(), expected.subLayers.end(), layerGone),
                                 expected.subLayers.end());
        // No remaining pattern keeps a link to a removed one.
        expected.twins.assign(expected.patterns.size(), nullptr);
        EXPECT_EQ(after, expected);
        for (const void* p : before.patterns) {
            // The address was stored from a Pattern*, so the void pointer must first become a
            // Pattern* again. Only from there may it turn into the base class, because that
            // conversion can shift the address. The child tree is then checked to agree with the
            // pattern list.
            auto* pattern = static_cast<Transformer*>(const_cast<Pattern*>(static_cast<const Pattern*>(p)));
            const bool kept = std::count(after.patterns.begin(), after.patterns.end(), p) != 0;
            EXPECT_EQ(editor.children.Contains(pattern), kept);
        }

        // The second round shows that undo and redo leave the step fit to run again, and don't use
        // up the items or positions it stored.
        for (int cycle = 0; cycle < 2; ++cycle) {
            editor.Undo();
            EXPECT_EQ(Image(), before);
            EXPECT_TRUE(editor.children.Contains(a) && editor.children.Contains(b));
            // The list entry and the parent link are separate states, and undo has to restore
            // both. This holds in each case, including those in which the inner shape was not
            // touched.
            EXPECT_TRUE(a->innerShapes.Contains(inner) && inner->parent == a);
            editor.Redo();
            EXPECT_EQ(Image(), after);
        }
    }
}

// What a delete took out is selected no more, while the cloth still lists a
// removed pattern until the next sync (the window's panel and the 3D view
// read the selection from there); undo selects it again, redo not.
TEST_F(PatternDelete, WhatADeleteTookIsNotLeftSelected)
{
    struct Case {
        const char* name;
        std::function<void(PatternDelete&)> select;
        std::function<std::vector<Element*>(PatternDelete&)> gone;
    };
    const Case cases[] = {
        {"a pattern clicked whole",
         [](PatternDelete& t) {
             // Select() marks the pattern as an element, which the checks below read back, while
             // SelectWhole marks the outline that designates it for the delete.
             t.a->Select();
             SelectWhole(t.a);
         },
         [](PatternDelete& t) { return std::vector<Element*>{t.a}; }},
        {"an inner shape",
         [](PatternDelete& t) {
             t.inner->Select();
             SelectWhole(t.inner);
         },
         [](PatternDelete& t) { return std::vector<Element*>{t.inner}; }},
        {"a piping and its strip",
         [](PatternDelete& t) { t.AddPiping()->Select(); },
         [](PatternDelete& t) { return std::vector<Element*>{t.piping}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.select(*this);
        const std::vector<Element*> gone = c.gone(*this);
        editor.DeleteSelection();
        ASSERT_EQ(editor.undoStack.size(), 1u);
        // Asks the elements anew at each call, so the same check serves after the delete and after
        // the redo. The removed elements may still be read here because the undo step keeps them
        // alive.
        const auto anySelected = [&] {
            for (Element* e : gone)
                if (e->IsSelected()) return true;
            return false;
        };
        EXPECT_FALSE(anySelected()) << "after the delete";
        editor.Undo();
        EXPECT_TRUE(gone.front()->IsSelected()) << "after undo";
        editor.Redo();
        EXPECT_FALSE(anySelected()) << "after redo";
    }
}

// Gestures and empty selections change nothing and record nothing; drawing
// tools lose their last drawn point first.
TEST_F(PatternDelete, NothingDeletableRecordsNothing)
{
    struct Case {
        const char* name;
        // The mode decides what Delete means, so the same selection of a can give a different
        // result per row. drawn is the number of points placed before the call and drawnAfter the
        // number expected to remain.
        int mode;
        size_t drawn;
        bool selectA;
        size_t drawnAfter;
    };
    // In the polygon row a is selected and two points are drawn: Delete takes one point, leaving
    // 1, and does not touch a. The inner polygon row goes from 1 to 0 and must stop there as well,
    // without going on to the selection in the same call.
    const Case cases[] = {
        {"nothing selected", 7, 0, false, 0},
        {"polygon drawing steps back one point", 0, 2, true, 1},
        {"inner polygon drawing steps back one point", 3, 1, true, 0},
        {"the sub-layer tool without its action", 32, 0, true, 0},
        {"seam taping keeps the patterns", 41, 0, true, 0},
        {"segment sewing keeps the patterns", 5, 0, true, 0},
        {"free sewing keeps the patterns", 6, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.SetToolMode(c.mode);
        // Points and their kinds are parallel lists, so each step back must shorten both. The
        // checks below compare the two sizes with the same number for that reason.
        editor.drawnPoints.assign(c.drawn, Vector2(1, 1));
        editor.drawnPointKinds.assign(c.drawn, 0);
        if (c.selectA) SelectWhole(a);
        const GarmentImage before = Image();
        editor.DeleteSelection();
        EXPECT_EQ(Image(), before);
        EXPECT_TRUE(editor.undoStack.empty());
        EXPECT_EQ(editor.drawnPoints.size(), c.drawnAfter);
        EXPECT_EQ(editor.drawnPointKinds.size(), c.drawnAfter);
        a->DeselectRecursive();
        editor.drawnPoints.clear();
        editor.drawnPointKinds.clear();
    }
    // Nothing of the garment selected: a selected pan or arrangement point
    // goes to the object browser's Delete.
    Element pan, point;
    pan.kind = 40;
    point.kind = 41;
    editor.SetToolMode(PatternEditor::EditPatternMode);
    // The earlier selection is cleared before each round, so a single element is selected per
    // call. Each counter must then end at exactly 1, which would fail if one call reached both
    // commands.
    for (Element* e : {&point, &pan}) {
        gLibrary.DeselectAll();
        e->Select();
        editor.DeleteSelection();
    }
    EXPECT_EQ(frame.pansDeleted, 1);
    EXPECT_EQ(frame.pointsDeleted, 1);
    EXPECT_TRUE(editor.undoStack.empty());

    // A sewing gesture under way is only cancelled.
    editor.SetToolMode(PatternEditor::SegmentSewingMode);
    // Pattern b is fully selected as well, so the check that it survives shows that the pending
    // seam takes precedence and that the call ends after dropping it.
    editor.pendingSeamLinePairs.push_back(new SeamLinePair);
    SelectWhole(b);
    editor.DeleteSelection();
    EXPECT_TRUE(editor.pendingSeamLinePairs.empty());
    EXPECT_TRUE(editor.patterns.Contains(b));
    EXPECT_TRUE(editor.undoStack.empty());

    // With no drawn point left the polygon tool deletes the selection.
    editor.SetToolMode(0);
    // This is the same mode as the row with two drawn points, where the selection was spared. The
    // loop has emptied the drawn points, so Delete now falls through to the selected pattern.
    SelectWhole(b);
    editor.DeleteSelection();
    EXPECT_FALSE(editor.patterns.Contains(b));
    EXPECT_EQ(editor.undoStack.size(), 1u);
}

// A record dropped while its removal is applied frees what it took out and
// owns, and gives back its own references only: the removed patterns and
// pairs go once the garment's holder lets them go too. One dropped while
// undone frees nothing the garment holds again.
TEST_F(PatternDelete, RemovedItemsAreFreedOnlyByAnAppliedRecord)
{
    for (const bool undoneWhenDropped : {false, true}) {
        SCOPED_TRACE(undoneWhenDropped);
        TearDown();
        SetUp();
        // Ids are taken in advance because the objects may be freed later, when asking them for an
        // id would no longer be allowed. The tack and the polyline carry no outside reference, so
        // the record alone decides about their life.
        const std::vector<int> owned = {tack->GetId(), polyline->GetId()};
        const std::vector<int> ids = {a->GetId(),       inner->GetId(), baseLine->GetId(),
                                      pair->GetId(),    innerPair->GetId(), tack->GetId(),
                                      polyline->GetId()};
        const std::vector<Element*> counted = {a, pair, innerPair};
        const GarmentImage before = Image();
        SelectWhole(a);
        editor.DeleteSelection();
        ASSERT_EQ(editor.undoStack.size(), 1u);
        if (undoneWhenDropped) {
            editor.Undo(); // gives the pattern its selection back
            // Without this, a would still be selected from the undo and the next delete would take
            // it again, instead of the base line alone.
            gLibrary.DeselectAll();
            SelectWhole(baseLine);
            editor.DeleteSelection(); // pushes over the undone step
            // The size is still 1 because the new step replaced the undone one. This drop of an
            // undone record is the case under test: a and its dependants are back in the garment
            // and must survive it.
            ASSERT_EQ(editor.undoStack.size(), 1u);
            EXPECT_TRUE(editor.patterns.Contains(a));
        }
        editor.ClearUndoStack();
        for (int id : owned) EXPECT_EQ(VstTest::IsAlive(id), undoneWhenDropped) << id;
        // The count of 1 is the spare garment's reference in both runs. A record that gave back
        // too little would leave 2, and one that gave back too much would leave 0 or a freed
        // object.
        for (Element* e : counted) EXPECT_EQ(e->referenceCount, 1u) << e->GetId();
        EXPECT_TRUE(VstTest::IsAlive(b->GetId()));
        if (undoneWhenDropped) {
            // The first delete was undone and the second took the base line, the sole entry in the
            // dummies list. The earlier image with that list emptied is thus the exact result.
            GarmentImage expected = before;
            expected.dummies.clear();
            EXPECT_EQ(Image(), expected);
        } else {
            // Emptying the editor drops the spare garment's references, the last ones on a and the
            // two pairs. The inner shape and base line are owned by a and go with it, so none of
            // the recorded ids may be alive.
            editor.ClearAll();
            for (int id : ids) EXPECT_FALSE(VstTest::IsAlive(id)) << id;
        }
    }
}

// The single-item commands: one step each, undone and redone exactly; an
// empty selection of the 3D tools records nothing.
TEST_F(PatternDelete, SingleItemCommandsAreOneStepEach)
{
    struct Case {
        const char* name;
        std::function<void(PatternDelete&)> run;
        std::function<std::vector<const void*>(PatternDelete&)> gone;
        size_t steps;
    };
    // The first two commands and the last name their target or take all of a kind, and so run
    // without a selection. The tack and polyline commands work on selected elements; each has a
    // row with nothing selected, which must give no step.
    const Case cases[] = {
        {"a pattern", [](PatternDelete& t) { t.Editor().DeletePatternWithUndo(t.b); },
         [](PatternDelete& t) {
             return std::vector<const void*>{t.b, t.pair, t.innerPair, t.tack, t.avatarTack};
         },
         1},
        {"an inner shape", [](PatternDelete& t) { t.Editor().DeleteInnerShapeWithUndo(t.a, t.inner); },
         [](PatternDelete& t) { return std::vector<const void*>{t.inner, t.innerPair}; }, 1},
        {"two selected tacks", [](PatternDelete& t) {
             t.tack->Select();
             t.avatarTack->Select();
             t.Editor().DeleteSelectedBastings();
         },
         [](PatternDelete& t) { return std::vector<const void*>{t.tack, t.avatarTack}; }, 1},
        {"no selected tack", [](PatternDelete& t) { t.Editor().DeleteSelectedBastings(); },
         [](PatternDelete&) { return std::vector<const void*>{}; }, 0},
        {"a selected base polyline", [](PatternDelete& t) {
             t.polyline->Select();
             // The result is true here and also in the row without a selected polyline, so it does
             // not tell whether anything was deleted. The number of steps does.
             EXPECT_TRUE(t.Editor().DeleteSelectedBasePolylines());
         },
         [](PatternDelete& t) { return std::vector<const void*>{t.polyline}; }, 1},
        {"no selected base polyline",
         [](PatternDelete& t) { EXPECT_TRUE(t.Editor().DeleteSelectedBasePolylines()); },
         [](PatternDelete&) { return std::vector<const void*>{}; }, 0},
        {"every base line", [](PatternDelete& t) { t.Editor().DeleteAllBaseLines(); },
         [](PatternDelete& t) { return std::vector<const void*>{t.baseLine}; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const GarmentImage before = Image();
        c.run(*this);
        ASSERT_EQ(editor.undoStack.size(), c.steps);
        const GarmentImage after = Image();
        const std::vector<const void*> gone = c.gone(*this);
        // Searches six of the image's lists, enough for the items these cases remove; no case
        // takes a piping. Sub-layers are covered by the comparison of whole images after undo and
        // redo.
        auto holds = [](const GarmentImage& g, const void* item) {
            for (const auto* list : {&g.patterns, &g.innerShapes, &g.dummies, &g.pairs, &g.bastings,
                                     &g.polylines})
                if (std::count(list->begin(), list->end(), item)) return true;
            return false;
        };
        for (const void* item : gone) {
            // Checking that the item was present first keeps the next check from passing for an
            // item that was not in the garment at all.
            EXPECT_TRUE(holds(before, item));
            EXPECT_FALSE(holds(after, item));
        }
        if (c.steps == 0) {
            EXPECT_EQ(after, before);
            continue;
        }
        editor.Undo();
        EXPECT_EQ(Image(), before);
        editor.Redo();
        EXPECT_EQ(Image(), after);
    }
}

// Without base lines "Delete All Baselines" records nothing; with them it
// drops the earlier selection, and undo brings that selection back.
TEST_F(PatternDelete, DeleteAllBaseLinesRestoresTheEarlierSelection)
{
    tack->Select();
    editor.DeleteAllBaseLines();
    ASSERT_EQ(editor.undoStack.size(), 1u);
    // The tack is no base line and is not removed, yet the command clears its selection. The step
    // must therefore remember selections of elements it does not delete.
    EXPECT_FALSE(tack->IsSelected());
    EXPECT_TRUE(a->dummyShapes.empty());
    editor.Undo();
    EXPECT_TRUE(tack->IsSelected());
    EXPECT_TRUE(a->dummyShapes.Contains(baseLine));

    // After the redo no base line is left, so the second call has nothing to take and the stack
    // stays at the one step already there.
    editor.Redo();
    editor.DeleteAllBaseLines();
    EXPECT_EQ(editor.undoStack.size(), 1u);
}

// A pattern with notches is snapshotted by every removal; that alone is no
// reason for a step that would rebuild the whole cloth.
TEST_F(PatternDelete, NotchesAloneRecordNoStep)
{
    b->notchPoints = {{250, 0}, {250, 5}};
    // Takes the base line out of the list without freeing it, so that neither command below has
    // anything to delete. The same object is put back at the end of the test.
    a->dummyShapes.Clear(false);
    tack->Select(); // selected, but not deletable here
    editor.DeleteSelection();
    editor.DeleteAllBaseLines();
    EXPECT_TRUE(editor.undoStack.empty());
    // Both tacks remain although one was selected: Delete in the pattern window leaves bastings to
    // DeleteSelectedBastings.
    EXPECT_EQ(editor.bastings.size(), 2u);
    a->dummyShapes.push_back(baseLine);
}

// Selected corners: a pattern that keeps enough points is shortened in one
// step, taking the seams whose end lines went; one that would keep too few
// goes whole; a shortened outline the checks refuse changes nothing.
TEST_F(PatternDelete, SelectedCornersShortenTheOutlineOrTakeThePatternWhole)
{
    struct Case {
        const char* name;
        bool concave; // a third pattern whose shortened outline crosses itself
        std::vector<int> corners;
        size_t pointsLeft; // 0: the pattern goes
        bool refused;
    };
    // B has four corners. Losing one leaves 3, still an outline; losing two would leave 2, so the
    // whole pattern goes and pointsLeft is 0. In the third row, dropping (500, 0) joins (400, 0)
    // straight to (500, 100). That line passes x 450 at y 50, above the notch at (450, 10), and so
    // cuts the edge from there to (400, 100) near (435.7, 35.7).
    const Case cases[] = {
        {"one corner of B", false, {1}, 3, false},
        {"two opposite corners of B", false, {0, 2}, 0, false},
        {"a corner whose joining line crosses the outline", true, {1}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Catches the messages the editor shows, so that the refused case can require one and the
        // others none. It is built anew in each round and so starts empty.
        VstTest::ScriptedMessages messages;
        Pattern* p = c.concave
                         ? AddGarmentPattern({{400, 0}, {500, 0}, {500, 100}, {450, 10}, {400, 100}})
                         : b;
        // Copies of the pointer lists, not of the points and lines. Undo must bring back the same
        // objects, since seams refer to lines by address and would miss equal but newly made ones.
        const std::vector<Point*> points = p->Points.elements;
        const std::vector<Line*> lines = p->Lines.elements;
        for (int i : c.corners) points[size_t(i)]->selected = true;
        const GarmentImage before = Image();

        editor.DeleteSelection();
        // A refusal must be complete: a message, no step, and the old point and line objects still
        // in their order. The loop then continues, as there is no step to undo.
        if (c.refused) {
            EXPECT_FALSE(messages.Shown().empty());
            EXPECT_TRUE(editor.undoStack.empty());
            EXPECT_EQ(Image(), before);
            EXPECT_EQ(p->Points.elements, points);
            EXPECT_EQ(p->Lines.elements, lines);
            continue;
        }
        EXPECT_TRUE(messages.Shown().empty());
        ASSERT_EQ(editor.undoStack.size(), 1u);
        // B's bottom line went, and with it the seam from the inner shape.
        EXPECT_FALSE(editor.seamLinePairs.Contains(innerPair));
        EXPECT_EQ(editor.patterns.Contains(b), c.pointsLeft > 0);
        EXPECT_EQ(editor.seamLinePairs.Contains(pair), c.pointsLeft > 0);
        if (c.pointsLeft > 0) {
            EXPECT_EQ(b->Points.size(), c.pointsLeft);
            EXPECT_TRUE(b->Lines.IsClosed());
        }
        const GarmentImage after = Image();
        // This includes the new line that closes the gap. Redo has to bring back that same line
        // and not create another. Reading b is valid even when it was deleted whole, because it is
        // still referenced.
        const std::vector<Line*> linesAfter = b->Lines.elements;
        editor.Undo();
        EXPECT_EQ(Image(), before);
        EXPECT_EQ(b->Points.elements, points);
        EXPECT_EQ(b->Lines.elements, lines);
        editor.Redo();
        EXPECT_EQ(Image(), after);
        EXPECT_EQ(b->Lines.elements, linesAfter);
    }
}

// Stitches go before everything else and thick lines next, each alone in one
// step; the removed ones are freed only by a record dropped while applied.
TEST_F(PatternDelete, StitchesThenThickLinesThenPatterns)
{
    for (const bool undoneWhenDropped : {false, true}) {
        SCOPED_TRACE(undoneWhenDropped);
        TearDown();
        SetUp();
        auto* stitch = new OuterLineStitchShape2D;
        auto* keptStitch = new OuterLineStitchShape2D;
        a->OuterLineStitches.push_back(stitch);
        a->OuterLineStitches.push_back(keptStitch);
        auto* stitchPair = new SeamLineStitchShape2DPair;
        pair->stitchPairs.push_back(stitchPair);
        auto* thick = new ThickParametricLine;
        inner->ThickLines.push_back(thick);
        const int ids[] = {stitch->GetId(), stitchPair->GetId(), thick->GetId()};
        stitch->Select();
        // The qualified name picks the flag of the Element base itself, even where a derived class
        // has a member of the same name.
        stitchPair->Element::selected = true;
        thick->Select();
        SelectWhole(a);

        // Four kinds of item are selected at once: an outline stitch, a stitch pair, a thick line
        // and the pattern. This first call may take just the two stitch items; the thick line and
        // the pattern have to wait for the next calls.
        editor.DeleteSelection();
        ASSERT_EQ(editor.undoStack.size(), 1u);
        EXPECT_EQ(a->OuterLineStitches.elements, std::vector<OuterLineStitchShape2D*>{keptStitch});
        EXPECT_TRUE(pair->stitchPairs.empty());
        EXPECT_TRUE(inner->ThickLines.Contains(thick));
        EXPECT_TRUE(editor.patterns.Contains(a));
        editor.Undo();
        EXPECT_EQ(a->OuterLineStitches.size(), 2u);
        EXPECT_TRUE(pair->stitchPairs.Contains(stitchPair));
        editor.Redo();
        EXPECT_FALSE(a->OuterLineStitches.Contains(stitch));

        editor.DeleteSelection();
        ASSERT_EQ(editor.undoStack.size(), 2u);
        EXPECT_TRUE(inner->ThickLines.empty());
        EXPECT_TRUE(editor.patterns.Contains(a));
        editor.Undo();
        EXPECT_TRUE(inner->ThickLines.Contains(thick));
        editor.Redo();

        SelectWhole(a); // undo and redo restore element selections only
        editor.DeleteSelection();
        ASSERT_EQ(editor.undoStack.size(), 3u);
        EXPECT_FALSE(editor.patterns.Contains(a));
        // Puts the pattern back, so a can still be used below. In the run without further undos,
        // the stitch and thick line steps stay applied, and these are the ones that free their
        // items.
        editor.Undo();

        if (undoneWhenDropped) {
            editor.Undo();
            editor.Undo();
            // If the stitches were still selected, the next delete would take them first and leave
            // the base line alone, as stitches have precedence.
            gLibrary.DeselectAll(); // the stitches are selected again
            SelectWhole(baseLine);
            editor.DeleteSelection(); // pushes over the three undone steps
        }
        editor.ClearUndoStack();
        for (int id : ids) EXPECT_EQ(VstTest::IsAlive(id), undoneWhenDropped) << id;
        EXPECT_TRUE(VstTest::IsAlive(keptStitch->GetId()));
        // Frees what is still listed: the kept stitch, and after the undone run the restored items
        // too. It comes after the history is cleared, so no record still refers to them.
        a->OuterLineStitches.Clear(true);
        pair->stitchPairs.Clear(true);
        inner->ThickLines.Clear(true);
    }
}

// The menu's stitch-line deletions on a garment where a carries stitches
// and decorations, its inner shape too, and both a's pair and the inner
// shape's pair carry stitch pairs. Only pairs lying on the current shape
// itself count for it; each delete slot is two steps, undone exactly.
TEST_F(PatternDelete, StitchLineDeletionsTakeTheCurrentShapeOrTheSelection)
{
    auto* aStitch = new OuterLineStitchShape2D;
    auto* aKeptStitch = new OuterLineStitchShape2D;
    auto* innerStitch = new OuterLineStitchShape2D;
    auto* pairStitch = new SeamLineStitchShape2DPair;
    auto* innerPairStitch = new SeamLineStitchShape2DPair;
    auto* aThick = new ThickParametricLine;
    auto* aKeptThick = new ThickParametricLine;
    auto* innerThick = new ThickParametricLine;
    a->OuterLineStitches.push_back(aStitch);
    a->OuterLineStitches.push_back(aKeptStitch);
    inner->OuterLineStitches.push_back(innerStitch);
    pair->stitchPairs.push_back(pairStitch);
    innerPair->stitchPairs.push_back(innerPairStitch);
    a->ThickLines.push_back(aThick);
    a->ThickLines.push_back(aKeptThick);
    inner->ThickLines.push_back(innerThick);

    using Sizes = std::array<size_t, 6>; // a, inner, pair, inner pair, a thick, inner thick
    auto sizes = [&] {
        return Sizes{a->OuterLineStitches.size(), inner->OuterLineStitches.size(),
                     pair->stitchPairs.size(), innerPair->stitchPairs.size(), a->ThickLines.size(),
                     inner->ThickLines.size()};
    };
    const Sizes full = sizes();
    enum Which { OfShape, Selected };
    const struct {
        const char* name;
        Which which;
        Shape2D* current;
        Sizes left;
    } cases[] = {
        {"all of a", OfShape, a, {0, 1, 0, 1, 0, 1}},
        {"selected of a", Selected, a, {1, 1, 0, 1, 1, 1}},
        {"all of the inner shape", OfShape, inner, {2, 0, 1, 0, 2, 0}},
        {"selected anywhere", Selected, nullptr, {1, 0, 0, 0, 1, 0}},
        {"of no shape", OfShape, nullptr, full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gLibrary.DeselectAll();
        // The list type is spelled out because the braces mix two pointer types, from which C++
        // cannot deduce a common element type. The selection is set again in each round, since the
        // deletes and undos of the round before change it.
        for (ParametricLine* line : std::initializer_list<ParametricLine*>{aStitch, innerStitch, aThick, innerThick})
            line->Select();
        pairStitch->Element::selected = innerPairStitch->Element::selected = true;
        editor.pickedShape = c.current;
        const size_t steps = editor.undoStack.size();
        if (c.which == OfShape) {
            editor.DeleteShapeStitches();
            editor.DeleteShapeDecorStitches();
        } else {
            editor.DeleteSelectedStitches();
            editor.DeleteSelectedDecorStitches();
        }
        EXPECT_EQ(sizes(), c.left);
        // Without a current shape, the "of shape" commands must not record even an empty step. The
        // selected variant with no shape goes on, as it does delete.
        if (!c.current && c.which == OfShape) {
            EXPECT_EQ(editor.undoStack.size(), steps);
            continue;
        }
        ASSERT_EQ(editor.undoStack.size(), steps + 2);
        EXPECT_STREQ(editor.undoStack[steps]->ClassName(), "UnReDeleteStitch");
        EXPECT_STREQ(editor.undoStack[steps + 1]->ClassName(), "UnReDeleteDecorStitch");
        editor.Undo();
        editor.Undo();
        EXPECT_EQ(sizes(), full);
        // Equal sizes would not reveal a changed order. The stitch was taken from in front of the
        // kept one and must return there, not to the end.
        EXPECT_EQ(a->OuterLineStitches.elements, (std::vector<OuterLineStitchShape2D*>{aStitch, aKeptStitch}));
        editor.Redo();
        editor.Redo();
        EXPECT_EQ(sizes(), c.left);
        editor.Undo();
        editor.Undo();
        // Dropped while undone: nothing is freed.
        editor.ClearUndoStack();
    }

    // A shape without any stitch still records both steps.
    editor.pickedShape = b;
    // Shape b has no stitches or thick lines in its own lists, though both seams lie on it.
    // Whatever the two steps take is undone before the history is cleared, so the stitch pair
    // checked below is alive again.
    editor.DeleteShapeStitches();
    editor.DeleteShapeDecorStitches();
    EXPECT_EQ(editor.undoStack.size(), 2u);
    editor.Undo();
    editor.Undo();
    editor.ClearUndoStack();
    editor.pickedShape = nullptr;
    for (int id : {aStitch->GetId(), pairStitch->GetId(), aThick->GetId()}) EXPECT_TRUE(VstTest::IsAlive(id));
    a->OuterLineStitches.Clear(true);
    inner->OuterLineStitches.Clear(true);
    pair->stitchPairs.Clear(true);
    innerPair->stitchPairs.Clear(true);
    a->ThickLines.Clear(true);
    inner->ThickLines.Clear(true);
}

// The pairs lying on a shape are its own; those touching its pattern
// through an inner shape count for the pattern menu's queries and for the
// seams shown, which record one step of the pairs that changed.
TEST_F(PatternDelete, SeamCommandsAndPatternQueriesOverTheTouchingPairs)
{
    std::vector<SeamLinePair*> on;
    // The same vector serves all the calls, so each must replace its content. After the call for a
    // it holds the pair; the call for the inner shape must leave the inner pair alone in it, and a
    // null shape must leave it empty.
    editor.CollectPairsOnShape(a, on);
    EXPECT_EQ(on, std::vector<SeamLinePair*>{pair});
    editor.CollectPairsOnShape(inner, on);
    EXPECT_EQ(on, std::vector<SeamLinePair*>{innerPair});
    editor.CollectPairsOnShape(b, on);
    EXPECT_EQ(on, (std::vector<SeamLinePair*>{pair, innerPair}));
    editor.CollectPairsOnShape(nullptr, on);
    EXPECT_TRUE(on.empty());

    using Answers = std::array<bool, 3>; // all active, all inactive, first shown
    auto ask = [&] {
        return Answers{editor.AreAllPatternSeamLinesActive(), editor.AreAllPatternSeamLinesInactive(),
                       editor.IsPatternSeamLineVisible()};
    };
    const struct {
        const char* name;
        Shape2D* current;
        bool pairActive, innerPairActive, pairShown;
        Answers answers;
    } cases[] = {
        {"no shape", nullptr, true, true, true, {false, false, false}},
        {"all active, through the inner shape", inner, true, true, true, {true, false, true}},
        {"one inactive", a, false, true, false, {false, false, false}},
        {"all inactive", b, false, false, true, {false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.pickedShape = c.current;
        pair->SetActivate(c.pairActive);
        innerPair->SetActivate(c.innerPairActive);
        pair->SetShow(c.pairShown);
        EXPECT_EQ(ask(), c.answers);
    }
    editor.pickedShape = nullptr;
    pair->SetActivate(true);
    innerPair->SetActivate(true);
    pair->SetShow(true);

    // SetShow(true) was called just above and seamShown is still false, so the two are separate
    // states. The queries above depend on the first, the command below changes the second.
    ASSERT_FALSE(pair->seamShown);
    gLibrary.DeselectAll();
    editor.SetSelectedSeamsVisible(true);
    EXPECT_TRUE(editor.undoStack.empty());
    innerPair->Select();
    editor.SetSelectedSeamsVisible(true);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReShowHideSeam");
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 5);
    EXPECT_TRUE(innerPair->seamShown);
    pair->Select();
    editor.SetSelectedSeamsVisible(true); // only a's pair changes
    ASSERT_EQ(editor.undoStack.size(), 2u);
    // Both selected pairs are shown already, so no pair changes and no step is added.
    editor.SetSelectedSeamsVisible(true);
    EXPECT_EQ(editor.undoStack.size(), 2u);
    editor.Undo();
    // The undone step held just the outer pair, because the inner one was shown before it. Had the
    // step recorded all the selected pairs, the undo could hide the inner one as well.
    EXPECT_FALSE(pair->seamShown);
    EXPECT_TRUE(innerPair->seamShown);
    editor.Redo();
    EXPECT_TRUE(pair->seamShown);
    editor.SetSelectedSeamsVisible(false);
    EXPECT_FALSE(pair->seamShown || innerPair->seamShown);
    // Hiding two pairs was one step, so a single undo shows both again.
    editor.Undo();
    EXPECT_TRUE(pair->seamShown && innerPair->seamShown);
}

} // namespace

// A drawn pattern is held by its step alone; deleted, the delete step holds
// it once more. Clearing the history (oldest step first, so the drawing step
// goes before the delete step that still holds the pattern) in any state
// gives each reference back once: a pattern the garment no longer lists is
// freed, a listed one is left to the store, and no count goes wrong (the
// fixture records no check, so a reference error fails the test).
TEST_F(PatternDelete, ADrawnPatternDeletedIsReleasedOnceWhateverTheStateTheHistoryIsClearedIn)
{
    // The undo and redo counts pick the state in which the history is cleared, and listed says
    // whether the garment then still has the pattern. Undoing both steps also undoes the drawing,
    // so the pattern is unlisted, as it is when the delete is applied.
    const struct {
        const char* name;
        int undos, redos;
        bool listed;
    } cases[] = {{"delete applied", 0, 0, false},
                 {"delete undone", 1, 0, true},
                 {"both undone", 2, 0, false},
                 {"undone and redone", 2, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Unlike the fixture's patterns, this one is not passed to Hold, so the spare garment has
        // no reference to it. The counts below are those of the undo steps alone: 1 after drawing,
        // 2 after the delete.
        auto* drawn = new Pattern;
        drawn->InitFromPoints(VstTest::Rectangle(0, 300, 100, 50), std::vector<int>(4, 0), nullptr,
                              true, false, false);
        drawn->kind = KindPattern;
        drawn->UpdateGeometry(false);
        editor.AddPatternWithUndo(drawn);
        const int id = drawn->GetId();
        EXPECT_EQ(drawn->referenceCount, 1u);
        gLibrary.DeselectAll();
        SelectWhole(drawn);
        editor.DeleteSelection();
        ASSERT_EQ(editor.undoStack.size(), 2u);
        EXPECT_EQ(drawn->referenceCount, 2u);
        for (int i = 0; i < c.undos; ++i) editor.Undo();
        for (int i = 0; i < c.redos; ++i) editor.Redo();
        editor.ClearUndoStack();
        // An assertion rather than an expectation, because the lines after it read the pattern,
        // which is allowed only if it is alive. For the unlisted cases the loop goes on before any
        // such read.
        ASSERT_EQ(VstTest::IsAlive(id), c.listed);
        if (!c.listed) continue;
        EXPECT_TRUE(editor.patterns.Contains(drawn));
        EXPECT_EQ(drawn->referenceCount, 0u) << "the store collects it once the list lets go";
    }
}
