// Dialog3DGridBrightness: the grey levels of the 3D floor grid, the two axes
// and the other lines, live in the 3D view. OK keeps them; any rejection
// (CANCEL, Escape, the title bar) puts back the four bytes the view held at
// opening; RESET sets the defaults and keeps the dialog open. Nothing is
// stored: the values last for the run. Ui::Dialog is its form. GUI thread
// only.
#pragma once

#include "app/widgets/STDialog.h"

#include <cstdint>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpacerItem;
class QVBoxLayout;

namespace Sartorine {
class STOutterFrame;
class TitleBar;
class View3D;
} // namespace Sartorine

namespace Ui {

struct Dialog {
    QVBoxLayout* verticalLayout = nullptr;
    Sartorine::STOutterFrame* frame = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* label = nullptr;
    QSlider* horizontalSlider = nullptr;
    Sartorine::STOutterFrame* frame_2 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* label_2 = nullptr;
    QSlider* horizontalSlider_2 = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* pushButton_3 = nullptr;
    QPushButton* pushButton = nullptr;
    QPushButton* pushButton_2 = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

namespace Sartorine {

class Dialog3DGridBrightness : public STDialog, public Ui::Dialog {
    Q_OBJECT
public:
    explicit Dialog3DGridBrightness(QWidget* parent);

    static constexpr uint8_t kDefaultAxisGrey = 80;
    static constexpr uint8_t kDefaultGridGrey = 160;

    TitleBar* titleBar = nullptr;

private Q_SLOTS:
    void OnSliderValueChanged(int value);
    void OnRejected();
    void OnSetDefault();

private:
    void ConnectSliders();
    void DisconnectSliders();

    uint8_t savedGridGrey = kDefaultGridGrey;
    uint8_t savedAxisGrey = kDefaultAxisGrey;
    uint8_t savedGridAlpha = 100;
    uint8_t savedAxisAlpha = 100;
};

} // namespace Sartorine
