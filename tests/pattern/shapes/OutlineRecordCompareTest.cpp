// A shape compared with a flattened outline record and its identity lists,
// the record's end-point runs, and the line lookup by identity.
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

// A square whose first line is a curve through one control point; lines
// numbered 1 .. 4.
struct RecordedSquare {
    Shape2D shape;
    std::vector<Vector2> positions;
    std::vector<int> flags;
    std::vector<ElementIdentity> identities;
    RecordedSquare()
    {
        FillColorScheme();
        shape.InitFromPoints({{0, 0}, {50, -10}, {100, 0}, {100, 100}, {0, 100}}, {0, 2, 0, 0, 0}, nullptr, true,
                             false, false);
        shape.UpdateGeometry(false);
        for (size_t i = 0; i < shape.Lines.size(); ++i) {
            shape.Lines[i]->identity.Set("line", int(i) + 1, 7);
            identities.push_back(shape.Lines[i]->identity);
        }
        // Written from the shape: each line's start, then its controls.
        for (const Line* line : shape.Lines) {
            positions.push_back(line->start->position);
            flags.push_back(0);
            for (const Point* c : line->controlPoints) {
                positions.push_back(c->position);
                flags.push_back(2);
            }
        }
    }
};

} // namespace

TEST(OutlineRecordCompare, SplitCurveFlags)
{
    std::vector<unsigned> ends, runs;
    Shape2D::SplitCurveFlags({0, 1, 1, 0, 0, 2}, ends, runs);
    EXPECT_EQ(ends, (std::vector<unsigned>{0, 3, 4}));
    EXPECT_EQ(runs, (std::vector<unsigned>{2, 0, 1}));
}

TEST(OutlineRecordCompare, DiffersFromOutlineRecord)
{
    RecordedSquare r;
    ASSERT_EQ(r.shape.Lines[0]->controlPoints.size(), 1u);
    ASSERT_EQ(r.flags, (std::vector<int>{0, 2, 0, 0, 0}));
    EXPECT_FALSE(r.shape.DiffersFromOutlineRecord(r.positions, r.flags, r.identities, {}));
    // Split over the two lists it still matches.
    const std::vector<ElementIdentity> firstTwo(r.identities.begin(), r.identities.begin() + 2);
    const std::vector<ElementIdentity> rest(r.identities.begin() + 2, r.identities.end());
    EXPECT_FALSE(r.shape.DiffersFromOutlineRecord(r.positions, r.flags, firstTwo, rest));

    struct Case {
        const char* name;
        size_t entry;
        Vector2 shift;
        bool differs;
    };
    const Case cases[] = {
        {"a point 0.2 off", 3, {0.2f, 0}, true},      {"a point 0.05 off", 3, {0, 0.05f}, false},
        {"a control point 0.2 off", 1, {0, 0.2f}, true}, {"a control point 0.05 off", 1, {0.05f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector2> moved = r.positions;
        moved[c.entry] = moved[c.entry] + c.shift;
        EXPECT_EQ(r.shape.DiffersFromOutlineRecord(moved, r.flags, r.identities, {}), c.differs);
    }
    // One control point fewer on the first line.
    std::vector<Vector2> fewer = r.positions;
    std::vector<int> fewerFlags = r.flags;
    fewer.erase(fewer.begin() + 1);
    fewerFlags.erase(fewerFlags.begin() + 1);
    EXPECT_TRUE(r.shape.DiffersFromOutlineRecord(fewer, fewerFlags, r.identities, {}));
    // A line whose identity neither list has, and a listed identity no line
    // carries.
    const std::vector<ElementIdentity> missingOne(r.identities.begin(), r.identities.end() - 1);
    EXPECT_TRUE(r.shape.DiffersFromOutlineRecord(r.positions, r.flags, missingOne, {}));
    EXPECT_TRUE(r.shape.DiffersFromOutlineRecord(r.positions, r.flags, r.identities,
                                                 {ElementIdentity("line", 99, 7)}));
}

TEST(OutlineRecordCompare, FindLineByIdentityIgnoresTheText)
{
    FillColorScheme();
    Pattern pattern(std::vector<Vector2>{{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    for (size_t i = 0; i < pattern.Lines.size(); ++i) pattern.Lines[i]->identity.Set("edge", int(i), 3);
    EXPECT_EQ(pattern.FindLineByIdentity(ElementIdentity("other text", 2, 3)), pattern.Lines[2]);
    EXPECT_EQ(pattern.FindLineByIdentity(ElementIdentity("edge", 2, 4)), nullptr);
    ElementIdentity flagged("edge", 2, 3);
    flagged.flag = true;
    EXPECT_EQ(pattern.FindLineByIdentity(flagged), nullptr);
}
