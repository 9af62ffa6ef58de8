#include "editor/JunctionSearch.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/VirtualSeamPoint.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"
#include "support/EditorGarment.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Sartorine;
using VstTest::EditorGarment;
using VstTest::Rectangle;

namespace {

// What a run leaves, by shape number (0 the outline, k + 1 inner shape k)
// and line number: every line's break parameters and pair count, and the
// pattern's pairs (shape, line, parameter on each side) in the order made.
struct Place {
    int shape, line;
    float parameter;
    bool operator==(const Place& o) const
    {
        return shape == o.shape && line == o.line && parameter == o.parameter;
    }
};
struct Junctions {
    std::vector<std::vector<float>> breaks;
    std::vector<size_t> linePairs;
    std::vector<std::pair<Place, Place>> pairs;
    bool operator==(const Junctions& o) const
    {
        return breaks == o.breaks && linePairs == o.linePairs && pairs == o.pairs;
    }
};

Junctions Take(Pattern& p)
{
    Junctions j;
    std::vector<Shape2D*> shapes{&p};
    for (Shape2D* s : p.innerShapes) shapes.push_back(s);
    for (Shape2D* s : shapes)
        for (Line* l : s->Lines) {
            j.breaks.push_back(l->divisionParameters);
            j.linePairs.push_back(l->virtualSeamPointPairs.size());
        }
    const auto place = [&](const VirtualSeamPoint& v) {
        const int shape = int(std::find(shapes.begin(), shapes.end(), v.shape) - shapes.begin());
        return Place{shape, v.shape->Lines.IndexOf(v.line), v.parameter};
    };
    for (const VirtualSeamPointPair* v : p.virtualSeamPointPairs)
        j.pairs.emplace_back(place(v->first), place(v->second));
    return j;
}

Junctions Search(EditorGarment& g, uint32_t cells = 0)
{
    SeamLinePairList none;
    JunctionSearch search;
    search.cellRequest = cells;
    g.editor.BuildVirtualSeamPoints(none, search);
    return Take(*g.editor.patterns[0]);
}

float Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// The highest sample of a curve (world y), where a second curve may touch it.
float Apex(const Line& line)
{
    float top = -1e9f;
    for (const Point& s : line.samples) top = std::max(top, s.position.y);
    return top;
}

} // namespace

