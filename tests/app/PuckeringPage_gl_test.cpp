// The puckering page's presets with their pictures (textures need GL): the
// preset stores its number, its picture for the page's kind comes into the
// seam's material, "None" takes it out, and undo brings it back.
#include "app/properties/PagePuckering.h"
#include "app/properties/STComboBox.h"
#include "core/Utility.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "support/GLDocument.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

// Drives the page's preset combo box as a user would, then checks the puckering, its material and
// the undo stack after each choice. The fixture builds a document of one style around an editor of
// its own. It points the application folder and the settings at the scratch folder, so a preset
// looks for its picture where the test has written one. TearDown takes this back in an order that
// matters: widgets first, then the editor, the GL base last.
class PuckeringPresetPictures : public VstTest::GLDocument {
protected:
    void SetUp() override
    {
        GLDocument::SetUp();
        if (HasFatalFailure()) return;
        gLibrary.root.AddChild(&editor);
        // The texture loads remember their folder; the settings live here.
        keptSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // A QSettings object made earlier keeps its old path, so this comes before any page or
        // texture load. The path in use until now was read just above, for TearDown to put back.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        keptFolder = GetApplicationFolder();
        SetApplicationFolderForTests(folder + "/");
        style = new SewingStyleProperty;
        style->name = QStringLiteral("Style");
        // This container owns the style and the next one lists it; the fixture keeps a plain
        // pointer and deletes nothing itself.
        gLibrary.sewingStyles->push_back(style);
        gLibrary.sewingStyleList.push_back(style);
        // The pattern editor holds the default style.
        ++style->referenceCount;
        host = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        host.reset();
        // The steps go while the GL setup of the base class is still up. The editor then leaves
        // the library's tree, because as a member of the fixture it is destroyed with it.
        editor.ClearUndoStack();
        editor.DetachFromParent();
        SetApplicationFolderForTests(keptFolder);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, keptSettings);
        GLDocument::TearDown();
    }
    void WritePicture(const QString& relative)
    {
        const QString path = folder + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(path, "JPG"));
    }
    size_t Steps() const { return editor.undoStack.size(); }

    PatternEditor editor;
    QString keptSettings;
    QString keptFolder;
    SewingStyleProperty* style = nullptr;
    std::unique_ptr<QWidget> host;
};

TEST_F(PuckeringPresetPictures, CottonLoadsThePictureOfThePagesKindAndNoneTakesItOut)
{
    struct Case {
        int kind;
        const char* picture;
    } cases[] = {
        {KindPuckeringProperty, "Model/Cloth/NormalMap/inner_puckering/cotton_inner_puckering.jpg"},
        {KindSeamAllowancePuckering, "Model/Cloth/NormalMap/seam_puckering/cotton_seam_puckering.jpg"},
    };
    // Runs on across both cases, as the stack is not emptied between them: 1 and 2 for the first
    // kind, 3 and 4 for the second.
    size_t steps = 0;
    for (const Case& c : cases) {
        WritePicture(QLatin1String(c.picture));
        auto* page = new PagePuckering(host.get(), 0, c.kind);
        PuckeringProperty* target = c.kind == KindPuckeringProperty ? style->multiStitch->GetPuckeringProperty(0)
                                                                    : style->seamAllowance->puckering;
        ASSERT_NE(target, nullptr);
        page->SetElements({style});
        // Row 2 stores preset 1: "None" is row 0, and the separator counts as a row too.
        page->preset->comboBox->setCurrentIndex(2);
        EXPECT_EQ(target->fabricPreset, 1) << c.kind;
        EXPECT_EQ(target->texturePath, folder + "/" + QLatin1String(c.picture)) << c.kind;
        ASSERT_NE(target->material, nullptr);
        EXPECT_NE(target->material->FindTextureByType(0), nullptr) << c.kind;
        ASSERT_EQ(Steps(), ++steps) << c.kind;
        EXPECT_EQ(page->preset->comboBox->currentIndex(), 2);

        page->preset->comboBox->setCurrentIndex(0);
        EXPECT_EQ(target->fabricPreset, 0);
        EXPECT_TRUE(target->texturePath.isEmpty());
        EXPECT_EQ(target->material->FindTextureByType(0), nullptr);
        ASSERT_EQ(Steps(), ++steps);
        editor.Undo();
        EXPECT_EQ(target->fabricPreset, 1);
        EXPECT_NE(target->material->FindTextureByType(0), nullptr);
        // Redo also puts the history back at its end. Left undone, the "None" step would be
        // replaced by the next case's first one, and the count would stay at 2 instead of reaching
        // 3.
        editor.Redo();
        EXPECT_EQ(target->material->FindTextureByType(0), nullptr);
    }
}

} // namespace
