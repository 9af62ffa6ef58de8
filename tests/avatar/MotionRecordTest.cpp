// Motion records: the key window and matrix layouts of the joint records,
// the animation-file and motion-file blocks with their older forms and
// damaged input, the resampling onto the avatar, the controller's motion
// record, and the avatar's skin look-ups and skin refresh.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "avatar/TransformerAnimation.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "scene/Camera.h"
#include "scene/Joint.h"
#include "scene/Transformer3D.h"
#include "support/MotionRecords.h"
#include "support/RecordFiles.h"
#include "support/SkinnedBody.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Reads n consecutive floats from raw bytes. The copy goes through memcpy because the offsets used
// here, such as 59, are not aligned for float. The range offset + 4 * n must lie inside the
// string, since nothing checks it.
std::vector<float> FloatsAt(const std::string& bytes, size_t offset, size_t n)
{
    std::vector<float> out(n);
    std::memcpy(out.data(), bytes.data() + offset, 4 * n);
    return out;
}

// Keys are the nodes' own names, so of two nodes with one name the later one wins. The map holds
// plain pointers, and the nodes must outlive it.
NodeNameMap MapOf(std::initializer_list<Transformer3D*> nodes)
{
    NodeNameMap map;
    for (Transformer3D* node : nodes) map[node->name] = node;
    return map;
}

// Returns the motion-file block for the window as bytes. The block carries no version of its own,
// so a reader has to be told one; the tests read it back as version 4. The lambda's result passes
// a stream error on to Written.
std::string SavedMotion(ArticulatedBodyAnimation& a, float from, float to)
{
    return Written([&](FILE* f) {
        a.SaveMotion(f, from, to);
        return !std::ferror(f);
    });
}

// The animation-file counterpart of SavedMotion, read back as version 6. This block starts with
// the animation's name, which the motion block does not store.
std::string Saved(ArticulatedBodyAnimation& a, float from, float to)
{
    return Written([&](FILE* f) {
        a.Save(f, from, to);
        return !std::ferror(f);
    });
}

// Runs each window through both writers and reads the block back, so the cut is judged by what a
// loader sees and not by the bytes.
TEST(MotionRecord, WritersCutTheKeysToTheWindowWithInterpolatedEnds)
{
    Transformer3D node("pelvis");
    const NodeNameMap map = MapOf({&node});
    // The track below has x = 10 * t at its keys, so an interpolated end is easy to check: a
    // window ending at 2.5 lies halfway between 20 and 25 + 5, which gives 25.
    struct Case {
        float from, to;
        std::vector<float> times;
        std::vector<float> x; // the keys' x translations
    } cases[] = {
        {0.5f, 2.5f, {0.5f, 1, 2, 2.5f}, {5, 10, 20, 25}},
        {1.000005f, 2.0f, {1, 2}, {10, 20}},          // an end on a key adds none
        {1.25f, 1.75f, {1.25f, 1.75f}, {12.5f, 17.5f}}, // inside one interval
        {-1.0f, 5.0f, {0, 1, 2, 3}, {0, 10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ArticulatedBodyAnimation a("walk");
        a.records.push_back(Track(&node, {{0, 0}, {1, 10}, {2, 20}, {3, 30}}));
        a.UpdateTimeRange();
        for (bool motion : {false, true}) {
            const std::string bytes = motion ? SavedMotion(a, c.from, c.to) : Saved(a, c.from, c.to);
            ArticulatedBodyAnimation back("");
            Stream in(bytes);
            // The writers' output matches the newest form each reader is given here, 4 for the
            // motion block and 6 for the animation file. AtEnd then proves that the reader took as
            // many bytes as the writer put out.
            ASSERT_TRUE(motion ? back.LoadMotion(in.File(), 4, map) : back.Load(in.File(), 6, map));
            EXPECT_TRUE(in.AtEnd());
            ASSERT_EQ(back.records.size(), 1u);
            // Times are compared exactly. For the window from 1.000005 the first key must
            // therefore come back as 1, the key's own time, and not as the window's start.
            EXPECT_EQ(Times(*back.records[0]), c.times);
            // The second bound keeps a record with too few keys from being indexed past its end;
            // the comparison of times above has already reported that case.
            for (size_t k = 0; k < c.x.size() && k < back.records[0]->keys.size(); ++k)
                EXPECT_NEAR(back.records[0]->keys[k].matrix[12], c.x[k], 1e-4f);
        }
    }
}

// A pure translation tells the two layouts apart. In memory it sits in elements 12 to 14; written
// row by row it lands in elements 3, 7 and 11.
TEST(MotionRecord, MotionFileKeepsMatricesRowByRowAndTheAnimationFileInMemoryOrder)
{
    Transformer3D node("hip");
    ArticulatedBodyAnimation a("m");
    auto* r = new TransformerAnimation;
    r->targetNode = &node;
    r->baseMatrix = Matrix4::Translation({10, 20, 30});
    a.records.push_back(r);
    // Count, start, end; name; six integers, reserved, base vector.
    const std::string motion = SavedMotion(a, 0, 1);
    // The offset is 12 bytes of header, 4 + 3 for the length and letters of "hip", and 40 for six
    // integers, one float and a vector of three floats. The matrix thus starts at byte 59.
    EXPECT_EQ(FloatsAt(motion, 12 + 4 + 3 + 40, 16),
              (std::vector<float>{1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1}));
    // Name "m", count; name; the same fields.
    const std::string file = Saved(a, 0, 1);
    // Here 5 bytes hold the name "m" with its length and 4 the record count; the node name and the
    // 40 bytes of fields follow as before, so the matrix starts at byte 56.
    EXPECT_EQ(FloatsAt(file, 5 + 4 + 4 + 3 + 40, 16),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}));
}

