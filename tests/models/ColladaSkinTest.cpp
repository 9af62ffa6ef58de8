// The COLLADA reader's skins: the skin controller's arrays and their checks,
// the joint binding with and without <skeleton>, influences as the offsets
// lay them out, the bind-shape joint, a skinned round trip through the body
// builder, rigid skins and the accessory rules.
#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/Avatar.h"
#include "avatar/TransformerAnimation.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "models/ColladaTestSupport.h"
#include "scene/Camera.h"
#include "scene/Joint.h"
#include "support/SkinnedBody.h"
#include "support/TestData.h"
#include "support/VectorNear.h"

#include <QFile>

#include <algorithm>
#include <cmath>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Loads small COLLADA documents assembled from strings, and one file from the test data, and
// inspects the SkinController found on a node of the loaded tree. SkinParts holds the pieces of
// one skin, so a test changes a single field, lets Document() put the text together and fetches
// the controller with SkinOf(). Tests of deformed vertices set a joint's local matrix first and
// then call ApplySkinning(), because positions show a moved joint only after that call. Documents
// are mostly in metres while loaded coordinates are thousandths, so 1 in the text is expected as
// 1000. The fixture owns the loaded trees, so node pointers are good only until Reset() or the end
// of the test.
const std::string kGeometry = TriangleGeometry();

// Three joints B0 > B1 > B2 one unit apart up y, under "Arm".
const std::string kSkeleton =
    "<node id=\"Arm\" name=\"Arm\"><node id=\"B0\" sid=\"b0\" name=\"Bone0\" type=\"JOINT\">"
    "<node id=\"B1\" sid=\"b1\" name=\"Bone1\" type=\"JOINT\"><translate>0 1 0</translate>"
    "<node id=\"B2\" sid=\"b2\" name=\"Bone2\" type=\"JOINT\"><translate>0 1 0</translate></node></node></node></node>";

// Writes one matrix per joint that undoes the joint's rest place in kSkeleton, then forces the
// list to the asked number of floats. Asking for fewer than 16 per joint gives a deliberately
// broken source: 3 joints make 48 values, and 47 drops the last element of the third matrix.
std::vector<float> InverseBinds(int joints, int values)
{
    std::vector<float> out;
    for (int j = 0; j < joints; ++j) {
        // Row by row, as COLLADA writes matrices, so the translation ends the second row at index
        // 7. Joint j stands j units up y, hence -j.
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, -float(j), 0, 0, 1, 0, 0, 0, 0, 1};
        out.insert(out.end(), m, m + 16);
    }
    // Cuts the tail when fewer values are asked for; a larger number would pad with zeros.
    out.resize(size_t(values));
    return out;
}

// The defaults describe a valid skin for the triangle of kGeometry, so a row of a table needs to
// state only what it breaks or varies. The fields are not tied to each other: a test that changes
// the number of joints must also change jointCount and inverseValues if the matrices are to agree.
struct SkinParts {
    std::string joints = NameSource("jn", {"b0", "b1", "b2"});
    // Floats written to the inverse bind source, 16 for each joint. It is separate from jointCount
    // so that the two can disagree.
    int inverseValues = 48;
    // The <v> list holds (joint, weight index) pairs: vertex 0 takes joint 0, vertex 1 joint 1 and
    // vertex 2 joint 2, each with weight index 0, which is 1.0 in the default weights.
    std::string vertexWeights = "<vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#jn\" offset=\"0\"/>"
                                "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>1 1 1</vcount>"
                                "<v>0 0 1 0 2 0</v></vertex_weights>";
    // Text placed inside <instance_controller>; it may hold no <skeleton>, one or several.
    std::string skeletons = "<skeleton>#B0</skeleton>";
    std::string weights = FloatSource("w", {1.0f, 0.25f, 0.75f}, 1);
    // Used only to generate the matrices; the joint names come from the joints field.
    int jointCount = 3;
    std::string bindShape; // the 16 values of <bind_shape_matrix>, none when empty
    std::string upAxis = "Y_UP";

    std::string Document() const
    {
        // An empty bindShape leaves the whole element out, so the default document tests a skin
        // that has none.
        const std::string bind =
            bindShape.empty() ? std::string() : "<bind_shape_matrix>" + bindShape + "</bind_shape_matrix>";
        const std::string controller =
            "<library_controllers><controller id=\"skin\"><skin source=\"#g\">" + bind + joints +
            FloatSource("ibm", InverseBinds(jointCount, inverseValues), 16) + weights +
            "<joints><input semantic=\"JOINT\" source=\"#jn\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#ibm\"/>"
            "</joints>" + vertexWeights + "</skin></controller></library_controllers>";
        // The body is a sibling of "Arm" and not a child of it, so moving a bone reaches the mesh
        // through the skin alone. EachCopyOfAnInstancedCharacterSkinsWithItsOwnJoints searches the
        // document for exactly this node text, so both places must change together.
        return ColladaDocument(kGeometry + controller, kSkeleton + "<node name=\"body\"><instance_controller url=\"#skin\">" +
                                                           skeletons + "</instance_controller></node>", upAxis);
    }
};

