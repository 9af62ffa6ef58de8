// DialogAbout: the about box, the about picture with the version line the
// about command writes over it, and an OK button. Ui::DialogAbout is its
// form: one pointer per created object, all children of the dialog. GUI
// thread only.
#pragma once

#include "app/widgets/STDialog.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

namespace Ui {

struct DialogAbout {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* widget_about = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* oKButton = nullptr;
    QSpacerItem* horizontalSpacer_2 = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

namespace Sartorine {

class TitleBar;

class DialogAbout : public STDialog, public Ui::DialogAbout {
    Q_OBJECT
public:
    // titleSuffix follows "About " in the window title; text is the label's.
    DialogAbout(QWidget* parent, const QString& titleSuffix, const QString& text);

    TitleBar* titleBar = nullptr;
};

} // namespace Sartorine
