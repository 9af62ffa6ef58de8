// The COLLADA reader's scene: units and up axis, the node tree and its
// transform list, the authoring-tool flag, encodings, and the refusals that
// must leave the library as it was.
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "models/ColladaTestSupport.h"
#include "scene/Camera.h"
#include "scene/Joint.h"
#include "support/TestData.h"

#include <QFile>
#include <QTextCodec>

#include <array>
#include <cmath>
#include <set>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Library text shared by most tests here. Nodes refer to its geometry as "#g", and one test finds
// and rewrites the exact text id="g", so both the id and its spelling matter.
const std::string kTriangle = TriangleGeometry();

// The tolerance is absolute, not relative. For translations in the thousands of millimetres,
// neighbouring floats near 3000 lie about 0.00024 apart, so the default of 0.0001 amounts to exact
// equality there. Callers comparing a computed product pass a wider one.
void ExpectMatrixNear(const Matrix4& got, const Matrix4& want, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
}

// Takes the angle in radians, while the rotate elements in the documents are written in degrees.
// Callers convert first.
Matrix4 Rotation(float angle, const Vector3& axis)
{
    Matrix4 m;
    AxisAngleToMatrix4(m, angle, axis);
    return m;
}

} // namespace

using ColladaScene = ColladaFixture;

// Checks that length and axis conversion are kept apart: the root holds just the turn to the
// program's axes, while the unit and the import factor go into the translations of the nodes below
// it.
TEST_F(ColladaScene, UnitsAndUpAxisGiveMillimetresAndAnUprightRoot)
{
    struct Case {
        const char* upAxis;
        // Metres per document unit. A translate of 100 at 0.0254 becomes 100 * 0.0254 * 1000 =
        // 2540 mm.
        double meter;
        // Multiplies the result on top of the document's unit: 100 * 0.01 * 1000 * 2 gives the
        // 2000 mm of the third row.
        float factor;
        Matrix4 root;
        float translated; // mm of a translate of 100
    };
    // The row with a meter of 0 expects the same 100000 mm as a unit of one metre, so a zero unit
    // must not collapse the scene to a point.
    const Case cases[] = {
        {"Y_UP", 0.01, 1.0f, Matrix4(), 1000.0f},
        {"Y_UP", 0.0, 1.0f, Matrix4(), 100000.0f},
        {"Y_UP", 0.01, 2.0f, Matrix4(), 2000.0f},
        {"Z_UP", 0.0254, 1.0f, Rotation(-1.5707964f, {1, 0, 0}), 2540.0f},
        {"Z_UP", 1.0, 1.0f, Rotation(-1.5707964f, {1, 0, 0}), 100000.0f},
        {"X_UP", 1.0, 1.0f, Rotation(1.5707964f, {0, 0, 1}), 100000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.upAxis) + " meter " + std::to_string(c.meter));
        Transformer3D* root = Load(ColladaDocument("", "<node name=\"n\"><translate>0 0 100</translate></node>",
                                                   c.upAxis, c.meter),
                                   false, c.factor);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->name, "Collada Root");
        // Compared with a pure rotation or the identity, so a unit scale slipping into the root
        // would fail here even if the placements still came out right.
        ExpectMatrixNear(root->localMatrix, c.root);
        Transformer3D* n = FindNode(root, "n");
        ASSERT_TRUE(n);
        // Elements 12 to 14 hold the translation. The value stays on z even for Z_UP and X_UP,
        // because the axis turn belongs to the root and not to this node. The tolerance grows with
        // the value: 0.001 mm at 1000, 0.1 mm at 100000.
        EXPECT_NEAR(n->localMatrix[14], c.translated, c.translated * 1e-6f);
    }
    // Z up: the document's up (0, 0, 1) ends as the program's up (0, 1, 0).
    Transformer3D* root = Load(ColladaDocument("", "<node name=\"n\"/>", "Z_UP"));
    ASSERT_TRUE(root);
    // A turn of -90 degrees about x takes (0, 0, 1) to (0, 1, 0). With the opposite sign y would
    // come out as -1, so this catches a reversed turn on its own, without relying on the expected
    // matrices above.
    const Vector3 up = root->localMatrix.TransformPoint(Vector3(0, 0, 1));
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    EXPECT_NEAR(up.z, 0.0f, 1e-6f);
}

