// Vertex animations: the temporary frame stream, the two frame buffers,
// arbitration between animations on one mesh, garment recording and
// playback, and the frame-rate estimate.
#include "avatar/DeformableBodyAnimation.h"
#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "core/Utility.h"
#include "pattern/pieces/Pattern.h"
#include "document/Library.h"
#include "support/TestSeams.h"
#include "support/TwoPatternGarment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Checks DeformableBodyAnimation by feeding it frames whose coordinates encode their frame and
// vertex numbers, so a position read back from the mesh tells which frames were blended and how.
// Frames go through a temporary file into two buffers holding neighbouring frames, and ApplyFrame
// writes their blend to the target. The target, a skin or a garment, carries the shared state: the
// vertexAnimated mark and the situation and distance by which several animations compete for it.
// ResetTarget has to clear that competition before another time is applied.
constexpr uint32_t kVertices = 3;

// Frame k puts vertex v at (k, v, 0).
std::vector<Vector3*> NumberedFrames(int count)
{
    // With x equal to the frame number and frames one second apart from zero, a blended x reads
    // directly as the playback time: halfway between frames 1 and 2 gives 1.5.
    std::vector<Vector3*> frames;
    for (int k = 0; k < count; ++k) {
        auto* f = new Vector3[kVertices];
        for (uint32_t v = 0; v < kVertices; ++v) f[v] = Vector3(float(k), float(v), 0.0f);
        frames.push_back(f);
    }
    return frames;
}

class VertexAnimation : public ::testing::Test {
protected:
    VertexAnimation()
    {
        // The mesh rests at z = 5 while the numbered frames lie at z = 0, so z also shows whether
        // a frame was ever written.
        const Vector3 p[kVertices] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
        const uint32_t i[3] = {0, 1, 2};
        skin.Initialize(kVertices, p, 1, i);
    }
    // Frames k = 0 .. count - 1 at times k.
    std::unique_ptr<DeformableBodyAnimation> Cache(int count, float start = 0.0f)
    {
        std::vector<Vector3*> frames = NumberedFrames(count);
        return std::make_unique<DeformableBodyAnimation>("Cache", &skin, frames, start,
                                                         count, kVertices, 1.0f);
    }
    float X() const { return skin.positions[0].x; }

    SkinController skin;
};

TEST_F(VertexAnimation, FramesPlayBlendedWithTheirSituation)
{
    auto cache = Cache(4, 1.0f); // frames at 1, 2, 3, 4
    EXPECT_EQ(cache->startTime, 1.0f);
    EXPECT_EQ(cache->endTime, 4.0f);
    EXPECT_EQ(skin.vertexAnimated, 1);
    // At 2.25 the pair is frame 1 (time 2) and frame 2 (time 3) with weight 0.25, hence x = 1.25.
    // Outside the range the distance is measured to the nearer end: 1 - 0.5 = 0.5 and 6 - 4 = 2. A
    // covered time leaves the distance at FLT_MAX, and the last frame's own time still counts as
    // covered.
    struct Case {
        float t;
        float x;
        int situation;
        float distance;
    } cases[] = {{2.25f, 1.25f, 3, FLT_MAX},
                 {0.5f, 0.0f, 1, 0.5f},   // before the first frame: the first
                 {6.0f, 3.0f, 2, 2.0f},   // after the last: the last
                 {4.0f, 3.0f, 3, FLT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // Without the reset, the situation 3 left by the first case would outrank the next case,
        // which lies outside the range, and its frame would not be applied.
        cache->ResetTarget();
        bool applied = false;
        cache->ApplyFrame(c.t, 0.0333, applied);
        EXPECT_TRUE(applied);
        EXPECT_FLOAT_EQ(X(), c.x);
        EXPECT_FLOAT_EQ(skin.positions[2].y, 2.0f);
        EXPECT_EQ(skin.animationSituation, c.situation);
        EXPECT_EQ(skin.animationDistance, c.distance);
    }
}

TEST_F(VertexAnimation, InOrderPlaybackReadsOneFramePerPair)
{
    auto cache = Cache(8);
    // The constructor loaded frames 0 and 1.
    ASSERT_TRUE(cache->buffersValid);
    // When aFirst is true, bufferA holds the earlier frame of the pair and bufferB the later one.
    EXPECT_TRUE(cache->aFirst);
    EXPECT_EQ(cache->bufferB[0].x, 1.0f);

    // Stepping forward by one keeps the later frame and swaps the roles of the buffers. At i = 1,
    // bufferB already holds frame 1, so frame 2 replaces frame 0 in bufferA and aFirst becomes
    // false.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        cache->SetFrame(i, 0.5f);
        EXPECT_FLOAT_EQ(X(), i + 0.5f);
        // Frame i + 1 went into the buffer that held frame i - 1.
        const std::vector<Vector3>& current = cache->aFirst ? cache->bufferA : cache->bufferB;
        const std::vector<Vector3>& next = cache->aFirst ? cache->bufferB : cache->bufferA;
        EXPECT_EQ(current[0].x, float(i));
        EXPECT_EQ(next[0].x, float(i + 1));
        EXPECT_EQ(cache->aFirst, i % 2 == 0);
    }
    // A jump reads both frames of the new pair.
    cache->SetFrame(5, 0.0f);
    // The loop ended at i = 3 with aFirst false, so true here shows that the jump filled the pair
    // afresh, starting with bufferA.
    EXPECT_TRUE(cache->aFirst);
    EXPECT_EQ(cache->bufferA[0].x, 5.0f);
    EXPECT_EQ(cache->bufferB[0].x, 6.0f);
    EXPECT_EQ(cache->loadedFrame, 5);
    EXPECT_FLOAT_EQ(X(), 5.0f);
}

