// The pattern window's own dialogs offscreen: the memo insertion, the
// answers the main window installs for the window's questions, and the
// click label of the proportion locks.
#include "app/dialogs/DialogCreateRectangle.h"
#include "app/dialogs/DialogEditScale.h"
#include "app/dialogs/DialogSetLineLength.h"
#include "app/dialogs/DialogTranslate.h"
#include "app/dialogs/InsertMemoDlg.h"
#include "app/dialogs/PatternValueDialogs.h"
#include "app/dialogs/ShapeSizeDialogs.h"
#include "app/widgets/ClickLabel.h"
#include "SharedWindow.h"
#include "support/DocumentFixture.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QRadioButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>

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

namespace {

// A document whose editor has a press point and a 2D view that counts its
// redraws; the display unit is put back afterwards.
class ShapeSizeDialogs : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        keptUnit = gLibrary.drawing.displayUnit;
        frame.view2D = &view2D;
        editor.mainFrame = &frame;
        editor.pressPoint = Vector2(10, 20);
    }
    void TearDown() override
    {
        editor.mainFrame = nullptr;
        frame.view2D = nullptr;
        gLibrary.drawing.displayUnit = keptUnit;
        DocumentWithFrame::TearDown();
    }
    // Selects the box's text and types the value as the user would.
    static void Type(QDoubleSpinBox* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    VstTest::RecordingView2D view2D;
    int keptUnit = 4;
};

} // namespace

