// DialogCreateRectangle: "Create Rectangle", a width and a height with an
// optional proportion lock, for the rectangle tools and the graphic
// insertion ("Add Graphic"). Shown in the display unit, kept in millimetres;
// the editor's preview outline follows every accepted value around the
// press point or the given centre. Every press into a box selects its whole
// text. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"
#include "core/Vector2.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace Sartorine {

class ClickLabel;
class PatternEditor;
class TitleBar;

class DialogCreateRectangle : public STDialog {
    Q_OBJECT
public:
    // width and height in millimetres; the centre is read only with
    // useCentre. The editor is required.
    DialogCreateRectangle(QWidget* parent, const QString& title, PatternEditor* editor, float width,
                          float height, bool constrainProportions, const Vector2* centre,
                          bool useCentre);
    // The preview outline goes with the dialog.
    ~DialogCreateRectangle() override;

    double m_Width = 0.0;  // mm
    double m_Height = 0.0; // mm
    bool m_ConstrainProportions = false;
    double m_WidthPerHeight = 1.0;
    double m_HeightPerWidth = 1.0;

    QDoubleSpinBox* RectWidth = nullptr;
    QDoubleSpinBox* RectHeight = nullptr;
    QLabel* WidthUnitLabel = nullptr;
    QLabel* HeightUnitLabel = nullptr;
    ClickLabel* constrainProportions = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    TitleBar* titleBar = nullptr;

public Q_SLOTS:
    void SetValue();
    void SetConstrainProportions();
    void OnChangeWidth();
    void OnChangeHeight();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLock();

    PatternEditor* m_pEditor = nullptr;
    Vector2 previewCentre;
};

} // namespace Sartorine
