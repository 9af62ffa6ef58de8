// The OBJ export: a garment and a prop read back by our reader and by
// assimp, the weld, single object, mirroring axes, unified UV, OBJ sequences,
// the display switch, a comma locale and the failures that leave nothing.
#include "ObjExportFixture.h"

#include "avatar/DeformableBodyAnimation.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Pattern.h"
#include "support/CommaLocale.h"

#include <QDir>
#include <QFileInfo>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

using namespace Sartorine;

namespace {

using ObjExport = VstTest::ObjExportGarment;

// Scale 1 and the axes in their own order, so the coordinates read back can be compared directly
// with those of the garment.
ObjLoader Read(const QString& path)
{
    return ObjLoader(path, 1.0f, true, false, 0, 1, 2, false, false, false, false);
}

// The corner tokens of an "f" line, in order.
std::vector<std::string> Corners(const std::string& line)
{
    // Cutting two characters drops the "f" and the blank. The line must have at least that length,
    // which holds for lines picked out by Lines, since they start with the keyword and a blank.
    std::vector<std::string> out;
    std::istringstream in(line.substr(2));
    for (std::string c; in >> c;) out.push_back(c);
    return out;
}

} // namespace

TEST_F(ObjExport, GarmentAndPropReadBackAlikeInBothReaders)
{
    TwoSewnPatterns();
    MatShape* prop = Prop();
    const int propVertices = int(prop->shape->GetVertexCount());
    struct Case {
        int weld;
        bool single;
        int garmentVertices; // the weld writes each of the two seam vertices once
        size_t groups;
    };
    // Each 2 x 1 grid has 3 x 2 = 6 vertices, so the garment has 12; the weld merges two seam
    // pairs and leaves 10. The groups are the two patterns and the prop, or a single one for
    // everything, which then carries the prop's name.
    for (const Case& c : {Case{0, false, 12, 3}, Case{2, false, 10, 3}, Case{0, true, 12, 1},
                          Case{2, true, 10, 1}}) {
        SCOPED_TRACE(testing::Message() << "weld " << c.weld << " single " << c.single);
        const QString path = folder + QString("/w%1s%2.obj").arg(c.weld).arg(int(c.single));
        // The prop is listed first; the garment is written first all the same.
        ASSERT_TRUE(Export(path, {prop, rightShape, leftShape}, c.weld, c.single));
        const std::string text = ReadText(path);
        // The library is named without its folder, so the two files can be moved together.
        EXPECT_EQ(Lines(text, "mtllib"),
                  std::vector<std::string>{
                      "mtllib " + QFileInfo(path).completeBaseName().toStdString() + ".mtl"});
        EXPECT_EQ(Lines(text, "g").size(), c.groups);
        EXPECT_EQ(Lines(text, "g").back(), "g Box");
        EXPECT_EQ(Lines(text, "v").size(), size_t(c.garmentVertices + propVertices));

        const ObjLoader ours = Read(path);
        ASSERT_TRUE(ours.success);
        EXPECT_EQ(ours.vertices.size(), size_t(c.garmentVertices + propVertices));
        // Two grids of two cells with two triangles each give 8 faces; the prop adds 2.
        EXPECT_EQ(ours.CountFaces(false), 8u + 2u);
        // The prop's vertices come after the garment's.
        EXPECT_EQ(ours.vertices.back().z, 100.0f);
        // The last garment vertex lies at height 0 and the prop at 100, so these two checks fix
        // where one ends and the other begins.
        EXPECT_EQ(ours.vertices[size_t(c.garmentVertices) - 1].z, 0.0f);

        Assimp::Importer importer;
        // No post-processing is asked for, so assimp neither splits nor joins faces and its count
        // can be compared with ours.
        const aiScene* scene = importer.ReadFile(QFile::encodeName(path).toStdString(), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        unsigned faces = 0;
        // Assimp may repeat a vertex for each face that uses it, so distinct positions are counted
        // instead. The grids span x 0 to 20 and 40 to 60, so even unwelded seam vertices do not
        // coincide.
        std::set<std::tuple<float, float, float>> positions;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            faces += scene->mMeshes[m]->mNumFaces;
            for (unsigned k = 0; k < scene->mMeshes[m]->mNumVertices; ++k) {
                const aiVector3D& p = scene->mMeshes[m]->mVertices[k];
                positions.insert({p.x, p.y, p.z});
            }
        }
        EXPECT_EQ(faces, 10u);
        EXPECT_EQ(positions.size(), size_t(c.garmentVertices + propVertices));
        EXPECT_EQ(
            Lines(ReadText(folder + "/" + QFileInfo(path).completeBaseName() + ".mtl"), "newmtl")
                .size(),
            2u);
    }
}

