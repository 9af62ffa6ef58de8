// The COLLADA reader's geometry and materials: the primitive elements and
// their channels, positions in millimetres, the shading values, transparency,
// textures (found only inside the document's folder) and the binding of
// materials and texture-coordinate sets.
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"
#include "graphics/Texture.h"
#include "models/ColladaTestSupport.h"


using namespace Sartorine;
using namespace VstTest;

namespace {

// The four corners of a unit square in metres. The index cases rely on the sizes: 4 is the first
// position index out of range, and 2 the first normal index out of range.
const std::vector<float> kPositions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
const std::vector<float> kNormals = {0, 0, 1, 0, 0, -1};
const std::vector<float> kUvs = {0, 0, 1, 0, 0, 1, 1, 1};

// The ids "pos", "nrm", "uv", "vtx" and "g" are fixed, and the primitives and instances in the
// tests refer to them by name. Extra sources go in before the vertices element.
std::string Geometry(const std::string& primitives, const std::string& extraSources = std::string(),
                     const std::string& vertexInputs = std::string())
{
    return "<library_geometries><geometry id=\"g\"><mesh>" + FloatSource("pos", kPositions, 3) +
           FloatSource("nrm", kNormals, 3) + FloatSource("uv", kUvs, 2) + extraSources +
           "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/>" + vertexInputs +
           "</vertices>" + primitives + "</mesh></geometry></library_geometries>";
}

// Binds no material, for the tests that look at the geometry alone.
const char* kInstance = "<node name=\"n\"><instance_geometry url=\"#g\"/></node>";

// The render shape on node "n", or null.
MatShape* RenderShape(Transformer3D* root)
{
    // Accepts a null root, so the result of a load can be passed straight in. Null also comes back
    // when the node has no scene object, which is how a geometry refused as a whole shows itself.
    Transformer3D* n = root ? FindNode(root, "n") : nullptr;
    return n && !n->sceneObjects.empty() ? dynamic_cast<MatShape*>(n->sceneObjects[0]) : nullptr;
}

// Corner k's element of the source through the index array.
std::vector<float> CornerValue(const Shape* shape, int source, const uint32_t* indices, uint32_t k)
{
    const Source* s = shape->sources[size_t(source)];
    // The index counts elements, not floats: index 2 in a source of stride 3 starts at float 6.
    // Nothing is checked here, so the index must lie inside the source.
    const float* e = s->data + size_t(indices[k]) * size_t(s->stride);
    return std::vector<float>(e, e + s->stride);
}

Material* MaterialNamed(const QString& name)
{
    // Returns the first match in list order, so a name that occurs more than once gives the
    // earliest material.
    for (Material* m : Resources().materials)
        if (m->name == name) return m;
    return nullptr;
}

} // namespace

using ColladaGeometry = ColladaFixture;

