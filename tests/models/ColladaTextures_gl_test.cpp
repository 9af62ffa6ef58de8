// The COLLADA reader's textures, with a GL context for their pictures: the
// picture files found only inside the document's folder, samplers, direct
// image references, and the binding of texture-coordinate sets.
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "models/ColladaTestSupport.h"
#include "support/GLTestContext.h"

#include <QImage>
#include <QUrl>

using namespace Sartorine;
using namespace VstTest;

namespace {

// Loads textured documents while a GL context is current and checks which picture a material
// receives, how its sampler settings arrive and which coordinate set each mesh reads. The picture
// files are saved into the fixture's folder first, because the loader looks for them beside the
// document. Materials are then looked up by name in the shared resource library, and meshes
// through the MatShape on a node. The four points form a unit square, enough for triangles that
// share an edge.
const std::vector<float> kPositions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
const std::vector<float> kUvs = {0, 0, 1, 0, 0, 1, 1, 1};

// The caller supplies the primitives, so each test decides on the number of meshes, their material
// symbols and their texture-coordinate inputs.
std::string Geometry(const std::string& primitives)
{
    return "<library_geometries><geometry id=\"g\"><mesh>" + FloatSource("pos", kPositions, 3) +
           FloatSource("uv", kUvs, 2) + "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/>"
           "</vertices>" + primitives + "</mesh></geometry></library_geometries>";
}

// Gives the first material of that name, or null. The library is shared by all loads, so a table
// needs Reset() between rows to avoid finding an earlier row's material.
Material* MaterialNamed(const QString& name)
{
    for (Material* m : Resources().materials)
        if (m->name == name) return m;
    return nullptr;
}

// Pictures become GL textures: a context is current throughout.
class ColladaTextures : public ColladaFixture {
protected:
    void SetUp() override
    {
        // Without a context the test stops here, before anything tries to create a texture.
        ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
        gl.MakeCurrent();
        ColladaFixture::SetUp();
    }
    // gtest calls TearDown() before it destroys the fixture, so the library is cleared while the
    // context still exists.
    GLTestContext gl;
};

} // namespace

TEST_F(ColladaTextures, TexturesAreFoundOnlyInsideTheDocumentsFolder)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 20));
    // The space in the folder's name makes the percent-encoded rows depend on real decoding.
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub dir"));
    ASSERT_TRUE(picture.save(dir.filePath("tex.png")));
    ASSERT_TRUE(picture.save(dir.filePath("sub dir/tex a.png")));
    // This picture exists, so a row that points to it cannot come out empty merely because the
    // file is missing.
    QTemporaryDir outside;
    ASSERT_TRUE(picture.save(outside.filePath("far.png")));
    const QString folderName = QFileInfo(dir.path()).fileName();

    // A path from another machine falls back to its bare file name in the document's folder:
    // C:\Users\someone\Textures\tex.png finds tex.png. The same fallback finds nothing for
    // far.png, which lies only outside. The http row stays empty although a tex.png is present, so
    // for another scheme the file name is not tried.
    const struct {
        const char* what;
        QString initFrom;
        QString found; // file inside dir, empty for none
    } cases[] = {
        {"relative", "tex.png", "tex.png"},
        {"relative in a folder, percent-encoded", "sub%20dir/tex%20a.png", "sub dir/tex a.png"},
        {"file URI inside, percent-encoded", QUrl::fromLocalFile(dir.filePath("sub dir/tex a.png")).toEncoded(),
         "sub dir/tex a.png"},
        {"native absolute path inside", dir.filePath("tex.png"), "tex.png"},
        {"Windows path of another machine", "C:\\Users\\someone\\Textures\\tex.png", "tex.png"},
        {"file URI of a drive", "file:///D:/work/tex.png", "tex.png"},
        {"file URI of another host", "file://otherhost/share/tex.png", "tex.png"},
        {"absolute path elsewhere, not followed", outside.filePath("far.png"), ""},
        {"up and out of the folder", "../" + QFileInfo(outside.path()).fileName() + "/far.png", ""},
        {"another scheme", "http://example.com/tex.png", ""},
        {"missing file", "nothing.png", ""},
    };
    (void)folderName;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The check for an empty texture list below holds only if the row before has left nothing
        // behind.
        Reset();
        // The path becomes XML text, so characters such as & have to be escaped.
        const std::string lib = TexturedMaterial("m", c.initFrom.toHtmlEscaped().toStdString());
        ASSERT_TRUE(Load(ColladaDocument(lib, "<node name=\"n\"/>")));
        Material* m = MaterialNamed("m");
        ASSERT_TRUE(m);
        if (c.found.isEmpty()) {
            EXPECT_TRUE(m->textures.empty());
            EXPECT_TRUE(Resources().textures.empty());
            EXPECT_FLOAT_EQ(m->diffuse.r, Material().diffuse.r); // left as it was
            continue;
        }
        // The diffuse map, and its copy as the ambient map.
        ASSERT_EQ(m->textures.size(), 2u);
        EXPECT_EQ(m->textures[0]->type, 1);
        EXPECT_EQ(m->textures[1]->type, 2);
        EXPECT_EQ(m->textures[0]->name, "UV0");
        ASSERT_TRUE(m->textures[0]->image);
        // Canonical paths are compared because the temporary folder can be spelled in more than
        // one way, for instance through a symbolic link.
        EXPECT_EQ(QFileInfo(m->textures[0]->GetFilePath()).canonicalFilePath(),
                  QFileInfo(dir.filePath(c.found)).canonicalFilePath());
        // With a map found, the diffuse colour is white, so it does not tint the picture.
        EXPECT_FLOAT_EQ(m->diffuse.r, 1.0f);
    }
}

