// Body sizing on a 2 x 2 body matrix of two joints (hip, neck) and four skin
// vertices, small enough that every blended position is worked out by hand
// in the comments; the refusals without valid sizing data; the pose carried
// over; the size measurements of the command line and the size morph.
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "scene/Transformer3D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sartorine;

namespace {

void ExpectPositionNear(const Vector3& got, const Vector3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

Vector3 Position(const Matrix4& m) { return m.GetTranslation(); }

// Body (r, c): To Neck 1300 + 200r, Shoulder Width 300 + 80c, Neck Length 80,
// Head Length 175 (total height 1555 + 200r), Waist 600 + 200c, Neck girth
// 380 + 40c; hip at y 800 + 100r, neck at y 1300 + 200r. The vertices:
//   0 on the hip segment, (100 + 50c, 10r, 0) from the hip;
//   1 on the neck segment, (20 + 40c, 30 + 20r, 0) from the neck;
//   2 on both (weights 0.5 each), at (0, 1100 + 150r, 50 + 10c);
//   3 on none.
Body SampleBody(int r, int c)
{
    Body b;
    b.lengthValues.assign(Body::LengthCount, 0.0f);
    b.fatnessValues.assign(Body::FatnessCount, 0.0f);
    b.lengthValues[Body::ToNeck] = 1300.0f + 200.0f * r;
    b.lengthValues[Body::ShoulderWidth] = 300.0f + 80.0f * c;
    b.lengthValues[Body::NeckLength] = 80.0f;
    b.lengthValues[Body::HeadLength] = 175.0f;
    b.lengthValues[Body::ToHip] = 800.0f + 100.0f * r;
    b.fatnessValues[5] = 600.0f + 200.0f * c;
    b.fatnessValues[1] = 380.0f + 40.0f * c;
    const Vector3 hip(0, 800.0f + 100.0f * r, 0), neck(0, 1300.0f + 200.0f * r, 0);
    b.joints = {{"Hip", Matrix4::Translation(hip)}, {"Neck", Matrix4::Translation(neck)}};
    b.vertexPositions = {hip + Vector3(100.0f + 50.0f * c, 10.0f * r, 0),
                         neck + Vector3(20.0f + 40.0f * c, 30.0f + 20.0f * r, 0),
                         Vector3(0, 1100.0f + 150.0f * r, 50.0f + 10.0f * c), Vector3(5, 5, 5)};
    return b;
}

// Avatar root -> Body -> Hip -> Neck, in the rest pose of body (0, 0), with
// a four-vertex skin on the two joints.
class BodySizing : public ::testing::Test {
protected:
    BodySizing()
    {
        avatar.root = new Transformer3D("Avatar");
        auto* model = new Transformer3D("Body");
        hip = new Transformer3D("Hip");
        neck = new Transformer3D("Neck");
        avatar.root->AddChild(model);
        model->AddChild(hip);
        hip->AddChild(neck);
        hip->SetLocalMatrix(Matrix4::Translation(Vector3(0, 800, 0)));
        neck->SetLocalMatrix(Matrix4::Translation(Vector3(0, 500, 0)));
        avatar.root->UpdateWorldMatrix();
        avatar.skeletonRootIds = {int32_t(hip->id)};
        avatar.UpdateRestPose(model, false);

        const Body rest = SampleBody(0, 0);
        const uint32_t corners[3] = {0, 1, 2};
        skin.Setup(4, rest.vertexPositions.data(), 1, corners);
        skin.ready = true;
        skin.jointCount = 2;
        skin.jointNodes = {hip, neck};
        skin.inverseBindMatrices = {InvertMatrix4(rest.joints[0].matrix),
                                    InvertMatrix4(rest.joints[1].matrix)};
        skin.bindPositions = rest.vertexPositions;
        const uint32_t hipOnly[1] = {0}, neckOnly[1] = {1}, both[2] = {0, 1};
        const float one[1] = {1.0f}, halves[2] = {0.5f, 0.5f};
        skin.AppendJointWeight(1, hipOnly, one);
        skin.AppendJointWeight(1, neckOnly, one);
        skin.AppendJointWeight(2, both, halves);
        skin.AppendJointWeight(1, hipOnly, one);
        avatar.mainSkinController = &skin;

        avatar.bodyMatrix = {{SampleBody(0, 0), SampleBody(0, 1)},
                             {SampleBody(1, 0), SampleBody(1, 1)}};
        // To Neck moves both joints along the rows.
        avatar.bodyLengths[Body::ToNeck].jointIndices = {0, 1};
        BodySegment hipPart, neckPart;
        hipPart.vertexIndices = {0, 2};
        hipPart.vertexWeights = {1.0f, 0.5f};
        hipPart.jointIndex0 = 0;
        hipPart.jointIndex1 = 1;
        hipPart.fatnessIndex = 5;
        neckPart.vertexIndices = {1, 2};
        neckPart.vertexWeights = {1.0f, 0.5f};
        neckPart.jointIndex0 = 1;
        neckPart.fatnessIndex = 1;
        avatar.bodySegments = {hipPart, neckPart};

        // Halfway up the rows (To Neck 1400), a quarter across (320).
        avatar.currentBody = SampleBody(0, 0);
        avatar.currentBody.lengthValues[Body::ToNeck] = 1400.0f;
        avatar.currentBody.lengthValues[Body::ShoulderWidth] = 320.0f;
        avatar.currentBody.fatnessValues[5] = 650.0f;
        avatar.currentBody.fatnessValues[1] = 420.0f;
    }
    ~BodySizing() override
    {
        for (Transformer3D** tree : {&avatar.root, &avatar.restPose}) {
            (*tree)->DeleteChildrenRecursive();
            delete *tree;
            *tree = nullptr;
        }
    }

    Avatar avatar;
    SkinController skin;
    Transformer3D* hip = nullptr;
    Transformer3D* neck = nullptr;
};

TEST_F(BodySizing, BlendsTheSkeletonAndEverySegmentFromTheFourBodies)
{
    const Avatar::BodyCell cell = avatar.FindSizingCell();
    EXPECT_FLOAT_EQ(cell.u, 0.5f);
    EXPECT_FLOAT_EQ(cell.v, 0.25f);
    EXPECT_EQ(cell.bodies[3], &avatar.bodyMatrix[1][1]);

    ASSERT_TRUE(avatar.ApplyBodySizing());
    // The joints halfway between the rows: hip 850, neck 1400.
    ExpectPositionNear(Position(avatar.currentBody.joints[0].matrix), {0, 850, 0}, "hip");
    ExpectPositionNear(Position(avatar.currentBody.joints[1].matrix), {0, 1400, 0}, "neck");
    // Hip segment: length 550 between rows of 500 and 600 (u 0.5), Waist 650
    // between 600 and 800 (v 0.25): (100 + 12.5, 5, 0) from the hip.
    // Neck segment: To Neck 1400 (u 0.5), Neck girth 420 (v 1): (60, 40, 0)
    // from the neck. Vertex 2: half of (0, 325, 52.5) from the hip and half
    // of (0, -225, 60) from the neck.
    const std::vector<Vector3> want = {
        {112.5f, 855, 0}, {60, 1440, 0}, {0, 1175, 56.25f}, {0, 0, 0}};
    for (size_t n = 0; n < want.size(); ++n) {
        ExpectPositionNear(skin.bindPositions[n], want[n], "bind position");
        // In the rest pose the skin is its bind shape.
        if (n < 3) ExpectPositionNear(skin.positions[n], want[n], "skinned position");
    }
    ExpectPositionNear(Position(neck->worldMatrix), {0, 1400, 0}, "neck node");
    ExpectPositionNear(Position(neck->localMatrix), {0, 550, 0}, "neck bone");
    ExpectPositionNear(Position(skin.inverseBindMatrices[1]), {0, -1400, 0}, "inverse bind");
    // The new rest pose is the re-sized skeleton.
    std::vector<Transformer3D*> rest;
    avatar.restPose->CollectNodes(rest);
    ASSERT_EQ(rest.size(), 4u);
    ExpectPositionNear(Position(rest[3]->localMatrix), {0, 550, 0}, "rest neck bone");
}

TEST_F(BodySizing, KeepsAMovedSkeletonAndABentJointAndSizesTheSameTwice)
{
    // The skeleton moved 100 along x as a whole, the neck turned 90 degrees
    // about z.
    hip->SetLocalMatrix(Matrix4::Translation(Vector3(100, 800, 0)));
    Matrix4 turn;
    turn(0, 0) = 0.0f, turn(0, 1) = -1.0f, turn(1, 0) = 1.0f, turn(1, 1) = 0.0f;
    turn.SetTranslation(Vector3(0, 500, 0));
    neck->SetLocalMatrix(turn);
    avatar.root->UpdateWorldMatrix();

    ASSERT_TRUE(avatar.ApplyBodySizing());
    // The hip keeps its displacement on the new rest (850); the neck keeps
    // its turn on the new bone length (550).
    ExpectPositionNear(Position(hip->localMatrix), {100, 850, 0}, "hip");
    ExpectPositionNear(Position(neck->localMatrix), {0, 550, 0}, "neck");
    EXPECT_NEAR(neck->localMatrix(0, 1), -1.0f, 1e-5f);
    EXPECT_NEAR(neck->localMatrix(1, 0), 1.0f, 1e-5f);
    // Vertex 1, (60, 40, 0) from the neck, turned: (-40, 60, 0) from the neck
    // at (100, 1400, 0).
    ExpectPositionNear(skin.positions[1], {60, 1460, 0}, "turned vertex");

    const std::vector<Vector3> bind = skin.bindPositions;
    const Matrix4 hipLocal = hip->localMatrix, neckLocal = neck->localMatrix;
    ASSERT_TRUE(avatar.ApplyBodySizing());
    for (size_t n = 0; n < bind.size(); ++n) ExpectPositionNear(skin.bindPositions[n], bind[n], "again");
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(hip->localMatrix[k], hipLocal[k], 1e-3f);
        EXPECT_NEAR(neck->localMatrix[k], neckLocal[k], 1e-3f);
    }
}

TEST_F(BodySizing, AMorphKeepsItsRestPoseNodesAsAFreshCloneWouldHaveThem)
{
    // Unposed, so that after each sizing the rest pose is what a copy of the
    // sized skeleton is.
    const auto expectCloneOfRoot = [&] {
        Transformer3D* fresh = nullptr;
        avatar.root->CloneHierarchy(fresh);
        fresh->UpdateWorldMatrix();
        std::vector<Transformer3D*> want, got;
        fresh->CollectNodes(want);
        avatar.restPose->CollectNodes(got);
        EXPECT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size() && k < want.size(); ++k) {
            SCOPED_TRACE(want[k]->name.toStdString());
            EXPECT_EQ(got[k]->name, want[k]->name);
            EXPECT_EQ(got[k]->sourceId, want[k]->sourceId);
            EXPECT_EQ(got[k]->localMatrix, want[k]->localMatrix);
            EXPECT_EQ(got[k]->localChanged, want[k]->localChanged);
            EXPECT_EQ(got[k]->worldMatrix, want[k]->worldMatrix);
            EXPECT_EQ(got[k]->children.size(), want[k]->children.size());
        }
        fresh->DeleteChildrenRecursive();
        delete fresh;
    };
    const auto restIds = [&] {
        std::vector<Transformer3D*> nodes;
        avatar.restPose->CollectNodes(nodes);
        std::vector<int> ids;
        for (Transformer3D* n : nodes) ids.push_back(n->id);
        return ids;
    };
    ASSERT_TRUE(avatar.ApplyBodySizing());
    expectCloneOfRoot();
    const std::vector<int> ids = restIds();
    // The steps of a morph keep the rest pose's nodes.
    for (float toNeck : {1450.0f, 1350.0f}) {
        SCOPED_TRACE(toNeck);
        avatar.currentBody.lengthValues[Body::ToNeck] = toNeck;
        ASSERT_TRUE(avatar.ApplyBodySizing());
        expectCloneOfRoot();
        EXPECT_EQ(restIds(), ids);
    }
    std::vector<Transformer3D*> rest;
    avatar.restPose->CollectNodes(rest);
    ASSERT_EQ(rest.size(), 4u);
    ExpectPositionNear(Position(rest[3]->worldMatrix), {0, 1350, 0}, "rest neck");
    // A node more in the skeleton: the rest pose is made again in its shape.
    neck->AddChild(new Transformer3D("Head"));
    ASSERT_TRUE(avatar.ApplyBodySizing());
    expectCloneOfRoot();
    EXPECT_NE(restIds(), ids);
}

