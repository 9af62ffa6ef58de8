// A piece meshed quad-dominant shows its quads in the pattern window: the
// mesh display draws the sides of its faces and none of the diagonals its
// triangle list splits the quads along, where a piece in triangle mode
// shows every triangle edge.
#include <GL/glew.h>

#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/PatternWindowBeside3D.h"
#include "support/QuadMeshEdges.h"
#include "support/RebuildingView.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>

using namespace Sartorine;

namespace {

class QuadMeshWindowGL : public ::testing::Test, protected VstTest::PatternWindowBeside3D {
protected:
    void SetUp() override
    {
        Open([](DialogMessageBox&) {});
        Show();
    }
    void TearDown() override
    {
        window.hide();
        editor->ResetEditState();
        // The pieces leave the garment's node before the garment goes.
        if (!editor->patterns.empty()) editor->Undo();
        editor->ClearUndoStack();
        VstTest::RebuildingView::Clear();
        frame.view3D = nullptr;
        Close();
    }

    // Some pixel within one of the edge's midpoint differs from the frame
    // drawn without the mesh.
    bool MeshPixelAt(const QImage& shown, const QImage& bare, const Pattern& p,
                     const std::pair<uint32_t, uint32_t>& edge) const
    {
        const Vector2 mid = (p.positions[edge.first] + p.positions[edge.second]) * 0.5f;
        const QPoint centre = Pixel(mid).toPoint();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint at = centre + QPoint(dx, dy);
                if (!shown.rect().contains(at)) continue;
                const QColor a = shown.pixelColor(at), b = bare.pixelColor(at);
                if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())}) > 20)
                    return true;
            }
        return false;
    }

    // Lives until the tear-down's undo, which tells the 3D view.
    VstTest::RebuildingView rebuilding;
};

TEST_F(QuadMeshWindowGL, AQuadModePieceShowsItsQuadsAndATriangleModeOneItsTriangles)
{
    const double keptAutosaveTime = gLibrary.lastAutosaveTime;
    gLibrary.lastAutosaveTime = 1e300; // no autosave copy from a test
    auto* fabric = new Fabric(QStringLiteral("QuadMeshWindowFabric"));
    gLibrary.AddFabric(fabric, false);
    // Two 70 mm squares either side of the origin, 14 mm cells: about 28
    // pixels a cell at 2 pixels a millimetre.
    PatternList list;
    auto* quad = new Pattern(std::vector<Vector2>{{-75, -35}, {-5, -35}, {-5, 35}, {-75, 35}});
    auto* plain = new Pattern(std::vector<Vector2>{{5, -35}, {75, -35}, {75, 35}, {5, 35}});
    for (Pattern* p : {quad, plain}) {
        p->SetFabric(fabric);
        p->particleDistance = 14.0f;
        list.push_back(p);
    }
    quad->quadMode = true;
    plain->quadMode = false;
    editor->AddPatternsWithUndo(list);
    editor->DeselectEverything();

    // The synchronisation meshes the pieces.
    frame.view3D = &rebuilding;
    editor->syncFlag = true;
    ASSERT_TRUE(editor->SyncTo3D(true, false));
    ASSERT_TRUE(quad->quadMode);
    ASSERT_GT(quad->quadCount, 0u);
    EXPECT_GE(double(VstTest::TrueQuads(*quad)), 0.7 * quad->quadCount);
    EXPECT_EQ(plain->quadCount, 0u);
    ASSERT_GT(plain->Mesh2D::triangleCount, 0u);

    editor->camera.halfWidth = 80.0f;
    editor->SetShowMesh(false);
    const QImage bare = Frame();
    editor->SetShowMesh(true);
    const QImage shown = Frame();

    struct Case {
        const char* name;
        Pattern* piece;
    } cases[] = {{"quad", quad}, {"triangle", plain}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VstTest::MeshEdgeSplit edges = VstTest::SplitInnerEdges(*c.piece);
        ASSERT_FALSE(edges.sides.empty());
        int sidesShown = 0, diagonalsShown = 0;
        for (const auto& e : edges.sides) sidesShown += MeshPixelAt(shown, bare, *c.piece, e);
        for (const auto& e : edges.diagonals) diagonalsShown += MeshPixelAt(shown, bare, *c.piece, e);
        // Nearly every side is drawn; a skewed quad may bring a side within
        // a pixel of a diagonal's middle, so a few of those may light.
        EXPECT_GE(sidesShown, int(0.95 * double(edges.sides.size()))) << edges.sides.size();
        EXPECT_LE(diagonalsShown, int(0.1 * double(edges.diagonals.size()))) << edges.diagonals.size();
        if (c.piece == quad) EXPECT_GE(edges.diagonals.size(), size_t(VstTest::TrueQuads(*quad)) / 2);
        else EXPECT_TRUE(edges.diagonals.empty());
    }
    editor->syncFlag = false;
    gLibrary.lastAutosaveTime = keptAutosaveTime;
}

} // namespace
