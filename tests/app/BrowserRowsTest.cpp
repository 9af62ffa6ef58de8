// The object browser's trees and lists, and the property panel, across
// changes of the document that free elements they show: an OBJ imported as
// the avatar over a body whose arrangement points and bounding volumes are
// listed and selected, a garment closed, a pattern deleted for good and an
// added fabric undone. Afterwards no row and no panel entry names a freed
// element (under the sanitizers a stale row would be a use after free).
#include "app/browsers/FabricListWidget.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/dialogs/DialogImportOBJ.h"
#include "app/mainwindow/Vestoria.h"
#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "core/STProgressManager.h"
#include "core/VersionInfo.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/AvatarScene.h"
#include "support/DocumentFixture.h"
#include "support/RecordingFrame.h"
#include "support/SceneView3D.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"

#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Sartorine;

namespace {

class BrowsedWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &view3D; }
    View2DBase* GetView2D() override { return &view2D; }
    VstTest::SceneView3D view3D;
    VstTest::RecordingView2D view2D;
};

// The ids every row of the browser's trees and lists carries, and the
// property panel's entries.
struct ShownBrowserRows {
    std::vector<int> ids;
    std::vector<Element*> panel;
};

class BrowserRowsTest : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousProgress = gLibrary.progress;
        gLibrary.progress = &progress;
        // The import options: "Load as Avatar", as the dialog starts.
        previousDialogs = STDialog::SetPresenter([](STDialog& dialog) {
            auto* options = qobject_cast<DialogImportOBJ*>(&dialog);
            if (!options) return int(QDialog::Rejected);
            options->okButton->click();
            return options->result();
        });
        folder = VstTest::MakeScratchFolder();
        window = std::make_unique<BrowsedWindow>(nullptr, nullptr, nullptr, QString());
        window->view2D.editor = &editor;
        gLibrary.mainFrame = window.get();
        QImage skin(4, 4, QImage::Format_RGB32);
        skin.fill(Qt::yellow);
        ASSERT_TRUE(skin.save(folder + "/skinA.png"));
        const QString body =
            Write("body.dae", QByteArray::fromStdString(VstTest::AvatarBodyDocument()));
        ASSERT_TRUE(LoadAvatarModel(window->view3D, body, 1.0f, false, 0, 1, 2, false, false,
                                    false, false, true));
        ASSERT_TRUE(gLibrary.avatar.root);
    }
    void TearDown() override
    {
        VstTest::ReleaseGarment(editor);
        gLibrary.avatarMotion.ClearMotions();
        gLibrary.avatar.Unload();
        gLibrary.DeletePansAndArrangements();
        gLibrary.mainFrame = nullptr;
        window.reset();
        progress.End();
        gLibrary.progress = previousProgress;
        STDialog::SetPresenter(previousDialogs);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        VstTest::Document::TearDown();
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // Every tree and list filled from the document, the given element
    // selected and the selection shown, as a click in the browser does.
    void FillBrowser(Element* selected)
    {
        window->RebuildFabricList();
        window->RefreshObjectBrowser(nullptr);
        if (selected) selected->Select();
        window->ShowObjectBrowserSelectionProperties(selected);
    }

    ShownBrowserRows Shown() const
    {
        ShownBrowserRows rows;
        for (const SelectTreeCtrl* tree : {window->sceneTree, window->arrangementPointTree,
                                           window->boundingVolumeTree, window->measureTree})
            if (tree)
                for (QTreeWidgetItemIterator it(const_cast<SelectTreeCtrl*>(tree)); *it; ++it)
                    if (const int id = (*it)->data(0, SelectTreeCtrl::ElementRole).toInt())
                        rows.ids.push_back(id);
        for (int row = 0; row < window->fabricList->RowCount(); ++row)
            rows.ids.push_back(window->fabricList->Row(row)->FabricElementId());
        rows.panel = window->CurrentPropertyElements();
        return rows;
    }

    // The rows after the next selection step: each names a live element,
    // none a freed one; the panel keeps none of the freed ones.
    void ExpectNoRowOf(const std::vector<int>& freed)
    {
        for (int id : freed) ASSERT_FALSE(VstTest::IsAlive(id)) << "the change freed " << id;
        window->ShowObjectBrowserSelectionProperties(nullptr);
        const ShownBrowserRows rows = Shown();
        for (int id : rows.ids) {
            EXPECT_TRUE(VstTest::IsAlive(id)) << "a row names the freed element " << id;
            EXPECT_EQ(std::count(freed.begin(), freed.end(), id), 0) << id;
        }
        for (Element* element : rows.panel) EXPECT_TRUE(VstTest::IsAlive(element->GetId()));
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    STProgressManager progress;
    STProgressManager* previousProgress = nullptr;
    STDialog::Presenter previousDialogs;
    QString folder;
    VstTest::ScriptedFileDialogs dialogs;
    VstTest::ScriptedMessages messages;
    std::unique_ptr<BrowsedWindow> window;
};

} // namespace

