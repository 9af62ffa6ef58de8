// STRGBColorSlider, STHSVColorSlider, STCMYKColorSlider: the colour spectrum
// panel's three sets of channel sliders with their spin boxes. A set shows a
// colour it is given without reporting it, and reports the colour the user
// makes with a slider or a spin box. Owned by the panel through Qt
// parenting; GUI thread.
#pragma once

#include "app/widgets/STColorSlider.h"

#include <QColor>
#include <QVector>
#include <QWidget>

class QGridLayout;
class QLabel;
class QSpinBox;

namespace Sartorine {

// The percent conversions of the HSV and CMYK sets, in single precision.
int PercentToChannel(int percent);
int ChannelToPercentRounded(int channel); // a colour that arrives
int ChannelToPercent(int channel);        // a slider that moves

// The common body of the three sets.
class STColorSliderSet : public QWidget {
    Q_OBJECT
public:
    QColor Color() const { return colour; }
    QSpinBox* SpinBox(int channel) const { return spinBoxes[channel]; }
    STColorSlider* Slider(int channel) const { return sliders[channel]; }
    int ChannelCount() const { return int(sliders.size()); }

public Q_SLOTS:
    void OnChangeColor(QColor colour);
    void OnChangeValue(int value);
    void OnChangeColorSlider(int value, SliderType type, bool newEdit);

public:
    // One row of a set: what it shows and which channel it drives.
    struct Channel {
        const char* label;
        const char* unit; // null: no unit label
        const char* spinName;
        const char* sliderName;
        SliderType type;
        int spinMax;
        bool percent;
    };

protected:
    STColorSliderSet(QWidget* parent, const Channel* channels, int count);

    virtual void EmitColor(const QColor& colour, bool newEdit) = 0;
    // The colour's channels in the set's order.
    virtual QVector<int> ChannelsOf(const QColor& colour) const = 0;
    virtual QColor Compose(const QVector<int>& values) const = 0;

    QColor colour;

private:
    void Connect();
    void Disconnect();
    void SetChannelEverywhere(int channel, int value);
    QVector<int> SliderValues() const;
    int ChannelFromSpinBox(int channel) const;

    const Channel* channels;
    QVector<QLabel*> labels;
    QVector<QLabel*> units;
    QVector<QSpinBox*> spinBoxes;
    QVector<STColorSlider*> sliders;
    QGridLayout* grid = nullptr;
};

class STRGBColorSlider : public STColorSliderSet {
    Q_OBJECT
public:
    explicit STRGBColorSlider(QWidget* parent = nullptr);
Q_SIGNALS:
    void ChangeRGBColor(QColor colour, bool newEdit = false);

protected:
    void EmitColor(const QColor& c, bool newEdit) override { Q_EMIT ChangeRGBColor(c, newEdit); }
    QVector<int> ChannelsOf(const QColor& c) const override;
    QColor Compose(const QVector<int>& v) const override;
};

class STHSVColorSlider : public STColorSliderSet {
    Q_OBJECT
public:
    explicit STHSVColorSlider(QWidget* parent = nullptr);
Q_SIGNALS:
    void ChangeHSVColor(QColor colour, bool newEdit = false);

protected:
    void EmitColor(const QColor& c, bool newEdit) override { Q_EMIT ChangeHSVColor(c, newEdit); }
    QVector<int> ChannelsOf(const QColor& c) const override;
    QColor Compose(const QVector<int>& v) const override;
};

class STCMYKColorSlider : public STColorSliderSet {
    Q_OBJECT
public:
    explicit STCMYKColorSlider(QWidget* parent = nullptr);
Q_SIGNALS:
    void ChangeCMYKColor(QColor colour, bool newEdit = false);

protected:
    void EmitColor(const QColor& c, bool newEdit) override { Q_EMIT ChangeCMYKColor(c, newEdit); }
    QVector<int> ChannelsOf(const QColor& c) const override;
    QColor Compose(const QVector<int>& v) const override;
};

} // namespace Sartorine
