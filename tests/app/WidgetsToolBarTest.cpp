/*
 * Drives tool bars through their public calls and checks what results: the order of the actions,
 * the buttons' sheets and sizes, painted border pixels, visibility and focus. The first test reads
 * properties of a bar whose window is not shown; the others show a main window and wait for it,
 * because visibility and focus depend on that. The caps' visibility after a change of orientation
 * is polled rather than read at once.
 */
#include "WidgetPictureColours.h"
#include "app/widgets/STToolBar.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace VstTest {
namespace {

using Sartorine::STToolBar;
using Sartorine::STToolButton;

TEST(WidgetsToolBar, ButtonsLineUpBetweenTheCapsInCallOrder)
{
    QWidget window;
    STToolBar bar("Tools", &window, 1);
    QAction first("first"), second("second"), third("third");
    for (QAction* a : {&first, &second, &third}) bar.AddToolButton(a);

    const QList<QAction*> actions = bar.actions();
    // Three buttons and the two caps, which are themselves the first and last entries of the
    // action list; hence the index shifted by one further down.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(bar.widgetForAction(actions.front()), bar.LeftCap());
    EXPECT_EQ(bar.widgetForAction(actions.back()), bar.RightCap());
    EXPECT_EQ(bar.LeftCap()->objectName(), "dummyLeftButton");
    EXPECT_EQ(bar.RightCap()->objectName(), "dummyRightButton");
    EXPECT_FALSE(bar.LeftCap()->isEnabled());
    EXPECT_TRUE(bar.LeftCap()->styleSheet().contains("toolbar_bg_left.png"));
    EXPECT_TRUE(bar.RightCap()->styleSheet().contains("toolbar_bg_right.png"));
    // Every button wears the look, whether the bar made it or took it in.
    QToolButton look;
    // A bare button styled by the shared function is the reference for the sheets compared below.
    Sartorine::ApplyToolButtonStyle(&look);
    ASSERT_TRUE(look.styleSheet().contains("toolbar_bg_middle_on.png"));
    QAction fourth("fourth"), fifth("fifth");
    auto* made = new STToolButton(&bar);
    made->setDefaultAction(&fourth);
    bar.InsertBeforeRightCap(made);
    // A child of the window, unlike the button before it, so InsertBeforeRightCap is tried with a
    // child of the bar and with a widget from elsewhere.
    auto* loose = new STToolButton(&window);
    EXPECT_EQ(loose->styleSheet(), look.styleSheet()) << "off any bar it is styled at once";
    loose->setDefaultAction(&fifth);
    bar.InsertBeforeRightCap(loose);
    const QList<QAction*> all = bar.actions();
    ASSERT_EQ(all.size(), 7);
    QAction* expected[] = {&first, &second, &third, &fourth, &fifth};
    for (int i = 0; i < 5; ++i) {
        auto* button = qobject_cast<STToolButton*>(bar.widgetForAction(all[i + 1]));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->defaultAction(), expected[i]);
        EXPECT_EQ(button->objectName(), "STToolButton");
        // 36 x 30 at least; these show their texts, which they never cut.
        EXPECT_EQ(button->minimumHeight(), 30);
        EXPECT_GE(button->minimumWidth(),
                  std::max(36, button->fontMetrics().horizontalAdvance(button->text())));
        EXPECT_EQ(button->styleSheet(), look.styleSheet()) << i;
    }
    // A widget put in front of the right cap also ends before it.
    QLineEdit field;
    // This is QToolBar's own insertion, before the last action, which belongs to the right cap.
    // Declared after the bar, the field is destroyed before it.
    bar.insertWidget(all.back(), &field);
    EXPECT_EQ(bar.widgetForAction(bar.actions().back()), bar.RightCap());
}

// The colour of the bar's top and bottom rows in the middle of the band.
std::pair<QColor, QColor> BorderColours(STToolBar& bar)
{
    // grab() paints the bar anew into a picture, independent of the screen. The third column from
    // the right is read, and the pair holds the top row first, then the bottom one.
    const QImage image = bar.grab().toImage();
    const int x = image.width() - 3;
    return {image.pixelColor(x, 0), image.pixelColor(x, image.height() - 1)};
}

TEST(WidgetsToolBar, TurningVerticalHidesTheCapsAndBackSwapsTheBorders)
{
    QMainWindow window;
    auto* bar = new STToolBar("Tools", &window, 1);
    window.addToolBar(bar);
    QAction act("act");
    bar->AddToolButton(&act);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(bar->LeftCap()->isVisible());
    const auto built = BorderColours(*bar);
    EXPECT_TRUE(Near(built.first, QColor("#000000"), 2)) << built.first.name().toStdString();
    EXPECT_TRUE(Near(built.second, QColor("#1E1E1F"), 2)) << built.second.name().toStdString();

    bar->setOrientation(Qt::Vertical);
    // Runs the event loop until the condition holds or the macro's timeout fails the test.
    QTRY_VERIFY(!bar->LeftCap()->isVisible());
    EXPECT_FALSE(bar->RightCap()->isVisible());
    EXPECT_TRUE(bar->styleSheet().contains("toolbar_handle_vertical.png"));

    bar->setOrientation(Qt::Horizontal);
    QTRY_VERIFY(bar->LeftCap()->isVisible());
    EXPECT_TRUE(bar->RightCap()->isVisible());
    // One round trip does not restore the built state: black and #1E1E1F have changed places.
    const auto turned = BorderColours(*bar);
    EXPECT_TRUE(Near(turned.first, QColor("#1E1E1F"), 2)) << turned.first.name().toStdString();
    EXPECT_TRUE(Near(turned.second, QColor("#000000"), 2)) << turned.second.name().toStdString();
    EXPECT_FALSE(bar->styleSheet().contains("qt_toolbar_ext_button"));
}

TEST(WidgetsToolBar, AClickGivesTheCentralWidgetTheFocus)
{
    QMainWindow window;
    auto* view = new QLineEdit;
    window.setCentralWidget(view);
    auto* bar = new STToolBar("Tools", &window, 1);
    window.addToolBar(bar);
    auto* other = new QLineEdit;
    bar->addWidget(other);
    QAction act("act");
    QSignalSpy triggered(&act, &QAction::triggered);
    bar->AddToolButton(&act);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focus is first moved off the central widget, so finding it there after the click shows that
    // the click moved it. hasFocus() also needs an active window, hence the wait above.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    QToolButton* button = bar->findChild<STToolButton*>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(view->hasFocus());
}

TEST(WidgetsToolBar, RemembersItsLastVisibility)
{
    QMainWindow window;
    auto* bar = new STToolBar("Tools", &window, 2);
    // The test makes this connection itself, before the window is shown. It is direct, so the
    // remembered value can be read as soon as hide() or show() returns.
    QObject::connect(bar, &QToolBar::visibilityChanged, bar, &STToolBar::OnShowAndHideToolBar);
    window.addToolBar(bar);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->hide();
    EXPECT_FALSE(bar->LastVisibility());
    bar->show();
    EXPECT_TRUE(bar->LastVisibility());
    // The tag is the constructor's third argument.
    EXPECT_EQ(bar->Tag(), 2);
}

} // namespace
} // namespace VstTest