TEST_F(ObjExport, MirroringAxesReverseTheGarmentsCornersOnly)
{
    TwoSewnPatterns();
    MatShape* prop = Prop();
    // Writes the three shapes with the given axes and returns the face lines. Each call overwrites
    // the same file, and the garment's shapes come first in the list, so its 8 faces are the first
    // 8 lines.
    auto faces = [&](int ax, int ay, int az, bool invertY) {
        const QString path = folder + "/m.obj";
        EXPECT_TRUE(frame.WriteObjFile(path, "m.mtl", {leftShape, rightShape, prop}, nullptr, 1.0f,
                                       0, 0, false, ax, ay, az, false, invertY, false, false));
        return Lines(ReadText(path), "f");
    };
    const std::vector<std::string> plain = faces(0, 1, 2, false);
    ASSERT_EQ(plain.size(), 10u);
    // Swapping two axes mirrors the shape, as does negating one; two mirrorings cancel. So 0 2 1
    // reverses the corners, 0 2 1 with Y inverted does not, and the cyclic order 1 2 0 is a plain
    // rotation that keeps them.
    struct Case {
        int ax, ay, az;
        bool invertY, reversed;
    };
    for (const Case& c :
         {Case{0, 2, 1, false, true}, Case{0, 2, 1, true, false}, Case{1, 0, 2, false, true},
          Case{1, 2, 0, false, false}, Case{0, 1, 2, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.ax << c.ay << c.az << " invert Y " << c.invertY);
        const std::vector<std::string> lines = faces(c.ax, c.ay, c.az, c.invertY);
        ASSERT_EQ(lines.size(), plain.size());
        for (size_t f = 0; f < lines.size(); ++f) {
            std::vector<std::string> expected = Corners(plain[f]);
            if (c.reversed && f < 8) std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(Corners(lines[f]), expected) << f;
        }
    }
    // The axes choose and negate the written components; normals are not
    // scaled, positions are.
    const QString path = folder + "/axes.obj";
    // Axes 2, 0, 1 take z, x, y, so the corner (10, 0, 100) becomes (100, 10, 0). Scale 2 makes it
    // (200, 20, 0), and the inverted first axis gives -200. The normal (0, 0, 1) takes the same
    // way without the scale and ends as (-1, 0, 0).
    ASSERT_TRUE(frame.WriteObjFile(path, "axes.mtl", {prop}, nullptr, 2.0f, 0, 0, false, 2, 0, 1,
                                   true, false, false, false));
    const std::string text = ReadText(path);
    const std::vector<std::string> v = Lines(text, "v");
    // The corner (10, 0, 100).
    EXPECT_NE(std::find(v.begin(), v.end(), "v -200.000000 20.000000 0.000000"), v.end());
    const std::vector<std::string> vn = Lines(text, "vn");
    ASSERT_FALSE(vn.empty());
    for (const std::string& line : vn) EXPECT_EQ(line, "vn -1.000000 0.000000 0.000000");
}

TEST_F(ObjExport, UnifiedUvLaysThePatternIntoOneSquareWithAMargin)
{
    Pattern* p = Grid(10, 5, 10.0f); // 100 x 50 mm
    // The box is set by hand to the extent of the grid, since the expected values below are worked
    // out from it.
    p->Box.Min = Vector2(0, 0);
    p->Box.Max = Vector2(100, 50);
    cloth->patterns.UpdateIndices();
    MatShape* shape = cloth->BuildPatternRenderShape(p);
    const QString path = folder + "/uv.obj";
    ASSERT_TRUE(frame.WriteObjFile(path, "uv.mtl", {shape}, nullptr, 1.0f, 0, 0, true, 0, 1, 2,
                                   false, false, false, false));
    const std::vector<std::string> vt = Lines(ReadText(path), "vt");
    // One coordinate for each of the 11 x 6 grid vertices.
    ASSERT_EQ(vt.size(), 66u);
    // The limits start at the wrong ends of the 0 to 1 range, so the first line read already moves
    // them.
    float uMin = 1, uMax = 0, vMin = 1, vMax = 0;
    for (const std::string& line : vt) {
        float u = 0, v = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "vt %f %f", &u, &v), 2);
        uMin = std::min(uMin, u), uMax = std::max(uMax, u);
        vMin = std::min(vMin, v), vMax = std::max(vMax, v);
    }
    // The square's side is the longer extent plus a margin of 15 on both sides: 100 + 30 = 130. U
    // runs from 15 to 115; v uses the same scale and starts at the same margin, so it runs from 15
    // to 65 and is neither stretched nor centred.
    EXPECT_NEAR(uMin, 15.0f / 130.0f, 1e-6f);
    EXPECT_NEAR(uMax, 115.0f / 130.0f, 1e-6f);
    EXPECT_NEAR(vMin, 15.0f / 130.0f, 1e-6f);
    EXPECT_NEAR(vMax, 65.0f / 130.0f, 1e-6f);
}

