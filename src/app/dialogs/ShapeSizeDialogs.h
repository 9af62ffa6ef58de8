// The sizes the pattern window's shape tools ask for when the user clicks
// instead of dragging: Dialog_Create_Dart (the four distances of a dart) and
// DialogCreateCircle (a diameter). Lengths are shown in the display unit and
// kept in millimetres; while the user types, the editor's preview follows.
// GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace Sartorine {

class PatternEditor;
class TitleBar;

class Dialog_Create_Dart : public STDialog {
    Q_OBJECT
public:
    // Without an editor the dialog previews nothing.
    Dialog_Create_Dart(QWidget* parent, const QString& title, PatternEditor* editor);
    // The preview outline goes with the dialog.
    ~Dialog_Create_Dart() override;

    // Millimetres; current after any change and after OK.
    double m_LeftWidth = 0.0;
    double m_RightWidth = 0.0;
    double m_TopHeight = 0.0;
    double m_BottomHeight = 0.0;

    QDoubleSpinBox* dartLeftWidth = nullptr;
    QDoubleSpinBox* dartRightWidth = nullptr;
    QDoubleSpinBox* dartTopHeight = nullptr;
    QDoubleSpinBox* dartBottomHeight = nullptr;
    QLabel* unitLabels[4] = {};
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    TitleBar* titleBar = nullptr;

public Q_SLOTS:
    // All five store the four lengths and move the preview.
    void SetValue();
    void OnChangeWidth_Left() { SetValue(); }
    void OnChangeWidth_Right() { SetValue(); }
    void OnChangeHeight_Top() { SetValue(); }
    void OnChangeHeight_Bottom() { SetValue(); }

private:
    PatternEditor* m_pEditor = nullptr;
};

class DialogCreateCircle : public STDialog {
    Q_OBJECT
public:
    // diameter in millimetres; the editor is required.
    DialogCreateCircle(QWidget* parent, float diameter, const QString& title, PatternEditor* editor);

    // Millimetres, current after every accepted change.
    float m_Diameter = 0.0f;

    QDoubleSpinBox* lineEdit_Diameter = nullptr;
    QLabel* UnitLabelDiameter = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    TitleBar* titleBar = nullptr;

private Q_SLOTS:
    void OnChangeDiameter();

private:
    // The drag point half the diameter right of the press point, on its
    // height, so the radius the window shows is the typed one.
    void PreviewDiameter();

    PatternEditor* m_pEditor = nullptr;
};

} // namespace Sartorine
