#include "WidgetPictureColours.h"
#include "app/style/ApplicationStyleSheet.h"
#include "app/style/STStyle.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STDockingBar.h"
#include "app/widgets/STMainDockWidget.h"
#include "app/widgets/STToolBar.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

namespace VstTest {
namespace {

using namespace Sartorine;

// The application look installed while a test runs, Qt's own afterwards.
class StyledWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptStyle = QApplication::style()->objectName();
        QApplication::setStyle(new STStyle);
        qApp->setStyleSheet(BuildApplicationStyleSheet());
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(keptStyle));
    }
    QString keptStyle;
};

TEST_F(StyledWindow, InstallingTheStyleGivesTheApplicationItsPalette)
{
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(36, 36, 36));
    EXPECT_EQ(QApplication::palette().color(QPalette::Inactive, QPalette::Window), QColor(136, 136, 136));
}

TEST_F(StyledWindow, ToolBarDocksAndDockingBarShowTheirPictures)
{
    QMainWindow window;
    window.setCentralWidget(new QLabel("view"));
    auto* bar = new STToolBar("Tools", &window, 1);
    QAction actions[3];
    for (QAction& a : actions) {
        a.setIcon(QIcon(":/Vestoria/Resources/ToolBar/toolbar_3d_simul_none.png"));
        bar->AddToolButton(&a);
    }
    window.addToolBar(bar);
    auto* avatar = new STMainDockWidget(&window, &window);
    avatar->setObjectName("dockWidget_Avatar");
    avatar->TitleBar()->TitleLabel()->setText("3D Window");
    avatar->setWidget(new QLabel("3D"));
    auto* pattern = new STMainDockWidget(&window, &window);
    pattern->setObjectName("dockWidget_Pattern");
    pattern->setWidget(new QLabel("2D"));
    window.addDockWidget(Qt::RightDockWidgetArea, avatar);
    window.addDockWidget(Qt::RightDockWidgetArea, pattern);
    auto* docking = new STDockingBar;
    window.addDockWidget(Qt::LeftDockWidgetArea, docking);
    auto* browser = new STDockWidget(&window);
    browser->setObjectName("ObjectBrowser");
    browser->TitleBar()->TitleLabel()->setText("Object Browser");
    browser->setWidget(new QLabel("objects"));
    window.addDockWidget(Qt::LeftDockWidgetArea, browser);
    browser->TitleBar()->dockingBar = docking;
    browser->TitleBar()->ConnectSignals();
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(browser->TitleBar()->HideButtonLeft(), Qt::LeftButton);
    QTRY_VERIFY(docking->isVisible() && !browser->isVisible());
    ASSERT_EQ(docking->Entries().size(), 1);

    const QImage shot = window.grab().toImage();
    // The tool bar along its middle row: the left cap shows at the first
    // button's edge, the band between the buttons, the right cap at the end.
    const QRect barRect = bar->geometry();
    const int y = barRect.center().y();
    int leftCap = -1, band = -1, rightCap = -1;
    for (int x = barRect.left(); x <= barRect.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (leftCap < 0 && Near(c, kLeftCapColour)) leftCap = x;
        if (leftCap >= 0 && rightCap < 0 && band < 0 && Near(c, kToolBarBandColour, 2)) band = x;
        if (Near(c, kRightCapColour)) rightCap = x;
    }
    EXPECT_GE(leftCap, 0);
    EXPECT_GT(band, leftCap);
    EXPECT_GT(rightCap, band);
    EXPECT_TRUE(Holds(shot, QRect(leftCap, y, rightCap - leftCap, 1), kToolButtonColour));
    EXPECT_TRUE(Holds(shot, QRect(barRect.left(), barRect.top(), barRect.width(), 4), kToolBarBandColour, 2));
    // The window dock's title bar shows its background picture.
    const QRect title(avatar->TitleBar()->mapTo(&window, QPoint(0, 0)), avatar->TitleBar()->size());
    EXPECT_TRUE(Holds(shot, title, kDockTitleColour));
    // The docking bar shows its background and its entry's text on it.
    const QRect strip = docking->geometry();
    EXPECT_TRUE(Holds(shot, strip, kDockingBarColour));
    STDockingButton* entry = docking->Entries()[0];
    const QRect entryRect(entry->button->mapTo(&window, QPoint(0, 0)), entry->button->size());
    ASSERT_TRUE(strip.contains(entryRect.center()));
    int text = 0;
    for (int yy = entryRect.top(); yy <= entryRect.bottom(); ++yy)
        for (int x = entryRect.left(); x <= entryRect.right(); ++x)
            if (shot.pixelColor(x, yy).red() > 100 && shot.pixelColor(x, yy).green() > 100
                && !Near(shot.pixelColor(x, yy), kDockingBarColour, 30))
                ++text;
    EXPECT_GT(text, 20);
}

TEST_F(StyledWindow, AMaximisedFloatingDockFillsTheAvailableAreaLessOnePixel)
{
    QMainWindow window;
    window.setCentralWidget(new QLabel("view"));
    auto* avatar = new STMainDockWidget(&window, &window);
    avatar->setWidget(new QLabel("3D"));
    window.addDockWidget(Qt::RightDockWidgetArea, avatar);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(avatar->TitleBar()->FloatingButton(), Qt::LeftButton);
    ASSERT_TRUE(avatar->isFloating());
    QTRY_VERIFY(avatar->isVisible());
    QTest::mouseClick(avatar->TitleBar()->MaxButton(), Qt::LeftButton);
    const QRect expected = avatar->screen()->availableGeometry().adjusted(0, 0, 0, -1);
    QTRY_COMPARE(avatar->frameGeometry(), expected);
    QTRY_COMPARE(avatar->grab().size(), expected.size());
}

} // namespace
} // namespace VstTest
