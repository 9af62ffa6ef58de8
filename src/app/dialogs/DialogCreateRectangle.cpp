/*
 * Shows a small form for a rectangle's width and height and mirrors each change into an outline
 * held by the pattern editor. Box changes arrive in OnChangeWidth or OnChangeHeight, which first
 * adjust the other side when the proportions are locked and then call SetValue. SetValue converts
 * both boxes back to millimetres and rewrites the editor's drawnPoints around a centre fixed at
 * construction. The dialog borrows those points, so the editor has to outlive it: the destructor
 * empties them after OK and cancel alike.
 */
#include "app/dialogs/DialogCreateRectangle.h"

#include "app/widgets/ClickLabel.h"
#include "app/widgets/STFrame.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

constexpr float kRectangleSideMinimum = 0.2f;    // mm
constexpr float kRectangleSideMaximum = 10000.0f; // mm

QDoubleSpinBox* RectangleSideBox(QWidget* parent, const char* name, float millimetres)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The range has to be set before the value, because setValue clamps: with Qt's default maximum
    // of 99.99 a side of 150 would turn into 99.99.
    box->setRange(double(gLibrary.ToDisplayUnit(kRectangleSideMinimum)),
                  double(gLibrary.ToDisplayUnit(kRectangleSideMaximum)));
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    box->setValue(double(gLibrary.ToDisplayUnit(millimetres)));
    return box;
}

using RectangleValueSignal = void (QDoubleSpinBox::*)(double);
// The typed pointer selects the overload that passes a double where Qt offers several. connect and
// disconnect must name the same signal, so both use this constant.
const RectangleValueSignal kRectangleValueChanged = &QDoubleSpinBox::valueChanged;

} // namespace

