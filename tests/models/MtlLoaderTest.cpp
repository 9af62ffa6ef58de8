// The MTL reader and the materials an OBJ file takes from it: values and
// their rules (one-value colours, unreadable lines skipped), statements
// other programs write, map options, where texture names may lead, and
// names in UTF-8 or Latin-1.
#include "models/MtlLoader.h"
#include "models/ObjLoader.h"

#include "support/TestSeams.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

MtlLoader LoadMtl(const QByteArray& text, QString* folder = nullptr)
{
    const QString path = VstTest::WriteScratchFile("m.mtl", text);
    if (folder) *folder = QFileInfo(path).absolutePath() + "/";
    MtlLoader mtl;
    mtl.Load(path);
    return mtl;
}

} // namespace

TEST(MtlLoader, ReadsColoursAndTheirRules)
{
    const MtlLoader mtl =
        LoadMtl("# made elsewhere\nKd 1 1 1\nnewmtl  skin \n"
                "Ka 0.1 0.2 0.3\nKd 0.4 0.5 0.6\nKs 0.7 0.8 0.9\nNs 500\nTr 0.25\nd 0.5\n"
                "illum 2\nNi 1.45\n"
                "newmtl dull\nNs 0\nTr 0.3\nTf 0 0 0\n"
                "newmtl clear\nTf 0 0 0\nd 0.8\nTf 1 1 1\n");
    ASSERT_TRUE(mtl.loaded);
    ASSERT_EQ(mtl.materials.size(), 3u);
    const MtlMaterial& skin = mtl.materials[0];
    EXPECT_EQ(skin.name, "skin");
    EXPECT_FLOAT_EQ(skin.material.ambient.g, 0.2f);
    EXPECT_FLOAT_EQ(skin.material.backAmbient.b, 0.3f);
    EXPECT_FLOAT_EQ(skin.material.ambient.a, 1.0f);
    EXPECT_FLOAT_EQ(skin.material.diffuse.r, 0.4f);
    EXPECT_FLOAT_EQ(skin.material.backDiffuse.b, 0.6f);
    EXPECT_FLOAT_EQ(skin.material.specular.r, 0.7f);
    EXPECT_FLOAT_EQ(skin.material.shininess, 128.0f);
    EXPECT_FLOAT_EQ(skin.material.backShininess, 128.0f);
    // Tr before d is taken as it stands, and d still wins after it.
    EXPECT_FLOAT_EQ(skin.material.diffuse.a, 0.5f);
    const MtlMaterial& dull = mtl.materials[1];
    EXPECT_FLOAT_EQ(dull.material.shininess, 1.0f);
    // A black filter makes the material clear even after Tr; another filter
    // changes nothing.
    EXPECT_FLOAT_EQ(dull.material.diffuse.a, 0.0f);
    EXPECT_FLOAT_EQ(mtl.materials[2].material.diffuse.a, 0.8f);
}