// Without unified UV a piece keeps its own coordinates, which are
// millimetres of its texture frame: written as they are, another program
// repeats the picture every millimetre. They are written as the 3D view lays
// the picture: from the texture origin, turned by the grain and the
// texture's angle, in repeats of the texture's size.
TEST_F(ObjExport, TextureCoordinatesRepeatThePictureAsTheViewDoes)
{
    // The offset puts the bottom row at x = 20, 30, 40 and the top row 10 higher, so vertex 1
    // stands at (30, 0) and vertex 5 at (40, 10).
    Pattern* p = Grid(2, 1, 10.0f, Vector2(20.0f, 0.0f));
    p->ComputeFaceTextureCoordinates(0);
    auto* colour = new Texture;
    gLibrary.textures.push_back(colour);
    // The texture is pushed into the material's list directly, so the reference the material holds
    // is counted by hand.
    ++colour->referenceCount;
    colour->type = 0;
    p->GetMaterial(0)->textures.push_back(colour);
    cloth->patterns.UpdateIndices();
    MatShape* shape = cloth->BuildPatternRenderShape(p);
    struct Case {
        const char* name;
        float sizeU, sizeV, textureAngle, grain;
        Vector2 origin;
        // (u, v) of 2D vertex 1 at (30, 0) and vertex 5 at (40, 10).
        float u1, v1, u5, v5;
    };
    // In the first case (40, 10) gives 40 / 50 = 0.8 and 10 / 25 = 0.4. In the second the origin
    // is taken off first: (30 - 20) / 10 = 1 and (0 - 10) / 10 = -1. A quarter turn takes (x, y)
    // to (y, -x), so (40, 10) becomes (10, -40), which is 10 / 10 = 1 and -40 / 20 = -2.
    const Case cases[] = {
        {"a repeat of 50 x 25 mm", 50.0f, 25.0f, 0.0f, 0.0f, Vector2(), 0.6f, 0.0f, 0.8f, 0.4f},
        {"from the origin", 10.0f, 10.0f, 0.0f, 0.0f, Vector2(20.0f, 10.0f), 1.0f, -1.0f, 2.0f, 0.0f},
        // Turned a quarter by the grain, or by the texture's own angle.
        {"grain 90", 10.0f, 20.0f, 0.0f, 90.0f, Vector2(), 0.0f, -1.5f, 1.0f, -2.0f},
        {"texture angle 90", 10.0f, 20.0f, 90.0f, 0.0f, Vector2(), 0.0f, -1.5f, 1.0f, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        colour->sizeU = c.sizeU;
        colour->sizeV = c.sizeV;
        colour->angle = c.textureAngle;
        p->grainAngle = c.grain;
        p->textureOffset = c.origin;
        const QString path = folder + "/picture.obj";
        ASSERT_TRUE(frame.WriteObjFile(path, "picture.mtl", {shape}, nullptr, 1.0f, 0, 0, false, 0,
                                       1, 2, false, false, false, false));
        const std::vector<std::string> vt = Lines(ReadText(path), "vt");
        // One line per 2D vertex in vertex order, so the index into vt is the vertex number.
        ASSERT_EQ(vt.size(), 6u);
        float u = 0, v = 0;
        ASSERT_EQ(std::sscanf(vt[1].c_str(), "vt %f %f", &u, &v), 2);
        EXPECT_NEAR(u, c.u1, 1e-5f);
        EXPECT_NEAR(v, c.v1, 1e-5f);
        ASSERT_EQ(std::sscanf(vt[5].c_str(), "vt %f %f", &u, &v), 2);
        EXPECT_NEAR(u, c.u5, 1e-5f);
        EXPECT_NEAR(v, c.v5, 1e-5f);
    }
}

TEST_F(ObjExport, WeldedQuadsShrinkToTheirDistinctCorners)
{
    // The two quads of a 2 x 1 grid. Vertex 2 sewn to 1 collapses one corner
    // of the second quad; 5 sewn to 4 as well leaves it two.
    Pattern* p = Grid(2, 1, 10.0f);
    // Four indices per quad: the first quad is 0 1 4 3 and the second 1 2 5 4, with the edge 1-4
    // in common.
    p->quads = {0, 1, 4, 3, 1, 2, 5, 4};
    p->quadCount = 2;
    // The columns are the vertices sewn together and the corner count of each face written. With 2
    // on 1 the second quad reads 1 1 5 4 and keeps three corners. With 5 on 4 as well it reads 1 1
    // 4 4, and a face of two corners is left out.
    struct Case {
        std::vector<uint32_t> first, second;
        std::vector<size_t> corners;
    };
    cloth->patterns.UpdateIndices();
    MatShape* shape = cloth->BuildPatternRenderShape(p);
    for (const Case& c :
         {Case{{}, {}, {4, 4}}, Case{{1}, {2}, {4, 3}}, Case{{1, 4}, {2, 5}, {4}}}) {
        SCOPED_TRACE(c.corners.size());
        // The sewing of the previous case is removed from both lists, so each case welds by its
        // own pairs alone.
        for (SeamLinePair* pair : pairs) delete pair;
        pairs.clear();
        cloth->seamLinePairs.Clear(false);
        // The pattern is sewn to itself, which is how two corners of one quad can fall together.
        if (!c.first.empty()) Sew(p, c.first, p, c.second);
        const QString path = folder + "/q.obj";
        ASSERT_TRUE(frame.WriteObjFile(path, "q.mtl", {shape}, nullptr, 1.0f, 2, 0, false, 0, 1, 2,
                                       false, false, false, false));
        const std::vector<std::string> f = Lines(ReadText(path), "f");
        ASSERT_EQ(f.size(), c.corners.size());
        for (size_t k = 0; k < f.size(); ++k) EXPECT_EQ(Corners(f[k]).size(), c.corners[k]);
    }
}

TEST_F(ObjExport, SequenceWritesOneFilePerRecordedFrameNamingOneMtl)
{
    TwoSewnPatterns();
    // Three recorded frames: every vertex at height 10 k in frame k.
    DeformableBodyAnimation animation("rec");
    animation.OpenTempStream(7001);
    ASSERT_NE(animation.tempStream, nullptr);
    animation.vertexCount = 12;
    for (int k = 0; k < 3; ++k) {
        animation.frameTimes.push_back(float(k) / 30.0f);
        for (Pattern* p : {left, right})
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
                const Vector3 q(p->vertices[v].x, p->vertices[v].y, 10.0f * float(k));
                // A frame is 12 vertices of three floats, the left pattern's and then the right's,
                // with no header. The frames follow each other in the stream, so the order of
                // these loops is the file format.
                std::fwrite(&q, 12, 1, animation.tempStream);
            }
    }
    // Without the flush the last frames could still sit in the stream's buffer when the export
    // reads them.
    std::fflush(animation.tempStream);

    struct Case {
        int first, last;
        std::vector<QString> frames;
    };
    const Case cases[] = {{0, 2, {"b_0000001.obj", "b_0000002.obj", "b_0000003.obj"}},
                          // Past the recording: it stops at the last frame.
                          {1, 9, {"b_0000002.obj", "b_0000003.obj"}},
                          {2, 1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        const QString a = folder + QString("/a%1%2").arg(c.first).arg(c.last);
        ASSERT_TRUE(QDir().mkpath(a));
        // No shapes are passed: with a recording the garment is written all the same.
        ASSERT_TRUE(frame.ExportObj(a + "/b.obj", {}, &animation, c.first, c.last, 1.0f, 0, 0,
                                    false, 0, 1, 2, false, false, false, false, false));
        QStringList expected;
        for (const QString& f : c.frames) expected << f;
        // The material library is written even when the range holds no frame.
        expected << "b.mtl";
        QStringList listed = QDir(a).entryList(QDir::Files, QDir::Name);
        expected.sort();
        EXPECT_EQ(listed, expected);
        for (const QString& f : c.frames) {
            const std::string text = ReadText(a + "/" + f);
            EXPECT_EQ(Lines(text, "mtllib"), std::vector<std::string>{"mtllib b.mtl"});
            // File numbers count from 1 and recorded frames from 0: b_0000003.obj gives 3 - 1 = 2,
            // so its vertices stand at height 20.
            const int k = f.mid(2, 7).toInt() - 1;
            const std::vector<std::string> v = Lines(text, "v");
            ASSERT_EQ(v.size(), 12u) << f.toStdString();
            for (const std::string& line : v)
                EXPECT_EQ(line.substr(line.rfind(' ') + 1), std::to_string(10 * k) + ".000000");
        }
    }
}

TEST_F(ObjExport, EachFrameOfASequenceCarriesTheNormalsOfItsOwnShape)
{
    TwoSewnPatterns();
    // Frame 0 lies flat as the garment does (normals +z); frame 1 stands it
    // up as (x, 0, y) (normals -y).
    DeformableBodyAnimation animation("rec");
    animation.OpenTempStream(7011);
    ASSERT_NE(animation.tempStream, nullptr);
    animation.vertexCount = 12;
    animation.frameTimes = {0.0f, 1.0f / 30.0f};
    for (int k = 0; k < 2; ++k)
        for (Pattern* p : {left, right})
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
                const Vector3& at = p->Mesh3D::vertices[v];
                // Vertex 4 of the left pattern, at (10, 10, 0), is recorded as (10, 0, 10) in
                // frame 1. If the export left a recorded frame in the garment, the last check
                // would read 10 instead of 0.
                const Vector3 q = k == 0 ? at : Vector3(at.x, 0.0f, at.y);
                std::fwrite(&q, 12, 1, animation.tempStream);
            }
    std::fflush(animation.tempStream);
    ASSERT_TRUE(frame.ExportObj(folder + "/n.obj", {}, &animation, 0, 1, 1.0f, 2, 0, false, 0, 1,
                                2, false, false, false, false, false));
    const Vector3 wanted[2] = {Vector3(0, 0, 1), Vector3(0, -1, 0)};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const std::vector<std::string> vn =
            Lines(ReadText(folder + QString("/n_%1.obj").arg(k + 1, 7, 10, QChar('0'))), "vn");
        // The export is welded, so there is one normal for each of the 10 remaining vertices.
        ASSERT_EQ(vn.size(), 10u);
        for (const std::string& line : vn) {
            std::istringstream in(line.substr(3));
            // No part of a unit normal can be 9, so a number missing from the line fails the
            // comparison.
            float x = 9, y = 9, z = 9;
            in >> x >> y >> z;
            EXPECT_NEAR(x, wanted[k].x, 1e-5f) << line;
            EXPECT_NEAR(y, wanted[k].y, 1e-5f) << line;
            EXPECT_NEAR(z, wanted[k].z, 1e-5f) << line;
        }
    }
    // The garment itself stays where it was.
    EXPECT_EQ(left->Mesh3D::vertices[4].z, 0.0f);
}

