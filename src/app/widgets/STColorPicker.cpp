/*
 * Paints a two-channel colour field with a cross marker and turns mouse positions into channel
 * values. The mode and the held value a choose the image, with b running across it and c running
 * up it. Mouse input goes through PressAt, which reads a pixel and ends in ColorChanged; values
 * arriving through the slots emit nothing, so they do not echo back.
 */
#include "app/widgets/STColorPicker.h"

#include "app/widgets/ColorModes.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace Sartorine {

STColorPicker::STColorPicker(QWidget* parent) : QFrame(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    marker = MarkerFromValues();
}

// c grows upward while y grows downward, hence 255 - c: c = 255 gives y = 0, and c = 100 gives 155
// * 150 / 255 = 91.
QPoint STColorPicker::MarkerFromValues() const
{
    return QPoint(b * MarkerFrameWidth / ColorModes::FieldXRange(mode),
                  (255 - c) * MarkerFrameHeight / 255);
}

const QImage& STColorPicker::BuildFieldImage(const QSize& size)
{
    if (fieldImage.size() != size) fieldImage = QImage(size, QImage::Format_RGB32);
    const int cw = size.width();
    const int ch = size.height();
    const int xRange = ColorModes::FieldXRange(mode);
    columnValues.resize(cw);
    rowValues.resize(ch);
    // Dividing by the last index lets the outer columns and rows reach the ends of the range, and
    // a single column or row skips a division by zero. With 280 columns and a range of 255, column
    // 140 holds 140 * 255 / 279 = 127.
    for (int x = 0; x < cw; ++x) columnValues[x] = cw > 1 ? x * xRange / (cw - 1) : 0;
    for (int y = 0; y < ch; ++y) rowValues[y] = 255 - (ch > 1 ? y * 255 / (ch - 1) : 0);
    const int* X = columnValues.constData();
    for (int y = 0; y < ch; ++y) {
        auto* row = reinterpret_cast<QRgb*>(fieldImage.scanLine(y));
        const int Y = rowValues[y];
        switch (mode) {
        case ColorModes::Hue:
            for (int x = 0; x < cw; ++x) row[x] = ColorModes::HsvToRgb(a, X[x], Y);
            break;
        case ColorModes::Saturation:
            for (int x = 0; x < cw; ++x) row[x] = ColorModes::HsvToRgb(X[x], a, Y);
            break;
        case ColorModes::Value:
            for (int x = 0; x < cw; ++x) row[x] = ColorModes::HsvToRgb(X[x], Y, a);
            break;
        case ColorModes::Red:
            for (int x = 0; x < cw; ++x) row[x] = qRgb(a, Y, X[x]);
            break;
        case ColorModes::Green:
            for (int x = 0; x < cw; ++x) row[x] = qRgb(Y, a, X[x]);
            break;
        default:
            for (int x = 0; x < cw; ++x) row[x] = qRgb(X[x], Y, a);
            break;
        }
    }
    return fieldImage;
}

QColor STColorPicker::PixelColorAt(const QPoint& point)
{
    // A click before the first paint reads the image it would have shown.
    if (fieldImage.size() != contentsRect().size()) BuildFieldImage(contentsRect().size());
    // Outside the image the current colour stands in, so a press there takes b and c from that
    // colour.
    if (!fieldImage.valid(point)) return currentColor;
    return QColor(fieldImage.pixel(point));
}

int STColorPicker::XValueAt(const QPoint& point)
{
    currentColor = PixelColorAt(point);
    return ColorModes::Decompose(currentColor, mode).b;
}

int STColorPicker::YValueAt(const QPoint& point)
{
    currentColor = PixelColorAt(point);
    return ColorModes::Decompose(currentColor, mode).c;
}

void STColorPicker::UpdateColor()
{
    currentColor = ColorModes::Compose(mode, a, b, c);
    Q_EMIT ColorChanged(currentColor, mode);
}

// UpdateColor must come after both reads: it composes the colour from a and the new b and c,
// replacing the raw pixel colour the reads left in currentColor.
void STColorPicker::PressAt(const QPoint& position)
{
    marker = position;
    b = XValueAt(position);
    c = YValueAt(position);
    UpdateColor();
    update();
}

void STColorPicker::DragTo(QMouseEvent* event)
{
    // A drag can leave the widget, so the position is held to its edges. The inner max keeps the
    // upper bound from dropping below 0, as std::clamp requires.
    PressAt(QPoint(std::clamp(event->pos().x(), 0, std::max(0, width() - 1)),
                   std::clamp(event->pos().y(), 0, std::max(0, height() - 1))));
}

void STColorPicker::mousePressEvent(QMouseEvent* event) { PressAt(event->pos()); }
void STColorPicker::mouseReleaseEvent(QMouseEvent* event) { DragTo(event); }
void STColorPicker::mouseMoveEvent(QMouseEvent* event) { DragTo(event); }

void STColorPicker::paintEvent(QPaintEvent*)
{
    const QRect contents = contentsRect();
    BuildFieldImage(contents.size());
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawImage(contents.topLeft(), fieldImage);
    painter.fillRect(marker.x() - 9, marker.y(), 20, 2, Qt::black);
    painter.fillRect(marker.x(), marker.y() - 9, 2, 20, Qt::black);
}

void STColorPicker::OnChangedColorFromSpinBox(int newA, int newB, int newC)
{
    a = std::max(0, newA);
    b = std::max(0, newB);
    c = std::max(0, newC);
    marker = MarkerFromValues();
    update();
}

void STColorPicker::OnSetCID(int newMode, int newA, int newB, int newC)
{
    mode = newMode;
    a = newA;
    b = newB;
    c = newC;
    marker = MarkerFromValues();
    update();
}

void STColorPicker::SetColor(const QColor& colour, int newMode)
{
    currentColor = colour;
    mode = newMode;
    const ColorModes::Triple t = ColorModes::Decompose(colour, mode);
    a = t.a;
    b = t.b;
    c = t.c;
    // With keepMarker set the marker holds its place although b and c are decomposed afresh. A
    // trip through a colour can lose a channel: black, for one, carries no hue.
    if (!keepMarker) marker = MarkerFromValues();
    update();
}

void STColorPicker::OnChangedColorFromLuminancePicker(QColor colour, int newMode)
{
    // The strip changed only its own channel: the marker stays.
    keepMarker = true;
    SetColor(colour, newMode);
}

void STColorPicker::OnChangedColorFromCustomColor(QColor colour, int newMode)
{
    // Clears what a strip change left set, so the marker moves to the new colour.
    keepMarker = false;
    SetColor(colour, newMode);
}

void STColorPicker::OnChangedColorFromViewer(QColor colour, int newMode)
{
    keepMarker = false;
    SetColor(colour, newMode);
}

} // namespace Sartorine
