// Bodies, segments and length entries: derived lengths, the blend of the
// grid bodies' joints and the binary records with their damaged forms.
#include "avatar/Body.h"
#include "avatar/BodyLength.h"
#include "avatar/BodySegment.h"
#include "support/SkinnedBody.h"
#include "support/TestSeams.h"
#include "support/VectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

using namespace Sartorine;

namespace {

// The joint index is not checked here, so it must be one the body has.
Vector3 PositionOf(const Body& body, int joint) { return body.joints[size_t(joint)].matrix.GetTranslation(); }

using VstTest::ExpectNear;

TEST(Body, NewBodiesAndSegmentsAndTheFixedIndexAccessors)
{
    // A new body has no length or fatness slots at all, so the derived lengths must cope with
    // empty vectors.
    Body body;
    EXPECT_EQ(body.name, "Unnamed");
    EXPECT_TRUE(body.joints.empty() && body.lengthValues.empty() && body.fatnessValues.empty() &&
                body.vertexPositions.empty());
    // Without values the derived lengths are 0, nothing is read past them.
    EXPECT_EQ(body.GetTotalHeight(), 0.0f);
    EXPECT_EQ(body.GetWaistToNeckLength(), 0.0f);
    BodySegment segment;
    // A segment starts with -1, no joint, at both ends, while its fatness index starts at 0, which
    // is a real slot: SetHeadWidth writes it further down.
    EXPECT_EQ(segment.jointIndex0, -1);
    EXPECT_EQ(segment.jointIndex1, -1);
    EXPECT_EQ(segment.fatnessIndex, 0u);

    // The vectors have to be sized by hand before values go in. The slots touched below reach 10
    // among the lengths and 16 among the fatness values, the last of each.
    body.lengthValues.assign(11, 0.0f);
    body.fatnessValues.assign(17, 0.0f);
    body.lengthValues[Body::ToNeck] = 1309;
    body.lengthValues[Body::NeckLength] = 67;
    body.lengthValues[Body::HeadLength] = 178;
    body.lengthValues[Body::ToWaist] = 1009;
    // To Neck, neck and head add up: 1309 + 67 + 178 = 1554.
    EXPECT_EQ(body.GetTotalHeight(), 1554.0f);
    // Both lengths are measured from the same end, so the difference counts: 1309 - 1009 = 300.
    EXPECT_EQ(body.GetWaistToNeckLength(), 300.0f);
    body.SetArmLength(500);
    body.SetUpperArmLength(250);
    // One arm length fills two slots, 7 and 8. The upper arm set after it goes to slot 10 and must
    // leave both at 500.
    EXPECT_EQ(body.lengthValues[7], 500.0f);
    EXPECT_EQ(body.lengthValues[8], 500.0f);
    EXPECT_EQ(body.lengthValues[10], 250.0f);
    body.SetHeadWidth(1);
    body.SetWaistWidth(5);
    body.SetFootWidth(16);
    EXPECT_EQ(body.fatnessValues[0], 1.0f);
    EXPECT_EQ(body.GetWaistWidth(), 5.0f);
    EXPECT_EQ(body.fatnessValues[16], 16.0f);

    // The joints lie 3 and 4 apart along x and y, so the straight distance is 5.
    body.joints = {{"a", Matrix4::Translation({0, 0, 0})}, {"b", Matrix4::Translation({3, 4, 0})}};
    EXPECT_EQ(body.GetSegmentLength(0, 1), 5.0f);
    EXPECT_EQ(body.GetSegmentLength(1, -1), 1309.0f); // To Neck whatever the first joint
}

// The fixture's grid: row 1 is 15/13 taller (To Neck 1300 -> 1500), column 1
// 38/30 wider (Shoulder Width 300 -> 380); joint positions scale alike.
class BlendJoints : public ::testing::Test {
protected:
    // The target starts as a copy of the grid's first body, so its length values match row 0 until
    // a test changes one. Its joints are all moved to (-1, -1, -1), a marker that shows afterwards
    // which joints a blend has written.
    BlendJoints()
    {
        grid = body.MakeBodyGrid();
        target = grid[0][0];
        target.name = "Target";
        for (BodyJoint& joint : target.joints) joint.matrix = Matrix4::Translation({-1, -1, -1});
        entries = DefaultBodyLengths();
    }
    // a runs along the rows and b along the columns. Tests whose entries work out their own
    // parameter from the lengths leave both at 0, so a result other than body00's cannot come from
    // these arguments.
    void Blend(float a = 0.0f, float b = 0.0f)
    {
        // The bodies go in row by row: 00, 01, 10, 11. Swapping the middle two would exchange the
        // height and width axes.
        target.BlendJoints(a, b, grid[0][0], grid[0][1], grid[1][0], grid[1][1], entries);
    }
    Vector3 Grid(int row, int column, int joint) const { return PositionOf(grid[row][column], joint); }
    VstTest::SkinnedBody body;
    std::vector<std::vector<Body>> grid;
    Body target;
    std::vector<BodyLength> entries;
    VstTest::ScriptedMessages messages;
};

// The parameter is (wanted - 1300) / 200, from the To Neck lengths of the two rows: 1400 gives
// 0.5. Eight cells above or below would give 8 or -8 and is held at 5 or -5, so positions are
// extrapolated, but only that far.
TEST_F(BlendJoints, PerJointModeFollowsTheWantedLengthWithinFiveCells)
{
    enum { Neck = VstTest::SkinnedBody::Neck, Spine = VstTest::SkinnedBody::Spine };
    struct Case {
        float wantedToNeck;
        float t; // expected blend parameter
    } cases[] = {{1400, 0.5f}, {1300, 0.0f}, {1300 + 8 * 200, 5.0f}, {1300 - 8 * 200, -5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wantedToNeck);
        target.lengthValues[Body::ToNeck] = c.wantedToNeck;
        entries[Body::ToNeck].jointIndices = {Neck, Spine};
        Blend();
        // The expected position is built from the grid bodies alone. Repeated blends therefore
        // must not add up, although the target keeps its joints from one case to the next.
        for (int j : {int(Neck), int(Spine)})
            ExpectNear(PositionOf(target, j), Grid(0, 0, j) + (Grid(1, 0, j) - Grid(0, 0, j)) * c.t,
                       1e-3f);
        // The pelvis is not in the entry's list and so keeps its marker position.
        ExpectNear(PositionOf(target, VstTest::SkinnedBody::Pelvis), {-1, -1, -1}, 1e-3f);
    }
    // Grid lengths closer than 1e-6 blend with t = 0: body00's matrices.
    grid[1][0].lengthValues[Body::ToNeck] = grid[0][0].lengthValues[Body::ToNeck];
    // With equal grid lengths the divisor is 0. A wanted length 700 away from them would throw the
    // joint far off if the division were still made.
    target.lengthValues[Body::ToNeck] = 2000;
    Blend();
    ExpectNear(PositionOf(target, Neck), Grid(0, 0, Neck), 1e-3f);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(BlendJoints, PivotModeKeepsTheJointsRelativeToThePivotAsPlaced)
{
    enum { Pelvis = VstTest::SkinnedBody::Pelvis, Left = VstTest::SkinnedBody::LeftLeg };
    // The pivot is put where no blend of the grid would have it, so the leg can only come out
    // right if its offset is added to the target's own pivot.
    target.joints[Pelvis].matrix = Matrix4::Translation({10, 20, 30});
    // To Hip is 850 in row 0 and 850 * 15 / 13, about 980.8, in row 1. Their mean, about 915.4,
    // gives t = 0.5.
    target.lengthValues[Body::ToHip] = (850.0f + 850.0f * 15 / 13) / 2; // t = 0.5
    // The order matters: the first joint listed is the pivot, the others follow it.
    entries[Body::ToHip].jointIndices = {Pelvis, Left};
    entries[Body::ToHip].fixFirstJoint = true;
    Blend();
    const Vector3 rel00 = Grid(0, 0, Left) - Grid(0, 0, Pelvis);
    const Vector3 rel10 = Grid(1, 0, Left) - Grid(1, 0, Pelvis);
    ExpectNear(PositionOf(target, Left), Vector3(10, 20, 30) + (rel00 + rel10) * 0.5f, 1e-3f);
    ExpectNear(PositionOf(target, Pelvis), {10, 20, 30}, 1e-3f); // the pivot itself stays
}

TEST_F(BlendJoints, ShoulderWidthBlendsAlongBothAxesWithTheGivenParameters)
{
    enum { Pelvis = VstTest::SkinnedBody::Pelvis, Right = VstTest::SkinnedBody::RightLeg };
    // With the pivot at the origin the right leg's position is the blended offset itself.
    target.joints[Pelvis].matrix = Matrix4();
    target.lengthValues[Body::ShoulderWidth] = 9999; // not read by this entry
    entries[Body::ShoulderWidth].jointIndices = {Pelvis, Right};
    Blend(0.25f, 0.5f);
    const auto rel = [&](int row, int column) { return Grid(row, column, Right) - Grid(row, column, Pelvis); };
    // First along the rows by 0.25 within each column, then between the two columns by 0.5.
    const Vector3 x = rel(0, 0) + (rel(1, 0) - rel(0, 0)) * 0.25f;
    const Vector3 y = rel(0, 1) + (rel(1, 1) - rel(0, 1)) * 0.25f;
    ExpectNear(PositionOf(target, Right), x + (y - x) * 0.5f, 1e-3f);
}

TEST_F(BlendJoints, InvalidIndicesAreReportedAndSkipped)
{
    // Index 9 is past the fixture's joints. As a pivot it leaves nothing to measure from, so
    // joints 1 and 2 stay put as well; as an ordinary joint it costs only itself. A lone pivot has
    // no joint to move and is no error.
    struct Case {
        const char* name;
        std::vector<uint32_t> joints;
        bool pivot;
        std::vector<QString> shown;
        std::vector<int> changed; // joints that moved off (-1, -1, -1)
    } cases[] = {
        {"one joint in pivot mode", {0}, true, {}, {}},
        {"invalid pivot skips the entry", {9, 1, 2}, true, {"Invalid pivot joint index."}, {}},
        {"invalid joint skips only itself", {1, 9, 2}, false, {"Invalid joint index."}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder for each case, so that its count starts at 0.
        VstTest::ScriptedMessages shown;
        // Joints and entries are reset because the target outlives each case, and joints moved
        // earlier would count as moved again.
        for (BodyJoint& joint : target.joints) joint.matrix = Matrix4::Translation({-1, -1, -1});
        entries = DefaultBodyLengths();
        entries[Body::ToNeck].jointIndices = c.joints;
        entries[Body::ToNeck].fixFirstJoint = c.pivot;
        Blend();
        ASSERT_EQ(shown.Shown().size(), c.shown.size());
        for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(shown.Shown()[i].text, c.shown[i]);
        for (int j = 0; j < VstTest::SkinnedBody::JointCount; ++j) {
            const bool moved = PositionOf(target, j) != Vector3(-1, -1, -1);
            EXPECT_EQ(moved, std::find(c.changed.begin(), c.changed.end(), j) != c.changed.end()) << j;
        }
    }
    // An entry list that does not match the length values is a programming
    // error: nothing changes.
    VstTest::AssertRecorder checks;
    // Joint 1 is valid and would move if the entry were handled, so its marker shows that the
    // mismatch stops the whole blend.
    for (BodyJoint& joint : target.joints) joint.matrix = Matrix4::Translation({-1, -1, -1});
    entries.pop_back();
    entries[Body::ToNeck].jointIndices = {1};
    Blend();
    EXPECT_EQ(checks.Failures().size(), 1u);
    EXPECT_EQ(PositionOf(target, 1), Vector3(-1, -1, -1));
}

// A record written by its writer and read back, and every shortened or
// damaged form of it refused without touching what it was read into.
template <class T>
std::string ObjectBytes(const T& value)
{
    FILE* f = std::tmpfile();
    EXPECT_TRUE(value.Write(f));
    // The position after writing is the length of the record. The rewind that follows is also what
    // allows the same stream to change from writing to reading.
    const long size = std::ftell(f);
    std::rewind(f);
    std::string bytes(size_t(size), '\0');
    EXPECT_EQ(std::fread(&bytes[0], 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    return bytes;
}

// Passes on the reader's own verdict; bytes left over after the record are not noticed.
bool ReadBytes(const std::string& bytes, const std::function<bool(FILE*)>& read)
{
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    const bool ok = read(f);
    std::fclose(f);
    return ok;
}

// Cuts the record at every length from 0 to one byte short of whole. Each cut reads into a fresh
// copy of the sentinel, and the comparison is made on the written bytes, which covers every field
// the writer stores without needing an equality operator. T must be named by the caller, as it
// cannot be deduced from a lambda.
template <class T>
void ExpectEveryTruncationRefused(const std::string& bytes, const T& sentinel,
                                  const std::function<bool(T&, FILE*)>& read)
{
    for (size_t n = 0; n < bytes.size(); ++n) {
        T into = sentinel;
        EXPECT_FALSE(ReadBytes(bytes.substr(0, n), [&](FILE* f) { return read(into, f); })) << n;
        EXPECT_EQ(ObjectBytes(into), ObjectBytes(sentinel)) << n;
    }
}

// Overwrites four bytes in the machine's byte order; at + 4 must not exceed the size. The copy is
// bytewise because the offset need not be aligned.
void PutI32(std::string& bytes, size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }

TEST(BodyRecords, RoundTripsAndDamagedRecords)
{
    VstTest::SkinnedBody fixture;
    Body body = fixture.MakeBodyGrid()[1][1];
    body.vertexPositions.resize(3);
    const std::string bytes = ObjectBytes(body);
    Body back;
    ASSERT_TRUE(ReadBytes(bytes, [&](FILE* f) { return back.Read(f); }));
    // Writing the body read back gives the same bytes, which checks all stored fields at once; the
    // lines below only make a failure easier to place.
    EXPECT_EQ(ObjectBytes(back), bytes);
    EXPECT_EQ(back.name, "Body11");
    EXPECT_EQ(back.joints[2].name, "neck");
    EXPECT_EQ(back.joints[2].matrix, body.joints[2].matrix);
    EXPECT_EQ(back.vertexPositions[2], body.vertexPositions[2]);

    Body sentinel;
    sentinel.lengthValues = {1, 2};
    ExpectEveryTruncationRefused<Body>(bytes, sentinel, [](Body& b, FILE* f) { return b.Read(f); });
    // Joint counts past the bytes left, and negative ones.
    const size_t jointCountAt = 4 + 6; // "Body11"
    // The last count is just one too many, so the data behind the joints would be taken for
    // another joint.
    for (int32_t count : {-1, 1 << 30, int32_t(body.joints.size()) + 1}) {
        std::string damaged = bytes;
        PutI32(damaged, jointCountAt, count);
        Body into = sentinel;
        EXPECT_FALSE(ReadBytes(damaged, [&](FILE* f) { return into.Read(f); })) << count;
        EXPECT_EQ(into.lengthValues, sentinel.lengthValues);
    }
}

TEST(BodyRecords, SegmentsRoundTripAndTellOfNegativeJoints)
{
    BodySegment segment;
    segment.name = "Thigh";
    segment.vertexIndices = {4, 8, 15};
    segment.vertexWeights = {0.5f, 1.0f, 0.25f};
    // jointIndex1 is left at -1, which is what the message below tells of. The message does not
    // refuse the record: the read still succeeds.
    segment.jointIndex0 = 3;
    segment.fatnessIndex = 12;
    const std::string bytes = ObjectBytes(segment);
    VstTest::ScriptedMessages messages;
    BodySegment back;
    ASSERT_TRUE(ReadBytes(bytes, [&](FILE* f) { return back.Read(f); }));
    EXPECT_EQ(ObjectBytes(back), bytes);
    ASSERT_EQ(messages.Shown().size(), 1u); // a one-joint segment
    EXPECT_EQ(messages.Shown()[0].text, "Joint Index 1 is less than zero.");

    BodySegment sentinel;
    sentinel.name = "kept";
    ExpectEveryTruncationRefused<BodySegment>(bytes, sentinel,
                                              [](BodySegment& s, FILE* f) { return s.Read(f); });
    // Weights that do not run parallel to the indices.
    std::string damaged = bytes;
    // Offset 25 is the weight count: 4 + 5 for the name "Thigh", 4 for the index count and 12 for
    // three indices. It now says 2 weights against 3 indices.
    PutI32(damaged, 4 + 5 + 4 + 12, 2);
    BodySegment into = sentinel;
    EXPECT_FALSE(ReadBytes(damaged, [&](FILE* f) { return into.Read(f); }));
    EXPECT_EQ(into.name, "kept");
}

TEST(BodyRecords, LengthEntriesKeepOnlyTheSkeletonsJoints)
{
    BodyLength entry("To Knee", 320, 580);
    entry.jointIndices = {4, 9, 1, 3};
    entry.fixFirstJoint = true;
    const std::string bytes = ObjectBytes(entry);
    BodyLength back;
    // With 4 joints the valid indices are 0 to 3, so 4, the first one past the end, goes along
    // with 9. The rest keep their order.
    ASSERT_TRUE(ReadBytes(bytes, [&](FILE* f) { return back.Read(f, 4); }));
    EXPECT_EQ(back.name, "To Knee");
    EXPECT_EQ(back.jointIndices, (std::vector<uint32_t>{1, 3}));
    EXPECT_TRUE(back.fixFirstJoint);
    EXPECT_EQ(back.lengthMax, 580.0f);
    // The same object is read into again: its list of {1, 3} must be replaced, not added to. With
    // 100 joints nothing is dropped, so the bytes match.
    ASSERT_TRUE(ReadBytes(bytes, [&](FILE* f) { return back.Read(f, 100); }));
    EXPECT_EQ(ObjectBytes(back), bytes);

    const BodyLength sentinel("kept", 1, 2);
    // A joint count of 100 filters nothing, so a refusal here comes from the shortened record
    // alone.
    ExpectEveryTruncationRefused<BodyLength>(
        bytes, sentinel, [](BodyLength& l, FILE* f) { return l.Read(f, 100); });
}

} // namespace
