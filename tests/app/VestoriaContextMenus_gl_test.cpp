// The context menus on the running window under Xvfb: a right click on the
// pattern window's empty space opens its menu, prepared from the editor, and
// choosing an entry runs its command.
#include "SaveFixture.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/widgets/STDialog.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "support/PatternWindowBindings.h"
#include "support/TestSeams.h"
#include "view/GraphicsView.h"
#include "view/View2DWidget.h"
#include "view/View3DWidget.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QImage>
#include <QOpenGLContext>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

// Each test runs on a Vestoria with its real views, so mouse events take the window's own route.
// SetUp replaces settings and hooks that belong to the whole process, and TearDown has to put back
// each one or later tests in the same run would inherit it.
class ContextMenusGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A context left current by an earlier test would still be bound to this thread while the
        // new window sets up its own drawing.
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings has no getter for a path set earlier, so the place is read from
        // QStandardPaths, which is where native user settings go by default on Unix.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<VstTest::NoConverter>());
        // A presenter takes the place of showing the dialog. This empty one and the rejecting one
        // below return at once, so a question during start-up cannot leave the test waiting for a
        // click nobody makes.
        previousPresenter = DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
        previousDialogPresenter =
            STDialog::SetPresenter([](STDialog&) { return int(QDialog::Rejected); });
        gLibrary.workMode = 1;
        bindings = std::make_unique<VstTest::PatternWindowBindings>();
        window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        window->resize(1000, 700);
        window->show();
        // A fatal failure in SetUp skips the test body, but TearDown still runs, so it has to cope
        // with a window that was only partly checked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->view2D);
        viewport = window->view2D->Host()->viewport();
        QTRY_VERIFY(viewport->isVisible() && viewport->width() > 50);
    }
    void TearDown() override
    {
        // A test that picks no entry, or stops early, leaves its menu open. It is closed while the
        // window whose actions it shows still exists.
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
        window.reset();
        bindings.reset();
        gLibrary.workMode = 1;
        DialogMessageBox::SetPresenter(previousPresenter);
        STDialog::SetPresenter(previousDialogPresenter);
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // Looks up to 200 times, 10 ms apart, so for about two seconds. qWait runs the event loop,
    // which lets a menu opened by a queued event appear. The cast gives null for a popup that is
    // not a menu, and null is returned if none comes.
    QMenu* OpenMenu()
    {
        QMenu* menu = nullptr;
        for (int i = 0; i < 200 && !menu; ++i) {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) QTest::qWait(10);
        }
        return menu;
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    DialogMessageBox::Presenter previousPresenter;
    STDialog::Presenter previousDialogPresenter;
    std::unique_ptr<VstTest::PatternWindowBindings> bindings;
    std::unique_ptr<Vestoria> window;
    QWidget* viewport = nullptr;
};

} // namespace

TEST_F(ContextMenusGL, RightClickOnThePatternWindowsEmptySpaceOpensItsMenu)
{
    auto* editor = dynamic_cast<PatternEditor*>(window->GetView2D()->editor);
    ASSERT_TRUE(editor);
    // The click below goes to the middle of the viewport, which is empty space only while the
    // document has no patterns.
    ASSERT_TRUE(editor->patterns.empty());
    const QPoint at(viewport->width() / 2, viewport->height() / 2);
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
    QMenu* menu = OpenMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    const QList<QAction*> entries = menu->actions();
    // Four entries are needed before indexes 0 to 3 may be read.
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries[0], window->action_EditPaste);
    EXPECT_EQ(entries[1], window->action_EditMirrorPaste);
    EXPECT_EQ(entries[2], window->action_EditSymmetricPaste);
    EXPECT_TRUE(entries[3]->isSeparator());
    // No patterns: nothing to lock. The texture refresh is offered.
    EXPECT_FALSE(window->action_PatternLock->isVisible());
    EXPECT_TRUE(window->actionRefresh_Textures->isEnabled());
    EXPECT_TRUE(window->action_ViewGrid->isEnabled());

    // On screen the refresh entry is drawn enabled: disabling it redraws it.
    const QRect refreshRow = menu->actionGeometry(window->actionRefresh_Textures);
    ASSERT_FALSE(refreshRow.isEmpty());
    // Reads the pixels from the screen, not from the menu, because grabbing the widget would paint
    // it afresh and hide a missing redraw.
    const auto shownRow = [&] {
        const QPoint corner = menu->mapToGlobal(refreshRow.topLeft());
        return menu->screen()
            ->grabWindow(0, corner.x(), corner.y(), refreshRow.width(), refreshRow.height())
            .toImage();
    };
    QImage enabledRow;
    // The comma expression takes a new picture on each retry and then tests it.
    QTRY_VERIFY((enabledRow = shownRow(), !enabledRow.isNull() && enabledRow.width() > 0));
    window->actionRefresh_Textures->setEnabled(false);
    QTRY_VERIFY(shownRow() != enabledRow);
    window->actionRefresh_Textures->setEnabled(true);

    // Choosing "Show 2D Grid" runs its switch and closes the menu.
    QAction* grid = window->action_ViewGrid;
    // An action that is not checkable stays unchecked, so the comparison after the click would say
    // nothing about its command.
    ASSERT_TRUE(grid->isCheckable());
    const bool before = grid->isChecked();
    const QRect row = menu->actionGeometry(grid);
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, row.center());
    QTRY_VERIFY(!menu->isVisible());
    EXPECT_NE(grid->isChecked(), before);
}

TEST_F(ContextMenusGL, RightClickOnThe3DWindowsEmptySpaceOpensItsMenu)
{
    ASSERT_TRUE(window->view3D);
    QWidget* view = window->view3D;
    QTRY_VERIFY(view->isVisible());
    QWindow* handle = window->windowHandle();
    ASSERT_TRUE(handle);
    // The events go to the native window, so Qt itself finds the widget under the point. The point
    // must therefore be in window coordinates, not those of the view.
    const QPoint at = view->mapTo(window.get(), QPoint(12, 12));
    QTest::mousePress(handle, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(handle, Qt::RightButton, Qt::NoModifier, at);
    QMenu* menu = OpenMenu();
    ASSERT_TRUE(menu);
    const QList<QAction*> entries = menu->actions();
    ASSERT_GE(entries.size(), 7);
    EXPECT_EQ(entries[0], window->action_CamFront);
    EXPECT_EQ(entries[5], window->actionCam_Bottom);
    EXPECT_TRUE(entries[6]->isSeparator());
}
