// The pattern window's own dialogs offscreen: the memo insertion, the
// answers the main window installs for the window's questions, and the
// click label of the proportion locks.
#include "app/dialogs/InsertMemoDlg.h"
#include "app/dialogs/PatternValueDialogs.h"
#include "app/widgets/ClickLabel.h"
#include "SharedWindow.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// Answers every STDialog run with what the test does to it; put back at
// the end of the test.
class PresentedDialogs {
public:
    explicit PresentedDialogs(std::function<void(STDialog&)> act)
    {
        kept = STDialog::SetPresenter([this, act](STDialog& dialog) {
            ++runs;
            dialog.show();
            act(dialog);
            return dialog.result();
        });
    }
    ~PresentedDialogs() { STDialog::SetPresenter(kept); }
    int runs = 0;

private:
    STDialog::Presenter kept;
};

// A label inside a parent that counts the presses reaching it.
class PressCountingParent : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

} // namespace

TEST(InsertMemoDlg, OkGivesTheTypedLinesAndEveryOtherEndRejects)
{
    InsertMemoDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Memo Insertion");
    EXPECT_EQ(dialog.okButton->text(), "OK");
    EXPECT_EQ(dialog.cancelButton->text(), "CANCEL");
    EXPECT_TRUE(dialog.plainTextEdit->toPlainText().isEmpty());
    QTest::keyClicks(dialog.plainTextEdit, "first");
    QTest::keyClick(dialog.plainTextEdit, Qt::Key_Return);
    QTest::keyClicks(dialog.plainTextEdit, "second");
    EXPECT_TRUE(dialog.isVisible()) << "Return is a line break, not OK";
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.plainTextEdit->toPlainText(), "first\nsecond");

    InsertMemoDlg other;
    other.show();
    QTest::mouseClick(other.cancelButton, Qt::LeftButton);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    InsertMemoDlg closed;
    closed.show();
    closed.close();
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

// The memo question runs the program's dialog: OK, even with an empty box,
// answers its text; CANCEL leaves the caller's text alone.
TEST(PatternValueDialogs, TheMemoIsAskedInTheMemoDialog)
{
    PatternValueDialogs dialogs;
    const struct {
        const char* typed;
        bool ok;
        bool answer;
        const char* text;
    } cases[] = {
        {"a note\ton a line", true, true, "a note\ton a line"},
        {"", true, true, ""},
        {"thrown away", false, false, "kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PresentedDialogs presented([&](STDialog& dialog) {
            auto* memo = qobject_cast<InsertMemoDlg*>(&dialog);
            ASSERT_NE(memo, nullptr);
            EXPECT_EQ(memo->parentWidget(), nullptr);
            QTest::keyClicks(memo->plainTextEdit, QString::fromUtf8(c.typed));
            QTest::mouseClick(c.ok ? memo->okButton : memo->cancelButton, Qt::LeftButton);
        });
        QWidget parent;
        QString text = QStringLiteral("kept");
        EXPECT_EQ(dialogs.AskMemo(&parent, text), c.answer);
        EXPECT_EQ(presented.runs, 1);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

// Every press, of any button, is a click that stays with the label; a
// double click is two.
TEST(ClickLabel, EveryPressIsAClickThatStaysWithTheLabel)
{
    PressCountingParent parent;
    parent.resize(100, 100);
    auto* label = new ClickLabel(&parent);
    label->setGeometry(10, 10, 40, 20);
    parent.show();
    QSignalSpy clicks(label, &ClickLabel::clicked);
    QTest::mousePress(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton);
    QTest::mousePress(label, Qt::RightButton);
    QTest::mouseRelease(label, Qt::RightButton);
    EXPECT_EQ(clicks.count(), 2);
    // A double click as the window system sends it: press, release, the
    // double-click event, release.
    const QPoint at(5, 5);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, label->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(label, &event);
    }
    EXPECT_EQ(clicks.count(), 4);
    EXPECT_EQ(parent.presses, 0);
}

class WindowValueDialogs : public ::testing::Test {
protected:
    void TearDown() override { VstTest::SharedWindow::Done(); }
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }
};

// While the main window lives, the pattern window's questions are its own.
TEST_F(WindowValueDialogs, TheMainWindowInstallsThem)
{
    VstTest::SharedWindow::Get();
    EXPECT_NE(dynamic_cast<PatternValueDialogs*>(&Dialogs()), nullptr);
}
