// The avatar size file: the whole sizing model round trip, the refused
// saves and loads (another skeleton's among them) that leave the avatar as
// it was, the version 0 correction and the plain payload.
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "core/FileContainer.h"
#include "document/Library.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Every number follows from base, so bodies of different bases differ in all their lengths and
// fatnesses. With base 1600 and three joints, element 13 of the matrices is 1600, 1601 and 1602,
// the lengths run 1600, 1610, 1620 and so on, and each fatness is 400. The joint names depend on
// the index alone, so all bodies of one joint count share a skeleton.
Body MakeBody(const QString& name, uint32_t joints, float base)
{
    Body b;
    b.name = name;
    for (uint32_t j = 0; j < joints; ++j) {
        Matrix4 m;
        m[13] = base + float(j);
        b.joints.push_back({"joint" + QString::number(j), m});
    }
    b.lengthValues.assign(Body::LengthCount, 0.0f);
    for (int i = 0; i < Body::LengthCount; ++i) b.lengthValues[size_t(i)] = base + 10.0f * float(i);
    b.fatnessValues.assign(Body::FatnessCount, base / 4.0f);
    b.vertexPositions = {{base, 1, 2}, {3, base, 5}};
    return b;
}

// Floats are compared exactly, since a saved value must come back bit for bit and not merely
// close. The sizes are compared before the loops, which index b by the counts of a.
bool SameBody(const Body& a, const Body& b)
{
    if (a.name != b.name || a.lengthValues != b.lengthValues || a.fatnessValues != b.fatnessValues ||
        a.joints.size() != b.joints.size() || a.vertexPositions.size() != b.vertexPositions.size())
        return false;
    for (size_t j = 0; j < a.joints.size(); ++j) {
        if (a.joints[j].name != b.joints[j].name) return false;
        for (int k = 0; k < 16; ++k)
            if (a.joints[j].matrix[k] != b.joints[j].matrix[k]) return false;
    }
    for (size_t v = 0; v < a.vertexPositions.size(); ++v)
        if (!(a.vertexPositions[v] == b.vertexPositions[v])) return false;
    return true;
}

// Everything the size file holds, compared field by field.
struct Sizing {
    // The member order matters: Of fills this aggregate by position.
    Body current;
    std::vector<BodyLength> lengths;
    std::vector<BodyFatness> fatnesses;
    std::vector<std::vector<Body>> matrix;
    std::vector<BodySegment> segments;

    // Takes copies, so the snapshot stays as it was while the test empties, refills or reloads the
    // avatar.
    static Sizing Of(const Avatar& a)
    {
        return {a.currentBody, a.bodyLengths, a.bodyFatnesses, a.bodyMatrix, a.bodySegments};
    }
    bool operator==(const Sizing& o) const
    {
        // Unequal counts must end the comparison here, because the loops below run over this
        // side's counts and index the other side with them.
        if (!SameBody(current, o.current) || lengths.size() != o.lengths.size() ||
            fatnesses.size() != o.fatnesses.size() || matrix.size() != o.matrix.size() ||
            segments.size() != o.segments.size())
            return false;
        for (size_t i = 0; i < lengths.size(); ++i)
            if (lengths[i].name != o.lengths[i].name || lengths[i].jointIndices != o.lengths[i].jointIndices ||
                lengths[i].fixFirstJoint != o.lengths[i].fixFirstJoint ||
                lengths[i].lengthMin != o.lengths[i].lengthMin || lengths[i].lengthMax != o.lengths[i].lengthMax)
                return false;
        for (size_t i = 0; i < fatnesses.size(); ++i)
            if (fatnesses[i].name != o.fatnesses[i].name || fatnesses[i].fatnessMin != o.fatnesses[i].fatnessMin ||
                fatnesses[i].fatnessMax != o.fatnesses[i].fatnessMax)
                return false;
        for (size_t r = 0; r < matrix.size(); ++r) {
            // Rows are vectors of their own and may differ in length even when the row counts
            // agree, so each pair is checked before its bodies are indexed.
            if (matrix[r].size() != o.matrix[r].size()) return false;
            for (size_t c = 0; c < matrix[r].size(); ++c)
                if (!SameBody(matrix[r][c], o.matrix[r][c])) return false;
        }
        for (size_t i = 0; i < segments.size(); ++i)
            if (segments[i].name != o.segments[i].name || segments[i].vertexIndices != o.segments[i].vertexIndices ||
                segments[i].vertexWeights != o.segments[i].vertexWeights ||
                segments[i].jointIndex0 != o.segments[i].jointIndex0 ||
                segments[i].jointIndex1 != o.segments[i].jointIndex1 ||
                segments[i].fatnessIndex != o.segments[i].fatnessIndex)
                return false;
        return true;
    }
};

