// The validity checks of a pattern: each step failing alone and first, with
// and without its message, the crossing test, and the duplicated-points
// message.
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/ColorScheme.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

// Every shape in these tests is built inside a test body, so the colour scheme is already filled
// by the time the first Shape2D or Pattern is initialised.
class PatternValidity : public ::testing::Test {
protected:
    void SetUp() override { FillColorScheme(); }
};

// A pattern whose outline's local frame is the world frame; it owns the
// inner shapes it is given.
struct ValidityPiece {
    Pattern pattern;
    // By default the outline is a square of side 100 from the origin, and the hole and graphic
    // positions in the cases are chosen against it. An empty list skips the initialisation, so a
    // test can put in its own points and lines.
    explicit ValidityPiece(const std::vector<Vector2>& outline = {{0, 0}, {100, 0}, {100, 100}, {0, 100}})
    {
        if (!outline.empty()) pattern.InitFromPointsStraight(outline, nullptr, true, false, false);
        pattern.kind = KindPattern;
        // The inner shapes come from plain new in AddHole; this flag gives their deletion to the
        // list.
        pattern.ownedInnerShapes.ownsElements = true;
    }
    // With hole false the shape is built and registered the same way, and only the flag passed to
    // InitFromPointsStraight differs. That lets a case show that a rule applies to holes alone.
    Shape2D* AddHole(const std::vector<Vector2>& points, bool hole = true)
    {
        auto* shape = new Shape2D();
        shape->InitFromPointsStraight(points, nullptr, true, hole, false);
        // The shape goes into three places: the child list for its parent, innerShapes as a shape
        // of the pattern, and ownedInnerShapes for its lifetime.
        pattern.AddChild(shape);
        pattern.innerShapes.push_back(shape);
        pattern.ownedInnerShapes.push_back(shape);
        return shape;
    }
    void AddGraphic(float size, const Vector2& centre)
    {
        pattern.printTextures->push_back(new PrintTexture(&pattern, size, size, centre));
    }
};

// The first point is the corner with the lowest x and y. Cases that depend on where a hole's first
// point lies rely on this: Square(90, 40, 20) starts at (90, 40), inside the default outline, and
// reaches x = 110 outside it.
std::vector<Vector2> Square(float x, float y, float size)
{
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

// The tests compare these texts in full, so punctuation counts too.
const char* const kPointsTooClose = "Points are too close together. Please move or remove a point.";
const char* const kLinesTooClose = "Too close lines or points. Please move them apart.";
const char* const kHolesOverlap = "Hole shapes should not be overlapped";
const char* const kHoleOutside = "Hole shape should be inside of pattern.";
const char* const kGraphicOutside = "Graphics must be placed on the inside of the pattern.";
const char* const kCrossing = "Boundary lines and/or holes are intersecting.";

} // namespace