TEST(MotionRecord, RoundTripsKeepEveryFieldAndTheReadersTreatUnknownNodesApart)
{
    Transformer3D hip("hip");
    ArticulatedBodyAnimation a("dance");
    auto* r = new TransformerAnimation;
    r->targetNode = &hip;
    r->transformIndex = 2;
    r->kind = 3;
    r->component = 5;
    r->interpolation = 2;
    r->row = 2;
    r->column = 3;
    r->reserved = 0.5f;
    r->baseVector = Vector3(1, 2, 3);
    r->baseMatrix = Matrix4::Translation({4, 5, 6});
    // Both key times lie inside the saved window 0 to 1, and the keys must come back as they are,
    // with no extra ones at the window's ends.
    r->keys = {KeyPose(0.25f, Matrix4::Translation({1, 0, 0})), KeyPose(0.75f, Matrix4::Translation({2, 0, 0}))};
    a.records.push_back(r);
    a.records.push_back(Track(nullptr, {{0, 1}, {1, 2}})); // saved under the placeholder
    a.UpdateTimeRange();
    const NodeNameMap map = MapOf({&hip});

    for (bool motion : {false, true}) {
        SCOPED_TRACE(motion);
        ArticulatedBodyAnimation back("given");
        Stream in(motion ? SavedMotion(a, 0, 1) : Saved(a, 0, 1));
        ASSERT_TRUE(motion ? back.LoadMotion(in.File(), 4, map) : back.Load(in.File(), 6, map));
        // The animation file drops a record without node, the motion file keeps it.
        ASSERT_EQ(back.records.size(), motion ? 2u : 1u);
        // The motion block has no name to offer, so the one given to the constructor stays. The
        // animation file replaces it with the stored "dance".
        EXPECT_EQ(back.name, motion ? QString("given") : QString("dance"));
        const TransformerAnimation& b = *back.records[0];
        EXPECT_EQ(b.targetNode, &hip);
        EXPECT_EQ(std::vector<int32_t>({b.transformIndex, b.kind, b.component, b.interpolation, b.row, b.column}),
                  std::vector<int32_t>({2, 3, 5, 2, 2, 3}));
        EXPECT_EQ(b.reserved, 0.5f);
        EXPECT_EQ(b.baseVector.z, 3.0f);
        EXPECT_EQ(b.baseMatrix, r->baseMatrix);
        EXPECT_EQ(Times(b), (std::vector<float>{0.25f, 0.75f}));
        EXPECT_EQ(b.keys[1].matrix, r->keys[1].matrix);
        if (motion) {
            EXPECT_EQ(back.records[1]->targetNode, nullptr);
        }
        // The animation file dropped the second record, so its keys at 0 and 1 no longer count and
        // the range shrinks to 0.25 to 0.75. The motion file keeps both records and the range 0 to
        // 1.
        EXPECT_EQ(back.startTime, motion ? 0.0f : 0.25f);
        EXPECT_EQ(back.endTime, motion ? 1.0f : 0.75f);
    }
    // Nothing kept: the animation-file block reports it.
    ArticulatedBodyAnimation none("");
    // With an empty map no node name can be resolved, so both records are dropped and Load has to
    // return false.
    Stream in(Saved(a, 0, 1));
    EXPECT_FALSE(none.Load(in.File(), 6, NodeNameMap()));
}