// Each test fills the global avatar with Fill, writes files into a temporary directory, then loads
// them back and compares Sizing snapshots. Since gLibrary outlives the fixture, SetUp and TearDown
// have to bring it to a known state around every test.
class AvatarSizeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        // The string "NULL" stands for no file in the record. Tests put it back before a load to
        // see whether that load sets the path.
        gLibrary.avatarSizeFile.SetFilePath("NULL");
        // Loading holds the bodies of a file against the joint count and joint names of this
        // controller, so both must agree with what MakeBody produces.
        skin.jointCount = kJoints;
        // Named as MakeBody names the joints.
        for (uint32_t j = 0; j < kJoints; ++j) skin.jointNames << "joint" + QString::number(j);
        avatar().mainSkinController = &skin;
    }
    void TearDown() override
    {
        Avatar& a = avatar();
        // The avatar holds a plain pointer to a member of this fixture. It is dropped first, so
        // that neither the clearing below nor a later test reaches a controller that is gone.
        a.mainSkinController = nullptr;
        a.bodyMatrix.clear();
        a.bodySegments.clear();
        a.currentBody = Body();
        // InitDefaults renews the length and fatness entries but keeps the current body and the
        // segments, which is why those are reset by hand above.
        a.InitDefaults();
        gLibrary.ClearAll();
    }
    static Avatar& avatar() { return gLibrary.avatar; }

    // A sizing model of rows x columns bodies of the given joint count.
    void Fill(size_t rows, size_t columns, uint32_t joints = kJoints)
    {
        // The counts are chosen to differ from the defaults: two lengths and two fatnesses instead
        // of 11 and 17. A load that skipped these lists after Empty would therefore show in the
        // comparison.
        Avatar& a = avatar();
        a.currentBody = MakeBody("current", joints, 1600.0f);
        a.bodyLengths = {BodyLength("To Neck", 1200, 1500), BodyLength("Arm", 500, 700)};
        // Only the second length gets joint indices and the fixed first joint, so both the plain
        // and the filled form of an entry go through the file.
        a.bodyLengths[1].jointIndices = {0, 2};
        a.bodyLengths[1].fixFirstJoint = true;
        a.bodyFatnesses = {{"Waist", 500, 1200}, {"Hip", 700, 1400}};
        a.bodyMatrix.assign(rows, {});
        // The base is raised before each body is made and starts afresh on every call. Fill(2, 3)
        // gives 1100, 1200, 1300 in the first row and 1400, 1500, 1600 in the second, and a
        // repeated call with the same arguments gives equal bodies.
        float base = 1000.0f;
        for (auto& row : a.bodyMatrix)
            for (size_t c = 0; c < columns; ++c) row.push_back(MakeBody("b", joints, base += 100.0f));
        BodySegment segment;
        segment.name = "thigh";
        // The two indices match the two vertices that MakeBody gives a body, with one weight for
        // each.
        segment.vertexIndices = {0, 1};
        segment.vertexWeights = {0.25f, 0.75f};
        segment.jointIndex0 = 1;
        segment.jointIndex1 = 2;
        segment.fatnessIndex = 6;
        a.bodySegments = {segment};
    }
    // Wipes what Fill wrote but keeps the main skin controller, without which a load is refused.
    // Anything found in the model after a following load must have come from the file.
    void Empty()
    {
        Avatar& a = avatar();
        a.currentBody = Body();
        a.bodyMatrix.clear();
        a.bodySegments.clear();
        a.bodyLengths = DefaultBodyLengths();
        a.bodyFatnesses = DefaultBodyFatnesses();
    }
    // The payload of the file at the path, without its container.
    QByteArray Payload(const QString& path)
    {
        FileContainer c(path, StorageStream, FileKindAvs, "r");
        FILE* f = nullptr;
        // A failed expectation does not leave the function, so f may still be null afterwards; the
        // loop condition tests it before reading.
        EXPECT_TRUE(c.GetPayloadFile(&f));
        QByteArray bytes;
        char buf[4096];
        // Reads blocks of up to 4096 bytes until fread returns 0, and appends only the n bytes it
        // delivered, as the last block is usually shorter.
        for (size_t n; f && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, int(n));
        return bytes;
    }
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // Opening for writing alone truncates, so a name can be used again with other bytes. The
        // QFile closes when the function returns, and the content is on disk before the caller
        // loads it.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The texts in the order they were shown, so a test can check several refusals with one
    // comparison.
    std::vector<QString> Texts() const
    {
        std::vector<QString> out;
        for (const ShownMessage& m : messages.Shown()) out.push_back(m.text);
        return out;
    }

    // Three joints are the fewest that cover the joint index 2 which Fill uses.
    static constexpr uint32_t kJoints = 3;
    QTemporaryDir dir;
    ScriptedMessages messages;
    SkinController skin;
};

} // namespace

