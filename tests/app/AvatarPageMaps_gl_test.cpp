// The avatar page's texture maps of a render mesh under Xvfb (a texture is
// made only with a GL context): a map given through the file dialog and one
// taken with the delete button are one undo step each, whose undo gives the
// mesh its maps and texture slots back.
#include <GL/glew.h>

#include "GeneralPageFixture.h"
#include "app/dialogs/FileDialog.h"
#include "app/properties/AvatarPropertyWidget.h"
#include "app/properties/PageMaterial.h"
#include "app/widgets/STEditImageT.h"
#include "app/widgets/STPropertyItem.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "scene/Transformer3D.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QOpenGLContext>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

using namespace Sartorine;

class AvatarPageMaps : public VstTest::GeneralPagesWindow {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        GeneralPagesWindow::SetUp();
        page = dynamic_cast<AvatarPropertyWidget*>(window->PropertyPage(4));
        ASSERT_NE(page, nullptr);
        gLibrary.avatar.root = &root;
    }
    void TearDown() override
    {
        gLibrary.avatar.root = nullptr;
        GeneralPagesWindow::TearDown();
    }
    void Show(const std::vector<Element*>& list) { window->ChangePropertyWidget(list, true); }

    AvatarPropertyWidget* page = nullptr;
    Transformer3D root;
};

TEST_F(AvatarPageMaps, ARenderMeshsTextureMapIsGivenAndTakenInOneStepEach)
{
    Shape shape;
    auto* triangles = new IndexedMesh(&shape, IndexedMesh::TRIANGLE);
    shape.meshes.push_back(triangles);
    triangles->cornerCount = 3;
    triangles->AddTexCoordSet(std::vector<int>{0, 1, 2});
    ASSERT_TRUE(triangles->HasTexCoordSets());
    Material material;
    MatShape render;
    auto* mesh = new MatMesh(&render, triangles, &material);
    render.meshes.push_back(mesh);
    // The store drops a removed texture's slot on the meshes it knows.
    gLibrary.matShapes.push_back(&render);
    const QString picture = QDir(VstTest::MakeScratchFolder()).filePath(QStringLiteral("map.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    ASSERT_TRUE(image.save(picture));
    int asked = 0;
    auto previous = FileDialog::SetPresenter([&](FileDialog::Request&) {
        ++asked;
        return picture;
    });
    Show({mesh});
    ASSERT_TRUE(page->materialGroup->isVisible());
    auto* row = page->materialPage->diffuseMapRow;
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->btModif, Qt::LeftButton);
    FileDialog::SetPresenter(previous);
    ASSERT_EQ(asked, 1);
    ASSERT_NE(material.GetDiffuseMap(), nullptr);
    EXPECT_EQ(mesh->texCoordSlots.size(), material.textures.size());
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    EXPECT_EQ(material.GetDiffuseMap(), nullptr);
    EXPECT_EQ(mesh->texCoordSlots.size(), material.textures.size());
    editor->Redo();
    ASSERT_NE(material.GetDiffuseMap(), nullptr);

    Show({mesh});
    QTest::mouseClick(row->btDelete, Qt::LeftButton);
    EXPECT_EQ(material.GetDiffuseMap(), nullptr);
    ASSERT_EQ(Steps(), 2u);
    editor->Undo();
    EXPECT_NE(material.GetDiffuseMap(), nullptr);
    EXPECT_EQ(mesh->texCoordSlots.size(), material.textures.size());
    // Nothing to take: no step.
    editor->Redo();
    Show({mesh});
    QTest::mouseClick(row->btDelete, Qt::LeftButton);
    EXPECT_EQ(Steps(), 2u);
    editor->ClearUndoStack();
    auto& shapes = gLibrary.matShapes.elements;
    shapes.erase(std::remove(shapes.begin(), shapes.end(), &render), shapes.end());
}

} // namespace
