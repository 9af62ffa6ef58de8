/*
 * Shows one colour channel as a vertical gradient with a triangular marker and lets the mouse set
 * it. A press or drag turns the row into a, composes the colour with b and c under the current
 * mode, and emits it. Values arriving from outside through the slots only store and repaint, so
 * they cause no signal in return. The gradient is rebuilt during painting, once stripValid has
 * been cleared or the size has changed.
 */
#include "app/widgets/STColorLuminancePicker.h"

#include "app/widgets/ColorModes.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace Sartorine {

STColorLuminancePicker::STColorLuminancePicker(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // White, matching the initial a, b and c of 0, 0, 255 read as hue, saturation and value.
    currentColor.setHsv(0, 0, 255);
}

// The top row gives the full range and the bottom row 0. With a range of 255 and a height of 101,
// row 50 gives 255 - 127 = 128. The result is in range only for a y inside the widget, which
// DragTo ensures by clamping.
int STColorLuminancePicker::RowValue(int y) const
{
    const int range = ColorModes::StripRange(mode);
    const int rows = std::max(1, height() - 1);
    return range - y * range / rows;
}

int STColorLuminancePicker::MarkerRow() const
{
    const int range = ColorModes::StripRange(mode);
    // Runs from row 4 for the full range to height - 5 for 0, the first and last rows of the drawn
    // image. With a height of 109 and a range of 255, a value of 128 gives 4 + 12700 / 255 = 53.
    return 4 + (range - a) * (height() - 9) / range;
}

void STColorLuminancePicker::UpdateColor()
{
    currentColor = ColorModes::Compose(mode, a, b, c);
    Q_EMIT ColorChanged(currentColor, mode);
}

void STColorLuminancePicker::PressAt(const QPoint& position)
{
    lastPress = position;
    a = RowValue(position.y());
    UpdateColor();
    stripValid = false;
    update();
}

void STColorLuminancePicker::DragTo(QMouseEvent* event)
{
    const QPoint p(std::clamp(event->pos().x(), 0, std::max(0, width() - 1)),
                   std::clamp(event->pos().y(), 0, std::max(0, height() - 1)));
    PressAt(p);
}

void STColorLuminancePicker::mousePressEvent(QMouseEvent* event) { PressAt(event->pos()); }
void STColorLuminancePicker::mouseReleaseEvent(QMouseEvent* event) { DragTo(event); }
void STColorLuminancePicker::mouseMoveEvent(QMouseEvent* event) { DragTo(event); }

const QImage& STColorLuminancePicker::BuildStripImage(const QSize& size)
{
    // The buffer is replaced only for a new size, but the rows are refilled on each call, as the
    // mode, b or c may have changed.
    if (stripImage.size() != size) stripImage = QImage(size, QImage::Format_RGB32);
    for (int i = 0; i < size.height(); ++i) {
        const int v = RowValue(i);
        // The hue strip shows pure hues whatever the field's values are.
        const QRgb colour = mode == ColorModes::Hue ? ColorModes::HsvToRgb(v, 255, 255)
                                                    : ColorModes::ComposeRgb(mode, v, b, c);
        auto* row = reinterpret_cast<QRgb*>(stripImage.scanLine(i));
        std::fill(row, row + size.width(), colour);
    }
    stripValid = true;
    return stripImage;
}

void STColorLuminancePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width() - 5;
    const QSize imageSize(std::max(0, width() - 7), std::max(0, height() - 8));
    if (!stripValid || stripImage.size() != imageSize) BuildStripImage(imageSize);
    painter.drawImage(1, 4, stripImage);
    // The sunken panel's one-pixel line runs just around the image; the null brush leaves its
    // inside unfilled, so the image drawn before it stays visible.
    qDrawShadePanel(&painter, QRect(0, 3, w, height() - 6), palette(), true, 1, nullptr);
    const QColor foreground = palette().color(QPalette::WindowText);
    painter.setPen(foreground);
    painter.setBrush(foreground);
    // The widget has no system background, so the marker's old position must be erased by hand
    // before the new one is drawn.
    painter.eraseRect(w, 0, 5, height());
    const int y = MarkerRow();
    const QPoint marker[3] = {QPoint(w, y), QPoint(w + 5, y + 5), QPoint(w + 5, y - 5)};
    painter.drawPolygon(marker, 3);
}

void STColorLuminancePicker::OnChangedColorFromSpinBox(int newA, int newB, int newC)
{
    // Negative values are raised to 0, which also covers the -1 that QColor uses as the hue of a
    // grey.
    a = std::max(0, newA);
    b = std::max(0, newB);
    c = std::max(0, newC);
    stripValid = false;
    update();
}

void STColorLuminancePicker::OnSetCID(int newMode, int newA, int newB, int newC)
{
    mode = newMode;
    OnChangedColorFromSpinBox(newA, newB, newC);
}

void STColorLuminancePicker::SetColor(const QColor& colour, int newMode)
{
    currentColor = colour;
    mode = newMode;
    const ColorModes::Triple t = ColorModes::Decompose(colour, mode);
    a = t.a;
    b = t.b;
    c = t.c;
    stripValid = false;
    update();
}

void STColorLuminancePicker::OnChangedColorFromPicker(QColor colour, int newMode)
{
    SetColor(colour, newMode);
}
void STColorLuminancePicker::OnChangedColorFromCustomColor(QColor colour, int newMode)
{
    SetColor(colour, newMode);
}
void STColorLuminancePicker::OnChangedColorFromViewer(QColor colour, int newMode)
{
    SetColor(colour, newMode);
}

} // namespace Sartorine