TEST_F(ColladaTextures, SamplersDirectImagesAndBindingsChooseTheTextureAndItsSet)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(dir.filePath("t.png")));
    // The diffuse map is reached in steps, from "samp" to "surf" to "img", while the specular map
    // names "img" directly and so has no sampler settings.
    const std::string lib =
        "<library_images><image id=\"img\"><init_from>t.png</init_from></image></library_images>"
        "<library_effects><effect id=\"fx\"><profile_COMMON>"
        "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
        "<newparam sid=\"samp\"><sampler2D><source>surf</source><wrap_s>MIRROR</wrap_s><wrap_t>CLAMP</wrap_t>"
        "<minfilter>NEAREST</minfilter><magfilter>NONE</magfilter></sampler2D></newparam>"
        "<technique sid=\"t\"><blinn><diffuse><texture texture=\"samp\" texcoord=\"UVSET0\"/></diffuse>"
        "<specular><texture texture=\"img\" texcoord=\"UVSET0\"><extra><technique profile=\"MAX3D\">"
        "<amount>0.25</amount></technique></extra></texture></specular></blinn></technique>"
        "</profile_COMMON></effect></library_effects>"
        "<library_materials><material id=\"m\" name=\"m\"><instance_effect url=\"#fx\"/></material></library_materials>";
    // Both sets read the same source at the same offset, so the set number is all that tells them
    // apart in the results.
    const std::string inputs = "<input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
                               "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"0\" set=\"0\"/>"
                               "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"0\" set=\"1\"/>";
    // Three primitives with the symbols s1, s2 and s3 become meshes 0, 1 and 2.
    const std::string geometry =
        Geometry("<triangles count=\"1\" material=\"s1\">" + inputs + "<p>0 1 2</p></triangles>"
                 "<triangles count=\"1\" material=\"s2\">" + inputs + "<p>1 3 2</p></triangles>"
                 "<triangles count=\"1\" material=\"s3\">" + inputs + "<p>1 3 2</p></triangles>");
    // Places the geometry once more and binds material "m" to a single symbol, so the other meshes
    // of that instance stay without it.
    auto instance = [](const char* node, const char* symbol, const char* binding) {
        return std::string("<node name=\"") + node + "\"><instance_geometry url=\"#g\"><bind_material>"
               "<technique_common><instance_material symbol=\"" + symbol + "\" target=\"#m\">" + binding +
               "</instance_material></technique_common></bind_material></instance_geometry></node>";
    };
    // The first instance sends UVSET0 to set 1, the second binds s2 without naming a set, and the
    // third binds a symbol that no primitive has.
    Transformer3D* root = Load(ColladaDocument(
        lib + geometry,
        instance("set1", "s1", "<bind_vertex_input semantic=\"UVSET0\" input_semantic=\"TEXCOORD\" input_set=\"1\"/>") +
            instance("unbound", "s2", "") + instance("nomatch", "other", "")));
    ASSERT_TRUE(root);
    Material* m = MaterialNamed("m");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->textures.size(), 3u); // diffuse, specular (direct image), ambient copy
    const Texture* diffuse = m->textures[0];
    EXPECT_EQ(diffuse->type, 1);
    EXPECT_EQ(diffuse->wrapS, 0x8370);
    EXPECT_EQ(diffuse->wrapT, 0x2900);
    EXPECT_EQ(diffuse->minFilter, 0x2600); // GL_NEAREST
    // The document says NONE for the magnifying filter, and linear is what it becomes.
    EXPECT_EQ(diffuse->magFilter, 0x2601); // GL_LINEAR
    const Texture* specular = m->textures[1];
    EXPECT_EQ(specular->type, 3);
    EXPECT_EQ(specular->wrapS, 0x2901); // no sampler: the defaults
    // The amount written in the MAX3D extra of the specular texture.
    EXPECT_FLOAT_EQ(m->specular.g, 0.25f);
    EXPECT_EQ(m->textures[2]->type, 2);

    // GetMatMesh() takes the index by address, so the lambda's own parameter serves as the
    // variable.
    auto meshOf = [&](const char* node, unsigned index) {
        auto* object = dynamic_cast<MatShape*>(FindNode(root, node)->sceneObjects[0]);
        return object->GetMatMesh(&index);
    };
    MatMesh* bound = meshOf("set1", 0);
    EXPECT_EQ(bound->material, m);
    // One slot for each texture of the material, in its order. Diffuse and specular both name
    // UVSET0, which the binding sends to set 1; the ambient copy stays on set 0.
    EXPECT_EQ(bound->texCoordSlots, (std::vector<unsigned>{1, 1, 0}));
    EXPECT_NE(meshOf("set1", 1)->material, m); // another symbol
    MatMesh* unbound = meshOf("unbound", 1);
    EXPECT_EQ(unbound->material, m);
    // The document has a set 1 here too, but without a binding all three textures read set 0.
    EXPECT_EQ(unbound->texCoordSlots, (std::vector<unsigned>{0, 0, 0}));
    for (unsigned i = 0; i < 3; ++i) EXPECT_NE(meshOf("nomatch", i)->material, m);
}