// The unit the import options start at is the one the reader applies: the
// document's head read alone, without the DOM.
TEST_F(ColladaScene, TheUnitReadFromTheHeadIsTheOneTheReaderApplies)
{
    const std::string node = "<node name=\"n\"><translate>0 0 1</translate></node>";
    std::string noUnit = ColladaDocument("", node);
    // The search for the closing "/>" starts at "<unit", so an earlier self-closed element cannot
    // be taken for its end. The 2 takes in the "/>" itself, and subtracting the start turns the
    // end position into a length.
    noUnit.erase(noUnit.find("<unit"), noUnit.find("/>", noUnit.find("<unit")) + 2 - noUnit.find("<unit"));
    std::string noAsset = noUnit;
    // Cut from the text that already lacks its unit. The 8 is the length of "</asset>", so the
    // closing tag goes too.
    noAsset.erase(noAsset.find("<asset>"), noAsset.find("</asset>") + 8 - noAsset.find("<asset>"));
    struct Case {
        const char* name;
        std::string text;
        double meter; // 0: none the options could start at
    };
    // A missing unit or asset counts as one metre, but a unit that is present and not positive
    // gives 0. The svg case has a well-formed unit of 2 and must still give 0, since its root
    // element is not COLLADA. In the last text the blank after \x02 ends the escape; without it
    // the b would be read as one more hex digit.
    const Case cases[] = {
        {"centimetres", ColladaDocument("", node, "Y_UP", 0.01), 0.01},
        {"inches, Z up", ColladaDocument("", node, "Z_UP", 0.0254), 0.0254},
        {"no unit", noUnit, 1.0},
        {"no asset", noAsset, 1.0},
        {"a zero unit", ColladaDocument("", node, "Y_UP", 0.0), 0.0},
        {"a negative unit", ColladaDocument("", node, "Y_UP", -2.0), 0.0},
        {"not COLLADA", "<?xml version=\"1.0\"?><svg><asset><unit meter=\"2\"/></asset></svg>", 0.0},
        {"cut in the head", ColladaDocument("", node, "Y_UP", 0.01).substr(0, 120), 0.0},
        {"not XML", "\x01\x02 binary", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.text, QStringLiteral("unit.dae"));
        EXPECT_DOUBLE_EQ(ColladaLoader::ReadUnitMeter(path), c.meter);
        // Where the head gives 0 there is no unit to compare with. Several of these texts are no
        // loadable documents, and a zero unit is read as metres by the loader, as the test above
        // expects.
        if (c.meter <= 0.0) continue;
        Transformer3D* root = Load(c.text);
        ASSERT_TRUE(root);
        Transformer3D* n = FindNode(root, "n");
        ASSERT_TRUE(n);
        const Vector3 at = n->localMatrix.GetTranslation();
        // The node is moved by one document unit, so the length of its translation is the unit in
        // millimetres, 25.4 for inches. Taking the length keeps the check independent of the axis
        // it lies on.
        EXPECT_NEAR(at.Length(), float(c.meter * 1000.0), 1e-3f);
    }
    // A file that cannot be opened is answered with the same 0 as one without a usable unit.
    EXPECT_EQ(ColladaLoader::ReadUnitMeter(dir.path() + "/missing.dae"), 0.0);
}

