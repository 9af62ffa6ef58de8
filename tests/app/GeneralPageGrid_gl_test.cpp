// The general page's "Grid" row on the running window under Xvfb: the 2D
// window shows the pattern editor's grid while the row is on and drops it at
// once when it is switched off, one undo step that brings it back.
#include <GL/glew.h>

#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/PropertyEditorWidget.h"
#include "app/properties/STCheckbox.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "support/TestSeams.h"
#include "view/QtView2D.h"
#include "view/View2DWidget.h"

#include <QCheckBox>
#include <QGuiApplication>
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

// Judges the grid by what reaches the screen: the window is grabbed and pixels of the grid's
// colour are counted, which covers the path from the check box through the editor's gridShown flag
// to the painted view. Each case builds its own main window after the settings path, converter and
// message presenter are replaced, and destroys it before they return. Painting lags behind a
// change, so ShowsGrid keeps redrawing and grabbing until the count settles the question or time
// runs out.
class AbsentConverterForTheGridRow : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

class GeneralPageGridGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Releases any OpenGL context left current on this thread before the new window sets up
        // its own.
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForTheGridRow>());
        // Does nothing and returns at once, so a message box raised during a case does not wait
        // for a user.
        previousPresenter = DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
        gLibrary.workMode = 1;
        window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->view2D);
        // An exposed main window does not mean its 2D view is laid out yet; a grab of a tiny view
        // would hold too few pixels to count.
        QTRY_VERIFY(window->view2D->isVisible() && window->view2D->width() > 50);
    }
    void TearDown() override
    {
        // Destroyed first, so that anything the window does while closing still meets the silent
        // presenter and the scratch settings.
        window.reset();
        gLibrary.workMode = 1;
        DialogMessageBox::SetPresenter(previousPresenter);
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // The pattern window as the screen shows it.
    QImage Shown() const
    {
        // The grab takes coordinates relative to the main window, so the view's corner is mapped
        // into it.
        const QPoint at = window->view2D->mapTo(window.get(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(window->winId(), at.x(), at.y(), window->view2D->width(), window->view2D->height())
            .toImage();
    }
    // Pixels in the grid's grey (0.7451), which the background (0.7804)
    // and the axes (0.5686) are not.
    static int GridPixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // 0.7451 * 255 is 190, and one level either way allows for rounding. The
                // background comes to 199 and the axes to 145, both well outside.
                if (std::abs(c.red() - 190) <= 1 && std::abs(c.green() - 190) <= 1 && std::abs(c.blue() - 190) <= 1)
                    ++count;
            }
        return count;
    }
    // Waits for the painted window to show the grid (or not).
    bool ShowsGrid(bool grid)
    {
        return QTest::qWaitFor(
            [&] {
                window->view2D->Scene()->RequestRedraw();
                QCoreApplication::processEvents();
                const int pixels = GridPixels(Shown());
                // Counts from 20 to 200 satisfy neither question, so a partly painted frame leads
                // to another try. After 10 seconds the answer is false.
                return grid ? pixels > 200 : pixels < 20;
            },
            10000);
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    DialogMessageBox::Presenter previousPresenter;
    std::unique_ptr<Vestoria> window;
};

} // namespace

TEST_F(GeneralPageGridGL, TheGridRowShowsAndHidesTheGridInThe2DWindow)
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    auto* page = dynamic_cast<PropertyEditorWidget*>(window->PropertyPage(6));
    ASSERT_NE(page, nullptr);
    window->view2D->Scene()->OnPatterneditorProperty();
    ASSERT_TRUE(page->isVisible());
    ASSERT_TRUE(page->grid->checkBox->isChecked());
    // The grid has to be seen first, or a window that never painted it would pass the hidden check
    // below.
    ASSERT_TRUE(ShowsGrid(true));

    page->grid->checkBox->click();
    EXPECT_FALSE(editor->gridShown);
    EXPECT_TRUE(ShowsGrid(false));
    // The flag and the screen are checked apart: undo must restore gridShown and the view must
    // also paint the grid again.
    editor->Undo();
    EXPECT_TRUE(editor->gridShown);
    EXPECT_TRUE(ShowsGrid(true));
}
