/*
 * Asks for a moving distance, a total length or both, depending on the tool mode, and keeps the
 * answer in millimetres for the caller. The constructor hides the row that a mode does not use,
 * fills the rest and connects the signals last. In mode 9 the two boxes drive each other around a
 * fixed reference length, with the direction held apart from the distance. The members take the
 * values from the boxes only when OK is clicked, while the Shift state is tracked from key events
 * as they arrive.
 */
#include "app/dialogs/DialogTranslate.h"

#include "app/widgets/STFrame.h"
#include "document/Library.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>

#include <cmath>

namespace Sartorine {

namespace {

// The one mode in which editing a box also rewrites the other.
constexpr int kSeamModifyToolMode = 9;

// The limit is in millimetres and is converted to the display unit. The range reaches equally far
// below zero, because modes 5, 6, 7 and 14 show signed values and a linked distance can turn
// negative. Keyboard tracking reports the value during typing, so the linked box follows before
// the edit is finished.
QDoubleSpinBox* TranslateBox(QWidget* parent, const char* name, float limitMm)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setDecimals(2);
    box->setKeyboardTracking(true);
    box->setRange(double(gLibrary.ToDisplayUnit(-limitMm)), double(gLibrary.ToDisplayUnit(limitMm)));
    return box;
}

using TranslateValueSignal = void (QDoubleSpinBox::*)(double);
const TranslateValueSignal kTranslateValueChanged = &QDoubleSpinBox::valueChanged;

} // namespace

