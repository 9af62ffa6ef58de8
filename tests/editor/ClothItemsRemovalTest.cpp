// The garment container's removal passes: on a consistent garment they take
// nothing; each broken reference takes exactly its item, order kept. And the
// editor's look-up by id through its pairs and its tree.
#include "editor/ClothItems.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"
#include "support/EditorGarment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Builds a small garment of two patterns, damages one reference in it, runs the container's four
// removal passes and compares what they took with what the case expected. Each case's breakIt does
// the damage and returns the expected losses in the same Removals form that RunPasses fills, so
// the two are compared field by field. Items are told apart by address alone, and order counts.
// The damage takes pointers out of lists but deletes nothing, so the addresses stay good for the
// comparison. A second test looks elements up by id through the editor.
ParametricPoint On(Pattern* p)
{
    ParametricPoint point;
    point.pattern = p;
    return point;
}

std::vector<Vector2> RectOutline(float x)
{
    return {{x, 0}, {x + 100, 0}, {x + 100, 50}, {x, 50}};
}

// Holds bare addresses for comparison and owns nothing. A sub-layer is a value without a lasting
// address, so its first pattern stands for it.
struct Removals {
    std::vector<const void*> pairs, subLayers, bastings, polylines;
};

// Runs the four passes in their order and lists what each took out.
Removals RunPasses(ClothItems& items)
{
    Removals r;
    SeamLinePairList pairs;
    std::vector<SubLayer> layers;
    // The last two passes hand nothing back, so their lists are copied beforehand and whatever is
    // absent afterwards counts as removed, in the original order.
    const std::vector<Basting*> bastings = items.bastings;
    const std::vector<ParametricBasePolyline*> polylines = items.basePolylines;
    items.ExtractIncompleteSeamLinePairs(pairs);
    items.ExtractOrphanSubLayers(layers);
    items.RemoveOrphanBastings();
    items.RemoveOrphanBasePolylines();
    r.pairs.assign(pairs.begin(), pairs.end());
    for (const SubLayer& l : layers) r.subLayers.push_back(l.first);
    for (Basting* b : bastings)
        if (std::find(items.bastings.begin(), items.bastings.end(), b) == items.bastings.end())
            r.bastings.push_back(b);
    for (ParametricBasePolyline* p : polylines)
        if (std::find(items.basePolylines.begin(), items.basePolylines.end(), p) ==
            items.basePolylines.end())
            r.polylines.push_back(p);
    pairs.Clear(false);
    return r;
}

