// STEditColor: a property page's colour editor: the property name, a swatch
// that opens the colour palette dialog, and an inline spectrum panel that
// folds out below. Every colour it shows is opaque. Owns its spectrum panel
// (built when first folded out or asked for: a window holds dozens of these
// rows and most never open) and (as children) the palettes it opened; GUI
// thread.
#pragma once

#include "app/widgets/STColorPalette.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Sartorine {

class STColorSpectrumContainer;

// Which colour of a page an editor edits; the editor only passes it on.
enum ColorType : int { ColorTypeNone = 0 };

class STEditColor : public QWidget {
    Q_OBJECT
public:
    STEditColor(const QString& label, QWidget* parent = nullptr);
    STEditColor(const QString& label, ColorType type, QWidget* parent = nullptr);
    ~STEditColor() override;

    // An invalid colour is ignored; the alpha is made 255 (the caller's too).
    void SetColor(QColor& color);
    QColor CurrentColor() const { return currentColor; }
    ColorType Type() const { return colorType; }
    QColor ColorAtOpening() const { return colorAtOpening; }
    STColorPalette* LastPalette() const { return lastPalette; }
    // The fold-out panel, built on the first call and showing the current
    // colour; SpectrumIfBuilt does not build it.
    STColorSpectrumContainer* Spectrum();
    STColorSpectrumContainer* SpectrumIfBuilt() const { return spectrumContainer; }
    // While the palette dialog runs: the colours that reach OnChangedColor
    // then are live ones, the call after it closes carries the result.
    bool IsPaletteOpen() const { return paletteOpen; }

    QLabel* lbOpen = nullptr;
    QLabel* lbClose = nullptr;
    QLabel* lbColorName = nullptr;
    QLabel* lbNormal = nullptr;

Q_SIGNALS:
    void colorChanged(QColor color);
    void ColorSubItemShow(bool show);
    void ShowPalette(ColorType type);
    void HidePalette(ColorType type);

public Q_SLOTS:
    virtual void OnChangedColor(QColor color);
    virtual void OnChangeColorSpectrum(QColor color);

private Q_SLOTS:
    void OnDoubleClicked(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build(const QString& label);

    QGridLayout* baseLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* paletteLayout = nullptr;
    QColor currentColor;
    ColorType colorType = ColorTypeNone;
    QColor colorAtOpening;
    STColorSpectrumContainer* spectrumContainer = nullptr;
    QPointer<STColorPalette> lastPalette;
    bool paletteOpen = false;
};

} // namespace Sartorine
