/*
 * Paints a spectrum bar and turns mouse positions on it into colours. One cached image serves both
 * painting and picking, so the colour reported is the pixel the user sees. A press starts a new
 * edit, while moves and the release continue it with the flag false. The container sets the bar
 * beside two fixed-colour squares, which report through a similar signal.
 */
#include "app/widgets/STColorBar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace Sartorine {

// q is the largest channel and p the smallest; the sextant of the hue decides which channel gets
// which, and mid1 or mid2 is the one rising or falling between them. For h 0.5, s 1, l 0.5: q is
// 1, p is 0, the sextant is 3 and f is 0, so red is 0 and green and blue are 1, which is cyan.
QRgb HslToRgb(double h, double s, double l)
{
    const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double red = l, green = l, blue = l;
    if (q > 0) {
        const double p = 2 * l - q;
        const int sextant = int(6 * h);
        const double f = 6 * h - sextant;
        const double mid1 = p + (q - p) * f;
        const double mid2 = q - (q - p) * f;
        switch (sextant) {
        case 0: red = q; green = mid1; blue = p; break;
        case 1: red = mid2; green = q; blue = p; break;
        case 2: red = p; green = q; blue = mid1; break;
        case 3: red = p; green = mid2; blue = q; break;
        case 4: red = mid1; green = p; blue = q; break;
        case 5: red = q; green = p; blue = mid2; break;
        default: break;
        }
    }
    // Truncates rather than rounds, so 0.5 becomes 127.
    auto channel = [](double v) { return std::clamp(int(255 * v), 0, 255); };
    return qRgb(channel(red), channel(green), channel(blue));
}

STColorBar::STColorBar(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

const QImage& STColorBar::BuildBarImage(const QSize& size)
{
    // The bar depends on its size alone.
    if (barImage.size() == size) return barImage;
    barImage = QImage(size, QImage::Format_RGB32);
    const int cw = size.width();
    const int ch = size.height();
    // At least 1, since a bar one pixel wide or high would otherwise divide by zero below.
    const int xs = std::max(1, cw - 1);
    const int ys = std::max(1, ch - 1);
    for (int y = 0; y < ch; ++y) {
        // Going down, saturation falls from 1 to about a half (255 - 127 = 128 of 255) while
        // lightness falls from 1 to 0, so the top row is white and the bottom row black.
        const float s = float(255 - ((y * 255) / 2) / ys) / 255.0f;
        const float l = float(255 - y * 255 / ys) / 255.0f;
        auto* row = reinterpret_cast<QRgb*>(barImage.scanLine(y));
        // The last column gives 359 / 360, keeping the hue below 1, where the conversion has no
        // sextant for it.
        for (int x = 0; x < cw; ++x) row[x] = HslToRgb(float(x * 359 / xs) / 360.0f, s, l);
    }
    return barImage;
}

QColor STColorBar::ColourAt(const QPoint& point)
{
    // The image starts inside the label's frame, so the point is shifted first. A point on the
    // frame misses the image and keeps the previous colour.
    const QRect contents = contentsRect();
    BuildBarImage(contents.size());
    const QPoint p = point - contents.topLeft();
    if (!barImage.valid(p)) return colour;
    return QColor(barImage.pixel(p));
}

void STColorBar::paintEvent(QPaintEvent*)
{
    const QRect contents = contentsRect();
    BuildBarImage(contents.size());
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawImage(contents.topLeft(), barImage);
}

void STColorBar::mousePressEvent(QMouseEvent* event)
{
    lastPosition = event->pos();
    colour = ColourAt(event->pos());
    Q_EMIT ChangeColorBar(colour, true);
    update();
}

void STColorBar::Drag(QMouseEvent* event)
{
    // A drag may leave the widget; clamping lets it go on along the edge. The inner max keeps the
    // upper bound from dropping below 0, which std::clamp does not allow.
    lastPosition = QPoint(std::clamp(event->pos().x(), 0, std::max(0, width() - 1)),
                          std::clamp(event->pos().y(), 0, std::max(0, height() - 1)));
    colour = ColourAt(lastPosition);
    Q_EMIT ChangeColorBar(colour, false);
    update();
}

void STColorBar::mouseReleaseEvent(QMouseEvent* event) { Drag(event); }
void STColorBar::mouseMoveEvent(QMouseEvent* event) { Drag(event); }

ColorLabel::ColorLabel(int red, int green, int blue, QWidget* parent)
    : QLabel(parent), colour(red, green, blue)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMinimumSize(10, 10);
}

void ColorLabel::mousePressEvent(QMouseEvent*) { Q_EMIT ChangeColor(colour, true); }

void ColorLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.fillRect(contentsRect() & event->rect(), colour);
}

STColorBarContainer::STColorBarContainer(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* holder = new QWidget(this);
    grid->addWidget(holder, 0, 0);
    row = new QHBoxLayout(holder);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    bar = new STColorBar(holder);
    bar->setMinimumSize(100, 20);
    // Replaces the fixed policy from the bar's constructor, so the bar takes the spare width.
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    row->addWidget(bar);
    squares = new QVBoxLayout;
    squares->setSpacing(0);
    squares->setContentsMargins(0, 0, 0, 0);
    white = new ColorLabel(255, 255, 255, holder);
    black = new ColorLabel(0, 0, 0, holder);
    squares->addWidget(white, 0, Qt::AlignRight);
    squares->addWidget(black, 0, Qt::AlignRight);
    row->addLayout(squares);
}

} // namespace Sartorine