TEST_F(ColladaScene, NodesTakeTheirNamesKindsAndTransformsInDocumentOrder)
{
    // Node A gathers the cases as its children: names falling back to id, then sid, then a made-up
    // one; transforms that are incomplete or of an unsupported kind; a matrix followed by a scale;
    // a joint; and one resolvable and one unresolvable instance.
    const std::string nodes =
        "<node name=\"A\" id=\"idA\"><translate>1 2 3</translate><rotate>0 0 1 90</rotate>"
        "<node id=\"onlyId\"/><node sid=\"onlySid\"/><node/>"
        "<node name=\"short\"><translate>1 2</translate><skew>45 1 0 0 0 1 0</skew></node>"
        "<node name=\"M\"><matrix>1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1</matrix><scale>2 3 4</scale></node>"
        "<node name=\"J\" type=\"JOINT\"/><instance_node url=\"#shared\"/><instance_node url=\"#missing\"/>"
        "</node>";
    const std::string library =
        "<library_nodes><node id=\"shared\" name=\"shared\"><translate>0 1 0</translate></node></library_nodes>";
    Transformer3D* root = Load(ColladaDocument(library, nodes));
    ASSERT_TRUE(root);
    Transformer3D* a = FindNode(root, "A");
    ASSERT_TRUE(a);
    const Matrix4 t = Matrix4::Translation({1000, 2000, 3000});
    const Matrix4 r = Rotation(90.0f * 3.1415927f / 180.0f, {0, 0, 1});
    // One layer per transform element, in document order and not yet multiplied together.
    ASSERT_EQ(a->poseLayers.size(), 2u);
    ExpectMatrixNear(a->poseLayers[0], t);
    ExpectMatrixNear(a->poseLayers[1], r);
    // The element written last acts on a point first: rotate, then translate. Multiplied the other
    // way round, the translation would itself be turned, from (1000, 2000, 3000) to (-2000, 1000,
    // 3000).
    ExpectMatrixNear(a->localMatrix, t.Multiply(r), 1e-3f);

    EXPECT_TRUE(FindNode(a, "onlyId"));
    EXPECT_TRUE(FindNode(a, "onlySid"));
    int unnamed = 0;
    for (Transformer* child : a->children)
        if (child->name.startsWith("noName_")) {
            ++unnamed;
            // The number is the node's own id, given at load time, so it is read from the child
            // rather than written down here.
            EXPECT_EQ(child->name, QStringLiteral("noName_%1").arg(child->id));
        }
    // Just the node with neither name, id nor sid gets a made-up name; the two before it must not.
    EXPECT_EQ(unnamed, 1);

    Transformer3D* s = FindNode(a, "short");
    ASSERT_TRUE(s);
    // The translate has two of its three values and a skew is not taken over, so neither leaves a
    // layer. The node still loads, with the identity as its matrix.
    EXPECT_TRUE(s->poseLayers.empty());
    ExpectMatrixNear(s->localMatrix, Matrix4());

    Transformer3D* m = FindNode(a, "M");
    ASSERT_TRUE(m);
    // The document writes a matrix row by row, so 5, 6 and 7 end its first three rows; here they
    // must arrive in elements 12 to 14, in millimetres. The scale follows the matrix and so acts
    // first: it changes the diagonal but leaves 5000 alone, where the reverse order would give
    // 10000.
    EXPECT_FLOAT_EQ(m->localMatrix[12], 5000.0f);
    EXPECT_FLOAT_EQ(m->localMatrix[13], 6000.0f);
    EXPECT_FLOAT_EQ(m->localMatrix[14], 7000.0f);
    EXPECT_FLOAT_EQ(m->localMatrix[0], 2.0f);
    EXPECT_FLOAT_EQ(m->localMatrix[5], 3.0f);
    EXPECT_FLOAT_EQ(m->localMatrix[10], 4.0f);

    EXPECT_TRUE(dynamic_cast<Joint*>(FindNode(a, "J")));
    EXPECT_FALSE(dynamic_cast<Joint*>(a));
    Transformer3D* shared = FindNode(a, "shared");
    ASSERT_TRUE(shared);
    // The instanced node hangs directly below the instancing one, with no extra node between them.
    EXPECT_EQ(shared->parent, a);
    EXPECT_FLOAT_EQ(shared->localMatrix[13], 1000.0f);
    // The seven are onlyId, onlySid, the unnamed node, short, M, J and shared.
    EXPECT_EQ(a->children.size(), 7u); // the unresolved instance adds nothing
}

TEST_F(ColladaScene, NodesInstancedInsideThemselvesAreBuiltOnce)
{
    // a holds b, b instances a (and itself): each is built once on its path.
    const std::string nodes = "<node id=\"a\" name=\"a\"><instance_geometry url=\"#g\"/><node id=\"b\" name=\"b\">"
                              "<instance_node url=\"#a\"/><instance_node url=\"#b\"/></node></node>";
    Transformer3D* root = Load(ColladaDocument(kTriangle, nodes));
    ASSERT_TRUE(root);
    std::vector<Transformer*> all;
    Transformer::CollectSubtree(root, all);
    // The root, a and b. Both instances inside b name a node still being built on the path from
    // the root, so they add nothing; following them would never end.
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(FindNode(root, "a")->sceneObjects.size(), 1u);
}

