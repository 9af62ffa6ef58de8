/*
 * Builds rows of label, slider, spin box and optional unit from a channel table and keeps them in
 * step with one colour. A given colour enters through OnChangeColor, is split by ChannelsOf and
 * written to the rows. A user's edit enters through OnChangeValue or OnChangeColorSlider, is
 * joined by Compose and leaves through EmitColor. These slots cut the children's signals before
 * writing and restore them at the end, so their own writes do not come back as edits. The derived
 * sets supply the table, both conversions and the signal.
 */
#include "app/widgets/STColorSliderSets.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace Sartorine {

// Cuts the fraction: 50 percent is 127.5 and gives 127, 100 percent gives 255.
int PercentToChannel(int percent) { return int(float(percent) / 100.0f * 255.0f); }
// The added half makes up for the cut in PercentToChannel: 127 is 49.8 percent and shows as 50
// again.
int ChannelToPercentRounded(int channel) { return int(float(channel) / 255.0f * 100.0f + 0.5f); }
// Shows a percent only once it is fully reached: 127 gives 49, 128 gives 50.
int ChannelToPercent(int channel) { return int(float(channel) / 255.0f * 100.0f); }

// Keeps the table by pointer, so the table must outlive the set. The pure virtuals cannot be
// called from here, as the derived part does not exist yet.
STColorSliderSet::STColorSliderSet(QWidget* parent, const Channel* channelTable, int count)
    : QWidget(parent), channels(channelTable)
{
    setAttribute(Qt::WA_NoSystemBackground);
    grid = new QGridLayout(this);
    grid->setSpacing(5);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int r = 0; r < count; ++r) {
        const Channel& ch = channels[r];
        auto* label = new QLabel(QString::fromLatin1(ch.label), this);
        label->setFixedSize(15, 20);
        label->setAlignment(Qt::AlignCenter);
        labels.append(label);
        auto* spin = new QSpinBox(this);
        // OnChangeValue finds the row by this name, so names must differ within a table.
        spin->setObjectName(QLatin1String(ch.spinName));
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setSingleStep(1);
        spin->setRange(0, ch.spinMax);
        spin->setAlignment(Qt::AlignRight);
        spin->setMinimumSize(35, 20);
        spin->setMaximumSize(35, 20);
        spinBoxes.append(spin);
        auto* slider = new STColorSlider(ch.type, this);
        slider->setObjectName(QLatin1String(ch.sliderName));
        slider->setMinimumSize(50, 20);
        slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        sliders.append(slider);
        grid->addWidget(label, r, 0, Qt::AlignLeft);
        // Spans columns 1 to 57, leaving 58 for the spin box and 59 for the unit.
        grid->addWidget(slider, r, 1, 1, 57);
        grid->addWidget(spin, r, 58);
        if (ch.unit) {
            auto* unit = new QLabel(QString::fromLatin1(ch.unit), this);
            unit->setFixedSize(10, 20);
            units.append(unit);
            grid->addWidget(unit, r, 59);
        }
    }
    Connect();
}

// Must alternate with Disconnect: two calls in a row would link each child twice, and one edit
// would run its slot twice.
void STColorSliderSet::Connect()
{
    for (STColorSlider* slider : sliders)
        connect(slider, &STColorSlider::ChangeColorSlider, this, &STColorSliderSet::OnChangeColorSlider);
    for (QSpinBox* spin : spinBoxes)
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &STColorSliderSet::OnChangeValue);
}

void STColorSliderSet::Disconnect()
{
    for (STColorSlider* slider : sliders) disconnect(slider, nullptr, this, nullptr);
    for (QSpinBox* spin : spinBoxes) disconnect(spin, nullptr, this, nullptr);
}

// Each slider holds the values of the whole set, which lets SliderValues read them all from the
// first one.
void STColorSliderSet::SetChannelEverywhere(int channel, int value)
{
    for (STColorSlider* slider : sliders) slider->SetChannel(channel, value);
}

QVector<int> STColorSliderSet::SliderValues() const
{
    QVector<int> values;
    for (int i = 0; i < sliders.size(); ++i) values.append(sliders[0]->Channel(i));
    return values;
}

// Returns the channel scale whatever the box shows: 78 percent becomes 198, hue 300 stays 300.
int STColorSliderSet::ChannelFromSpinBox(int channel) const
{
    const int shown = spinBoxes[channel]->value();
    return channels[channel].percent ? std::min(PercentToChannel(shown), 255)
                                     : std::min(shown, channels[channel].spinMax);
}

void STColorSliderSet::OnChangeColor(QColor newColour)
{
    // A changed spin box fires valueChanged; still connected, the first row would report a colour
    // whose later rows are old.
    Disconnect();
    colour = newColour;
    const QVector<int> values = ChannelsOf(newColour);
    for (int i = 0; i < values.size(); ++i) {
        SetChannelEverywhere(i, values[i]);
        spinBoxes[i]->setValue(channels[i].percent ? ChannelToPercentRounded(values[i]) : values[i]);
    }
    update();
    Connect();
}

