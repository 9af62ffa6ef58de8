// A garment through its file records: two meshed rectangles sewn along their
// facing sides, made into a cloth as the sync makes it, are written as the
// garment body (pattern list, seam pairs with their sides' vertex lists, the
// empty trim sections), then the controller block; read back and built by
// the load constructor, with no seam build on the read patterns, the garment
// simulates like the one the new-garment constructor builds. Before either is simulated, a drag's end
// finds the held flags of every mesh, meshed or read.
#include "ClothControllerFixture.h"

#include "core/RecordStream.h"
#include "editor/PatternEditor.h"
#include "pattern/seams/SegmentSet.h"
#include "support/PatternMeshing.h"
#include "support/RecordFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr float kWidth = 120.0f;
constexpr float kDepth = 160.0f;
constexpr float kGap = 10.0f;
constexpr float kDistance = 30.0f;

class LoadedGarment : public VstTest::ClothGarment {
protected:
    void TearDown() override
    {
        if (loaded) delete loaded->renderNode;
        loaded.reset();
        for (Pattern* p : loadedItems.patterns) --p->referenceCount;
        for (SeamLinePair* p : loadedItems.seamLinePairs) --p->referenceCount;
        loadedItems.seamLinePairs.Clear(false);
        loadedItems.patterns.Clear(false);
        while (!target.children.empty()) target.children[0]->DetachFromParent();
        ClothGarment::TearDown();
    }

    // A kWidth x kDepth rectangle meshed by the mesher, flat at height 300
    // with its 2D x along x from x0.
    Pattern* Rectangle(float x0)
    {
        auto* p = new Pattern(std::vector<Vector2>{{0, 0}, {kWidth, 0}, {kWidth, kDepth}, {0, kDepth}});
        p->SetFabric(fabric);
        p->particleDistance = kDistance;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        ++p->referenceCount;
        VstTest::PrepareForMeshing(*p, sets);
        p->BuildMesh(false, false);
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
            p->vertices[v] = Vector3(x0 + p->positions[v].x, 300.0f, -p->positions[v].y);
        return p;
    }

    // The vertices on the 2D side x = side, along y.
    static std::vector<uint32_t> Side(const Pattern* p, float side)
    {
        std::vector<uint32_t> out;
        for (uint32_t v = 0; v < p->Mesh2D::vertexCount; ++v)
            if (std::fabs(p->positions[v].x - side) < 1e-3f) out.push_back(v);
        std::sort(out.begin(), out.end(),
                  [p](uint32_t i, uint32_t j) { return p->positions[i].y < p->positions[j].y; });
        return out;
    }

    // The seam's two sides: the outline line along each side, and one
    // covered segment through its vertices, as the seam build leaves them.
    void CoverSeam(SeamLinePair& pair, Pattern* left, Pattern* right)
    {
        pair.firstLine.CoveredSegments = {Covering(left, Side(left, kWidth))};
        pair.secondLine.CoveredSegments = {Covering(right, Side(right, 0.0f))};
    }

    struct Drape {
        int32_t particles = 0;
        uint32_t springs = 0;
        uint32_t wings = 0;
        std::vector<bool> sewn;
        std::vector<Vector3> positions;
    };

    // Built, then three ticks.
    static Drape Simulate(ClothController& c)
    {
        c.BuildSimulationData({});
        Drape d;
        d.particles = c.clothVertexCount;
        d.springs = c.springCount;
        d.wings = c.bendingWingCount;
        for (SeamLinePair* pair : c.seamLinePairs)
            d.sewn.push_back(pair->sewn && ClothController::IsPairSewable(pair));
        DeforSartorProperties properties;
        c.StepN(DeforSartor::StepWithGravity, 3, properties.timeStep, &properties);
        d.positions.assign(c.positions.begin(), c.positions.begin() + c.clothVertexCount);
        return d;
    }

    SegmentSetList sets;
    PatternEditor target; // the editor the file is read into
    ClothItems loadedItems;
    std::unique_ptr<ClothController> loaded;
};