// One small pattern per case; the junctions it must get, at two cell counts
// (all pieces in one cell, and twice the piece count), and the same again
// on a second run.
TEST(SeamJunctions, SmallPatterns)
{
    struct Case {
        const char* name;
        std::function<void(EditorGarment&, Pattern&)> build;
        std::function<void(Pattern&, const Junctions&)> check;
    };
    const Case cases[] = {
        {"an end on the middle of an outline line: one break, one pair",
         [](EditorGarment& g, Pattern& p) {
             g.AddInner(p, {{50, 50}, {50, 0}});
         },
         [](Pattern& p, const Junctions& j) {
             Line* bottom = p.Lines[0];
             ASSERT_EQ(bottom->divisionParameters.size(), 1u);
             EXPECT_TRUE(Near(bottom->divisionParameters[0], 0.5f));
             ASSERT_EQ(j.pairs.size(), 1u);
             EXPECT_EQ(j.pairs[0].first, (Place{1, 0, 1.0f}));
             EXPECT_EQ(j.pairs[0].second, (Place{0, 0, bottom->divisionParameters[0]}));
             EXPECT_EQ(j.breaks, (std::vector<std::vector<float>>{
                                     bottom->divisionParameters, {}, {}, {}, {}}));
             EXPECT_EQ(j.linePairs, (std::vector<size_t>{1, 0, 0, 0, 1}));
         }},
        {"an end 0.28 from a corner: no break, a pair to each corner end",
         [](EditorGarment& g, Pattern& p) {
             g.AddInner(p, {{50, 50}, {0.2f, 0.2f}});
         },
         [](Pattern&, const Junctions& j) {
             for (const auto& b : j.breaks) EXPECT_TRUE(b.empty());
             // The corner's two ends find the inner end first; the inner
             // end's own two pairs equal theirs and join no line's list.
             const Place inner{1, 0, 1.0f}, bottom{0, 0, 0.0f}, left{0, 3, 1.0f};
             const std::vector<std::pair<Place, Place>> expected{
                 {bottom, inner}, {left, inner}, {inner, bottom}, {inner, left}};
             EXPECT_EQ(j.pairs, expected);
             EXPECT_EQ(j.linePairs, (std::vector<size_t>{1, 0, 0, 1, 2}));
         }},
        {"an end 0.4 from a line, 0.9 from its corner: a break on that line only",
         [](EditorGarment& g, Pattern& p) {
             g.AddInner(p, {{50, 50}, {0.8f, 0.4f}});
         },
         [](Pattern& p, const Junctions& j) {
             ASSERT_EQ(p.Lines[0]->divisionParameters.size(), 1u);
             EXPECT_TRUE(Near(p.Lines[0]->divisionParameters[0], 0.008f));
             ASSERT_EQ(j.pairs.size(), 1u);
             EXPECT_EQ(j.pairs[0].second, (Place{0, 0, p.Lines[0]->divisionParameters[0]}));
         }},
        {"two inner lines crossing in their middles: a break each, one pair",
         [](EditorGarment& g, Pattern& p) {
             g.AddInner(p, {{20, 50}, {80, 50}});
             g.AddInner(p, {{50, 20}, {50, 80}});
         },
         [](Pattern& p, const Junctions& j) {
             Line* h = p.innerShapes[0]->Lines[0];
             Line* v = p.innerShapes[1]->Lines[0];
             ASSERT_EQ(h->divisionParameters.size(), 1u);
             ASSERT_EQ(v->divisionParameters.size(), 1u);
             EXPECT_TRUE(Near(h->divisionParameters[0], 0.5f));
             EXPECT_TRUE(Near(v->divisionParameters[0], 0.5f));
             ASSERT_EQ(j.pairs.size(), 1u);
             EXPECT_EQ(j.pairs[0].first, (Place{1, 0, h->divisionParameters[0]}));
             EXPECT_EQ(j.pairs[0].second, (Place{2, 0, v->divisionParameters[0]}));
         }},
        {"a crossing 0.7 from a line end is ignored",
         [](EditorGarment& g, Pattern& p) {
             g.AddInner(p, {{20, 50}, {80, 50}});
             g.AddInner(p, {{79.3f, 20}, {79.3f, 80}});
         },
         [](Pattern&, const Junctions& j) { EXPECT_TRUE(j.pairs.empty()); }},
        {"a crossing 0.71 from a line end is recorded",
         [](EditorGarment& g, Pattern& p) {
             g.AddInner(p, {{20, 50}, {80, 50}});
             g.AddInner(p, {{79.29f, 20}, {79.29f, 80}});
         },
         [](Pattern& p, const Junctions& j) {
             EXPECT_EQ(j.pairs.size(), 1u);
             EXPECT_EQ(p.innerShapes[0]->Lines[0]->divisionParameters.size(), 1u);
         }},
        {"two curves touching: one pair at the nearest vertex, no more within a particle distance",
         [](EditorGarment& g, Pattern& p) {
             Shape2D& a = g.AddInner(p, {{20, 40}, {50, 50}, {80, 40}}, {0, 2, 0});
             const float y = 2.0f * Apex(*a.Lines[0]) + 0.3f;
             g.AddInner(p, {{20, y - 40}, {50, y - 50}, {80, y - 40}}, {0, 2, 0});
         },
         [](Pattern& p, const Junctions& j) {
             ASSERT_TRUE(p.innerShapes[0]->Lines[0]->IsCurved());
             ASSERT_EQ(j.pairs.size(), 1u);
             EXPECT_EQ(j.pairs[0].first.shape, 1);
             EXPECT_EQ(j.pairs[0].second.shape, 2);
             EXPECT_EQ(p.innerShapes[0]->Lines[0]->divisionParameters.size(), 1u);
             EXPECT_EQ(p.innerShapes[1]->Lines[0]->divisionParameters.size(), 1u);
         }},
        {"outline and hole pieces are never tested against each other",
         [](EditorGarment& g, Pattern& p) {
             g.AddInner(p, Rectangle(0.2f, 10, 20, 20), {}, true, true);
             g.AddInner(p, {{-10, 60}, {10, 60}}, {}, false, true); // an open hole across the side
         },
         [](Pattern&, const Junctions& j) {
             for (const auto& b : j.breaks) EXPECT_TRUE(b.empty());
             EXPECT_TRUE(j.pairs.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Junctions> runs;
        for (uint32_t cells : {1u, 0u}) {
            EditorGarment g;
            Pattern& p = g.AddPattern(Rectangle(0, 0, 100, 100));
            c.build(g, p);
            runs.push_back(Search(g, cells));
            runs.push_back(Search(g, cells)); // the first step undoes the last run
            c.check(p, runs.back());
        }
        EXPECT_EQ(runs[0], runs[1]);
        EXPECT_EQ(runs[0], runs[2]);
        EXPECT_EQ(runs[2], runs[3]);
    }
}

// The seam lines' ends become break parameters and a seam line is listed on
// every line whose start or end it covers, before any junction is looked for.
TEST(SeamJunctions, SeamEndsAndCoveringSeamLines)
{
    EditorGarment g;
    Pattern& p = g.AddPattern(Rectangle(0, 0, 100, 100));
    Pattern& q = g.AddPattern(Rectangle(200, 0, 100, 100));
    SeamLinePair* pair = g.Sew(p, 0, 0.25f, 2, 0.5f, true, q, 1, 0.0f, 1, 1.0f, true);
    SeamLinePairList pairs;
    pairs.push_back(pair);
    g.editor.BuildVirtualSeamPoints(pairs);
    EXPECT_EQ(p.Lines[0]->divisionParameters, std::vector<float>{0.25f});
    EXPECT_EQ(p.Lines[2]->divisionParameters, std::vector<float>{0.5f});
    const std::vector<ParametricLine*> first{&pair->firstLine}, second{&pair->secondLine};
    EXPECT_EQ(p.Lines[0]->coveringSeamLines, first); // its end lies on the stretch
    EXPECT_EQ(p.Lines[1]->coveringSeamLines, first); // covered whole, listed once
    EXPECT_EQ(p.Lines[2]->coveringSeamLines, first);
    EXPECT_TRUE(p.Lines[3]->coveringSeamLines.empty());
    EXPECT_EQ(q.Lines[1]->coveringSeamLines, second);
    EXPECT_EQ(q.Lines[1]->divisionParameters, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_TRUE(p.virtualSeamPointPairs.empty());
}

// Sides of several pairs on a few shapes, the shapes met in no particular
// order: every line lists the sides covering its ends in pair order, as
// each side's own scan of its shape gives them side after side. Backward,
// wrapping and whole-outline sides among them.
TEST(SeamJunctions, CoveringSeamLinesInPairOrderAcrossShapes)
{
    EditorGarment g;
    Pattern& p = g.AddPattern(Rectangle(0, 0, 100, 100));
    Pattern& q = g.AddPattern(Rectangle(200, 0, 100, 100));
    Shape2D& inner = g.AddInner(p, Rectangle(20, 20, 40, 40), {}, true, false);
    SeamLinePairList pairs;
    pairs.push_back(g.Sew(q, 0, 0.5f, 1, 0.5f, true, p, 2, 0.5f, 1, 0.5f, false));
    pairs.push_back(g.Sew(p, 3, 0.5f, 0, 0.5f, true, inner, 0, 0.25f, 3, 0.75f, true));
    pairs.push_back(g.Sew(inner, 1, 0.2f, 2, 0.8f, true, q, 3, 0.5f, 2, 0.2f, false));
    pairs.push_back(g.Sew(p, 0, 0.0f, 0, 0.0f, true, q, 2, 0.0f, 2, 1.0f, true));
    pairs.push_back(g.Sew(q, 1, 0.0f, 1, 1.0f, true, p, 1, 0.0f, 2, 1.0f, true));
    g.editor.BuildVirtualSeamPoints(pairs);

    std::vector<Line*> lines;
    for (Shape2D* s : {static_cast<Shape2D*>(&p), static_cast<Shape2D*>(&q), &inner})
        for (Line* l : s->Lines) lines.push_back(l);
    std::vector<std::vector<ParametricLine*>> listed;
    size_t most = 0;
    for (Line* l : lines) {
        listed.push_back(l->coveringSeamLines);
        most = std::max(most, l->coveringSeamLines.size());
        l->coveringSeamLines.clear();
    }
    for (SeamLinePair* pair : pairs) {
        pair->firstLine.AttachToLines();
        pair->secondLine.AttachToLines();
    }
    for (size_t k = 0; k < lines.size(); ++k)
        EXPECT_EQ(lines[k]->coveringSeamLines, listed[k]) << "line " << k;
    EXPECT_GE(most, 3u); // some line lists sides of three pairs
}

TEST(SeamJunctions, PreviousEdgeStartOnlyAcrossOneSharedPoint)
{
    Point a(Vector2(0, 0)), b(Vector2(1, 0)), c(Vector2(2, 0));
    LineEdgeList edges;
    edges.resize(3);
    edges[0].start = &a;
    edges[0].end = &b;
    edges[0].from = Vector2(5, 6);
    edges[1].start = &b;
    edges[1].end = &c;
    edges[2].start = &a;
    Vector2 at(9, 9);
    EXPECT_TRUE(PatternEditor::PreviousEdgeStart(edges, 1, at));
    EXPECT_EQ(at, Vector2(5, 6));
    EXPECT_FALSE(PatternEditor::PreviousEdgeStart(edges, 2, at));
    EXPECT_EQ(at, Vector2());
    EXPECT_FALSE(PatternEditor::PreviousEdgeStart(edges, 0, at));
}

// Inner lines ending on, near and across the outline, its corners and each
// other: the pair phase always finds the break point the break phase saw.
TEST(SeamJunctions, PairPhaseFindsTheBreaksOfTheBreakPhase)
{
    std::mt19937 random(57);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto jitter = [&](float r) { return (unit(random) * 2.0f - 1.0f) * r; };
    const Vector2 corners[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    size_t pairs = 0, breaks = 0;
    // One editor for every layout: its making is most of a layout's cost.
    EditorGarment g;
    for (int layout = 0; layout < 3000; ++layout) {
        g.Clear();
        Pattern& p = g.AddPattern(Rectangle(0, 0, 100, 100));
        std::vector<Vector2> ends; // earlier ends, for lines that meet them
        const auto place = [&]() -> Vector2 {
            const float near = unit(random) < 0.5f ? 0.7f : 0.1f;
            switch (static_cast<int>(unit(random) * 4.0f)) {
            case 0: { // on or near an outline line
                const int side = static_cast<int>(unit(random) * 4.0f) % 4;
                const Vector2 a = corners[side], b = corners[(side + 1) % 4];
                const Vector2 on = a + (b - a) * unit(random);
                return on + Vector2(jitter(near), jitter(near));
            }
            case 1: // near a corner
                return corners[static_cast<int>(unit(random) * 4.0f) % 4] +
                       Vector2(jitter(1.0f), jitter(1.0f));
            case 2: // near an earlier end
                if (!ends.empty())
                    return ends[static_cast<size_t>(unit(random) * float(ends.size())) %
                                ends.size()] +
                           Vector2(jitter(near), jitter(near));
                [[fallthrough]];
            default: return Vector2(5 + 90 * unit(random), 5 + 90 * unit(random));
            }
        };
        const int lines = 1 + static_cast<int>(unit(random) * 4.0f);
        for (int k = 0; k < lines; ++k) {
            std::vector<Vector2> points{place(), place()};
            if (unit(random) < 0.4f) points.insert(points.begin() + 1, place());
            if ((points[0] - points[1]).Length() < 1.5f ||
                (points.back() - points[points.size() - 2]).Length() < 1.5f)
                continue;
            g.AddInner(p, points);
            ends.push_back(points.front());
            ends.push_back(points.back());
        }
        VstTest::AssertRecorder recorder;
        SeamLinePairList none;
        g.editor.BuildVirtualSeamPoints(none);
        ASSERT_TRUE(recorder.Failures().empty()) << "layout " << layout;
        pairs += p.virtualSeamPointPairs.size();
        for (Shape2D* s : p.innerShapes)
            for (Line* l : s->Lines) breaks += l->divisionParameters.size();
    }
    // The layouts do meet: most of them make junctions.
    EXPECT_GT(pairs, 3000u);
    EXPECT_GT(breaks, 1000u);
}
