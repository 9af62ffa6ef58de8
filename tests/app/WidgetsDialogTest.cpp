// The dialog base, its frames and the title bar: which spin boxes select
// their value on the first press, the corner cursors and resizing, moving,
// the no-resize switch and the close button.
#include "app/widgets/STDialog.h"
#include "app/widgets/STFrame.h"
#include "core/TitleBar.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace VstTest {
namespace {

using Sartorine::STDialog;
using Sartorine::STOutterFrame;
using Sartorine::STSubFrame;
using Sartorine::TitleBar;

// A dialog assembled as the program's are, with its layout flush with the
// window so the title bar reaches the window's edges.
class FramedDialog : public STDialog {
public:
    // Builds the chain dialog, outer frame, inner frame, each with its own layout. Tests put
    // widgets into innerBox when they need them under frames, and into the dialog's own layout
    // when they need them outside. The title bar is installed last, once the frames are in place.
    FramedDialog()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        outer = new STOutterFrame(this);
        auto* outerBox = new QVBoxLayout(outer);
        inner = new STSubFrame(outer);
        outerBox->addWidget(inner);
        innerBox = new QVBoxLayout(inner);
        layout->addWidget(outer);
        bar = InstallTitleBar();
    }
    // Plain pointers into the widget tree; the Qt parents own the frames and layouts and delete
    // them with the dialog.
    STOutterFrame* outer = nullptr;
    STSubFrame* inner = nullptr;
    QVBoxLayout* innerBox = nullptr;
    TitleBar* bar = nullptr;
};

// The click has to go to this inner edit, as it does when a user presses on the number and not on
// the arrows.
QLineEdit* FieldOf(QAbstractSpinBox* spin) { return spin->findChild<QLineEdit*>(); }

TEST(STDialogSpinBoxes, OnlySpinBoxesUnderFramesSelectTheirValueOnTheFirstPress)
{
    FramedDialog dialog;
    auto* direct = new QSpinBox(&dialog);
    dialog.layout()->addWidget(direct);
    auto* group = new QGroupBox(dialog.inner);
    auto* inGroup = new QSpinBox(group);
    (new QVBoxLayout(group))->addWidget(inGroup);
    auto* plain = new QWidget(dialog.inner);
    auto* inPlain = new QDoubleSpinBox(plain);
    (new QVBoxLayout(plain))->addWidget(inPlain);
    QFrame* deep = dialog.inner;
    for (int i = 0; i < 3; ++i) {
        // The first pass reuses the layout that the inner frame already has; the later ones create
        // a layout for the frame made in the pass before. The innermost frame leaves the loop
        // without one, so it gets its layout further down.
        auto* next = new QFrame(deep);
        (deep->layout() ? deep->layout() : new QVBoxLayout(deep))->addWidget(next);
        deep = next;
    }
    auto* nested = new QDoubleSpinBox(deep);
    auto* other = new QSpinBox(dialog.inner);
    auto* disabled = new QSpinBox(dialog.inner);
    new QVBoxLayout(deep);
    deep->layout()->addWidget(nested);
    for (QWidget* w : std::initializer_list<QWidget*>{group, plain, other, disabled})
        dialog.innerBox->addWidget(w);
    for (QSpinBox* s : {direct, inGroup, other, disabled}) {
        // A spin box stops at 99 by default, so 1234 would be clamped without the wider range. The
        // two double spin boxes stay within their default range.
        s->setRange(0, 99999);
        s->setValue(1234);
    }
    inPlain->setValue(12.5);
    nested->setValue(45.25);
    disabled->setEnabled(false);
    dialog.InstallSpinBoxFilters();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    struct Press {
        const char* what;
        QAbstractSpinBox* spin;
        bool preselect;      // the field has a selection before the press
        bool selectedAfter;  // the whole value is selected after the press
        QAbstractSpinBox* remembered;
    };
    // The rows run in order on one dialog and build on each other, so they can't be shuffled.
    // Presses outside the frames and on the disabled box leave the remembered field as it was. A
    // field with a selection is not selected in full, but it is still remembered, which is why the
    // press after it counts as a second one.
    const Press presses[] = {
        {"direct child of the dialog", direct, false, false, nullptr},
        {"inside a group box", inGroup, false, false, nullptr},
        {"inside a plain widget", inPlain, false, false, nullptr},
        {"first press, frames three deep", nested, false, true, nested},
        {"second press into the same field", nested, false, false, nested},
        {"another spin box", other, false, true, other},
        {"disabled spin box", disabled, false, false, other},
        {"back to the nested one", nested, false, true, nested},
        {"a field that has a selection", other, true, false, other},
        {"then a press into it again", other, false, false, other},
    };
    for (const Press& p : presses) {
        QLineEdit* field = FieldOf(p.spin);
        ASSERT_NE(field, nullptr) << p.what;
        // Clearing the selection keeps the result of an earlier row from being taken for the
        // result of this press.
        if (p.preselect)
            field->setSelection(0, 2);
        else
            field->deselect();
        // An ordinary click only places the cursor and drops any selection, so a fully selected
        // value afterwards must come from the dialog's filter.
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
        if (p.selectedAfter)
            EXPECT_EQ(field->selectedText(), field->text()) << p.what;
        else
            EXPECT_FALSE(field->hasSelectedText()) << p.what;
        EXPECT_EQ(dialog.LastSpinBoxLineEdit(), p.remembered ? FieldOf(p.remembered) : nullptr)
            << p.what;
    }
}