TEST_F(ColladaGeometry, PrimitiveElementsBecomeTriangleMeshesOrAreSkippedWhole)
{
    // The highest offset plus one is the number of indices per corner: 3 for these inputs, 2 for
    // v2 and 1 for v1. The p lists below are written to match.
    const std::string v3 = "<input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
                           "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"1\"/>"
                           "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"2\" set=\"0\"/>";
    const std::string v2 = "<input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
                           "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"1\" set=\"0\"/>";
    const std::string v1 = "<input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>";
    // The refused rows each break one rule. Seventeen values are not a multiple of 3, and a vcount
    // of 4 4 at stride 2 needs 16 values where p has 14. The strip row has a good first p and a
    // bad second one, and still no mesh may remain of it.
    const struct {
        const char* what;
        std::string primitive;
        int mode;       // after the load's triangulation; 0: no mesh at all
        // A run of n corners, whether polygon, strip or fan, becomes n - 2 triangles. The polylist
        // of 4 and 3 gives 2 + 1 triangles, or 9 corners, and the strips of 4 and 5 give 2 + 3
        // triangles, or 15.
        uint32_t corners;
    } cases[] = {
        {"triangles, stride 3", "<triangles count=\"2\">" + v3 + "<p>0 0 0 1 0 1 2 0 2 1 1 1 3 1 3 2 1 2</p></triangles>",
         IndexedMesh::TRIANGLE, 6},
        {"polylist 4 3, stride 2", "<polylist count=\"2\">" + v2 + "<vcount>4 3</vcount><p>0 0 1 1 3 3 2 2 0 0 1 1 2 2</p></polylist>",
         IndexedMesh::TRIANGLE, 9},
        {"tristrips of 4 and 5", "<tristrips count=\"2\">" + v1 + "<p>0 1 2 3</p><p>0 1 2 3 0</p></tristrips>",
         IndexedMesh::TRIANGLE, 15},
        {"trifans of 5", "<trifans count=\"1\">" + v1 + "<p>0 1 3 2 0</p></trifans>", IndexedMesh::TRIANGLE, 9},
        {"polygons of 4 and 4", "<polygons count=\"2\">" + v1 + "<p>0 1 3 2</p><p>3 2 0 1</p></polygons>",
         IndexedMesh::TRIANGLE, 12},
        {"lines stay lines", "<lines count=\"2\">" + v1 + "<p>0 1 2 3</p></lines>", IndexedMesh::LINE, 4},
        {"17 values at stride 3", "<triangles count=\"2\">" + v3 + "<p>0 0 0 1 0 1 2 0 2 1 1 1 3 1 3 2 1</p></triangles>", 0, 0},
        {"an index past its source", "<triangles count=\"1\">" + v3 + "<p>0 0 0 1 0 1 2 2 2</p></triangles>", 0, 0},
        {"a position index past its source", "<triangles count=\"1\">" + v1 + "<p>0 1 4</p></triangles>", 0, 0},
        {"vcount beyond p", "<polylist count=\"2\">" + v2 + "<vcount>4 4</vcount><p>0 0 1 1 3 3 2 2 0 0 1 1 2 2</p></polylist>", 0, 0},
        {"one p of a strip off the stride", "<tristrips count=\"2\">" + v2 + "<p>0 0 1 1 2 2</p><p>0 0 1 1 2</p></tristrips>", 0, 0},
        {"texture coordinates of stride 5 passed over",
         "<triangles count=\"1\">" + v1 + "<input semantic=\"TEXCOORD\" source=\"#uv5\" offset=\"0\" set=\"0\"/>"
         "<p>0 1 2</p></triangles>", IndexedMesh::TRIANGLE, 3},
        {"normals of an accessor longer than its array", "<triangles count=\"1\">" + v1 +
         "<input semantic=\"NORMAL\" source=\"#long\" offset=\"0\"/><p>0 1 2</p></triangles>", 0, 0},
        {"no VERTEX input", "<triangles count=\"1\"><input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"0\"/><p>0 1 2</p></triangles>", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // Taken before the load, so that a refused primitive can be shown to leave no shape behind
        // in the resource list.
        const size_t shapes = Resources().shapes.size();
        // Sources no shape can use: five components, a count past the array.
        std::string odd = FloatSource("uv5", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 5) +
                          FloatSource("long", kNormals, 3);
        // Looking for the count together with the stride finds the accessor. The first nine
        // characters of the match, the count attribute, are replaced, so the accessor claims 9
        // normals where its array holds 2.
        odd.replace(odd.find("count=\"2\" stride=\"3\""), 9, "count=\"9\"");
        MatShape* object = RenderShape(Load(ColladaDocument(Geometry(c.primitive, odd), kInstance)));
        if (c.mode == 0) {
            EXPECT_FALSE(object);
            EXPECT_EQ(Resources().shapes.size(), shapes);
            continue;
        }
        ASSERT_TRUE(object);
        ASSERT_EQ(object->shape->meshes.size(), 1u);
        const IndexedMesh* mesh = object->shape->meshes[0];
        EXPECT_EQ(mesh->mode, c.mode);
        EXPECT_EQ(mesh->cornerCount, c.corners);
        // Positions are the one channel that each of these meshes has. An index at or past the
        // vertex count would make later readers run off the source.
        for (uint32_t k = 0; k < mesh->cornerCount; ++k) ASSERT_LT(mesh->positionIndices[k], object->shape->GetVertexCount());
        // This matters for the row with five-component coordinates: its mesh is kept, but that
        // source must not be attached to it.
        for (int32_t source : mesh->texCoordSources) EXPECT_EQ(object->shape->sources[size_t(source)]->stride, 2);
    }
}

TEST_F(ColladaGeometry, ChannelsCarryTheDocumentsValuesWithPositionsScaledOnce)
{
    // Two primitives on one <vertices>, two texture-coordinate sets (one of
    // stride 3, one of a single component), vertex colours, and a set that
    // shares its offset with the positions.
    const std::string sources = FloatSource("uv3", {0.5f, 0.25f, 9, 0.75f, 0.5f, 9}, 3) +
                                FloatSource("uv1", {0.125f, 0.375f}, 1) +
                                FloatSource("col", {1, 0, 0, 1, 0, 1, 0, 0.5f}, 4);
    // The inputs share three offsets: 0 for position and set 2, 1 for normal and colour, 2 for
    // sets 0 and 1. Each corner therefore takes three indices, and a triangle nine.
    const std::string inputs = "<input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
                               "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"1\"/>"
                               "<input semantic=\"TEXCOORD\" source=\"#uv3\" offset=\"2\" set=\"0\"/>"
                               "<input semantic=\"TEXCOORD\" source=\"#uv1\" offset=\"2\" set=\"1\"/>"
                               "<input semantic=\"COLOR\" source=\"#col\" offset=\"1\"/>"
                               "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"0\" set=\"2\"/>";
    const std::string primitives =
        "<triangles count=\"1\" material=\"a\">" + inputs + "<p>0 0 0 1 1 1 2 0 1</p></triangles>"
        "<triangles count=\"1\" material=\"b\">" + inputs + "<p>1 1 0 3 0 1 2 1 0</p></triangles>";
    MatShape* object = RenderShape(Load(ColladaDocument(Geometry(primitives, sources), kInstance)));
    ASSERT_TRUE(object);
    const Shape* shape = object->shape;
    ASSERT_EQ(shape->meshes.size(), 2u);
    // The same numbers as the two p lists above, kept as the independent expectation. A change to
    // one has to be made in the other.
    const uint32_t p[2][9] = {{0, 0, 0, 1, 1, 1, 2, 0, 1}, {1, 1, 0, 3, 0, 1, 2, 1, 0}};
    // Set 0 without its third component: the value 9 in the source must not survive the reduction
    // to two.
    const float uv3[2][2] = {{0.5f, 0.25f}, {0.75f, 0.5f}};
    const float uv1[2] = {0.125f, 0.375f};
    const float colours[2][4] = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}};
    for (size_t m = 0; m < 2; ++m) {
        const IndexedMesh* mesh = shape->meshes[m];
        ASSERT_EQ(mesh->cornerCount, 3u);
        ASSERT_EQ(mesh->texCoordSources.size(), 3u);
        EXPECT_EQ(mesh->materialName, m == 0 ? "a" : "b");
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t vi = p[m][3 * k], ni = p[m][3 * k + 1], ti = p[m][3 * k + 2];
            const std::vector<float> pos = CornerValue(shape, shape->positionSource, mesh->positionIndices, k);
            // Both primitives use the same positions. Vertex 1 has x = 1 and must read 1000 from
            // either mesh; scaling once per primitive would give 1000000.
            EXPECT_EQ(pos, (std::vector<float>{kPositions[3 * vi] * 1000, kPositions[3 * vi + 1] * 1000,
                                               kPositions[3 * vi + 2] * 1000}));
            EXPECT_EQ(CornerValue(shape, shape->normalSource, mesh->normalIndices, k),
                      (std::vector<float>{kNormals[3 * ni], kNormals[3 * ni + 1], kNormals[3 * ni + 2]}));
            const std::vector<float> colour = CornerValue(shape, shape->colorSource, mesh->colorIndices, k);
            // The colour is looked up with the normal's index because both inputs have offset 1.
            // All four components are kept, including the alpha of 0.5.
            EXPECT_EQ(colour, std::vector<float>(colours[ni], colours[ni] + 4));
            EXPECT_EQ(CornerValue(shape, mesh->texCoordSources[0], mesh->texCoordIndices[0], k),
                      (std::vector<float>{uv3[ti][0], uv3[ti][1]}));
            // A one-component set is widened to two, with 0 as the second value: 0.375 becomes
            // (0.375, 0).
            EXPECT_EQ(CornerValue(shape, mesh->texCoordSources[1], mesh->texCoordIndices[1], k),
                      (std::vector<float>{uv1[ti], 0.0f}));
            // Set 2 is looked up with the position index, since it shares offset 0 with the
            // positions. Corner 1 of the second mesh has index 3 and reads (1, 1).
            EXPECT_EQ(CornerValue(shape, mesh->texCoordSources[2], mesh->texCoordIndices[2], k),
                      (std::vector<float>{kUvs[2 * vi], kUvs[2 * vi + 1]}));
        }
        // The set numbers stand in the same order as the sources, so a material can find its
        // coordinates by set and not by position in the list.
        EXPECT_EQ(mesh->texCoordSets, (std::vector<int32_t>{0, 1, 2}));
    }
}