TEST_F(ColladaTextures, ABodyWhosePrimitivesNameNoSymbolWearsItsOneBoundTexture)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(dir.filePath("skinA.png")));
    // Both pictures exist, so wearing skinA follows from the binding and not from a missing skinB.
    ASSERT_TRUE(picture.save(dir.filePath("skinB.png")));
    // The builder's body with its primitives' symbols taken out and only
    // the first material bound, as some exporters write a body.
    std::string text = ColladaBody(6, 8, 3, 2, 0).Text();
    // The leading space is removed with the attribute, which leaves a well-formed tag. Only the
    // first match goes, and the symbol attributes of <instance_material> are not touched.
    for (const std::string symbol : {" material=\"symA\"", " material=\"symB\""})
        text.erase(text.find(symbol), symbol.size());
    const size_t second = text.find("<instance_material symbol=\"symB\"");
    ASSERT_NE(second, std::string::npos);
    // Cuts through the end of the closing tag, whose text </instance_material> is 20 characters
    // long.
    text.erase(second, text.find("</instance_material>", second) + 20 - second);

    Transformer3D* root = Load(text, true);
    ASSERT_TRUE(root);
    Material* m = MaterialNamed("matA");
    ASSERT_TRUE(m);
    ASSERT_FALSE(m->textures.empty());
    ASSERT_TRUE(m->textures[0]->image);
    EXPECT_EQ(QFileInfo(m->textures[0]->GetFilePath()).fileName(), "skinA.png");
    auto* object = dynamic_cast<MatShape*>(FindNode(root, "BodyNode")->sceneObjects.at(0));
    ASSERT_TRUE(object);
    // The body still has its two primitives, so the single bound material has to reach both
    // meshes.
    ASSERT_EQ(object->shape->meshes.size(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        // A copy is handed over, so the call cannot change the loop counter through the address.
        unsigned index = i;
        MatMesh* mesh = object->GetMatMesh(&index);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->material, m) << "mesh " << i;
        // Meshes that got their material without a symbol also need one coordinate slot for each
        // of its textures.
        EXPECT_EQ(mesh->texCoordSlots.size(), m->textures.size()) << "mesh " << i;
    }
}
