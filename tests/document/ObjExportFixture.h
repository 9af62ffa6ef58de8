// ObjExportFixture: a small garment of the document (hand-meshed grid
// patterns with render shapes under the garment's render node), made the
// current garment for one test, a prop built from model records, a stand-in
// window that counts the display switches, and readers of what the export
// wrote. Shared by the OBJ export suites.
#pragma once

#include "cloth/SmallGarment.h"

#include "avatar/DeformableBodyAnimation.h"

#include "core/frame/MainFrameBase.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "models/ObjLoader.h"
#include "scene/Transformer3D.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"

#include <QFile>

#include <cstdio>
#include <QString>

#include <sstream>
#include <string>
#include <vector>

namespace VstTest {

// Counts the display switches the export asks for; each switch sets the
// garment's display mode as the window would (0 thick, 1 textured).
class SwitchingFrame : public RecordingFrame {
public:
    void SetClothThick() override
    {
        switches.push_back("thick");
        if (cloth) cloth->displayMode = 0;
    }
    void SetClothTexture() override
    {
        switches.push_back("texture");
        if (cloth) cloth->displayMode = 1;
    }
    Sartorine::ClothController* cloth = nullptr;
    std::vector<std::string> switches;
};

class ObjExportGarment : public SmallGarment {
protected:
    void SetUp() override
    {
        SmallGarment::SetUp();
        node = new Sartorine::Transformer3D;
        cloth->renderNode = node;
        keptCloth = Sartorine::gLibrary.currentClothController;
        Sartorine::gLibrary.currentClothController = cloth.get();
        frame.cloth = cloth.get();
        frame.view3D = &view;
        folder = MakeScratchFolder();
    }
    void TearDown() override
    {
        Sartorine::gLibrary.currentClothController = keptCloth;
        cloth->renderNode = nullptr;
        delete node;
        delete propNode;
        Sartorine::gLibrary.matShapes.DeleteUnreferenced();
        Sartorine::gLibrary.shapes.DeleteUnreferenced();
        SmallGarment::TearDown();
    }

    // Two 2 x 1 cell grids of 10 mm, the second 40 mm to the right, sewn
    // along the first's right edge (vertices 2, 5) and the second's left
    // edge (0, 3); each with its render shape.
    void TwoSewnPatterns()
    {
        left = Grid(2, 1, 10.0f);
        right = Grid(2, 1, 10.0f, Sartorine::Vector2(40.0f, 0.0f));
        left->name = "Front";
        right->name = "Back";
        Sew(left, {2, 5}, right, {0, 3});
        cloth->patterns.UpdateIndices();
        leftShape = cloth->BuildPatternRenderShape(left);
        rightShape = cloth->BuildPatternRenderShape(right);
    }

    // A unit square of two triangles with normals and texture coordinates
    // under a node of its own, 100 mm above the garment.
    Sartorine::MatShape* Prop()
    {
        using namespace Sartorine;
        ObjLoader obj;
        obj.vertices = {{0, 0, 100}, {10, 0, 100}, {10, 10, 100}, {0, 10, 100}};
        obj.normals = {{0, 0, 1}};
        obj.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        ObjMesh mesh;
        mesh.indices = {0, 1, 2, 0, 2, 3};
        mesh.normalIndices = {0, 0, 0, 0, 0, 0};
        mesh.texCoordIndices = {0, 1, 2, 0, 2, 3};
        mesh.faces.resize(2);
        obj.groups.push_back(mesh);
        auto* prop = new MatShape(obj, 0);
        prop->name = "Box";
        gLibrary.matShapes.push_back(prop);
        propNode = new Transformer3D;
        propNode->AddSceneObject(prop);
        return prop;
    }

    static std::string ReadText(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return std::string();
        return f.readAll().toStdString();
    }
    // The lines of the text that start with the keyword and a blank.
    static std::vector<std::string> Lines(const std::string& text, const std::string& keyword)
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, keyword.size() + 1, keyword + " ") == 0) out.push_back(line);
        return out;
    }

    // A recording of TwoSewnPatterns with a frame at each time, serial naming
    // its stream: in frame k garment vertex g (pattern after pattern) stands
    // at its x and y and at the height Height(k, g). Only the first `stored`
    // frames reach the stream (a short recording).
    void FillFrames(Sartorine::DeformableBodyAnimation& a, unsigned serial,
                    const std::vector<float>& times, size_t stored = size_t(-1))
    {
        a.OpenTempStream(serial);
        ASSERT_NE(a.tempStream, nullptr);
        a.vertexCount = 12;
        a.frameTimes = times;
        a.startTime = times.front();
        a.endTime = times.back();
        for (size_t k = 0; k < times.size() && k < stored; ++k) {
            int g = 0;
            for (Sartorine::Pattern* p : {left, right})
                for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v, ++g) {
                    const Sartorine::Vector3 q(p->Mesh3D::vertices[v].x, p->Mesh3D::vertices[v].y,
                                               Height(int(k), g));
                    std::fwrite(&q, 12, 1, a.tempStream);
                }
        }
        std::fflush(a.tempStream);
    }
    static float Height(int frame, int vertex) { return 10.0f * float(frame) + float(vertex); }
    // TwoSewnPatterns' vertex g (pattern after pattern) where it stands now.
    Sartorine::Vector3 GarmentVertex(int g) const
    {
        return g < 6 ? left->Mesh3D::vertices[g] : right->Mesh3D::vertices[g - 6];
    }

    // The export with the dialog's defaults but for the options given.
    bool Export(const QString& path, const std::vector<Sartorine::MatShape*>& objects, int weld = 0,
                bool single = false, bool zip = false, int thickness = 0)
    {
        return frame.ExportObj(path, objects, nullptr, 0, 0, 1.0f, weld, thickness, false, 0, 1, 2,
                               false, false, false, single, zip);
    }

    Sartorine::Transformer3D* node = nullptr;
    Sartorine::Transformer3D* propNode = nullptr;
    Sartorine::ClothController* keptCloth = nullptr;
    RecordingView3D view;
    SwitchingFrame frame;
    QString folder;
    Sartorine::Pattern* left = nullptr;
    Sartorine::Pattern* right = nullptr;
    Sartorine::MatShape* leftShape = nullptr;
    Sartorine::MatShape* rightShape = nullptr;
};

} // namespace VstTest