TEST_F(AvatarSizeFile, TheWholeSizingModelComesBackFieldByField)
{
    Fill(2, 3);
    const Sizing saved = Sizing::Of(avatar());
    const QString path = dir.filePath("a.avs");
    ASSERT_TRUE(avatar().SaveAvatarSizeFile(path));
    EXPECT_EQ(gLibrary.avatarSizeFile.path, path);
    Empty();
    // Saving has already recorded the path. It is reset here so that the check after the load
    // proves that loading records it too.
    gLibrary.avatarSizeFile.SetFilePath("NULL");
    ASSERT_TRUE(avatar().LoadAvatarSizeFile(path, true));
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(Sizing::Of(avatar()) == saved);
    EXPECT_EQ(gLibrary.avatarSizeFile.path, path);

    // The payload alone, without its container, reads the same.
    const QString plain = WriteFile("plain.avs", Payload(path));
    // Emptied again, or the result of the first load would satisfy the comparison by itself.
    Empty();
    ASSERT_TRUE(avatar().LoadAvatarSizeFile(plain, false));
    EXPECT_TRUE(Sizing::Of(avatar()) == saved);
}

TEST_F(AvatarSizeFile, SavesWithoutSizingDataOrMainSkinWriteNothing)
{
    const QString path = dir.filePath("none.avs");
    // The main skin is set here but the body matrix is empty. The second attempt turns this round,
    // with data present and the skin missing, so each refusal has a single cause.
    EXPECT_FALSE(avatar().SaveAvatarSizeFile(path));
    Fill(2, 2);
    avatar().mainSkinController = nullptr;
    EXPECT_FALSE(avatar().SaveAvatarSizeFile(path));
    EXPECT_EQ(Texts(), (std::vector<QString>{
                           "Failed to save the Avatar Size file. No Body Space Data.",
                           "Failed to save the Avatar Size file. Main Skin Controller are not specified."}));
    // Both attempts name the same path, so one check shows that neither left a file behind.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(gLibrary.avatarSizeFile.path, "NULL");
}