// The match is on the start of the text: a version may follow the name, but words before it or a
// shortened name leave the flag at 0.
TEST_F(ColladaScene, OnlyATextStartingWithTheToolNameSetsTheAuthoringToolFlag)
{
    const struct {
        const char* tool;
        int flag;
    } cases[] = {{"Google SketchUp 8.0.4811", 1}, {"Google SketchUp", 1}, {"Exported by Google SketchUp", 0},
                 {"Google Sketch", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // The tool stands in the second contributor, so a search that stopped at the first one,
        // which names none, would miss it.
        const std::string asset = std::string("<contributor><author>x</author></contributor><contributor>"
                                              "<authoring_tool>") + c.tool + "</authoring_tool></contributor>";
        ASSERT_TRUE(Load(ColladaDocument("", "<node name=\"n\"/>", "Y_UP", 1.0, asset)));
        EXPECT_EQ(loader.authoringToolFlag, c.flag);
    }
}

TEST_F(ColladaScene, ByteOrderMarksUtf16AndUtf8NamesLoad)
{
    // One letter takes two bytes in UTF-8 and another three, so a reader that took bytes for
    // characters would give the node a different, longer name.
    const QString name = QString::fromUtf8("K\xC3\xB6rper_\xE4\xBD\x93");
    const std::string doc = ColladaDocument(kTriangle, "<node name=\"" + name.toStdString() +
                                                           "\"><instance_geometry url=\"#g\"/></node>");
    std::string utf16;
    {
        QString text = QString::fromStdString(doc);
        // The declaration inside the text has to agree with the bytes it is about to be stored in.
        text.replace("encoding=\"utf-8\"", "encoding=\"UTF-16\"");
        QTextCodec* codec = QTextCodec::codecForName("UTF-16LE");
        // ASCII characters carry a zero byte in UTF-16, so the text must travel as a string with a
        // length; treated as a C string it would end within its first characters.
        utf16 = std::string("\xFF\xFE") + codec->fromUnicode(text).toStdString();
    }
    const std::string texts[] = {doc, "\xEF\xBB\xBF" + doc, utf16};
    for (const std::string& text : texts) {
        Transformer3D* root = Load(text);
        ASSERT_TRUE(root);
        Transformer3D* node = FindNode(root, name);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->sceneObjects.size(), 1u);
    }
}

TEST_F(ColladaScene, RefusedDocumentsSayWhyAndLeaveTheLibraryAsItWas)
{
    const std::string libraries = kTriangle + TexturedMaterial("m", "none.png");
    // Exchanges the 12 characters url="#Scene" for another reference. If the document text ever
    // changes so that they are not found, replace throws and the test fails rather than running
    // with the wrong document.
    auto withSceneUrl = [&](const std::string& url) {
        std::string t = ColladaDocument(libraries, "<node name=\"n\"/>");
        t.replace(t.find("url=\"#Scene\""), 12, "url=\"" + url + "\"");
        return t;
    };
    // "#g" does exist in the document but names a geometry, so finding some element with the id is
    // not enough. Blanks in a reference come back as %20 in the message.
    const struct {
        const char* what;
        std::string text;
        QString reason; // ending in "(line " when only the start is the reader's
    } cases[] = {
        {"not XML", "this is not a document", "The file is not well-formed XML (line 1: "},
        {"truncated", ColladaDocument(libraries, "<node name=\"n\"/>").substr(0, 300),
         "The file is not well-formed XML (line "},
        {"not COLLADA", "<?xml version=\"1.0\"?><mesh><source/></mesh>", "The file is not a COLLADA 1.4 document."},
        {"no scene", "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                     "version=\"1.4.1\">" + libraries + "</COLLADA>",
         "The document names no visual scene to show."},
        {"scene URL of no visual scene", withSceneUrl("#g"), "The visual scene \"#g\" the document shows is not in it."},
        {"scene URL of nothing, with blanks", withSceneUrl("#No Such Scene"),
         "The visual scene \"#No%20Such%20Scene\" the document shows is not in it."},
        {"visual scene without nodes", ColladaDocument(libraries, ""), "Its visual scene holds no node."},
        // The DOM's reader never came back from this one.
        {"unclosed tags around an unknown library",
         [] {
             QFile f(DataFile("collada-unclosed-unknown-library.dae"));
             return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
         }(),
         "The file is not well-formed XML (line "},
    };
    const QString head = "Failed to load the COLLADA file. ";
    // No support address is set: the reason ends the message.
    const QString tail;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up over the cases, so the number already shown is taken first and the
        // difference compared.
        const size_t shownBefore = messages.Shown().size();
        // Taken before the load, so that anything a half-read document adds to the library and
        // leaves there shows up as a difference.
        const LibraryLists before = LibraryLists::Now();
        EXPECT_FALSE(Load(c.text));
        EXPECT_TRUE(LibraryLists::Now() == before);
        // Exactly one message per refusal. Stopping here also keeps back() below from being called
        // on an empty list.
        ASSERT_EQ(messages.Shown().size() - shownBefore, 1u);
        const QString shown = messages.Shown().back().text;
        EXPECT_EQ(messages.Shown().back().kind, 2);
        EXPECT_EQ(loader.failure, shown);
        // For malformed XML the reader's own text ends at the line number and the parser's wording
        // follows, so just the start and the closing bracket are compared. The other reasons must
        // match in full.
        if (c.reason.endsWith("(line ") || c.reason.endsWith("line 1: ")) {
            EXPECT_TRUE(shown.startsWith(head + c.reason)) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(")." + tail)) << shown.toStdString();
        } else {
            EXPECT_EQ(shown.toStdString(), (head + c.reason + tail).toStdString());
        }
    }
    // The same loader reads a sound document afterwards, and says nothing.
    EXPECT_TRUE(Load(ColladaDocument(kTriangle, "<node name=\"n\"><instance_geometry url=\"#g\"/></node>")));
    // A load that succeeds clears the reason left by the refusals before it.
    EXPECT_TRUE(loader.failure.isEmpty());
}