// Motion versions 1 to 3 are text and go through TextMotionBlock; the animation-file part builds
// its binary record by hand, so that it does not depend on the current writer.
TEST(MotionRecord, OlderFormsReadAtEachVersionGate)
{
    Transformer3D hip("hip");
    const NodeNameMap map = MapOf({&hip});
    for (unsigned version : {1u, 2u, 3u}) {
        SCOPED_TRACE(version);
        ArticulatedBodyAnimation a("");
        Stream in(TextMotionBlock(version));
        ASSERT_TRUE(a.LoadMotion(in.File(), version, map));
        ASSERT_EQ(a.records.size(), 1u);
        EXPECT_EQ(a.records[0]->targetNode, &hip);
        EXPECT_EQ(a.records[0]->kind, 4);
        EXPECT_EQ(Times(*a.records[0]), (std::vector<float>{0, 1}));
        EXPECT_EQ(a.records[0]->keys[1].matrix[12], 2.0f); // row order: the fourth value
        EXPECT_EQ(a.endTime, 1.0f);
    }
    // A version 1 block read as version 2 misses its separators and fails.
    ArticulatedBodyAnimation wrong("");
    Stream v2(TextMotionBlock(1));
    EXPECT_FALSE(wrong.LoadMotion(v2.File(), 2, map));
    EXPECT_TRUE(wrong.records.empty());

    // Animation file version 5 has no name; version 6 has one.
    Bytes record;
    record.Str("hip").I32(0).I32(4).I32(3).I32(1).I32(0).I32(0).F32(0).F32(0).F32(0).F32(0);
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so this writes the identity. It
    // reads the same in row order and in memory order.
    for (int k = 0; k < 16; ++k) record.F32(k % 5 == 0 ? 1.0f : 0.0f);
    // One key at 0.5 with an identity matrix. It is the source of the start time expected below.
    record.I32(1).F32(0.5f);
    for (int k = 0; k < 16; ++k) record.F32(k % 5 == 0 ? 1.0f : 0.0f);
    for (unsigned version : {5u, 6u}) {
        Bytes block;
        // The name comes before the record count, so a reader using the wrong version would take
        // the name's length for the count or the other way round.
        if (version == 6) block.Str("named");
        block.I32(1).Text(record.data);
        ArticulatedBodyAnimation a("file name");
        Stream in(block.data);
        ASSERT_TRUE(a.Load(in.File(), version, map));
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(a.name, version == 6 ? QString("named") : QString("file name"));
        EXPECT_EQ(a.startTime, 0.5f);
    }
}

// A reader that fails must leave its animation as it was: records, name and time range. The caller
// can then go on using the old motion.
TEST(MotionRecord, ShortOrDamagedBlocksChangeNothing)
{
    Transformer3D hip("hip");
    const NodeNameMap map = MapOf({&hip});
    ArticulatedBodyAnimation a("walk");
    a.records.push_back(Track(&hip, {{0, 0}, {1, 10}, {2, 20}}));
    a.UpdateTimeRange();
    const std::string motion = SavedMotion(a, 0, 2), file = Saved(a, 0, 2);
    // Loads the bytes over an animation that already holds a track from 5 to 6. An empty target
    // would hide a reader that clears its records before it knows that the input is good.
    const auto refused = [&](const std::string& bytes, bool isMotion, unsigned version) {
        ArticulatedBodyAnimation b("kept");
        b.records.push_back(Track(&hip, {{5, 1}, {6, 2}}));
        b.UpdateTimeRange();
        Stream in(bytes);
        const bool ok = isMotion ? b.LoadMotion(in.File(), version, map) : b.Load(in.File(), version, map);
        EXPECT_FALSE(ok);
        EXPECT_EQ(b.records.size(), 1u);
        EXPECT_EQ(b.name, QString("kept"));
        EXPECT_EQ(b.startTime, 5.0f);
    };
    // 68 bytes are one whole key, a time and a matrix, so that cut ends cleanly between keys and
    // can be noticed only by the key count. The last cut leaves 4 bytes: the record count in the
    // motion block, the name's length in the animation file.
    for (size_t cut : {size_t(1), size_t(30), size_t(68), motion.size() - 4}) {
        SCOPED_TRACE(cut);
        refused(motion.substr(0, motion.size() - cut), true, 4);
        refused(file.substr(0, file.size() - cut), false, 6);
    }
    // Counts past the bytes left are refused before anything is allocated.
    refused(Bytes().I32(0x7fffffff).F32(0).F32(1).data, true, 4);
    std::string keys = motion;
    // Header 12, node name 4 + 3, fields 40 and base matrix 64 put the key count at byte 123.
    const size_t keyCountAt = 12 + 4 + 3 + 40 + 64;
    // This many keys of 68 bytes would make a size that wraps to 0 in 32 bits, so a size check
    // done in that width would let the count through.
    const int32_t huge = 0x40000000;
    std::memcpy(&keys[keyCountAt], &huge, 4);
    refused(keys, true, 4);
    refused("Animation: x", true, 2);
    refused("Animation: 3 0 1|^^|", true, 2);
    refused("Animation: -1 0 1|^^|", true, 2);

    // A NaN or an infinity in a time or a matrix, binary or text.
    using VstTest::Replaced;
    // The values are turned into their four raw bytes, which lets Replaced swap a float inside a
    // binary block without knowing its offset.
    const std::string nan = Bytes().F32(std::numeric_limits<float>::quiet_NaN()).data;
    const std::string infinity = Bytes().F32(std::numeric_limits<float>::infinity()).data;
    refused(Replaced(motion, Bytes().F32(20.0f).data, infinity), true, 4); // a key's matrix
    refused(Replaced(file, Bytes().F32(20.0f).data, nan), false, 6);
    refused(Replaced(motion, Bytes().F32(2.0f).data, nan), true, 4); // the end time first
    // The text cases put the bad number in different places: the header's start time, the first
    // key's time, the second key's x translation and a value ahead of the keys.
    const std::string text = TextMotionBlock(3);
    refused(Replaced(text, "Animation: 1 0.000000 1.000000", "Animation: 1 nan 1.000000"), true, 3);
    refused(Replaced(text, "0.0 1 0 0 1", "inf 1 0 0 1"), true, 3);
    refused(Replaced(text, "1.0 1 0 0 2", "1.0 1 0 0 -inf"), true, 3);
    refused(Replaced(text, "0.0 0 0 0", "0.0 nan 0 0"), true, 3);
}

