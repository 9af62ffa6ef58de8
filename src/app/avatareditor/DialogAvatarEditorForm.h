// Ui::DialogAvatarEditor: the avatar editor's widget tree, the style page
// with three empty list containers and the size page with its body-type
// buttons, unit, height and fatness and the measurement rows. A plain set of
// pointers; every widget is a child of the dialog. GUI thread only.
#pragma once

// Forward declarations are enough because the form class holds pointers; code that calls into one
// of these widgets has to include its Qt header itself.
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QGridLayout;
class QPushButton;
class QScrollArea;
class QSlider;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The pointers are null until setupUi has run, so widgets can be filled and signals connected only
// after that call. The class has no destructor: the dialog deletes its child widgets and leaves
// these pointers dangling, so nothing may go through them once the dialog is gone. Copying the
// object copies the pointers and makes no second set of widgets.
class Ui_DialogAvatarEditor {
public:
    // Names the dialog when it has none, builds the tree, sets the texts and
    // leaves the size page current with "Centimeter" chosen. Connects nothing.
    void setupUi(QDialog* dialog);
    // Every text again; the unit list is emptied and refilled.
    void retranslateUi(QDialog* dialog);

    QVBoxLayout* verticalLayout_5 = nullptr;
    QTabWidget* avatarEditor = nullptr;
    QWidget* avatarStyle = nullptr;
    QWidget* avatarSize = nullptr;
    QScrollArea* scrollArea_100 = nullptr;
    QWidget* scrollAreaWidgetContents_100 = nullptr;
    // avatar, hair and shoes are plain containers, not scene objects. Each has a grid layout and a
    // button named after it below, so a further list would need a new member in each of the three
    // groups.
    QWidget* avatar = nullptr;
    QWidget* hair = nullptr;
    QWidget* shoes = nullptr;
    QGridLayout* avatarListGridLayout = nullptr;
    QGridLayout* hairListGridLayout = nullptr;
    QGridLayout* shoesListGridLayout = nullptr;
    QPushButton* avatarListButton = nullptr;
    QPushButton* hairListButton = nullptr;
    QPushButton* shoesListButton = nullptr;

    // Because retranslateUi empties and refills this list, a handler connected to its index change
    // should be ready for calls at that time, and the chosen unit should be checked again
    // afterwards.
    QComboBox* unitComboBox = nullptr;
    QScrollArea* bodySpaceScrollArea = nullptr;
    QScrollArea* heightScrollArea = nullptr;
    QScrollArea* lengthScrollArea = nullptr;
    QScrollArea* widthScrollArea = nullptr;
    // The suffixes of these contents widgets follow no order and name no area, so it is surer to
    // reach one through its scroll area's widget() than by its number.
    QWidget* scrollAreaWidgetContents_5 = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QWidget* scrollAreaWidgetContents_2 = nullptr;
    QWidget* scrollAreaWidgetContents_4 = nullptr;
    QPushButton* slimShortPushButton = nullptr;
    QPushButton* heavyShortPushButton = nullptr;
    QPushButton* slimTallPushButton = nullptr;
    QPushButton* heavyTallPushButton = nullptr;
    // QSlider holds whole numbers and QDoubleSpinBox holds fractions, so code that keeps such a
    // pair in step has to convert between them.
    QSlider* sliderFatness = nullptr;
    QDoubleSpinBox* doubleSpinBoxFatness = nullptr;
    QSlider* sliderHeight = nullptr;
    QDoubleSpinBox* doubleSpinBoxHeight = nullptr;

