#include "app/dialogs/ShapeSizeDialogs.h"

#include "app/widgets/STFrame.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"

#include <QDoubleSpinBox>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

constexpr float kShapeSizeMinimum = 0.2f;    // mm
constexpr float kShapeSizeMaximum = 10000.0f; // mm

// A box of the shape dialogs: right-aligned, no arrows, 0.2 to 10000 mm in
// the display unit, out-of-range text pulled to the nearest limit.
QDoubleSpinBox* ShapeSizeBox(QWidget* parent, const char* name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setRange(double(gLibrary.ToDisplayUnit(kShapeSizeMinimum)),
                  double(gLibrary.ToDisplayUnit(kShapeSizeMaximum)));
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return box;
}

// Single precision, as the shapes keep it: the box's value narrowed, times
// the unit's factor.
float ShapeSizeMillimetres(const QDoubleSpinBox* box)
{
    return gLibrary.FromDisplayUnit(float(box->value()));
}

void RedrawShapePreview(PatternEditor* editor)
{
    if (!editor || !editor->mainFrame) return;
    if (View2DBase* view = editor->mainFrame->GetView2D()) view->RequestRedraw();
}

// The frames and the controls' grid; the OK and CANCEL row below them.
QGridLayout* ShapeSizeFrames(STDialog* dialog, QVBoxLayout* column)
{
    auto* outer = new STOutterFrame(dialog);
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    auto* outerGrid = new QGridLayout(outer);
    outerGrid->setSpacing(6);
    outerGrid->setContentsMargins(20, 20, 20, 20);
    auto* inner = new STSubFrame(outer);
    inner->setFrameShape(QFrame::StyledPanel);
    inner->setFrameShadow(QFrame::Raised);
    outerGrid->addWidget(inner, 0, 0);
    column->addWidget(outer);
    return new QGridLayout(inner);
}

void ShapeSizeButtons(STDialog* dialog, QVBoxLayout* column, QPushButton*& ok,
                      QPushButton*& cancel)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ok = new QPushButton(QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")),
                         STDialog::tr("OK"), dialog);
    ok->setObjectName(QStringLiteral("okButton"));
    cancel = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")),
        STDialog::tr("CANCEL"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* button : {ok, cancel}) {
        button->setMinimumSize(73, 29);
        row->addWidget(button);
    }
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
}

QVBoxLayout* ShapeSizeColumn(STDialog* dialog)
{
    auto* column = new QVBoxLayout(dialog);
    column->setSpacing(10);
    column->setContentsMargins(4, 4, 4, 10);
    return column;
}

QLabel* ShapeSizeUnitLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(gLibrary.GetUnitName(), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// ---- Dart ----

Dialog_Create_Dart::Dialog_Create_Dart(QWidget* parent, const QString& title,
                                       PatternEditor* editor)
    : STDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_Create_Dart"));
    resize(261, 215);
    setSizeGripEnabled(true);
    setWindowTitle(tr("Create Dart"));
    if (!title.isEmpty()) setWindowTitle(title);
    QVBoxLayout* column = ShapeSizeColumn(this);
    QGridLayout* grid = ShapeSizeFrames(this, column);
    struct Row {
        const char* label;
        const char* text;
        const char* box;
        const char* unit;
        QDoubleSpinBox* Dialog_Create_Dart::*field;
    } rows[] = {
        {"label", "Width (Left)", "dartLeftWidth", "LeftWidthUnitLabel", &Dialog_Create_Dart::dartLeftWidth},
        {"label_2", "Width (Right)", "dartRightWidth", "RightWidthUnitLabel",
         &Dialog_Create_Dart::dartRightWidth},
        {"label_3", "Height (Up)", "dartTopHeight", "UpHeightUnitLabel", &Dialog_Create_Dart::dartTopHeight},
        {"label_4", "Height (Down)", "dartBottomHeight", "DownHeightUnitLabel",
         &Dialog_Create_Dart::dartBottomHeight},
    };
    QWidget* inner = grid->parentWidget();
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(tr(rows[i].text), inner);
        label->setObjectName(QLatin1String(rows[i].label));
        grid->addWidget(label, i, 0);
        grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), i, 1);
        QDoubleSpinBox* box = ShapeSizeBox(inner, rows[i].box);
        box->setValue(double(gLibrary.ToDisplayUnit(100.0f)));
        this->*rows[i].field = box;
        grid->addWidget(box, i, 3);
        unitLabels[i] = ShapeSizeUnitLabel(inner, rows[i].unit);
        grid->addWidget(unitLabels[i], i, 4);
    }
    ShapeSizeButtons(this, column, okButton, cancelButton);
    titleBar = InstallTitleBar();
    m_pEditor = editor;
    if (m_pEditor) m_pEditor->SetDartPreview(m_pEditor->pressPoint, 100.0f, 100.0f);
    // Connected after the starting values, so no slot runs while building.
    connect(okButton, &QPushButton::clicked, this, &Dialog_Create_Dart::accept);
    connect(okButton, &QPushButton::clicked, this, &Dialog_Create_Dart::SetValue);
    connect(cancelButton, &QPushButton::clicked, this, &Dialog_Create_Dart::reject);
    using Changed = void (QDoubleSpinBox::*)(double);
    const Changed changed = &QDoubleSpinBox::valueChanged;
    connect(dartLeftWidth, changed, this, &Dialog_Create_Dart::OnChangeWidth_Left);
    connect(dartRightWidth, changed, this, &Dialog_Create_Dart::OnChangeWidth_Right);
    connect(dartTopHeight, changed, this, &Dialog_Create_Dart::OnChangeHeight_Top);
    connect(dartBottomHeight, changed, this, &Dialog_Create_Dart::OnChangeHeight_Bottom);
    dartLeftWidth->setFocus(Qt::OtherFocusReason);
    dartLeftWidth->selectAll();
    InstallSpinBoxFilters();
}

