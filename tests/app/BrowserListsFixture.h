// The object browser's lists in the real main window with the sewing-style
// and button pages switched on, and the presenters of their menus and drags
// installed: a menu answers the entry named in chooseEntry, a drag leaves
// its data in dragged. Shared by the offscreen suite and the GL one (whose
// dropped pictures become textures).
#pragma once

#include "app/browsers/ButtonStyleListWidget.h"
#include "app/browsers/FabricListWidget.h"
#include "app/browsers/ListPresenters.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/browsers/STElementListWidgetT.h"
#include "app/mainwindow/FeatureSwitches.h"
#include "app/mainwindow/Vestoria.h"
#include "core/VersionInfo.h"
#include "sewing/SewingStyleProperty.h"
#include "support/DocumentFixture.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace VstTest {

using namespace Sartorine;

// Drives the browser lists of a main window whose 3D and 2D views are replaced by recording ones.
// A test shows a tab, clicks a row or drops files on it, then reads the outcome from the row
// labels, the editor's undo index or the captured drag data. Window, editor and global library are
// linked by raw pointers, so set-up joins them once the window exists and teardown clears them
// before it is destroyed.
class ListsWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &view3D; }
    View2DBase* GetView2D() override { return &view2D; }
    VstTest::RecordingView3D view3D;
    VstTest::RecordingView2D view2D;
};

using StyleList = STElementListWidgetT<SewingStyleProperty>;

class ObjectBrowserListsTest : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        folder = VstTest::MakeScratchFolder();
        // The path applies only to QSettings objects made afterwards, so it is redirected before
        // the window is constructed.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        // The pages are switched on just for the window's construction; the previous switches
        // return right after it, so they do not leak into other tests.
        const std::optional<FeatureSwitches> previous =
            FeatureSwitches::Install(FeatureSwitches::Shipped()
                                         .Set(FeatureSwitches::kSewingStylePage, true)
                                         .Set(FeatureSwitches::kButtonPages, true));
        window = std::make_unique<ListsWindow>(nullptr, nullptr, nullptr, QString());
        FeatureSwitches::Install(previous);
        window->view2D.editor = &editor;
        editor.mainFrame = window.get();
        gLibrary.mainFrame = window.get();
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Only the menu's own actions are searched, not those of submenus. Without a match the
        // answer is null, as when a user closes the menu without choosing.
        menus = ListPresenters::SetMenuPresenter([this](QMenu& menu, const QPoint&) -> QAction* {
            for (QAction* action : menu.actions())
                if (action->text() == chooseEntry) return action;
            return nullptr;
        });
        drags = ListPresenters::SetDragPresenter([this](QWidget*, const QMimeData& data) {
            // Clearing first leaves the formats of the latest drag only; the bytes are copied so a
            // test can read them after the drag's data is gone.
            dragged.clear();
            for (const QString& format : data.formats()) dragged[format] = data.data(format);
        });
    }
    void TearDown() override
    {
        ListPresenters::SetMenuPresenter(menus);
        ListPresenters::SetDragPresenter(drags);
        // The garment is released while the window and both frame pointers are still in place; the
        // pointers are cleared next so that neither outlives the window.
        VstTest::ReleaseGarment(editor);
        gLibrary.mainFrame = nullptr;
        editor.mainFrame = nullptr;
        window.reset();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        VstTest::Document::TearDown();
    }

    void ShowTab(const char* name)
    {
        ObjectBrowserDockWidget* browser = window->objectBrowser;
        browser->TabWidget()->setCurrentWidget(browser->Tab(QLatin1String(name)));
        // Handles the pending events of the tab change, so that rows are laid out before a test
        // clicks their centres.
        QCoreApplication::processEvents();
    }
    FabricListWidget& Fabrics() const { return *window->fabricList; }
    StyleList& Styles() const { return *dynamic_cast<StyleList*>(window->sewingStyleList); }
    // Undone records stay on the stack until the next one replaces them.
    size_t Steps() const { return size_t(editor.currentUndoIndex + 1); }
    static void Click(QWidget* row, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        // A null row fails the test but returns from this helper alone; the caller's next
        // statements still run.
        ASSERT_TRUE(row);
        QTest::mouseClick(row, button, modifiers, row->rect().center());
    }
    // A picture file the image reader knows.
    QString Picture(const QString& name, QColor colour = Qt::red) const
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(folder).filePath(name);
        // The content is PNG whatever extension the name has, and the path is returned even when
        // saving failed, with the failure recorded.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    static std::unique_ptr<QMimeData> Files(const QStringList& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }
    // Both events are sent directly and handled before the call returns, so the data need only
    // live that long. No real drag runs, and the drag presenter plays no part.
    static void Drop(QWidget* target, const QMimeData& data)
    {
        // The drag comes in before it is dropped.
        QDragEnterEvent enter(target->rect().center(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(target->rect().center()), Qt::CopyAction | Qt::MoveAction, &data,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }
    // Reads the labels in row order, so it checks what the list displays rather than what the
    // library stores.
    std::vector<QString> FabricNames() const
    {
        std::vector<QString> names;
        for (int p = 0; p < Fabrics().RowCount(); ++p) names.push_back(Fabrics().Row(p)->NameLabel()->text());
        return names;
    }
    std::vector<QString> StyleNames() const
    {
        std::vector<QString> names;
        for (int p = 0; p < Styles().RowCount(); ++p) names.push_back(Styles().Row(p)->NameLabel()->text());
        return names;
    }
    // The sewing-style list as the document starts: the fixed default.
    void DefaultStyle()
    {
        // Set-up adds no style itself, so a test that needs the default row calls this first.
        window->AddSewingStyle();
        ShowTab("tabSewingStyle");
    }

    // As a member it is constructed before SetUp fills in the version info and destroyed after
    // TearDown has finished.
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    QString folder;
    std::unique_ptr<ListsWindow> window;
    ListPresenters::Menu menus;
    ListPresenters::Drag drags;
    // Read when a menu opens, so it must be set before the click that opens one. It is compared
    // with the action's whole text, including any & that marks a shortcut letter.
    QString chooseEntry;
    std::map<QString, QByteArray> dragged;
};

} // namespace VstTest