// The boxes follow the display unit: ranges, starting values and unit
// names; OK stores what is shown in single precision.
TEST_F(ShapeSizeDialogs, TheBoxesShowTheDisplayUnitAndOkKeepsWhatIsShown)
{
    const struct {
        int unit;
        double minimum, maximum, start;
        const char* name;
        float dartMm;    // what OK returns for each untouched distance
        double circle;   // the 20 mm circle shown
    } cases[] = {
        {4, 0.2, 10000, 100, "mm", 100.0f, 20},
        {3, 0.02, 1000, 10, "cm", 100.0f, 2},
        {2, 0.01, 393.7, 3.94, "in", 3.94f * 25.4f, 0.79},
        {0, 0.0, 10, 0.1, "", 100.0f, 0.02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        gLibrary.drawing.displayUnit = c.unit;
        Dialog_Create_Dart dart(nullptr, QString(), &editor);
        dart.show();
        EXPECT_EQ(dart.windowTitle(), "Create Dart");
        for (QDoubleSpinBox* box : {dart.dartLeftWidth, dart.dartRightWidth, dart.dartTopHeight,
                                    dart.dartBottomHeight}) {
            EXPECT_NEAR(box->minimum(), c.minimum, 0.005);
            EXPECT_NEAR(box->maximum(), c.maximum, 0.005);
            EXPECT_DOUBLE_EQ(box->value(), c.start);
        }
        for (QLabel* label : dart.unitLabels) EXPECT_EQ(label->text(), c.name);
        QTest::mouseClick(dart.okButton, Qt::LeftButton);
        EXPECT_EQ(dart.result(), QDialog::Accepted);
        for (double d : {dart.m_LeftWidth, dart.m_RightWidth, dart.m_TopHeight, dart.m_BottomHeight})
            EXPECT_EQ(float(d), c.dartMm);

        // The circle has the same range; 20 mm comes back exactly.
        DialogCreateCircle circle(nullptr, 20.0f, QString(), &editor);
        circle.show();
        EXPECT_EQ(circle.windowTitle(), "Create Circle");
        EXPECT_NEAR(circle.lineEdit_Diameter->minimum(), c.minimum, 0.005);
        EXPECT_NEAR(circle.lineEdit_Diameter->maximum(), c.maximum, 0.005);
        EXPECT_DOUBLE_EQ(circle.lineEdit_Diameter->value(), c.circle);
        EXPECT_EQ(circle.UnitLabelDiameter->text(), c.name);
        QTest::mouseClick(circle.okButton, Qt::LeftButton);
        EXPECT_EQ(circle.result(), QDialog::Accepted);
        EXPECT_EQ(circle.m_Diameter, 20.0f);
    }
}

// Every typed distance moves all four preview points about the press point
// and redraws the window; the preview goes with the dialog.
TEST_F(ShapeSizeDialogs, TheDartPreviewFollowsEveryDistance)
{
    {
        Dialog_Create_Dart dart(nullptr, QString(), &editor);
        dart.show();
        ASSERT_EQ(editor.drawnPoints.size(), 4u);
        EXPECT_EQ(editor.drawnPoints[0], Vector2(10, 120));
        const int redraws = view2D.requests;
        Type(dart.dartTopHeight, "30");
        Type(dart.dartRightWidth, "45.5");
        EXPECT_GT(view2D.requests, redraws);
        EXPECT_EQ(dart.m_TopHeight, 30.0);
        EXPECT_EQ(dart.m_LeftWidth, 100.0);
        EXPECT_EQ(editor.drawnPoints, (std::vector<Vector2>{{10, 50}, {-90, 20}, {10, -80}, {55.5f, 20}}));
        // A digit that would pass the range is not taken.
        Type(dart.dartBottomHeight, "20000");
        EXPECT_EQ(dart.dartBottomHeight->value(), 2000.0);
        EXPECT_EQ(dart.m_BottomHeight, 2000.0);
        QTest::mouseClick(dart.cancelButton, Qt::LeftButton);
        EXPECT_EQ(dart.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(editor.drawnPoints.empty());
    // Without an editor: no preview, the values still kept.
    Dialog_Create_Dart alone(nullptr, QStringLiteral("Dart"), nullptr);
    EXPECT_EQ(alone.windowTitle(), "Dart");
    Type(alone.dartLeftWidth, "12");
    EXPECT_EQ(alone.m_LeftWidth, 12.0);
}

// The circle preview puts the drag point half the diameter to the right of
// the press point on its own height, whatever the drag was before; a
// diameter rounded to nothing in metres stays a circle the window can make.
TEST_F(ShapeSizeDialogs, TheCirclePreviewRadiusIsHalfTheTypedDiameter)
{
    gLibrary.drawing.displayUnit = 3;
    editor.currentPoint = Vector2(13, 24); // a drag with a y part
    DialogCreateCircle circle(nullptr, 5.0f, QString(), &editor);
    circle.show();
    EXPECT_EQ(editor.currentPoint, Vector2(12.5f, 20));
    Type(circle.lineEdit_Diameter, "4");
    EXPECT_EQ(circle.m_Diameter, 40.0f);
    EXPECT_EQ(editor.currentPoint, Vector2(30, 20));
    EXPECT_EQ(view2D.requests > 0, true);

    gLibrary.drawing.displayUnit = 0;
    DialogCreateCircle metres(nullptr, 20.0f, QString(), &editor);
    metres.show();
    Type(metres.lineEdit_Diameter, "0");
    QTest::keyClick(metres.lineEdit_Diameter, Qt::Key_Tab);
    EXPECT_GE(metres.m_Diameter, 0.2f);
}

// The window's questions run these dialogs and answer in millimetres.
TEST_F(ShapeSizeDialogs, TheDartAndCircleQuestionsRunTheirDialogs)
{
    gLibrary.drawing.displayUnit = 3;
    PatternValueDialogs dialogs;
    {
        PresentedDialogs presented([&](STDialog& dialog) {
            if (auto* dart = qobject_cast<Dialog_Create_Dart*>(&dialog)) {
                Type(dart->dartLeftWidth, "2.5");
                QTest::mouseClick(dart->okButton, Qt::LeftButton);
            } else if (auto* circle = qobject_cast<DialogCreateCircle*>(&dialog)) {
                Type(circle->lineEdit_Diameter, "3");
                QTest::mouseClick(circle->okButton, Qt::LeftButton);
            }
        });
        ValueDialogs::DartValues dart;
        dart.left = 1.0f;
        ASSERT_TRUE(dialogs.AskDart(nullptr, &editor, dart));
        EXPECT_EQ(dart.left, 25.0f);
        EXPECT_EQ(dart.up, 100.0f);
        float diameter = 20.0f;
        ASSERT_TRUE(dialogs.AskCircle(nullptr, &editor, diameter));
        EXPECT_EQ(diameter, 30.0f);
        EXPECT_EQ(presented.runs, 2);
    }
    PresentedDialogs cancelled([](STDialog& dialog) { dialog.reject(); });
    float diameter = 20.0f;
    EXPECT_FALSE(dialogs.AskCircle(nullptr, &editor, diameter));
    EXPECT_EQ(diameter, 20.0f);
    ValueDialogs::DartValues dart;
    dart.left = 7.0f;
    EXPECT_FALSE(dialogs.AskDart(nullptr, &editor, dart));
    EXPECT_EQ(dart.left, 7.0f);
    EXPECT_TRUE(editor.drawnPoints.empty());
}

// The lock keeps the ratio of the values shown when it went on; each box
// drives the other once, never back; the preview and the stored sizes
// follow.
TEST_F(ShapeSizeDialogs, TheRectangleLockKeepsTheShownRatio)
{
    {
        DialogCreateRectangle locked(nullptr, QString(), &editor, 100, 50, true, nullptr, false);
        locked.show();
        EXPECT_EQ(locked.windowTitle(), "Create Rectangle");
        ASSERT_EQ(editor.drawnPoints.size(), 4u);
        Type(locked.RectWidth, "30");
        EXPECT_EQ(locked.RectHeight->value(), 15.0);
        EXPECT_EQ(locked.m_Width, 30.0);
        EXPECT_EQ(locked.m_Height, 15.0);
        Type(locked.RectHeight, "40");
        EXPECT_EQ(locked.RectWidth->value(), 80.0);
        EXPECT_EQ(editor.drawnPoints,
                  (std::vector<Vector2>{{-30, 0}, {50, 0}, {50, 40}, {-30, 40}}));
        QTest::mouseClick(locked.okButton, Qt::LeftButton);
        EXPECT_EQ(locked.result(), QDialog::Accepted);
        EXPECT_EQ(locked.m_Width, 80.0);
        EXPECT_EQ(locked.m_Height, 40.0);
    }
    EXPECT_TRUE(editor.drawnPoints.empty());

    // Edited unlocked, then locked: the ratio is that of 60 x 20.
    DialogCreateRectangle free(nullptr, QString(), &editor, 100, 50, false, nullptr, false);
    free.show();
    Type(free.RectWidth, "60");
    EXPECT_EQ(free.RectHeight->value(), 50.0);
    Type(free.RectHeight, "20");
    QTest::mouseClick(free.constrainProportions, Qt::LeftButton);
    EXPECT_TRUE(free.m_ConstrainProportions);
    Type(free.RectWidth, "90");
    EXPECT_EQ(free.RectHeight->value(), 30.0);
    // Off again: the boxes go their own ways.
    QTest::mouseClick(free.constrainProportions, Qt::LeftButton);
    Type(free.RectWidth, "10");
    EXPECT_EQ(free.RectHeight->value(), 30.0);
    QTest::mouseClick(free.cancelButton, Qt::LeftButton);
    EXPECT_EQ(free.result(), QDialog::Rejected);
}

// An explicit centre holds the preview while the user types; every press
// into a box selects its whole text, also the second.
TEST_F(ShapeSizeDialogs, TheRectanglePreviewsAboutItsCentreAndPressesSelectTheText)
{
    const Vector2 centre(300, 400);
    DialogCreateRectangle graphic(nullptr, QStringLiteral("Add Graphic"), &editor, 40, 20, true,
                                  &centre, true);
    graphic.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graphic));
    EXPECT_EQ(graphic.windowTitle(), "Add Graphic");
    EXPECT_EQ(editor.drawnPoints.front(), Vector2(280, 390));
    Type(graphic.RectWidth, "80");
    EXPECT_EQ(editor.drawnPoints,
              (std::vector<Vector2>{{260, 380}, {340, 380}, {340, 420}, {260, 420}}));
    auto* edit = graphic.RectHeight->findChild<QLineEdit*>(QStringLiteral("qt_spinbox_lineedit"));
    ASSERT_NE(edit, nullptr);
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        edit->deselect();
        QTest::mouseClick(edit, Qt::LeftButton);
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
}

// The window's rectangle question runs the dialog and answers in
// millimetres; cancelled, the sizes stay and the preview is gone.
TEST_F(ShapeSizeDialogs, TheRectangleQuestionRunsItsDialog)
{
    gLibrary.drawing.displayUnit = 3;
    PatternValueDialogs dialogs;
    const Vector2 centre(5, 5);
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        PresentedDialogs presented([&](STDialog& dialog) {
            auto* rectangle = qobject_cast<DialogCreateRectangle*>(&dialog);
            ASSERT_NE(rectangle, nullptr);
            EXPECT_EQ(editor.drawnPoints.front(), Vector2(-45, -20));
            Type(rectangle->RectWidth, "2");
            QTest::mouseClick(ok ? rectangle->okButton : rectangle->cancelButton, Qt::LeftButton);
        });
        float width = 100, height = 50;
        EXPECT_EQ(dialogs.AskRectangle(nullptr, &editor, QString(), true, &centre, width, height), ok);
        EXPECT_EQ(width, ok ? 20.0f : 100.0f);
        EXPECT_EQ(height, ok ? 10.0f : 50.0f);
        EXPECT_TRUE(editor.drawnPoints.empty());
    }
}