TEST_F(ColladaScene, IdsWithBlanksAreFoundByTheirReferences)
{
    // Exporters write ids with blanks (no valid XML ids): the scene, a
    // geometry and two nodes of the library whose ids begin alike,
    // referenced as written or escaped.
    auto document = [](const std::string& sceneUrl, const std::string& geometryUrl, const std::string& nodeUrl) {
        std::string geometry = kTriangle;
        // The 6 is the length of id="g". The copy is changed, not the shared kTriangle, which the
        // other tests still need.
        geometry.replace(geometry.find("id=\"g\""), 6, "id=\"my body\"");
        std::string t = ColladaDocument(
            geometry + "<library_nodes><node id=\"shared node 1\" name=\"first copy\"><translate>1 0 0</translate>"
                       "</node><node id=\"shared node 2\" name=\"second copy\"><instance_geometry url=\"" +
                geometryUrl + "\"/></node></library_nodes>",
            "<node name=\"n\"><instance_geometry url=\"" + geometryUrl + "\"/><instance_node url=\"" + nodeUrl +
                "\"/></node>");
        // The 10 and 12 are the lengths of the two texts searched for. The id stays unescaped in
        // both cases; the escaping varies in the references alone.
        t.replace(t.find("id=\"Scene\""), 10, "id=\"Array Test 001\"");
        t.replace(t.find("url=\"#Scene\""), 12, "url=\"" + sceneUrl + "\"");
        return t;
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"as written", document("#Array Test 001", "#my body", "#shared node 2")},
        {"escaped", document("#Array%20Test%20001", "#my%20body", "#shared%20node%202")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transformer3D* root = Load(c.text);
        ASSERT_TRUE(root) << loader.failure.toStdString();
        // A reference that was not found could be skipped with a warning and still give a root, so
        // silence is checked as well.
        EXPECT_TRUE(messages.Shown().empty());
        Transformer3D* n = FindNode(root, "n");
        ASSERT_TRUE(n);
        EXPECT_EQ(n->sceneObjects.size(), 1u);
        // The second of the alike ids: no translation, a triangle, its name
        // as written.
        ASSERT_EQ(n->children.size(), 1u);
        auto* copy = dynamic_cast<Transformer3D*>(n->children[0]);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->sceneObjects.size(), 1u);
        // The first library node would give 1000 here. A lookup that stopped at the first blank
        // would see "shared" for both ids and could pick that one.
        EXPECT_FLOAT_EQ(copy->localMatrix[12], 0.0f);
        EXPECT_EQ(copy->name.toStdString(), "second copy");
        // The shape takes its name from the node that holds it, blanks included.
        EXPECT_EQ(copy->sceneObjects[0]->name.toStdString(), "second copy_Shape");
    }
}