TEST(MtlLoader, OtherStatementsAndUnreadableValuesAreSkipped)
{
    const MtlLoader other = LoadMtl(
        "newmtl pbr\nKe 1 1 1\nPr 0.5\nPm 0\nPs 0\nPc 0\naniso 0\nnorm n.png\nmap_Bump b.png\n"
        "bump -bm 2 b.png\ndisp d.png\nrefl -type sphere r.png\nmap_Ke e.png\nmap_Ns s.png\n"
        "Kd xyz 0.1 0.2 0.3\nKa spectral file.rfl 1\nKs 0.5 0.5 0.5\n");
    ASSERT_TRUE(other.loaded);
    ASSERT_EQ(other.materials.size(), 1u);
    EXPECT_FLOAT_EQ(other.materials[0].material.specular.g, 0.5f);
    for (const QString& f : other.materials[0].textureFiles)
        EXPECT_TRUE(f.isEmpty()) << f.toStdString();

    // A line whose values do not read is passed over; the material keeps
    // what it had and the lines after it still count.
    struct Case {
        const char* line;
        float diffuseG, alpha, shininess;
    };
    const Case cases[] = {
        {"Kd 0.5 0.5", 0.2f, 1.0f, 7.0f},   {"Kd 0.5 x 0.5", 0.2f, 1.0f, 7.0f},
        {"Kd", 0.2f, 1.0f, 7.0f},           {"Kd nan", 0.2f, 1.0f, 7.0f},
        {"Ns high", 0.2f, 1.0f, 7.0f},      {"d nan", 0.2f, 1.0f, 7.0f},
        {"Tr", 0.2f, 1.0f, 7.0f},           {"Kd 0.5 # one value", 0.5f, 1.0f, 7.0f},
        {"Kd 0.5 0.6 0.7 0.8", 0.6f, 1.0f, 7.0f},
    };
    for (const Case& c : cases) {
        const MtlLoader mtl = LoadMtl(QByteArray("newmtl a\nKd 0.2 0.2 0.2\nNs 7\n") + c.line +
                                      "\nKs 0.3\nnewmtl b\nKa 1\n");
        ASSERT_TRUE(mtl.loaded) << c.line;
        ASSERT_EQ(mtl.materials.size(), 2u) << c.line;
        const Material& a = mtl.materials[0].material;
        EXPECT_FLOAT_EQ(a.diffuse.g, c.diffuseG) << c.line;
        EXPECT_FLOAT_EQ(a.diffuse.a, c.alpha) << c.line;
        EXPECT_FLOAT_EQ(a.shininess, c.shininess) << c.line;
        EXPECT_FLOAT_EQ(a.specular.b, 0.3f) << c.line;
        EXPECT_FLOAT_EQ(mtl.materials[1].material.ambient.g, 1.0f) << c.line;
    }
}

