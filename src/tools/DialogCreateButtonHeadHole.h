// DialogCreateButtonHeadHole: the small frameless dialog the 3D button tool
// opens before it places a button or a button hole: through how many
// stacked cloth layers it goes. Made without a parent on the caller's stack;
// exec() answers 1 for OK and 0 for CANCEL. exec() goes through one
// installable presenter, so tests answer the dialog instead of running it
// modally. GUI thread only.
#pragma once

#include <QDialog>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The dialog's form, its objects named as the form names them.
struct DialogCreateButtonHeadHole {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* label = nullptr;
    QWidget* widget = nullptr;
    QGridLayout* gridLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label_2 = nullptr;
    QSpinBox* spinBoxNOL = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* pushButtonOK = nullptr;
    QPushButton* pushButtonCancel = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

} // namespace Ui

namespace Sartorine {

class TitleBar;

class DialogCreateButtonHeadHole : public QDialog {
    Q_OBJECT
public:
    // Answers the dialog's result code as exec() would; the one installed
    // before is returned.
    using Presenter = std::function<int(DialogCreateButtonHeadHole&)>;
    static Presenter SetPresenter(Presenter presenter);

    // Titled for buttons or for button holes.
    explicit DialogCreateButtonHeadHole(bool isButton);
    ~DialogCreateButtonHeadHole() override;

    int exec() override;

    // The number of layers asked for.
    int LayerCount() const;

    Ui::DialogCreateButtonHeadHole ui;
    TitleBar* titleBar = nullptr;

private Q_SLOTS:
    void OnCancel();
};

} // namespace Sartorine