TEST_F(ColladaGeometry, ShadingValuesFollowTheirModel)
{
    const struct {
        const char* shading;
        const char* value;
        // The blinn results fit 128 x (1 - value) held between 1 and 128: 0.2 gives 102.4, 1.0 and
        // 1.7 give 1, and -3 gives 128. A phong value is taken as an exponent, with 300 cut to 128
        // and 0 raised to 1, while 0.5 stays as it is.
        float shininess;
    } cases[] = {{"blinn", "0.2", 102.4f}, {"blinn", "1.0", 1.0f}, {"blinn", "1.7", 1.0f}, {"blinn", "-3", 128.0f},
                 {"phong", "0", 1.0f},     {"phong", "300", 128.0f}, {"phong", "0.5", 0.5f}};
    std::string effects, materials;
    // All cases go into one document as separate effects and materials, m0 to m6, so a single load
    // covers them and the name leads back to the row.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string id = "m" + std::to_string(i);
        effects += "<effect id=\"" + id + "-fx\"><profile_COMMON><technique sid=\"t\"><" + cases[i].shading +
                   "><diffuse><color>0.1 0.2 0.3 0.4</color></diffuse><specular><color>0.5 0.6 0.7 1</color>"
                   "</specular><shininess><float>" + cases[i].value + "</float></shininess></" +
                   cases[i].shading + "></technique></profile_COMMON></effect>";
        materials += "<material id=\"" + id + "\" name=\"" + id + "\"><instance_effect url=\"#" + id + "-fx\"/></material>";
    }
    // Lambert: no specular, shininess left alone.
    effects += "<effect id=\"l-fx\"><profile_COMMON><technique sid=\"t\"><lambert><emission><color>0.1 0 0 1</color>"
               "</emission><diffuse><color>1 0 0 1</color></diffuse></lambert></technique></profile_COMMON></effect>";
    materials += "<material id=\"l\" name=\"l\"><instance_effect url=\"#l-fx\"/></material>";
    // The node has no geometry, so this also shows that library materials are read when nothing is
    // bound to them.
    ASSERT_TRUE(Load(ColladaDocument("<library_effects>" + effects + "</library_effects><library_materials>" +
                                         materials + "</library_materials>",
                                     "<node name=\"n\"/>")));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].shading) + " " + cases[i].value);
        Material* m = MaterialNamed(QString::fromStdString("m" + std::to_string(i)));
        ASSERT_TRUE(m);
        EXPECT_NEAR(m->shininess, cases[i].shininess, 1e-4f);
        // The back side gets the same values as the front, both here and for the diffuse colour.
        EXPECT_NEAR(m->backShininess, cases[i].shininess, 1e-4f);
        EXPECT_FLOAT_EQ(m->diffuse.g, 0.2f);
        EXPECT_FLOAT_EQ(m->backDiffuse.b, 0.3f);
        EXPECT_FLOAT_EQ(m->diffuse.a, 1.0f); // the opacity is not the colour's
        EXPECT_FLOAT_EQ(m->specular.r, 0.5f);
    }
    Material* l = MaterialNamed("l");
    ASSERT_TRUE(l);
    EXPECT_FLOAT_EQ(l->diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(l->emission.r, 0.1f);
    EXPECT_FLOAT_EQ(l->shininess, 5.0f);
}