namespace {

// A 100 mm square whose bottom line is hovered 40 mm from its start.
class SplitLineDialog : public ShapeSizeDialogs {
protected:
    void SetUp() override
    {
        ShapeSizeDialogs::SetUp();
        fabric = NewFabric("SplitFabric");
        square = Hovered(VstTest::AddRectanglePattern(editor, fabric, 0, 0, 100, 100), 0.4f);
    }
    void TearDown() override
    {
        editor.pickedShape = nullptr;
        VstTest::ReleaseEditorPatterns(editor);
        ShapeSizeDialogs::TearDown();
    }
    Pattern* Hovered(Pattern* pattern, float t)
    {
        editor.pickedShape = pattern;
        pattern->HoveredLine = pattern->Lines[0];
        pattern->HoveredParameter = t;
        pattern->HoveredPosition = pattern->Lines[0]->GetPointAt(t);
        return pattern;
    }
    using Set = std::array<double, 4>; // length #1, length #2, ratio #1, ratio #2
    static Set Shown(const DialogSetLineLength& d)
    {
        return {d.lengthSpinBox0->value(), d.lengthSpinBox1->value(), d.ratioSpinBox0->value(),
                d.ratioSpinBox1->value()};
    }

    Fabric* fabric = nullptr;
    Pattern* square = nullptr;
    VstTest::ScriptedMessages messages;
};

} // namespace