TEST_F(PatternValidity, EachCheckFailsAloneAndFirstWithItsMessage)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything; each one
        // works only on the piece it is handed.
        void (*build)(ValidityPiece&);
        const char* message; // null: the pattern passes
    };
    const std::vector<Case> cases = {
        {"valid with a hole", [](ValidityPiece& p) { p.AddHole(Square(40, 40, 20)); }, nullptr},
        // A 0.05 mm line, with overlapping holes that would fail later too.
        {"short line",
         [](ValidityPiece& p) {
             // This replaces the default outline. The closing line from (0, 0.05) to (0, 0) is the
             // short one. The holes span 10 to 40 and 20 to 50, so getting the points message
             // shows that line length is checked before hole overlap.
             p.pattern.InitFromPointsStraight({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0.05f}},
                                              nullptr, true, false, false);
             p.pattern.kind = KindPattern;
             p.AddHole(Square(10, 10, 30));
             p.AddHole(Square(20, 20, 30));
         },
         kPointsTooClose},
        {"hole 0.05 from the outline", [](ValidityPiece& p) { p.AddHole(Square(10, 0.05f, 20)); },
         kLinesTooClose},
        {"spike", [](ValidityPiece& p) {
             // The third point sits 0.05 above the middle of the first line, while the lines
             // meeting there are at least 50 long. The failure is therefore about distance to
             // another line, not about a short line.
             p.pattern.InitFromPointsStraight({{0, 0}, {100, 0}, {50, 0.05f}, {100, 100}, {0, 100}},
                                              nullptr, true, false, false);
             p.pattern.kind = KindPattern;
         },
         kLinesTooClose},
        // Crossing bars: neither holds the other's first point.
        {"holes crossing",
         [](ValidityPiece& p) {
             p.AddHole({{10, 10}, {40, 10}, {40, 40}, {10, 40}});
             p.AddHole({{20, 5}, {30, 5}, {30, 45}, {20, 45}});
         },
         kHolesOverlap},
        {"hole inside a hole",
         [](ValidityPiece& p) {
             p.AddHole(Square(10, 10, 40));
             // The sides stay 10 apart and never cross, so the overlap shows only through one hole
             // containing the other.
             p.AddHole(Square(20, 20, 10));
         },
         kHolesOverlap},
        // Internal shapes that are not holes may overlap.
        {"internal shapes overlap",
         [](ValidityPiece& p) {
             p.AddHole(Square(10, 10, 40), false);
             p.AddHole(Square(20, 20, 10), false);
         },
         nullptr},
        {"hole outside", [](ValidityPiece& p) { p.AddHole(Square(200, 200, 20)); }, kHoleOutside},
        {"graphic outside", [](ValidityPiece& p) { p.AddGraphic(10, Vector2(300, 300)); },
         kGraphicOutside},
        {"graphic covering the pattern", [](ValidityPiece& p) { p.AddGraphic(400, Vector2(50, 50)); },
         nullptr},
        {"graphic on the pattern", [](ValidityPiece& p) { p.AddGraphic(10, Vector2(50, 50)); }, nullptr},
        // Partly outside: its first point lies inside, so only the crossing
        // test finds it.
        {"hole crossing the outline", [](ValidityPiece& p) { p.AddHole(Square(90, 40, 20)); },
         kCrossing},
        {"outline crossing itself",
         [](ValidityPiece& p) {
             // The second line, (100, 0) to (0, 100), and the closing line, (100, 100) to (0, 0),
             // cross at (50, 50).
             p.pattern.InitFromPointsStraight({{0, 0}, {100, 0}, {0, 100}, {100, 100}}, nullptr,
                                              true, false, false);
             p.pattern.kind = KindPattern;
         },
         kCrossing},
    };
    for (const Case& c : cases) {
        // A fresh piece for each case, so no hole or graphic carries over to the next.
        ValidityPiece piece;
        c.build(piece);
        {
            // The inner block ends this recorder before the quiet one below is made, so each sees
            // the messages of one call.
            VstTest::ScriptedMessages messages;
            EXPECT_EQ(piece.pattern.CheckValidity(true), c.message == nullptr) << c.what;
            if (c.message) {
                // Exactly one message means the checks stop at the first failure. The assertion is
                // fatal because the next line reads element 0.
                ASSERT_EQ(messages.Shown().size(), 1u) << c.what;
                EXPECT_EQ(messages.Shown()[0].text, QString::fromLatin1(c.message)) << c.what;
            } else {
                EXPECT_TRUE(messages.Shown().empty()) << c.what;
            }
        }
        VstTest::ScriptedMessages quiet;
        EXPECT_EQ(piece.pattern.CheckValidity(false), c.message == nullptr) << c.what;
        EXPECT_TRUE(quiet.Shown().empty()) << c.what;
    }
}