DialogCreateRectangle::DialogCreateRectangle(QWidget* parent, const QString& title,
                                             PatternEditor* editor, float width, float height,
                                             bool constrain, const Vector2* centre, bool useCentre)
    : STDialog(parent)
{
    setObjectName(QStringLiteral("CreateRect"));
    resize(248, 192);
    setMinimumSize(0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setSizeGripEnabled(true);
    setWindowTitle(tr("Create Rectangle"));
    if (!title.isEmpty()) setWindowTitle(title);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->setContentsMargins(4, 4, 4, 10);
    auto* outer = new STOutterFrame(this);
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    auto* outerGrid = new QGridLayout(outer);
    outerGrid->setContentsMargins(20, 20, 20, 20);
    auto* inner = new STSubFrame(outer);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setFrameShadow(QFrame::Raised);
    outerGrid->addWidget(inner, 0, 0);
    column->addWidget(outer);
    auto* grid = new QGridLayout(inner);
    auto* widthLabel = new QLabel(tr("Width"), inner);
    widthLabel->setObjectName(QStringLiteral("label"));
    auto* heightLabel = new QLabel(tr("Height"), inner);
    heightLabel->setObjectName(QStringLiteral("label_3"));
    RectWidth = RectangleSideBox(inner, "RectWidth", width);
    RectHeight = RectangleSideBox(inner, "RectHeight", height);
    WidthUnitLabel = new QLabel(gLibrary.GetUnitName(), inner);
    WidthUnitLabel->setObjectName(QStringLiteral("WidthUnitLabel"));
    HeightUnitLabel = new QLabel(gLibrary.GetUnitName(), inner);
    HeightUnitLabel->setObjectName(QStringLiteral("HeightUnitLabel"));
    grid->addWidget(widthLabel, 0, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    grid->addWidget(RectWidth, 0, 2);
    grid->addWidget(WidthUnitLabel, 0, 3);
    grid->addWidget(heightLabel, 1, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    grid->addWidget(RectHeight, 1, 2);
    grid->addWidget(HeightUnitLabel, 1, 3);
    constrainProportions = new ClickLabel(inner);
    constrainProportions->setObjectName(QStringLiteral("constrainProportions"));
    constrainProportions->setFixedWidth(20);
    constrainProportions->setMinimumHeight(30);
    constrainProportions->setMaximumHeight(50);
    grid->addWidget(constrainProportions, 0, 4, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addItem(new QSpacerItem(5, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")),
                               tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")), tr("CANCEL"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    okButton->setMinimumSize(73, 29);
    cancelButton->setMinimumSize(73, 29);
    buttons->addWidget(okButton);
    buttons->addItem(new QSpacerItem(1, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(cancelButton);
    buttons->addItem(new QSpacerItem(5, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(buttons);

    m_Width = width;
    m_Height = height;
    // Taken from the arguments, not from the boxes, which round to two decimals. For 200 by 100
    // the values are 2 and 0.5.
    m_WidthPerHeight = double(width / height);
    m_HeightPerWidth = double(height / width);
    titleBar = InstallTitleBar();

    m_pEditor = editor;
    m_ConstrainProportions = constrain;
    // The centre is copied, so the caller's pointer is not needed later. Without a usable centre
    // the editor's press point serves, and without an editor a default Vector2.
    previewCentre = useCentre && centre ? *centre : (editor ? editor->pressPoint : Vector2());
    if (m_pEditor) m_pEditor->SetRectanglePreview(previewCentre, width, height);
    ShowLock();

    // Connected after the starting values, so no slot runs while building.
    connect(okButton, &QPushButton::clicked, this, &DialogCreateRectangle::accept);
    // Slots run in connection order: accept ends the dialog's loop first, but SetValue still runs
    // within the same click, before exec can return. It also stores untouched boxes, rounding
    // included: with millimetres on display, 12.346 opens as 12.35 and OK stores 12.35.
    connect(okButton, &QPushButton::clicked, this, &DialogCreateRectangle::SetValue);
    connect(cancelButton, &QPushButton::clicked, this, &DialogCreateRectangle::reject);
    connect(RectWidth, kRectangleValueChanged, this, &DialogCreateRectangle::OnChangeWidth,
            Qt::UniqueConnection);
    connect(RectHeight, kRectangleValueChanged, this, &DialogCreateRectangle::OnChangeHeight,
            Qt::UniqueConnection);
    connect(constrainProportions, &ClickLabel::clicked, this,
            &DialogCreateRectangle::SetConstrainProportions);
    RectWidth->setFocus(Qt::OtherFocusReason);
    RectWidth->selectAll();
    InstallSpinBoxFilters();
}

DialogCreateRectangle::~DialogCreateRectangle()
{
    if (m_pEditor) m_pEditor->drawnPoints.clear();
}

void DialogCreateRectangle::ShowLock()
{
    constrainProportions->setPixmap(QPixmap(m_ConstrainProportions
                                                ? QStringLiteral(":/Vestoria/Resources/Common/img_ratio_1.png")
                                                : QStringLiteral(":/Vestoria/Resources/Common/img_ratio_2.png")));
}

void DialogCreateRectangle::SetValue()
{
    m_Width = gLibrary.FromDisplayUnit(float(RectWidth->value()));
    m_Height = gLibrary.FromDisplayUnit(float(RectHeight->value()));
    // The sizes above are stored in any case. The outline is touched only when it has exactly its
    // four corners, since the writes below use fixed indexes.
    if (!m_pEditor || m_pEditor->drawnPoints.size() != 4) return;
    const float w = float(m_Width) * 0.5f, h = float(m_Height) * 0.5f;
    const Vector2 c = previewCentre;
    std::vector<Vector2>& points = m_pEditor->drawnPoints;
    // The corners go once round the rectangle. With centre (100, 50), width 40 and height 20 the
    // halves are 20 and 10, giving (80, 40), (120, 40), (120, 60) and (80, 60).
    points[0] = Vector2(c.x - w, c.y - h);
    points[1] = Vector2(c.x + w, c.y - h);
    points[2] = Vector2(c.x + w, c.y + h);
    points[3] = Vector2(c.x - w, c.y + h);
    if (m_pEditor->mainFrame)
        if (View2DBase* view = m_pEditor->mainFrame->GetView2D()) view->RequestRedraw();
}

void DialogCreateRectangle::SetConstrainProportions()
{
    // Unlocking leaves the stored ratios alone; they are unused until the next lock computes them
    // again. Boxes showing 30 and 60 then give 0.5 and 2.
    m_ConstrainProportions = !m_ConstrainProportions;
    // The ratio of what is shown now, not of what the dialog opened with.
    if (m_ConstrainProportions) {
        m_WidthPerHeight = RectWidth->value() / RectHeight->value();
        m_HeightPerWidth = RectHeight->value() / RectWidth->value();
    }
    ShowLock();
}

// The partner box is written with its own slot disconnected, so the two
// never drive each other.
void DialogCreateRectangle::OnChangeWidth()
{
    if (m_ConstrainProportions) {
        // Opened at 30 by 10 and locked, a width of 10 gives a height of 3.33. With its slot still
        // connected, the height would write 3.33 * 3 = 9.99 back into the width.
        disconnect(RectHeight, kRectangleValueChanged, this, &DialogCreateRectangle::OnChangeHeight);
        RectHeight->setValue(RectWidth->value() * m_HeightPerWidth);
        connect(RectHeight, kRectangleValueChanged, this, &DialogCreateRectangle::OnChangeHeight,
                Qt::UniqueConnection);
    }
    // Runs after both boxes hold their new values, so the outline is not drawn from a half updated
    // pair.
    SetValue();
}

void DialogCreateRectangle::OnChangeHeight()
{
    // The mirror image of OnChangeWidth, with m_WidthPerHeight: at a ratio of 2 a height of 70
    // gives a width of 140.
    if (m_ConstrainProportions) {
        disconnect(RectWidth, kRectangleValueChanged, this, &DialogCreateRectangle::OnChangeWidth);
        RectWidth->setValue(RectHeight->value() * m_WidthPerHeight);
        connect(RectWidth, kRectangleValueChanged, this, &DialogCreateRectangle::OnChangeWidth,
                Qt::UniqueConnection);
    }
    SetValue();
}

bool DialogCreateRectangle::eventFilter(QObject* watched, QEvent* event)
{
    // qt_spinbox_lineedit is the name Qt gives the line edit inside a spin box. The press is
    // consumed, because the line edit's own handling would place the cursor and undo the
    // selection. A disabled box swallows the press as well, without selecting.
    if (event->type() == QEvent::MouseButtonPress &&
        watched->objectName() == QLatin1String("qt_spinbox_lineedit")) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            if (edit->isEnabled()) edit->selectAll();
            return true;
        }
    }
    // The automatic acceptance of unattended runs is the base's.
    return STDialog::eventFilter(watched, event);
}

} // namespace Sartorine