// File > Import > OBJ, "Load as Avatar", over a body whose arrangement point
// and bounding volume the browser lists and whose point is selected and
// shown: the old body's points and volumes go with it, and so do their rows.
TEST_F(BrowserRowsTest, AnObjImportedAsTheAvatarLeavesNoRowOfTheBodyItReplaced)
{
    // Held as a load holds them: the body's lists own them.
    auto* point = new Arrangement;
    point->name = "Front";
    auto* volume = new Pan;
    gLibrary.arrangements.push_back(point);
    gLibrary.heldArrangements.push_back(point);
    gLibrary.pans.push_back(volume);
    gLibrary.heldPans.push_back(volume);
    FillBrowser(point);
    ASSERT_EQ(window->arrangementPointTree->topLevelItem(0)->childCount(), 1);
    ASSERT_EQ(window->boundingVolumeTree->topLevelItem(0)->childCount(), 1);
    ASSERT_EQ(window->CurrentPropertyElements(), std::vector<Element*>{point});
    Transformer3D* oldBody = gLibrary.avatar.root;
    const std::vector<int> freed = {point->GetId(), volume->GetId(), oldBody->GetId()};

    dialogs.Choose(Write("box.obj", QByteArray::fromStdString(VstTest::ObjGrid(3))));
    window->OnImportOBJ();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    ASSERT_TRUE(gLibrary.avatar.root);
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ(window->arrangementPointTree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(window->boundingVolumeTree->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(window->CurrentPropertyElements().empty());
    ExpectNoRowOf(freed);
}

// Other changes that free what the browser shows; each case fills the
// browser, makes its change and names what the change freed.
TEST_F(BrowserRowsTest, NoRowOutlivesItsElementAcrossChangesOfTheDocument)
{
    struct Case {
        const char* name;
        // Fills the document, selects and shows; returns the ids the change
        // will free.
        std::function<std::vector<int>()> change;
    };
    const Case cases[] = {
        {"garment closed",
         [&] {
             Fabric* fabric = NewFabric("Denim");
             Pattern* piece = VstTest::AddRectanglePattern(editor, fabric, 0, 0);
             FillBrowser(piece);
             const std::vector<int> ids = {piece->GetId()};
             window->OnNewGarmentFile();
             // The store lets go of what the closed garment held.
             VstTest::ReleaseGarment(editor);
             gLibrary.DeleteUnreferencedElements();
             return ids;
         }},
        {"pattern deleted",
         [&] {
             Fabric* fabric = NewFabric("Linen");
             VstTest::AddRectanglePattern(editor, fabric, 0, 0);
             Pattern* piece = VstTest::AddRectanglePattern(editor, fabric, 200, 0);
             FillBrowser(piece);
             const std::vector<int> ids = {piece->GetId()};
             editor.DeletePatternWithUndo(piece);
             // The record goes too, and the garment's own hold on it:
             // nothing keeps the pattern.
             editor.ClearUndoStack();
             piece->DetachFromParent();
             while (piece->referenceCount > 0) piece->MinusRefer();
             gLibrary.DeleteUnreferencedElements();
             return ids;
         }},
        {"an added fabric undone",
         [&] {
             auto* fabric = new Fabric("Felt");
             gLibrary.AddFabric(fabric, true);
             FillBrowser(fabric);
             const std::vector<int> ids = {fabric->GetId()};
             window->OnEditUndo();
             editor.ClearUndoStack();
             gLibrary.DeleteUnreferencedElements();
             return ids;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> freed = c.change();
        ExpectNoRowOf(freed);
        VstTest::ReleaseGarment(editor);
    }
}
