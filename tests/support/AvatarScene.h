// A document with a 3D scene and a main window for the avatar loaders, and
// the model files they read, written into a temporary folder: a skinned
// COLLADA body whose joints carry the accessory joint names, hair, glasses
// and shoes with their skin maps, OBJ and STL meshes and small pictures.
#pragma once

#include "avatar/Avatar.h"
#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"
#include "support/ColladaBuilder.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

namespace VstTest {

// Every whole word `from` of text (words of letters, digits and
// underscores) as `to`. A plain scan: std::regex took a tenth of a window
// suite's time in the unoptimised sanitizer build.
inline std::string ReplaceWord(const std::string& text, const std::string& from,
                               const std::string& to)
{
    const auto wordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, hit + 1)) {
        const size_t end = hit + from.size();
        if (hit < at || (hit > 0 && wordChar(text[hit - 1])) ||
            (end < text.size() && wordChar(text[end])))
            continue;
        out.append(text, at, hit - at).append(to);
        at = end;
    }
    return out.append(text, at, std::string::npos);
}

// The skinned tube body with its joints J3 and J1 named for the head tip
// and the left ankle, so hair and shoes find them.
inline std::string AvatarBodyDocument(int rings = 6, int segments = 8, const std::string& textureA = "skinA.png")
{
    const std::string text =
        ColladaBody(rings, segments, 4, 4, 0).Text("Y_UP", textureA, "skinB.png");
    return ReplaceWord(ReplaceWord(text, "J3", "j_c_headTip"), "J1", "j_l_ankle");
}

// One triangle under a node of each given name, nested in the order given
// when nested is set, else side by side.
inline std::string AccessoryDocument(const std::vector<std::string>& names, float size = 0.1f,
                                     bool nested = false)
{
    const std::string geometry =
        "<library_geometries><geometry id=\"g\"><mesh>" +
        FloatSource("pos", {0, 1.7f, 0, size, 1.7f, 0, 0, 1.7f + size, 0}, 3) +
        "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/><p>0 1 2</p></triangles>"
        "</mesh></geometry></library_geometries>";
    std::string nodes;
    for (const std::string& n : names) {
        nodes += "<node name=\"" + n + "\"><instance_geometry url=\"#g\"/>";
        if (!nested) nodes += "</node>";
    }
    if (nested)
        for (size_t i = 0; i < names.size(); ++i) nodes += "</node>";
    return ColladaDocument(geometry, nodes);
}

// An OBJ grid of n x n vertices (two triangles per cell) in the xy plane,
// lifted by z.
inline std::string ObjGrid(int n, float z = 0.0f)
{
    std::string out;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            out += "v " + std::to_string(i * 10) + " " + std::to_string(j * 10) + " " + std::to_string(z) + "\n";
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const int a = j * n + i + 1, b = a + 1, c = a + n, d = c + 1;
            out += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(d) + "\n";
            out += "f " + std::to_string(a) + " " + std::to_string(d) + " " + std::to_string(c) + "\n";
        }
    return out;
}

inline std::string StlTetrahedron()
{
    return "solid t\n"
           "facet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 10 0\nendloop\nendfacet\n"
           "facet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 0 0 10\nvertex 10 0 0\nendloop\nendfacet\n"
           "facet normal -1 0 0\nouter loop\nvertex 0 0 0\nvertex 0 10 0\nvertex 0 0 10\nendloop\nendfacet\n"
           "facet normal 1 1 1\nouter loop\nvertex 10 0 0\nvertex 0 0 10\nvertex 0 10 0\nendloop\nendfacet\n"
           "endsolid t\n";
}

// The skin map of a shoe of three vertices onto the body's skin node.
inline std::string ShoeMap()
{
    return "VertexCount: 3|^^|BodyNode 0 0.1 0.1 0|^^|BodyNode 0 0.2 0.1 0|^^|BodyNode 0 0.1 0.2 0|^^|\n";
}

// The render shapes of a node's subtree, in element id order.
inline std::vector<Sartorine::MatShape*> ShapesOf(Sartorine::Transformer3D* node)
{
    std::map<int, Sartorine::MatShape*> shapes;
    if (node) node->CollectMatShapes(shapes, false);
    std::vector<Sartorine::MatShape*> out;
    for (const auto& e : shapes) out.push_back(e.second);
    return out;
}

class AvatarScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sartorine::gLibrary.Initialize();
        scene = new Sartorine::SceneGraph;
        Sartorine::gLibrary.mainFrame = &frame;
        // The store keeps its remembered files across documents.
        for (int slot = 0; slot <= int(Sartorine::LibraryFileSlot::ButtonHoleStyleFile); ++slot)
            Sartorine::gLibrary.FileRecord(Sartorine::LibraryFileSlot(slot)).SetFilePath(QStringLiteral("NULL"));
    }
    void TearDown() override
    {
        using namespace Sartorine;
        gLibrary.avatarMotion.ClearMotions();
        gLibrary.avatar.Unload();
        gLibrary.ClearSceneProps();
        gLibrary.mainFrame = nullptr;
        delete scene;
        gLibrary.ClearAll();
    }

    QString Write(const QString& name, const std::string& text)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(WriteTextFile(path.toLocal8Bit().toStdString(), text)) << path.toStdString();
        return path;
    }
    QString WritePicture(const QString& name, Qt::GlobalColor colour)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The COLLADA body and its two pictures.
    QString WriteBody(const QString& name = QStringLiteral("body.dae"))
    {
        WritePicture(QStringLiteral("skinA.png"), Qt::yellow);
        WritePicture(QStringLiteral("skinB.png"), Qt::cyan);
        return Write(name, AvatarBodyDocument());
    }
    QString WriteShoe(const QString& name, const char* nodeName, bool withMap = true)
    {
        const QString path = Write(name, AccessoryDocument({nodeName}));
        if (withMap) Write(QFileInfo(name).completeBaseName() + ".acc", ShoeMap());
        return path;
    }

    bool LoadModel(const QString& path, bool addToWorkplace = false)
    {
        return Sartorine::LoadAvatarModel(*scene, path, 1.0f, false, 0, 1, 2, false, false, false,
                                          addToWorkplace, true);
    }

    Sartorine::Transformer3D* Find(const QString& name) const
    {
        std::vector<Sartorine::Transformer*> nodes;
        Sartorine::Transformer::CollectSubtree(scene->root, nodes);
        for (Sartorine::Transformer* t : nodes)
            if (t->name == name) return dynamic_cast<Sartorine::Transformer3D*>(t);
        return nullptr;
    }
    std::vector<QString> Texts() const
    {
        std::vector<QString> out;
        for (const ShownMessage& m : messages.Shown()) out.push_back(m.text);
        return out;
    }

    QTemporaryDir dir;
    ScriptedMessages messages;
    // Its view gives the picture the avatar file's container carries.
    ThumbnailFrame frame;
    Sartorine::SceneGraph* scene = nullptr;
};

} // namespace VstTest
