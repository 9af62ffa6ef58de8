// What pattern lines ask of the built cloth: rest lengths of the springs
// along them (elastic lines shortened by their ratio) and the fold values of
// the wings across internal lines.
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/curves/SubLayer.h"
#include "SmallGarment.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Sartorine;

namespace {

// The rest length the solver uses for the spring.
float EffectiveRestLength(const DeforSartorSpring& s)
{
    // The condition groups as (elastic or lineSpring), so either flag alone brings the ratio in: a
    // 10 mm spring at ratio 0.8 counts as 8 mm, and with neither flag set it stays 10 mm whatever
    // its lineRatio holds.
    return s.elastic || s.lineSpring ? s.restLength * s.lineRatio : s.restLength;
}

class Lines : public VstTest::SmallGarment {
protected:
    // A 2 x 1 grid of 10 mm cells: 0 1 2 along the bottom, 3 4 5 above.
    void SetUp() override
    {
        SmallGarment::SetUp();
        // Creation order matters: this pattern is number 0 in the cloth and the next one number 1,
        // and the sub-layer test compares against these numbers.
        pattern = Grid(2, 1);
        other = Grid(1, 1, 10.0f, Vector2(40, 0));
    }
    // Reads the indices the build stored in the line, so it is meaningful only after
    // BuildSimulationData; the result follows the order of springIndices.
    std::vector<float> RestLengths(const Line& line) const
    {
        std::vector<float> out;
        for (uint32_t s : line.springIndices) out.push_back(EffectiveRestLength(cloth->springs[s]));
        return out;
    }

    Pattern* pattern = nullptr;
    Pattern* other = nullptr;
};

TEST_F(Lines, SpringRestLengthsAlongTheLines)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> vertices;
        // One flag per vertex, or empty for an unbroken line. With {true, true, false} the step
        // from vertex 1 to 2 is left out, so only the spring 0-1 remains.
        std::vector<bool> flags;
        bool elastic;
        std::vector<float> expected;
    };
    // The diagonal of a 10 mm cell is sqrt(200) = 14.142136 mm. Vertices 0 and 2 are 20 mm apart
    // with vertex 1 between them, so no single spring joins them and the list stays empty.
    const Case cases[] = {
        {"plain line", {0, 1, 2}, {}, false, {10.0f, 10.0f}},
        {"elastic line at ratio 0.8", {0, 1, 2}, {}, true, {8.0f, 8.0f}},
        {"a gap before the last vertex", {0, 1, 2}, {true, true, false}, false, {10.0f}},
        {"the diagonal", {0, 4}, {}, false, {14.142136f}},
        {"one vertex", {1}, {}, false, {}},
        {"no spring between the vertices", {0, 2}, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern->Lines.Clear(false);
        Line* line = AddLine(pattern->Lines, c.vertices, c.flags);
        line->elastic = c.elastic;
        // Set for the plain lines too, which shows that a ratio has no effect on the rest length
        // until the line is elastic.
        line->ratio = 0.8f;
        // A stale index that the build has to replace, even where the line finds no spring at all.
        line->springIndices = {99};
        cloth->BuildSimulationData({});
        cloth->ApplyElasticLineRestLengths();
        const std::vector<float> lengths = RestLengths(*line);
        ASSERT_EQ(lengths.size(), c.expected.size());
        for (size_t k = 0; k < lengths.size(); ++k) EXPECT_NEAR(lengths[k], c.expected[k], 1e-4f);
        for (uint32_t s : line->springIndices) EXPECT_EQ(cloth->springs[s].elastic, c.elastic);
    }
}

TEST_F(Lines, InnerShapesAndInactivePatterns)
{
    FabricShape2D* inner = AddInnerShape(pattern, fabric);
    Line* innerLine = AddLine(inner->Lines, {1, 4});
    FabricShape2D* hole = AddInnerShape(pattern, fabric);
    // A hole's line still collects its springs, whereas the wing test below expects a hole to get
    // no fold wings.
    hole->IsHole = true;
    Line* holeLine = AddLine(hole->Lines, {0, 1});
    other->active = false;
    Line* inactiveLine = AddLine(other->Lines, {0, 1});
    // Left over on purpose: the build must empty the list of an inactive pattern's line, not
    // merely skip it.
    inactiveLine->springIndices = {3};
    cloth->BuildSimulationData({});
    cloth->ApplyElasticLineRestLengths();
    EXPECT_EQ(RestLengths(*innerLine), std::vector<float>{10.0f});
    EXPECT_EQ(RestLengths(*holeLine), std::vector<float>{10.0f});
    EXPECT_TRUE(inactiveLine->springIndices.empty());
}