TEST(STDialogFrames, FramesKeepTheirNamesAndStyleWhenAFormRenamesThem)
{
    STSubFrame inner;
    inner.setObjectName("frame_Inner");
    // The style sheet picks the frame by this name. If the new name were taken, the selector would
    // no longer match and the frame would lose its colours.
    EXPECT_EQ(inner.objectName(), "frame_Sub");
    EXPECT_TRUE(inner.styleSheet().startsWith("QFrame#frame_Sub {background-color: #1D1D1F;"));
    inner.resize(40, 30);
    const QImage picture = inner.grab().toImage();
    // The frame is 40 by 30, so (20, 15) lies in the fill, while columns 0 and 39 are the left and
    // right borders. Sampling at half height stays clear of the corners.
    EXPECT_EQ(QColor(picture.pixel(20, 15)), QColor("#1D1D1F"));
    EXPECT_EQ(QColor(picture.pixel(0, 15)), QColor("#000000"));
    EXPECT_EQ(QColor(picture.pixel(39, 15)), QColor("#0C0C0D"));
    STOutterFrame outer;
    outer.resize(40, 30);
    EXPECT_EQ(QColor(outer.grab().toImage().pixel(20, 15)), QColor("#2C2C2E"));
}

// Sends a pointer event to the bar at a screen position, as the window
// system would: the local position follows the bar wherever it has moved.
void SendMouse(TitleBar* bar, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    // A move has no changed button. The held buttons come from the caller, who passes none for a
    // release, since Qt no longer counts the released one.
    const Qt::MouseButton button =
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, bar->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
}

class TitleBarCorners : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.setMinimumSize(200, 120);
        // Larger than the minimum in both directions, so a corner drag can shrink the window as
        // well as enlarge it before it reaches the limit.
        dialog.setGeometry(300, 200, 400, 300);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The tests work out pointer positions from the window's edges, which is valid only while
        // the bar starts exactly at the window's top-left corner.
        ASSERT_EQ(dialog.bar->mapTo(&dialog, QPoint(0, 0)), QPoint(0, 0));
    }
    QRect Geometry() const { return dialog.geometry(); }
    FramedDialog dialog;
};

