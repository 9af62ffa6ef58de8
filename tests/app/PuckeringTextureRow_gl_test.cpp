// The puckering page's Texture row (textures need GL): a chosen picture
// becomes the source of every selected seam's puckering in one step that
// restores each whole; a file that gives no picture changes nothing.
#include "app/properties/PagePuckering.h"
#include "app/properties/STComboBox.h"
#include "app/widgets/STEditImageT.h"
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
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

class PuckeringTextureRow : public VstTest::GLDocument {
protected:
    void SetUp() override
    {
        GLDocument::SetUp();
        if (HasFatalFailure()) return;
        gLibrary.root.AddChild(&editor);
        // The texture loads remember their folder; the settings live here.
        keptSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        keptFolder = GetApplicationFolder();
        SetApplicationFolderForTests(folder + "/");
        // Two styles, so that a change to every selected seam can be told from a change to the
        // first alone.
        for (const char* name : {"Style", "Other"}) {
            auto* s = new SewingStyleProperty;
            s->name = QLatin1String(name);
            gLibrary.sewingStyles->push_back(s);
            gLibrary.sewingStyleList.push_back(s);
            styles.push_back(s);
        }
        // The pattern editor holds the default style.
        ++styles[0]->referenceCount;
        host = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        // Deletes the pages, which are children of this widget, while the styles and the editor
        // they work on still exist.
        host.reset();
        editor.ClearUndoStack();
        editor.DetachFromParent();
        SetApplicationFolderForTests(keptFolder);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, keptSettings);
        GLDocument::TearDown();
    }
    void WritePicture(const QString& relative)
    {
        const QString path = folder + "/" + relative;
        // QImage::save creates no directories, so the picture's folder has to be there first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(path, "JPG"));
    }
    size_t Steps() const { return editor.undoStack.size(); }

    PatternEditor editor;
    QString keptSettings;
    QString keptFolder;
    std::vector<SewingStyleProperty*> styles;
    std::unique_ptr<QWidget> host;
};

TEST_F(PuckeringTextureRow, APictureIsOneStepOverEverySeamAndUndoRestoresEach)
{
    WritePicture("gathers.jpg");
    auto* page = new PagePuckering(host.get(), 1, KindPuckeringProperty);
    ASSERT_NE(page->texture, nullptr);
    PuckeringProperty* a = styles[0]->multiStitch->GetPuckeringProperty(1);
    PuckeringProperty* b = styles[1]->multiStitch->GetPuckeringProperty(1);
    ASSERT_TRUE(a && b && a->material && b->material);
    // Read from the first style only but compared with both after the undo: two freshly made
    // styles start with the same path.
    const QString pathBefore = a->texturePath;
    const Texture* textureBefore = a->GetTexture();
    page->SetElements({styles[0], styles[1]});

    Q_EMIT page->texture->ImageChanged(folder + "/gathers.jpg");
    for (PuckeringProperty* p : {a, b}) {
        EXPECT_EQ(p->texturePath, folder + "/gathers.jpg");
        ASSERT_NE(p->GetTexture(), nullptr);
    }
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 5);
    editor.Undo();
    EXPECT_EQ(a->texturePath, pathBefore);
    EXPECT_EQ(b->texturePath, pathBefore);
    // Compares only whether there is a texture, so undo may bring back a different object from the
    // one seen before.
    EXPECT_EQ(a->GetTexture() != nullptr, textureBefore != nullptr);
    // The check on the junk file needs this as well: with the step still undone, a step recorded
    // by mistake would take its place and the count would stay at 1.
    editor.Redo();
    EXPECT_EQ(b->texturePath, folder + "/gathers.jpg");

    // A file that is no picture: nothing changes, nothing is recorded.
    QFile junk(folder + "/junk.jpg");
    // The file exists and is named like a JPEG, so it is the decoding that fails and not the
    // lookup.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture");
    // Closing flushes the text to disk, so the load meets those bytes and not an empty file.
    junk.close();
    Q_EMIT page->texture->ImageChanged(folder + "/junk.jpg");
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(a->texturePath, folder + "/gathers.jpg");
}

} // namespace
