#include "app/widgets/STMainDockWidget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace VstTest {
namespace {

using Sartorine::STMainDockWidget;

// A main window with the two window docks, the 3D one in the left area.
class MainDocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setCentralWidget(new QLabel("view"));
        avatar = new STMainDockWidget(&window, &window);
        avatar->setObjectName("dockWidget_Avatar");
        avatar->setWidget(new QLabel("3D"));
        pattern = new STMainDockWidget(&window, &window);
        pattern->setObjectName("dockWidget_Pattern");
        pattern->setWidget(new QLabel("2D"));
        window.addDockWidget(Qt::LeftDockWidgetArea, avatar);
        window.addDockWidget(Qt::RightDockWidgetArea, pattern);
        for (const char* name : {"action_WindowCloth", "action_WindowPattern"}) {
            auto* action = new QAction(name, &window);
            action->setObjectName(name);
            action->setCheckable(true);
        }
        window.resize(500, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QToolButton* Button(STMainDockWidget* dock, const char* name)
    {
        return dock->TitleBar()->findChild<QToolButton*>(name);
    }

    QRect MaximisedGeometry(STMainDockWidget* dock)
    {
        return dock->screen()->availableGeometry().adjusted(0, 0, 0, -1);
    }

    QMainWindow window;
    STMainDockWidget* avatar = nullptr;
    STMainDockWidget* pattern = nullptr;
};

TEST_F(MainDocks, FloatMaximiseRestoreAndDockBack)
{
    QToolButton* floatButton = Button(avatar, "FloatingButton");
    QToolButton* maxButton = Button(avatar, "MaxButton");
    EXPECT_FALSE(maxButton->isVisibleTo(avatar));

    QTest::mouseClick(floatButton, Qt::LeftButton);
    ASSERT_TRUE(avatar->isFloating());
    EXPECT_TRUE(avatar->TitleBar()->floating);
    EXPECT_TRUE(floatButton->styleSheet().contains("refloating_none"));
    EXPECT_TRUE(maxButton->isVisibleTo(avatar));
    avatar->setGeometry(40, 50, 200, 150);
    const QRect normal = avatar->geometry();

    QTest::mouseClick(maxButton, Qt::LeftButton);
    EXPECT_EQ(avatar->geometry(), MaximisedGeometry(avatar));
    EXPECT_TRUE(avatar->TitleBar()->maximized);
    EXPECT_TRUE(maxButton->styleSheet().contains("resize_none"));

    QTest::mouseClick(maxButton, Qt::LeftButton);
    EXPECT_EQ(avatar->geometry(), normal);
    EXPECT_FALSE(avatar->TitleBar()->maximized);
    EXPECT_TRUE(maxButton->styleSheet().contains("fit_none"));

    QTest::mouseClick(floatButton, Qt::LeftButton);
    EXPECT_FALSE(avatar->isFloating());
    EXPECT_FALSE(avatar->TitleBar()->floating);
    EXPECT_FALSE(floatButton->styleSheet().contains("refloating"));
    EXPECT_FALSE(maxButton->isVisibleTo(avatar));
}

TEST_F(MainDocks, DoubleClickFloatsADockedDockAndMaximisesAFloatingOne)
{
    QWidget* title = avatar->TitleBar();
    QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    ASSERT_TRUE(avatar->isFloating());
    EXPECT_FALSE(avatar->TitleBar()->maximized);
    QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_TRUE(avatar->isFloating());
    EXPECT_TRUE(avatar->TitleBar()->maximized);
    EXPECT_EQ(avatar->geometry(), MaximisedGeometry(avatar));
}

TEST_F(MainDocks, DockingByOtherMeansClearsTheFloatingLook)
{
    avatar->setFloating(true);
    EXPECT_TRUE(avatar->TitleBar()->floating);
    EXPECT_TRUE(Button(avatar, "MaxButton")->isVisibleTo(avatar));
    avatar->setFloating(false);
    EXPECT_FALSE(avatar->TitleBar()->floating);
    EXPECT_FALSE(Button(avatar, "MaxButton")->isVisibleTo(avatar));
}

TEST_F(MainDocks, CloseButtonClosesAndSignalsOnce)
{
    QSignalSpy closed(pattern, &STMainDockWidget::CloseButtonClicked);
    QTest::mouseClick(Button(pattern, "CloseButton"), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(pattern->isVisible());
}

// The actions and check states of the pop-up a context menu event opens on
// the dock, closing it; empty when none opens.
QList<std::pair<QString, bool>> ContextMenuOf(QWidget* dock)
{
    QList<std::pair<QString, bool>> shown;
    QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions()) shown.append({a->objectName(), a->isChecked()});
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), dock->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dock, &event);
    QApplication::processEvents();
    return shown;
}

TEST_F(MainDocks, ContextMenuChecksTheWindowsAfterTheirDocks)
{
    pattern->hide();
    using Entries = QList<std::pair<QString, bool>>;
    EXPECT_EQ(ContextMenuOf(avatar),
              (Entries{{"action_WindowCloth", true}, {"action_WindowPattern", false}}));
    pattern->show();
    avatar->hide();
    EXPECT_EQ(ContextMenuOf(pattern),
              (Entries{{"action_WindowCloth", false}, {"action_WindowPattern", true}}));

    // Without a main window the dock opens no menu of its own.
    STMainDockWidget loose(&window, nullptr);
    window.addDockWidget(Qt::BottomDockWidgetArea, &loose);
    EXPECT_TRUE(ContextMenuOf(&loose).isEmpty());
}

} // namespace
} // namespace VstTest