TEST(ClothItemsRemoval, EachBrokenReferenceTakesExactlyItsItem)
{
    struct Case {
        const char* name;
        // Breaks the garment; answers what must go (pairs, sub-layers by
        // first pattern, bastings, polylines).
        std::function<Removals(VstTest::EditorGarment&, Pattern&, Pattern&, Shape2D&)> breakIt;
    };
    const Case cases[] = {
        {"nothing broken", [](auto&, auto&, auto&, auto&) { return Removals(); }},
        {"a start line gone",
         [](VstTest::EditorGarment& g, Pattern& a, Pattern&, Shape2D&) {
             a.Lines.elements.erase(a.Lines.begin() + 1);
             return Removals{{g.editor.seamLinePairs[0]}, {}, {}, {}};
         }},
        {"an end line gone",
         [](VstTest::EditorGarment& g, Pattern&, Pattern& b, Shape2D&) {
             b.Lines.elements.erase(b.Lines.begin() + 3);
             return Removals{{g.editor.seamLinePairs[0]}, {}, {}, {}};
         }},
        {"an inner shape taken out",
         [](VstTest::EditorGarment& g, Pattern& a, Pattern&, Shape2D& inner) {
             // Only pair 1 starts on the inner shape; pair 0 joins the two outlines.
             a.innerShapes.elements.clear();
             return Removals{{g.editor.seamLinePairs[1]}, {}, {}, {}};
         }},
        {"a pattern gone takes its seams, sub-layer, tack and polyline",
         [](VstTest::EditorGarment& g, Pattern& a, Pattern&, Shape2D&) {
             // Pair 1 goes too, because its inner shape belongs to a. The sub-layer of b with
             // itself and the avatar tack on b do not need a, so they stay.
             g.editor.patterns.elements.erase(g.editor.patterns.begin());
             return Removals{{g.editor.seamLinePairs[0], g.editor.seamLinePairs[1]},
                             {&a},
                             {g.editor.bastings[0]},
                             {g.editor.basePolylines[0]}};
         }},
        {"the other pattern gone takes the avatar tack too",
         [](VstTest::EditorGarment& g, Pattern& a, Pattern&, Shape2D&) {
             // Both pairs end on b, and both sub-layers and both tacks refer to it. The polyline
             // lies on a alone and stays. The null entry stands for b and is replaced before the
             // comparison.
             g.editor.patterns.elements.erase(g.editor.patterns.begin() + 1);
             return Removals{{g.editor.seamLinePairs[0], g.editor.seamLinePairs[1]},
                             {&a, nullptr},
                             {g.editor.bastings[0], g.editor.bastings[1]},
                             {}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh garment for each case keeps one case's damage out of the next.
        VstTest::EditorGarment g;
        Pattern& a = g.AddPattern(RectOutline(0));
        Pattern& b = g.AddPattern(RectOutline(200));
        Shape2D& inner = g.AddInner(a, {{20, 10}, {40, 10}, {40, 30}}, {}, true);
        // The cases name pairs by index, so the push order matters: pair 0 runs from a to b, pair
        // 1 from the inner shape to b.
        g.editor.seamLinePairs.push_back(g.Sew(a, 1, 0, 1, 1, true, b, 3, 0, 3, 1, true));
        g.editor.seamLinePairs.push_back(g.Sew(inner, 0, 0, 0, 1, true, b, 0, 0, 0, 1, true));
        SubLayer both, twice;
        both.first = &a;
        both.second = &b;
        twice.first = twice.second = &b; // stays while b does
        g.editor.subLayers = {both, twice};
        auto tack = std::make_unique<Tack>(On(&a), On(&b));
        auto avatarTack = std::make_unique<TackOnAvatar>();
        avatarTack->clothEnds.push_back(On(&b));
        g.editor.bastings = {tack.get(), avatarTack.get()};
        ParametricPoint p0 = On(&a), p1 = On(&a);
        p1.position[0] = 50;
        auto polyline = std::make_unique<ParametricBasePolyline>(std::vector<ParametricPoint>{p0, p1});
        // A polyline without points refers to no pattern, so no case expects it to go.
        auto empty = std::make_unique<ParametricBasePolyline>(std::vector<ParametricPoint>{});
        g.editor.basePolylines = {polyline.get(), empty.get()};
        // Copies of the lists that breakIt may cut, taken while they are whole.
        const std::vector<Line*> linesA = a.Lines.elements, linesB = b.Lines.elements;
        const std::vector<Shape2D*> innerShapes = a.innerShapes.elements;

        Removals expected = c.breakIt(g, a, b, inner);
        // The case lists the second sub-layer by a null first entry.
        for (const void*& s : expected.subLayers)
            if (!s) s = &b;
        const size_t pairsBefore = g.editor.seamLinePairs.size();
        const Removals got = RunPasses(g.editor);
        EXPECT_EQ(got.pairs, expected.pairs);
        EXPECT_EQ(got.subLayers, expected.subLayers);
        EXPECT_EQ(got.bastings, expected.bastings);
        EXPECT_EQ(got.polylines, expected.polylines);
        // Shows that the pairs really left the garment's list and were not merely copied to the
        // output.
        EXPECT_EQ(g.editor.seamLinePairs.size(), pairsBefore - expected.pairs.size());
        // The garment's own lists as they were, so the fixture can undo.
        a.Lines.elements = linesA;
        b.Lines.elements = linesB;
        a.innerShapes.elements = innerShapes;
        // The tacks and polylines belong to the unique_ptrs above, which are destroyed before g.
        // Emptying the lists keeps the garment from holding pointers to freed objects.
        g.editor.bastings.clear();
        g.editor.basePolylines.clear();
    }
}

TEST(ClothItemsRemoval, EditorFindsByIdThroughItsPairsThenItsTree)
{
    VstTest::EditorGarment g;
    Pattern& a = g.AddPattern(RectOutline(0));
    Pattern& b = g.AddPattern(RectOutline(200));
    Shape2D& inner = g.AddInner(a, {{20, 10}, {40, 10}, {40, 30}}, {}, true);
    SeamLinePair* pair = g.Sew(a, 1, 0, 1, 1, true, b, 3, 0, 3, 1, true);
    g.editor.seamLinePairs.push_back(pair);
    EXPECT_EQ(g.editor.FindById(g.editor.GetId()), &g.editor);
    EXPECT_EQ(g.editor.FindById(pair->GetId()), pair);
    EXPECT_EQ(g.editor.FindById(inner.GetId()), &inner);
    EXPECT_EQ(g.editor.FindById(b.GetId()), &b);
    // An id that matches nothing gives null.
    EXPECT_EQ(g.editor.FindById(-12345), nullptr);
}

} // namespace