// The fields a 100 mm line split at 40 mm opens with, in millimetres and
// centimetres: the ratio bounds keep the 0.55 mm piece whatever the unit.
TEST_F(SplitLineDialog, OpensWithTheSplitAndItsBounds)
{
    for (int unit : {4, 3}) {
        SCOPED_TRACE(unit);
        gLibrary.drawing.displayUnit = unit;
        const double u = unit == 3 ? 10.0 : 1.0;
        DialogSetLineLength d(nullptr, &editor, 40.0f, 60.0f);
        EXPECT_EQ(d.windowTitle(), "Split Line");
        EXPECT_EQ(Shown(d), (Set{40 / u, 60 / u, 40, 60}));
        EXPECT_EQ(d.totalLength->value(), 100 / u);
        EXPECT_FALSE(d.totalLength->isEnabled());
        EXPECT_EQ(d.lengthOfLine_SpinBox->value(), 40 / u);
        EXPECT_EQ(d.lineSize_SpinBox->value(), 2);
        EXPECT_EQ(d.lengthSpinBox0->suffix(), unit == 3 ? " cm" : " mm");
        EXPECT_EQ(d.ratioSpinBox1->suffix(), " %");
        EXPECT_NEAR(d.lengthSpinBox1->minimum(), unit == 3 ? 0.05 : 0.55, 1e-9);
        EXPECT_EQ(d.lengthSpinBox1->maximum(), 100 / u);
        EXPECT_NEAR(d.ratioSpinBox0->minimum(), 0.55, 1e-9);
        EXPECT_NEAR(d.ratioSpinBox0->maximum(), 99.45, 1e-9);
        EXPECT_TRUE(d.twoLinesFrame->isEnabled());
        EXPECT_FALSE(d.byLengthFrame->isEnabled());
        EXPECT_NEAR(square->HoveredParameter, 0.4f, 1e-6f);
    }
}

