// Activating, freezing and strengthening selected patterns in 3D, and the
// seam press, on the sewn rectangles above the sphere.
#include "SphereDrape.h"

#include "graphics/MatShape.h"
#include "sewing/SeamLinePair.h"
#include "undo/UnReShowHide3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

class PatternStates3D : public VstTest::SphereDrape {
protected:
    void SetUp() override
    {
        VstTest::SphereDrape::SetUp();
        BuildSewnGarment();
        garment->BuildSimulationData(std::vector<Mesh*>(garment->colliders));
    }
    static int DrawMode(Pattern* p)
    {
        MatShape* shape = p->GetRenderShape();
        return shape && !shape->meshes.empty() && shape->meshes[0] ? shape->meshes[0]->drawMode : -99;
    }
};

TEST_F(PatternStates3D, ActivatingAndFreezingReportWhatChanged)
{
    gLibrary.DeselectAll();
    right->Select();
    PatternList changed;
    std::vector<bool> active, frozen;
    // Already active: nothing to report.
    garment->SetActiveOfSelectedPatterns(true, changed, active, frozen);
    EXPECT_TRUE(changed.empty());

    garment->SetActiveOfSelectedPatterns(false, changed, active, frozen);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], right);
    EXPECT_EQ(active, std::vector<bool>{true});
    EXPECT_FALSE(right->active);

    // Freezing the inactive pattern: the seam to its active neighbour is
    // switched on and reported.
    seam->activate = false;
    seam->firstLine.Active = seam->secondLine.Active = false;
    changed.elements.clear();
    active.clear();
    frozen.clear();
    SeamLinePairList activated;
    garment->SetFrozenOfSelectedPatterns(changed, active, frozen, activated, true);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(right->frozen);
    EXPECT_FALSE(right->active);
    EXPECT_EQ(DrawMode(right), 3);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], seam);
    EXPECT_TRUE(seam->activate && seam->firstLine.Active && seam->secondLine.Active);

    // Activating a frozen pattern unfreezes it and asks for a fresh
    // collision state.
    garment->Mesh::built = true;
    changed.elements.clear();
    active.clear();
    frozen.clear();
    garment->SetActiveOfSelectedPatterns(true, changed, active, frozen);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(frozen, std::vector<bool>{true});
    EXPECT_TRUE(right->active);
    EXPECT_FALSE(right->frozen);
    EXPECT_EQ(DrawMode(right), 0);
    EXPECT_FALSE(garment->Mesh::built);

    // Strengthening reports only the patterns whose state changes.
    changed.elements.clear();
    garment->SetStrengthenedOfSelectedPatterns(true, changed);
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_TRUE(right->strengthened);
    changed.elements.clear();
    garment->SetStrengthenedOfSelectedPatterns(true, changed);
    EXPECT_TRUE(changed.empty());
}

// The right rectangle turned about the seam line by the angle: down for a
// positive angle.
void BendRight(Pattern* right, float angle)
{
    for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) {
        Vector3& x = right->vertices[v];
        const float r = x.x - 5.0f; // from the seam side at x = 5
        x = Vector3(5.0f + r * std::cos(angle), 350.0f - r * std::sin(angle), x.z);
    }
}

TEST_F(PatternStates3D, PressingTakesTheFoldTheSeamBendsToAndOneUndoGivesItBack)
{
    // The gap closed: both seam sides on one line.
    for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) right->vertices[v].x -= 10.0f;
    PatternList others;
    others.push_back(right);
    float folds[2] = {};
    for (int k = 0; k < 2; ++k) {
        const std::vector<Vector3> flat = Positions(right);
        BendRight(right, k == 0 ? 0.6f : -0.6f);
        seam->SetFoldAngle(0.0f);
        const int steps = editor.currentUndoIndex;
        SeamLinePairList pressed;
        garment->SetSeamFoldsFromShape(left, others, pressed);
        ASSERT_EQ(pressed.size(), 1u);
        EXPECT_EQ(editor.currentUndoIndex, steps + 1);
        folds[k] = seam->GetFoldValue();
        EXPECT_EQ(std::fabs(folds[k]), 1.0f);
        editor.Undo();
        EXPECT_EQ(seam->GetFoldValue(), 0.0f);
        std::copy(flat.begin(), flat.end(), right->vertices.get());
    }
    EXPECT_EQ(folds[0], -folds[1]);

    // A pattern sharing no seam with the listed ones records nothing.
    others.elements.clear();
    others.push_back(left);
    const int steps = editor.currentUndoIndex;
    SeamLinePairList pressed;
    garment->SetSeamFoldsFromShape(left, others, pressed);
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(editor.currentUndoIndex, steps);
}

TEST_F(PatternStates3D, HiddenPatternsComeBackAndAPatternThatLeftKeepsItsBit)
{
    MatShape* shapes[2] = {left->GetRenderShape(), right->GetRenderShape()};
    ASSERT_TRUE(shapes[0] && shapes[1]);
    // The hide command: both hidden, the record keeps both shown.
    for (int k = 0; k < 2; ++k) shapes[k]->shown = false;
    left->shownIn3D = right->shownIn3D = 0;
    UnReShowHide3DPattern record(&editor, {left, right}, {true, true});
    record.Undo(&editor);
    EXPECT_TRUE(shapes[0]->shown && shapes[1]->shown);
    EXPECT_EQ(right->shownIn3D, 1);
    record.Redo(&editor);
    EXPECT_FALSE(shapes[0]->shown || shapes[1]->shown);
    EXPECT_EQ(left->shownIn3D, 0);

    // The left pattern leaves the garment: its bit stays, the right one's
    // is still its own.
    garment->patterns.elements.erase(garment->patterns.elements.begin());
    record.Undo(&editor);
    EXPECT_FALSE(shapes[0]->shown);
    EXPECT_TRUE(shapes[1]->shown);
    EXPECT_EQ(record.shownBits, (std::vector<bool>{true, false}));
    // Back in the garment, it takes the bit it kept.
    garment->patterns.elements.insert(garment->patterns.elements.begin(), left);
    record.Undo(&editor);
    EXPECT_TRUE(shapes[0]->shown);
    EXPECT_FALSE(shapes[1]->shown);
    EXPECT_EQ(record.shownBits, (std::vector<bool>{false, true}));
}

