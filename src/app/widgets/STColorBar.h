// STColorBar, ColorLabel, STColorBarContainer: the colour spectrum panel's
// bar of hues by lightness and its white and black squares; each reports the
// colour pressed with the new-edit flag. The bar's image is kept while its
// size stays. Owned by the panel through Qt parenting; GUI thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QRgb>

class QHBoxLayout;
class QVBoxLayout;

namespace Sartorine {

// The sextant form of the HSL conversion; h, s, l in 0..1; opaque.
QRgb HslToRgb(double h, double s, double l);

class STColorBar : public QLabel {
    Q_OBJECT
public:
    explicit STColorBar(QWidget* parent = nullptr);

    QColor Color() const { return colour; }
    // Writes the bar image at a size into the kept buffer.
    const QImage& BuildBarImage(const QSize& size);

Q_SIGNALS:
    void ChangeColorBar(QColor colour, bool newEdit = false);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor ColourAt(const QPoint& point);
    void Drag(QMouseEvent* event);

    QColor colour;
    QImage barImage;
    QPoint lastPosition;
};

class ColorLabel : public QLabel {
    Q_OBJECT
public:
    ColorLabel(int red, int green, int blue, QWidget* parent = nullptr);
    QColor Color() const { return colour; }

Q_SIGNALS:
    void ChangeColor(QColor colour, bool newEdit = false);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour;
};

class STColorBarContainer : public QWidget {
public:
    explicit STColorBarContainer(QWidget* parent = nullptr);

    STColorBar* bar = nullptr;
    ColorLabel* white = nullptr;
    ColorLabel* black = nullptr;
    QHBoxLayout* row = nullptr;
    QVBoxLayout* squares = nullptr;
};

} // namespace Sartorine