TEST_F(PatternValidity, CrossingTestComparesThePointCounts)
{
    ValidityPiece crossing;
    crossing.AddHole(Square(90, 40, 20));
    ValidityPiece inside;
    inside.AddHole(Square(40, 40, 20));
    inside.AddHole(Square(10, 10, 20));
    // One recorder serves the calls below, so the order matters: the silent failure and the pass
    // must leave it empty before the last call adds its single message.
    VstTest::ScriptedMessages messages;
    EXPECT_FALSE(crossing.pattern.CheckBoundaryIntersections(false));
    EXPECT_TRUE(inside.pattern.CheckBoundaryIntersections(true));
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_FALSE(crossing.pattern.CheckBoundaryIntersections(true));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, QString::fromLatin1(kCrossing));

    // A point a damaged record left without a value fails the test, not
    // the mesher's internal check.
    ValidityPiece damaged;
    damaged.pattern.Points[2]->position.x = std::numeric_limits<float>::quiet_NaN();
    // Created before the call so that an internal check failing inside it would be recorded.
    VstTest::AssertRecorder checks;
    EXPECT_FALSE(damaged.pattern.CheckBoundaryIntersections(false));
    EXPECT_TRUE(checks.Failures().empty());
}

TEST_F(PatternValidity, DuplicatedPointsNameThePatternAndThePoints)
{
    // Points 1 and 2 are 0.05 apart, and the message counts points from zero. True here means a
    // fault was found, the reverse of CheckValidity.
    ValidityPiece triangle({{0, 0}, {50, 0}, {50, 0.05f}});
    triangle.pattern.index = 2;
    VstTest::ScriptedMessages messages;
    EXPECT_TRUE(triangle.pattern.HasTooClosePoints(false));
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_TRUE(triangle.pattern.HasTooClosePoints(true));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              QStringLiteral("Two successive points are duplicated. Please remove a point. "
                             "(Pattern: 2, Points: 1 and 2)"));

    // Exactly 0.1 mm passes; a short line of an inner shape counts too.
    ValidityPiece wide({{0, 0}, {50, 0}, {50, 0.1f}});
    EXPECT_FALSE(wide.pattern.HasTooClosePoints(true));
    // All three sides are under 0.1: 0.05, about 0.078 and 0.06.
    wide.AddHole({{10, 0.02f}, {10.05f, 0.02f}, {10, 0.08f}});
    EXPECT_TRUE(wide.pattern.HasTooClosePoints(false));

    // One closed curved line (a round piece) is never reported.
    ValidityPiece round(std::vector<Vector2>{});
    // The point is both start and end of the line, so the gap between its ends is zero although
    // the curve itself is long. It is listed once, and OwnedPoints deletes it once.
    auto* p = new Point(Vector2(0, 0));
    round.pattern.Points.push_back(p);
    round.pattern.OwnedPoints.push_back(p);
    round.pattern.OwnedPoints.ownsElements = true;
    auto* circle = new Line(p, p, {{20, -10}, {20, 30}}, Line::CUBIC_CURVE, ElementIdentity(),
                            ElementIdentity());
    round.pattern.Lines.push_back(circle);
    round.pattern.OwnedLines.push_back(circle);
    round.pattern.OwnedLines.ownsElements = true;
    EXPECT_FALSE(round.pattern.HasTooClosePoints(true));
    // Still the one message from the triangle: neither the wide outline nor the round piece added
    // another.
    EXPECT_EQ(messages.Shown().size(), 1u);
}

TEST_F(PatternValidity, LineParametersRunForwardsOnEveryOutline)
{
    ValidityPiece piece;
    Shape2D* hole = piece.AddHole(Square(40, 40, 20));
    piece.pattern.UpdateAll();
    EXPECT_TRUE(piece.pattern.HasOrderedLineParameters());
    // A line whose range runs backwards, then one that starts before the
    // line ahead of it.
    std::swap(hole->Lines[1]->listStart, hole->Lines[1]->listEnd);
    EXPECT_FALSE(piece.pattern.HasOrderedLineParameters());
    // Restored first, so the next failure can come only from the outline.
    std::swap(hole->Lines[1]->listStart, hole->Lines[1]->listEnd);
    piece.pattern.Lines[2]->listStart = piece.pattern.Lines[1]->listStart;
    EXPECT_FALSE(piece.pattern.HasOrderedLineParameters());
}
