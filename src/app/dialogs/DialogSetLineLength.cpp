/*
 * Lets the user describe a line split in one of three ways and has the editor check and preview
 * each value as it changes. The constructor builds the form, fills the boxes from the two lengths
 * and starts in two-lines mode. From then on each value slot follows one pattern: disconnect the
 * value signals, convert to millimetres or a count, ask the editor, keep the value or restore the
 * last accepted one, redraw and reconnect. The total length is fixed for the dialog's life, and
 * the last accepted values are what a refusal falls back to. OK stores nothing here, as the result
 * is the preview held by the editor.
 */
#include "app/dialogs/DialogSetLineLength.h"

#include "app/widgets/STFrame.h"
#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/shapes/Shape2D.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

// The editor's closeness limit of a split point to the line's ends.
constexpr float kShortestSplitPiece = 0.55f; // mm

// Two decimals mean that a value read back can differ slightly from the one set. The range is left
// to the caller, who must set it before the value: Qt's default of 0 to 99.99 would cut a length
// of 150 down to 99.99.
QDoubleSpinBox* SplitLengthBox(QWidget* parent, const char* name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setDecimals(2);
    return box;
}

// The sub-frame keeps its own name, which its style goes by.
QFrame* SplitInnerFrame(QWidget* parent)
{
    auto* frame = new STSubFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QLabel* SplitLabel(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

using SplitDoubleSignal = void (QDoubleSpinBox::*)(double);
using SplitIntSignal = void (QSpinBox::*)(int);
// Where valueChanged is overloaded, as in Qt 5, the typed pointer picks the numeric version.
// Connecting and disconnecting through the same constant also ensures that both name the same
// signal.
const SplitDoubleSignal kSplitDoubleChanged = &QDoubleSpinBox::valueChanged;
const SplitIntSignal kSplitIntChanged = &QSpinBox::valueChanged;

} // namespace

// Multiply a box value by this to get millimetres, divide millimetres by it to get a box value.
// With centimetres as the display unit it would be 10, so 25 mm shows as 2.5. This relies on the
// conversion being a plain scale without an offset.
float DialogSetLineLength::UnitFactor() { return gLibrary.FromDisplayUnit(1.0f); }

// The order at the end matters: ranges before values, values before the last accepted set, and
// that set before the first proposal, which may need to restore it. The value signals stay
// unconnected while the boxes are filled, so no slot runs on a half-filled form.
DialogSetLineLength::DialogSetLineLength(QWidget* parent, PatternEditor* patternEditor,
                                         float firstLength, float secondLength)
    : STDialog(parent)
{
    setObjectName(QStringLiteral("SetLineLengthDialog"));
    resize(376, 391);
    setSizeGripEnabled(true);
    setWindowTitle(tr("Split Line"));

    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(10);
    column->setContentsMargins(4, 4, 4, 10);
    auto* outer = new STOutterFrame(this);
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(outer);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(20, 20, 20, 10);
    column->addWidget(outer);

    radioSplitLine = new QRadioButton(tr("Split into two lines"), outer);
    radioSplitLine->setObjectName(QStringLiteral("radioSplitLine"));
    radioSplitLine->setChecked(true);
    grid->addWidget(radioSplitLine, 0, 0);
    twoLinesFrame = SplitInnerFrame(outer);
    auto* twoGrid = new QGridLayout(twoLinesFrame);
    lengthSpinBox0 = SplitLengthBox(twoLinesFrame, "lengthSpinBox0");
    ratioSpinBox0 = SplitLengthBox(twoLinesFrame, "ratioSpinBox0");
    lengthSpinBox1 = SplitLengthBox(twoLinesFrame, "lengthSpinBox1");
    ratioSpinBox1 = SplitLengthBox(twoLinesFrame, "ratioSpinBox1");
    twoGrid->addWidget(SplitLabel(tr("Length #1"), twoLinesFrame), 0, 0);
    twoGrid->addWidget(lengthSpinBox0, 0, 1);
    twoGrid->addWidget(SplitLabel(tr("Ratio #1"), twoLinesFrame), 0, 2);
    twoGrid->addWidget(ratioSpinBox0, 0, 3);
    twoGrid->addWidget(SplitLabel(tr("Length #2"), twoLinesFrame), 1, 0);
    twoGrid->addWidget(lengthSpinBox1, 1, 1);
    twoGrid->addWidget(SplitLabel(tr("Ratio #2"), twoLinesFrame), 1, 2);
    twoGrid->addWidget(ratioSpinBox1, 1, 3);
    grid->addWidget(twoLinesFrame, 1, 0);

    radioSplitLength = new QRadioButton(tr("Split by length"), outer);
    radioSplitLength->setObjectName(QStringLiteral("radioSplitLength"));
    grid->addWidget(radioSplitLength, 2, 0);
    byLengthFrame = SplitInnerFrame(outer);
    auto* lengthGrid = new QGridLayout(byLengthFrame);
    lengthOfLine_SpinBox = SplitLengthBox(byLengthFrame, "lengthOfLine_SpinBox");
    lengthOfLine_SpinBox->setMinimumWidth(90);
    inverseDirection = new QCheckBox(tr("Reverse direction"), byLengthFrame);
    inverseDirection->setObjectName(QStringLiteral("inverseDirection"));
    lengthGrid->addWidget(SplitLabel(tr("Segment length"), byLengthFrame), 0, 0);
    lengthGrid->addWidget(lengthOfLine_SpinBox, 0, 1);
    lengthGrid->addWidget(inverseDirection, 1, 0, 1, 2);
    grid->addWidget(byLengthFrame, 3, 0);

    radioSplitUniform = new QRadioButton(tr("Uniform split"), outer);
    radioSplitUniform->setObjectName(QStringLiteral("radioSplitUniform"));
    grid->addWidget(radioSplitUniform, 4, 0);
    uniformFrame = SplitInnerFrame(outer);
    auto* uniformGrid = new QGridLayout(uniformFrame);
    lineSize_SpinBox = new QSpinBox(uniformFrame);
    lineSize_SpinBox->setObjectName(QStringLiteral("lineSize_SpinBox"));
    lineSize_SpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineSize_SpinBox->setMinimumWidth(80);
    uniformGrid->addWidget(SplitLabel(tr("Number of lines"), uniformFrame), 0, 0);
    uniformGrid->addWidget(lineSize_SpinBox, 0, 1);
    grid->addWidget(uniformFrame, 5, 0);

    auto* totalRow = new QHBoxLayout;
    totalRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    totalRow->addWidget(SplitLabel(tr("Total Length"), outer));
    totalLength = SplitLengthBox(outer, "totalLength");
    totalLength->setMinimumWidth(120);
    totalRow->addWidget(totalLength);
    grid->addLayout(totalRow, 6, 0);
    column->addItem(new QSpacerItem(20, 53, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")),
                               tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")), tr("CANCEL"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* button : {okButton, cancelButton}) {
        button->setMinimumSize(73, 29);
        buttons->addWidget(button);
    }
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(buttons);
    titleBar = InstallTitleBar();

    editor = patternEditor;
    // Stays constant from here on; editing a length or ratio moves the split point and never
    // changes the sum.
    total = firstLength + secondLength;
    const float u = UnitFactor();
    const QString unit = QStringLiteral(" ") + gLibrary.GetUnitName();
    for (QDoubleSpinBox* box : {lengthSpinBox0, lengthSpinBox1}) {
        // The maximum is the whole line, so a length that leaves almost nothing for the other part
        // can still be entered; the editor's answer in ProposeTwoLines then decides.
        box->setMaximum(double(total / u));
        box->setMinimum(double(kShortestSplitPiece / u));
        box->setSuffix(unit);
    }
    // The shortest piece as a percentage of the line: for 110 mm it is 100 * 0.55 / 110 = 0.5, so
    // the ratios run from 0.5 to 99.5. A total of zero skips the division and leaves 0 to 100.
    const float shortestRatio = total > 0.0f ? 100.0f * kShortestSplitPiece / total : 0.0f;
    for (QDoubleSpinBox* box : {ratioSpinBox0, ratioSpinBox1}) {
        box->setMaximum(double(100.0f - shortestRatio));
        box->setMinimum(double(shortestRatio));
        box->setSuffix(QStringLiteral(" %"));
    }
    lengthSpinBox0->setValue(double(firstLength / u));
    lengthSpinBox1->setValue(double(secondLength / u));
    ratioSpinBox0->setValue(total > 0.0f ? double(100.0f * firstLength / total) : 0.0);
    ratioSpinBox1->setValue(total > 0.0f ? double(100.0f * secondLength / total) : 0.0);
    // Read back from the boxes instead of taken from the arguments, so the set holds what is
    // really displayed after rounding and clamping.
    lastLength0 = float(lengthSpinBox0->value());
    lastLength1 = float(lengthSpinBox1->value());
    lastRatio0 = float(ratioSpinBox0->value());
    lastRatio1 = float(ratioSpinBox1->value());
    lengthOfLine_SpinBox->setMaximum(double(total / u));
    lengthOfLine_SpinBox->setMinimum(double(kShortestSplitPiece / u));
    lengthOfLine_SpinBox->setValue(double(firstLength / u));
    lengthOfLine_SpinBox->setSuffix(unit);
    lastSegment = float(lengthOfLine_SpinBox->value());
    totalLength->setMaximum(double(total / u));
    totalLength->setMinimum(0.0);
    totalLength->setValue(double(total / u));
    totalLength->setSuffix(unit);
    // For display only: the total is never read back from this box.
    totalLength->setEnabled(false);
    totalLength->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A 1 can be entered, but the slot for the line count raises it to 2.
    lineSize_SpinBox->setMinimum(1);
    lineSize_SpinBox->setValue(2);
    lastCount = 2;

    // Puts the frames into their starting state and asks the editor for the first preview. It
    // needs total, editor and the last accepted values to be set already.
    OnSplitIntoTwoLines();
    connect(okButton, &QPushButton::clicked, this, &DialogSetLineLength::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DialogSetLineLength::reject);
    // The clicked signal is emitted for user clicks but not for setChecked, so the mode slots can
    // uncheck the other buttons without running each other.
    connect(radioSplitLine, &QRadioButton::clicked, this, &DialogSetLineLength::OnSplitIntoTwoLines);
    connect(radioSplitLength, &QRadioButton::clicked, this, &DialogSetLineLength::OnSplitWithLength);
    connect(radioSplitUniform, &QRadioButton::clicked, this, &DialogSetLineLength::OnUniformSplit);
    // Reversing lays the pieces out again with the same length. This connection stays outside
    // ConnectValues because no slot changes the check box.
    connect(inverseDirection, &QCheckBox::toggled, this,
            &DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineLength);
    // The first proposal above already ended by connecting the values, so it is
    // Qt::UniqueConnection that keeps this call from making each slot run twice.
    ConnectValues();
    lengthSpinBox0->setFocus(Qt::OtherFocusReason);
    lengthSpinBox0->selectAll();
    InstallSpinBoxFilters();
}

// Ends each value slot. It must list the same signal and slot pairs as DisconnectValues; a pair
// missing there would stay live while the slots write to the boxes.
void DialogSetLineLength::ConnectValues()
{
    connect(lengthSpinBox0, kSplitDoubleChanged, this, &DialogSetLineLength::OnChangeLength0, Qt::UniqueConnection);
    connect(lengthSpinBox1, kSplitDoubleChanged, this, &DialogSetLineLength::OnChangeLength1, Qt::UniqueConnection);
    connect(ratioSpinBox0, kSplitDoubleChanged, this, &DialogSetLineLength::OnChangeRatio0, Qt::UniqueConnection);
    connect(ratioSpinBox1, kSplitDoubleChanged, this, &DialogSetLineLength::OnChangeRatio1, Qt::UniqueConnection);
    connect(lengthOfLine_SpinBox, kSplitDoubleChanged, this,
            &DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineLength, Qt::UniqueConnection);
    connect(lineSize_SpinBox, kSplitIntChanged, this,
            &DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineSize, Qt::UniqueConnection);
}

// Called before a slot writes to the boxes. Otherwise setting a ratio from a length would run the
// ratio's own slot, which would propose a slightly different split from the rounded percentage,
// and so on from box to box. Disconnecting a pair that is not connected just returns false, as on
// the first call from the constructor.
void DialogSetLineLength::DisconnectValues()
{
    disconnect(lengthSpinBox0, kSplitDoubleChanged, this, &DialogSetLineLength::OnChangeLength0);
    disconnect(lengthSpinBox1, kSplitDoubleChanged, this, &DialogSetLineLength::OnChangeLength1);
    disconnect(ratioSpinBox0, kSplitDoubleChanged, this, &DialogSetLineLength::OnChangeRatio0);
    disconnect(ratioSpinBox1, kSplitDoubleChanged, this, &DialogSetLineLength::OnChangeRatio1);
    disconnect(lengthOfLine_SpinBox, kSplitDoubleChanged, this,
               &DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineLength);
    disconnect(lineSize_SpinBox, kSplitIntChanged, this,
               &DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineSize);
}

// Does nothing when the editor, its frame or the 2D view is absent.
void DialogSetLineLength::RedrawPreview()
{
    if (editor && editor->mainFrame)
        if (View2DBase* view = editor->mainFrame->GetView2D()) view->RequestRedraw();
}

// Everything is derived from the first part alone: with a total of 200 mm and a of 50 mm the
// editor is asked for parameter 0.25, and the boxes get 50 and 150 mm in display units, 25 % and
// 75 %. The caller must have disconnected the value signals.
void DialogSetLineLength::ProposeTwoLines(float a, QDoubleSpinBox* edited)
{
    const float u = UnitFactor();
    const float b = total - a;
    // A missing editor or an empty line counts as a refusal. The tests stand in this order so that
    // neither the call nor the division is reached in those cases.
    const bool accepted = editor && total > 0.0f && editor->SetInsertPointParameter(a / total);
    QDoubleSpinBox* boxes[4] = {lengthSpinBox0, lengthSpinBox1, ratioSpinBox0, ratioSpinBox1};
    float* kept[4] = {&lastLength0, &lastLength1, &lastRatio0, &lastRatio1};
    if (accepted) {
        // The edited field keeps what the user is typing.
        const float values[4] = {a / u, b / u, 100.0f * a / total, 100.0f * b / total};
        for (int i = 0; i < 4; ++i)
            if (boxes[i] != edited) boxes[i]->setValue(double(values[i]));
        // Taken from the boxes after the writes, so the kept set includes the edited field and
        // matches the display to the last decimal.
        for (int i = 0; i < 4; ++i) *kept[i] = float(boxes[i]->value());
    } else {
        // Here the edited field is overwritten too, since its value is the one that was refused.
        for (int i = 0; i < 4; ++i) boxes[i]->setValue(double(*kept[i]));
    }
}

void DialogSetLineLength::OnChangeLength0()
{
    DisconnectValues();
    ProposeTwoLines(float(lengthSpinBox0->value()) * UnitFactor(), lengthSpinBox0);
    RedrawPreview();
    ConnectValues();
}

// The second length is turned into the first part: with a total of 200 mm, entering 50 mm proposes
// a first part of 150 mm.
void DialogSetLineLength::OnChangeLength1()
{
    DisconnectValues();
    ProposeTwoLines(total - float(lengthSpinBox1->value()) * UnitFactor(), lengthSpinBox1);
    RedrawPreview();
    ConnectValues();
}

// A percentage of the total in millimetres, so no unit factor is needed: 25 % of 200 mm gives 50
// mm. The sum is done in double and narrowed once at the end.
void DialogSetLineLength::OnChangeRatio0()
{
    DisconnectValues();
    ProposeTwoLines(float(ratioSpinBox0->value() * double(total) / 100.0), ratioSpinBox0);
    RedrawPreview();
    ConnectValues();
}

// Works from the remaining percentage: 30 % for the second line of 200 mm leaves (100 - 30) * 200
// / 100 = 140 mm for the first.
void DialogSetLineLength::OnChangeRatio1()
{
    DisconnectValues();
    ProposeTwoLines(float((100.0 - ratioSpinBox1->value()) * double(total) / 100.0), ratioSpinBox1);
    RedrawPreview();
    ConnectValues();
}

// Used both for the radio button and for the starting state. Ending in OnChangeLength0 makes the
// first length the one that counts and proposes the split anew, so the preview follows the mode
// without waiting for an edit.
void DialogSetLineLength::OnSplitIntoTwoLines()
{
    twoLinesFrame->setEnabled(true);
    byLengthFrame->setEnabled(false);
    uniformFrame->setEnabled(false);
    radioSplitLength->setChecked(false);
    radioSplitUniform->setChecked(false);
    OnChangeLength0();
}

// Proposes the segment length already in the box as soon as the mode is chosen, so the message
// about short lines can appear before anything is typed.
void DialogSetLineLength::OnSplitWithLength()
{
    twoLinesFrame->setEnabled(false);
    byLengthFrame->setEnabled(true);
    uniformFrame->setEnabled(false);
    radioSplitLine->setChecked(false);
    radioSplitUniform->setChecked(false);
    OnSplitMoreThanTwoLinesAndChangeLineLength();
}

// As with the other modes, the current count is proposed at once.
void DialogSetLineLength::OnUniformSplit()
{
    twoLinesFrame->setEnabled(false);
    byLengthFrame->setEnabled(false);
    uniformFrame->setEnabled(true);
    radioSplitLine->setChecked(false);
    radioSplitLength->setChecked(false);
    OnSplitMoreThanTwoLinesAndChangeLineSize();
}

// Runs for a new length, a flipped direction or a switch to this mode. The length goes to the
// editor as a fraction of the line: 60 mm of 200 mm becomes 0.3.
void DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineLength()
{
    DisconnectValues();
    const float s = float(lengthOfLine_SpinBox->value()) * UnitFactor();
    const bool reverse = inverseDirection->isChecked();
    // The shape keeps the direction the preview was laid in.
    if (editor && editor->pickedShape) editor->pickedShape->SplitEqualParts = reverse;
    const bool accepted = editor && total > 0.0f && editor->MarkDivisionsByLength(s / total, reverse);
    if (accepted) {
        lastSegment = float(lengthOfLine_SpinBox->value());
    } else {
        // Restored while the value signals are still disconnected; otherwise going back to the old
        // length would run this slot again from inside itself.
        lengthOfLine_SpinBox->setValue(double(lastSegment));
        ShowMessageBox(tr("A too short line can be generated. Please reset the length."));
    }
    RedrawPreview();
    ConnectValues();
}

// Unlike the other two modes this one needs no lengths: the editor gets just the number of pieces.
void DialogSetLineLength::OnSplitMoreThanTwoLinesAndChangeLineSize()
{
    DisconnectValues();
    int n = lineSize_SpinBox->value();
    // One piece would be no split. Raising the value here also keeps the conversion to unsigned
    // below free of negative numbers.
    if (n < 2) {
        n = 2;
        lineSize_SpinBox->setValue(n);
    }
    if (editor && editor->MarkEqualDivisions(unsigned(n))) {
        lastCount = n;
    } else {
        // The kept count starts at 2 and is replaced only by accepted values of at least 2, so the
        // box never returns to 1.
        lineSize_SpinBox->setValue(lastCount);
        ShowMessageBox(tr("A too short line can be generated. Please reset the number of segments"));
    }
    RedrawPreview();
    ConnectValues();
}

} // namespace Sartorine
