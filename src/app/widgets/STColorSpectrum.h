// STColorSpectrum: the colour editor's fold-out panel: a preview, the RGB,
// HSV and CMYK slider sets (one shown, chosen in a combo box) and the colour
// bar with its squares. Reports every change with a new-edit flag and keeps
// the editor's echo of a change from resetting the set being dragged.
// STColorSpectrumContainer holds it in a one-tab widget. Owned through Qt
// parenting; GUI thread.
#pragma once

#include <QColor>
#include <QFrame>
#include <QWidget>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QTabWidget;
class QVBoxLayout;

namespace Sartorine {

class STColorBarContainer;
class STRGBColorSlider;
class STHSVColorSlider;
class STCMYKColorSlider;

class STColorSpectrumColorView : public QFrame {
    Q_OBJECT
public:
    explicit STColorSpectrumColorView(QWidget* parent = nullptr);
    void SetColor(const QColor& c);
    QColor Color() const { return colour; }

Q_SIGNALS:
    void DoubleClicked(QColor colour);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour;
};

class STColorSpectrum : public QWidget {
    Q_OBJECT
public:
    explicit STColorSpectrum(QWidget* parent = nullptr);

    void SetColor(const QColor& colour);
    bool IsNewEdit() const { return newEdit; }
    QColor LastColor() const { return lastColor; }

    QComboBox* modeBox = nullptr;
    STColorBarContainer* barContainer = nullptr;
    STRGBColorSlider* rgbSet = nullptr;
    STHSVColorSlider* hsvSet = nullptr;
    STCMYKColorSlider* cmykSet = nullptr;
    STColorSpectrumColorView* preview = nullptr;
    QFrame* colorFrame = nullptr;

Q_SIGNALS:
    void DoubleClicked(QColor colour);
    void ChangeColorSpectrum(QColor colour);

public Q_SLOTS:
    void OnChangeCurrentColor(QColor colour, bool newEdit = false);
    void OnDoubleClicked(QColor colour);
    void OnChangeComboBox(QString text);

private:
    void ConnectParts();

    QGridLayout* spectrumGrid = nullptr;
    QGridLayout* frameGrid = nullptr;
    QHBoxLayout* barRow = nullptr;
    QColor lastColor;
    bool newEdit = false;
    bool echo = false;
};

class STColorSpectrumContainer : public QWidget {
public:
    explicit STColorSpectrumContainer(QWidget* parent = nullptr);

    QTabWidget* tabs = nullptr;
    QWidget* page = nullptr;
    QVBoxLayout* pageLayout = nullptr;
    STColorSpectrum* spectrum = nullptr;
};

} // namespace Sartorine
