#include "editor/PatternEditor.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/UBP.h"
#include "sewing/SeamLinePair.h"
#include "support/EditorGarment.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;
using VstTest::EditorGarment;
using VstTest::Rectangle;

namespace {

constexpr float kDistance = 10.0f; // particle distance of every fixture pattern

// Segments and boundary points at the particle distance, one segment per
// line: the junction search is left out, so that lines meeting or crossing
// reach the check unsplit and unmerged.
void Sample(PatternEditor& editor)
{
    editor.segmentSets.Clear(true);
    for (Pattern* p : editor.patterns) {
        p->UpdateLineParameters(true);
        p->CollectBreakParameters();
        p->BuildSegments(editor.segmentSets);
    }
    editor.PrepareSegmentPointCounts();
    for (Pattern* p : editor.patterns) p->BuildBoundaryPoints();
}

// The boundary points of the shape's segments whose representative lies at
// the position.
std::vector<UBP*> EntriesAt(const Shape2D& shape, const Vector2& at, float within = 1e-3f)
{
    std::vector<UBP*> out;
    for (const Segment* s : shape.Segments)
        for (const UBPOnSegment* e : s->Entries)
            if ((e->GetRoot()->Position - at).Length() < within) out.push_back(e->Point);
    return out;
}

size_t Representatives(const Pattern& p)
{
    size_t n = 0;
    for (const UBP* u : p.boundaryPoints) n += u->Parent == u;
    return n;
}

struct Fixture {
    EditorGarment g;
    Pattern* pattern = nullptr;
    Shape2D* inner = nullptr;
    Shape2D* second = nullptr;
};

struct Case {
    std::string name;
    std::function<void(Fixture&)> build;
    // The expected message; empty when the check passes.
    std::string message;
    std::function<void(Fixture&, size_t pointsBefore, size_t rootsBefore)> check;
};

Pattern& Square(Fixture& f, float size = 100.0f)
{
    Pattern& p = f.g.AddPattern(Rectangle(0, 0, size, size));
    p.name = QStringLiteral("Front");
    p.particleDistance = kDistance;
    f.pattern = &p;
    return p;
}

const std::string kTooClose =
    "Error code : W14005 - Outer lines are too close. Please move them apart.Pattern Name : Front";
const std::string kCrossed = "Error code : W14006 - Outer lines are crossed. Please decrease the "
                             "Particle Distance.Pattern Name : Front";

void NothingMerged(Fixture& f, size_t points, size_t roots)
{
    EXPECT_EQ(f.pattern->boundaryPoints.size(), points);
    EXPECT_EQ(Representatives(*f.pattern), roots);
}

} // namespace

