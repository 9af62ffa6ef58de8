// DialogStretchingRatioDisplay: "Stress/Strain Map Properties", the tool
// window that edits how the 3D view shows its cloth maps: the map (through
// the current 3D tool, so only a tool that may switch the map does), the
// colour range, the stress unit and the directions taken in. Every change
// goes at once into the store's map display settings, which the map and its
// legend read when they draw. Stress is held in kPa whatever the unit, and
// the minimum always stays below the maximum. Shown and hidden by its check
// command; every show refills the controls. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace Ui {

struct DialogStretchingRatioDisplay {
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QRadioButton* radioButtonStress = nullptr;
    QRadioButton* radioButtonStrain = nullptr;
    QRadioButton* radioButtonFit = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QDoubleSpinBox* doubleSpinBoxMin = nullptr;
    QLabel* label_2 = nullptr;
    QDoubleSpinBox* doubleSpinBoxMax = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QRadioButton* radioButton_kPa = nullptr;
    QRadioButton* radioButton_gfcm2 = nullptr;
    QRadioButton* radioButton_mmHg = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QCheckBox* checkBoxWeftStretching = nullptr;
    QCheckBox* checkBoxWarpStretching = nullptr;
    QCheckBox* checkBoxShearing = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

namespace Sartorine {

class MainFrameBase;
class TitleBar;

class DialogStretchingRatioDisplay : public STDialog, public Ui::DialogStretchingRatioDisplay {
    Q_OBJECT
public:
    explicit DialogStretchingRatioDisplay(QWidget* mainWindow);

    // Shown stress = held kPa x display factor; held = entered x entry factor.
    static float DisplayFactor(int unit);
    static float EntryFactor(int unit);

    TitleBar* titleBar = nullptr;
    QButtonGroup* typeGroup = nullptr;
    QButtonGroup* unitGroup = nullptr;

public Q_SLOTS:
    void OnClickStress();
    void OnClickStrain();
    void OnClickFit();
    void OnClick_kPa();
    void OnClick_gfcm2();
    void OnClick_mmHg();
    void OnChangeMin(double value);
    void OnChangeMax(double value);
    void OnSetWeftStretching(bool on);
    void OnSetWarpStretching(bool on);
    void OnSetShearing(bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateControls();
    void ConnectControls();
    void DisconnectControls();
    void RequestMapRedraw();
    void AskToolForRenderMode(int mode);
    void SetUnit(int unit);

    MainFrameBase* mainFrame = nullptr;
};

} // namespace Sartorine