TEST_F(LoadedGarment, ReadGarmentSimulatesLikeTheNewOne)
{
    Pattern* left = Rectangle(-0.5f * kGap - kWidth);
    Pattern* right = Rectangle(0.5f * kGap);
    left->index = 0;
    right->index = 1;
    for (Pattern* p : {left, right}) {
        ASSERT_GT(p->GetVertexCount(), 0u);
        EXPECT_EQ(p->vertexFlagsA.size(), p->GetVertexCount());
        EXPECT_EQ(p->vertexFlagsB.size(), p->GetVertexCount());
    }
    ASSERT_GE(Side(left, kWidth).size(), 4u);
    ASSERT_EQ(Side(left, kWidth).size(), Side(right, 0.0f).size());
    auto* seam = new SeamLinePair;
    seam->firstLine.Set(left, left->Lines[1], left->Lines[1], 0.0f, 1.0f, true);
    seam->secondLine.Set(right, right->Lines[3], right->Lines[3], 0.0f, 1.0f, true);
    CoverSeam(*seam, left, right);
    seam->sewn = true;
    gLibrary.seamLinePairs.push_back(seam);
    editor.seamLinePairs.push_back(seam);
    ++seam->referenceCount;

    // Saved as a garment is: its cloth made, which matched the seam's sides.
    ClothController& made = NewController();
    ASSERT_FALSE(seam->firstLine.MeshVertexIndices.empty());
    // The body's records in the file's order: the pattern list, the seam
    // pairs, then the sub-layer, piping, basting and polyline counts (none
    // here); then the controller block without size data.
    const std::string bytes = VstTest::Written([&](FILE* f) {
        RecordWriter out(f);
        bool ok = editor.patterns.Write(f) && editor.seamLinePairs.Write(f);
        for (int section = 0; section < 4; ++section) out.WriteI32(0);
        return ok && out.Ok();
    }) + std::string(1, '\0') + "library";
    const Drape madeDrape = Simulate(made);
    ASSERT_GT(madeDrape.particles, 0);
    ASSERT_EQ(madeDrape.sewn, std::vector<bool>{true});

    VstTest::Stream in(bytes);
    std::vector<Fabric*> fabrics;
    ASSERT_TRUE(loadedItems.patterns.Read(in.File(), 241, &target, "/tmp/garment.sgm", 0, 0, false,
                                          fabrics, 0));
    ASSERT_EQ(loadedItems.patterns.size(), 2u);
    for (Pattern* p : loadedItems.patterns) gLibrary.patterns.push_back(p);
    ASSERT_TRUE(loadedItems.seamLinePairs.Read(in.File(), 241, &target, 0, QString("/tmp/")));
    ASSERT_EQ(loadedItems.seamLinePairs.size(), 1u);
    RecordReader sections(in.File());
    for (int section = 0; section < 4; ++section) {
        int32_t count = -1;
        ASSERT_TRUE(sections.ReadI32(count));
        EXPECT_EQ(count, 0);
    }
    Pattern* readLeft = loadedItems.patterns[0];
    Pattern* readRight = loadedItems.patterns[1];
    EXPECT_EQ(readLeft->Mesh3D::vertexCount, left->Mesh3D::vertexCount);
    // A read garment has no seam segments: its sides are the file's.
    EXPECT_TRUE(loadedItems.seamLinePairs[0]->firstLine.CoveredSegments.empty());

    uint8_t missing = 9;
    bool ok = false;
    loaded = std::make_unique<ClothController>(in.File(), 241, loadedItems, std::vector<Mesh*>{},
                                               DeforSartorProperties(), gLibrary.clothDisplayState,
                                               uint8_t(1), missing, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(in.Position(), long(bytes.size() - 7)) << "the library section is left";
    EXPECT_TRUE(loadedItems.seamLinePairs[0]->sewn);
    EXPECT_FALSE(loaded->HasSimulationData());
    for (Pattern* p : {readLeft, readRight}) {
        EXPECT_EQ(p->vertexFlagsA.size(), p->GetVertexCount());
        EXPECT_EQ(p->vertexFlagsB.size(), p->GetVertexCount());
        EXPECT_TRUE(std::all_of(p->vertexFlagsA.begin(), p->vertexFlagsA.end(), [](uint8_t f) { return f == 0; }));
    }
    {
        VstTest::AssertRecorder recorder;
        loaded->ReleaseHeldParticles();
        EXPECT_TRUE(recorder.Failures().empty());
    }
    // A copy with its meshes has its own flags.
    const std::unique_ptr<Pattern> copy(new Pattern(*readLeft, false, Vector2(), true, false, false, 0));
    EXPECT_EQ(copy->vertexFlagsA.size(), readLeft->GetVertexCount());
    EXPECT_EQ(copy->vertexFlagsB.size(), readLeft->GetVertexCount());
    // As the loader goes on.
    loaded->RebuildVertexJoins(false);
    loaded->ResetSimulationData();

    const Drape read = Simulate(*loaded);
    EXPECT_EQ(read.particles, madeDrape.particles);
    EXPECT_EQ(read.springs, madeDrape.springs);
    EXPECT_EQ(read.wings, madeDrape.wings);
    EXPECT_EQ(read.sewn, madeDrape.sewn);
    ASSERT_EQ(read.positions.size(), madeDrape.positions.size());
    bool fell = false;
    for (size_t k = 0; k < read.positions.size(); ++k) {
        EXPECT_NEAR((read.positions[k] - madeDrape.positions[k]).Length(), 0.0f, 1e-3f) << k;
        fell = fell || read.positions[k].y < 299.0f;
    }
    EXPECT_TRUE(fell);
}

} // namespace
