// STStyle: the application's widget style, a proxy over Fusion with the dark
// palette, four pixel metrics, the tool-button pop-up delay and its own
// drawing of twelve control elements. Metrics it does not set, and the check
// and radio buttons it hands on, come from the built-in "Windows" style it
// owns. One instance is installed at start-up (QApplication owns it).
// GUI thread only.
#pragma once

#include <QBrush>
#include <QImage>
#include <QProxyStyle>

namespace Sartorine {

class STStyle : public QProxyStyle {
    Q_OBJECT
public:
    STStyle();
    ~STStyle() override;

    void polish(QPalette& palette) override;
    using QProxyStyle::polish;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // The palette polish gives (a default palette with the dark roles).
    static QPalette DarkPalette();
    // Each of red, green and blue: a * weight / 100 + b * (100 - weight) / 100
    // in integers; the alpha stays a's.
    static QColor MergeColors(const QColor& a, const QColor& b, int weight = 50);
    // A vertical gradient over rect, from its top to its bottom at the
    // integer middle x; a gradient brush lends its stops.
    static void FillGradient(QPainter* painter, const QRect& rect, const QColor& start,
                             const QColor& stop, const QBrush& brush);
    // The 8 x 7 tick of a checked menu item, white in every state.
    const QImage& CheckMark() const { return checkMark; }

private:
    // FillGradient without allocating: the brushes of recent colour pairs
    // are kept, relative to the rectangle they fill. A brush that carries
    // a gradient lends its stops as in FillGradient.
    void FillVertical(QPainter* painter, const QRect& rect, const QColor& start, const QColor& stop,
                      const QBrush* stopsFrom) const;

    struct CachedGradient {
        QRgb start = 0;
        QRgb stop = 0;
        QBrush brush;
    };
    static constexpr int kCachedGradients = 8;

    QStyle* windowsStyle; // owned
    QImage checkMark;
    mutable CachedGradient gradients[kCachedGradients];
    mutable int nextGradient = 0;
};

} // namespace Sartorine
