// The list selector on the real dialog, offscreen: the caller takes the
// current row after OK, nothing when no row is current; CANCEL rejects.
#include "app/dialogs/SaveOption.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Sartorine;

TEST(DialogSelector, OkGivesTheCurrentRowOrNothing)
{
    const struct {
        int current; // -1: none made current
        bool ok;
    } cases[] = {{-1, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        DialogSelector selector;
        EXPECT_EQ(selector.windowTitle(), "Selector");
        for (const char* entry : {"skin", "body", "hair"}) selector.listWidget->addItem(entry);
        if (c.current >= 0) selector.listWidget->setCurrentRow(c.current);
        selector.show();
        QTest::mouseClick(c.ok ? selector.okButton : selector.cancelButton, Qt::LeftButton);
        EXPECT_FALSE(selector.isVisible());
        EXPECT_EQ(selector.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(selector.listWidget->currentRow(), c.current);
        EXPECT_EQ(selector.listWidget->currentItem() != nullptr, c.current >= 0);
    }
    // An empty list closes on either button.
    DialogSelector empty;
    empty.show();
    QTest::mouseClick(empty.okButton, Qt::LeftButton);
    EXPECT_EQ(empty.result(), QDialog::Accepted);
    EXPECT_EQ(empty.listWidget->currentItem(), nullptr);
}
