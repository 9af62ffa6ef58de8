// DialogTranslate: "Moving Distance", an exact length typed while moving or
// drawing in the pattern window: the distance of a move (tool modes 7 and
// 14), the length of a sewing line ("Create Sewing Line", modes 5 and 6) or
// both rows kept in step for a seam line's new length (mode 9). Shown in
// the display unit, kept in millimetres; the values are stored on OK only.
// Shift is followed while the dialog has the keyboard. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;

namespace Sartorine {

class TitleBar;

class DialogTranslate : public STDialog {
    Q_OBJECT
public:
    // Millimetres, the distance signed.
    DialogTranslate(QWidget* parent, float totalLength, float distance, int toolMode,
                    bool shiftPressed);

    float m_TotalLength = 0.0f;
    float m_Distance = 0.0f;
    int m_ToolMode = 0;
    bool m_PositiveDirection = false;
    bool m_ShiftPressed = false;

    QLabel* distanceLabel = nullptr;
    QDoubleSpinBox* distanceSpinBox = nullptr;
    QLabel* distanceUnitLabel = nullptr;
    QLabel* lengthLabel = nullptr;
    QDoubleSpinBox* lengthSpinBox = nullptr;
    QLabel* lengthUnitLabel = nullptr;
    QFrame* frame_Inner = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    TitleBar* titleBar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void OnChangeDistance();
    void OnChangeInputDistanceValue(double value);
    void OnChangeInputTotalLengthValue(double value);

private:
    // The seam line's length the dialog measures from (mode 9), fixed at
    // opening with the direction.
    float reference = 0.0f;
};

} // namespace Sartorine