TEST_F(ObjExport, TheDisplayIsSwitchedOnlyWhenItLacksTheWantedThickness)
{
    TwoSewnPatterns();
    // The garment already shows what is wanted: thin and textured.
    ASSERT_TRUE(Export(folder + "/thin.obj", {leftShape, rightShape}));
    // No switch means the shapes were written as they stood, without the display being rebuilt.
    EXPECT_TRUE(frame.switches.empty());
    EXPECT_EQ(Lines(ReadText(folder + "/thin.obj"), "v").size(), 12u);

    // A thick garment shown thick: the slabs of the render shapes are
    // written, front and back layer (these grids have no outline lines, so
    // no side wall).
    cloth->displayMode = 0;
    MatShape* thickLeft = cloth->BuildPatternRenderShape(left);
    MatShape* thickRight = cloth->BuildPatternRenderShape(right);
    ASSERT_TRUE(Export(folder + "/thick.obj", {thickLeft, thickRight}, 0, false, false, 1));
    EXPECT_TRUE(frame.switches.empty());
    const ObjLoader thick = Read(folder + "/thick.obj");
    ASSERT_TRUE(thick.success);
    // Two layers double the flat garment: 2 x 12 vertices and 2 x 8 triangles.
    EXPECT_EQ(thick.vertices.size(), 24u);
    EXPECT_EQ(thick.CountFaces(false), 16u);

    // Thin wanted while shown thick: switched for the export, then back,
    // with the flags down again.
    ASSERT_TRUE(Export(folder + "/switched.obj", {thickLeft, thickRight}));
    // The order matters: textured for the writing, and then back to thick, which leaves
    // displayMode at 0 as it was before.
    EXPECT_EQ(frame.switches, (std::vector<std::string>{"texture", "thick"}));
    EXPECT_EQ(cloth->displayMode, 0);
    EXPECT_FALSE(view.exportFlag);
    EXPECT_FALSE(MainFrameBase::IsExportingObj());
    EXPECT_EQ(view.requests, std::vector<bool>{true});
}