TEST_F(BodySizing, ChangesNothingWithoutValidSizingData)
{
    Body otherJoints = SampleBody(1, 1);
    otherJoints.joints.pop_back();
    const struct {
        const char* what;
        std::vector<std::vector<Body>> matrix;
        bool skinSet;
    } cases[] = {
        {"no matrix", {}, true},
        {"one row", {{SampleBody(0, 0), SampleBody(0, 1)}}, true},
        {"no main skin", avatar.bodyMatrix, false},
        {"a body without the neck",
         {{SampleBody(0, 0), SampleBody(0, 1)}, {SampleBody(1, 0), otherJoints}},
         true},
        {"rows of different lengths",
         {{SampleBody(0, 0), SampleBody(0, 1)},
          {SampleBody(1, 0), SampleBody(1, 1), SampleBody(1, 1)}},
         true},
    };
    const std::vector<Vector3> bind = skin.bindPositions;
    const Transformer3D* rest = avatar.restPose;
    for (const auto& c : cases) {
        avatar.bodyMatrix = c.matrix;
        avatar.mainSkinController = c.skinSet ? &skin : nullptr;
        EXPECT_FALSE(avatar.ApplyBodySizing()) << c.what;
        EXPECT_EQ(skin.bindPositions, bind) << c.what;
        EXPECT_EQ(avatar.restPose, rest) << c.what;
        ExpectPositionNear(Position(neck->localMatrix), {0, 500, 0}, c.what);
        ExpectPositionNear(Position(avatar.currentBody.joints[1].matrix), {0, 1300, 0}, c.what);
        // The size values are taken all the same; the skin stays.
        std::vector<float> values;
        avatar.CollectSizeData(values);
        EXPECT_TRUE(avatar.ApplySizeData(values)) << c.what;
        EXPECT_EQ(skin.bindPositions, bind) << c.what;
        EXPECT_FALSE(avatar.ApplySizeMeasurements({1655, 650}, 30)) << c.what;
        EXPECT_FALSE(avatar.morphing) << c.what;
    }
}

