// DialogSetLineLength: "Split Line", where the picked line of the pattern
// window is cut: into two lines at a length or ratio, into pieces of a
// length, or into equal lines. It changes no geometry: each value asks the
// editor for the split preview on its picked shape's hovered line, and the
// caller inserts the previewed points after OK. Lengths are shown in the
// display unit. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace Sartorine {

class PatternEditor;
class TitleBar;

class DialogSetLineLength : public STDialog {
    Q_OBJECT
public:
    // The two lengths either side of the split point, in millimetres.
    DialogSetLineLength(QWidget* parent, PatternEditor* editor, float firstLength,
                        float secondLength);

    QRadioButton* radioSplitLine = nullptr;
    QDoubleSpinBox* lengthSpinBox0 = nullptr;
    QDoubleSpinBox* ratioSpinBox0 = nullptr;
    QDoubleSpinBox* lengthSpinBox1 = nullptr;
    QDoubleSpinBox* ratioSpinBox1 = nullptr;
    QRadioButton* radioSplitLength = nullptr;
    QDoubleSpinBox* lengthOfLine_SpinBox = nullptr;
    QCheckBox* inverseDirection = nullptr;
    QRadioButton* radioSplitUniform = nullptr;
    QSpinBox* lineSize_SpinBox = nullptr;
    QDoubleSpinBox* totalLength = nullptr;
    QFrame* twoLinesFrame = nullptr;
    QFrame* byLengthFrame = nullptr;
    QFrame* uniformFrame = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    TitleBar* titleBar = nullptr;

private Q_SLOTS:
    void OnChangeLength0();
    void OnChangeLength1();
    void OnChangeRatio0();
    void OnChangeRatio1();
    void OnSplitIntoTwoLines();
    void OnSplitWithLength();
    void OnUniformSplit();
    void OnSplitMoreThanTwoLinesAndChangeLineLength();
    void OnSplitMoreThanTwoLinesAndChangeLineSize();

private:
    // The six value connections, always unique.
    void ConnectValues();
    void DisconnectValues();
    // The two-lines frame with a first part of a millimetres, from the
    // edited field: asks the editor; accepted, the other fields show the
    // split and all four are kept as the last accepted set; refused, the
    // whole set is put back, so the fields never disagree with each other
    // or with the preview.
    void ProposeTwoLines(float a, QDoubleSpinBox* edited);
    void RedrawPreview();
    // Millimetres per display unit.
    static float UnitFactor();

    PatternEditor* editor = nullptr;
    float total = 0.0f; // mm
    float lastLength0 = 0.0f, lastLength1 = 0.0f; // display units
    float lastRatio0 = 0.0f, lastRatio1 = 0.0f;   // percent
    float lastSegment = 0.0f;                     // display units
    int lastCount = 2;
};

} // namespace Sartorine