// Each accepted two-lines value sets the others; a refused one puts the
// whole last accepted set back, and the preview stays there.
TEST_F(SplitLineDialog, TwoLinesKeepOneConsistentSet)
{
    DialogSetLineLength d(nullptr, &editor, 40.0f, 60.0f);
    d.show();
    Type(d.ratioSpinBox0, "30");
    EXPECT_EQ(Shown(d), (Set{30, 70, 30, 70}));
    EXPECT_NEAR(square->HoveredParameter, 0.3f, 1e-6f);
    Type(d.lengthSpinBox1, "75");
    EXPECT_EQ(Shown(d), (Set{25, 75, 25, 75}));
    // The split 0.2 mm from the end is refused: all four go back together.
    d.lengthSpinBox0->setValue(99.8);
    EXPECT_EQ(Shown(d), (Set{25, 75, 25, 75}));
    EXPECT_NEAR(square->HoveredParameter, 0.25f, 1e-6f);
    Type(d.ratioSpinBox1, "99.4");
    EXPECT_EQ(Shown(d), (Set{0.6, 99.4, 0.6, 99.4}));
    EXPECT_TRUE(messages.Shown().empty()) << "two-lines refusals say nothing";
}

// The piece length and the count, with their refusals and messages.
TEST_F(SplitLineDialog, PiecesAndEqualLinesAreRefusedWithTheirMessages)
{
    DialogSetLineLength d(nullptr, &editor, 40.0f, 60.0f);
    d.show();
    d.radioSplitLength->click();
    EXPECT_TRUE(d.byLengthFrame->isEnabled());
    EXPECT_FALSE(d.radioSplitLine->isChecked());
    EXPECT_EQ(square->PendingInsertPositions.size(), 2u) << "at 40 and 80";
    d.lengthOfLine_SpinBox->setValue(100); // the whole line
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "A too short line can be generated. Please reset the length.");
    EXPECT_EQ(d.lengthOfLine_SpinBox->value(), 40.0);
    // Reversed: laid so the last piece ends at the line's end.
    d.inverseDirection->setChecked(true);
    EXPECT_TRUE(square->SplitEqualParts);
    ASSERT_EQ(square->PendingInsertPositions.size(), 2u);
    EXPECT_LT((square->PendingInsertPositions[0] - square->Lines[0]->GetPointAt(0.2f)).Length(), 1e-3f);

    d.radioSplitUniform->click();
    EXPECT_TRUE(d.uniformFrame->isEnabled());
    EXPECT_FALSE(d.byLengthFrame->isEnabled());
    d.lineSize_SpinBox->setValue(4);
    EXPECT_EQ(square->PendingInsertPositions.size(), 3u);
    d.lineSize_SpinBox->setValue(1);
    EXPECT_EQ(d.lineSize_SpinBox->value(), 2);
    EXPECT_EQ(square->PendingInsertPositions.size(), 1u);
    EXPECT_EQ(messages.Shown().size(), 1u);

    // On a 20 mm line 99 lines would leave 0.2 mm pieces.
    Pattern* small = Hovered(VstTest::AddRectanglePattern(editor, fabric, 300, 0, 20, 20), 0.5f);
    DialogSetLineLength s(nullptr, &editor, 10.0f, 10.0f);
    s.show();
    s.radioSplitUniform->click();
    s.lineSize_SpinBox->setValue(5);
    s.lineSize_SpinBox->setValue(99);
    EXPECT_EQ(s.lineSize_SpinBox->value(), 5);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[1].text,
              "A too short line can be generated. Please reset the number of segments");
    EXPECT_EQ(small->PendingInsertPositions.size(), 4u);
}