TEST_F(Lines, WingsAcrossInternalLinesTakeTheFoldValues)
{
    // The middle edge 1-4 is shared by triangles 0 and 3: wing 0.
    struct Case {
        const char* name;
        std::vector<uint32_t> vertices;
        bool hole;
        bool active;
        // Wing indices in the order the line runs: {0, 4, 1} crosses the diagonal 0-4 first (wing
        // 1), then the middle edge 4-1 (wing 0), giving {1, 0}. The outline edge 0-1 borders a
        // single triangle, so it has no wing.
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"internal line across the cloth", {1, 4}, false, true, {0}},
        {"both interior edges of one line", {0, 4, 1}, false, true, {1, 0}},
        {"along the outline", {0, 1}, false, true, {}},
        {"a hole's line", {1, 4}, true, true, {}},
        {"inactive pattern", {1, 4}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern->innerShapes.Clear(false);
        FabricShape2D* shape = AddInnerShape(pattern, fabric);
        shape->IsHole = c.hole;
        shape->FoldStrength = 3.0f;
        shape->FoldAngleSine = 0.5f;
        // A stale value, so the cases expecting an empty list also prove that the old indices are
        // cleared.
        shape->BendingWingIndices = {7};
        AddLine(shape->Lines, c.vertices);
        pattern->active = c.active;
        // Keeps one pattern in the cloth when the case switches the first one off, so there is
        // still simulation data to check.
        other->active = true;
        // The build assigns them, and so does every later call.
        cloth->BuildSimulationData({});
        ASSERT_TRUE(cloth->HasSimulationData());
        EXPECT_EQ(shape->BendingWingIndices, c.expected);
        // A repeated call must give the same list, not append the wings a second time.
        cloth->AssignInternalLineBendingWings();
        EXPECT_EQ(shape->BendingWingIndices, c.expected);
        for (int32_t w : c.expected) {
            EXPECT_EQ(cloth->bendingWings[size_t(w)].lengthFactor, 3.0f);
            EXPECT_EQ(cloth->bendingWings[size_t(w)].restAngle, 0.5f);
        }
    }
}

TEST_F(Lines, SubLayersBecomeTheSolverCollisionGroups)
{
    Pattern* third = Grid(1, 1, 10.0f, Vector2(80, 0));
    Pattern outsider;
    auto layer = [](Shape2D* a, Shape2D* b, bool direction) {
        SubLayer s;
        s.first = a;
        s.second = b;
        s.direction = direction;
        return s;
    };
    // The later record of the first pattern replaces the earlier one; a
    // record with a pattern outside the garment is dropped.
    cloth->subLayers = {layer(pattern, other, true), layer(pattern, third, false),
                        layer(&outsider, other, true)};
    cloth->BuildSimulationData({});
    cloth->ApplySubLayers();
    EXPECT_EQ(cloth->layerOrder, (DeforSartor::LayerOrder{{0, {2, false}}}));
    // Indexed by pattern number. Pattern 0 takes group 0 and the third pattern group 2 from the
    // one record that counts; pattern 1 appears only in the replaced and the dropped record, so it
    // stays at -1.
    const int32_t groups[3] = {0, -1, 2};
    for (const auto& [key, s] : cloth->patterns.triangleMap)
        EXPECT_EQ(cloth->triangleRecords[size_t(s)].groupId, groups[key.first]);
}

// A line-property edit reaches the springs of the current garment at once;
// on another garment only the line changes, and its next pass applies it.
TEST_F(Lines, LinePropertyEditsReachTheCurrentGarmentOnly)
{
    ClothController* const kept = gLibrary.currentClothController;
    struct Restore {
        ClothController* kept;
        // Restoring in a destructor also covers a failed ASSERT, which returns from the test early
        // and would otherwise leave the global changed for later tests.
        ~Restore() { gLibrary.currentClothController = kept; }
    } restore{kept};
    Line* line = AddLine(pattern->Lines, {0, 1, 2});
    line->selected = true;
    pattern->clothController = cloth.get();
    cloth->BuildSimulationData({});
    cloth->ApplyElasticLineRestLengths();
    ASSERT_EQ(line->springIndices.size(), 2u);
    const uint32_t spring = line->springIndices[0];
    for (bool isCurrent : {false, true}) {
        SCOPED_TRACE(isCurrent);
        gLibrary.currentClothController = isCurrent ? cloth.get() : nullptr;
        ASSERT_EQ(CurrentGarment() == cloth.get(), isCurrent);
        pattern->SetSelectedLineElastic(false);
        // Brings the spring back to non-elastic in both rounds, so the elastic flag checked below
        // can come only from the edit that follows.
        cloth->ApplyLinePropertiesToSolver();
        pattern->SetSelectedLineElastic(true);
        EXPECT_TRUE(line->elastic);
        EXPECT_EQ(cloth->springs[spring].elastic, isCurrent);
        // The rounds need different values: the first ends with the spring at 0.5, so repeating 50
        // would make an edit that reached the spring indistinguishable from one that did not.
        const int percent = isCurrent ? 40 : 50;
        const float before = cloth->springs[spring].lineRatio;
        ASSERT_NE(before, float(percent) / 100.0f);
        pattern->SetSelectedLineRatio(percent);
        EXPECT_EQ(line->ratio, float(percent) / 100.0f);
        EXPECT_EQ(cloth->springs[spring].lineRatio, isCurrent ? float(percent) / 100.0f : before);
        // For the garment that was not current, this pass is what carries the line's flag and
        // ratio to the spring; for the current one it must leave the values as they are.
        cloth->ApplyLinePropertiesToSolver();
        EXPECT_TRUE(cloth->springs[spring].elastic);
        EXPECT_EQ(cloth->springs[spring].lineRatio, float(percent) / 100.0f);
    }
}

} // namespace
