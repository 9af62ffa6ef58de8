// The cloth controller's block of a garment file read by the load
// constructor: the version gates of the solver block and the size data, the
// avatar fit, the repairs of old files, and the refusal of damaged blocks.
#include "ClothControllerFixture.h"

#include "avatar/SkinController.h"
#include "scene/Transformer3D.h"
#include "support/MemoryFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;
using VstTest::MemoryFile;

namespace {

// A binary solver block of three particles at (10 k, 1, 2) and nothing else.
std::string SolverBlock()
{
    // The order and width of each Put are the file layout. With 4-byte values the block takes 4 +
    // 36 + 4 + 48 + 12 + 8 = 112 bytes, and the reader's end position is compared with this
    // length.
    MemoryFile b;
    b.Put(uint32_t(3));
    for (int k = 0; k < 3; ++k) b.Put(10.0f * float(k)).Put(1.0f).Put(2.0f);
    b.Put(uint32_t(0));
    for (int k = 0; k < 3; ++k) b.Put(int32_t(0)).Put(int32_t(0)).Put(0.0f).Put(0.0f);
    for (int k = 0; k < 3; ++k) b.Put(0.0f);
    b.Put(uint32_t(0)).Put(uint32_t(0)); // no wings, no springs
    return b.Bytes();
}

std::vector<float> StoredSizes()
{
    // The values 100, 101, 102 and so on are all different, so a value that lands in the wrong
    // place shows up in a comparison.
    std::vector<float> v(Body::SizeValueCount);
    for (size_t k = 0; k < v.size(); ++k) v[k] = 100.0f + float(k);
    return v;
}

std::string SizeData(const std::vector<float>& values)
{
    // A flag byte of 1, a 32-bit count, then the floats. A file without size values has a single
    // zero byte here instead.
    MemoryFile b;
    b.Put(uint8_t(1)).Put(uint32_t(values.size()));
    for (float v : values) b.Put(v);
    return b.Bytes();
}

class ControllerBlock : public VstTest::ClothGarment {
protected:
    void SetUp() override
    {
        ClothGarment::SetUp();
        // The avatar belongs to the global library and loading can change its body, so the body is
        // kept here and put back in TearDown.
        keptBody = gLibrary.avatar.currentBody;
        a = Grid(1, 1, 10.0f, Vector2());
        b = Grid(1, 1, 10.0f, Vector2(20.0f, 0.0f));
        sewnPair = Sew(a, {1, 3}, b, {0, 2}, false);
        openPair = Sew(a, {0, 2}, b, {1, 3}, false);
        // As the pair reader leaves them: the stored wing range start.
        sewnPair->firstFoldElement = 0;
        openPair->firstFoldElement = -1;
    }
    void TearDown() override
    {
        // The node is deleted while the controller that points to it still exists. After a refused
        // load the pointer is null and the delete does nothing.
        if (cloth) delete cloth->renderNode;
        cloth.reset();
        Avatar& avatar = gLibrary.avatar;
        avatar.bodyMatrix.clear();
        // The avatar outlives the fixture, whose member skin this pointer may name, so it must not
        // be left set.
        avatar.mainSkinController = nullptr;
        avatar.currentBody = keptBody;
        avatar.currentSizeValues.clear();
        ClothGarment::TearDown();
    }

    // A body matrix of 2 x 2 bodies with the skin's joint count.
    void GiveAvatarSizingData()
    {
        // The skin's joint count has to equal that of each body, and the matrix needs two rows of
        // two, or the avatar's sizing data do not count as valid.
        skin.jointCount = 2;
        Body body;
        body.joints.resize(2);
        gLibrary.avatar.bodyMatrix.assign(2, std::vector<Body>(2, body));
        gLibrary.avatar.mainSkinController = &skin;
    }