TEST_F(BodySizing, SizeValuesReShapeTheAvatar)
{
    std::vector<float> values;
    avatar.CollectSizeData(values);
    values[0] = 1500.0f; // To Neck: the upper row
    ASSERT_TRUE(avatar.ApplySizeData(values));
    ExpectPositionNear(Position(neck->worldMatrix), {0, 1500, 0}, "neck");
    EXPECT_EQ(avatar.currentSizeValues, values);
}

TEST_F(BodySizing, MeasurementsBecomeTheTargetOfATimedMorph)
{
    // Height 1655 lies halfway between the rows' 1555 and 1755 (u 0.5);
    // Waist 650 a quarter across (v 0.25).
    std::vector<float> two = {1655, 650};
    avatar.ComputeSizeValues(two);
    ASSERT_EQ(two.size(), Body::SizeValueCount);
    EXPECT_FLOAT_EQ(two[0], 1400.0f);    // To Neck
    EXPECT_FLOAT_EQ(two[2], 850.0f);     // To Hip
    EXPECT_FLOAT_EQ(two[5], 320.0f);     // Shoulder Width
    EXPECT_FLOAT_EQ(two[8 + 5], 650.0f); // Waist
    EXPECT_FLOAT_EQ(two[8 + 1], 390.0f); // Neck girth

    // Eight values: To Hip 10 % above the blend scales To Waist and To Knee
    // (0 here) and the Neck girth is taken as given.
    std::vector<float> eight = {1655, 935, 550, 0, 0, 650, 0, 400};
    avatar.bodyMatrix[0][0].lengthValues[Body::ToWaist] = 1000.0f;
    avatar.bodyMatrix[0][1].lengthValues[Body::ToWaist] = 1000.0f;
    avatar.bodyMatrix[1][0].lengthValues[Body::ToWaist] = 1000.0f;
    avatar.bodyMatrix[1][1].lengthValues[Body::ToWaist] = 1000.0f;
    avatar.ComputeSizeValues(eight);
    ASSERT_EQ(eight.size(), Body::SizeValueCount);
    EXPECT_FLOAT_EQ(eight[2], 935.0f);
    EXPECT_NEAR(eight[1], 1100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(eight[8 + 1], 400.0f);

    std::vector<float> three = {1655, 650, 1};
    avatar.ComputeSizeValues(three);
    EXPECT_EQ(three, std::vector<float>({1655, 650, 1}));

    // The morph: from To Neck 1300 towards 1400 in two steps. The first step
    // moves by 0, the second by half the way, the third ends it.
    avatar.currentBody.lengthValues[Body::ToNeck] = 1300.0f;
    ASSERT_TRUE(avatar.ApplySizeMeasurements({1655, 650}, 2));
    EXPECT_TRUE(avatar.morphing);
    EXPECT_FLOAT_EQ(avatar.targetSizeValues[0], 1400.0f);
    EXPECT_TRUE(avatar.StepSizeTransition(2));
    EXPECT_FLOAT_EQ(avatar.currentBody.lengthValues[Body::ToNeck], 1300.0f);
    EXPECT_TRUE(avatar.StepSizeTransition(2));
    EXPECT_FLOAT_EQ(avatar.currentBody.lengthValues[Body::ToNeck], 1350.0f);
    // The neck follows a quarter of the way up the rows.
    ExpectPositionNear(Position(neck->worldMatrix), {0, 1350, 0}, "neck");
    EXPECT_FALSE(avatar.StepSizeTransition(2));
    EXPECT_FALSE(avatar.morphing);
    EXPECT_FALSE(avatar.StepSizeTransition(2));
    // A step count that is not a number counts one step: the morph ends.
    ASSERT_TRUE(avatar.ApplySizeMeasurements({1655, 650}, 2));
    EXPECT_TRUE(avatar.StepSizeTransition(std::nanf("")));
    EXPECT_FALSE(avatar.StepSizeTransition(std::nanf("")));

    // By the neck: value 0 is To Neck, read against the To Neck range.
    ASSERT_TRUE(avatar.ApplySizeMeasurementsToNeck({1500, 850, 550, 0, 0, 800, 0, 420}, 30));
    EXPECT_FLOAT_EQ(avatar.targetSizeValues[0], 1500.0f);
    EXPECT_FLOAT_EQ(avatar.targetSizeValues[8 + 5], 800.0f);
    EXPECT_FALSE(avatar.ApplySizeMeasurementsToNeck({1500, 800}, 30));
}

TEST_F(BodySizing, TheAuthorsOperationsBuildSegmentsAndFillTheMatrix)
{
    avatar.bodySegments.clear();
    avatar.BuildBodySegments(&skin);
    ASSERT_EQ(avatar.bodySegments.size(), 2u);
    const BodySegment& hipPart = avatar.bodySegments[0];
    EXPECT_EQ(hipPart.name, "Hip");
    EXPECT_EQ(hipPart.vertexIndices, std::vector<uint32_t>({0, 2, 3}));
    EXPECT_EQ(hipPart.vertexWeights, std::vector<float>({1.0f, 0.5f, 1.0f}));
    EXPECT_EQ(hipPart.jointIndex0, -1);
    EXPECT_EQ(avatar.bodySegments[1].name, "Neck");
    EXPECT_EQ(avatar.bodySegments[1].vertexIndices, std::vector<uint32_t>({1, 2}));

    avatar.InitBodyMatrix(2, 3);
    ASSERT_EQ(avatar.bodyMatrix.size(), 2u);
    ASSERT_EQ(avatar.bodyMatrix[1].size(), 3u);
    EXPECT_EQ(avatar.bodyMatrix[1][2].lengthValues,
              std::vector<float>(avatar.bodyLengths.size(), 0.0f));
    EXPECT_EQ(avatar.GetBodySample(2, 0), nullptr);
    EXPECT_EQ(avatar.GetBodySample(0, -1), nullptr);
    avatar.SetBodySample(1, 2, "Tall", skin.jointNodes, {Vector3(1, 2, 3)});
    avatar.SetBodySample(5, 0, "Nowhere", skin.jointNodes, {});
    const Body* tall = avatar.GetBodySample(1, 2);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->name, "Tall");
    ASSERT_EQ(tall->joints.size(), 2u);
    EXPECT_EQ(tall->joints[1].name, "Neck");
    ExpectPositionNear(Position(tall->joints[1].matrix), {0, 1300, 0}, "sampled neck");
    EXPECT_EQ(tall->vertexPositions.size(), 1u);

    // Without an avatar there is no matrix to make.
    Avatar empty;
    empty.InitBodyMatrix(2, 2);
    EXPECT_TRUE(empty.bodyMatrix.empty());
}

} // namespace