TEST_F(VertexAnimation, AFrameMissingFromTheStreamLeavesTheMeshAlone)
{
    auto cache = Cache(2);
    cache->frameTimes.push_back(2.0f); // a time without its frame
    bool applied = false;
    // This time needs frames 0 and 1 only, which the stream has; 1.5 below needs frame 2, whose
    // read fails. The mesh then keeps x = 0.5 and the buffers are marked invalid.
    cache->ApplyFrame(0.5f, 0.0, applied);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    cache->ApplyFrame(1.5f, 0.0, applied);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_FALSE(cache->buffersValid);
}

TEST_F(VertexAnimation, TheCoveringAnimationWinsWhateverTheOrder)
{
    // At 1.5 the first animation covers the time and gives x = 1.5, while the second could only
    // offer its first frame, x = 0, from 3.5 seconds away.
    auto inside = Cache(3);        // frames at 0 .. 2
    auto outside = Cache(3, 5.0f); // frames at 5 .. 7, x from 0
    for (bool insideFirst : {true, false}) {
        SCOPED_TRACE(insideFirst);
        bool applied = false;
        DeformableBodyAnimation* order[2] = {inside.get(), outside.get()};
        if (!insideFirst) std::swap(order[0], order[1]);
        order[0]->ApplyFrame(1.5f, 0.0, applied);
        order[1]->ApplyFrame(1.5f, 0.0, applied);
        EXPECT_FLOAT_EQ(X(), 1.5f);
        EXPECT_EQ(skin.animationSituation, 3);
        // Both animations share one skin, so the situation and distance they compete by are
        // cleared there before the other order is tried.
        inside->ResetTarget();
        outside->ResetTarget();
        EXPECT_EQ(skin.animationSituation, 0);
        EXPECT_EQ(skin.animationDistance, FLT_MAX);
    }
    // Outside only: it drives the mesh after the reset.
    bool applied = false;
    outside->ApplyFrame(1.5f, 0.0, applied);
    EXPECT_EQ(skin.animationSituation, 1);
    EXPECT_FLOAT_EQ(skin.animationDistance, 3.5f);
}

