// A top with set-in sleeves on the default avatar (SleevedTop.h, particles
// 40 mm apart so that it runs in seconds), placed on the avatar's points and
// run through the view's pre-stages and a second of ticks: each sleeve is
// placed cap towards its shoulder, is sewn in, and hangs on its arm at its
// full length, never rolled up on the way.
#include "support/DrapeTicks.h"
#include "support/NamedNode.h"
#include "support/SleevedTop.h"
#include "support/TestData.h"
#include "support/TickingView.h"

#include "scene/Transformer3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Sartorine;

namespace {

TEST(SleevedTopDrape, SleevesHangOnTheArmsAtTheirLength)
{
    PatternPhysicalProperty cotton;
    LoadPhysicalPropertyPreset(cotton, VstTest::ResourcesDir() + "/Model/Cloth/PSP/Cotton_Poplin.PSP");
    VstTest::SleevedTop top;
    ASSERT_TRUE(top.Build(cotton, 40.0f));
    ClothController& g = *top.garment;

    // Placed cap towards the shoulder: a sleeve drafted cap up that lay cap
    // at the elbow was dragged up the arm by its seams into a ball.
    const char* shoulders[2] = {"j_l_upperarm", "j_r_upperarm"};
    for (int k = 0; k < 2; ++k) {
        Transformer3D* joint = VstTest::FindNode(gLibrary.avatar.root, QLatin1String(shoulders[k]));
        ASSERT_TRUE(joint);
        joint->ComputeWorldFromRoot();
        const Vector3 shoulder = joint->worldMatrix.TransformPoint(Vector3(0, 0, 0));
        const Pattern& s = *top.sleeves[k];
        EXPECT_LT((s.vertices[top.capMiddle[k]] - shoulder).Length(),
                  (s.vertices[top.cuffMiddle[k]] - shoulder).Length())
            << k;
    }

    // The draping closes gaps of up to 330 mm in 0.4 s; after it nothing
    // moves faster than a fall from the garment's height.
    const float drapeBound = 50000.0f, fallBound = std::sqrt(2.0f * 9800.0f * 1000.0f);
    double least = 1e30;
    bool sound = true;
    auto tick = [&](VstTest::ViewSteps& view, int k, float bound) {
        view.Tick();
        if (!g.HasSimulationData()) return;
        const testing::AssertionResult r = VstTest::SoundTick(k, g.positions.data(), g.velocities.data(),
                                                              size_t(g.clothVertexCount), bound);
        EXPECT_TRUE(r);
        sound = sound && r;
        least = std::min({least, top.SleeveShare(0), top.SleeveShare(1)});
    };
    VstTest::ViewSteps view(g);
    tick(view, 0, drapeBound);
    for (int k = 1; view.Running() && k < 100 && sound; ++k) tick(view, k, drapeBound);
    ASSERT_FALSE(view.Running());
    // Every seam closed by the draping (its particles are 40 mm apart).
    for (float gap : top.SeamGaps()) EXPECT_LT(gap, 10.0f);
    for (int k = 0; k < 30 && sound; ++k) tick(view, k, fallBound);
    EXPECT_GT(least, 0.85);
    for (int k = 0; k < 2; ++k) EXPECT_GT(top.SleeveShare(k), 0.9) << k;
}

// Each cap's halves sewn into the other armholes, underarm to shoulder: no
// seam's ends cross, but the sleeve would have to turn inside out through
// itself and the arm, where it never comes to rest. The four armhole seams
// are flagged before the run; sewn the right way round, none is.
TEST(SleevedTopDrape, CapHalvesExchangedAreFlaggedBeforeTheRun)
{
    for (bool exchanged : {false, true}) {
        VstTest::SleevedTop top;
        top.capHalvesSwapped = exchanged;
        ASSERT_TRUE(top.Build(PatternPhysicalProperty(), 40.0f));
        // Sewn in order: sides and shoulders, then per sleeve the front and
        // the back armhole and the underarm.
        const SeamLinePairList& seams = top.doc.editor.seamLinePairs;
        ASSERT_EQ(seams.size(), 10u);
        for (size_t s = 0; s < seams.size(); ++s) {
            const bool armhole = s == 4 || s == 5 || s == 7 || s == 8;
            EXPECT_EQ(seams[s]->crossed, exchanged && armhole) << exchanged << " " << s;
        }
    }
}

} // namespace
