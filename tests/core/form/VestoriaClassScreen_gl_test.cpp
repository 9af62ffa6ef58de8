// The main window's form on screen (xcb): tool buttons of a toolbar tool and
// of an overlay show-switch show the picture of each state, and the menu bar
// draws its 13 titles.
#include "core/form/FormPictureColours.h"
#include "core/form/VestoriaClass.h"

#include <QAction>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using VstTest::CountColour;
using VstTest::PictureColour;
using VstTest::PictureSuffix;

namespace {

class VestoriaClassScreen : public testing::Test {
protected:
    void SetUp() override
    {
        ui.setupUi(&window);
        toolButton = AddButton(ui.actionMove_Pattern, 0);
        showButton = AddButton(ui.action_ShowContactPoint, 1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([this] {
            MoveOff();
            return !toolButton->underMouse() && !showButton->underMouse();
        }));
    }

    // The pointer to an empty place of the window, away from the buttons; one
    // of two, so that every call moves it and the window hears of it (a
    // pointer sent where it already stands sends nothing).
    void MoveOff()
    {
        offLeft = !offLeft;
        QTest::mouseMove(&window, QPoint(offLeft ? 10 : 40, window.height() - 10));
    }

    QToolButton* AddButton(QAction* action, int column)
    {
        auto* button = new QToolButton(ui.centralWg);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        ui.gridLayout->addWidget(button, 0, column, Qt::AlignLeft | Qt::AlignTop);
        return button;
    }

    // The button shows the expected picture and none of the others of its set.
    static void ExpectShows(QToolButton* button, PictureSuffix expected,
                            std::initializer_list<PictureSuffix> others)
    {
        const QImage shot = button->grab().toImage();
        EXPECT_GT(CountColour(shot, PictureColour(expected)), 150);
        for (PictureSuffix other : others)
            if (other != expected) EXPECT_EQ(CountColour(shot, PictureColour(other)), 0);
    }

    // The pointer may already stand where it is sent (a window of an earlier
    // test was there): it leaves and comes back until the button sees it.
    bool Hover(QToolButton* button)
    {
        return QTest::qWaitFor([this, button] {
            if (button->underMouse()) return true;
            MoveOff();
            QTest::mouseMove(button, button->rect().center());
            return button->underMouse();
        });
    }

    QMainWindow window;
    Ui::VestoriaClass ui;
    QToolButton* toolButton = nullptr;
    QToolButton* showButton = nullptr;
    bool offLeft = false;
};

TEST_F(VestoriaClassScreen, ToolbarToolShowsItsPictureOfEachState)
{
    const auto t3 = {PictureSuffix::None, PictureSuffix::On, PictureSuffix::Over};
    ExpectShows(toolButton, PictureSuffix::None, t3);
    ui.actionMove_Pattern->setChecked(true);
    ExpectShows(toolButton, PictureSuffix::On, t3);
    ui.actionMove_Pattern->setChecked(false);
    ASSERT_TRUE(Hover(toolButton));
    ExpectShows(toolButton, PictureSuffix::Over, t3);
}

TEST_F(VestoriaClassScreen, ShowSwitchShowsItsPictureOfEachState)
{
    const auto v6 = {PictureSuffix::Off,       PictureSuffix::OnCap,    PictureSuffix::OffOver,
                     PictureSuffix::OnOverCap, PictureSuffix::OffPress, PictureSuffix::OnPress};
    ExpectShows(showButton, PictureSuffix::Off, v6);
    ui.action_ShowContactPoint->setChecked(true);
    ExpectShows(showButton, PictureSuffix::OnCap, v6);
    ui.action_ShowContactPoint->setChecked(false);

    ASSERT_TRUE(Hover(showButton));
    ExpectShows(showButton, PictureSuffix::OffOver, v6);
    // A tool button keeps the pointer's picture while pressed; the click
    // turns the switch on under the pointer.
    QTest::mousePress(showButton, Qt::LeftButton, Qt::NoModifier, showButton->rect().center());
    EXPECT_TRUE(showButton->isDown());
    ExpectShows(showButton, PictureSuffix::OffOver, v6);
    QTest::mouseRelease(showButton, Qt::LeftButton, Qt::NoModifier, showButton->rect().center());
    EXPECT_TRUE(ui.action_ShowContactPoint->isChecked());
    ExpectShows(showButton, PictureSuffix::OnOverCap, v6);
}

TEST_F(VestoriaClassScreen, MenuBarDrawsItsThirteenTitles)
{
    const QImage shot = ui.myMenuBar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QList<QAction*> titles = ui.myMenuBar->actions();
    ASSERT_EQ(titles.size(), 13);
    const QRgb background = shot.pixel(shot.width() - 2, shot.height() / 2);
    int right = 0;
    for (QAction* title : titles) {
        SCOPED_TRACE(title->text().toStdString());
        const QRect place = ui.myMenuBar->actionGeometry(title);
        ASSERT_FALSE(place.isEmpty());
        EXPECT_GE(place.left(), right);
        right = place.right();
        int drawn = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                drawn += qGray(shot.pixel(x, y)) + 60 < qGray(background);
        EXPECT_GT(drawn, 10);
    }
    EXPECT_LT(right, shot.width());
}

} // namespace