TEST_F(PatternStates3D, SeamAndStrengthenRecordsSwapTheirStateBack)
{
    seam->seamShown = true; // the show-seam command
    UnReShowHideSeam shown(&editor, {seam});
    left->UpdateLevel = right->UpdateLevel = 0;
    EXPECT_EQ(shown.StampUpdateLevel(), 5);
    EXPECT_EQ(left->UpdateLevel, 5);
    EXPECT_EQ(right->UpdateLevel, 5);
    right->UpdateLevel = 7;
    shown.StampUpdateLevel();
    EXPECT_EQ(right->UpdateLevel, 7);
    shown.Undo(&editor);
    EXPECT_FALSE(seam->seamShown);
    shown.Redo(&editor);
    EXPECT_TRUE(seam->seamShown);

    gLibrary.DeselectAll();
    right->Select();
    PatternList changed;
    garment->SetStrengthenedOfSelectedPatterns(true, changed);
    ASSERT_EQ(changed.size(), 1u);
    UnReStrengthenPattern strengthened(&editor, {right}, false);
    strengthened.Undo(&editor);
    EXPECT_FALSE(right->strengthened);
    strengthened.Redo(&editor);
    EXPECT_TRUE(right->strengthened);
    strengthened.Undo(&editor);
    EXPECT_FALSE(right->strengthened);
}

} // namespace

namespace {

using namespace Sartorine;

class PatternStatesDrape : public VstTest::SphereDrape {
protected:
    void SetUp() override
    {
        VstTest::SphereDrape::SetUp();
        BuildSewnGarment();
    }
    void Drape(uint32_t steps)
    {
        if (!garment->HasSimulationData()) garment->BuildSimulationData(std::vector<Mesh*>(garment->colliders));
        DeforSartorProperties properties;
        garment->StepN(DeforSartor::StepWithGravity, steps, properties.timeStep, &properties);
    }
    static float MeanHeight(const Pattern* p)
    {
        double sum = 0.0;
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) sum += p->vertices[v].y;
        return float(sum / p->Mesh3D::vertexCount);
    }
};

TEST_F(PatternStatesDrape, AFrozenPatternKeepsItsPlaceWhileItsNeighbourFalls)
{
    gLibrary.DeselectAll();
    right->Select();
    PatternList changed;
    std::vector<bool> active, frozen;
    SeamLinePairList activated;
    garment->SetFrozenOfSelectedPatterns(changed, active, frozen, activated, true);
    ASSERT_EQ(changed.size(), 1u);
    garment->ResetSimulationData();
    const std::vector<Vector3> kept = Positions(right);
    const float leftStart = MeanHeight(left);
    Drape(30);
    EXPECT_EQ(Positions(right), kept);
    EXPECT_LT(MeanHeight(left), leftStart - 1.0f);
}

TEST_F(PatternStatesDrape, AStrengthenedPatternSagsLessAndItsUndoBringsTheSagBack)
{
    // The right rectangle alone, off the sphere, held flat by pins over all
    // but its outer 60 mm, which stand out as a ledge and bend down. (Over
    // the sphere both hang on it alike: their bending lengths, 9 and 29 mm,
    // are far below its radius.)
    seam->activate = false;
    left->active = false;
    for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) right->vertices[v].x += 600.0f;
    for (uint32_t v = 0; v < right->Mesh2D::vertexCount; ++v) {
        if (right->positions[v].x > kWidth - 60.0f) continue;
        Line* line = nullptr;
        PinList patternBefore, lineBefore;
        ASSERT_TRUE(right->AddPinAtVertex(int(v), line, patternBefore, lineBefore, 1));
    }
    const std::vector<Vector3> start[2] = {Positions(left), Positions(right)};
    auto sag = [&]() {
        garment->ResetSimulationData();
        std::copy(start[0].begin(), start[0].end(), left->vertices.get());
        std::copy(start[1].begin(), start[1].end(), right->vertices.get());
        Drape(30);
        float lowest = 1e30f;
        for (uint32_t v = 0; v < right->Mesh3D::vertexCount; ++v) lowest = std::min(lowest, right->vertices[v].y);
        return lowest;
    };
    const float plain = sag();
    gLibrary.DeselectAll();
    right->Select();
    PatternList changed;
    garment->SetStrengthenedOfSelectedPatterns(true, changed);
    ASSERT_EQ(changed.size(), 1u);
    const float stiff = sag();
    // Plain, the ledge hangs down (about 60 mm); strengthened it bends
    // down less than half that.
    EXPECT_GT(stiff, plain + 20.0f) << plain << " " << stiff;
    UnReStrengthenPattern record(&editor, {right}, false);
    record.Undo(&editor);
    EXPECT_NEAR(sag(), plain, 1e-2f);
}

} // namespace