Dialog_Create_Dart::~Dialog_Create_Dart()
{
    if (m_pEditor) m_pEditor->drawnPoints.clear();
}

void Dialog_Create_Dart::SetValue()
{
    m_LeftWidth = ShapeSizeMillimetres(dartLeftWidth);
    m_RightWidth = ShapeSizeMillimetres(dartRightWidth);
    m_TopHeight = ShapeSizeMillimetres(dartTopHeight);
    m_BottomHeight = ShapeSizeMillimetres(dartBottomHeight);
    if (!m_pEditor || m_pEditor->drawnPoints.size() != 4) return;
    const Vector2 p = m_pEditor->pressPoint;
    std::vector<Vector2>& points = m_pEditor->drawnPoints;
    points[0] = Vector2(p.x, p.y + float(m_TopHeight));
    points[1] = Vector2(p.x - float(m_LeftWidth), p.y);
    points[2] = Vector2(p.x, p.y - float(m_BottomHeight));
    points[3] = Vector2(p.x + float(m_RightWidth), p.y);
    RedrawShapePreview(m_pEditor);
}

// ---- Circle ----

DialogCreateCircle::DialogCreateCircle(QWidget* parent, float diameter, const QString& title,
                                       PatternEditor* editor)
    : STDialog(parent), m_Diameter(diameter)
{
    setObjectName(QStringLiteral("CircleDialog"));
    resize(188, 137);
    setMinimumSize(0, 0);
    setSizeGripEnabled(true);
    setWindowTitle(tr("Create Circle"));
    if (!title.isEmpty()) setWindowTitle(title);
    QVBoxLayout* column = ShapeSizeColumn(this);
    QGridLayout* grid = ShapeSizeFrames(this, column);
    QWidget* inner = grid->parentWidget();
    auto* label = new QLabel(tr("Diameter"), inner);
    label->setObjectName(QStringLiteral("label_3"));
    grid->addWidget(label, 0, 0);
    // The same range as the other shape boxes: a circle of no size, or one
    // of ten kilometres in metres, is no circle the window can make.
    lineEdit_Diameter = ShapeSizeBox(inner, "lineEdit_Diameter");
    lineEdit_Diameter->setValue(double(gLibrary.ToDisplayUnit(diameter)));
    grid->addWidget(lineEdit_Diameter, 0, 1);
    UnitLabelDiameter = ShapeSizeUnitLabel(inner, "UnitLabelDiameter");
    grid->addWidget(UnitLabelDiameter, 0, 2);
    ShapeSizeButtons(this, column, okButton, cancelButton);
    titleBar = InstallTitleBar();
    m_pEditor = editor;
    PreviewDiameter();
    connect(okButton, &QPushButton::clicked, this, &DialogCreateCircle::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DialogCreateCircle::reject);
    connect(lineEdit_Diameter, static_cast<void (QDoubleSpinBox::*)(double)>(&QDoubleSpinBox::valueChanged),
            this, &DialogCreateCircle::OnChangeDiameter);
    lineEdit_Diameter->setFocus(Qt::OtherFocusReason);
    lineEdit_Diameter->selectAll();
    InstallSpinBoxFilters();
}

void DialogCreateCircle::OnChangeDiameter()
{
    if (!lineEdit_Diameter->hasAcceptableInput()) return;
    // A unit with few decimals can round the lower limit to nothing.
    m_Diameter = std::max(ShapeSizeMillimetres(lineEdit_Diameter), kShapeSizeMinimum);
    update();
    PreviewDiameter();
}

void DialogCreateCircle::PreviewDiameter()
{
    if (!m_pEditor) return;
    m_pEditor->currentPoint =
        Vector2(m_pEditor->pressPoint.x + m_Diameter / 2.0f, m_pEditor->pressPoint.y);
    RedrawShapePreview(m_pEditor);
}

} // namespace Sartorine