// A colour of one value stands for all three, and every group of the OBJ
// keeps the material it names.
TEST(MtlLoader, OneValueColoursKeepTheLibrary)
{
    const QString folder = VstTest::MakeScratchFolder();
    Write(folder + "/lib.mtl", "newmtl skin\nKa 0.25\nKd 0.8 0.6 0.5\nKs 0\nTf 1\n"
                               "newmtl cloth\nKd  0.5\t\r\nKs 0.1 0.1 0.1\nTf 0\n");
    Write(folder + "/m.obj", "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                             "g a\nusemtl skin\nf 1 2 3\ng b\nusemtl cloth\nf 1 3 4\n"
                             "g c\nusemtl none\nf 1 2 4\n");
    const ObjLoader obj(folder + "/m.obj", 1, true, false, 0, 1, 2, false, false, false, false);
    ASSERT_TRUE(obj.success);
    ASSERT_TRUE(obj.mtlLoader.loaded);
    ASSERT_EQ(obj.mtlLoader.materials.size(), 2u);
    ASSERT_EQ(obj.groups.size(), 3u);
    EXPECT_EQ(obj.groups[0].materialIndex, 0);
    EXPECT_EQ(obj.groups[1].materialIndex, 1);
    EXPECT_EQ(obj.groups[2].materialIndex, -1);
    const Material& skin = obj.mtlLoader.materials[0].material;
    EXPECT_FLOAT_EQ(skin.ambient.r, 0.25f);
    EXPECT_FLOAT_EQ(skin.ambient.b, 0.25f);
    EXPECT_FLOAT_EQ(skin.diffuse.g, 0.6f);
    EXPECT_FLOAT_EQ(skin.specular.g, 0.0f);
    EXPECT_FLOAT_EQ(skin.diffuse.a, 1.0f);
    const Material& cloth = obj.mtlLoader.materials[1].material;
    EXPECT_FLOAT_EQ(cloth.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(cloth.diffuse.b, 0.5f);
    EXPECT_FLOAT_EQ(cloth.specular.g, 0.1f);
    // "Tf 0" is a black filter as "Tf 0 0 0" is.
    EXPECT_FLOAT_EQ(cloth.diffuse.a, 0.0f);
}

TEST(MtlLoader, MapNamesLoseTheirOptionsAndStayInTheFolder)
{
    struct Case {
        const char* line;
        int slot;
        const char* inFolder; // relative to the MTL's folder; "" for none
    };
    const Case cases[] = {
        {"map_Kd skin.png", 1, "skin.png"},
        {"map_Kd -s 1 1 1 -o 0.5 0 -bm 0.3 -clamp on -blendu off -blendv on -mm 0 1 my skin.png", 1,
         "my skin.png"},
        {"map_Ka -imfchan r -texres 512 -cc on -boost 2 -type sphere -t 0.1 a.png", 0, "a.png"},
        {"map_Ks tex\\sub\\s.png", 2, "tex/sub/s.png"},
        {"map_d ../maps/alpha.png", 3, "../maps/alpha.png"},
        {"map_Kd C:\\Users\\someone\\Pictures\\cloth.jpg", 1, "cloth.jpg"},
        {"map_Kd /Users/someone/cloth.jpg", 1, "cloth.jpg"},
        {"map_Kd /etc/passwd", 1, "passwd"},
    };
    for (const Case& c : cases) {
        QString folder;
        const MtlLoader mtl = LoadMtl(QByteArray("newmtl a\n") + c.line + "\n", &folder);
        ASSERT_TRUE(mtl.loaded) << c.line;
        EXPECT_EQ(mtl.materials[0].textureFiles[c.slot], QDir::cleanPath(folder + c.inFolder))
            << c.line;
        EXPECT_EQ(mtl.materials[0].folder, folder);
    }
}

// Names are UTF-8 whatever the locale, Latin-1 when their bytes are not
// UTF-8, the same in the OBJ and the MTL so that usemtl still finds newmtl.
TEST(MtlLoader, ObjMaterialsMatchByExactNameInEitherEncoding)
{
    const QString folder = VstTest::MakeScratchFolder();
    Write(folder + "/lib one.mtl", "newmtl R\xC3\xBC"
                                   "cken\nKd 1 0 0\n"
                                   "newmtl \xC4rmel\nKd 0 1 0\nnewmtl plain\nKd 0 0 1\n");
    Write(folder + "/two.mtl", "newmtl second\nKd 1 1 0\n");
    const QByteArray quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    Write(folder + "/m.obj",
          "mtllib lib one.mtl\nmtllib missing.mtl two.mtl\n" + quad +
              "usemtl R\xC3\xBC"
              "cken\nf 1 2 3\nusemtl \xC4rmel\nf 1 3 4\n"
              "usemtl second\nf 1 2 4\nusemtl plain\nf 2 3 4\nusemtl Plain\nf 1 2 3\n"
              "usemtl plain\nf 1 3 4\n");
    const ObjLoader obj(folder + "/m.obj", 1, true, false, 0, 1, 2, false, false, false, false);
    ASSERT_TRUE(obj.success);
    ASSERT_EQ(obj.mtlLoader.materials.size(), 4u);
    EXPECT_EQ(obj.mtlLoader.materials[0].name, QString::fromUtf8("R\xC3\xBC"
                                                                 "cken"));
    EXPECT_EQ(obj.mtlLoader.materials[1].name, QString::fromUtf8("\xC3\x84rmel"));
    ASSERT_EQ(obj.groups.size(), 6u);
    const int expected[] = {0, 1, 3, 2, -1, 2};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(obj.groups[i].materialIndex, expected[i]) << i;
    EXPECT_EQ(obj.groups[1].name, QString::fromUtf8("\xC3\x84rmel"));

    // Without the materials, or with a missing library, every mesh keeps -1.
    const ObjLoader unread(folder + "/m.obj", 1, false, false, 0, 1, 2, false, false, false, false);
    ASSERT_TRUE(unread.success);
    EXPECT_TRUE(unread.mtlLoader.materials.empty());
    Write(folder + "/lone.obj", "mtllib nowhere.mtl\nusemtl plain\n" + quad + "f 1 2 3\n");
    const ObjLoader lone(folder + "/lone.obj", 1, true, false, 0, 1, 2, false, false, false, false);
    ASSERT_TRUE(lone.success);
    EXPECT_EQ(lone.groups[0].materialIndex, -1);
    // An unreadable line costs the library nothing.
    Write(folder + "/bad.mtl", "newmtl plain\nKd 0.5 0.5\n");
    Write(folder + "/bad.obj", "mtllib bad.mtl\nusemtl plain\n" + quad + "f 1 2 3\n");
    const ObjLoader bad(folder + "/bad.obj", 1, true, false, 0, 1, 2, false, false, false, false);
    ASSERT_TRUE(bad.success);
    EXPECT_EQ(bad.groups[0].materialIndex, 0);
}