TEST_F(VertexAnimation, PlaybackNeedsTheMarkAndTwoFrames)
{
    auto one = Cache(1);
    bool applied = false;
    // A single frame has no pair to blend, so nothing is applied even at exactly its time. HasData
    // depends on the frames rather than on the time, as -100 shows below.
    one->ApplyFrame(0.0f, 0.0, applied);
    EXPECT_FALSE(applied);
    EXPECT_FALSE(one->HasData(0.0f));

    auto two = Cache(2);
    EXPECT_TRUE(two->HasData(-100.0f));
    skin.vertexAnimated = 0;
    two->ApplyFrame(0.5f, 0.0, applied);
    EXPECT_FALSE(applied);
    // The mark is restored so that the disabled flag alone can stop the next call.
    skin.vertexAnimated = 1;
    two->enabled = false;
    two->ApplyFrame(0.5f, 0.0, applied);
    EXPECT_FALSE(applied);
    EXPECT_FLOAT_EQ(skin.positions[0].z, 5.0f);
}

TEST_F(VertexAnimation, MorphRunsFromTheCurrentPositions)
{
    const std::vector<Vector3> targets = {{0, 0, 9}, {1, 0, 9}, {0, 1, 9}};
    // The current positions become the frame at 0 and the targets the frame at 2 seconds. At 0.5 a
    // quarter of the way is done: z = 5 + 0.25 * 4 = 6.
    DeformableBodyAnimation morph("Morph", &skin, targets, 2.0f);
    EXPECT_EQ(morph.frameTimes, (std::vector<float>{0.0f, 2.0f}));
    EXPECT_EQ(morph.startTime, 0.0f);
    EXPECT_EQ(morph.endTime, 2.0f);
    // The only gap is 2 seconds, less than one frame per second, and the estimate is 30 as for a
    // list without gaps.
    EXPECT_EQ(morph.EstimateFrameRate(), 30);
    EXPECT_EQ(morph.sourceKind, DeformableBodyAnimation::MeshFrames);
    bool applied = false;
    morph.ApplyFrame(0.5f, 0.0, applied);
    EXPECT_FLOAT_EQ(skin.positions[1].z, 6.0f);
    EXPECT_FLOAT_EQ(skin.positions[1].x, 1.0f);
}

TEST(DeformableBodyAnimation, ConstructorsWithoutTheirTargetAreFailedChecks)
{
    // The recorder looks failed checks up by file name and number, so the numbers expected below
    // must stay equal to those the two constructors report.
    VstTest::AssertRecorder checks;
    SkinController notACloth;
    DeformableBodyAnimation garment("Cloth", &notACloth);
    EXPECT_EQ(garment.vertexCount, 0);
    EXPECT_TRUE(checks.Failed("DeformableBodyAnimation.cpp", 114));
    DeformableBodyAnimation morph("Morph", nullptr, {}, 1.0f);
    EXPECT_TRUE(checks.Failed("DeformableBodyAnimation.cpp", 148));
}

TEST(DeformableBodyAnimation, FrameRateIsTheMostFrequentGap)
{
    // Each gap votes for its rate. The gaps 0.04, 0.04 and 0.02 give 25 twice and 50 once, so 25
    // wins; 0.1, 0.1, 0.05 and 0.05 tie 10 with 20, and the smaller is taken.
    struct Case {
        std::vector<float> times;
        int rate;
    } cases[] = {{{0.0f, 1.0f / 30, 2.0f / 30, 3.0f / 30}, 30},
                 {{0.0f, 0.04f, 0.08f, 0.1f}, 25},
                 {{0.0f, 0.1f, 0.2f, 0.25f, 0.3f}, 10},
                 {{0.0f, 0.5f, 0.75f}, 2}, // 2 and 4 once each: the smaller
                 {{0.0f}, 30},
                 {{}, 30},
                 {{1.0f, 1.0f, 1.1f}, 10}}; // an equal pair gives no rate
    for (const Case& c : cases) {
        DeformableBodyAnimation a("Times");
        a.frameTimes = c.times;
        EXPECT_EQ(a.EstimateFrameRate(), c.rate) << c.times.size();
    }
}

