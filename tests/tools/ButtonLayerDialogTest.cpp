// The layer dialog of the button tools on the offscreen platform: its form,
// its frameless title bar, and what OK and CANCEL answer through the
// presenter that shows it.
#include "core/TitleBar.h"
#include "tools/DialogCreateButtonHeadHole.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Sartorine;

namespace {

class ButtonLayerDialog : public ::testing::Test {
protected:
    // The presenter is set through a static call and outlasts a dialog, and the lambda below
    // captures locals of its test by reference, so it is cleared before another test can run it.
    void TearDown() override { DialogCreateButtonHeadHole::SetPresenter(nullptr); }
};

} // namespace

TEST_F(ButtonLayerDialog, TheFormAndItsTitles)
{
    for (const bool isButton : {true, false}) {
        SCOPED_TRACE(isButton ? "button" : "hole");
        DialogCreateButtonHeadHole dialog(isButton);
        EXPECT_EQ(dialog.parent(), nullptr);
        // The mask keeps the window type and the low hint bits: 0x803 is a dialog (0x3, which
        // includes the window bit) plus the frameless hint (0x800). The title and button hints lie
        // above 0xfff and are not judged.
        EXPECT_EQ(int(dialog.windowFlags()) & 0xfff, 0x803);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("DialogCreateButtonHeadHole"));
        const QString title = isButton ? QStringLiteral("Add Button") : QStringLiteral("Create Button Hole");
        // The window is named as its title bar, not "Form" as its form.
        EXPECT_EQ(dialog.windowTitle(), title);
        ASSERT_NE(dialog.titleBar, nullptr);
        // The title bar hangs in the layout as its menu bar, not as an item. That is why the label
        // below still has index 0, the widget 1 and the button row 2.
        EXPECT_EQ(dialog.layout()->menuBar(), dialog.titleBar);
        EXPECT_EQ(dialog.titleBar->captionLabel->text(), title);

        auto* outer = dialog.findChild<QVBoxLayout*>(QStringLiteral("verticalLayout_2"));
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(dialog.layout(), outer);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Sewing layer"));
        auto* widget = dialog.findChild<QWidget*>(QStringLiteral("widget"));
        ASSERT_NE(widget, nullptr);
        auto* grid = widget->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->spacing(), 0);
        EXPECT_EQ(grid->contentsMargins(), QMargins());
        EXPECT_EQ(outer->indexOf(label), 0);
        EXPECT_EQ(outer->indexOf(widget), 1);
        // An item that holds a widget answers null to layout(), so this also proves that the third
        // entry is a nested layout.
        EXPECT_EQ(outer->itemAt(2)->layout(), dialog.ui.horizontalLayout_2);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label_2"))->text(), QStringLiteral("Number of layers"));

        auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("spinBoxNOL"));
        ASSERT_NE(spin, nullptr);
        // A plain QSpinBox starts at 0, so the 1 has to be set by the form. Zero layers can still
        // be entered.
        EXPECT_EQ(spin->value(), 1);
        EXPECT_EQ(spin->minimum(), 0);
        EXPECT_EQ(spin->maximum(), 99);
        EXPECT_EQ(spin->minimumWidth(), 50);
        for (const char* name : {"pushButtonOK", "pushButtonCancel"}) {
            auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->minimumSize(), QSize(70, 25));
            EXPECT_EQ(button->maximumSize(), QSize(70, 25));
        }
        EXPECT_EQ(dialog.ui.pushButtonOK->text(), QStringLiteral("OK"));
        EXPECT_EQ(dialog.ui.pushButtonCancel->text(), QStringLiteral("CANCEL"));
    }
}

// Shown, OK answers 1 with the count entered; CANCEL closes it with 0.
TEST_F(ButtonLayerDialog, OkAcceptsAndCancelCloses)
{
    struct Case {
        const char* button;
        int result;
    };
    for (const Case& c : {Case{"pushButtonOK", 1}, Case{"pushButtonCancel", 0}}) {
        SCOPED_TRACE(c.button);
        // Set from inside the presenter. Without it the CANCEL case could pass on a bare 0 from an
        // exec() that showed nothing.
        bool shown = false;
        // The presenter stands in for the modal loop: it shows the dialog, enters a count, clicks
        // and hands the result back as the answer of exec(). No user input is waited for.
        DialogCreateButtonHeadHole::SetPresenter([&](DialogCreateButtonHeadHole& dialog) {
            dialog.show();
            shown = dialog.isVisible();
            dialog.ui.spinBoxNOL->setValue(3);
            dialog.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        });
        DialogCreateButtonHeadHole dialog(true);
        EXPECT_EQ(dialog.exec(), c.result);
        EXPECT_TRUE(shown);
        // The count is read after both answers: CANCEL does not put the 3 back to 1, so a caller
        // has to go by the result of exec() and not by the count.
        EXPECT_EQ(dialog.LayerCount(), 3);
    }
}
