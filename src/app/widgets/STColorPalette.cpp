/*
 * Runs a colour dialog whose field, strip, custom colours and numeric view all edit one colour. A
 * change in one part is signalled to the palette, which records it, and to the other three parts,
 * which follow without answering. Inside the view, currentColor is the source from which the
 * channels, spin boxes, hex code and swatch are refreshed, with the controls disconnected
 * meanwhile. The swatch reports what it shows, and GetColor forwards those reports as live
 * previews. GetColor then returns the recorded colour on acceptance, or the initial one otherwise.
 */
#include "app/widgets/STColorPalette.h"

#include "app/widgets/ColorModes.h"
#include "app/widgets/STColorLuminancePicker.h"
#include "app/widgets/STColorPicker.h"
#include "app/widgets/STColorShow.h"
#include "app/widgets/STColorSliderSets.h"
#include "app/widgets/STCustomColor.h"
#include "core/TitleBar.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace Sartorine {

namespace {

// The places %1 to %9 are filled by one call in BuildUi, in that order. Frame_Outter and
// ColorPaletteDummyWidget are matched by object name, so renaming those widgets loses their style.
const char kPaletteStyle[] =
    "QFrame#Frame_Outter {background: %1; border: 1px solid %2;}QFrame#customColorView {border: "
    "1px solid %2;}QWidget#ColorPaletteDummyWidget {background: transparent;}QLabel {font: %3; "
    "color: %4; background: transparent;}QSpinBox, QDoubleSpinBox, QLineEdit {font: %3; color: "
    "%5; background: %6;border: 1px solid; border-top-color: %7; border-left-color: %7; "
    "border-bottom-color: %8; border-right-color: %8;}QRadioButton {font: %3; color: %4; "
    "background: transparent;}QToolButton {background: transparent;}QDialog {background: %9;}";

// The name doubles as the key by which OnChangedRadioButton finds the mode of the button that was
// toggled, so names must be unique.
struct RadioRow {
    const char* name;
    const char* text;
    int mode;
    bool indented;
};
// The order is relied on: the view's layout puts the first three in one column and the last three
// in another, and index 3, the hue, is checked at the start.
const RadioRow kRadios[6] = {
    {"RadioRed", " R", ColorModes::Red, false},   {"RadioGreen", " G", ColorModes::Green, false},
    {"RadioBlue", " B", ColorModes::Blue, false}, {"RadioHue", " H", ColorModes::Hue, true},
    {"RadioSat", " S", ColorModes::Saturation, true}, {"RadioVal", " V", ColorModes::Value, true},
};

struct SpinRow {
    const char* name;
    int max;
    int initial;
};
// Indexed by channel, so the rows must keep the order of the channel constants. Hue is in degrees,
// the other rows up to 255 are raw channels, and those up to 100 are percentages.
const SpinRow kSpins[10] = {
    {"Sp_Red", 255, 255}, {"Sp_Green", 255, 255}, {"Sp_Blue", 255, 255}, {"Sp_Hue", 360, 0},
    {"Sp_Sat", 100, 0},   {"Sp_Val", 100, 100},   {"Sp_Cyan", 100, 0},   {"Sp_Magenta", 100, 0},
    {"Sp_Yellow", 100, 0}, {"Sp_Black", 100, 0},
};

// The caller gives only the horizontal alignment. The height of 17 equals that of the spin boxes
// and the code field, which keeps the grid rows level.
QLabel* FixedLabel(const QString& text, QWidget* parent, int width, Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    label->setFixedSize(width, 17);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// Shared by all palettes; while it is set, GetColor calls it instead of exec().
STColorPalette::Presenter paletteRunner;

} // namespace

// The value is clamped first, so two digits always suffice: 200 gives 12 and 8, so "C8", and 300
// gives "FF".
QString ToHexPair(int value)
{
    static const char digits[] = "0123456789ABCDEF";
    value = std::clamp(value, 0, 255);
    return QString(QLatin1Char(digits[value / 16])) + QLatin1Char(digits[value % 16]);
}

// The reverse of ToHexPair, taking either case: "c8" gives 16 * 12 + 8 = 200. A character that is
// no hex digit counts as 0 and a text shorter than two gives 0, so callers that care must check
// the text first.
int HexPairToInt(const QString& pair)
{
    auto digit = [](QChar c) {
        const char ch = c.toLatin1();
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        return 0;
    };
    if (pair.size() < 2) return 0;
    return 16 * digit(pair[0]) + digit(pair[1]);
}

STColorLabel::STColorLabel(QWidget* parent) : QLabel(parent), colour(Qt::black) {}

void STColorLabel::SetColor(const QColor& c)
{
    colour = c;
    update();
}

void STColorLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);
    // Only the part that needs repainting is filled, and the frame just drawn is left alone.
    painter.fillRect(contentsRect() & event->rect(), colour);
}

