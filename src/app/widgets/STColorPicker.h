// STColorPicker: the colour picker's two-dimensional field: the mode's x and
// y channels (b, c) at the strip's value a. The field image is rebuilt on
// every paint into a kept buffer and clicks read the colour from it. Owned
// by the palette through Qt parenting; GUI thread.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QVector>

namespace Sartorine {

class STColorPicker : public QFrame {
    Q_OBJECT
public:
    explicit STColorPicker(QWidget* parent = nullptr);

    QColor PixelColorAt(const QPoint& point);
    int XValueAt(const QPoint& point);
    int YValueAt(const QPoint& point);
    // In a fixed 280 x 150 frame, whatever the widget's size.
    QPoint MarkerFromValues() const;
    void SetColor(const QColor& colour, int mode);
    void UpdateColor();

    // Writes the field image at a size into the kept buffer.
    const QImage& BuildFieldImage(const QSize& size);

    int A() const { return a; }
    int B() const { return b; }
    int C() const { return c; }
    int Mode() const { return mode; }
    QColor CurrentColor() const { return currentColor; }
    QPoint Marker() const { return marker; }

    static constexpr int MarkerFrameWidth = 280;
    static constexpr int MarkerFrameHeight = 150;

Q_SIGNALS:
    void ColorChanged(QColor colour, int mode);

public Q_SLOTS:
    void OnChangedColorFromSpinBox(int a, int b, int c);
    void OnSetCID(int mode, int a, int b, int c);
    void OnChangedColorFromLuminancePicker(QColor colour, int mode);
    void OnChangedColorFromCustomColor(QColor colour, int mode);
    void OnChangedColorFromViewer(QColor colour, int mode);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PressAt(const QPoint& position);
    void DragTo(QMouseEvent* event);

    int a = 0;
    int b = 0;
    int c = 0;
    int mode = 0;
    bool keepMarker = false;
    QColor currentColor;
    QImage fieldImage;
    QPoint marker;
    // The channel value of each column and row, kept with the image.
    QVector<int> columnValues;
    QVector<int> rowValues;
};

} // namespace Sartorine
