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
#include "support/PatternWindowBeside3D.h"
#include "support/RecordingFrame.h"
#include "core/VersionInfo.h"

#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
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
        // The texture loads remember their folder; the options are set here.
        keptSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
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
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, keptSettings);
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
    QString keptSettings;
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

// The normal-map rows need the advanced shader and "useShader" not "false"
// when the page is built; they switch the mode of the face material, one
// step each, and the two sources exclude each other through the model.
TEST_F(MaterialTextureRows, NormalMapRowsFollowTheShaderAndSwitchTheMode)
{
    VstTest::RecordingView3D view;
    VstTest::RecordingFrame frame;
    frame.view3D = &view;
    gLibrary.mainFrame = &frame;
    QSettings options(VersionInfo::Instance().GetOrganizationName(), "Graphic Option");
    struct Case {
        bool shader;
        const char* option;
        bool rows;
    } cases[] = {{false, "true", false}, {true, "false", false}, {true, "true", true}};
    for (const Case& c : cases) {
        view.advancedShader = c.shader;
        options.setValue("useShader", c.option);
        EXPECT_EQ(PageMaterial(nullptr, true).HasNormalMapRows(), c.rows) << c.shader << c.option;
    }
    PageMaterial rows(nullptr, true);
    ASSERT_TRUE(rows.HasNormalMapRows());

    Fabric* a = NewFabric("A");
    rows.SetElements({a});
    // Without a base texture both read Off and a click changes nothing.
    EXPECT_FALSE(rows.autoGenerationRow->radioButton->isChecked());
    EXPECT_FALSE(rows.normalMapRow->radioButton->isChecked());
    rows.normalMapRow->radioButton->click();
    EXPECT_EQ(a->front->normalMapMode, 0);

    Q_EMIT rows.textureRow->ImageChanged(picture);
    editor.ClearUndoStack();
    rows.SetElements({a});
    rows.bumpRow->checkBox->click();
    EXPECT_EQ(a->front->normalMapMode, 1);
    EXPECT_TRUE(rows.autoGenerationRow->radioButton->isChecked());
    rows.normalMapRow->radioButton->click();
    EXPECT_EQ(a->front->normalMapMode, 2);
    EXPECT_FALSE(rows.autoGenerationRow->radioButton->isChecked());
    EXPECT_TRUE(rows.normalMapRow->radioButton->isChecked());
    EXPECT_EQ(Steps(), 2u);
    editor.Undo();
    EXPECT_EQ(a->front->normalMapMode, 1);
    gLibrary.mainFrame = nullptr;
}

} // namespace

namespace {

using namespace Sartorine;

// The page beside the real pattern window: what a choice on the page does
// to the piece the window draws.
class MaterialPageBesideThePatternWindow : public ::testing::Test,
                                           protected VstTest::PatternWindowBeside3D {
protected:
    void SetUp() override
    {
        Open([this](DialogMessageBox& box) { messages << box.GetText(); });
        Show();
        page = std::make_unique<PageMaterial>(nullptr, true);
    }
    void TearDown() override
    {
        page.reset();
        window.hide();
        editor->ClearUndoStack();
        Close();
    }
    std::unique_ptr<PageMaterial> page;
    QStringList messages;
};

// Its three channels within a few levels of each other.
bool Grey(const QColor& c)
{
    return std::abs(c.red() - c.green()) <= 8 && std::abs(c.green() - c.blue()) <= 8;
}

TEST_F(MaterialPageBesideThePatternWindow, ATextureChosenWhileDesaturationIsOnShowsGreyAtOnce)
{
    auto* fabric = new Fabric(QStringLiteral("Denim"));
    gLibrary.AddFabric(fabric, false);
    PatternList list;
    list.push_back(new Pattern(std::vector<Vector2>{{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}));
    list[0]->SetFabric(fabric);
    editor->AddPatternsWithUndo(list);
    editor->DeselectEverything();
    const QPoint centre = Pixel(Vector2(0, 0)).toPoint();

    page->SetElements({fabric});
    page->desaturationRow->checkBox->click();
    ASSERT_TRUE(fabric->front->IsDesaturated());
    const QString picture = VstTest::MakeScratchFolder() + "/blue.png";
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(QColor(20, 40, 230));
    ASSERT_TRUE(blue.save(picture));
    Q_EMIT page->textureRow->ImageChanged(picture);
    ASSERT_NE(fabric->front->FindTextureByType(0), nullptr);
    const QColor chosen = Frame().pixelColor(centre);
    EXPECT_TRUE(Grey(chosen)) << qPrintable(chosen.name());

    // Desaturation off shows the picture's own colour there.
    page->desaturationRow->checkBox->click();
    const QColor plain = Frame().pixelColor(centre);
    EXPECT_GT(plain.blue(), plain.red() + 100) << qPrintable(plain.name());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

} // namespace