// The window's split question runs the dialog: OK answers yes with the
// typed split previewed; CANCEL no.
TEST_F(SplitLineDialog, TheSplitQuestionRunsItsDialog)
{
    PatternValueDialogs dialogs;
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        PresentedDialogs presented([&](STDialog& dialog) {
            auto* split = qobject_cast<DialogSetLineLength*>(&dialog);
            ASSERT_NE(split, nullptr);
            Type(split->ratioSpinBox0, "20");
            QTest::mouseClick(ok ? split->okButton : split->cancelButton, Qt::LeftButton);
        });
        EXPECT_EQ(dialogs.AskLineLength(nullptr, &editor, 40.0f, 60.0f), ok);
        EXPECT_NEAR(square->HoveredParameter, 0.2f, 1e-6f);
    }
}

// The seam line's new length in mode 9: both rows kept in step about the
// length R it was opened with, in the direction it was opened with.
TEST_F(ShapeSizeDialogs, TheMoveDistanceRowsKeepInStepAboutTheOpeningLength)
{
    const struct {
        float total, distance;
        const char* typed; // into the distance box, then into the length box
        double shownTotal, shownDistance;
        std::array<double, 4> then; // length after distance 30, distance after lengths 90, 110
    } cases[] = {
        {80, -20, "", 80, 20, {70, 10, -10, 0}},
        {120, 20, "", 120, 20, {130, -10, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        DialogTranslate d(nullptr, c.total, c.distance, 9, false);
        d.show();
        EXPECT_TRUE(d.distanceSpinBox->isVisible());
        EXPECT_TRUE(d.lengthSpinBox->isVisible());
        EXPECT_EQ(d.lengthSpinBox->value(), c.shownTotal);
        EXPECT_EQ(d.distanceSpinBox->value(), c.shownDistance);
        Type(d.distanceSpinBox, "30");
        EXPECT_EQ(d.lengthSpinBox->value(), c.then[0]);
        Type(d.lengthSpinBox, "90");
        EXPECT_EQ(d.distanceSpinBox->value(), c.then[1]);
        Type(d.lengthSpinBox, "110");
        EXPECT_EQ(d.distanceSpinBox->value(), c.then[2]);
        // Nothing is stored before OK.
        EXPECT_EQ(d.m_TotalLength, c.total);
        QTest::mouseClick(d.okButton, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.m_TotalLength, 110.0f);
        EXPECT_EQ(d.m_Distance, float(c.then[2]));
    }
}

// The other modes: one row each, never in step, the hidden value stored as
// 0; Shift followed while the dialog has the keyboard.
TEST_F(ShapeSizeDialogs, TheMoveDistanceShowsOneRowOutsideTheSeamTool)
{
    gLibrary.drawing.displayUnit = 3;
    DialogTranslate move(nullptr, 0.0f, 35.5f, 7, true);
    move.show();
    EXPECT_EQ(move.windowTitle(), "Moving Distance");
    EXPECT_FALSE(move.lengthSpinBox->isVisible());
    EXPECT_TRUE(move.distanceSpinBox->isVisible());
    EXPECT_DOUBLE_EQ(move.distanceSpinBox->value(), 3.55);
    EXPECT_EQ(move.distanceSpinBox->minimum(), -1000.0);
    EXPECT_EQ(move.lengthSpinBox->maximum(), 10000.0);
    EXPECT_EQ(move.distanceUnitLabel->text(), "cm");
    EXPECT_TRUE(move.m_ShiftPressed);
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(&move, &shiftUp);
    EXPECT_FALSE(move.m_ShiftPressed);
    Type(move.distanceSpinBox, "5");
    EXPECT_EQ(move.lengthSpinBox->value(), 0.0);
    QTest::keyClick(move.distanceSpinBox, Qt::Key_Return);
    EXPECT_EQ(move.result(), QDialog::Accepted);
    EXPECT_EQ(move.m_Distance, 50.0f);
    EXPECT_EQ(move.m_TotalLength, 0.0f);

    gLibrary.drawing.displayUnit = 4;
    DialogTranslate sewing(nullptr, 64.0f, 64.0f, 6, false);
    sewing.show();
    EXPECT_EQ(sewing.windowTitle(), "Create Sewing Line");
    EXPECT_EQ(sewing.lengthLabel->text(), "Length");
    EXPECT_FALSE(sewing.distanceSpinBox->isVisible());
    EXPECT_EQ(sewing.lengthSpinBox->value(), 64.0);
    // A key pressed with Shift alone held sets it; with Ctrl too it does not.
    QKeyEvent withCtrl(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    QCoreApplication::sendEvent(&sewing, &withCtrl);
    EXPECT_FALSE(sewing.m_ShiftPressed);
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&sewing, &shifted);
    EXPECT_TRUE(sewing.m_ShiftPressed);
    QTest::mouseClick(sewing.cancelButton, Qt::LeftButton);
    EXPECT_EQ(sewing.result(), QDialog::Rejected);
    EXPECT_EQ(sewing.m_TotalLength, 64.0f);
}

// The window's move question runs the dialog: the typed distance and the
// Shift state come back on OK only.
TEST_F(ShapeSizeDialogs, TheMoveQuestionRunsItsDialog)
{
    PatternValueDialogs dialogs;
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        PresentedDialogs presented([&](STDialog& dialog) {
            auto* move = qobject_cast<DialogTranslate*>(&dialog);
            ASSERT_NE(move, nullptr);
            Type(move->distanceSpinBox, "50");
            QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
            QCoreApplication::sendEvent(move, &shiftUp);
            QTest::mouseClick(ok ? move->okButton : move->cancelButton, Qt::LeftButton);
        });
        ValueDialogs::TranslateValues values;
        values.distance = 30.0f;
        values.keepOpen = true;
        EXPECT_EQ(dialogs.AskTranslate(nullptr, 7, values), ok);
        EXPECT_EQ(values.distance, ok ? 50.0f : 30.0f);
        EXPECT_EQ(values.keepOpen, !ok);
    }
}

namespace {

// A 500 x 300 pattern selected in the transform tool, a box handle pressed.
class ScaleDialog : public SplitLineDialog {
protected:
    void SetUp() override
    {
        SplitLineDialog::SetUp();
        editor.pickedShape = nullptr;
        piece = VstTest::AddRectanglePattern(editor, fabric, 0, 0, 500, 300);
        editor.SetToolMode(19);
        gLibrary.DeselectAll();
        piece->Select();
        piece->SelectAllPointsAndLines();
        editor.RecentreTransformBox();
        editor.dragPivot = Vector2(0, 0);
    }
    void TearDown() override
    {
        editor.ResetEditState();
        SplitLineDialog::TearDown();
    }
    // The x and y extents of the piece's first preview copy over the piece's.
    Vector2 CopyScale()
    {
        auto extent = [](const Shape2D& shape) {
            Vector2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
            for (const Point* p : shape.Points) {
                const Vector2 w = TransformPoint2D(shape.GetWorldMatrix(), p->position);
                low = Vector2(std::min(low.x, w.x), std::min(low.y, w.y));
                high = Vector2(std::max(high.x, w.x), std::max(high.y, w.y));
            }
            return high - low;
        };
        if (editor.previewShapes.empty()) return Vector2();
        const Vector2 copy = extent(*editor.previewShapes[0]), live = extent(*piece);
        return Vector2(copy.x / live.x, copy.y / live.y);
    }
    std::unique_ptr<DialogEditScale> Open(int handle, Vector2 percent, Vector2 size)
    {
        editor.transformBox.PressedHandle = handle;
        const float p[2] = {percent.x, percent.y}, d[2] = {size.x, size.y};
        auto dialog = std::make_unique<DialogEditScale>(nullptr, &editor, p, d, false);
        dialog->show();
        return dialog;
    }
    Pattern* piece = nullptr;
};

} // namespace

// Linked: a typed percentage scales both groups and the copies from the
// unscaled state; a result past the dimension range puts the percentages
// back and the preview at the start.
TEST_F(ScaleDialog, LinkedEditsScaleBothGroupsAndTheCopies)
{
    auto d = Open(4, {100, 100}, {500, 300});
    EXPECT_EQ(d->windowTitle(), "Transform");
    EXPECT_TRUE(d->m_ConstrainProportions);
    EXPECT_TRUE(d->per_constrainProportions->isVisible());
    EXPECT_TRUE(editor.previewShapes.empty()) << "no preview before the first edit";
    Type(d->per_Width, "150");
    EXPECT_EQ(d->per_Height->value(), 150.0);
    EXPECT_EQ(d->dim_Width->value(), 750.0);
    EXPECT_EQ(d->dim_Height->value(), 450.0);
    EXPECT_LT((CopyScale() - Vector2(1.5f, 1.5f)).Length(), 1e-3f);
    // The dimensions drive the percentages back; the copies never compound.
    Type(d->dim_Height, "300");
    EXPECT_EQ(d->per_Height->value(), 100.0);
    EXPECT_EQ(d->per_Width->value(), 100.0);
    EXPECT_LT((CopyScale() - Vector2(1, 1)).Length(), 1e-3f);

    auto far = Open(4, {100, 100}, {80000, 300});
    far->per_Width->setValue(200);
    EXPECT_EQ(far->per_Width->value(), 100.0);
    EXPECT_EQ(far->per_Height->value(), 100.0);
    EXPECT_EQ(far->dim_Width->value(), 80000.0);
    EXPECT_LT((CopyScale() - Vector2(1, 1)).Length(), 1e-3f);
}

// A width handle offers the width only; the lock switched on again takes
// the ratio shown then.
TEST_F(ScaleDialog, OneAxisHandlesAndTheLockRatio)
{
    auto d = Open(3, {100, 100}, {500, 300}); // the right side: width only
    EXPECT_FALSE(d->frame_per_height->isVisible());
    EXPECT_FALSE(d->frame_dim_height->isVisible());
    EXPECT_FALSE(d->per_constrainProportions->isVisible());
    EXPECT_EQ(d->focusWidget(), static_cast<QWidget*>(d->per_Width));
    EXPECT_FALSE(d->m_ConstrainProportions);
    Type(d->per_Width, "120");
    EXPECT_EQ(d->dim_Width->value(), 600.0);
    EXPECT_EQ(d->per_Height->value(), 100.0);
    EXPECT_EQ(d->dim_Height->value(), 300.0);

    auto linked = Open(4, {100, 100}, {500, 300});
    QTest::mouseClick(linked->per_constrainProportions, Qt::LeftButton);
    EXPECT_FALSE(linked->m_ConstrainProportions);
    Type(linked->per_Width, "120");
    EXPECT_EQ(linked->per_Height->value(), 100.0);
    QTest::mouseClick(linked->dim_constrainProportions, Qt::LeftButton);
    EXPECT_TRUE(linked->m_ConstrainProportions);
    Type(linked->per_Height, "50");
    EXPECT_EQ(linked->per_Width->value(), 60.0);

    gLibrary.drawing.displayUnit = 3;
    auto cm = Open(4, {100, 100}, {500, 300});
    EXPECT_NEAR(cm->dim_Width->minimum(), 0.02, 1e-9);
    EXPECT_EQ(cm->dim_Width->maximum(), 10000.0);
    EXPECT_EQ(cm->dim_Width->value(), 50.0);
    EXPECT_EQ(cm->dim_Height_Label->text(), "cm");
}

// The window's scale question runs the dialog and answers the typed
// percentages on OK only.
TEST_F(ScaleDialog, TheScaleQuestionRunsItsDialog)
{
    editor.transformBox.PressedHandle = 4;
    PatternValueDialogs dialogs;
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        PresentedDialogs presented([&](STDialog& dialog) {
            auto* scale = qobject_cast<DialogEditScale*>(&dialog);
            ASSERT_NE(scale, nullptr);
            Type(scale->per_Width, "80");
            QTest::mouseClick(ok ? scale->okButton : scale->cancelButton, Qt::LeftButton);
        });
        Vector2 percentages(100, 100);
        EXPECT_EQ(dialogs.AskScale(nullptr, &editor, false, Vector2(500, 300), percentages), ok);
        EXPECT_EQ(percentages, ok ? Vector2(80, 80) : Vector2(100, 100));
    }
}
