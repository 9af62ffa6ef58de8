// The size choice before a graded pattern file is imported, driven with
// QTest on the offscreen dialog.
#include "app/dialogs/DialogSelectSize.h"
#include "support/TestSeams.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Sartorine;

// Nothing is picked before Load, so the expected "S" and the no-rotation answer are the dialog's
// own starting state. The dialog is opened with show() instead of exec(), which lets the test
// click and read the result in a straight line.
TEST(DialogSelectSize, LoadTakesTheFirstSizeWithoutRotation)
{
    DialogSelectSize dialog({"S", "M", "L"});
    dialog.show();
    // Fatal on a mismatch, because item(2) gives null when the list holds fewer than three rows.
    ASSERT_EQ(dialog.ui.sizeList->count(), 3);
    EXPECT_EQ(dialog.ui.sizeList->item(2)->text(), "L");
    EXPECT_EQ(dialog.windowTitle(), "Import Pattern");
    EXPECT_EQ(dialog.findChild<QPushButton*>("okButton")->text(), "Load");
    QTest::mouseClick(dialog.ui.okButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedSizeName(), "S");
    EXPECT_TRUE(dialog.IsNoRotation());
    EXPECT_FALSE(dialog.IsClockwise());
}

TEST(DialogSelectSize, DoubleClickReturnsThatSize)
{
    DialogSelectSize dialog({"S", "M", "L"});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The rotation is chosen first, since the double click closes the dialog. Counter-clockwise is
    // the state in which both IsNoRotation and IsClockwise are false.
    QTest::mouseClick(dialog.ui.CounterClockwise, Qt::LeftButton);
    QListWidget* list = dialog.ui.sizeList;
    // visualItemRect answers in viewport coordinates, so the clicks below go to the viewport and
    // not to the list itself.
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedSizeName(), "M");
    EXPECT_FALSE(dialog.IsNoRotation());
    EXPECT_FALSE(dialog.IsClockwise());
}

TEST(DialogSelectSize, LoadWithoutASizeSaysSoAndStaysOpen)
{
    VstTest::ScriptedMessages messages;
    DialogSelectSize dialog({"S", "M"});
    dialog.show();
    // clearSelection leaves the current item in place, so the empty answer below holds only while
    // the dialog reads the selection and not the current row.
    dialog.ui.sizeList->clearSelection();
    QTest::mouseClick(dialog.ui.okButton, Qt::LeftButton);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "No Size selected - Select a Size.");
    EXPECT_TRUE(dialog.isVisible());
    // A dialog that was never closed already has result 0, which equals Rejected. The visibility
    // checks are therefore what tell staying open from being cancelled, here and after the Cancel
    // click.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.GetSelectedSizeName().isEmpty());

    QTest::mouseClick(dialog.ui.cancelButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());

    // With no sizes there is nothing Load could return, so the button must start disabled.
    DialogSelectSize none({});
    EXPECT_FALSE(none.ui.okButton->isEnabled());
    EXPECT_EQ(none.ui.sizeList->count(), 0);
}