TEST_F(ColladaGeometry, APrimitiveWithoutSymbolTakesTheOnlyMaterialBoundAndMaterialsAreNamed)
{
    // "red" has an id and no name; "blue" both.
    const std::string materials =
        "<library_effects><effect id=\"red-fx\"><profile_COMMON><technique sid=\"t\"><lambert><diffuse>"
        "<color>1 0 0 1</color></diffuse></lambert></technique></profile_COMMON></effect>"
        "<effect id=\"blue-fx\"><profile_COMMON><technique sid=\"t\"><lambert><diffuse><color>0 0 1 1</color>"
        "</diffuse></lambert></technique></profile_COMMON></effect></library_effects><library_materials>"
        "<material id=\"red\"><instance_effect url=\"#red-fx\"/></material>"
        "<material id=\"blue\" name=\"Blue\"><instance_effect url=\"#blue-fx\"/></material></library_materials>";
    const std::string v1 = "<input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>";
    // Mesh 0 names no symbol, mesh 1 names "sB".
    const std::string geometry = Geometry("<triangles count=\"1\">" + v1 + "<p>0 1 2</p></triangles>"
                                          "<triangles count=\"1\" material=\"sB\">" + v1 + "<p>1 3 2</p></triangles>");
    // Wraps the given instance_material elements in a node "n" that places the geometry. An empty
    // string leaves the binding element in place with nothing in it.
    auto binding = [](const std::string& instances) {
        return "<node name=\"n\"><instance_geometry url=\"#g\"><bind_material><technique_common>" + instances +
               "</technique_common></bind_material></instance_geometry></node>";
    };
    const std::string red = "<instance_material symbol=\"sA\" target=\"#red\"/>";
    const std::string blue = "<instance_material symbol=\"sB\" target=\"#blue\"/>";
    // In the first row the unnamed primitive takes red although the binding's symbol is "sA",
    // while mesh 1 asks for "sB", finds no such symbol and keeps its default. With two bindings
    // there is no single choice for the unnamed primitive.
    const struct {
        const char* what;
        std::string instances;
        const char* mesh0; // the material's name, null for the mesh's default
        const char* mesh1;
    } cases[] = {
        {"one binding: the unnamed primitive takes it", red, "red", nullptr},
        {"one binding of a named symbol: both take it", blue, "Blue", "Blue"},
        {"two bindings: the unnamed primitive takes none", red + blue, nullptr, "Blue"},
        {"no binding", "", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        MatShape* object = RenderShape(Load(ColladaDocument(materials + geometry, binding(c.instances))));
        ASSERT_TRUE(object);
        // Both materials must exist in each case, bound or not. Otherwise a row that expects
        // neither would pass simply because they were never read. Looking up "red" also checks
        // that the id serves as the name when no name is given.
        ASSERT_TRUE(MaterialNamed("red"));
        ASSERT_TRUE(MaterialNamed("Blue"));
        const char* expected[] = {c.mesh0, c.mesh1};
        for (unsigned i = 0; i < 2; ++i) {
            // The index is passed by address, so a copy keeps the loop counter out of the call's
            // reach.
            unsigned index = i;
            MatMesh* mesh = object->GetMatMesh(&index);
            ASSERT_TRUE(mesh && mesh->material);
            // A null expectation does not mean a mesh without material: one must be there, and it
            // must be neither of the two from the document.
            if (expected[i])
                EXPECT_EQ(mesh->material, MaterialNamed(expected[i])) << "mesh " << i;
            else
                EXPECT_TRUE(mesh->material != MaterialNamed("red") && mesh->material != MaterialNamed("Blue"))
                    << "mesh " << i;
        }
    }
}

TEST_F(ColladaGeometry, LongNumberListsReadTheSameInEveryWrittenForm)
{
    // Six points, six triangles. Lists of 16 values and more in plain
    // decimal forms are read before the DOM sees them, the others by the
    // DOM: the corners come out the same.
    const struct {
        const char* what;
        const char* positions;
        const char* p;
    } cases[] = {
        {"plain", "0 0 0 1 0 0 0 1 0 1 1 0 2 0 0 2 1 0", "0 1 2 1 3 2 1 4 3 4 5 3 0 1 3 2 3 4"},
        {"exponents, signs, points, leading zeros, line breaks",
         "0.0 -0 0e0 1e0 0 0\n0 1.0E+0 0 1. 10E-1 .0\r\n2 0 0 20e-1 1 -0.0",
         "00 1 2\n1 3 2 1 4 3 4 5 3 0 1 3 2 3 004"},
        {"a leading plus: the DOM's", "+0 0 0 1 0 0 0 1 0 1 1 0 2 0 0 2 1 0", "+0 1 2 1 3 2 1 4 3 4 5 3 0 1 3 2 3 4"},
        {"short lists: the DOM's", "0 0 0 1 0 0 0 1 0 1 1 0 2 0 0 2 1 0", "0 1 2 1 3 2"},
    };
    // Holds the corners of the plain row, which the later rows are compared with, so that row has
    // to stay first.
    std::vector<std::vector<float>> first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // The triangle count stays 6 for the last row too, although its p lists just two
        // triangles. That row is expected to give the 6 corners actually written.
        const std::string geometry =
            std::string("<library_geometries><geometry id=\"g\"><mesh><source id=\"pos\"><float_array id=\"pos-a\" "
                        "count=\"18\">") + c.positions + "</float_array><technique_common><accessor source=\"#pos-a\" "
                        "count=\"6\" stride=\"3\"/></technique_common></source><vertices id=\"vtx\"><input "
                        "semantic=\"POSITION\" source=\"#pos\"/></vertices><triangles count=\"6\"><input "
                        "semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/><p>" + c.p +
            "</p></triangles></mesh></geometry></library_geometries>";
        MatShape* object = RenderShape(Load(ColladaDocument(geometry, kInstance)));
        ASSERT_TRUE(object);
        ASSERT_EQ(object->shape->meshes.size(), 1u);
        const IndexedMesh* mesh = object->shape->meshes[0];
        std::vector<std::vector<float>> corners;
        for (uint32_t k = 0; k < mesh->cornerCount; ++k)
            corners.push_back(CornerValue(object->shape, object->shape->positionSource, mesh->positionIndices, k));
        if (first.empty()) {
            first = corners;
            ASSERT_EQ(first.size(), 18u);
            // Checks the baseline itself, so that the rows cannot agree on a wrong result. Corner
            // 4 has index 3, the point (1, 1, 0), and corner 17 has index 4, the point (2, 0, 0),
            // both in millimetres.
            EXPECT_EQ(first[4], (std::vector<float>{1000, 1000, 0}));
            EXPECT_EQ(first[17], (std::vector<float>{2000, 0, 0}));
            continue;
        }
        const size_t n = std::min(first.size(), corners.size());
        // The rfind call with position 0 tests whether the row's label begins with "short", so
        // rewording that label changes the expected count.
        EXPECT_EQ(corners.size(), std::string(c.what).rfind("short", 0) == 0 ? 6u : 18u);
        // The comparison is exact. A coordinate written as -0 still matches, because negative and
        // positive zero compare equal.
        for (size_t k = 0; k < n; ++k) EXPECT_EQ(corners[k], first[k]) << "corner " << k;
    }
}