// The loader keeps a record it cannot drive but clears its target. The limits depend on the kind:
// a transform index of 1 << 30 rules out kind 1 and does not matter to kind 4, and kind 3 with
// component 5 accepts row 2, column 3 but not row 4.
TEST(MotionRecord, RecordsTheEvaluationCannotDriveGetNoNode)
{
    Transformer3D hip("hip");
    const NodeNameMap map = MapOf({&hip});
    struct Case {
        int32_t kind, component, row, column, transformIndex;
        bool driven;
    } cases[] = {{4, 3, 0, 0, 0, true},      {7, 3, 0, 0, 0, false},   {0, 2, 0, 0, 0, false},
                 {0, 4, 0, 0, 1, true},      {3, 5, 4, 0, 0, false},   {3, 5, 2, 3, 0, true},
                 {1, 3, 0, 0, 1 << 30, false}, {4, 3, 0, 0, 1 << 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.component);
        ArticulatedBodyAnimation a("m");
        auto* r = Track(&hip, {{0, 0}, {1, 1}});
        r->kind = c.kind;
        r->component = c.component;
        r->row = c.row;
        r->column = c.column;
        r->transformIndex = c.transformIndex;
        a.records.push_back(r);
        ArticulatedBodyAnimation back("");
        Stream in(SavedMotion(a, 0, 1));
        // Loading succeeds in both outcomes, so a cleared node is the sole sign that a record was
        // turned down.
        ASSERT_TRUE(back.LoadMotion(in.File(), 4, map));
        EXPECT_EQ(back.records[0]->targetNode != nullptr, c.driven);
    }
}

// The test body in the avatar and a source motion over its nodes.
class ResampleTest : public ::testing::Test {
protected:
    // The resampling works on the avatar in gLibrary and not on a tree passed to it, so the body
    // has to be loaded there before a test calls it.
    void SetUp() override { body.LoadIntoAvatar(); }