TEST_F(ColladaScene, NamesWithBlanksAreKeptAsWritten)
{
    std::string material = TexturedMaterial("m", "none.png");
    material.replace(material.find("name=\"m\""), 8, "name=\"Material #25\"");
    // "Left  Hand" has two blanks in a row, which must not be folded into one.
    const std::string nodes = "<node name=\"Body Root\"><node name=\"Left Arm\"><node name=\"Left  Hand\"/>"
                              "</node><node name=\"Right Arm\"/><node name=\"plain\"/><node/></node>"
                              "<node name=\"Left Leg\"/>";
    Transformer3D* root = Load(ColladaDocument(material, nodes));
    ASSERT_TRUE(root);
    for (const char* name : {"Body Root", "Left Arm", "Left  Hand", "Right Arm", "plain", "Left Leg"})
        EXPECT_TRUE(FindNode(root, name)) << name;
    // A name with a blank must not upset the nesting either: Left Hand stays below Left Arm, and
    // Right Arm beside it.
    EXPECT_EQ(FindNode(root, "Left Arm")->children.size(), 1u);
    ASSERT_FALSE(Resources().materials.empty());
    // The material just loaded is expected at the end of the list, so the check does not depend on
    // what the list held before.
    EXPECT_EQ(Resources().materials[Resources().materials.size() - 1]->name.toStdString(), "Material #25");
}

TEST_F(ColladaScene, EveryInstanceOfANodeIsACopyOfItsOwnWithItsShapes)
{
    // A leaf of one triangle; a pair of leaves 10 apart along x; the scene
    // two pairs 100 apart along y: four copies of the triangle.
    const std::string library =
        kTriangle + "<library_nodes><node id=\"leaf\" name=\"leaf\"><instance_geometry url=\"#g\"/></node>"
                    "<node id=\"pair\" name=\"pair\"><node name=\"left\"><instance_node url=\"#leaf\"/></node>"
                    "<node name=\"right\"><translate>10 0 0</translate><instance_node url=\"#leaf\"/></node>"
                    "</node></library_nodes>";
    const std::string nodes = "<node name=\"low\"><instance_node url=\"#pair\"/></node>"
                              "<node name=\"high\"><translate>0 100 0</translate><instance_node url=\"#pair\"/>"
                              "</node>";
    for (const bool skins : {false, true}) {
        SCOPED_TRACE(skins ? "with skins" : "without skins");
        Reset();
        Transformer3D* root = Load(ColladaDocument(library, nodes), skins);
        ASSERT_TRUE(root);
        std::vector<Transformer*> all;
        Transformer::CollectSubtree(root, all);
        // Rounded to whole millimetres, so float noise from the matrix products cannot make two
        // entries of one corner.
        std::set<std::array<long, 3>> positions;
        std::set<const Shape*> shapes;
        std::set<const Controller*> controllers;
        int leaves = 0;
        for (Transformer* t : all) {
            if (t->name != "leaf") continue;
            ++leaves;
            auto* leaf = dynamic_cast<Transformer3D*>(t);
            ASSERT_EQ(leaf->sceneObjects.size(), 1u);
            auto* object = dynamic_cast<MatShape*>(leaf->sceneObjects[0]);
            ASSERT_TRUE(object && object->shape);
            shapes.insert(object->shape);
            // The world matrix is read just below and has to be brought up to date from the root
            // first.
            leaf->ComputeWorldFromRoot();
            // A rigid skin binds its shape where the node places it.
            const Matrix4 place = skins ? Matrix4() : leaf->worldMatrix;
            // With skins the placement is already in the vertices. Applying the node's matrix
            // again would move them twice, which is why the identity stands in for it above.
            if (skins) {
                ASSERT_TRUE(object->shape->controller);
                controllers.insert(object->shape->controller);
            }
            const float* p = object->shape->GetPositions();
            // Positions are packed as three floats per vertex.
            for (uint32_t v = 0; v < object->shape->GetVertexCount(); ++v) {
                const Vector3 w = place.TransformPoint(Vector3(p[3 * v], p[3 * v + 1], p[3 * v + 2]));
                positions.insert({std::lround(w.x), std::lround(w.y), std::lround(w.z)});
            }
        }
        EXPECT_EQ(leaves, 4);
        // Four copies of three corners, none coinciding: a triangle is 1000 mm wide and the copies
        // lie 10000 or 100000 mm apart. Two copies in the same place would lower the count.
        EXPECT_EQ(positions.size(), 12u);
        // The corner (1, 0, 0) of the right leaf in the high pair: 10 m from the leaf's parent
        // plus 1 m of its own along x, and 100 m along y. The next line is the corner (0, 1, 0) of
        // the left leaf in the low pair, which nothing moves.
        EXPECT_TRUE(positions.count({10000 + 1000, 100000, 0}));
        EXPECT_TRUE(positions.count({0, 1000, 0}));
        // Without skins the copies share the one shape; with them each
        // collides as a body of its own.
        EXPECT_EQ(shapes.size(), skins ? 4u : 1u);
        EXPECT_EQ(controllers.size(), skins ? 4u : 0u);
    }
}