TEST_F(BodySizing, HeightAndWaistOfARowsFirstBodyGiveThatBodyAndPresetsPickTheirCells)
{
    for (int r = 0; r < 2; ++r) {
        const Body& first = avatar.bodyMatrix[size_t(r)][0];
        avatar.SetBodySize(first.GetTotalHeight(), first.fatnessValues[5]);
        for (size_t i = 0; i < first.lengthValues.size(); ++i)
            EXPECT_NEAR(avatar.currentBody.lengthValues[i], first.lengthValues[i], 1e-2f) << r << " length " << i;
        for (size_t i = 0; i < first.fatnessValues.size(); ++i)
            EXPECT_NEAR(avatar.currentBody.fatnessValues[i], first.fatnessValues[i], 1e-2f) << r << " fatness " << i;
    }
    ExpectPositionNear(Position(neck->worldMatrix), {0, 1500, 0}, "neck of the upper row");

    // The four presets' cells, copied and sized by their own values.
    const struct {
        uint32_t row, column;
    } presets[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto& p : presets) {
        avatar.SelectBodySample(p.row, p.column, true);
        const Body& cell = avatar.bodyMatrix[p.row][p.column];
        EXPECT_EQ(avatar.currentBody.fatnessValues[5], cell.fatnessValues[5]) << p.row << p.column;
        EXPECT_NEAR(avatar.currentBody.lengthValues[Body::ShoulderWidth],
                    cell.lengthValues[Body::ShoulderWidth], 1e-2f) << p.row << p.column;
    }
    const Body before = avatar.currentBody;
    avatar.SelectBodySample(2, 0, true); // no such cell
    EXPECT_EQ(avatar.currentBody.lengthValues, before.lengthValues);

    // Without a root nothing is copied.
    Transformer3D* root = avatar.root;
    avatar.root = nullptr;
    avatar.SelectBodySample(1, 1, false);
    avatar.root = root;
    EXPECT_EQ(avatar.currentBody.lengthValues, before.lengthValues);
}
