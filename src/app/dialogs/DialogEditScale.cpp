/*
 * Lets the user scale the editor's selection through two linked pairs of boxes, one in percent and
 * one in the display unit. A change in one box first adjusts its partner when the proportions are
 * locked, then recomputes the other pair, and finally stores the four values and refreshes the
 * preview. The stored values are the last accepted ones: the base of the next conversion and the
 * values to return to when a result is out of range. The slots write boxes through WriteQuietly,
 * so that a write does not start another round.
 */
#include "app/dialogs/DialogEditScale.h"

#include "app/widgets/ClickLabel.h"
#include "app/widgets/STFrame.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/FabricShape2D.h"

#include <QDoubleSpinBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

using ScaleValueSignal = void (QDoubleSpinBox::*)(double);
const ScaleValueSignal kScaleValueChanged = &QDoubleSpinBox::valueChanged;

QDoubleSpinBox* ScaleBox(QWidget* parent, const char* name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setDecimals(2);
    box->setRange(0.1, 9000.0);
    return box;
}

// One row: the label, a stretch, the box and its unit, in a frame without
// a border.
QFrame* ScaleRow(QWidget* parent, const char* frameName, const QString& text, QDoubleSpinBox* box,
                 QLabel* unit)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(frameName));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setLineWidth(0);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(text, frame));
    row->addStretch();
    // The box and its unit come in with another parent. They move into the frame so that hiding
    // the frame hides the whole row, which the single axis modes rely on.
    box->setParent(frame);
    unit->setParent(frame);
    row->addWidget(box);
    row->addWidget(unit);
    return frame;
}

ClickLabel* ScaleLink(QWidget* parent, const char* name)
{
    auto* link = new ClickLabel(parent);
    link->setObjectName(QLatin1String(name));
    link->setFixedWidth(20);
    link->setMinimumHeight(30);
    link->setMaximumHeight(50);
    return link;
}

QLabel* ScaleGroupTitle(QWidget* parent, const QString& text)
{
    auto* title = new QLabel(text, parent);
    QFont font = title->font();
    font.setPointSize(9);
    font.setBold(true);
    title->setFont(font);
    return title;
}

bool ScaleWithin(const QDoubleSpinBox* box, double value)
{
    // Both limits count as inside. The check comes before a write because setValue would silently
    // clamp, and the two pairs would no longer agree.
    return box->minimum() <= value && value <= box->maximum();
}

} // namespace