TEST_F(TitleBarCorners, TheCursorShowsOnlyAtTheTwoTopCornersWithinFivePixels)
{
    struct Case {
        const char* where;
        int dx, dy;       // from the window's left (or right) and top edges
        bool fromRight;
        Qt::CursorShape cursor;
    };
    // The limit is inclusive on both axes: 5 pixels still count and 6 do not. Being near one edge
    // is not enough, as the rows with 15 down or 150 across show.
    const Case cases[] = {
        {"5 px from left and top", 5, 5, false, Qt::SizeFDiagCursor},
        {"on the top-left corner", 0, 0, false, Qt::SizeFDiagCursor},
        {"6 px from the left", 6, 5, false, Qt::ArrowCursor},
        {"6 px from the top", 5, 6, false, Qt::ArrowCursor},
        {"5 px from right and top", -5, 5, true, Qt::SizeBDiagCursor},
        {"6 px from the right", -6, 5, true, Qt::ArrowCursor},
        {"near the left edge only", 2, 15, false, Qt::ArrowCursor},
        {"near the right edge only", -2, 15, true, Qt::ArrowCursor},
        {"near the top only", 150, 2, false, Qt::ArrowCursor},
    };
    const QRect g = Geometry();
    for (const Case& c : cases) {
        // QRect::right() is the last column inside the window, here 699, so an offset of -5 points
        // at column 694.
        const QPoint global((c.fromRight ? g.right() : g.left()) + c.dx, g.top() + c.dy);
        SendMouse(dialog.bar, QEvent::MouseMove, global, Qt::NoButton);
        EXPECT_EQ(dialog.bar->cursor().shape(), c.cursor) << c.where;
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dialog.bar, &leave);
    // setCursor sets this attribute and unsetCursor clears it, so it tells a cursor that was
    // removed from an arrow that was set explicitly.
    EXPECT_FALSE(dialog.bar->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(Geometry(), g); // hovering changes nothing
}

TEST_F(TitleBarCorners, TheTopLeftCornerKeepsTheBottomRightAlsoAtTheMinimumSize)
{
    const QRect start = Geometry();
    QPoint at = start.topLeft() + QPoint(2, 2);
    SendMouse(dialog.bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_TRUE(dialog.bar->IsResizeMode());
    // The steps add up to (-40, -35), so the window must grow by 40 and 35. Using two moves shows
    // that the second does not count the first one again.
    for (const QPoint step : {QPoint(-30, -20), QPoint(-10, -15)}) {
        at += step;
        SendMouse(dialog.bar, QEvent::MouseMove, at, Qt::LeftButton);
    }
    EXPECT_EQ(Geometry().bottomRight(), start.bottomRight());
    EXPECT_EQ(Geometry().size(), start.size() + QSize(40, 35));
    // Far past the minimum size: the window stops there, still anchored.
    at += QPoint(500, 400);
    SendMouse(dialog.bar, QEvent::MouseMove, at, Qt::LeftButton);
    // The pointer now asks for less than nothing, so the size stops at 200 by 120. With the
    // bottom-right corner held at (699, 499), the top-left ends at (500, 380).
    EXPECT_EQ(Geometry().size(), dialog.minimumSize());
    EXPECT_EQ(Geometry().bottomRight(), start.bottomRight());
    SendMouse(dialog.bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

TEST_F(TitleBarCorners, TheTopRightCornerKeepsTheLeftEdgeAndTheBottom)
{
    const QRect start = Geometry();
    QPoint at = start.topRight() + QPoint(-2, 2);
    SendMouse(dialog.bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (const QPoint step : {QPoint(30, -20), QPoint(20, -10)}) {
        at += step;
        SendMouse(dialog.bar, QEvent::MouseMove, at, Qt::LeftButton);
    }
    // The steps add up to (50, -30): the width grows to the right and the height upwards, so the
    // top edge moves while the left and bottom edges stay.
    EXPECT_EQ(Geometry().left(), start.left());
    EXPECT_EQ(Geometry().bottom(), start.bottom());
    EXPECT_EQ(Geometry().size(), start.size() + QSize(50, 30));
}

TEST_F(TitleBarCorners, APressAwayFromTheTopCornersMovesTheWindow)
{
    const QRect start = Geometry();
    const QPoint at = start.topLeft() + QPoint(3, 15); // near the left edge only
    SendMouse(dialog.bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_FALSE(dialog.bar->IsResizeMode());
    SendMouse(dialog.bar, QEvent::MouseMove, at + QPoint(40, 30), Qt::LeftButton);
    // Comparing the whole rectangle checks the position and also that the size did not change.
    EXPECT_EQ(Geometry(), start.translated(40, 30));
}

TEST_F(TitleBarCorners, WithCornerResizeOffTheCornersNeitherResizeNorChangeTheCursor)
{
    dialog.bar->SetCornerResizeEnabled(false);
    const QRect start = Geometry();
    const QPoint corner = start.topLeft() + QPoint(2, 2);
    SendMouse(dialog.bar, QEvent::MouseMove, corner, Qt::NoButton);
    EXPECT_FALSE(dialog.bar->testAttribute(Qt::WA_SetCursor));
    SendMouse(dialog.bar, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    EXPECT_FALSE(dialog.bar->IsResizeMode());
    // The same drag that would enlarge the window from its corner now carries it along at its old
    // size.
    SendMouse(dialog.bar, QEvent::MouseMove, corner + QPoint(-30, -20), Qt::LeftButton);
    EXPECT_EQ(Geometry(), start.translated(-30, -20));
}

TEST_F(TitleBarCorners, TheCloseButtonRejectsTheDialog)
{
    // A new dialog's result already equals Rejected. Setting Accepted first makes sure that the
    // click is what changes it.
    dialog.setResult(QDialog::Accepted);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::mouseClick(dialog.bar->closeButton, Qt::LeftButton);
    EXPECT_EQ(rejected.size(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(STDialogAutoMode, TheActivationIsConsumedOnlyInTheAutomaticMode)
{
    for (const bool automatic : {true, false}) {
        STDialog dialog;
        dialog.installEventFilter(&dialog);
        dialog.autoAccept = automatic;
        QEvent activate(QEvent::WindowActivate);
        // QWidget hands a window activation on to its visible children, so this child shows
        // whether the dialog's own handling was reached. It has to be shown for that.
        auto* child = new QWidget(&dialog);
        child->show();
        // A consumed activation never reaches the dialog's children.
        struct Seen : QObject {
            bool seen = false;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::WindowActivate) seen = true;
                // Returning false lets the event go on; the filter just notes that it passed.
                return false;
            }
        } seen;
        child->installEventFilter(&seen);
        dialog.setVisible(true);
        // Showing the dialog may already have activated it, so the note is cleared to count only
        // the event sent next.
        seen.seen = false;
        QApplication::sendEvent(&dialog, &activate);
        EXPECT_EQ(seen.seen, !automatic) << automatic;
        dialog.autoAccept = false; // no accept after the test
        dialog.hide();
    }
}

} // namespace
} // namespace VstTest
