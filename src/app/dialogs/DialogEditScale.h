// DialogEditScale: "Transform", the scale of a box drag typed as
// percentages or as dimensions: of the selected shapes (their preview
// copies follow, always from the unscaled state) or of one pattern's fabric
// texture (which follows itself; the opener puts it back on Cancel). A
// handle that scales one axis offers only that axis. Nothing is committed
// here. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;

namespace Sartorine {

class ClickLabel;
class PatternEditor;
class TitleBar;

class DialogEditScale : public STDialog {
    Q_OBJECT
public:
    // Percentages and dimensions (mm), width then height; the editor is
    // required.
    DialogEditScale(QWidget* parent, PatternEditor* editor, const float* percentages,
                    const float* dimensions, bool textureMode);

    bool m_ConstrainProportions = false;
    float m_PercentageWidth = 100.0f, m_PercentageHeight = 100.0f;
    float m_DimensionWidth = 0.0f, m_DimensionHeight = 0.0f; // display unit
    double m_DimWidthPerHeight = 1.0, m_DimHeightPerWidth = 1.0;
    double m_PerWidthPerHeight = 1.0, m_PerHeightPerWidth = 1.0;
    bool m_IsTextureMode = false;

    QDoubleSpinBox* per_Width = nullptr;
    QDoubleSpinBox* per_Height = nullptr;
    QDoubleSpinBox* dim_Width = nullptr;
    QDoubleSpinBox* dim_Height = nullptr;
    QLabel* dim_Width_Label = nullptr;
    QLabel* dim_Height_Label = nullptr;
    QFrame* frame_per_width = nullptr;
    QFrame* frame_per_height = nullptr;
    QFrame* frame_dim_width = nullptr;
    QFrame* frame_dim_height = nullptr;
    ClickLabel* per_constrainProportions = nullptr;
    ClickLabel* dim_constrainProportions = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    TitleBar* titleBar = nullptr;

public Q_SLOTS:
    void SetConstrainProportions();
    void OnChangePercentageWidth();
    void OnChangePercentageHeight();
    void OnChangeDimensionWidth();
    void OnChangeDimensionHeight();

private:
    void PreviewScale();
    void UpdateDimensionsFromPercentages();
    void UpdatePercentagesFromDimensions();
    void StoreValuesAndPreview();
    void ConnectValueSignals();
    void DisconnectValueSignals();
    // A write into a box that runs none of the dialog's slots.
    void WriteQuietly(QDoubleSpinBox* box, double value);
    void ShowLinks();

    PatternEditor* m_pEditor = nullptr;
};

} // namespace Sartorine