    bool Load(MemoryFile& file, uint32_t version, bool fit)
    {
        // Starts as false, so a true result can only come from the constructor. The controller is
        // kept even when loading fails, which lets the tests look at what a refused block left
        // behind.
        bool loaded = false;
        cloth = std::make_unique<ClothController>(file.Open(), version, editor, std::vector<Mesh*>{},
                                                  DeforSartorProperties(), gLibrary.clothDisplayState,
                                                  uint8_t(fit), sizeDataMissing, loaded);
        return loaded;
    }

    std::vector<float> AvatarSizes() const
    {
        std::vector<float> v;
        gLibrary.avatar.CollectSizeData(v);
        return v;
    }

    Pattern* a = nullptr;
    Pattern* b = nullptr;
    SeamLinePair* sewnPair = nullptr;
    SeamLinePair* openPair = nullptr;
    SkinController skin;
    Body keptBody;
    // Begins as neither 0 nor 1, so a constructor that never wrote its answer would be noticed.
    uint8_t sizeDataMissing = 7;
};

// Below version 200 a solver block comes first; version 64 stops after it, while 92 and later read
// the size part too. Sizes reach the avatar only with the fit asked for and valid sizing data.
// With the fit but no sizing data, the missing flag becomes 1.
TEST_F(ControllerBlock, VersionGatesOfTheSolverBlockAndTheSizeData)
{
    const std::vector<float> stored = StoredSizes();
    std::vector<float> tenfold = stored;
    // Version 92 values are scaled by ten on loading, those of 93 are not: a stored 101 becomes
    // 1010 in the first and stays 101 in the second.
    for (float& v : tenfold) v *= 10.0f;
    const struct {
        uint32_t version;
        bool sizeData; // the file carries size values
        bool fit;
        bool sizingData; // the avatar has valid sizing data
        bool readsSize;  // the block ends after the size part
        bool applied;
        uint8_t missing;
        const std::vector<float>* expected;
    } cases[] = {
        {64, true, true, true, false, false, 0, nullptr},
        {92, true, true, true, true, true, 0, &tenfold},
        {93, true, true, true, true, true, 0, &stored},
        {199, true, true, false, true, false, 1, nullptr},
        {200, true, false, true, true, false, 0, nullptr},
        {241, false, true, true, true, false, 0, nullptr},
        {241, true, true, true, true, true, 0, &stored},
        {241, true, true, false, true, false, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << (c.sizeData ? " size data" : "")
                                        << (c.fit ? " fit" : "")
                                        << (c.sizingData ? " sizing data" : ""));
        // Avatar state carries over from one case to the next, so it is put back before the
        // snapshot that the unapplied cases are compared with.
        gLibrary.avatar.bodyMatrix.clear();
        gLibrary.avatar.mainSkinController = nullptr;
        gLibrary.avatar.currentBody = keptBody;
        if (c.sizingData) GiveAvatarSizingData();
        const std::vector<float> before = AvatarSizes();

        const std::string solver = c.version < 200 ? SolverBlock() : std::string();
        const std::string size = c.sizeData ? SizeData(stored) : std::string(1, '\0');
        // The trailing text stands for whatever follows the block. It gives the reader something
        // to run into, so the position check shows that it stopped at the right byte.
        MemoryFile file(solver + size + "library");
        ASSERT_TRUE(Load(file, c.version, c.fit));
        EXPECT_EQ(file.Position(), long(solver.size() + (c.readsSize ? size.size() : 0)));
        EXPECT_EQ(sizeDataMissing, c.missing);
        EXPECT_EQ(AvatarSizes(), c.applied ? *c.expected : before);
        if (c.applied) EXPECT_EQ(gLibrary.avatar.currentSizeValues, *c.expected);

        // Taken over: one reference more, linked, but nothing simulated yet.
        EXPECT_EQ(cloth->patterns.size(), 2u);
        EXPECT_EQ(a->referenceCount, 2);
        EXPECT_EQ(a->clothController, cloth.get());
        EXPECT_FALSE(cloth->HasSimulationData());
        EXPECT_EQ(cloth->vertexCount, 0u);
        ASSERT_NE(cloth->renderNode, nullptr);
        EXPECT_EQ(cloth->renderNode->name, QStringLiteral("Render Transformer"));
        EXPECT_TRUE(sewnPair->sewn);
        EXPECT_FALSE(openPair->sewn);
        // Loading set this flag, and the seam outlives the controller; cleared, it has to be set
        // again by the next case.
        sewnPair->sewn = false;
        delete cloth->renderNode;
        cloth.reset();
    }
}

// The table gives a particle for each vertex and the solver block holds particle k at (10k, 1, 2),
// so vertex 0, naming 2, lands on (20, 1, 2). Entries outside the three particles leave their
// vertex alone, and from version 200 on the table has no effect.
TEST_F(ControllerBlock, OldFilesPutTheSolverParticlesIntoThePatterns)
{
    // a's four vertices name particles 2, 0, 9 (none) and -1 (none).
    a->legacyParticleTable = {2, 0, 9, -1};
    const Vector3 kept(7.0f, 7.0f, 7.0f);
    for (uint32_t version : {199u, 200u}) {
        SCOPED_TRACE(version);
        for (uint32_t v = 0; v < 4; ++v) a->vertices[v] = kept;
        MemoryFile file((version < 200 ? SolverBlock() : std::string()) + std::string(1, '\0'));
        ASSERT_TRUE(Load(file, version, false));
        if (version < 200) {
            EXPECT_EQ(a->vertices[0], Vector3(20.0f, 1.0f, 2.0f));
            EXPECT_EQ(a->vertices[1], Vector3(0.0f, 1.0f, 2.0f));
        } else {
            EXPECT_EQ(a->vertices[0], kept);
            EXPECT_EQ(a->vertices[1], kept);
        }
        EXPECT_EQ(a->vertices[2], kept);
        EXPECT_EQ(a->vertices[3], kept);
        delete cloth->renderNode;
        cloth.reset();
    }
}

// A refused block must leave references, seams, patterns and avatar sizes as they were, even if
// the damage comes after parts that could be read.
TEST_F(ControllerBlock, DamagedBlocksAreRefusedAndTakeNothingOver)
{
    // With valid sizing data and the fit asked for, the sizes would be applied if the block were
    // sound, so unchanged sizes come from the refusal.
    GiveAvatarSizingData();
    const std::vector<float> before = AvatarSizes();
    std::vector<float> withNan = StoredSizes();
    withNan[3] = std::numeric_limits<float>::quiet_NaN();
    MemoryFile hugeCount;
    // The count announces 1000 floats and two follow, so the reader has to notice that the file
    // cannot hold them.
    hugeCount.Put(uint8_t(1)).Put(uint32_t(1000)).Put(1.0f).Put(2.0f);
    const std::string solver = SolverBlock();
    const struct {
        const char* what;
        uint32_t version;
        std::string bytes;
    } cases[] = {
        {"no flag byte", 241, ""},
        {"a count past the end", 241, hugeCount.Bytes()},
        {"a short count", 241, std::string("\x01\x02", 2)},
        {"a value that is not finite", 241, SizeData(withNan)},
        {"a short solver block", 199, solver.substr(0, solver.size() - 3)},
        {"a solver block cut before the size data", 199, solver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFile file(c.bytes);
        EXPECT_FALSE(Load(file, c.version, true));
        EXPECT_EQ(a->referenceCount, 1);
        EXPECT_EQ(sewnPair->referenceCount, 1);
        EXPECT_EQ(a->clothController, nullptr);
        EXPECT_FALSE(sewnPair->sewn);
        EXPECT_EQ(AvatarSizes(), before);
        EXPECT_EQ(cloth->renderNode, nullptr);
        EXPECT_EQ(cloth->vertexCount, 0u);
        EXPECT_TRUE(cloth->patterns.empty());
        // No render node was made, as checked above, so there is none to delete before the
        // controller goes.
        cloth.reset();
    }
}

// Length k holds 1000 + k and fatness k holds 500 + k, so each collected number names its source.
// The order is eight lengths, the 17 fatness values, and last the head length: 26 in all.
TEST(AvatarSizeData, ValuesTravelInTheFixedOrder)
{
    Avatar avatar;
    Body& body = avatar.currentBody;
    body.lengthValues.assign(Body::LengthCount, 0.0f);
    body.fatnessValues.assign(Body::FatnessCount, 0.0f);
    for (int k = 0; k < Body::LengthCount; ++k) body.lengthValues[size_t(k)] = 1000.0f + float(k);
    for (int k = 0; k < Body::FatnessCount; ++k) body.fatnessValues[size_t(k)] = 500.0f + float(k);
    std::vector<float> v;
    avatar.CollectSizeData(v);
    const std::vector<float> expected = {1002, 1001, 1000, 1003, 1004, 1006, 1007, 1009, 500, 501,
                                         502,  503,  504,  505,  506,  507,  508,  509,  510, 511,
                                         512,  513,  514,  515,  516,  1005};
    EXPECT_EQ(v, expected);

    // Back in: both arms from the left values; 25 values keep Head Length.
    std::vector<float> in = expected;
    // Position 6 is an arm length and position 25 the head length. The right arm must take the 600
    // as well, since the list has no entry of its own for it.
    in[6] = 600.0f;
    in[25] = 170.0f;
    Avatar other;
    ASSERT_TRUE(other.ApplySizeData(in));
    EXPECT_FLOAT_EQ(other.currentBody.lengthValues[Body::RightArmLength], 600.0f);
    EXPECT_FLOAT_EQ(other.currentBody.lengthValues[Body::RightUpperArmLength], 1009.0f);
    EXPECT_FLOAT_EQ(other.currentBody.lengthValues[Body::HeadLength], 170.0f);
    EXPECT_EQ(other.currentSizeValues, in);
    // With 25 values the last entry, the head length, is absent: the others are applied and the
    // 170 stays. One value fewer still is refused, and the current values are kept.
    in.pop_back();
    in[0] = 1500.0f;
    ASSERT_TRUE(other.ApplySizeData(in));
    EXPECT_FLOAT_EQ(other.currentBody.lengthValues[Body::ToNeck], 1500.0f);
    EXPECT_FLOAT_EQ(other.currentBody.lengthValues[Body::HeadLength], 170.0f);
    in.pop_back();
    const std::vector<float> kept = other.currentSizeValues;
    EXPECT_FALSE(other.ApplySizeData(in));
    EXPECT_EQ(other.currentSizeValues, kept);
}

// Beyond the 2 x 2 size, both rows must be equally long, and each body needs the skin's number of
// joints; one differing body in the last place is enough to fail.
TEST(AvatarSizeData, SizingDataNeedTwoRowsOfTwoBodiesWithTheSkinsJoints)
{
    SkinController skin;
    skin.jointCount = 3;
    Body good;
    good.joints.resize(3);
    Body bad = good;
    bad.joints.resize(2);
    const struct {
        const char* what;
        std::vector<std::vector<Body>> matrix;
        bool skinSet;
        bool valid;
    } cases[] = {
        {"2 x 2", {{good, good}, {good, good}}, true, true},
        {"no skin", {{good, good}, {good, good}}, false, false},
        {"one row", {{good, good}}, false, false},
        {"one body in the first row", {{good}, {good, good}}, true, false},
        {"a body with other joints", {{good, good}, {good, bad}}, true, false},
        {"a shorter second row", {{good, good, good}, {good, good}}, true, false},
        {"a longer second row", {{good, good}, {good, good, good}}, true, false},
    };
    for (const auto& c : cases) {
        Avatar avatar;
        avatar.bodyMatrix = c.matrix;
        avatar.mainSkinController = c.skinSet ? &skin : nullptr;
        EXPECT_EQ(avatar.HasValidBodySpaceData(), c.valid) << c.what;
    }
}

} // namespace