// The tool mode decides the form: 5 and 6 show the length alone, 7 and 14 the distance alone, and
// the others both. With both rows shown the boxes hold absolute values and m_PositiveDirection
// remembers the sign; with a single row the value keeps its own sign.
DialogTranslate::DialogTranslate(QWidget* parent, float totalLength, float distance, int toolMode,
                                 bool shiftPressed)
    : STDialog(parent), m_TotalLength(totalLength), m_Distance(distance), m_ToolMode(toolMode)
{
    setObjectName(QStringLiteral("Translate"));
    resize(302, 185);
    setSizeGripEnabled(true);
    setWindowTitle(tr("Moving Distance"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 10);
    auto* outer = new STOutterFrame(this);
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    auto* outerGrid = new QGridLayout(outer);
    outerGrid->setContentsMargins(20, 20, 20, 20);
    frame_Inner = new STSubFrame(outer);
    frame_Inner->setFrameShape(QFrame::StyledPanel);
    frame_Inner->setFrameShadow(QFrame::Raised);
    outerGrid->addWidget(frame_Inner, 0, 0);
    grid->addWidget(outer, 0, 0);
    auto* rows = new QGridLayout(frame_Inner);
    distanceLabel = new QLabel(tr("Distance Moved"), frame_Inner);
    distanceLabel->setObjectName(QStringLiteral("distanceLabel"));
    distanceSpinBox = TranslateBox(frame_Inner, "distanceSpinBox", 10000.0f);
    distanceUnitLabel = new QLabel(gLibrary.GetUnitName(), frame_Inner);
    distanceUnitLabel->setObjectName(QStringLiteral("distanceUnitLabel"));
    lengthLabel = new QLabel(tr("Total Length"), frame_Inner);
    lengthLabel->setObjectName(QStringLiteral("lengthLabel"));
    lengthSpinBox = TranslateBox(frame_Inner, "lengthSpinBox", 100000.0f);
    lengthUnitLabel = new QLabel(gLibrary.GetUnitName(), frame_Inner);
    lengthUnitLabel->setObjectName(QStringLiteral("lengthUnitLabel"));
    rows->addWidget(distanceLabel, 0, 0);
    rows->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    rows->addWidget(distanceSpinBox, 0, 2);
    rows->addWidget(distanceUnitLabel, 0, 3);
    rows->addWidget(lengthLabel, 1, 0);
    rows->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    rows->addWidget(lengthSpinBox, 1, 2);
    rows->addWidget(lengthUnitLabel, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    buttons->addStretch();
    okButton = new QPushButton(QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")),
                               tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")), tr("CANCEL"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* button : {okButton, cancelButton}) {
        button->setMinimumSize(73, 29);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 1, 0);

    if (toolMode == 6) {
        setWindowTitle(QObject::tr("Create Sewing Line"));
        lengthLabel->setText(QStringLiteral("Length"));
    }
    titleBar = InstallTitleBar();

    QDoubleSpinBox* focus = distanceSpinBox;
    // The hidden distance box is not filled and stays at 0, so after OK m_Distance is 0 in these
    // modes and only the length carries the answer.
    if (toolMode == 5 || toolMode == 6) {
        for (QWidget* w : {static_cast<QWidget*>(distanceLabel), static_cast<QWidget*>(distanceSpinBox),
                           static_cast<QWidget*>(distanceUnitLabel)})
            w->hide();
        lengthSpinBox->setValue(double(gLibrary.ToDisplayUnit(m_TotalLength)));
        m_PositiveDirection = false;
        focus = lengthSpinBox;
    } else if (toolMode == 7 || toolMode == 14) {
        for (QWidget* w : {static_cast<QWidget*>(lengthLabel), static_cast<QWidget*>(lengthSpinBox),
                           static_cast<QWidget*>(lengthUnitLabel)})
            w->hide();
        distanceSpinBox->setValue(double(gLibrary.ToDisplayUnit(m_Distance)));
        m_PositiveDirection = false;
    } else {
        // A total of 120 mm with a distance of -30 mm shows 120 and 30, with the direction
        // negative. A distance of zero counts as positive.
        lengthSpinBox->setValue(double(gLibrary.ToDisplayUnit(std::fabs(m_TotalLength))));
        distanceSpinBox->setValue(double(gLibrary.ToDisplayUnit(std::fabs(m_Distance))));
        m_PositiveDirection = m_Distance >= 0.0f;
    }
    // The length before the move, taken from the signed members and not from the boxes: 120 -
    // (-30) = 150 mm. Both linked slots calculate from it, so it must stay unchanged while the
    // dialog is open.
    reference = m_TotalLength - m_Distance;
    focus->setFocus(Qt::OtherFocusReason);
    focus->selectAll();

    // Comes after the rows are hidden, so the dialog shrinks to what is visible, and before the
    // centring, which uses the final size.
    adjustSize();
    // Centred over the window that opened it.
    if (QWidget* over = parent ? parent->window() : nullptr) {
        const QPoint centre = over->mapToGlobal(over->rect().center());
        move(centre - rect().center());
    }

    // Slots run in the order they were connected: accept() first, then OnChangeDistance, which
    // stores the values. The members are up to date only once both have run.
    connect(okButton, &QPushButton::clicked, this, &DialogTranslate::accept);
    connect(okButton, &QPushButton::clicked, this, &DialogTranslate::OnChangeDistance);
    connect(cancelButton, &QPushButton::clicked, this, &DialogTranslate::reject);
    // Connected after the boxes are filled and the reference is set, so the starting values do not
    // trigger the link between them.
    connect(distanceSpinBox, kTranslateValueChanged, this, &DialogTranslate::OnChangeInputDistanceValue);
    connect(lengthSpinBox, kTranslateValueChanged, this, &DialogTranslate::OnChangeInputTotalLengthValue);
    InstallSpinBoxFilters();
    // Handed in by the caller because Shift may already be down when the dialog opens, and that
    // key press went to another window.
    m_ShiftPressed = shiftPressed;
}

// Both boxes must hold a complete number within range, a hidden one included; otherwise the
// members keep their earlier values.
void DialogTranslate::OnChangeDistance()
{
    if (!distanceSpinBox->hasAcceptableInput() || !lengthSpinBox->hasAcceptableInput()) return;
    m_Distance = gLibrary.FromDisplayUnit(float(distanceSpinBox->value()));
    m_TotalLength = gLibrary.FromDisplayUnit(float(lengthSpinBox->value()));
    update();
}

// Mode 9 only: each box writes the other with that one's own slot
// disconnected, so the two never run each other.
void DialogTranslate::OnChangeInputDistanceValue(double value)
{
    if (m_ToolMode != kSeamModifyToolMode) return;
    const float sign = m_PositiveDirection ? 1.0f : -1.0f;
    const float a = gLibrary.FromDisplayUnit(float(value));
    disconnect(lengthSpinBox, kTranslateValueChanged, this, &DialogTranslate::OnChangeInputTotalLengthValue);
    // With a reference of 150 mm and a negative direction, a distance of 40 mm gives a length of
    // 150 - 40 = 110 mm.
    lengthSpinBox->setValue(double(gLibrary.ToDisplayUnit(reference + sign * a)));
    connect(lengthSpinBox, kTranslateValueChanged, this, &DialogTranslate::OnChangeInputTotalLengthValue,
            Qt::UniqueConnection);
}

// The inverse of the distance slot. The sign is 1 or -1, so multiplying by it also undoes it: with
// a reference of 150 mm and a negative direction, a length of 130 mm gives -1 * (130 - 150) = 20
// mm. A length on the other side of the reference gives a negative distance, and the stored
// direction does not flip.
void DialogTranslate::OnChangeInputTotalLengthValue(double)
{
    if (m_ToolMode != kSeamModifyToolMode) return;
    const float sign = m_PositiveDirection ? 1.0f : -1.0f;
    const float total = gLibrary.FromDisplayUnit(float(lengthSpinBox->value()));
    disconnect(distanceSpinBox, kTranslateValueChanged, this, &DialogTranslate::OnChangeInputDistanceValue);
    distanceSpinBox->setValue(double(gLibrary.ToDisplayUnit(sign * (total - reference))));
    connect(distanceSpinBox, kTranslateValueChanged, this, &DialogTranslate::OnChangeInputDistanceValue,
            Qt::UniqueConnection);
}

void DialogTranslate::keyPressEvent(QKeyEvent* event)
{
    // The comparison is exact, so Shift held together with Ctrl or Alt does not set the flag. The
    // base class still gets the event, which keeps its own key handling working.
    if (event->modifiers() == Qt::ShiftModifier) m_ShiftPressed = true;
    STDialog::keyPressEvent(event);
}

void DialogTranslate::keyReleaseEvent(QKeyEvent* event)
{
    // Tests the released key itself, so letting go of any other key while Shift is held leaves the
    // flag set.
    if (event->key() == Qt::Key_Shift) m_ShiftPressed = false;
    STDialog::keyReleaseEvent(event);
}

} // namespace Sartorine
