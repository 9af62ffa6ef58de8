// The message dialog in the program's look: every kind's buttons sized to
// their texts, in a frameless window kept on top.
#include "ProgramLook.h"

#include "core/DialogMessageBox.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

class MessageBoxInProgramLook : public ::testing::Test {
protected:
    VstTest::ProgramLook look;
};

// Each button as wide as its text and icon ask, inside the dialog: with the
// buttons' sheet applied before they were added, every button took the
// sheet's fixed width and "REPORT CRASH" was cut.
TEST_F(MessageBoxInProgramLook, EveryKindSizesEachButtonToItsText)
{
    for (int kind : {0, 1, 2, 3, 4, 6, 7, 8, 9}) {
        SCOPED_TRACE(kind);
        DialogMessageBox box(QStringLiteral("File Version SDK Version Warning"), kind, nullptr, QString());
        box.show();
        ASSERT_FALSE(box.grab().isNull());
        const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
        EXPECT_FALSE(buttons.isEmpty());
        auto asked = [](const QPushButton* b) {
            return b->fontMetrics().horizontalAdvance(b->text()) + (b->icon().isNull() ? 0 : b->iconSize().width());
        };
        for (const QPushButton* a : buttons) {
            SCOPED_TRACE(a->text().toStdString());
            EXPECT_GT(a->width(), asked(a));
            EXPECT_TRUE(box.rect().contains(a->mapTo(&box, a->rect().bottomRight())));
            // A few pixels more text may round to the same width.
            for (const QPushButton* b : buttons)
                if (asked(a) + 10 < asked(b)) EXPECT_LT(a->width(), b->width()) << b->text().toStdString();
        }
        EXPECT_EQ(box.windowFlags(), Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
}

} // namespace
