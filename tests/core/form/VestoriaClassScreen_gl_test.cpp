// The main window's form on screen (xcb): tool buttons of a toolbar tool and
// of an overlay show-switch show the picture of each state, and the menu bar
// draws its 13 titles.
#include "core/form/FormPictures.h"
#include "core/form/VestoriaClass.h"

#include <QAction>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using VstTest::ResourcePicture;
using VstTest::ShownDifference;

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

    // The button shows the expected picture of its set, and every other
    // picture of the set clearly less well.
    static void ExpectShows(QToolButton* button, const QString& stem, const char* expected,
                            std::initializer_list<const char*> set)
    {
        const QImage shot = button->grab().toImage();
        const double shown = ShownDifference(shot, ResourcePicture(stem + expected));
        EXPECT_LT(shown, 6.0) << expected;
        for (const char* other : set)
            if (QString(other) != expected)
                EXPECT_GT(ShownDifference(shot, ResourcePicture(stem + other)), shown + 15.0)
                    << expected << " shows like " << other;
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
    const QString stem = "ToolBar/toolbar_3d_sel";
    const auto t3 = {"_none.png", "_on.png", "_over.png"};
    ExpectShows(toolButton, stem, "_none.png", t3);
    ui.actionMove_Pattern->setChecked(true);
    ExpectShows(toolButton, stem, "_on.png", t3);
    ui.actionMove_Pattern->setChecked(false);
    ASSERT_TRUE(Hover(toolButton));
    ExpectShows(toolButton, stem, "_over.png", t3);
}

TEST_F(VestoriaClassScreen, ShowSwitchShowsItsPictureOfEachState)
{
    const QString stem = "IconIn3D/CLT_02Pressure";
    const auto v6 = {"_Off.png",     "_On.png",       "_Off_Over.png",
                     "_On_Over.png", "_Off_Press.png", "_On_Press.png"};
    ExpectShows(showButton, stem, "_Off.png", v6);
    ui.action_ShowContactPoint->setChecked(true);
    ExpectShows(showButton, stem, "_On.png", v6);
    ui.action_ShowContactPoint->setChecked(false);

    ASSERT_TRUE(Hover(showButton));
    ExpectShows(showButton, stem, "_Off_Over.png", v6);
    // A tool button keeps the pointer's picture while pressed; the click
    // turns the switch on under the pointer.
    QTest::mousePress(showButton, Qt::LeftButton, Qt::NoModifier, showButton->rect().center());
    EXPECT_TRUE(showButton->isDown());
    ExpectShows(showButton, stem, "_Off_Over.png", v6);
    QTest::mouseRelease(showButton, Qt::LeftButton, Qt::NoModifier, showButton->rect().center());
    EXPECT_TRUE(ui.action_ShowContactPoint->isChecked());
    ExpectShows(showButton, stem, "_On_Over.png", v6);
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
