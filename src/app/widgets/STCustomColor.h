// STCustomColor: the colour picker's row of twenty custom colours and its
// "Add To Custom Color" button. The colours and the next slot are kept in the
// settings store ("Color"), so every palette of this and later runs shows the
// same row. Owns its swatches through Qt parenting; GUI thread.
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace Sartorine {

class STColorShow;

class STCustomColor : public QWidget {
    Q_OBJECT
public:
    explicit STCustomColor(QWidget* parent = nullptr);
    STCustomColor(QWidget* parent, const QColor& colour);

    static constexpr int SlotCount = 20;

    void BuildUi();
    bool LoadColors();
    void SaveColors();
    bool LoadCurrentIndex();
    void SaveCurrentIndex();
    void ClearSwatches();

    int NextIndex() const { return nextIndex; }
    int Mode() const { return mode; }
    QColor CurrentColor() const { return currentColor; }
    const QList<STColorShow*>& Swatches() const { return swatches; }
    QPushButton* AddButton() const { return addButton; }
    QGridLayout* SlotGrid() const { return grid; }

Q_SIGNALS:
    void ColorChanged(QColor colour, int mode);

public Q_SLOTS:
    void OnSetSTCustomColor();
    void OnChangedColorFromSpinBox(int a, int b, int c);
    void OnSetCID(int mode, int a, int b, int c);
    void OnClickedColorShow(QColor colour, int index);
    void OnChangedColorFromPicker(QColor colour, int mode);
    void OnChangedColorFromLuminancePicker(QColor colour, int mode);
    void OnChangedColorFromViewer(QColor colour, int mode);
    void OnChangedColorFromColorShow(QColor colour);

private:
    void TakeColor(const QColor& colour, int mode);

    int nextIndex = 0;
    int a = 0;
    int b = 0;
    int c = 255;
    int mode = 0;
    QColor currentColor;
    QPushButton* addButton = nullptr;
    QGridLayout* grid = nullptr;
    QVBoxLayout* column = nullptr;
    QList<STColorShow*> swatches;
};

} // namespace Sartorine