DialogEditScale::DialogEditScale(QWidget* parent, PatternEditor* editor, const float* percentages,
                                 const float* dimensions, bool textureMode)
    : STDialog(parent)
{
    setObjectName(QStringLiteral("DialogEditScale"));
    resize(331, 285);
    setWindowTitle(tr("Transform"));
    auto* column = new QVBoxLayout(this);
    auto* outer = new STOutterFrame(this);
    outer->setFrameShape(QFrame::StyledPanel);
    outer->setFrameShadow(QFrame::Raised);
    auto* outerColumn = new QVBoxLayout(outer);
    column->addWidget(outer);

    per_Width = ScaleBox(outer, "per_Width");
    per_Height = ScaleBox(outer, "per_Height");
    dim_Width = ScaleBox(outer, "dim_Width");
    dim_Height = ScaleBox(outer, "dim_Height");
    dim_Width_Label = new QLabel(gLibrary.GetUnitName(), outer);
    dim_Width_Label->setObjectName(QStringLiteral("dim_Width_Label"));
    dim_Height_Label = new QLabel(gLibrary.GetUnitName(), outer);
    dim_Height_Label->setObjectName(QStringLiteral("dim_Height_Label"));

    // The four boxes exist by now and go in as plain pointers. The frames and links are made in
    // the loop, so the table holds the addresses of their members and the loop writes through
    // them.
    struct Group {
        const char* title;
        QDoubleSpinBox *width, *height;
        QLabel *widthUnit, *heightUnit;
        QFrame **widthFrame, **heightFrame;
        const char *widthName, *heightName, *linkName;
        ClickLabel** link;
    } groups[] = {
        {"Percentage", per_Width, per_Height, new QLabel(QStringLiteral("%"), outer),
         new QLabel(QStringLiteral("%"), outer), &frame_per_width, &frame_per_height, "frame_per_width",
         "frame_per_height", "per_constrainProportions", &per_constrainProportions},
        {"Dimension", dim_Width, dim_Height, dim_Width_Label, dim_Height_Label, &frame_dim_width,
         &frame_dim_height, "frame_dim_width", "frame_dim_height", "dim_constrainProportions",
         &dim_constrainProportions},
    };
    for (Group& g : groups) {
        auto* titleRow = new QHBoxLayout;
        auto* icon = new QLabel(outer);
        icon->setPixmap(QPixmap(QStringLiteral(":/Vestoria/Resources/Popup/pop_icon_titlename.png")));
        titleRow->addWidget(icon);
        titleRow->addWidget(ScaleGroupTitle(outer, tr(g.title)));
        titleRow->addStretch();
        outerColumn->addLayout(titleRow);
        auto* inner = new STSubFrame(outer);
        inner->setFrameShape(QFrame::StyledPanel);
        inner->setFrameShadow(QFrame::Raised);
        auto* grid = new QGridLayout(inner);
        *g.widthFrame = ScaleRow(inner, g.widthName, tr("Width"), g.width, g.widthUnit);
        *g.heightFrame = ScaleRow(inner, g.heightName, tr("Height"), g.height, g.heightUnit);
        grid->addWidget(*g.widthFrame, 0, 0);
        grid->addWidget(*g.heightFrame, 1, 0);
        *g.link = ScaleLink(inner, g.linkName);
        grid->addWidget(*g.link, 0, 1, 2, 1);
        outerColumn->addWidget(inner);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addItem(new QSpacerItem(5, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")),
                               tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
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
    titleBar = InstallTitleBar();

    m_pEditor = editor;
    m_ConstrainProportions = false;
    m_IsTextureMode = textureMode;
    // Which axes the pressed handle scales.
    bool widthOnly = false, heightOnly = false;
    if (textureMode) {
        // Handles 0 and 4 restrict the scaling to the height, 2 and 6 to the width. Any other
        // number, and the -1 used without an editor, leaves both axes open.
        const int handle = editor ? editor->textureGizmo.activeHandle : -1;
        heightOnly = handle == 0 || handle == 4;
        widthOnly = handle == 2 || handle == 6;
    } else {
        // Shape mode asks the handle mode instead: 6 and 7 mean width only, 8 and 9 height only,
        // and the rest, like the 0 used without an editor, both.
        const int kind = editor ? editor->GetHandleMode() : 0;
        widthOnly = kind == 6 || kind == 7;
        heightOnly = kind == 8 || kind == 9;
    }
    QDoubleSpinBox* focus = per_Width;
    // With one axis the other side's row disappears from both groups and the lock stays off, as
    // set above. The hidden boxes still take part in the conversions with the values they hold.
    if (widthOnly || heightOnly) {
        (widthOnly ? frame_per_height : frame_per_width)->hide();
        (widthOnly ? frame_dim_height : frame_dim_width)->hide();
        per_constrainProportions->hide();
        dim_constrainProportions->hide();
        if (heightOnly) focus = per_Height;
    } else {
        // Scaling both axes starts locked. One flag serves both links, so a click on either
        // toggles the lock for both groups.
        m_ConstrainProportions = true;
        ShowLinks();
        connect(per_constrainProportions, &ClickLabel::clicked, this, &DialogEditScale::SetConstrainProportions);
        connect(dim_constrainProportions, &ClickLabel::clicked, this, &DialogEditScale::SetConstrainProportions);
    }
    connect(okButton, &QPushButton::clicked, this, &DialogEditScale::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DialogEditScale::reject);

    m_PercentageWidth = percentages[0];
    m_PercentageHeight = percentages[1];
    m_DimensionWidth = gLibrary.ToDisplayUnit(dimensions[0]);
    m_DimensionHeight = gLibrary.ToDisplayUnit(dimensions[1]);
    // Set before the values, since setValue clamps to the range in force: the 9000 from ScaleBox
    // would cut a longer side. The limits are 0.2 mm and 100000 mm, converted.
    for (QDoubleSpinBox* box : {dim_Width, dim_Height})
        box->setRange(double(gLibrary.ToDisplayUnit(0.2f)), double(gLibrary.ToDisplayUnit(100000.0f)));
    per_Width->setValue(double(m_PercentageWidth));
    per_Height->setValue(double(m_PercentageHeight));
    dim_Width->setValue(double(m_DimensionWidth));
    dim_Height->setValue(double(m_DimensionHeight));
    // Each group keeps its own ratio in both directions. A start of 300 by 200 at 100 and 50
    // percent gives a width per height of 1.5 for the dimensions and 2 for the percentages.
    m_DimWidthPerHeight = double(m_DimensionWidth) / double(m_DimensionHeight);
    m_DimHeightPerWidth = double(m_DimensionHeight) / double(m_DimensionWidth);
    m_PerWidthPerHeight = double(m_PercentageWidth) / double(m_PercentageHeight);
    m_PerHeightPerWidth = double(m_PercentageHeight) / double(m_PercentageWidth);
    focus->setFocus(Qt::OtherFocusReason);
    focus->selectAll();
    // Connected after the setValue calls above, so they trigger no slot and opening the dialog
    // previews nothing.
    ConnectValueSignals();
    InstallSpinBoxFilters();
}

void DialogEditScale::ShowLinks()
{
    const QPixmap picture(m_ConstrainProportions ? QStringLiteral(":/Vestoria/Resources/Common/img_ratio_1.png")
                                                 : QStringLiteral(":/Vestoria/Resources/Common/img_ratio_2.png"));
    per_constrainProportions->setPixmap(picture);
    dim_constrainProportions->setPixmap(picture);
}

void DialogEditScale::ConnectValueSignals()
{
    connect(per_Width, kScaleValueChanged, this, &DialogEditScale::OnChangePercentageWidth, Qt::UniqueConnection);
    connect(per_Height, kScaleValueChanged, this, &DialogEditScale::OnChangePercentageHeight, Qt::UniqueConnection);
    connect(dim_Width, kScaleValueChanged, this, &DialogEditScale::OnChangeDimensionWidth, Qt::UniqueConnection);
    connect(dim_Height, kScaleValueChanged, this, &DialogEditScale::OnChangeDimensionHeight, Qt::UniqueConnection);
}

void DialogEditScale::DisconnectValueSignals()
{
    disconnect(per_Width, kScaleValueChanged, this, &DialogEditScale::OnChangePercentageWidth);
    disconnect(per_Height, kScaleValueChanged, this, &DialogEditScale::OnChangePercentageHeight);
    disconnect(dim_Width, kScaleValueChanged, this, &DialogEditScale::OnChangeDimensionWidth);
    disconnect(dim_Height, kScaleValueChanged, this, &DialogEditScale::OnChangeDimensionHeight);
}

void DialogEditScale::WriteQuietly(QDoubleSpinBox* box, double value)
{
    // Silences all four boxes, not just the one written, and connects all four again afterwards. A
    // method that writes several boxes calls this for each of them, because the signals are live
    // again on return.
    DisconnectValueSignals();
    box->setValue(value);
    ConnectValueSignals();
}

void DialogEditScale::SetConstrainProportions()
{
    m_ConstrainProportions = !m_ConstrainProportions;
    // Locking adopts the proportions now in the boxes, for both groups. Percentages of 120 and 80
    // give a width per height of 1.5.
    if (m_ConstrainProportions) {
        m_DimWidthPerHeight = dim_Width->value() / dim_Height->value();
        m_DimHeightPerWidth = dim_Height->value() / dim_Width->value();
        m_PerWidthPerHeight = per_Width->value() / per_Height->value();
        m_PerHeightPerWidth = per_Height->value() / per_Width->value();
    }
    ShowLinks();
}

void DialogEditScale::OnChangePercentageWidth()
{
    // Partner first, then the conversion, because the conversion reads both percentages. Starting
    // from 200 by 100 at 100 percent with the lock on, 150 in the width writes 150 in the height,
    // and the dimensions become 300 by 150.
    if (m_ConstrainProportions) WriteQuietly(per_Height, double(float(per_Width->value() * m_PerHeightPerWidth)));
    UpdateDimensionsFromPercentages();
}

void DialogEditScale::OnChangePercentageHeight()
{
    if (m_ConstrainProportions) WriteQuietly(per_Width, double(float(per_Height->value() * m_PerWidthPerHeight)));
    UpdateDimensionsFromPercentages();
}

void DialogEditScale::OnChangeDimensionWidth()
{
    if (m_ConstrainProportions) WriteQuietly(dim_Height, double(float(dim_Width->value() * m_DimHeightPerWidth)));
    UpdatePercentagesFromDimensions();
}

void DialogEditScale::OnChangeDimensionHeight()
{
    if (m_ConstrainProportions) WriteQuietly(dim_Width, double(float(dim_Height->value() * m_DimWidthPerHeight)));
    UpdatePercentagesFromDimensions();
}

// Out of range (a zero start gives no number, which is out of range too),
// the edited group goes back to the last accepted values.
void DialogEditScale::UpdateDimensionsFromPercentages()
{
    // Works from the stored values, not from a fixed start: going from 120 to 150 percent
    // multiplies the current dimension by 1.25.
    const double w = per_Width->value() / double(m_PercentageWidth) * double(m_DimensionWidth);
    const double h = per_Height->value() / double(m_PercentageHeight) * double(m_DimensionHeight);
    // Both sides must fit or neither is taken, so the pair cannot end up half converted. With
    // millimetres on display, a width of 50000 at 100 percent rejects 300 percent, because 150000
    // is above 100000.
    if (ScaleWithin(dim_Width, w) && ScaleWithin(dim_Height, h)) {
        WriteQuietly(dim_Width, w);
        WriteQuietly(dim_Height, h);
    } else {
        WriteQuietly(per_Width, double(m_PercentageWidth));
        WriteQuietly(per_Height, double(m_PercentageHeight));
    }
    StoreValuesAndPreview();
}

void DialogEditScale::UpdatePercentagesFromDimensions()
{
    // The reverse conversion, judged by the percentage limits of 0.1 and 9000. A width of 200 at
    // 100 percent set to 20000 would mean 10000 percent, so the dimensions return to the stored
    // values.
    const double pw = dim_Width->value() / double(m_DimensionWidth) * double(m_PercentageWidth);
    const double ph = dim_Height->value() / double(m_DimensionHeight) * double(m_PercentageHeight);
    if (ScaleWithin(per_Width, pw) && ScaleWithin(per_Height, ph)) {
        WriteQuietly(per_Width, pw);
        WriteQuietly(per_Height, ph);
    } else {
        WriteQuietly(dim_Width, double(m_DimensionWidth));
        WriteQuietly(dim_Height, double(m_DimensionHeight));
    }
    StoreValuesAndPreview();
}

void DialogEditScale::StoreValuesAndPreview()
{
    // Read back from the boxes rather than from the computed numbers, since the boxes round to two
    // decimals and the next conversion then starts from what they show.
    m_PercentageWidth = float(per_Width->value());
    m_PercentageHeight = float(per_Height->value());
    m_DimensionWidth = float(dim_Width->value());
    m_DimensionHeight = float(dim_Height->value());
    PreviewScale();
}

// Every preview starts again from the unscaled copies, so edits never
// compound; the shapes themselves wait for the opener.
void DialogEditScale::PreviewScale()
{
    if (!m_pEditor) return;
    const Vector2 factors(float(per_Width->value()) / 100.0f, float(per_Height->value()) / 100.0f);
    if (m_IsTextureMode) {
        // The cast gives null when the selection's pattern is of another type; nothing is placed
        // then, but the redraw below is still requested.
        if (auto* pattern = dynamic_cast<FabricShape2D*>(m_pEditor->GetPatternOfSelection()))
            m_pEditor->PlaceFabricTexture(pattern, factors);
    } else {
        // Begun only while there are no preview shapes, so a running preview is carried on instead
        // of started afresh.
        if (m_pEditor->previewShapes.empty()) m_pEditor->BeginTransformPreview();
        const int kind = m_pEditor->GetHandleMode();
        // Has to come before the scaling. The factors count from the unscaled shapes, so 150
        // followed by 120 percent must give 1.2; on top of the former preview it would be 1.5 *
        // 1.2 = 1.8.
        m_pEditor->RestoreShapeTransforms(kind);
        m_pEditor->ApplyScaleToShapes(kind, 0, m_pEditor->previewShapes.elements, factors,
                                      m_pEditor->dragPivot, true);
    }
    if (m_pEditor->mainFrame)
        if (View2DBase* view = m_pEditor->mainFrame->GetView2D()) view->RequestRedraw();
}

} // namespace Sartorine
