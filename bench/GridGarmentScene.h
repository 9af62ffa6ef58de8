// The scene of the benchmarks that pick or select on the cloth: the suites'
// test body in the avatar and a square grid garment of cells x cells, 1 m
// wide, in the plane z = 200 in front of it, simulated and with its render
// shapes in the display mode given; the camera is the benchmark's to place
// (its viewport kView square). Everything is taken down with the store.
#pragma once

#include "../tests/support/PatternGrid.h"
#include "../tests/support/SkinnedBody.h"

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"

#include <memory>
#include <vector>

namespace VstBench {

class GridGarmentScene {
public:
    GridGarmentScene(uint32_t cells, int displayMode, int view)
    {
        using namespace Sartorine;
        gLibrary.Initialize();
        body = std::make_unique<VstTest::SkinnedBody>(100, 100);
        body->LoadIntoAvatar();
        gLibrary.root.AddChild(&editor);
        fabric = new Fabric(QStringLiteral("Bench"));
        gLibrary.AddFabric(fabric, false);
        auto* p = new Pattern;
        p->SetFabric(fabric);
        VstTest::MakePatternGrid(*p, cells, cells, 1000.0f / float(cells), Vector2(-500.0f, 400.0f));
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) p->vertices[v].z = 200.0f;
        p->ResetVertexFlags(true);
        gLibrary.patterns.push_back(p);
        ++p->referenceCount;
        editor.patterns.push_back(p);
        cloth = new ClothController(editor, {}, nullptr, 0, gLibrary.clothDisplayState);
        gLibrary.currentClothController = cloth;
        cloth->displayMode = displayMode;
        cloth->BuildSimulationData(std::vector<Mesh*>{});
        for (Pattern* q : cloth->patterns) q->BuildVertexTriangleLists();
        cloth->RebuildRenderShapes(true);
        gLibrary.avatar.root->UpdateWorldMatrix();
        camera.InitDefaults();
        camera.SetViewport(0, 0, view, view);
    }
    ~GridGarmentScene()
    {
        using namespace Sartorine;
        gLibrary.currentClothController = nullptr;
        delete cloth->renderNode;
        cloth->renderNode = nullptr;
        delete cloth;
        for (Pattern* p : editor.patterns) --p->referenceCount;
        editor.DetachFromParent();
        editor.patterns.Clear(false);
        body.reset();
        gLibrary.ClearAll();
    }
    GridGarmentScene(const GridGarmentScene&) = delete;
    GridGarmentScene& operator=(const GridGarmentScene&) = delete;

    std::unique_ptr<VstTest::SkinnedBody> body;
    Sartorine::PatternEditor editor;
    Sartorine::Fabric* fabric = nullptr;
    Sartorine::ClothController* cloth = nullptr;
    Sartorine::Camera camera;
};

} // namespace VstBench
