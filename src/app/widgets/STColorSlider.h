// STColorSlider: one channel's gradient with a marker, in a set of sliders
// of the colour spectrum panel; the set holds the channel values and writes
// them into each of its sliders. The gradient is kept until the values or
// the size change. Owned by its set through Qt parenting; GUI thread.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPoint>

namespace Sartorine {

// The channel of a slider.
enum SliderType {
    SliderRed = 0,
    SliderGreen = 1,
    SliderBlue = 2,
    SliderHue = 3,
    SliderSaturation = 4,
    SliderValue = 5,
    SliderCyan = 6,
    SliderMagenta = 7,
    SliderYellow = 8,
    SliderBlack = 9,
};

class STColorSlider : public QFrame {
    Q_OBJECT
public:
    explicit STColorSlider(SliderType type, QWidget* parent = nullptr);

    SliderType Type() const { return type; }
    // 360 for the hue, 255 for every other channel.
    int Range() const { return type == SliderHue ? 360 : 255; }
    // The set's channel values in its order (red, green, blue; hue,
    // saturation, value; cyan, magenta, yellow, black).
    void SetValues(int u1, int u2, int u3, int u4 = 0);
    void SetChannel(int channel, int value);
    int Channel(int channel) const { return u[channel]; }
    // This slider's own channel value.
    int OwnValue() const;
    int MarkerX() const;
    // Writes the gradient at a size into the kept buffer.
    const QImage& BuildGradient(const QSize& size);

Q_SIGNALS:
    void ChangeColorSlider(int value, SliderType type, bool newEdit = false);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Report(QMouseEvent* event, bool newEdit);
    int FirstType() const;

    int u[4] = {0, 0, 0, 0};
    QImage gradient;
    bool gradientValid = false;
    QPoint pressPosition;
    SliderType type;
};

} // namespace Sartorine
