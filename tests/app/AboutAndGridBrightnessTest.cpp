// The about box and the 3D grid brightness dialog on the real main window
// offscreen, each run through the dialog presenter: the about command's
// text and title, and the grid's greys set live in the 3D view, kept by OK
// and put back by every way of rejecting.
#include "app/mainwindow/Vestoria.h"
#include "app/preferences/Dialog3DGridBrightness.h"
#include "app/preferences/DialogAbout.h"
#include "core/DialogMessageBox.h"
#include "core/TitleBar.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "support/TestSeams.h"
#include "support/TickingView.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace Sartorine;

namespace {

// A main window whose 3D view is whatever the test puts into it; null plays a window without a
// view.
class GridWindow : public Vestoria {
public:
    GridWindow() : Vestoria(nullptr, nullptr, nullptr, QString()) {}
    View3DBase* GetView3D() override { return view; }
    VstTest::TickingView* view = nullptr;
};

// Runs each test against scratch settings and with both dialog presenters replaced, so no dialog
// waits for a user. A test sets answer to act on the dialog in place of its modal run, and the
// code it returns is the dialog's result.
class AboutAndGridTest : public ::testing::Test {
protected:
    AboutAndGridTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Redirected before any window is built, so that the window's settings are read from and
        // written to the scratch folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousMessages =
            DialogMessageBox::SetPresenter([this](DialogMessageBox& box) { messages << box.GetText(); });
        previousDialogs = STDialog::SetPresenter([this](STDialog& dialog) {
            ++runs;
            // A dialog the test did not prepare for is rejected, but runs still counts it.
            return answer ? answer(dialog) : int(QDialog::Rejected);
        });
    }
    ~AboutAndGridTest() override
    {
        // The window goes first, while the scratch settings and the presenters are still in place
        // and the view it points to still lives. The library's frame pointer is cleared next, as
        // it must not outlast the window.
        window.reset();
        gLibrary.mainFrame = nullptr;
        STDialog::SetPresenter(previousDialogs);
        DialogMessageBox::SetPresenter(previousMessages);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    GridWindow& Make(bool withView)
    {
        window = std::make_unique<GridWindow>();
        if (withView) window->view = &view;
        return *window;
    }

    // Declared first, so it is built before the constructor body fills in the version info and
    // destroyed after the other members.
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    DialogMessageBox::Presenter previousMessages;
    STDialog::Presenter previousDialogs;
    std::function<int(STDialog&)> answer;
    QStringList messages;
    int runs = 0;
    // Declared before the window, which only borrows it, so it also outlives the window in member
    // destruction.
    VstTest::TickingView view;
    std::unique_ptr<GridWindow> window;
};

TEST_F(AboutAndGridTest, TheAboutCommandShowsTheVersionLineOverThePicture)
{
    GridWindow& w = Make(false);
    const QString org = VersionInfo::Instance().GetOrganizationName();
    ASSERT_FALSE(org.isEmpty());
    bool seen = false;
    answer = [&](STDialog& dialog) {
        auto* about = qobject_cast<DialogAbout*>(&dialog);
        EXPECT_NE(about, nullptr);
        // The ASSERT macros return without a value and do not compile in a lambda that returns
        // int, hence the check followed by a plain return.
        if (!about) return int(QDialog::Rejected);
        seen = true;
        EXPECT_EQ(about->parentWidget(), &w);
        const QString text = about->label->text();
        // Twelve line breaks fill positions 0 to 11, so the version line starts at 12. With the
        // break that ends it the text has 13, the count checked at the end of the test.
        EXPECT_TRUE(text.startsWith(QString(12, '\n')));
        EXPECT_NE(text.at(12), QLatin1Char('\n'));
        EXPECT_EQ(text.mid(12), "    Version: " + org + " 1.4.42.8440\n");
        EXPECT_EQ(about->windowTitle(), "About " + org);
        EXPECT_EQ(about->titleBar->captionLabel->text(), "About"); // the bar keeps the form's title
        EXPECT_TRUE(about->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(about->widget_about->size(), QSize(600, 400));
        // One click on OK closes it.
        about->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(about));
        // The picture fills its widget 1:1 (below the label's lines).
        const QImage shown = about->widget_about->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture =
            QImage(":/Vestoria/Resources/Popup/about.png").convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picture.size(), QSize(600, 400));
        // Stops before the pixel reads below, whose points are only valid in a picture of the
        // expected size.
        if (picture.size() != QSize(600, 400)) return int(QDialog::Rejected);
        // Compares greys with a tolerance of 8 levels, so small rendering differences pass.
        for (const QPoint at : {QPoint(82, 60), QPoint(300, 390), QPoint(10, 10)})
            EXPECT_LE(std::abs(qGray(shown.pixel(at)) - qGray(picture.pixel(at))), 8) << at.x() << ',' << at.y();
        QTest::mouseClick(about->oKButton, Qt::LeftButton);
        EXPECT_FALSE(about->isVisible());
        return about->result();
    };
    w.action_AppAbout->trigger();
    // Shows that the checks inside answer really ran; a command that opened no dialog would
    // otherwise skip them silently.
    EXPECT_TRUE(seen);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(Vestoria::AboutText().count('\n'), 13);
}

