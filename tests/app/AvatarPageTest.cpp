// The avatar page in the real main window: a render mesh's primitive kind
// and count with its material, a node's local matrix (shown only) and the
// avatar's skin offset and frictions, which an edit sets once as one undo
// step whatever nodes are selected.
#include "GeneralPageFixture.h"
#include "app/properties/AvatarPropertyWidget.h"
#include "app/properties/PageMaterial.h"
#include "app/properties/STEditorT.h"
#include "app/widgets/STEditor.h"
#include "app/widgets/STPropertyItem.h"
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "scene/Transformer3D.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// Puts render meshes, a render shape and skeleton nodes through the main window's selection call
// and reads back the widgets of property page 4. Set-up builds a parent with three child nodes,
// hangs the fixture's own skin controller on the parent and publishes the tree through the global
// library's avatar. Typed values are therefore checked on that avatar, and the editor's undo index
// tells how many steps they made. The library pointer has to be cleared before the tree is
// deleted.
class AvatarPage : public VstTest::GeneralPagesWindow {
protected:
    void SetUp() override
    {
        GeneralPagesWindow::SetUp();
        page = dynamic_cast<AvatarPropertyWidget*>(window->PropertyPage(4));
        ASSERT_NE(page, nullptr);
        root = new Transformer3D;
        root->controllers.push_back(&skin);
        for (int i = 0; i < 3; ++i) {
            auto* node = new Transformer3D;
            root->AddChild(node);
            nodes.push_back(node);
        }
        gLibrary.avatar.root = root;
    }
    void TearDown() override
    {
        gLibrary.avatar.root = nullptr;
        // The controller is a member of the fixture, not a heap object, so the list must let go of
        // it before the root is deleted.
        root->controllers.Clear(false);
        delete root;
        GeneralPagesWindow::TearDown();
    }
    void Show(const std::vector<Element*>& list) { window->ChangePropertyWidget(list, true); }
    // isHidden() asks about the row itself, so a row inside a hidden parent still counts as shown;
    // one without an owner row does not.
    static bool Shown(STSubPropertyItemT* row) { return row->OwnerRow() && !row->OwnerRow()->isHidden(); }

    AvatarPropertyWidget* page = nullptr;
    Transformer3D* root = nullptr;
    SkinController skin;
    std::vector<Transformer3D*> nodes;
};

TEST_F(AvatarPage, ARenderMeshShowsItsPrimitivesAndMaterialOnly)
{
    Shape shape;
    auto* triangles = new IndexedMesh(&shape, IndexedMesh::TRIANGLE);
    shape.meshes.push_back(triangles);
    // 300 corners give a different count for each kind: 300 / 3 = 100 triangles, 300 / 2 = 150
    // lines.
    triangles->cornerCount = 300;
    MatShape render;
    auto* mesh = new MatMesh(&render, triangles, nullptr);
    render.meshes.push_back(mesh);
    struct Case {
        int mode;
        const char* type;
        const char* count;
    } cases[] = {{IndexedMesh::TRIANGLE, "TRIANGLE", "100"}, {IndexedMesh::LINE, "LINE", "150"}};
    // The same mesh is selected again with only its mode changed, so the second pass also needs
    // the page to read it afresh.
    for (const Case& c : cases) {
        triangles->mode = c.mode;
        Show({mesh});
        ASSERT_TRUE(page->isVisible());
        EXPECT_EQ(page->meshType->lineEdit->text(), QString::fromLatin1(c.type));
        EXPECT_EQ(page->elementCount->lineEdit->text(), QString::fromLatin1(c.count));
        EXPECT_TRUE(page->meshType->lineEdit->isReadOnly());
    }
    EXPECT_TRUE(page->materialGroup->isVisible());
    EXPECT_FALSE(page->matrixGroup->isVisible());
    EXPECT_FALSE(Shown(page->skinOffset));
    // The mesh was made with a null material, yet it still counts as the one element of the
    // material page.
    EXPECT_EQ(page->materialPage->Elements().size(), 1u);
    // A render shape: the name alone.
    Show({&render});
    EXPECT_FALSE(page->materialGroup->isVisible());
    EXPECT_FALSE(Shown(page->meshType));
    EXPECT_TRUE(Shown(page->name));
}

TEST_F(AvatarPage, ANodeShowsItsMatrixAndSetsTheAvatarOnceInOneStep)
{
    Matrix4 m;
    // Row 0, column 3 is the x translation, so it comes last in the first matrix row's text.
    m(0, 3) = 250.0f;
    nodes[0]->SetLocalMatrix(m);
    skin.skinOffset = 2.5f;
    // With three nodes selected, an edit applied per node would show up below as more than one
    // step.
    Show({nodes[0], nodes[1], nodes[2]});
    ASSERT_TRUE(page->isVisible());
    EXPECT_TRUE(page->matrixGroup->isVisible());
    EXPECT_FALSE(page->materialGroup->isVisible());
    EXPECT_FALSE(Shown(page->meshType));
    EXPECT_EQ(page->matrixRows[0]->lineEdit->text(), QStringLiteral("1.000 0.000 0.000 250.000"));
    EXPECT_TRUE(page->matrixRows[0]->lineEdit->isReadOnly());
    EXPECT_EQ(page->skinOffset->label->text(), QStringLiteral("Skin Offset [0.00~100.00 mm]"));
    EXPECT_DOUBLE_EQ(page->skinOffset->doubleSpinBox->value(), 2.5);
    EXPECT_EQ(page->staticFriction->doubleSpinBox->maximum(), 1.0);

    Type(page->skinOffset->doubleSpinBox, "5");
    EXPECT_FLOAT_EQ(gLibrary.avatar.GetSkinOffset(), 5.0f);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(TopLevel(), 0);
    editor->Undo();
    EXPECT_FLOAT_EQ(gLibrary.avatar.GetSkinOffset(), 2.5f);
    editor->Redo();
    EXPECT_FLOAT_EQ(gLibrary.avatar.GetSkinOffset(), 5.0f);

    Type(page->kineticFriction->doubleSpinBox, "0");
    EXPECT_FLOAT_EQ(gLibrary.avatar.GetKineticFriction(), 0.0f);
    EXPECT_EQ(Steps(), 2u);
}

TEST_F(AvatarPage, WithoutAnAvatarTheRowsKeepWhatTheyShowed)
{
    nodes[0]->name = QStringLiteral("Pelvis");
    Show({nodes[0]});
    EXPECT_EQ(page->name->lineEdit->text(), QStringLiteral("Pelvis"));
    gLibrary.avatar.root = nullptr;
    // This node never joins the avatar's tree; with the root null as well, the name row must still
    // read Pelvis, not Loose.
    Transformer3D loose;
    loose.name = QStringLiteral("Loose");
    Show({&loose});
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->name->lineEdit->text(), QStringLiteral("Pelvis"));
    gLibrary.avatar.root = root;
}

} // namespace