TEST_F(AvatarSizeFile, RefusedFilesLeaveTheSizingModelAsItWas)
{
    const QString invalid = "Invalid Avatar size data.";
    const QString badPath = "Failed to load the Avatar Size file. Invalid file path.";
    const QString newer = "Failed to load the Avatar Size file because this file was created by higher version.";
    // The files are all written first, each from its own model, because every Fill overwrites the
    // avatar. Saving accepts one row, too few joints and foreign joint names alike; it is the load
    // that refuses them.
    Fill(1, 2);
    const QString oneRow = dir.filePath("onerow.avs");
    ASSERT_TRUE(avatar().SaveAvatarSizeFile(oneRow));
    Fill(2, 2, kJoints - 1);
    const QString fewJoints = dir.filePath("fewjoints.avs");
    ASSERT_TRUE(avatar().SaveAvatarSizeFile(fewJoints));
    // As many joints, one body's second named otherwise: another skeleton.
    Fill(2, 2);
    // The changed name sits in the last body of the grid, so checking the first body alone would
    // not find it.
    avatar().bodyMatrix[1][1].joints[1].name = "hip";
    const QString foreign = dir.filePath("foreign.avs");
    ASSERT_TRUE(avatar().SaveAvatarSizeFile(foreign));
    Fill(2, 2);
    const QString good = dir.filePath("good.avs");
    ASSERT_TRUE(avatar().SaveAvatarSizeFile(good));
    QByteArray payload = Payload(good);
    // The payload begins with the version, and changing its first byte to 2 is enough to make it a
    // newer one. The negative variant overwrites all four bytes with 0xff and is expected to be
    // refused with the same message.
    QByteArray v2 = payload;
    v2[0] = 2;
    QByteArray negative = payload;
    negative.replace(0, 4, QByteArray("\xff\xff\xff\xff", 4));
    const QByteArray cut = payload.left(payload.size() - 5);

    // Two rows of three bodies match none of the files, which hold at most two columns. A load
    // that replaced the matrix before refusing would be noticed.
    Fill(2, 3);
    const Sizing before = Sizing::Of(avatar());
    gLibrary.avatarSizeFile.SetFilePath("NULL");
    struct Case {
        const char* what;
        QString path;
        QString message; // empty: none
        bool withoutMainSkin = false;
    };
    const Case cases[] = {
        {"no file", dir.filePath("absent.avs"), badPath},
        {"empty file", WriteFile("empty.avs", {}), ""},
        {"version 2", WriteFile("v2.avs", v2), newer},
        {"negative version", WriteFile("neg.avs", negative), newer},
        {"one row", oneRow, invalid},
        {"bodies of too few joints", fewJoints, invalid},
        {"bodies of another skeleton", foreign,
         "The size file does not fit this avatar: it was saved on another skeleton (hip, where the "
         "avatar has joint1). The avatar keeps its size."},
        {"cut short", WriteFile("cut.avs", cut), invalid},
        {"no main skin controller", good, invalid, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up over all the cases, so each one is judged by how many it adds.
        const size_t shown = messages.Shown().size();
        // The good file would fit this avatar, which leaves the missing controller as the only
        // ground for refusal. The pointer is put back right after the load, before any assertion
        // can leave the test and before the next case needs it.
        if (c.withoutMainSkin) avatar().mainSkinController = nullptr;
        EXPECT_FALSE(avatar().LoadAvatarSizeFile(c.path, true));
        avatar().mainSkinController = &skin;
        if (c.message.isEmpty()) {
            EXPECT_EQ(messages.Shown().size(), shown);
        } else {
            // This one is an assertion because back() below needs a message to be there.
            ASSERT_EQ(messages.Shown().size(), shown + 1);
            EXPECT_EQ(messages.Shown().back().text, c.message);
        }
        EXPECT_TRUE(Sizing::Of(avatar()) == before);
        EXPECT_EQ(gLibrary.avatarSizeFile.path, "NULL");
    }
}

TEST_F(AvatarSizeFile, OnlyVersion0FilesGetTheOldNeckAndHeadCorrected)
{
    Fill(2, 2);
    // 178 is the head length that the version 0 checks below expect in both bodies of the first
    // row and in the current body.
    avatar().bodyMatrix[1][0].lengthValues[Body::HeadLength] = 178.0f;
    const QString path = dir.filePath("a.avs");
    ASSERT_TRUE(avatar().SaveAvatarSizeFile(path));
    const QByteArray payload = Payload(path);
    // The same payload is loaded twice with only its version byte changed, so any difference
    // between the results comes from the version.
    for (int version : {1, 0}) {
        SCOPED_TRACE(version);
        QByteArray bytes = payload;
        bytes[0] = char(version);
        // Rebuilds the values that were saved, apart from the 178 in the second row, to serve as
        // the expected ones. Empty then makes sure that the loaded values come from the file.
        Fill(2, 2);
        const Sizing before = Sizing::Of(avatar());
        Empty();
        ASSERT_TRUE(avatar().LoadAvatarSizeFile(WriteFile("v.avs", bytes), false));
        const Avatar& a = avatar();
        for (int k = 0; k < 2; ++k) {
            const std::vector<float>& v = a.bodyMatrix[0][size_t(k)].lengthValues;
            const std::vector<float>& was = before.matrix[0][size_t(k)].lengthValues;
            // The bodies of the first row were built on 1100 and 1200, so all their saved lengths
            // are multiples of 10 and at least 1100. None of 1309, 67 and 178 can be a saved value
            // that merely came through.
            EXPECT_EQ(v[Body::ToNeck], version == 0 ? 1309.0f : was[Body::ToNeck]);
            EXPECT_EQ(v[Body::NeckLength], version == 0 ? 67.0f : was[Body::NeckLength]);
            EXPECT_EQ(v[Body::HeadLength], version == 0 ? 178.0f : was[Body::HeadLength]);
        }
        // The current body was built on 1600 and takes part in the head correction as well.
        EXPECT_EQ(a.currentBody.lengthValues[Body::HeadLength],
                  version == 0 ? 178.0f : before.current.lengthValues[Body::HeadLength]);
        // The rest of the matrix is as written.
        EXPECT_TRUE(SameBody(a.bodyMatrix[1][1], before.matrix[1][1]));
    }
}