// The opening greys; what each way out leaves in the view.
TEST_F(AboutAndGridTest, GridGreysActLiveAndEveryRejectionRestoresTheOpeningBytes)
{
    GridWindow& w = Make(true);
    struct Case {
        const char* name;
        std::function<void(Dialog3DGridBrightness&)> act;
        int axis, grid; // after the run
    };
    // The form's button names do not tell their roles: pushButton accepts, pushButton_2 rejects
    // and pushButton_3 resets.
    const auto cancel = [](Dialog3DGridBrightness& d) { QTest::mouseClick(d.pushButton_2, Qt::LeftButton); };
    const auto ok = [](Dialog3DGridBrightness& d) { QTest::mouseClick(d.pushButton, Qt::LeftButton); };
    const auto reset = [](Dialog3DGridBrightness& d) { QTest::mouseClick(d.pushButton_3, Qt::LeftButton); };
    const Case cases[] = {
        {"axes to 0, OK", [&](Dialog3DGridBrightness& d) { d.horizontalSlider->setValue(0); ok(d); }, 0, 200},
        {"grid lines to 250, OK", [&](Dialog3DGridBrightness& d) { d.horizontalSlider_2->setValue(250); ok(d); },
         30, 250},
        {"axes to 0, CANCEL", [&](Dialog3DGridBrightness& d) { d.horizontalSlider->setValue(0); cancel(d); }, 30,
         200},
        {"RESET, OK", [&](Dialog3DGridBrightness& d) { reset(d); ok(d); }, 80, 160},
        {"RESET, CANCEL", [&](Dialog3DGridBrightness& d) { reset(d); cancel(d); }, 30, 200},
        {"grid lines to 5, Escape",
         [&](Dialog3DGridBrightness& d) {
             d.horizontalSlider_2->setValue(5);
             QTest::keyClick(&d, Qt::Key_Escape);
         },
         30, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because an accepted run leaves its own greys in the view.
        view.axisGrey = 30;
        view.gridGrey = 200;
        view.axisAlpha = 40;
        view.gridAlpha = 50;
        view.redraws.clear();
        bool ran = false;
        answer = [&](STDialog& dialog) {
            auto* d = qobject_cast<Dialog3DGridBrightness*>(&dialog);
            EXPECT_NE(d, nullptr);
            if (!d) return int(QDialog::Rejected);
            ran = true;
            // Opening shows the view's greys and changes nothing.
            EXPECT_EQ(d->horizontalSlider->value(), 30);
            EXPECT_EQ(d->horizontalSlider_2->value(), 200);
            // Filling the sliders on opening must not count as a change, or the view would be
            // redrawn before the user touched anything.
            EXPECT_TRUE(view.redraws.empty());
            d->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            // Something else touched the alphas meanwhile: a rejection puts
            // all four back.
            view.axisAlpha = 1;
            view.gridAlpha = 2;
            c.act(*d);
            EXPECT_FALSE(d->isVisible());
            // The act has closed the dialog by now, so its result is the one the presenter hands
            // back to the command.
            return d->result();
        };
        w.On3DGridBrightness();
        ASSERT_TRUE(ran);
        EXPECT_EQ(view.axisGrey, c.axis);
        EXPECT_EQ(view.gridGrey, c.grid);
        // Derived from the expected greys, so no accepted case may end on both 30 and 200. "Grid
        // lines to 250, OK" ends on 30 and 250 and counts as accepted: the alphas keep the 1 and 2
        // set during the run, where a rejection brings back 40 and 50.
        const bool rejected = c.axis == 30 && c.grid == 200;
        EXPECT_EQ(view.axisAlpha, rejected ? 40 : 1);
        EXPECT_EQ(view.gridAlpha, rejected ? 50 : 2);
        EXPECT_FALSE(view.redraws.empty());
        for (bool forced : view.redraws) EXPECT_FALSE(forced);
    }
}

// Each slider step reaches the view at once; RESET keeps the dialog open
// and its sliders on the defaults.
TEST_F(AboutAndGridTest, EachSliderStepRedrawsAndResetStaysOpen)
{
    Make(true);
    view.axisGrey = 30;
    view.gridGrey = 200;
    Dialog3DGridBrightness dialog(window.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.horizontalSlider->setFocus();
    // An arrow key moves a slider by its single step, 30 to 31, and Page Up by its page step, 200
    // to 210.
    QTest::keyClick(dialog.horizontalSlider, Qt::Key_Right);
    EXPECT_EQ(view.axisGrey, 31);
    QTest::keyClick(dialog.horizontalSlider_2, Qt::Key_PageUp);
    EXPECT_EQ(view.gridGrey, 210);
    EXPECT_EQ(view.redraws.size(), 2u);
    QTest::mouseClick(dialog.pushButton_3, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.horizontalSlider->value(), 80);
    EXPECT_EQ(dialog.horizontalSlider_2->value(), 160);
    EXPECT_EQ(view.axisGrey, 80);
    EXPECT_EQ(view.gridGrey, 160);
    // RESET moves both sliders, 31 to 80 and 210 to 160, with one redraw each on top of the two
    // before.
    EXPECT_EQ(view.redraws.size(), 4u);
    EXPECT_NE(dialog.titleBar, nullptr);
    dialog.reject();
    // Rejecting goes back to the greys from when the dialog was built, not to the defaults that
    // RESET had just set.
    EXPECT_EQ(view.axisGrey, 30);
    EXPECT_EQ(view.gridGrey, 200);
}

// Without a 3D view the sliders and buttons act on nothing.
TEST_F(AboutAndGridTest, WithoutAViewTheDialogTouchesNothing)
{
    // The fixture's view exists but the window does not know it, so its grey stays 30 and it gets
    // no redraws.
    Make(false);
    view.axisGrey = 30;
    Dialog3DGridBrightness dialog(window.get());
    dialog.horizontalSlider->setValue(3);
    QTest::mouseClick(dialog.pushButton_3, Qt::LeftButton);
    dialog.reject();
    EXPECT_EQ(view.axisGrey, 30);
    EXPECT_TRUE(view.redraws.empty());
}

} // namespace
