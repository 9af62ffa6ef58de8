// The sizing author's COLLADA reads: a body sample read outside the scene,
// and the body segments taken from the skin of the node "bodyShape_skin",
// whose model is freed again with everything it listed.
#include "avatar/Avatar.h"
#include "document/AvatarLoading.h"
#include "ColladaTestSupport.h"

#include <QFile>

#include <numeric>

using namespace Sartorine;
using namespace VstTest;

namespace {

// The builder's skinned tube, its skin on a node of the given name; with
// keys it also carries an animation of every joint.
std::string BodyDocument(const ColladaBody& body, const std::string& skinNode)
{
    std::string text = body.Text();
    const std::string from = "name=\"BodyNode\"";
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, from.size(), "name=\"" + skinNode + "\"");
    return text;
}

class ColladaBodySample : public ColladaFixture {};

TEST_F(ColladaBodySample, SegmentsComeFromTheBodySkinAndTheModelLeavesNothingListed)
{
    const ColladaBody body(9, 8, 6, 4, 5);
    Avatar avatar;
    const LibraryLists before = LibraryLists::Now();
    // The suffix is told without regard to case.
    ASSERT_TRUE(avatar.LoadBodySegments(Write(BodyDocument(body, "bodyShape_skin"), "body.DAE")));
    EXPECT_TRUE(LibraryLists::Now() == before) << "the model's shapes, skins or animation stayed listed";

    // One segment per joint, each vertex's weights spread over the segments
    // of its influences.
    ASSERT_EQ(avatar.bodySegments.size(), size_t(body.joints));
    std::vector<float> total(body.influences.size(), 0.0f);
    std::vector<std::string> names;
    for (const BodySegment& segment : avatar.bodySegments) {
        names.push_back(segment.name.toStdString());
        EXPECT_EQ(segment.jointIndex0, -1);
        EXPECT_EQ(segment.jointIndex1, -1);
        ASSERT_EQ(segment.vertexIndices.size(), segment.vertexWeights.size());
        EXPECT_TRUE(std::is_sorted(segment.vertexIndices.begin(), segment.vertexIndices.end()));
        const int joint = std::stoi(names.back().substr(1));
        for (size_t k = 0; k < segment.vertexIndices.size(); ++k) {
            const uint32_t v = segment.vertexIndices[k];
            ASSERT_LT(v, total.size());
            total[v] += segment.vertexWeights[k];
            bool influenced = false;
            for (const ColladaBody::Influence& i : body.influences[v]) influenced |= i.joint == joint;
            EXPECT_TRUE(influenced) << "vertex " << v << " in the segment of J" << joint;
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"J0", "J1", "J2", "J3", "J4", "J5"}));
    for (size_t v = 0; v < total.size(); ++v) EXPECT_NEAR(total[v], 1.0f, 1e-5f) << "vertex " << v;
}

TEST_F(ColladaBodySample, AFileThatGivesNoBodySkinKeepsTheSegments)
{
    const ColladaBody body(5, 6, 3, 2, 0);
    const QString dae = Write(BodyDocument(body, "bodyShape_skin"), "body.dae");
    const QString obj = dir.filePath("body.obj");
    ASSERT_TRUE(QFile::copy(dae, obj));
    const struct {
        const char* what;
        QString path;
    } rows[] = {
        {"another extension", obj},
        {"a missing file", dir.filePath("missing.dae")},
        {"a damaged file", Write("<COLLADA><library_nodes>", "damaged.dae")},
        {"a skin on another node", Write(BodyDocument(body, "BodyNode"), "other.dae")},
    };
    for (const auto& row : rows) {
        Avatar avatar;
        avatar.bodySegments.resize(1);
        avatar.bodySegments[0].name = QStringLiteral("Kept");
        const LibraryLists before = LibraryLists::Now();
        EXPECT_FALSE(avatar.LoadBodySegments(row.path)) << row.what;
        ASSERT_EQ(avatar.bodySegments.size(), 1u) << row.what;
        EXPECT_EQ(avatar.bodySegments[0].name, "Kept") << row.what;
        EXPECT_TRUE(LibraryLists::Now() == before) << row.what;
    }
}

TEST_F(ColladaBodySample, ABodySampleIsReadWithWorldMatricesAndWithoutItsAnimation)
{
    const ColladaBody body(5, 6, 3, 2, 4);
    const size_t animations = gLibrary.avatarMotion.instances.size();
    Transformer3D* tree = Keep(LoadColladaBody(Write(BodyDocument(body, "bodyShape_skin"), "sample.dae")));
    ASSERT_TRUE(tree);
    EXPECT_EQ(gLibrary.avatarMotion.instances.size(), animations);
    Transformer3D* top = FindNode(tree, "J2");
    ASSERT_TRUE(top);
    // The third joint stands two steps up the tube, in millimetres.
    EXPECT_NEAR(top->worldMatrix[13], body.JointHeight(2) * 1000.0f, 1e-2f);

    const QString obj = dir.filePath("sample.obj");
    ASSERT_TRUE(QFile::copy(dir.filePath("sample.dae"), obj));
    EXPECT_EQ(LoadColladaBody(obj), nullptr);
    EXPECT_EQ(LoadColladaBody(dir.filePath("missing.dae")), nullptr);
}

} // namespace