    // Adds a two-key track to the shared source and refreshes its time range, so the source can be
    // resampled after any number of calls. Equal p0 and p1 give a pose that holds still.
    TransformerAnimation* SourceTrack(Transformer3D* node, float t0, float t1, const Vector3& p0,
                                      const Vector3& p1)
    {
        auto* r = new TransformerAnimation;
        r->kind = 4;
        r->targetNode = node;
        r->keys = {KeyPose(t0, Matrix4::Translation(p0)), KeyPose(t1, Matrix4::Translation(p1))};
        source.records.push_back(r);
        source.UpdateTimeRange();
        return r;
    }
    // Finds the first record for a node, or null. The retarget test uses the result unchecked,
    // relying on a successful resample having built a record for every avatar node.
    const TransformerAnimation* RecordOf(const ArticulatedBodyAnimation& a, Transformer3D* node)
    {
        for (const TransformerAnimation* r : a.records)
            if (r->targetNode == node) return r;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the source, whose records point at the body's
    // nodes, goes before the body.
    SkinnedBody body;
    ArticulatedBodyAnimation source{"source"};
};

TEST_F(ResampleTest, SamplesThirtyTimesASecondWithTheLastOnTheEnd)
{
    Transformer3D* pelvis = body.joints[SkinnedBody::Pelvis];
    const Matrix4 before = pelvis->localMatrix;
    // 0.1 seconds at 30 samples a second gives 0, 1/30 and 2/30, with the fourth sample on the end
    // time itself.
    SourceTrack(pelvis, 0.0f, 0.1f, {0, 0, 0}, {10, 0, 0});
    ArticulatedBodyAnimation built("walk");
    ASSERT_TRUE(built.ResampleOnAvatar(source, Vector3(), 0));
    std::vector<Transformer3D*> nodes;
    gLibrary.avatar.root->CollectNodes(nodes);
    ASSERT_EQ(built.records.size(), nodes.size());
    const TransformerAnimation* r = RecordOf(built, pelvis);
    ASSERT_NE(r, nullptr);
    // The expected times are divided in double and then rounded to float. Adding up float steps
    // could miss them in the last bit and fail this exact comparison.
    EXPECT_EQ(Times(*r), (std::vector<float>{0.0f, float(1.0 / 30), float(2.0 / 30), 0.1f}));
    EXPECT_NEAR(r->keys[1].matrix[12], 10.0f / 3.0f, 1e-3f);
    EXPECT_EQ(r->keys[3].matrix[12], 10.0f);
    // Untargeted nodes get no keys, and the scene's nodes are left as they were.
    EXPECT_TRUE(RecordOf(built, body.joints[SkinnedBody::Neck])->keys.empty());
    EXPECT_EQ(pelvis->localMatrix, before);
    EXPECT_FALSE(pelvis->posePending);
    EXPECT_EQ(built.endTime, 0.1f);

    // A source without keys, or one longer than an hour, builds nothing.
    ArticulatedBodyAnimation empty("none"), nothing("n");
    EXPECT_FALSE(nothing.ResampleOnAvatar(empty, Vector3(), 0));
    ArticulatedBodyAnimation endless("long");
    // An hour is 3600 seconds, so 3601 is just past the limit.
    endless.records.push_back(Track(pelvis, {{0, 0}, {3601, 1}}));
    endless.UpdateTimeRange();
    EXPECT_FALSE(nothing.ResampleOnAvatar(endless, Vector3(), 0));
    // Nor one whose sampling would take too long: a 25-minute record driving
    // entry 1000 of the node's transform list (the same record on entry 0
    // samples).
    for (int32_t index : {1000, 0}) {
        // 1500 seconds at 30 samples a second are about 45,000 samples; reaching entry 1000 for
        // each makes some 45 million steps. This built hides the outer one, so the accepted run
        // with index 0 does not touch the earlier result.
        ArticulatedBodyAnimation deep("deep"), built("b");
        TransformerAnimation* r = Track(pelvis, {{0, 0}, {1500, 1}});
        // The kind matters here: kind 4, which SourceTrack uses, is driven whatever its transform
        // index, while this test needs the index to count.
        r->kind = 3;
        r->transformIndex = index;
        deep.records.push_back(r);
        deep.UpdateTimeRange();
        EXPECT_EQ(built.ResampleOnAvatar(deep, Vector3(), 0), index == 0) << index;
    }
    // This node is not in the avatar's tree, so the source has keys and a valid range but nothing
    // on the avatar to move.
    Transformer3D stranger("stranger");
    ArticulatedBodyAnimation elsewhere("elsewhere");
    elsewhere.records.push_back(Track(&stranger, {{0, 0}, {1, 1}}));
    elsewhere.UpdateTimeRange();
    EXPECT_FALSE(nothing.ResampleOnAvatar(elsewhere, Vector3(), 0));
    EXPECT_TRUE(nothing.records.empty());
}

TEST_F(ResampleTest, RetargetKeepsTheAvatarsBoneLengthsAndMovesOnlyTheModelRoot)
{
    Transformer3D* pelvis = body.joints[SkinnedBody::Pelvis];
    Transformer3D* neck = body.joints[SkinnedBody::Neck];
    // The three tracks hold still at values that differ from the avatar's own, so the last key
    // alone shows whether a translation came from the source or from the avatar.
    SourceTrack(body.model, 0.0f, 1.0f, {100, 200, 300}, {100, 200, 300});
    SourceTrack(neck, 0.0f, 1.0f, {1, 2, 3}, {1, 2, 3});
    SourceTrack(pelvis, 0.0f, 1.0f, {7, 7, 7}, {7, 7, 7});
    // A rest-pose bone length that differs from the current one.
    Transformer3D* restNeck = nullptr;
    // The rest pose is a tree of its own, so its neck has to be looked up by name; body.joints
    // would give the current pose's node.
    std::vector<Transformer*> rest;
    Transformer::CollectSubtree(gLibrary.avatar.restPose, rest);
    for (Transformer* n : rest)
        if (n->name == "neck") restNeck = dynamic_cast<Transformer3D*>(n);
    ASSERT_NE(restNeck, nullptr);
    // 333 appears neither in the source nor in the current pose, so finding it in the result
    // proves that the length was taken from the rest pose.
    restNeck->localMatrix = Matrix4::Translation({0, 333, 0});

    for (int retarget : {0, 1}) {
        SCOPED_TRACE(retarget);
        ArticulatedBodyAnimation built("walk");
        ASSERT_TRUE(built.ResampleOnAvatar(source, Vector3(10, 20, 30), retarget));
        const Matrix4& root = RecordOf(built, body.model)->keys.back().matrix;
        const Matrix4& n = RecordOf(built, neck)->keys.back().matrix;
        const Matrix4& p = RecordOf(built, pelvis)->keys.back().matrix;
        if (retarget) {
            // The offset is taken off the model root: 100 - 10, 200 - 20 and 300 - 30. The neck
            // and pelvis drop their source translations, 1, 2, 3 and 7, 7, 7, for the avatar's
            // own.
            EXPECT_EQ(Vector3(root[12], root[13], root[14]), Vector3(90, 180, 270));
            EXPECT_EQ(Vector3(n[12], n[13], n[14]), Vector3(0, 333, 0));
            EXPECT_EQ(Vector3(p[12], p[13], p[14]), Vector3(0, 900, 0));
        } else {
            // Without retargeting the offset has no effect and the source's translations pass
            // through unchanged.
            EXPECT_EQ(Vector3(root[12], root[13], root[14]), Vector3(100, 200, 300));
            EXPECT_EQ(Vector3(n[12], n[13], n[14]), Vector3(1, 2, 3));
        }
    }
}

// The controller's motion record, over the test body's nodes.
class MotionRecordControllerTest : public ResampleTest {
protected:
    // Maps the names of the avatar's nodes to the nodes, which is how a motion file's records find
    // their targets.
    NodeNameMap Nodes()
    {
        NodeNameMap map;
        Transformer::BuildNameMap(gLibrary.avatar.root, map);
        return map;
    }
    // A controller holding one avatar motion of pelvis keys from t0 to t1.
    void AddMotion(AnimationController& c, float offset, float t0, float t1)
    {
        auto* a = new ArticulatedBodyAnimation("m");
        auto* r = new TransformerAnimation;
        r->kind = 4;
        r->targetNode = body.joints[SkinnedBody::Pelvis];
        r->keys = {KeyPose(t0, Matrix4::Translation({0, 900, 0})),
                   KeyPose(t1, Matrix4::Translation({0, 950, 0}))};
        a->records.push_back(r);
        a->UpdateTimeRange();
        c.AddAnimation(a, offset, true);
    }
    std::string Written(AnimationController& c, bool whole)
    {
        // The qualification is needed: inside this class the plain name finds this member, which
        // takes a controller, and hides the helper of the same name.
        return VstTest::Written([&](FILE* f) {
            c.WriteMotion(f, whole);
            return !std::ferror(f);
        });
    }
};

TEST_F(MotionRecordControllerTest, RoundTripOfWholeAndPlayRangeSaves)
{
    AnimationController saved;
    AddMotion(saved, 0.0f, 0.0f, 1.0f);
    // Starting at 5 this motion covers 5 to 6, so a save of the range 0 to 0.5 must leave it out.
    AddMotion(saved, 5.0f, 0.0f, 1.0f); // outside the play range set below
    saved.motionFlag = true;
    saved.startTime = 0.0f;
    saved.endTime = 0.5f;
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        const std::string bytes = Written(saved, whole);
        int32_t count = 0;
        // The instance count follows 16 bytes: the start and end times and two integers.
        std::memcpy(&count, bytes.data() + 16, 4);
        EXPECT_EQ(count, whole ? 2 : 1);
        AnimationController loaded;
        Stream in(bytes);
        ASSERT_TRUE(loaded.ReadMotion(in.File(), "walk.mtn", 4, Nodes(), Vector3(), 0));
        EXPECT_TRUE(in.AtEnd());
        // Two saved blocks still give one instance. The block has no name, so the instance's
        // animation takes the one passed to ReadMotion.
        ASSERT_EQ(loaded.instances.size(), 1u);
        EXPECT_EQ(loaded.instances[0].animation->name, QString("walk.mtn"));
        EXPECT_TRUE(loaded.motionFlag);
        EXPECT_EQ(loaded.startTime, 0.0f);
        // The blocks are read into one motion, their instance starts unused.
        EXPECT_NEAR(loaded.endTime, whole ? 1.0f : 0.5f, 1e-5f);
        // Had the second block's start of 5 been used, the end time above would be 6. The playhead
        // is put at the start of the new range.
        EXPECT_EQ(loaded.currentTime, loaded.startTime);
    }
}