// ---- The colour view ----

STColorPaletteColorView::STColorPaletteColorView(QWidget* parent) : QWidget(parent)
{
    mainGrid = new QGridLayout(this);
    mainGrid->setSpacing(4);
    mainGrid->setContentsMargins(2, 2, 2, 2);
    codeLayout = new QHBoxLayout;
    codeLayout->setSpacing(0);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    innerGrid = new QGridLayout;
    innerGrid->setSpacing(0);
    innerGrid->setContentsMargins(0, 0, 0, 0);

    currentSwatch = new STColorShow(this);
    initialLabel = new STColorLabel(this);
    for (QWidget* w : std::initializer_list<QWidget*>{currentSwatch, initialLabel}) {
        w->setMinimumSize(50, 50);
        w->setContentsMargins(0, 0, 0, 0);
    }
    dummy = new QWidget(this);
    dummy->setObjectName(QStringLiteral("ColorPaletteDummyWidget"));
    dummy->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    dummy->setFixedSize(15, 80);

    for (int i = 0; i < 6; ++i) {
        radios[i] = new QRadioButton(QString::fromLatin1(kRadios[i].text), this);
        radios[i]->setObjectName(QLatin1String(kRadios[i].name));
        if (kRadios[i].indented) radios[i]->setStyleSheet(QStringLiteral("margin-left: 10px;"));
    }
    for (int i = 0; i < ChannelCount; ++i) {
        auto* spin = new QSpinBox(this);
        spin->setObjectName(QLatin1String(kSpins[i].name));
        spin->setSingleStep(1);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setMinimumSize(40, 17);
        spin->setMaximumSize(40, 17);
        // The range must come before the value: a new QSpinBox allows 0 to 99 and would cut an
        // initial 255 down to 99.
        spin->setRange(0, kSpins[i].max);
        spin->setValue(kSpins[i].initial);
        spinBoxes[i] = spin;
    }
    codeField = new QLineEdit(this);
    codeField->setFixedSize(55, 17);
    // Six characters hold the three hex pairs; the # is a label outside the field and not part of
    // the text.
    codeField->setMaxLength(6);

    innerGrid->addWidget(currentSwatch, 0, 0, 2, 2);
    innerGrid->addWidget(initialLabel, 2, 0, 2, 2);
    innerGrid->addWidget(dummy, 0, 2, 4, 1);
    mainGrid->addLayout(innerGrid, 0, 0, 4, 3);
    codeLayout->addWidget(FixedLabel(QStringLiteral("# "), this, 20, Qt::AlignRight));
    codeLayout->addWidget(codeField);
    for (int i = 0; i < 3; ++i) {
        mainGrid->addWidget(radios[i], i, 3);
        mainGrid->addWidget(spinBoxes[Red + i], i, 4, 1, 2);
        mainGrid->addWidget(radios[3 + i], i, 6);
        mainGrid->addWidget(spinBoxes[Hue + i], i, 7);
        // The small "o" serves as the degree sign beside the hue; saturation and value are
        // percentages.
        mainGrid->addWidget(FixedLabel(QString::fromLatin1(i == 0 ? "o" : "%"), this, 25, Qt::AlignLeft),
                            i, 8);
    }
    mainGrid->addLayout(codeLayout, 3, 3, 1, 3, Qt::AlignLeft);
    const char* cmyk[4] = {"C", "M", "Y", "K"};
    for (int i = 0; i < 4; ++i) {
        mainGrid->addWidget(FixedLabel(QLatin1String(cmyk[i]), this, 10, Qt::AlignLeft), i, 9);
        mainGrid->addWidget(spinBoxes[Cyan + i], i, 10);
        mainGrid->addWidget(FixedLabel(QStringLiteral("%"), this, 10, Qt::AlignLeft), i, 11);
    }

    radios[3]->setChecked(true); // H, before any connection
    // Every colour the swatch shows comes back here.
    connect(currentSwatch, &STColorShow::CurrentColorChanged, this,
            &STColorPaletteColorView::OnChangedColorFromColorViewer);
    ConnectControls();
    // The search goes through all descendants, so the second loop also reaches the line edit
    // inside each spin box. Those inner edits receive the mouse presses, and eventFilter
    // recognises them by their Qt object name.
    for (QSpinBox* spin : findChildren<QSpinBox*>()) spin->installEventFilter(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->installEventFilter(this);
}

// Called again after each programmatic update. The unique flag makes a repeated call harmless,
// where a plain connect would run the slots twice for one edit.
void STColorPaletteColorView::ConnectControls()
{
    const auto unique = Qt::UniqueConnection;
    for (int i = Red; i <= Blue; ++i)
        connect(spinBoxes[i], QOverload<int>::of(&QSpinBox::valueChanged), this,
                &STColorPaletteColorView::OnChangedValue_RGB, unique);
    for (int i = Hue; i <= Val; ++i)
        connect(spinBoxes[i], QOverload<int>::of(&QSpinBox::valueChanged), this,
                &STColorPaletteColorView::OnChangedValue_HSV, unique);
    for (int i = Cyan; i <= Black; ++i)
        connect(spinBoxes[i], QOverload<int>::of(&QSpinBox::valueChanged), this,
                &STColorPaletteColorView::OnChangedValue_CMYK, unique);
    connect(codeField, &QLineEdit::textChanged, this, &STColorPaletteColorView::OnChangedText_ColorCode,
            unique);
    for (QRadioButton* radio : radios)
        connect(radio, &QRadioButton::toggled, this, &STColorPaletteColorView::OnChangedRadioButton, unique);
}

void STColorPaletteColorView::DisconnectControls()
{
    // Cuts only the connections that end in this view; those inside the spin box and the event
    // filters stay.
    for (QSpinBox* spin : spinBoxes) disconnect(spin, nullptr, this, nullptr);
    disconnect(codeField, nullptr, this, nullptr);
    for (QRadioButton* radio : radios) disconnect(radio, nullptr, this, nullptr);
}

void STColorPaletteColorView::UpdateChannels()
{
    const QColor c = currentColor;
    channels[Red] = c.red();
    channels[Green] = c.green();
    channels[Blue] = c.blue();
    // QColor gives -1 as the hue of a grey, which the spin box cannot hold, so 0 stands in for it.
    channels[Hue] = std::max(0, c.hue());
    channels[Sat] = c.saturation();
    channels[Val] = c.value();
    channels[Cyan] = c.cyan();
    channels[Magenta] = c.magenta();
    channels[Yellow] = c.yellow();
    channels[Black] = c.black();
}

void STColorPaletteColorView::UpdateSpinBoxes()
{
    // Relies on the channel order: red, green, blue and hue come first and are shown as they are,
    // while the later channels are converted from 0..255 to percent.
    for (int i = 0; i < ChannelCount; ++i)
        spinBoxes[i]->setValue(i <= Hue ? channels[i] : ChannelToPercentRounded(channels[i]));
}

void STColorPaletteColorView::UpdateColorCode()
{
    // Reads the spin boxes rather than the channels, so UpdateSpinBoxes has to run first. Values
    // 255, 128 and 0 give "FF8000".
    codeText = ToHexPair(Spin(Red)->value()) + ToHexPair(Spin(Green)->value()) +
               ToHexPair(Spin(Blue)->value());
    codeField->setText(codeText);
}

void STColorPaletteColorView::UpdateControls()
{
    // Writing to the boxes would otherwise fire their change slots, and each would compose a new
    // colour from half-updated boxes or from rounded percentages.
    DisconnectControls();
    UpdateChannels();
    UpdateSpinBoxes();
    // A code being typed is left alone, since setting the text would move the user's cursor.
    if (!codeTyped) UpdateColorCode();
    ConnectControls();
}

void STColorPaletteColorView::UpdateCycle()
{
    UpdateControls();
    // The swatch reports this colour back to OnChangedColorFromColorViewer, which finds it equal
    // to currentColor and stops there. currentColor must therefore be set before this call.
    currentSwatch->SetColor(currentColor);
}

// Sends the strip's channel first and the field's two after it, in an order fixed by the mode. In
// red mode a colour with red 200, green 100 and blue 50 goes out as 200, 50, 100. The signal
// carries no mode, so receivers read the values by the mode they already hold;
// OnChangedRadioButton must use the same order.
void STColorPaletteColorView::EmitValueChanged()
{
    const int h = channels[Hue], s = channels[Sat], v = channels[Val];
    const int r = channels[Red], g = channels[Green], b = channels[Blue];
    switch (mode) {
    case ColorModes::Hue: Q_EMIT ValueChanged(h, s, v); break;
    case ColorModes::Saturation: Q_EMIT ValueChanged(s, h, v); break;
    case ColorModes::Value: Q_EMIT ValueChanged(v, h, s); break;
    case ColorModes::Red: Q_EMIT ValueChanged(r, b, g); break;
    case ColorModes::Green: Q_EMIT ValueChanged(g, b, r); break;
    default: Q_EMIT ValueChanged(b, r, g); break;
    }
}

void STColorPaletteColorView::OnChangedValue_RGB()
{
    currentColor = QColor(Spin(Red)->value(), Spin(Green)->value(), Spin(Blue)->value());
    UpdateCycle();
    EmitValueChanged();
}

void STColorPaletteColorView::OnChangedValue_HSV()
{
    // The box allows 360, which wraps to 0 because QColor accepts hues only up to 359; the refresh
    // then shows 0. The other two are capped at 255, above which QColor would return an invalid
    // colour.
    currentColor = QColor::fromHsv(Spin(Hue)->value() % 360, std::min(PercentToChannel(Spin(Sat)->value()), 255),
                                   std::min(PercentToChannel(Spin(Val)->value()), 255));
    UpdateCycle();
    EmitValueChanged();
}

void STColorPaletteColorView::OnChangedValue_CMYK()
{
    int v[4];
    for (int i = 0; i < 4; ++i) v[i] = std::min(PercentToChannel(Spin(Channel(Cyan + i))->value()), 255);
    // Converted to RGB at once, so the stored colour does not stay in the CMYK form.
    currentColor = QColor::fromCmyk(v[0], v[1], v[2], v[3]).toRgb();
    UpdateCycle();
    EmitValueChanged();
}

void STColorPaletteColorView::OnChangedText_ColorCode(QString text)
{
    codeTyped = true;
    static const QRegularExpression wholeCode(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!wholeCode.match(text).hasMatch()) return; // kept as typed until it is whole
    // ApplyColorCode reconnects the controls itself through UpdateControls, and the unique
    // connections keep the call after it from doubling them.
    DisconnectControls();
    ApplyColorCode(text);
    ConnectControls();
}

void STColorPaletteColorView::ApplyColorCode(const QString& text)
{
    currentColor = QColor(HexPairToInt(text.mid(0, 2)), HexPairToInt(text.mid(2, 2)),
                          HexPairToInt(text.mid(4, 2)));
    UpdateCycle();
    // Cleared only after the cycle, so that the refresh leaves the typed text as it is, for
    // instance in lower case. Later changes from elsewhere may then rewrite the field.
    codeTyped = false;
    EmitValueChanged();
}

// The argument is ignored, so a switch runs this twice: first for the button going off, then for
// the one going on. The second run sets the mode that lasts.
void STColorPaletteColorView::OnChangedRadioButton(bool)
{
    const QString name = sender() ? sender()->objectName() : QString();
    for (const RadioRow& row : kRadios)
        if (name == QLatin1String(row.name)) mode = row.mode;
    const ColorModes::Triple t = [this] {
        const int h = channels[Hue], s = channels[Sat], v = channels[Val];
        const int r = channels[Red], g = channels[Green], b = channels[Blue];
        switch (mode) {
        case ColorModes::Hue: return ColorModes::Triple{h, s, v};
        case ColorModes::Saturation: return ColorModes::Triple{s, h, v};
        case ColorModes::Value: return ColorModes::Triple{v, h, s};
        case ColorModes::Red: return ColorModes::Triple{r, b, g};
        case ColorModes::Green: return ColorModes::Triple{g, b, r};
        default: return ColorModes::Triple{b, r, g};
        }
    }();
    Q_EMIT RadioButtonChanged(mode, t.a, t.b, t.c);
}

// Follows a colour set in another part. It emits neither ColorChanged nor ValueChanged, which
// would send the colour back to the part it came from.
void STColorPaletteColorView::TakeColor(const QColor& colour, int newMode)
{
    currentColor = colour;
    mode = newMode;
    UpdateCycle();
}

void STColorPaletteColorView::OnChangedColorFromPicker(QColor colour, int m) { TakeColor(colour, m); }
void STColorPaletteColorView::OnChangedColorFromLuminancePicker(QColor colour, int m)
{
    TakeColor(colour, m);
}
void STColorPaletteColorView::OnChangedColorFromCustomColor(QColor colour, int m)
{
    TakeColor(colour, m);
}

void STColorPaletteColorView::OnChangedColorFromColorViewer(QColor colour)
{
    // Compared as RGB because QColor's own comparison also looks at the colour model, so the same
    // colour held as HSV and as RGB would differ. Equality means the swatch is echoing this view's
    // own update, and returning ends the loop.
    if (colour.rgb() == currentColor.rgb()) {
        currentColor = colour;
        return;
    }
    // A colour dropped on the swatch: previewed already, so it becomes the
    // colour of every part, and "OK" returns what the user saw.
    currentColor = colour;
    // UpdateControls is enough here, since the swatch already shows the colour.
    UpdateControls();
    Q_EMIT ColorChanged(colour, mode);
}

// Sets the starting colour, and is the one place that writes the initial swatch, which then stays
// for comparison. The other parts are not told, so BuildUi sets the field and the strip itself.
void STColorPaletteColorView::SetColor(const QColor& colour)
{
    currentColor = colour;
    currentSwatch->SetColor(colour);
    initialLabel->SetColor(colour);
    UpdateControls();
}

bool STColorPaletteColorView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // This is the name Qt gives the edit inside a spin box. Returning true consumes the press, as
    // the edit would otherwise place the cursor and drop the selection just made.
    if (edit && edit->objectName() == QLatin1String("qt_spinbox_lineedit")) {
        edit->selectAll();
        return true;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(watched)) {
        spin->selectAll();
        return true;
    }
    if (edit) {
        edit->selectAll();
        return true;
    }
    return false;
}