// An instanced node brings its whole subtree under the instancing node,
// every node's transforms composed in document order (translate, then
// rotate, then scale applies first): placements computed by hand.
TEST_F(ColladaScene, InstancedSubtreesLieWhereTheirTransformsComposeThem)
{
    // The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0), metres.
    const std::string library =
        kTriangle +
        "<library_nodes><node id=\"leg\" name=\"leg\"><translate>1 0 0</translate><rotate>0 0 1 90</rotate>"
        "<instance_geometry url=\"#g\"/></node>"
        "<node id=\"table\" name=\"table\"><node name=\"corner\"><translate>0 2 0</translate>"
        "<instance_node url=\"#leg\"/></node></node></library_nodes>";
    // A room moved 10 along x and doubled; a copy turned half round y by a
    // matrix, written row by row.
    const std::string nodes =
        "<node name=\"room\"><translate>10 0 0</translate><scale>2 2 2</scale><instance_node url=\"#table\"/></node>"
        "<node name=\"turned\"><matrix>-1 0 0 0 0 1 0 0 0 0 -1 0 0 0 0 1</matrix><instance_node url=\"#table\"/></node>";
    // Corner (x, y): turned 90 degrees about z to (-y, x), moved to
    // (1 - y, x + 2); then in the room (2 (1 - y) + 10, 2 (x + 2)), turned
    // (y - 1, x + 2, 0).
    const std::set<std::array<long, 3>> want = {
        {12000, 4000, 0}, {12000, 6000, 0}, {10000, 4000, 0},
        {-1000, 2000, 0}, {-1000, 3000, 0}, {0, 2000, 0}};
    for (const bool skins : {false, true}) {
        SCOPED_TRACE(skins ? "with skins" : "without skins");
        Reset();
        Transformer3D* root = Load(ColladaDocument(library, nodes), skins);
        ASSERT_TRUE(root);
        std::vector<Transformer*> all;
        Transformer::CollectSubtree(root, all);
        std::set<std::array<long, 3>> got;
        for (Transformer* t : all) {
            auto* node = dynamic_cast<Transformer3D*>(t);
            // The geometry hangs on the leg nodes alone, and an instance keeps the name of its
            // library node, so this picks one leg below the room and one below the turned node.
            if (!node || t->name != "leg") continue;
            node->ComputeWorldFromRoot();
            for (SceneObject* o : node->sceneObjects) {
                auto* object = dynamic_cast<MatShape*>(o);
                ASSERT_TRUE(object && object->shape);
                // A rigid skin holds its shape where the node places it.
                const Matrix4 place = skins ? Matrix4() : node->worldMatrix;
                const float* p = object->shape->GetPositions();
                for (uint32_t v = 0; v < object->shape->GetVertexCount(); ++v) {
                    const Vector3 w = place.TransformPoint(Vector3(p[3 * v], p[3 * v + 1], p[3 * v + 2]));
                    got.insert({std::lround(w.x), std::lround(w.y), std::lround(w.z)});
                }
            }
        }
        // Traced for the corner (1, 0): turned to (0, 1), moved by the leg to (1, 1) and by the
        // corner node to (1, 3); the room gives (12, 6), the half turn (-1, 3). Comparing whole
        // sets also fails on a corner too many, such as one from a table left at its library
        // place.
        EXPECT_EQ(got, want);
    }
}