TEST_F(ColladaGeometry, TransparencyFollowsItsModeAndTheAuthoringTool)
{
    const struct {
        const char* what;
        const char* opaque;
        const char* colour;
        const char* transparency; // empty: none
        bool sketchUp;
        int mode;
        // For A_ONE the opacity is the colour's alpha times the transparency: 0.5 x 0.8 = 0.4.
        // SketchUp's transparency is taken the other way round: 0.5 x (1 - 0.8) = 0.1. For
        // RGB_ZERO, white means fully clear and black fully opaque.
        float opacity;
        // The grey row is the one that needs a blend constant, and its alpha is 0.5 although the
        // colour's own alpha is 1. White and black can be expressed as a plain opacity, so they
        // stay in mode 0 with the constant at 0, 0, 0, 1.
        Vec4 constant;
        int source;
    } cases[] = {
        {"A_ONE", "A_ONE", "1 1 1 0.5", "0.8", false, 0, 0.4f, {0, 0, 0, 1}, 770},
        {"A_ONE by SketchUp", "A_ONE", "1 1 1 0.5", "0.8", true, 0, 0.1f, {0, 0, 0, 1}, 770},
        {"RGB_ZERO grey", "RGB_ZERO", "0.5 0.5 0.5 1", "", false, 1, 1.0f, {0.5f, 0.5f, 0.5f, 0.5f}, 0x8002},
        {"RGB_ZERO white", "RGB_ZERO", "1 1 1 1", "", false, 0, 0.0f, {0, 0, 0, 1}, 770},
        {"RGB_ZERO black", "RGB_ZERO", "0 0 0 1", "", false, 0, 1.0f, {0, 0, 0, 1}, 770},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty string leaves the element out altogether, which is a different document from
        // one that states a value.
        const std::string transparency =
            *c.transparency ? std::string("<transparency><float>") + c.transparency + "</float></transparency>" : "";
        const std::string lib =
            "<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><phong><transparent opaque=\"" +
            std::string(c.opaque) + "\"><color>" + c.colour + "</color></transparent>" + transparency +
            "</phong></technique></profile_COMMON></effect></library_effects><library_materials>"
            "<material id=\"m\" name=\"glass\"><instance_effect url=\"#fx\"/></material></library_materials>";
        // The authoring tool in the asset block is the sole difference between the first two rows,
        // so the change from 0.4 to 0.1 comes from it.
        const std::string asset =
            c.sketchUp ? "<contributor><authoring_tool>Google SketchUp 7</authoring_tool></contributor>" : "";
        ASSERT_TRUE(Load(ColladaDocument(lib, "<node name=\"n\"/>", "Y_UP", 1.0, asset)));
        // There is no Reset between these cases and each material is called "glass". The newest is
        // therefore taken from the end of the list, where a search by name would stop at the first
        // one.
        const Material* m = Resources().materials[Resources().materials.size() - 1];
        EXPECT_EQ(m->name, "glass");
        EXPECT_EQ(m->transparencyMode, c.mode);
        EXPECT_EQ(m->blendSource, c.source);
        EXPECT_NEAR(m->diffuse.a, c.opacity, 1e-6f);
        EXPECT_NEAR(m->transparentColor.r, c.constant.r, 1e-6f);
        EXPECT_NEAR(m->transparentColor.a, c.constant.a, 1e-6f);
    }
}
