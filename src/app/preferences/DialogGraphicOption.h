// DialogGraphicOption: the start-up graphic options (shadow, shader,
// antialiasing level, do not show at start), kept in the settings store
// "Graphic Option". Start-up makes one, reads the store and runs it unless
// "Don't show again" is stored; the main window keeps a hidden one whose
// held values set up its views. The held values change only by reading the
// store or by OK. GUI thread only.
#pragma once

#include "app/widgets/STDialog.h"

#include <initializer_list>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace Ui {

// The dialog's form, its objects named as the form names them.
struct DialogGraphicOption {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QFrame* frame_Outter = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QCheckBox* ViewShadow = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QCheckBox* UseShader = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QFrame* frame_Antialiasing_Inner = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QRadioButton* OffButton = nullptr;
    QRadioButton* XTwoButton = nullptr;
    QRadioButton* XFourButton = nullptr;
    QRadioButton* XEightButton = nullptr;
    QRadioButton* XSixTeenButton = nullptr;
    QRadioButton* XThirtyTwoButton = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QCheckBox* TurnOffOption = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

namespace Sartorine {

// The six antialiasing level buttons of both forms, Off to X32, named and
// put in a row of the frame, X32 checked as the forms leave it.
void MakeAntialiasingButtons(QWidget* frame, QBoxLayout* row,
                             std::initializer_list<QRadioButton**> members);
// The buttons in a group owned by owner, with the levels 0 to 5 as ids.
QButtonGroup* GroupAntialiasingButtons(QObject* owner, std::initializer_list<QRadioButton*> buttons);

class DialogGraphicOption : public STDialog, public Ui::DialogGraphicOption {
    Q_OBJECT
public:
    DialogGraphicOption();
    ~DialogGraphicOption() override;

    // Version 1: the values as stored (absent ones off); no version: each
    // value when present, else shadow and shader on, shown at start, level
    // 2; a later version: nothing. A level outside 0..5 becomes 0.
    void ReadSettings();

    bool IsViewShadow() const { return viewShadow; }
    bool IsUseShader() const { return useShader; }
    bool IsTurnedOffAtStart() const { return turnOffOption; }
    int GetSamples() const { return samples; }
    QButtonGroup* AntialiasingButtons() const { return antialiasingGroup; }

public Q_SLOTS:
    // The controls into the held values and all five keys of the store.
    void WriteSettings();
    void OnUseShader();

private:
    bool viewShadow = false;
    bool useShader = false;
    int samples = 0;
    bool turnOffOption = false;
    QButtonGroup* antialiasingGroup = nullptr;
};

} // namespace Sartorine