TEST_F(ObjExport, NumbersIgnoreADecimalCommaLocale)
{
    locale_t comma = VstTest::CommaLocale();
    if (!comma) GTEST_SKIP() << "no comma locale";
    TwoSewnPatterns();
    MatShape* prop = Prop();
    // Changes the locale of this thread only, and only around the export.
    locale_t kept = uselocale(comma);
    const bool written = Export(folder + "/comma.obj", {leftShape, rightShape, prop});
    // The old locale comes back before the check on the result, which may leave the test early,
    // and before freelocale, since a locale still in use must not be freed.
    uselocale(kept);
    freelocale(comma);
    ASSERT_TRUE(written);
    const std::string text = ReadText(folder + "/comma.obj");
    // Face corners are parted by slashes and numbers by blanks, so a single comma anywhere would
    // come from number formatting.
    EXPECT_EQ(text.find(','), std::string::npos);
    EXPECT_NE(text.find("v 10.000000 0.000000 0.000000"), std::string::npos);
    EXPECT_NE(ReadText(folder + "/comma.mtl").find("Ns 5.000000"), std::string::npos);
}

TEST_F(ObjExport, AFailedWriteIsReportedAndLeavesNoFileOfTheExport)
{
    TwoSewnPatterns();
    MatShape* prop = Prop();
    // Each case stops the export at another point: the OBJ file has no folder to go to, or a
    // folder already bears the name of the MTL or the ZIP file.
    struct Case {
        const char* name;
        const char* blocked; // made a folder so that it cannot be written
        bool zip;
    };
    for (const Case& c : {Case{"no folder", nullptr, false}, Case{"mtl", "x.mtl", false},
                          Case{"zip", "x.zip", true}}) {
        SCOPED_TRACE(c.name);
        const QString dir = folder + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString path = c.blocked ? dir + "/x.obj" : dir + "/missing/x.obj";
        if (c.blocked) {
            ASSERT_TRUE(QDir().mkpath(dir + "/" + c.blocked));
        }
        VstTest::ScriptedMessages messages;
        EXPECT_FALSE(Export(path, {leftShape, rightShape, prop}, 0, false, c.zip));
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, "Failed to export OBJ file: " + path);
        QStringList left = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Only the blocking folder may be left. In the "mtl" case this means that no OBJ file
        // stays behind without its library.
        EXPECT_EQ(left, c.blocked ? QStringList{c.blocked} : QStringList{});
    }
    // Nothing to export writes nothing and says nothing.
    VstTest::ScriptedMessages messages;
    // An empty list counts as success and not as a failure, so the caller gets true without a
    // message.
    EXPECT_TRUE(Export(folder + "/none.obj", {}));
    EXPECT_FALSE(QFileInfo::exists(folder + "/none.obj"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/none.mtl"));
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(ObjExport, AFailedSequenceKeepsTheFilesOfAnEarlierOne)
{
    TwoSewnPatterns();
    // An earlier export's first frame and material library.
    for (const char* name : {"/s_0000001.obj", "/s.mtl"}) {
        QFile earlier(folder + name);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    // Three frames said, two recorded: the third cannot be read.
    DeformableBodyAnimation recording("short");
    // The recording announces three times but stores two frames, so the export fails at its third
    // frame, after two that can be read.
    FillFrames(recording, 7012, {0.0f, 0.1f, 0.2f}, 2);
    VstTest::ScriptedMessages messages;
    EXPECT_FALSE(frame.ExportObj(folder + "/s.obj", {}, &recording, 0, 2, 1.0f, 0, 0, false, 0, 1,
                                 2, false, false, false, false, false));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Failed to export OBJ file: " + folder + "/s.obj");
    // The first frame could be read and has the same file name, yet the old text is still there.
    // The earlier files may therefore be replaced only once all frames have been written.
    EXPECT_EQ(ReadText(folder + "/s_0000001.obj"), "earlier");
    EXPECT_EQ(ReadText(folder + "/s.mtl"), "earlier");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"s.mtl", "s_0000001.obj"}));

    // Written whole, the new frames replace the earlier ones.
    DeformableBodyAnimation whole("whole");
    FillFrames(whole, 7013, {0.0f, 0.1f});
    ASSERT_TRUE(frame.ExportObj(folder + "/s.obj", {}, &whole, 0, 1, 1.0f, 0, 0, false, 0, 1, 2,
                                false, false, false, false, false));
    // The old content had no vertex lines, so 12 of them show that the file was replaced.
    EXPECT_EQ(Lines(ReadText(folder + "/s_0000001.obj"), "v").size(), 12u);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"s.mtl", "s_0000001.obj", "s_0000002.obj"}));
}