TEST(DeformableBodyAnimation, NextFrameTimeAndShift)
{
    DeformableBodyAnimation a("Times");
    a.frameTimes = {1.0f, 1.5f, 2.0f};
    float next = 0.0f;
    EXPECT_TRUE(a.NextFrameTime(1.0f, next));
    EXPECT_EQ(next, 1.5f);
    // The time lies 0.000005 before 1.5 and counts as being on that frame, so the search goes on
    // to 2.0. Rounding in a playback time thus does not return the same frame again.
    EXPECT_TRUE(a.NextFrameTime(1.499995f, next)); // within the tolerance of 1.5
    EXPECT_EQ(next, 2.0f);
    EXPECT_FALSE(a.NextFrameTime(2.0f, next));
    EXPECT_TRUE(a.NextFrameTime(-4.0f, next));
    EXPECT_EQ(next, 1.0f);
    // The shift is subtracted from the times. The start and end follow the shifted list, although
    // the test filled only frameTimes.
    a.ShiftTime(1.0f);
    EXPECT_EQ(a.frameTimes, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(a.startTime, 0.0f);
    EXPECT_EQ(a.endTime, 1.0f);
}

TEST(DeformableBodyAnimation, TemporaryFileLivesAsLongAsTheAnimation)
{
    QString path;
    {
        DeformableBodyAnimation a("Frames");
        path = a.tempPath;
        // The name carries the current serial, so this comparison must come before anything else
        // opens a stream.
        EXPECT_EQ(path, GetWorkFolder() + "tmp_" + QString::number(gLibrary.animationSerial) +
                            ".anm");
        EXPECT_TRUE(QFileInfo::exists(path));
        const QString first = path;
        // Reopening removes the old file and moves to one with a new name, so tempPath has to be
        // read again; leaving the scope then removes the second file.
        a.OpenTempStream(0);
        EXPECT_FALSE(QFileInfo::exists(first));
        path = a.tempPath;
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A garment of two patterns with 2 and 1 vertices.
class GarmentRecording : public VstTest::TwoPatternGarment {
protected:
    void Place(float x)
    {
        // The y coordinate restarts at 0 in each pattern, so it checks the vertex order within a
        // pattern, while x identifies the recorded time.
        for (Pattern* p : cloth.patterns)
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
                p->vertices[v] = Vector3(x, float(v), 0.0f);
    }
};

TEST_F(GarmentRecording, RecordsPatternFramesAndPlaysThemBack)
{
    DeformableBodyAnimation recording("Cloth", &cloth);
    EXPECT_TRUE(recording.IsGarmentAnimation());
    EXPECT_FALSE(recording.IsAvatarAnimation());
    EXPECT_EQ(recording.vertexCount, 3);
    EXPECT_EQ(cloth.vertexAnimated, 1);
    // The repeated 0.5 must not add a second frame, which would leave two frames with no time
    // between them.
    for (float t : {0.0f, 0.5f, 0.5f}) {
        Place(t * 10.0f);
        recording.RecordFrame(t);
    }
    EXPECT_EQ(recording.frameTimes, (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(recording.startTime, 0.0f);
    EXPECT_EQ(recording.endTime, 0.5f);

    // Moving the garment off the recorded places makes the playback visible: 0.25 is halfway
    // between x = 0 and x = 5, so both patterns must come back to 2.5.
    Place(-1.0f);
    bool applied = false;
    recording.ApplyFrame(0.25f, 0.0, applied);
    EXPECT_TRUE(applied);
    EXPECT_FLOAT_EQ(cloth.patterns[0]->vertices[1].x, 2.5f);
    EXPECT_FLOAT_EQ(cloth.patterns[0]->vertices[1].y, 1.0f);
    EXPECT_FLOAT_EQ(cloth.patterns[1]->vertices[0].x, 2.5f);
    EXPECT_EQ(cloth.animationSituation, 3);

    // While the garment simulates the recording does not drive it.
    cloth.running = true;
    // If the recording still drove the garment, x would return to 2.5 instead of staying at -1.
    // The applied flag is still true from the earlier call, so only the position can tell.
    Place(-1.0f);
    recording.ApplyFrame(0.25f, 0.0, applied);
    EXPECT_FLOAT_EQ(cloth.patterns[0]->vertices[0].x, -1.0f);
}

} // namespace
