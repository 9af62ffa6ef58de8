// A button head made from a preset on the sewn garment over the sphere
// (SphereDrape.h): tied by its tacks it drapes with the cloth it sits on;
// without them it is a loose piece that nothing holds to its place.
#include "SphereDrape.h"
#include "support/ButtonPresets.h"
#include "support/DrapeTicks.h"
#include "support/TickingView.h"

#include "core/FileContainer.h"
#include "sewing/ButtonHead.h"
#include "sewing/ButtonStyleBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Sartorine;

namespace {

class ButtonDrape : public VstTest::SphereDrape {
protected:
    // Two seconds after the pre-stages: the tied head has come to rest with
    // its cloth, a loose one has slid off its place or fallen off the
    // sphere.
    static constexpr int kTicks = 60;

    // The head on the left pattern's triangle nearest to the 2D point, with
    // its tacks built when tied; then the garment over the sphere and two
    // seconds of ticks. The head's centre's distance from its host point.
    float DrapeButton(bool tied, Vector2 at)
    {
        const QString folder = VstTest::MakeScratchFolder();
        const QString path = folder + "/head.btn";
        EXPECT_TRUE(VstTest::WriteButtonPreset(path, folder + "/work", VstTest::DefaultButtonFiles(false),
                                               FileKindBtn));
        style = new ButtonHeadStyle(path);
        gLibrary.buttonHeadStyles.push_back(style);
        EXPECT_TRUE(style->IsRead());

        left = Rectangle(-0.5f * kGap - kWidth);
        right = Rectangle(0.5f * kGap);
        leftSide = Side(left, kWidth);
        rightSide = Side(right, 0.0f);
        seam = Sew(left, leftSide, right, rightSide, false);

        int32_t nearest = 0;
        float best = 1e30f;
        for (uint32_t t = 0; t < left->Mesh2D::triangleCount; ++t) {
            Vector2 c;
            for (int k = 0; k < 3; ++k) c += left->positions[left->triangles[size_t(t) * 3 + size_t(k)]] / 3.0f;
            if ((c - at).Length() < best) best = (c - at).Length(), nearest = int32_t(t);
        }
        ParametricPoint point;
        const float third[3] = {1.0f / 3, 1.0f / 3, 1.0f / 3};
        point.Set(left, nearest, third);
        head = new ButtonHead(style, {point}, {0});
        head->SetFabric(fabric);
        gLibrary.patterns.push_back(head);
        editor.patterns.push_back(head);
        ++head->referenceCount;
        left->buttons.push_back(head);
        if (tied) head->RebuildTacks();

        NewGarmentOnSphere();
        garment->SetSimulating(true);
        VstTest::ViewSteps view(*garment);
        view.RunPreStages();
        for (int k = 0; k < kTicks; ++k) view.Tick();
        EXPECT_TRUE(garment->HasSimulationData());
        Vector3 host;
        left->GetPointOnFace3D(&host, uint32_t(point.triangle), point.weights);
        for (uint32_t v = 0; v < head->Mesh3D::vertexCount; ++v)
            EXPECT_TRUE(VstTest::IsFinite(head->vertices[v])) << v;
        return (head->vertices[0] - host).Length();
    }

    ButtonHeadStyle* style = nullptr;
    ButtonHead* head = nullptr;
};

// Near the outer edge of the left pattern, which slides far down the
// sphere once draped.
const Vector2 kOuterEdge(25.0f, 200.0f);

TEST_F(ButtonDrape, TiedHeadStaysOnItsHostPoint)
{
    const float distance = DrapeButton(true, kOuterEdge);
    EXPECT_LT(distance, style->heightOffset + 2.0f);
    EXPECT_EQ(head->tacks.size(), 3u);
    // The head was simulated: it moved with the cloth from its start.
    EXPECT_LT(head->vertices[0].y, kHeight - 50.0f);
}

TEST_F(ButtonDrape, LooseHeadFallsAway)
{
    // Where it goes is the drape's to choose: the loose head slides on the
    // cloth's slope or falls through the edge and off the sphere, and a
    // small change of the step (the solve's stop, one solve or another)
    // picks one or the other: 17 mm from its place or metres below. Held
    // there, as its tacks would hold it, it would keep within 2 mm.
    const float distance = DrapeButton(false, kOuterEdge);
    EXPECT_TRUE(head->tacks.empty());
    EXPECT_GT(distance, style->heightOffset + 8.0f);
}

} // namespace
