// The material page's texture rows on real textures: a chosen image is one
// step over the selected fabrics' faces, the same file again is none, the
// texture transform group follows the base texture, a texture shown by two
// fabrics from separate loads reads as mixed, and Delete is one step.
#include "app/properties/PageMaterial.h"
#include "app/widgets/STPropertyItem.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "support/GLDocument.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

class MaterialTextureRows : public VstTest::GLDocument {
protected:
    void SetUp() override
    {
        GLDocument::SetUp();
        if (HasFatalFailure()) return;
        gLibrary.root.AddChild(&editor);
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture = folder + "/weave.png";
        ASSERT_TRUE(image.save(picture, "PNG"));
        image.fill(Qt::blue);
        other = folder + "/check.png";
        ASSERT_TRUE(image.save(other, "PNG"));
        page = std::make_unique<PageMaterial>(nullptr, true);
    }
    void TearDown() override
    {
        page.reset();
        editor.ClearUndoStack();
        editor.DetachFromParent();
        GLDocument::TearDown();
    }
    Fabric* NewFabric(const char* name)
    {
        auto* fabric = new Fabric(QLatin1String(name));
        gLibrary.AddFabric(fabric, false);
        fabric->Select();
        return fabric;
    }
    static Texture* Base(Fabric* f) { return f->front->FindTextureByType(0); }
    size_t Steps() const { return editor.undoStack.size(); }

    PatternEditor editor;
    QString picture, other;
    std::unique_ptr<PageMaterial> page;
};

TEST_F(MaterialTextureRows, AnImageIsOneStepOverTheFabricsAndTheSameFileAgainNone)
{
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    page->SetElements({a, b});
    EXPECT_TRUE(page->textureTransformGroup->isHidden());
    Q_EMIT page->textureRow->ImageChanged(picture);
    ASSERT_NE(Base(a), nullptr);
    ASSERT_NE(Base(b), nullptr);
    EXPECT_NE(Base(a), Base(b)); // one texture per material
    EXPECT_EQ(Steps(), 1u);
    page->SetElements({a, b});
    EXPECT_FALSE(page->textureTransformGroup->isHidden());
    // Two textures of one file read as mixed: identity decides.
    EXPECT_EQ(page->textureRow->lbModif->palette().color(QPalette::WindowText), QColor("#D72E1D"));

    Q_EMIT page->textureRow->ImageChanged(picture);
    EXPECT_EQ(Steps(), 1u);

    Q_EMIT page->textureRow->ImageChanged(other);
    EXPECT_EQ(Steps(), 2u);
    EXPECT_TRUE(Base(a)->GetFilePath().endsWith("check.png"));
    editor.Undo();
    EXPECT_TRUE(Base(a)->GetFilePath().endsWith("weave.png"));
    EXPECT_TRUE(Base(b)->GetFilePath().endsWith("weave.png"));
}

TEST_F(MaterialTextureRows, DeleteIsOneStepAndNothingWithoutABaseTexture)
{
    Fabric* a = NewFabric("A");
    page->SetElements({a});
    page->textureRow->OnPushDeleteToolButton();
    EXPECT_EQ(Steps(), 0u);
    Q_EMIT page->textureRow->ImageChanged(picture);
    ASSERT_NE(Base(a), nullptr);
    page->textureRow->OnPushDeleteToolButton();
    EXPECT_EQ(Base(a), nullptr);
    EXPECT_EQ(Steps(), 2u);
    editor.Undo();
    ASSERT_NE(Base(a), nullptr);
    EXPECT_TRUE(Base(a)->GetFilePath().endsWith("weave.png"));
}

} // namespace