TEST_F(MotionRecordControllerTest, OlderTextRecordsRead)
{
    for (unsigned version : {1u, 2u, 3u}) {
        SCOPED_TRACE(version);
        // Version 1 ends its fields with a line break, versions 2 and 3 with the marker, and the
        // controller's header has to use the same separator as the block inside it.
        const std::string s = version == 1 ? "\n" : "|^^|";
        const std::string block = TextMotionBlock(version, "pelvis");
        const std::string text = "0.000000 1.000000 0 1" + s + "AnimationInstanceCount: 1" + s +
                                 "AnimationInstanceStartTime: 0.000000" + s + block;
        AnimationController c;
        Stream in(text);
        ASSERT_TRUE(c.ReadMotion(in.File(), "old", version, Nodes(), Vector3(), 0));
        EXPECT_TRUE(c.motionFlag);
        EXPECT_NEAR(c.endTime, 1.0f, 1e-6f);
    }
}

TEST_F(MotionRecordControllerTest, AFailedMotionFileLeavesTheCurrentMotionInPlace)
{
    AnimationController source;
    AddMotion(source, 0.0f, 0.0f, 1.0f);
    AddMotion(source, 0.0f, 0.0f, 2.0f);
    source.startTime = 0.0f;
    source.endTime = 2.0f;
    const std::string good = Written(source, true);
    // The first of the two motion blocks damaged (its key count far past the
    // file), the second intact.
    std::string firstDamaged = good;
    // Controller header with count 20, instance start 4, block header 12, "pelvis" with its length
    // 4 + 6, fields 40 and base matrix 64: the first block's key count is at byte 150.
    const size_t keyCountAt = 20 + 4 + 12 + 4 + 6 + 40 + 64;
    const int32_t huge = 0x40000000;
    std::memcpy(&firstDamaged[keyCountAt], &huge, 4);
    // The cases are a file cut inside its last key, one cut inside the header, one whose good
    // second block must not hide the bad first, and a text record promising nine instances with
    // none behind it.
    const std::string cases[] = {good.substr(0, good.size() - 10), good.substr(0, 12),
                                 firstDamaged, "0.0 1.0 0 0|^^|AnimationInstanceCount: 9|^^|"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        AnimationController c;
        AddMotion(c, 0.0f, 0.0f, 3.0f);
        c.UpdatePlayRange();
        // The playhead stands in the middle of the range, so a failed load that reset it to the
        // start or the end would show.
        c.currentTime = 1.5f;
        Animation* before = c.instances[0].animation;
        // Stands ready before the read so that the message raised during it can be checked. A
        // corrupted file must give one message, not one for each block.
        ScriptedMessages messages;
        Stream in(cases[i]);
        EXPECT_FALSE(c.ReadMotion(in.File(), "bad", i == 3 ? 2 : 4, Nodes(), Vector3(), 0));
        ASSERT_EQ(c.instances.size(), 1u);
        EXPECT_EQ(c.instances[0].animation, before);
        EXPECT_EQ(c.endTime, 3.0f);
        EXPECT_EQ(c.currentTime, 1.5f);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, QString("Failed to load - corrupted File."));
    }
    // Found by the fuzzer: a small file whose sampling takes millions of
    // steps (a long range over a deep transform list) is refused past the
    // sampling limit, silently, since the loader reports a motion it could
    // not take; so is one of finite numbers whose samples multiply out past
    // the float range.
    struct LoweredLimit {
        // The initializer lowers the limit to 1,048,576 steps and keeps the old value; the
        // destructor puts it back even when an ASSERT leaves the test early. Otherwise the low
        // limit would carry over into later tests, since it is shared by all animations.
        uint64_t before = ArticulatedBodyAnimation::SetSamplingLimit(uint64_t(1) << 20);
        ~LoweredLimit() { ArticulatedBodyAnimation::SetSamplingLimit(before); }
    } lowered;
    for (const char* name : {"motion-long-deep-transform-list.bin", "motion-resample-past-float-range.bin"}) {
        SCOPED_TRACE(name);
        QFile f(VstTest::DataFile(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const std::string bytes = f.readAll().toStdString();
        ASSERT_GT(bytes.size(), 2u);
        // The data files start with the version in two bytes, low byte first, and the record
        // follows. The size check above covers these two reads.
        const unsigned version = uint8_t(bytes[0]) | unsigned(uint8_t(bytes[1])) << 8;
        AnimationController c;
        AddMotion(c, 0.0f, 0.0f, 3.0f);
        Animation* before = c.instances[0].animation;
        ScriptedMessages messages;
        Stream in(bytes.substr(2));
        // The version's lowest bit also chooses retargeting, so version 3 runs with it and version
        // 4 without.
        EXPECT_FALSE(c.ReadMotion(in.File(), "long", version, Nodes(), Vector3(1, 2, 3), int(version & 1)));
        ASSERT_EQ(c.instances.size(), 1u);
        EXPECT_EQ(c.instances[0].animation, before);
        EXPECT_TRUE(messages.Shown().empty());
    }
    // A record without any motion reads as nothing, silently.
    AnimationController c;
    AddMotion(c, 0.0f, 0.0f, 3.0f);
    ScriptedMessages messages;
    // Times, two integers and an instance count of 0 form a complete record, so it is not damaged
    // input and calls for no message.
    Stream in(Bytes().F32(0).F32(1).I32(0).I32(0).I32(0).data);
    EXPECT_FALSE(c.ReadMotion(in.File(), "empty", 4, Nodes(), Vector3(), 0));
    EXPECT_EQ(c.instances.size(), 1u);
    EXPECT_TRUE(messages.Shown().empty());
}

// Two test bodies of one vertex count and a hair shape without skin.
class SkinLookupTest : public ::testing::Test {
protected:
    // Both bodies have the same vertex count, so the second's render shape is renamed to let a
    // look-up by name tell them apart. The hair is registered in the library and hung on the scene
    // like a real shape, but gets no skin.
    void SetUp() override
    {
        first.LoadIntoAvatar();
        second.LoadIntoAvatar();
        second.renderShape->name = "second";
        hairShape = new Shape;
        const std::vector<Vector3> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const std::vector<uint32_t> c = {0, 1, 2};
        hairShape->InitFromArrays(3, &p[0].x, nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {c.data()});
        hair = new MatShape(false, false, hairShape);
        hair->name = "hair";
        gLibrary.shapes.push_back(hairShape);
        gLibrary.matShapes.push_back(hair);
        first.skinNode->AddSceneObject(hair);
    }

    SkinnedBody first, second;
    Shape* hairShape = nullptr;
    MatShape* hair = nullptr;
};

TEST_F(SkinLookupTest, LookupsWalkTheShapesInElementIdOrder)
{
    Avatar& avatar = gLibrary.avatar;
    const int32_t n = int32_t(first.skin->vertexCount);
    // The look-up by count alone returns the skin of the lower id, so the expectations below hold
    // only with the shapes in this order.
    ASSERT_LT(first.renderShape->id, second.renderShape->id);
    EXPECT_EQ(avatar.FindSkinControllerByVertexCount(n), first.skin);
    EXPECT_EQ(avatar.FindSkinControllerByVertexCount(3), nullptr); // the hair has no skin
    EXPECT_EQ(avatar.FindSkinControllerByVertexCountAndName(n, "second"), second.skin);
    EXPECT_EQ(avatar.FindSkinControllerByVertexCountAndName(n, "bodyShape_skin"), first.skin);
    EXPECT_EQ(avatar.FindSkinControllerByVertexCountAndName(n + 1, "second"), nullptr);
    // Count and name both fit the hair, yet the answer is null because there is no skin to return.
    EXPECT_EQ(avatar.FindSkinControllerByVertexCountAndName(3, "hair"), nullptr);
    EXPECT_EQ(avatar.GetSkinControllerShapeName(second.skin), QString("second"));
    EXPECT_EQ(avatar.GetSkinControllerShapeName(nullptr), QString());
    // A skin that belongs to no shape of the avatar gives an empty name, just as null does.
    SkinMesh stranger;
    EXPECT_EQ(avatar.GetSkinControllerShapeName(&stranger), QString());
}

TEST_F(SkinLookupTest, RefreshLeavesPreviousAndCurrentPositionsEqual)
{
    first.skin->RebuildCollisionStructures(true); // the first takes part in collision
    for (bool force : {false, true}) {
        SCOPED_TRACE(force);
        // Cleared on each pass, so that finding the flag set afterwards is the refresh's doing and
        // not left over.
        for (SkinnedBody* b : {&first, &second}) b->skin->moved = false;
        const std::vector<Vector3> secondPrevious = second.skin->previousPositions;
        // A pose jump of the spine.
        Joint* spine = first.joints[SkinnedBody::Spine];
        // The spine is skinned at one place and then moved on without skinning, 20 to 30 or 40 to
        // 60. The positions are therefore out of date when the refresh is called, and the two
        // passes never share a pose.
        spine->SetLocalMatrix(Matrix4::Translation({force ? 40.0f : 20.0f, 250, 0}));
        first.model->UpdateWorldMatrix();
        first.skin->ApplySkinning(true, 0.0333f);
        const std::vector<Vector3> skinned = first.skin->positions;
        spine->SetLocalMatrix(Matrix4::Translation({force ? 60.0f : 30.0f, 250, 0}));
        first.model->UpdateWorldMatrix();
        if (force)
            gLibrary.avatar.ForceSkinning();
        else
            gLibrary.avatar.ResetSkinCollisionState();
        SkinController* s = first.skin;
        // Equal previous and current states mean that the jump does not count as motion; the loop
        // below confirms a zero displacement for each vertex.
        EXPECT_EQ(s->previousPositions, s->positions);
        EXPECT_EQ(s->previousSurfacePositions, s->surfacePositions);
        EXPECT_EQ(s->previousFaceNormals, s->faceNormals);
        // Reset flags the skin to move in the coming step; forcing re-skins it
        // at once.
        EXPECT_EQ(s->positions != skinned, force);
        EXPECT_TRUE(s->moved);
        for (uint32_t v = 0; v < s->vertexCount; ++v)
            ASSERT_EQ(s->GetVertexDisplacement(v), Vector3());
        // The skin outside collision keeps its previous positions.
        EXPECT_EQ(second.skin->previousPositions, secondPrevious);
    }
}

TEST(AvatarRotation, RotationBetweenTurnsOneFrameIntoTheOther)
{
    Matrix4 a, b;
    AxisAngleToMatrix4(a, 0.3f, Vector3(0, 0, 1));
    AxisAngleToMatrix4(b, 0.8f, Vector3(0, 0, 1));
    const Matrix3 same = Avatar::GetRotationBetween(a, a);
    // Indices 0, 4 and 8 are the diagonal of a 3 x 3 matrix, so a frame compared with itself must
    // give the identity.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(same[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-6f);
    const Matrix3 turn = Avatar::GetRotationBetween(a, b);
    // Both frames turn about Z, so the rotation between them is 0.8 - 0.3 = 0.5. The positive sine
    // in row 1, column 0 fixes the direction from a to b; the reverse would give a negative one.
    EXPECT_NEAR(turn(0, 0), std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(turn(1, 0), std::sin(0.5f), 1e-5f);
}

} // namespace