    // HEIGHT block
    QSlider* horizontalSliderToNeck = nullptr;
    QDoubleSpinBox* doubleSpinBoxToNeck = nullptr;
    QSlider* horizontalSliderToWaist = nullptr;
    QDoubleSpinBox* doubleSpinBoxToWaist = nullptr;
    QSlider* horizontalSliderToHip = nullptr;
    QDoubleSpinBox* doubleSpinBoxToHip = nullptr;
    QSlider* horizontalSliderToKnee = nullptr;
    QDoubleSpinBox* doubleSpinBoxToKnee = nullptr;
    // LENGTH block
    QDoubleSpinBox* doubleSpinBoxHeadLength = nullptr;
    QSlider* horizontalSliderNeckLength = nullptr;
    QDoubleSpinBox* doubleSpinBoxNeckLength = nullptr;
    // Like the head length above, the back length has a spin box but no slider, so a loop over
    // slider and box pairs has to treat both apart.
    QDoubleSpinBox* doubleSpinBoxBackLength = nullptr;
    QSlider* horizontalSliderShoulderWidth = nullptr;
    QDoubleSpinBox* doubleSpinBoxShoulderWidth = nullptr;
    QSlider* horizontalSliderArmLength = nullptr;
    QDoubleSpinBox* doubleSpinBoxArmLength = nullptr;
    QSlider* horizontalSliderUpperArmLength = nullptr;
    QDoubleSpinBox* doubleSpinBoxUpperArmLength = nullptr;
    // WIDTH block
    QSlider* horizontalSliderHead = nullptr;
    QDoubleSpinBox* doubleSpinBoxHead = nullptr;
    QSlider* horizontalSliderNeck = nullptr;
    QDoubleSpinBox* doubleSpinBoxNeck = nullptr;
    QSlider* horizontalSliderUpperChest = nullptr;
    QDoubleSpinBox* doubleSpinBoxUpperChest = nullptr;
    QSlider* horizontalSliderUpperBack = nullptr;
    QDoubleSpinBox* doubleSpinBoxUpperBack = nullptr;
    QSlider* horizontalSliderChest = nullptr;
    QDoubleSpinBox* doubleSpinBoxChest = nullptr;
    QSlider* horizontalSliderWaist = nullptr;
    QDoubleSpinBox* doubleSpinBoxWaist = nullptr;
    QSlider* horizontalSliderHip = nullptr;
    QDoubleSpinBox* doubleSpinBoxHip = nullptr;
    QSlider* horizontalSliderBicep = nullptr;
    QDoubleSpinBox* doubleSpinBoxBicep = nullptr;
    QSlider* horizontalSliderElbow = nullptr;
    QDoubleSpinBox* doubleSpinBoxElbow = nullptr;
    QSlider* horizontalSliderForearm = nullptr;
    QDoubleSpinBox* doubleSpinBoxForearm = nullptr;
    QSlider* horizontalSliderWrist = nullptr;
    QDoubleSpinBox* doubleSpinBoxWrist = nullptr;
    QSlider* horizontalSliderHand = nullptr;
    QDoubleSpinBox* doubleSpinBoxHand = nullptr;
    QSlider* horizontalSliderThigh = nullptr;
    QDoubleSpinBox* doubleSpinBoxThigh = nullptr;
    QSlider* horizontalSliderKnee = nullptr;
    QDoubleSpinBox* doubleSpinBoxKnee = nullptr;
    QSlider* horizontalSliderCalf = nullptr;
    QDoubleSpinBox* doubleSpinBoxCalf = nullptr;
    QSlider* horizontalSliderAnkle = nullptr;
    QDoubleSpinBox* doubleSpinBoxAnkle = nullptr;
    QSlider* horizontalSliderFoot = nullptr;
    QDoubleSpinBox* doubleSpinBoxFoot = nullptr;

    // These two are separate widgets from openButton and saveButton below; take care which pair a
    // handler is connected to.
    QPushButton* avatarSizeOpenButton = nullptr;
    QPushButton* avatarSizeSaveButton = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* closeButton = nullptr;
    QCheckBox* DialogOpenCheckBox = nullptr;
    QCheckBox* DefaultSettingCheckBox = nullptr;
};

namespace Ui {
// The empty derived class follows Qt's uic pattern: the Ui namespace lets a dialog class of the
// same name exist beside its form.
class DialogAvatarEditor : public Ui_DialogAvatarEditor {};
} // namespace Ui
