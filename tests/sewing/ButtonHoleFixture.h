// The pattern a button hole is made on, in a document with a pattern editor.
#pragma once

#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/ButtonStyleBase.h"
#include "support/DocumentFixture.h"

#include <memory>
#include <vector>

namespace VstTest {

// A pattern of the edited garment, moved in the window and with its 3D face
// far from its 2D place, as a draped piece's is, and a hole style.
class ButtonHoleHost : public DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        style = std::make_unique<ButtonHoleStyle>();
        editor.mainFrame = &frame;
        fabric = NewFabric("HoleHostFabric");
        host = new Pattern(std::vector<Vector2>{{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        host->SetFabric(fabric);
        gLibrary.patterns.push_back(host);
        editor.patterns.push_back(host);
        editor.AddChild(host);
        ++host->referenceCount;
        host->matrix.m[6] = 300.0f;
        host->matrix.m[7] = -40.0f;
        host->Mesh3D::vertices.reset(new Vector3[3]{{900, 1200, 50}, {1000, 1200, 50}, {900, 1300, 50}});
        host->Mesh3D::vertexCount = 3;
        host->Mesh3D::triangleIndices.reset(new int32_t[3]{0, 1, 2});
        host->Mesh3D::triangleCount = 1;
    }
    void TearDown() override
    {
        editor.ClearUndoStack();
        host->DetachFromParent();
        host->ClearSegments();
        while (host->referenceCount > 0) host->MinusRefer();
        editor.mainFrame = nullptr;
        // The holes drop their style, whose materials the store's lists
        // hold, before the store clears them.
        if (host->printTextures) host->printTextures->Clear(true);
        style.reset();
        DocumentWithFrame::TearDown();
    }

    ParametricPoint At(float x, float y, Pattern* on = nullptr) const
    {
        ParametricPoint p;
        p.pattern = on ? on : host;
        p.position[0] = x;
        p.position[1] = y;
        p.triangle = 0;
        return p;
    }

    Fabric* fabric = nullptr;
    Pattern* host = nullptr;
    // Outlives the holes, which refer to it.
    std::unique_ptr<ButtonHoleStyle> style;
};

} // namespace VstTest