TEST_F(ObjExport, RecordedTracksBecomeTheFramesOfASequence)
{
    TwoSewnPatterns();
    // A garment track of two frames, all vertices at height 0 and then 10.
    DeformableBodyAnimation track("track");
    // RecordClothAnimation accepts a track only when it drives the garment's own mesh, so the
    // target has to be set here.
    track.target = cloth->AnimatedMesh();
    cloth->vertexAnimated = 1;
    track.OpenTempStream(7101);
    ASSERT_NE(track.tempStream, nullptr);
    track.vertexCount = 12;
    track.frameTimes = {0.0f, 1.0f};
    for (float z : {0.0f, 10.0f})
        for (Pattern* p : {left, right})
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
                const Vector3 q(p->vertices[v].x, p->vertices[v].y, z);
                std::fwrite(&q, 12, 1, track.tempStream);
            }
    std::fflush(track.tempStream);
    const unsigned keptRate = gLibrary.clothAnimation.framesPerSecond;
    // Four frames a second give a step of 0.25 s, so the range 0 to 0.5 has the frames 0, 0.25 and
    // 0.5. The rate belongs to the global library and is put back before the first check that
    // could end the test.
    gLibrary.clothAnimation.framesPerSecond = 4;
    std::unique_ptr<DeformableBodyAnimation> recorded(
        frame.RecordClothAnimation({&track}, 0.0f, 0.5f));
    gLibrary.clothAnimation.framesPerSecond = keptRate;
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->name, "tmpAni");
    // The end time itself is a frame.
    EXPECT_EQ(recorded->frameTimes, (std::vector<float>{0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(recorded->vertexCount, 12);

    ASSERT_TRUE(frame.ExportObj(folder + "/r.obj", {}, recorded.get(), 0, 2, 1.0f, 2, 0, false, 0,
                                1, 2, false, false, false, false, false));
    // The track rises from 0 to 10 within one second, and heights between its two frames are
    // interpolated linearly: 0.25 s gives 2.5 and 0.5 s gives 5.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::vector<std::string> v =
            Lines(ReadText(folder + QString("/r_%1.obj").arg(k + 1, 7, 10, QChar('0'))), "v");
        ASSERT_EQ(v.size(), 10u); // welded
        for (const std::string& line : v)
            EXPECT_EQ(line.substr(line.rfind(' ') + 1), k == 0   ? "0.000000"
                                                        : k == 1 ? "2.500000"
                                                                 : "5.000000");
    }

    // A track of anything but the garment is refused.
    DeformableBodyAnimation other("other");
    // This track has no target set. The refusal raises one recorded assertion and returns null;
    // the count is read before the next call, so it belongs to this one alone.
    VstTest::AssertRecorder checks;
    EXPECT_EQ(frame.RecordClothAnimation({&other}, 0.0f, 0.5f), nullptr);
    EXPECT_EQ(checks.Failures().size(), 1u);
    // An empty list of tracks gives no recording either.
    EXPECT_EQ(frame.RecordClothAnimation({}, 0.0f, 0.5f), nullptr);
}
