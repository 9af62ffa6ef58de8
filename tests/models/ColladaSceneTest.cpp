// The COLLADA reader's scene: units and up axis, the node tree and its
// transform list, the authoring-tool flag, encodings, and the refusals that
// must leave the library as it was.
#include "graphics/MatShape.h"
#include "models/ColladaTestSupport.h"
#include "scene/Camera.h"
#include "scene/Joint.h"
#include "support/TestData.h"

#include <QFile>
#include <QTextCodec>

#include <cmath>

using namespace Sartorine;
using namespace VstTest;

namespace {

const std::string kTriangle = TriangleGeometry();

void ExpectMatrixNear(const Matrix4& got, const Matrix4& want, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
}

Matrix4 Rotation(float angle, const Vector3& axis)
{
    Matrix4 m;
    AxisAngleToMatrix4(m, angle, axis);
    return m;
}

} // namespace

using ColladaScene = ColladaFixture;

TEST_F(ColladaScene, UnitsAndUpAxisGiveMillimetresAndAnUprightRoot)
{
    struct Case {
        const char* upAxis;
        double meter;
        float factor;
        Matrix4 root;
        float translated; // mm of a translate of 100
    };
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
        ExpectMatrixNear(root->localMatrix, c.root);
        Transformer3D* n = FindNode(root, "n");
        ASSERT_TRUE(n);
        EXPECT_NEAR(n->localMatrix[14], c.translated, c.translated * 1e-6f);
    }
    // Z up: the document's up (0, 0, 1) ends as the program's up (0, 1, 0).
    Transformer3D* root = Load(ColladaDocument("", "<node name=\"n\"/>", "Z_UP"));
    ASSERT_TRUE(root);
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
    noUnit.erase(noUnit.find("<unit"), noUnit.find("/>", noUnit.find("<unit")) + 2 - noUnit.find("<unit"));
    std::string noAsset = noUnit;
    noAsset.erase(noAsset.find("<asset>"), noAsset.find("</asset>") + 8 - noAsset.find("<asset>"));
    struct Case {
        const char* name;
        std::string text;
        double meter; // 0: none the options could start at
    };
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
        if (c.meter <= 0.0) continue;
        Transformer3D* root = Load(c.text);
        ASSERT_TRUE(root);
        Transformer3D* n = FindNode(root, "n");
        ASSERT_TRUE(n);
        const Vector3 at = n->localMatrix.GetTranslation();
        EXPECT_NEAR(at.Length(), float(c.meter * 1000.0), 1e-3f);
    }
    EXPECT_EQ(ColladaLoader::ReadUnitMeter(dir.path() + "/missing.dae"), 0.0);
}

TEST_F(ColladaScene, NodesTakeTheirNamesKindsAndTransformsInDocumentOrder)
{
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
    ASSERT_EQ(a->poseLayers.size(), 2u);
    ExpectMatrixNear(a->poseLayers[0], t);
    ExpectMatrixNear(a->poseLayers[1], r);
    ExpectMatrixNear(a->localMatrix, t.Multiply(r), 1e-3f);

    EXPECT_TRUE(FindNode(a, "onlyId"));
    EXPECT_TRUE(FindNode(a, "onlySid"));
    int unnamed = 0;
    for (Transformer* child : a->children)
        if (child->name.startsWith("noName_")) {
            ++unnamed;
            EXPECT_EQ(child->name, QStringLiteral("noName_%1").arg(child->id));
        }
    EXPECT_EQ(unnamed, 1);

    Transformer3D* s = FindNode(a, "short");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->poseLayers.empty());
    ExpectMatrixNear(s->localMatrix, Matrix4());

    Transformer3D* m = FindNode(a, "M");
    ASSERT_TRUE(m);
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
    EXPECT_EQ(shared->parent, a);
    EXPECT_FLOAT_EQ(shared->localMatrix[13], 1000.0f);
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
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(FindNode(root, "a")->sceneObjects.size(), 1u);
}

TEST_F(ColladaScene, OnlyATextStartingWithTheToolNameSetsTheAuthoringToolFlag)
{
    const struct {
        const char* tool;
        int flag;
    } cases[] = {{"Google SketchUp 8.0.4811", 1}, {"Google SketchUp", 1}, {"Exported by Google SketchUp", 0},
                 {"Google Sketch", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::string asset = std::string("<contributor><author>x</author></contributor><contributor>"
                                              "<authoring_tool>") + c.tool + "</authoring_tool></contributor>";
        ASSERT_TRUE(Load(ColladaDocument("", "<node name=\"n\"/>", "Y_UP", 1.0, asset)));
        EXPECT_EQ(loader.authoringToolFlag, c.flag);
    }
}

TEST_F(ColladaScene, ByteOrderMarksUtf16AndUtf8NamesLoad)
{
    const QString name = QString::fromUtf8("K\xC3\xB6rper_\xE4\xBD\x93");
    const std::string doc = ColladaDocument(kTriangle, "<node name=\"" + name.toStdString() +
                                                           "\"><instance_geometry url=\"#g\"/></node>");
    std::string utf16;
    {
        QString text = QString::fromStdString(doc);
        text.replace("encoding=\"utf-8\"", "encoding=\"UTF-16\"");
        QTextCodec* codec = QTextCodec::codecForName("UTF-16LE");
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

TEST_F(ColladaScene, RefusedDocumentsReturnNullAndLeaveTheLibraryAsItWas)
{
    const std::string libraries = kTriangle + TexturedMaterial("m", "none.png");
    const struct {
        const char* what;
        std::string text;
        size_t messages;
    } cases[] = {
        {"not XML", "this is not a document", 0},
        {"truncated", ColladaDocument(libraries, "<node name=\"n\"/>").substr(0, 300), 0},
        {"no scene", "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                     "version=\"1.4.1\">" + libraries + "</COLLADA>", 0},
        {"scene URL of no visual scene",
         [&] {
             std::string t = ColladaDocument(libraries, "<node name=\"n\"/>");
             t.replace(t.find("url=\"#Scene\""), 12, "url=\"#g\"");
             return t;
         }(),
         0},
        {"visual scene without nodes", ColladaDocument(libraries, ""), 1},
        // The DOM's reader never came back from this one.
        {"unclosed tags around an unknown library",
         [] {
             QFile f(DataFile("collada-unclosed-unknown-library.dae"));
             return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
         }(),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shownBefore = messages.Shown().size();
        const LibraryLists before = LibraryLists::Now();
        EXPECT_FALSE(Load(c.text));
        EXPECT_TRUE(LibraryLists::Now() == before);
        ASSERT_EQ(messages.Shown().size() - shownBefore, c.messages);
        if (c.messages) {
            EXPECT_TRUE(messages.Shown().back().text.startsWith("Failed to load the COLLADA file."));
            EXPECT_EQ(messages.Shown().back().kind, 2);
        }
    }
    // The same loader reads a sound document afterwards.
    EXPECT_TRUE(Load(ColladaDocument(kTriangle, "<node name=\"n\"><instance_geometry url=\"#g\"/></node>")));
}