// Gives null for a failed load, an absent node, a node without controllers or a first controller
// of another kind. Callers can therefore pass the result of Load() straight in and assert once.
// Only the first controller of the node is looked at.
SkinController* SkinOf(Transformer3D* root, const QString& node = QStringLiteral("body"))
{
    Transformer3D* n = root ? FindNode(root, node) : nullptr;
    return n && !n->controllers.empty() ? dynamic_cast<SkinController*>(n->controllers[0]) : nullptr;
}


} // namespace

using ColladaSkin = ColladaFixture;

// A broken skin does not fail the load: the tree, the controller and its entry in the library are
// expected for each row, and only the ready flag tells the rows apart. The contents of the arrays
// are checked for valid rows alone.
TEST_F(ColladaSkin, SkinControllersAreValidOnlyWithConsistentArraysAndBoundJoints)
{
    struct Case {
        const char* what;
        SkinParts parts;
        bool valid;
    };
    std::vector<Case> cases;
    cases.push_back({"three joints, 48 matrix values", SkinParts(), true});
    {
        SkinParts p;
        p.inverseValues = 47;
        cases.push_back({"47 matrix values", p, false});
    }
    {
        SkinParts p;
        // Nine is the length of count="3". The attribute then claims four vertices while <vcount>
        // and the geometry have three.
        p.vertexWeights.replace(p.vertexWeights.find("count=\"3\""), 9, "count=\"4\"");
        cases.push_back({"weights for another vertex count", p, false});
    }
    {
        SkinParts p;
        // The matrices go down to zero together with the names, so the two lists agree and the
        // skin is not refused for a mismatch between them.
        p.joints = NameSource("jn", {});
        p.jointCount = 0;
        p.inverseValues = 0;
        cases.push_back({"no joints", p, false});
    }
    {
        SkinParts p;
        // An IDREF list holds node ids, so the entries are B0, B1 and B2 here instead of the sids
        // b0, b1 and b2.
        p.joints = NameSource("jn", {"B0", "B1", "B2"}, true);
        cases.push_back({"joints as IDREF_array", p, true});
    }
    {
        SkinParts p;
        p.skeletons = "";
        cases.push_back({"no <skeleton>: the scene's nodes", p, true});
    }
    {
        SkinParts p;
        // B2 comes first although b0 and b1 are not beneath it, and the last reference names no
        // node. The row is valid, so the search has to go on past a root that does not hold the
        // joint.
        p.skeletons = "<skeleton>#B2</skeleton><skeleton>#B0</skeleton><skeleton>#nothing</skeleton>";
        cases.push_back({"several <skeleton>", p, true});
    }
    {
        SkinParts p;
        // One joint by each kind of name: B0 is an id, Bone1 a node name and b2 a sid.
        p.joints = NameSource("jn", {"B0", "Bone1", "b2"});
        cases.push_back({"names found as an id and as a node name", p, true});
    }
    {
        SkinParts p;
        // Two of the three joints can be found; a single one missing is enough to keep the skin
        // from being ready.
        p.joints = NameSource("jn", {"b0", "b1", "nobody"});
        cases.push_back({"a joint nowhere", p, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transformer3D* root = Load(c.parts.Document());
        ASSERT_TRUE(root);
        SkinController* skin = SkinOf(root);
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->ready, c.valid);
        EXPECT_EQ(skin->name, "skin");
        // The library lists the controller even when it is not ready.
        EXPECT_TRUE(gLibrary.controllers.Contains(skin));
        ASSERT_EQ(FindNode(root, "body")->sceneObjects.size(), 1u); // drawn either way
        if (!c.valid) continue;
        ASSERT_EQ(skin->jointCount, 3u);
        ASSERT_EQ(skin->inverseBindMatrices.size(), 3u);
        // Joint 2 rests two units up, so its inverse moves by -2 m, or -2000 after loading. The
        // value sits at index 7 in the document and at 13 here, since the loaded matrix keeps its
        // translation in the last four elements.
        EXPECT_FLOAT_EQ(skin->inverseBindMatrices[2][13], -2000.0f);
        // The nodes' own names are expected in the order of the joint list, whether the document
        // referred to them by sid, id or name.
        const char* names[] = {"Bone0", "Bone1", "Bone2"};
        for (int j = 0; j < 3; ++j) {
            ASSERT_TRUE(skin->jointNodes[size_t(j)]);
            EXPECT_EQ(skin->jointNodes[size_t(j)]->name, names[j]);
            EXPECT_TRUE(dynamic_cast<Joint*>(skin->jointNodes[size_t(j)]));
        }
        EXPECT_FALSE(skin->skeletonRoots.empty());
        ASSERT_EQ(skin->jointWeights.size(), 3u);
        // All vertices share one flat influence array, and first is where a vertex's run begins.
        // Vertex 1 uses weight index 0, so its weight is 1.0 and not the 0.25 stored at index 1.
        EXPECT_FLOAT_EQ(skin->jointInfluences[skin->jointWeights[1].first].weight, 1.0f);
    }
}

// A skinned character instanced twice: each copy's body has a skin of its
// own, bound to the joints of its own copy of the skeleton.
TEST_F(ColladaSkin, EachCopyOfAnInstancedCharacterSkinsWithItsOwnJoints)
{
    const SkinParts parts;
    std::string document = parts.Document();
    // The skeleton and the body in a library node, the scene two copies.
    const std::string scene = kSkeleton + "<node name=\"body\"><instance_controller url=\"#skin\">" +
                              parts.skeletons + "</instance_controller></node>";
    // This must match the text of SkinParts::Document() character for character; the assertion
    // below reports it when the two drift apart.
    const size_t at = document.find(scene);
    ASSERT_NE(at, std::string::npos);
    // The scene text is replaced before it is inserted into the library. In the other order the
    // insertion would shift the text and leave the offset in "at" pointing to the wrong place.
    document.replace(at, scene.size(),
                     "<node name=\"left\"><instance_node url=\"#character\"/></node>"
                     "<node name=\"right\"><translate>5 0 0</translate><instance_node url=\"#character\"/></node>");
    const size_t library = document.find("<library_visual_scenes>");
    ASSERT_NE(library, std::string::npos);
    document.insert(library, "<library_nodes><node id=\"character\" name=\"character\">" + scene +
                                 "</node></library_nodes>");
    // The joints must be bound to the right copy whether or not Load() is asked for skins.
    for (const bool skins : {false, true}) {
        SCOPED_TRACE(skins ? "with skins" : "without skins");
        // Frees the trees of the previous pass and empties the library, so the controllers of one
        // pass cannot be mixed with those of the next.
        Reset();
        Transformer3D* root = Load(document, skins);
        ASSERT_TRUE(root);
        std::vector<Transformer*> all;
        // Both copies contain a node named "body", so the whole tree is walked instead of asking
        // for one node by name.
        Transformer::CollectSubtree(root, all);
        std::vector<SkinController*> seen;
        for (Transformer* t : all) {
            if (t->name != "body") continue;
            auto* body = dynamic_cast<Transformer3D*>(t);
            ASSERT_TRUE(body && !body->controllers.empty());
            auto* skin = dynamic_cast<SkinController*>(body->controllers[0]);
            ASSERT_TRUE(skin);
            seen.push_back(skin);
            ASSERT_EQ(skin->jointNodes.size(), 3u);
            // Skeleton and body are siblings in the library node, so the body's parent is the top
            // of its copy and has that copy's joints below it.
            const Transformer* character = body->parent;
            for (const Transformer3D* joint : skin->jointNodes) {
                ASSERT_TRUE(joint);
                bool mine = false;
                // Climbs from the joint towards the root. Reaching the root without meeting this
                // body's parent means the joint belongs to the other copy.
                for (const Transformer* up = joint; up && !mine; up = up->parent) mine = up == character;
                EXPECT_TRUE(mine) << joint->name.toStdString() << " of the other copy";
            }
            EXPECT_TRUE(skin->ready);
        }
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_NE(seen[0], seen[1]);
        // Both bodies come from the one geometry "g", but two poses cannot be held in one deformed
        // shape.
        EXPECT_NE(seen[0]->renderShape, seen[1]->renderShape);
    }
}

// Reads <v> through the declared offsets and compares the influences of each vertex with a list
// worked out by hand. Indices out of range and a list that ends early must neither read past an
// array nor make the skin unready.
TEST_F(ColladaSkin, InfluencesFollowTheOffsetsAndStayInsideTheArrays)
{
    // Three different values, so the weight found tells which index was read.
    const std::vector<float> w = {0.5f, 0.3f, 0.2f};
    struct Case {
        const char* what;
        std::string vertexWeights;
        // Per vertex: (joint, weight) pairs expected.
        std::vector<std::vector<std::pair<uint32_t, float>>> want;
    };
    const std::string joint0 = "<input semantic=\"JOINT\" source=\"#jn\" offset=\"0\"/>";
    const std::string weight1 = "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/>";
    const std::string weight0 = "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"0\"/>";
    const std::string joint1 = "<input semantic=\"JOINT\" source=\"#jn\" offset=\"1\"/>";
    // Joint -1 in the document is stored as this marker, which is not an index into the joint
    // nodes.
    const uint32_t bind = SkinController::kBindShapeJoint;
    // In the first row <vcount> 2 1 1 splits <v> into (0,0) (1,1), then (5,2), then (0,0). Vertex
    // 0 gets 0.5 from joint 0 and 0.3 from joint 1, and vertex 1 gets 0.2 from joint 5 clamped to
    // 2. The swapped row writes that pair as 2 5 and must give the same result.
    const Case cases[] = {
        {"the clamp: joint 5 of 3 becomes joint 2",
         "<vertex_weights count=\"3\">" + joint0 + weight1 + "<vcount>2 1 1</vcount><v>0 0 1 1 5 2 0 0</v></vertex_weights>",
         {{{0, 0.5f}, {1, 0.3f}}, {{2, 0.2f}}, {{0, 0.5f}}}},
        {"offsets swapped",
         "<vertex_weights count=\"3\">" + weight0 + joint1 + "<vcount>2 1 1</vcount><v>0 0 1 1 2 5 0 0</v></vertex_weights>",
         {{{0, 0.5f}, {1, 0.3f}}, {{2, 0.2f}}, {{0, 0.5f}}}},
        {"joint -1 is the bind shape",
         "<vertex_weights count=\"3\">" + joint0 + weight1 + "<vcount>2 1 1</vcount><v>-1 0 1 1 2 2 0 0</v></vertex_weights>",
         {{{bind, 0.5f}, {1, 0.3f}}, {{2, 0.2f}}, {{0, 0.5f}}}},
        {"a weight index past the weights is dropped",
         "<vertex_weights count=\"3\">" + joint0 + weight1 + "<vcount>2 1 1</vcount><v>0 0 1 7 2 2 0 0</v></vertex_weights>",
         {{{0, 0.5f}}, {{2, 0.2f}}, {{0, 0.5f}}}},
        {"a <v> shorter than <vcount> asks",
         "<vertex_weights count=\"3\">" + joint0 + weight1 + "<vcount>2 1 3</vcount><v>0 0 1 1 2 2 0 0</v></vertex_weights>",
         {{{0, 0.5f}, {1, 0.3f}}, {{2, 0.2f}}, {{0, 0.5f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinParts parts;
        parts.weights = FloatSource("w", w, 1);
        parts.vertexWeights = c.vertexWeights;
        SkinController* skin = SkinOf(Load(parts.Document()));
        ASSERT_TRUE(skin);
        // The last row asks for 2 + 1 + 3 = 6 pairs while <v> holds four, so vertex 2 ends with
        // the one pair that is left, and the skin is still ready.
        EXPECT_TRUE(skin->ready);
        ASSERT_EQ(skin->jointWeights.size(), c.want.size());
        for (size_t v = 0; v < c.want.size(); ++v) {
            const SkinController::JointWeight& jw = skin->jointWeights[v];
            // The count is what was kept, not what <vcount> said: in the row with weight index 7,
            // vertex 0 declares two influences and has one. The vertices after it must still start
            // at their own pairs.
            ASSERT_EQ(size_t(jw.count), c.want[v].size()) << "vertex " << v;
            for (size_t k = 0; k < c.want[v].size(); ++k) {
                EXPECT_EQ(skin->jointInfluences[jw.first + k].joint, c.want[v][k].first);
                EXPECT_FLOAT_EQ(skin->jointInfluences[jw.first + k].weight, c.want[v][k].second);
            }
        }
    }
}

// An influence on joint -1 pulls towards the bind position, so a vertex shared between it and a
// moved joint goes only part of the way.
TEST_F(ColladaSkin, TheBindShapeShareOfAVertexStaysWhereItWasBound)
{
    SkinParts parts;
    parts.weights = FloatSource("w", {0.5f, 0.5f, 1.0f}, 1);
    // Vertex 0 is split evenly between joint -1 and joint 0. Vertices 1 and 2 belong wholly to
    // joint 0 through weight index 2, which is 1.0.
    parts.vertexWeights = "<vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#jn\" offset=\"0\"/>"
                          "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>2 1 1</vcount>"
                          "<v>-1 0 0 1 0 2 0 2</v></vertex_weights>";
    Transformer3D* root = Load(parts.Document());
    SkinController* skin = SkinOf(root);
    ASSERT_TRUE(skin && skin->ready);
    // Bone0 has no transform of its own in the document, so replacing its matrix is the same as
    // moving it 100 along z.
    FindNode(root, "Bone0")->SetLocalMatrix(Matrix4::Translation({0, 0, 100}));
    skin->ApplySkinning(true, 0.0f);
    // Half stays at the bind position, half follows joint 0.
    ExpectNear(skin->positions[0], Vector3(0, 0, 50), 1e-3f);
    // Held entirely by joint 0, this vertex takes the full 100, where vertex 0 takes 0.5 * 0 + 0.5
    // * 100 = 50.
    ExpectNear(skin->positions[1], Vector3(1000, 0, 100), 1e-3f);
}

// A vertex of no influence (Blender writes a vcount of 0 for a point in no
// vertex group) is not deformed: it stays where it was bound, in the file's
// world turned upright with the scene, as the held ones are at rest.
TEST_F(ColladaSkin, AVertexOfNoInfluenceStaysWhereItWasBound)
{
    struct Row {
        const char* upAxis;
        Vector3 unheld; // the file's (0, 1, 0) m
    };
    // Standing a Z_UP document upright turns (x, y, z) into (x, z, -y), so one metre along the
    // file's y ends at z = -1000.
    for (const Row& row : {Row{"Y_UP", Vector3(0, 1000, 0)}, Row{"Z_UP", Vector3(0, 0, -1000)}}) {
        SCOPED_TRACE(row.upAxis);
        SkinParts parts;
        parts.upAxis = row.upAxis;
        // The <v> list has pairs for vertices 0 and 1 only, both on joint 0; the 0 in <vcount>
        // takes nothing from it.
        parts.vertexWeights = "<vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#jn\" offset=\"0\"/>"
                              "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>1 1 0</vcount>"
                              "<v>0 0 0 0</v></vertex_weights>";
        Transformer3D* root = Load(parts.Document());
        SkinController* skin = SkinOf(root);
        ASSERT_TRUE(skin && skin->ready);
        // The empty run has to survive loading; an influence made up for the vertex would tie it
        // to a joint.
        ASSERT_EQ(skin->jointWeights[2].count, 0);
        skin->ApplySkinning(true, 0.0f);
        ExpectNear(skin->positions[2], row.unheld, 1e-3f);
        // Copied by value, because the second ApplySkinning() call writes new positions.
        const Vector3 held = skin->positions[1];
        // A joint moves what it holds, not the point it does not.
        FindNode(root, "Bone0")->SetLocalMatrix(Matrix4::Translation({0, 0, 100}));
        skin->ApplySkinning(true, 0.0f);
        ExpectNear(skin->positions[2], row.unheld, 1e-3f);
        // Only the distance is compared, which serves both up axes. The joint moves by 100, so 50
        // leaves a wide margin.
        EXPECT_GT((skin->positions[1] - held).Length(), 50.0f);
    }
}

// A coarse body made in Blender 3.4 and written by its COLLADA exporter
// (Z up, metres, the armature's bone-heat weights, one box for an eye in no
// vertex group, written with a vcount of 0): upright at its height, and the
// eye on the face, in front of the head.
TEST_F(ColladaSkin, ABlenderBodyStandsUprightWithItsUnweightedEyeOnItsFace)
{
    QFile file(DataFile(QStringLiteral("blender-3.4-coarse-body-eye.dae")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text is written again into the fixture's folder and loaded from there, like the
    // documents made in code.
    Transformer3D* root = Load(file.readAll().toStdString());
    SkinController* skin = SkinOf(root, QStringLiteral("Body"));
    ASSERT_TRUE(skin && skin->ready);
    skin->ApplySkinning(true, 0.0f);
    // Both start far beyond the body, so the first vertex replaces them.
    float low = 1e9f, high = -1e9f;
    int unheld = 0;
    for (uint32_t v = 0; v < skin->vertexCount; ++v) {
        const Vector3 p = skin->positions[v];
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        // Having no influence is what marks a vertex of the eye; the other vertices count only
        // towards the height.
        if (skin->jointWeights[v].count != 0) continue;
        ++unheld;
        // The eye has to lie within the head's height, and its positive z puts it on the front of
        // the face.
        EXPECT_GT(p.y, 1600.0f) << v;
        EXPECT_LT(p.y, 1720.0f) << v;
        EXPECT_GT(p.z, 50.0f) << v;
    }
    // A box has eight corners. The count also proves that the checks in the loop ran, since they
    // are skipped for a body without unheld vertices.
    EXPECT_EQ(unheld, 8);
    EXPECT_NEAR(low, 0.0f, 0.5f);
    EXPECT_NEAR(high, 1764.1f, 0.5f);
}

// The bind shape matrix places the mesh before the joints take it: twice as
// wide and lifted a quarter unit, against the same skin without one.
TEST_F(ColladaSkin, TheBindShapeMatrixPlacesTheMeshBeforeTheJointsTakeIt)
{
    std::vector<Vector3> rest[2];
    for (int k = 0; k < 2; ++k) {
        SkinParts parts;
        // Row by row: the 2 doubles x, and the 0.25 ending the third row is a lift along z.
        if (k == 1) parts.bindShape = "2 0 0 0 0 1 0 0 0 0 1 0.25 0 0 0 1";
        Transformer3D* root = Load(parts.Document());
        SkinController* skin = SkinOf(root);
        ASSERT_TRUE(skin && skin->ready) << k;
        ASSERT_EQ(skin->vertexCount, 3u);
        skin->ApplySkinning(true, 0.0f);
        rest[k].assign(skin->positions.begin(), skin->positions.begin() + 3);
    }
    const float unit = rest[0][1].x - rest[0][0].x; // the document's unit, one apart
    ASSERT_GT(unit, 0.0f);
    // Vertex 1 goes from x = 1 to x = 2 and so gains one unit. Vertices 0 and 2 have x = 0, where
    // doubling changes nothing, and gain only the quarter unit along z.
    const Vector3 wanted[3] = {{0, 0, 0.25f * unit}, {unit, 0, 0.25f * unit}, {0, 0, 0.25f * unit}};
    for (int v = 0; v < 3; ++v) ExpectNear(rest[1][v] - rest[0][v], wanted[v], 1e-3f * unit);
}

// Works out each vertex a second time from the builder's own numbers, as the weighted sum of joint
// world matrix times inverse bind matrix times rest position, and compares that with
// ApplySkinning().
TEST_F(ColladaSkin, TheBuildersBodyBlendsItsBindMatricesWhenAJointMoves)
{
    const ColladaBody body(9, 8, 6, 4, 0);
    Transformer3D* root = Load(body.Text(), true);
    ASSERT_TRUE(root);
    SkinController* skin = SkinOf(root, "BodyNode");
    ASSERT_TRUE(skin);
    ASSERT_TRUE(skin->ready);
    ASSERT_EQ(skin->vertexCount, body.positions.size() / 3);
    ASSERT_EQ(skin->jointCount, 6u);

    // J3 turns 40 degrees about z; every joint's world matrix from the chain.
    Matrix4 turn;
    AxisAngleToMatrix4(turn, 40.0f * 3.1415927f / 180.0f, Vector3(0, 0, 1));
    Transformer3D* j3 = FindNode(root, "J3");
    ASSERT_TRUE(j3);
    // Multiplying on the right turns the joint about its own origin and keeps its offset from the
    // parent. The chain computed below must use the same order.
    j3->SetLocalMatrix(j3->localMatrix.Multiply(turn));
    skin->ApplySkinning(true, 0.0f);

    // The joints are spaced evenly over the height, which the builder gives in metres.
    const float step = body.height / float(body.joints) * 1000.0f;
    std::vector<Matrix4> world(size_t(body.joints));
    for (int j = 0; j < body.joints; ++j) {
        Matrix4 local = Matrix4::Translation({0, j == 0 ? 0.0f : step, 0});
        if (j == 3) local = local.Multiply(turn);
        // Each joint builds on its parent, so the turn of J3 also carries J4 and J5, while J0 to
        // J2 stay at rest.
        world[size_t(j)] = j == 0 ? local : world[size_t(j) - 1].Multiply(local);
    }
    for (size_t v = 0; v < skin->vertexCount; ++v) {
        const Vector3 p(body.positions[3 * v] * 1000, body.positions[3 * v + 1] * 1000, body.positions[3 * v + 2] * 1000);
        Vector3 want;
        for (const ColladaBody::Influence& i : body.influences[v]) {
            // No joint is rotated at rest, so undoing its bind pose takes only a move down by its
            // height.
            const Matrix4 bind = Matrix4::Translation({0, -body.JointHeight(i.joint) * 1000.0f, 0});
            want += world[size_t(i.joint)].Multiply(bind).TransformPoint(p) * i.weight;
        }
        ExpectNear(skin->positions[v], want, 0.05f);
    }
    // The top ring turned away from its rest place.
    EXPECT_GT(std::fabs(skin->positions[skin->vertexCount - 1].x - body.positions[body.positions.size() - 3] * 1000), 100.0f);
}

// Asked for skins, the loader also gives plain geometry a controller: one joint, which is the
// shape's own node, so the shape follows that node as a whole.
TEST_F(ColladaSkin, ShapesWithoutSkinGetARigidOneOnTheirOwnNode)
{
    Transformer3D* root = Load(ColladaDocument(kGeometry, "<node name=\"prop\"><translate>0 2 0</translate>"
                                                          "<instance_geometry url=\"#g\"/></node>"),
                               true);
    ASSERT_TRUE(root);
    Transformer3D* prop = FindNode(root, "prop");
    SkinController* skin = SkinOf(root, "prop");
    ASSERT_TRUE(skin);
    EXPECT_TRUE(skin->ready);
    ASSERT_EQ(skin->jointNodes.size(), 1u);
    EXPECT_EQ(skin->jointNodes[0], prop);
    EXPECT_TRUE(gLibrary.controllers.Contains(skin));
    // Bound in world space: the node's 2 m lift is in the bind positions.
    EXPECT_NEAR(skin->bindPositions[0].y, 2000.0f, 1e-3f);
}

// The node's name and the .acc map decide the outcome. A left shoe with its map follows the ankle,
// hair loads without a map and stays out of accessory mode, and a hat or a shoe without a map is
// refused.
TEST_F(ColladaSkin, AccessoriesBindRigidlyToShoesAnklesOrAreRefused)
{
    SkinnedBody avatarBody;
    // The left shoe is tied to the avatar node with this name.
    avatarBody.joints[SkinnedBody::LeftLeg]->name = "j_l_ankle";
    avatarBody.LoadIntoAvatar();
    Transformer3D* ankle = avatarBody.joints[SkinnedBody::LeftLeg];
    // The outer node carries the accessory's name; the geometry, and with it the skin, sits on the
    // inner "part".
    auto accessory = [&](const char* name) {
        return ColladaDocument(kGeometry, std::string("<node name=\"") + name +
                                              "\"><node name=\"part\"><instance_geometry url=\"#g\"/></node></node>");
    };
    // The map names the avatar's skin for each of the three vertices.
    ASSERT_TRUE(WriteTextFile(dir.filePath("shoe.acc").toStdString(),
                              "VertexCount: 3|^^|bodyShape_skin 0 0.1 0.1 0|^^|bodyShape_skin 0 0.2 0.1 0|^^|"
                              "bodyShape_skin 0 0.1 0.2 0|^^|\n"));

    Transformer3D* shoe = Load(accessory("shoes_l"), true, 1.0f, true, "shoe.dae");
    ASSERT_TRUE(shoe);
    SkinController* skin = SkinOf(shoe, "part");
    ASSERT_TRUE(skin);
    EXPECT_TRUE(skin->accessoryMode);
    EXPECT_EQ(skin->accessoryNodeId, ankle->id);
    ASSERT_EQ(skin->accessoryLocalPositions.size(), 3u);
    // Brings the world matrix up to date before the expected value below is made from its inverse.
    ankle->ComputeWorldFromRoot();
    // Vertex 1 lies at (1000, 0, 0) in the world and is stored relative to the ankle, so that the
    // ankle's matrix alone can place it later.
    ExpectNear(skin->accessoryLocalPositions[1], InvertMatrix4(ankle->worldMatrix).TransformPoint({1000, 0, 0}), 1e-2f);

    Transformer3D* hair = Load(accessory("hair"), true, 1.0f, true, "hair.dae");
    ASSERT_TRUE(hair);
    EXPECT_FALSE(SkinOf(hair, "part")->accessoryMode);

    for (const char* refused : {"hat", "shoes_r"}) {
        SCOPED_TRACE(refused);
        // A refused accessory must leave the library's lists at their old sizes, so the sizes are
        // taken right before the attempt.
        const LibraryLists before = LibraryLists::Now();
        const size_t shown = messages.Shown().size();
        // No map beside "hat.dae" / "boot.dae": the second is refused for it.
        EXPECT_FALSE(Load(accessory(refused), true, 1.0f, true, "boot.dae"));
        EXPECT_TRUE(LibraryLists::Now() == before);
        // A refusal may show one message at most.
        EXPECT_LE(messages.Shown().size() - shown, 1u);
    }
}

// The refusal has to be tested first, because LoadIntoAvatar() sets up the avatar for the rest of
// the test. With an avatar but no matching ankle, the shoe loads and keeps its own coordinates.
TEST_F(ColladaSkin, AShoeWithoutAnkleKeepsItsRestPositionsAndWithoutAvatarIsRefused)
{
    const std::string map = "VertexCount: 3|^^|bodyShape_skin 0 0.1 0.1 0|^^|bodyShape_skin 0 0.2 0.1 0|^^|"
                            "bodyShape_skin 0 0.1 0.2 0|^^|\n";
    ASSERT_TRUE(WriteTextFile(dir.filePath("shoe.acc").toStdString(), map));
    const std::string shoe = ColladaDocument(kGeometry, "<node name=\"shoes_r\"><node name=\"part\">"
                                                        "<instance_geometry url=\"#g\"/></node></node>");
    {
        // No avatar: its map names no skin, so the shoe cannot follow one.
        const LibraryLists before = LibraryLists::Now();
        EXPECT_FALSE(Load(shoe, true, 1.0f, true, "shoe.dae"));
        EXPECT_TRUE(LibraryLists::Now() == before);
    }
    SkinnedBody avatarBody; // no node named "j_r_ankle"
    avatarBody.LoadIntoAvatar();
    Transformer3D* root = Load(shoe, true, 1.0f, true, "shoe.dae");
    ASSERT_TRUE(root);
    SkinController* skin = SkinOf(root, "part");
    ASSERT_TRUE(skin);
    EXPECT_TRUE(skin->accessoryMode);
    // Zero stands for no ankle found.
    EXPECT_EQ(skin->accessoryNodeId, 0);
    ASSERT_EQ(skin->accessoryLocalPositions.size(), 3u);
    // With no ankle to be relative to, vertex 1 keeps its loaded place, 1 m along x.
    ExpectNear(skin->accessoryLocalPositions[1], Vector3(1000, 0, 0), 1e-3f);
}

// Writes one body in several dialects and asks the same of each: a ready skin with all its joints,
// an animation channel bound for each joint, and vertices that follow a moved joint.
TEST_F(ColladaSkin, ExporterStylesOfTheBodyLoadWithWorkingSkins)
{
    const ColladaBody body(6, 6, 4, 4, 5);
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        // The search resumes after the inserted text. The new text can contain the old one, as
        // when <library_animations> gains an <animation> behind it, and searching from the same
        // place would then never end.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    auto utf16 = [](const std::string& text) {
        QString t = QString::fromStdString(text);
        // The declaration must name the encoding that the bytes really have.
        t.replace("encoding=\"utf-8\"", "encoding=\"UTF-16\"");
        std::string out = "\xFF\xFE";
        // Writes each unit low byte first, to match the FF FE mark at the start.
        for (QChar c : t) out += {char(c.unicode() & 0xFF), char(c.unicode() >> 8)};
        return out;
    };
    const std::string base = body.Text();
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"Y_UP in metres", base},
        {"Z_UP in inches", replaced(body.Text("Z_UP"), "meter=\"1\"", "meter=\"0.0254\"")},
        {"X_UP", body.Text("X_UP")},
        {"joints as IDREF_array", replaced(base, "Name_array", "IDREF_array")},
        {"no <skeleton>", replaced(base, "<skeleton>#J0</skeleton>", "")},
        {"several <skeleton>", replaced(base, "<skeleton>#J0</skeleton>", "<skeleton>#J2</skeleton><skeleton>#J0</skeleton>")},
        {"one animation per bone inside a container",
         replaced(replaced(base, "<library_animations>", "<library_animations><animation id=\"all\">"),
                  "</library_animations>", "</animation></library_animations>")},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + base},
        {"UTF-16", utf16(base)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves the library with this row's objects only, so the motion taken from its list below
        // cannot belong to an earlier row.
        Reset();
        Transformer3D* root = Load(c.text, true);
        ASSERT_TRUE(root);
        SkinController* skin = SkinOf(root, "BodyNode");
        ASSERT_TRUE(skin);
        ASSERT_TRUE(skin->ready);
        ASSERT_EQ(skin->vertexCount, body.positions.size() / 3);
        for (Transformer3D* joint : skin->jointNodes) EXPECT_TRUE(joint);
        ASSERT_FALSE(gLibrary.avatarMotion.instances.empty());
        const auto* motion = gLibrary.avatarMotion.instances.back().animation;
        ASSERT_TRUE(motion);
        int channels = 0;
        // Counts the records whose target node was found; a channel that lost its joint has a null
        // target and brings the sum below the number of joints.
        for (const TransformerAnimation* r :
             static_cast<const ArticulatedBodyAnimation*>(motion)->records)
            channels += r->targetNode ? 1 : 0;
        EXPECT_EQ(channels, body.joints);
        // The skin follows a joint.
        skin->ApplySkinning(true, 0.0f);
        const Vector3 before = skin->positions[skin->vertexCount - 1];
        Transformer3D* j2 = FindNode(root, "J2");
        // J2 is an ancestor of the last joint in the chain, so moving it 50 along its own z must
        // carry the top of the body with it.
        j2->SetLocalMatrix(j2->localMatrix.Multiply(Matrix4::Translation({0, 0, 50})));
        skin->ApplySkinning(true, 0.0f);
        EXPECT_GT((skin->positions[skin->vertexCount - 1] - before).Length(), 10.0f);
    }
}
