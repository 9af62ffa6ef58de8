/*
 * Paints a gradient for one colour channel, with a triangle at its value, and reports mouse
 * positions as channel values. The other channels in u tint the gradient, so both setters
 * invalidate the cached image and the next paint rebuilds it. Report emits the value without
 * storing it: the marker moves only once a setter has changed u.
 */
#include "app/widgets/STColorSlider.h"

#include "app/widgets/ColorModes.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace Sartorine {

STColorSlider::STColorSlider(SliderType sliderType, QWidget* parent)
    : QFrame(parent), type(sliderType)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Relies on the enum order: the red group, then hue, then cyan. Subtracting the result from type
// gives the channel's slot in u, so SliderHue itself has slot 0.
int STColorSlider::FirstType() const
{
    return type >= SliderCyan ? SliderCyan : type >= SliderHue ? SliderHue : SliderRed;
}

int STColorSlider::OwnValue() const { return u[type - FirstType()]; }

void STColorSlider::SetValues(int u1, int u2, int u3, int u4)
{
    u[0] = u1;
    u[1] = u2;
    u[2] = u3;
    u[3] = u4;
    gradientValid = false;
    update();
}

void STColorSlider::SetChannel(int channel, int value)
{
    u[channel] = value;
    gradientValid = false;
    update();
}

int STColorSlider::MarkerX() const
{
    const int span = width() - 9;
    const int max = Range();
    // The value 0 lands on x = 1 and the maximum on span + 1. At width 109 with a range of 255,
    // the value 100 gives 100 - 155 * 100 / 255 + 1 = 41.
    return span - (max - OwnValue()) * span / max + 1;
}

const QImage& STColorSlider::BuildGradient(const QSize& size)
{
    if (gradient.size() != size) gradient = QImage(size, QImage::Format_RGB32);
    if (size.isEmpty()) return gradient;
    const int max = Range();
    const int columns = std::max(1, width() - 1);
    const int own = type - FirstType();
    auto* first = reinterpret_cast<QRgb*>(gradient.scanLine(0));
    for (int i = 0; i < size.width(); ++i) {
        int v[4] = {u[0], u[1], u[2], u[3]};
        v[own] = (4 + i) * max / columns;
        // The caps matter for qRgb, which keeps only the low eight bits of each channel: 300 would
        // turn into 44.
        if (type >= SliderCyan)
            first[i] = ColorModes::CmykToRgb(v[0], v[1], v[2], v[3]);
        else if (type >= SliderHue)
            first[i] = ColorModes::HsvToRgb(v[0], std::min(v[1], 255), std::min(v[2], 255));
        else
            first[i] = qRgb(std::min(v[0], 255), std::min(v[1], 255), std::min(v[2], 255));
    }
    // Every row is the same.
    for (int y = 1; y < size.height(); ++y)
        std::copy(first, first + size.width(), reinterpret_cast<QRgb*>(gradient.scanLine(y)));
    gradientValid = true;
    return gradient;
}

void STColorSlider::paintEvent(QPaintEvent*)
{
    const QSize size(std::max(0, width() - 8), std::max(0, height() - 16));
    if (!gradientValid || gradient.size() != size) BuildGradient(size);
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawImage(0, 8, gradient);
    const QColor foreground = palette().color(QPalette::WindowText);
    painter.setPen(foreground);
    painter.setBrush(foreground);
    const int m = MarkerX();
    const int h = height();
    // The tip touches the gradient's last row, h - 9, and the base lies in the margin below it.
    const QPoint marker[3] = {QPoint(m, h - 9), QPoint(m + 5, h - 4), QPoint(m - 5, h - 4)};
    painter.drawPolygon(marker, 3);
}

void STColorSlider::Report(QMouseEvent* event, bool newEdit)
{
    pressPosition = QPoint(std::clamp(event->pos().x(), 0, std::max(0, width() - 1)), event->pos().y());
    // At width 109 with a range of 255, x = 54 gives 54 * 255 / 108 = 127, and the last pixel,
    // 108, gives the full 255.
    const int value = pressPosition.x() * Range() / std::max(1, width() - 1);
    Q_EMIT ChangeColorSlider(value, type, newEdit);
    update();
}

void STColorSlider::mousePressEvent(QMouseEvent* event) { Report(event, true); }
void STColorSlider::mouseReleaseEvent(QMouseEvent* event) { Report(event, false); }
void STColorSlider::mouseMoveEvent(QMouseEvent* event) { Report(event, false); }

} // namespace Sartorine