void STColorSliderSet::OnChangeValue(int)
{
    // Read before disconnecting, while the sender is still known.
    const QString name = sender() ? sender()->objectName() : QString();
    Disconnect();
    for (int i = 0; i < spinBoxes.size(); ++i)
        if (spinBoxes[i]->objectName() == name) SetChannelEverywhere(i, ChannelFromSpinBox(i));
    // Taken from the sliders, so the rows not edited keep their full 0 to 255 value instead of the
    // whole percent shown.
    colour = Compose(SliderValues());
    // The children are still disconnected here. A receiver must not call OnChangeColor on this
    // same set: its Connect and the one below would add up.
    EmitColor(colour, true);
    update();
    Connect();
}

void STColorSliderSet::OnChangeColorSlider(int value, SliderType type, bool newEdit)
{
    int channel = -1;
    for (int i = 0; i < sliders.size(); ++i)
        if (channels[i].type == type) channel = i;
    // Leaves before Disconnect, so the connections stay as they were.
    if (channel < 0) return;
    Disconnect();
    const int max = sliders[channel]->Range();
    value = std::clamp(value, 0, max);
    SetChannelEverywhere(channel, value);
    // Saturation dragged to 200 is 78.4 percent and shows 78; the colour is then composed with 198
    // while the sliders keep 200.
    spinBoxes[channel]->setValue(channels[channel].percent ? ChannelToPercent(value) : value);
    update();
    // From the spin boxes: the percent channels move in steps of one percent.
    QVector<int> shown;
    for (int i = 0; i < spinBoxes.size(); ++i) shown.append(ChannelFromSpinBox(i));
    colour = Compose(shown);
    EmitColor(colour, newEdit);
    Connect();
}

namespace {
const STColorSliderSet::Channel kRgb[] = {
    {" R", nullptr, "SpRed", "RedSlider", SliderRed, 255, false},
    {" G", nullptr, "SpGreen", "GreenSlider", SliderGreen, 255, false},
    {" B", nullptr, "SpBlue", "BlueSlider", SliderBlue, 255, false},
};
const STColorSliderSet::Channel kHsv[] = {
    {" H", "o", "SpHue", "HueSlider", SliderHue, 360, false},
    {" S", "%", "SpSat", "SatSlider", SliderSaturation, 100, true},
    {" V", "%", "SpVal", "ValSlider", SliderValue, 100, true},
};
const STColorSliderSet::Channel kCmyk[] = {
    {" C", "%", "SpCyan", "CyanSlider", SliderCyan, 100, true},
    {" M", "%", "SpMagenta", "MagentaSlider", SliderMagenta, 100, true},
    {" Y", "%", "SpYellow", "YellowSlider", SliderYellow, 100, true},
    {" K", "%", "SpBlack", "BlackSlider", SliderBlack, 100, true},
};
} // namespace

STRGBColorSlider::STRGBColorSlider(QWidget* parent) : STColorSliderSet(parent, kRgb, 3) {}

QVector<int> STRGBColorSlider::ChannelsOf(const QColor& c) const
{
    return {c.red(), c.green(), c.blue()};
}

QColor STRGBColorSlider::Compose(const QVector<int>& v) const { return QColor(v[0], v[1], v[2]); }

STHSVColorSlider::STHSVColorSlider(QWidget* parent) : STColorSliderSet(parent, kHsv, 3)
{
    colour = Qt::white;
}

QVector<int> STHSVColorSlider::ChannelsOf(const QColor& c) const
{
    // QColor gives hue -1 for greys, which becomes 0 here.
    return {std::clamp(c.hue(), 0, 360), std::clamp(c.saturation(), 0, 255),
            std::clamp(c.value(), 0, 255)};
}

QColor STHSVColorSlider::Compose(const QVector<int>& v) const
{
    // The slider and spin box reach 360, but QColor hues end at 359: 360 wraps to 0, the same red.
    return QColor::fromHsv(v[0] % 360, v[1], v[2]);
}

STCMYKColorSlider::STCMYKColorSlider(QWidget* parent) : STColorSliderSet(parent, kCmyk, 4)
{
    colour = Qt::white;
}

QVector<int> STCMYKColorSlider::ChannelsOf(const QColor& c) const
{
    return {std::clamp(c.cyan(), 0, 255), std::clamp(c.magenta(), 0, 255),
            std::clamp(c.yellow(), 0, 255), std::clamp(c.black(), 0, 255)};
}

QColor STCMYKColorSlider::Compose(const QVector<int>& v) const
{
    return QColor::fromCmyk(v[0], v[1], v[2], v[3]).toRgb();
}

} // namespace Sartorine
