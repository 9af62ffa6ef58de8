// STColorPalette: the colour dialog: field and strip side by side, the
// numeric colour view with mode buttons, ten channel spin boxes and the
// hexadecimal code, and the custom colours, kept in step with each other.
// Its live colour goes out through colorChanged while it runs; GetColor runs
// it through one installable presenter, so tests answer it. Owned by its
// opener through Qt parenting; GUI thread.
#pragma once

#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <functional>

class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace Sartorine {

class STColorLuminancePicker;
class STColorPicker;
class STColorShow;
class STCustomColor;
class TitleBar;

// Two upper-case hexadecimal digits of 0..255, and back (either case).
QString ToHexPair(int value);
int HexPairToInt(const QString& pair);

// A swatch that shows the colour the palette was opened with.
class STColorLabel : public QLabel {
public:
    explicit STColorLabel(QWidget* parent = nullptr);
    void SetColor(const QColor& c);
    QColor Color() const { return colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour;
};

class STColorPaletteColorView : public QWidget {
    Q_OBJECT
public:
    explicit STColorPaletteColorView(QWidget* parent = nullptr);

    void SetColor(const QColor& colour);
    QColor CurrentColor() const { return currentColor; }
    int Mode() const { return mode; }
    STColorShow* CurrentSwatch() const { return currentSwatch; }
    STColorLabel* InitialLabel() const { return initialLabel; }
    QLineEdit* CodeField() const { return codeField; }

Q_SIGNALS:
    void ValueChanged(int a, int b, int c);
    void RadioButtonChanged(int mode, int a, int b, int c);
    void ColorChanged(QColor colour, int mode);

public Q_SLOTS:
    void OnChangedColorFromColorViewer(QColor colour);
    void OnChangedValue_RGB();
    void OnChangedValue_HSV();
    void OnChangedValue_CMYK();
    void OnChangedText_ColorCode(QString text);
    void OnChangedRadioButton(bool checked);
    void OnChangedColorFromPicker(QColor colour, int mode);
    void OnChangedColorFromLuminancePicker(QColor colour, int mode);
    void OnChangedColorFromCustomColor(QColor colour, int mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Channel { Red, Green, Blue, Hue, Sat, Val, Cyan, Magenta, Yellow, Black, ChannelCount };

    void ConnectControls();
    void DisconnectControls();
    void UpdateChannels();
    void UpdateSpinBoxes();
    void UpdateColorCode();
    // Steps 1 to 5 of every change: the controls follow the colour.
    void UpdateControls();
    // The whole cycle: the controls, then the swatch (which drives the live
    // colour while the palette runs).
    void UpdateCycle();
    void ApplyColorCode(const QString& text);
    void EmitValueChanged();
    void TakeColor(const QColor& colour, int mode);
    QSpinBox* Spin(Channel c) const { return spinBoxes[c]; }

    int channels[ChannelCount] = {};
    int mode = 0;
    bool codeTyped = false;
    QString codeText;
    QColor currentColor;
    STColorShow* currentSwatch = nullptr;
    STColorLabel* initialLabel = nullptr;
    QRadioButton* radios[6] = {};
    QSpinBox* spinBoxes[ChannelCount] = {};
    QLineEdit* codeField = nullptr;
    QGridLayout* mainGrid = nullptr;
    QHBoxLayout* codeLayout = nullptr;
    QGridLayout* innerGrid = nullptr;
    QWidget* dummy = nullptr;
};

class STColorPalette : public QDialog {
    Q_OBJECT
public:
    // Returns the dialog's result code as exec() would.
    using Presenter = std::function<int(STColorPalette&)>;
    static Presenter SetPresenter(Presenter presenter);

    STColorPalette(QWidget* parent, const QColor& initial);

    QColor GetColor(const QColor& initial);
    QColor CurrentColor() const { return currentColor; }
    int Mode() const { return mode; }

    STColorPicker* Field() const { return field; }
    STColorLuminancePicker* Strip() const { return strip; }
    STColorPaletteColorView* View() const { return view; }
    STCustomColor* CustomColors() const { return customColors; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* CancelButton() const { return cancelButton; }

    // Read by the opener after the dialog closes: "OK" ended it.
    bool accepted = false;

Q_SIGNALS:
    void colorChanged(QColor colour);

public Q_SLOTS:
    void OnChangedColorFromSpinBox(int a, int b, int c);
    void OnSetCID(int mode, int a, int b, int c);
    void OnSetColor(QColor colour);
    void OnChangedColorFromPicker(QColor colour, int mode);
    void OnChangedColorFromLuminancePicker(QColor colour, int mode);
    void OnChangedColorFromCustomColor(QColor colour, int mode);
    void OnChangedColorFromViewer(QColor colour, int mode);

private:
    void BuildUi();
    void ConnectParts();

    STColorPicker* field = nullptr;
    STColorLuminancePicker* strip = nullptr;
    STColorPaletteColorView* view = nullptr;
    STCustomColor* customColors = nullptr;
    QHBoxLayout* pickerRow = nullptr;
    QVBoxLayout* partsColumn = nullptr;
    QVBoxLayout* frameColumn = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    TitleBar* titleBar = nullptr;
    QColor currentColor;
    QFrame* outerFrame = nullptr;
    int mode = 0;
    bool firstShow = true;
};

} // namespace Sartorine