TEST(OuterLineCheck, RefusesTouchingAndCrossingOuterLinesAndMergesInnerOnes)
{
    const std::vector<Case> cases = {
        {"outline alone", [](Fixture& f) { Square(f); }, "",
         [](Fixture& f, size_t points, size_t roots) {
             NothingMerged(f, points, roots);
             for (const UBP* u : f.pattern->boundaryPoints) EXPECT_TRUE(u->Merged);
         }},
        {"hole on the outline",
         [](Fixture& f) { f.g.AddInner(Square(f), Rectangle(0, 40, 20, 20), {}, true, true); },
         kTooClose, nullptr},
        {"hole 0.2 inside the outline",
         [](Fixture& f) { f.g.AddInner(Square(f), Rectangle(0.2f, 40, 20, 20), {}, true, true); }, "",
         NothingMerged},
        {"hole crossing the outline",
         // Its samples fall on neither side of x = 0 exactly.
         [](Fixture& f) { f.g.AddInner(Square(f), Rectangle(-7, 40, 20, 20), {}, true, true); },
         kCrossed, nullptr},
        {"inner line 0.3 from the outline",
         // The outline's samples lie 100 / 11 apart: none within 0.5 of x = 59.
         [](Fixture& f) { f.inner = &f.g.AddInner(Square(f), {{59, 0.3f}, {59, 50}}); }, "",
         [](Fixture& f, size_t points, size_t) {
             // A new outline point at the foot, which the line's end joins.
             EXPECT_EQ(f.pattern->boundaryPoints.size(), points + 1);
             const std::vector<UBP*> onOutline = EntriesAt(*f.pattern, {59, 0});
             ASSERT_EQ(onOutline.size(), 1u);
             EXPECT_EQ(f.inner->Segments[0]->Entries[0]->GetRoot(), onOutline[0]->FindRoot());
             EXPECT_TRUE(onOutline[0]->FindRoot()->Sewn);
         }},
        {"inner line 0.6 from the outline",
         [](Fixture& f) { f.inner = &f.g.AddInner(Square(f), {{59, 0.6f}, {59, 50}}); }, "",
         NothingMerged},
        {"inner line ending near a corner",
         [](Fixture& f) { f.inner = &f.g.AddInner(Square(f), {{0.3f, 0.2f}, {40, 40}}); }, "",
         [](Fixture& f, size_t points, size_t) {
             // Joined to the corner point itself, not to a foot beside it.
             EXPECT_EQ(f.pattern->boundaryPoints.size(), points);
             const std::vector<UBP*> corner = EntriesAt(*f.pattern, {0, 0});
             ASSERT_FALSE(corner.empty());
             EXPECT_EQ(f.inner->Segments[0]->Entries[0]->GetRoot(), corner[0]->FindRoot());
         }},
        {"crossing inner lines",
         [](Fixture& f) {
             f.inner = &f.g.AddInner(Square(f), {{20, 53}, {80, 53}});
             f.second = &f.g.AddInner(*f.pattern, {{47, 20}, {47, 80}});
         },
         "",
         [](Fixture& f, size_t points, size_t) {
             // One new point on each line at the crossing, the two merged.
             EXPECT_EQ(f.pattern->boundaryPoints.size(), points + 2);
             const std::vector<UBP*> a = EntriesAt(*f.inner, {47, 53});
             const std::vector<UBP*> b = EntriesAt(*f.second, {47, 53});
             ASSERT_EQ(a.size(), 1u);
             ASSERT_EQ(b.size(), 1u);
             EXPECT_EQ(a[0]->FindRoot(), b[0]->FindRoot());
         }},
        {"crossing at an existing point",
         [](Fixture& f) {
             // The horizontal line's samples lie 60 / 7 apart from x = 20, so
             // one sits 0.05 from the crossing; none of the vertical's is near.
             f.inner = &f.g.AddInner(Square(f), {{20, 53}, {80, 53}});
             f.second = &f.g.AddInner(*f.pattern, {{45.76f, 20}, {45.76f, 80}});
         },
         "",
         [](Fixture& f, size_t points, size_t) {
             EXPECT_EQ(f.pattern->boundaryPoints.size(), points + 1);
             const Vector2 sample(20.0f + 3.0f * 60.0f / 7.0f, 53.0f);
             const std::vector<UBP*> a = EntriesAt(*f.inner, sample);
             const std::vector<UBP*> b = EntriesAt(*f.second, sample);
             ASSERT_EQ(a.size(), 1u);
             ASSERT_EQ(b.size(), 1u);
             EXPECT_EQ(a[0], a[0]->FindRoot());
             EXPECT_EQ(b[0]->FindRoot(), a[0]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.build(f);
        Sample(f.g.editor);
        const size_t points = f.pattern->boundaryPoints.size();
        const size_t roots = Representatives(*f.pattern);
        QString message;
        const bool passed = f.g.editor.CheckOuterLines(message);
        EXPECT_EQ(passed, c.message.empty());
        EXPECT_EQ(message.toStdString(), c.message);
        if (c.check) c.check(f, points, roots);
    }
}

TEST(OuterLineCheck, LooksAtOnePatternAtATimeAndSkipsCurvedPatterns)
{
    // Two patterns lying on each other never refuse each other.
    {
        EditorGarment g;
        for (int k = 0; k < 2; ++k) g.AddPattern(Rectangle(0, 0, 100, 100)).particleDistance = kDistance;
        Sample(g.editor);
        QString message;
        EXPECT_TRUE(g.editor.CheckOuterLines(message));
    }
    // A curved pattern with a hole on its outline is not examined.
    {
        EditorGarment g;
        auto curved = std::make_unique<CurvedPattern>();
        curved->InitFromPoints(Rectangle(0, 0, 100, 100), std::vector<int>(4, 0), nullptr, true,
                               false, false);
        curved->kind = KindPattern;
        curved->particleDistance = kDistance;
        curved->UpdateGeometry(false);
        g.editor.AddChild(curved.get());
        g.editor.patterns.push_back(curved.get());
        g.AddInner(*curved, Rectangle(0, 40, 20, 20), {}, true, true);
        Sample(g.editor);
        QString message;
        EXPECT_TRUE(g.editor.CheckOuterLines(message));
        g.editor.patterns.elements.clear();
        curved->virtualSeamPointPairs.Clear(true);
        curved->ClearSegments();
        for (Shape2D* s : curved->innerShapes) s->DetachFromParent();
        curved->innerShapes.Clear(false);
        curved->DetachFromParent();
    }
}