// ---- The palette ----

STColorPalette::Presenter STColorPalette::SetPresenter(Presenter presenter)
{
    // The previous runner is returned so that the caller can put it back; an empty one restores
    // exec().
    Presenter previous = std::move(paletteRunner);
    paletteRunner = std::move(presenter);
    return previous;
}

STColorPalette::STColorPalette(QWidget* parent, const QColor& initial)
    : QDialog(parent, Qt::WindowFlags()), currentColor(initial)
{
    BuildUi();
}

void STColorPalette::BuildUi()
{
    if (!layout()) {
        auto* column = new QVBoxLayout(this);
        column->setSpacing(10);
        column->setContentsMargins(4, 4, 4, 10);
    }
    setStyleSheet(QString::fromLatin1(kPaletteStyle)
                      .arg(QStringLiteral("#2C2C2E"), QStringLiteral("#000000"), QStringLiteral("11px"),
                           QStringLiteral("#969699"), QStringLiteral("#F5F5F9"),
                           QStringLiteral("#1D1D1F"), QStringLiteral("#000000"),
                           QStringLiteral("#1E1E1F"), QStringLiteral("#202021")));
    setFocusPolicy(Qt::StrongFocus);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setMinimumSize(260, 350);
    titleBar = new TitleBar(this, windowTitle());
    titleBar->captionLabel->setText(tr("Color"));
    // The menu bar slot keeps the title bar above the column and outside its margins.
    layout()->setMenuBar(titleBar);
    outerFrame = new QFrame(this);
    outerFrame->setObjectName(QStringLiteral("Frame_Outter"));

    frameColumn = new QVBoxLayout(outerFrame);
    frameColumn->setSpacing(13);
    frameColumn->setContentsMargins(20, 20, 20, 20);
    pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(13);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    partsColumn = new QVBoxLayout;
    partsColumn->setSpacing(20);
    partsColumn->setContentsMargins(0, 0, 0, 0);

    view = new STColorPaletteColorView(this);
    // Made without a parent; adding the nested layouts to the frame's column below makes
    // outerFrame its parent and owner.
    field = new STColorPicker;
    field->setMinimumSize(210, 150);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    strip = new STColorLuminancePicker(this);
    strip->setMinimumSize(20, 150);
    strip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    customColors = currentColor.isValid() ? new STCustomColor(this, currentColor) : new STCustomColor(this);

    buttonBox = new QDialogButtonBox(this);
    okButton = buttonBox->addButton(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("OkButton"));
    okButton->setText(tr("OK"));
    okButton->setIcon(QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_ok_none.png")));
    cancelButton = buttonBox->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    cancelButton->setText(tr("CANCEL"));
    cancelButton->setIcon(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")));
    for (QPushButton* b : {okButton, cancelButton}) {
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        b->setMinimumSize(73, 29);
    }
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    okButton->setDefault(true);

    ConnectParts();

    pickerRow->addWidget(field);
    pickerRow->addWidget(strip);
    partsColumn->addLayout(pickerRow);
    partsColumn->addWidget(view);
    partsColumn->addWidget(customColors);
    frameColumn->addLayout(partsColumn);
    layout()->addWidget(outerFrame);
    layout()->addWidget(buttonBox);
    layout()->setAlignment(buttonBox, Qt::AlignCenter);

    mode = 0;
    firstShow = true;
    accepted = false;
    // Done after ConnectParts, yet no preview goes out, because the swatch is linked to OnSetColor
    // only in GetColor. An invalid initial colour leaves the parts at their own defaults.
    if (currentColor.isValid()) {
        view->SetColor(currentColor);
        field->SetColor(currentColor, ColorModes::Hue);
        strip->SetColor(currentColor, ColorModes::Hue);
    }
}

// Each part is linked to the palette and to the other three parts but not to itself. Qt runs the
// slots in the order of connection, so the palette has recorded the colour before the other parts
// react; keep its line first in each group.
void STColorPalette::ConnectParts()
{
    connect(field, &STColorPicker::ColorChanged, this, &STColorPalette::OnChangedColorFromPicker);
    connect(field, &STColorPicker::ColorChanged, strip, &STColorLuminancePicker::OnChangedColorFromPicker);
    connect(field, &STColorPicker::ColorChanged, customColors, &STCustomColor::OnChangedColorFromPicker);
    connect(field, &STColorPicker::ColorChanged, view, &STColorPaletteColorView::OnChangedColorFromPicker);

    connect(strip, &STColorLuminancePicker::ColorChanged, this,
            &STColorPalette::OnChangedColorFromLuminancePicker);
    connect(strip, &STColorLuminancePicker::ColorChanged, field,
            &STColorPicker::OnChangedColorFromLuminancePicker);
    connect(strip, &STColorLuminancePicker::ColorChanged, view,
            &STColorPaletteColorView::OnChangedColorFromLuminancePicker);
    connect(strip, &STColorLuminancePicker::ColorChanged, customColors,
            &STCustomColor::OnChangedColorFromLuminancePicker);

    connect(customColors, &STCustomColor::ColorChanged, this, &STColorPalette::OnChangedColorFromCustomColor);
    connect(customColors, &STCustomColor::ColorChanged, field, &STColorPicker::OnChangedColorFromCustomColor);
    connect(customColors, &STCustomColor::ColorChanged, strip,
            &STColorLuminancePicker::OnChangedColorFromCustomColor);
    connect(customColors, &STCustomColor::ColorChanged, view,
            &STColorPaletteColorView::OnChangedColorFromCustomColor);

    connect(view, &STColorPaletteColorView::ColorChanged, this, &STColorPalette::OnChangedColorFromViewer);
    connect(view, &STColorPaletteColorView::ColorChanged, field, &STColorPicker::OnChangedColorFromViewer);
    connect(view, &STColorPaletteColorView::ColorChanged, strip,
            &STColorLuminancePicker::OnChangedColorFromViewer);
    connect(view, &STColorPaletteColorView::ColorChanged, customColors,
            &STCustomColor::OnChangedColorFromViewer);

    connect(view, &STColorPaletteColorView::ValueChanged, this, &STColorPalette::OnChangedColorFromSpinBox);
    connect(view, &STColorPaletteColorView::ValueChanged, field, &STColorPicker::OnChangedColorFromSpinBox);
    connect(view, &STColorPaletteColorView::ValueChanged, strip,
            &STColorLuminancePicker::OnChangedColorFromSpinBox);
    connect(view, &STColorPaletteColorView::ValueChanged, customColors,
            &STCustomColor::OnChangedColorFromSpinBox);

    connect(view, &STColorPaletteColorView::RadioButtonChanged, this, &STColorPalette::OnSetCID);
    connect(view, &STColorPaletteColorView::RadioButtonChanged, field, &STColorPicker::OnSetCID);
    connect(view, &STColorPaletteColorView::RadioButtonChanged, strip, &STColorLuminancePicker::OnSetCID);
    connect(view, &STColorPaletteColorView::RadioButtonChanged, customColors, &STCustomColor::OnSetCID);
}

void STColorPalette::OnChangedColorFromPicker(QColor colour, int m)
{
    currentColor = colour;
    mode = m;
}
void STColorPalette::OnChangedColorFromLuminancePicker(QColor colour, int m)
{
    currentColor = colour;
    mode = m;
}
void STColorPalette::OnChangedColorFromCustomColor(QColor colour, int m)
{
    currentColor = colour;
    mode = m;
}
void STColorPalette::OnChangedColorFromViewer(QColor colour, int m)
{
    currentColor = colour;
    mode = m;
}

void STColorPalette::OnChangedColorFromSpinBox(int a, int b, int c)
{
    // The triple has no mode of its own and is read by the last one recorded, so a mode change has
    // to arrive before values in the new order.
    currentColor = ColorModes::Compose(mode, a, b, c);
}

void STColorPalette::OnSetCID(int m, int a, int b, int c)
{
    // Set first, because the composition in the next call reads it.
    mode = m;
    OnChangedColorFromSpinBox(a, b, c);
}

// Receives each colour the swatch shows once GetColor has linked it, and passes it on as a
// preview. Clearing firstShow keeps GetColor from announcing the initial colour after a preview
// has gone out.
void STColorPalette::OnSetColor(QColor colour)
{
    Q_EMIT colorChanged(colour);
    firstShow = false;
}

// The controls show the colour given to the constructor; the one passed here is announced once and
// returned on cancel. Cancelling emits no further colorChanged, so a caller that followed the
// previews has to apply the returned colour to undo them.
QColor STColorPalette::GetColor(const QColor& initial)
{
    // Unique, because the dialog may be asked more than once and a second link would double each
    // preview.
    connect(view->CurrentSwatch(), &STColorShow::CurrentColorChanged, this, &STColorPalette::OnSetColor,
            Qt::UniqueConnection);
    if (firstShow) {
        Q_EMIT colorChanged(initial);
        firstShow = false;
    }
    accepted = false;
    const int code = paletteRunner ? paletteRunner(*this) : exec();
    // exec() stores its own result, but a presenter may only return a code, so it is stored here
    // for result() to agree in both cases.
    setResult(code);
    if (code == QDialog::Accepted) {
        accepted = true;
        return currentColor;
    }
    accepted = false;
    return initial;
}

} // namespace Sartorine
