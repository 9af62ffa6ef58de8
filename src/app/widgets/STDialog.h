// STDialog: the base of the program's dialogs. A press into a spin box's
// field under the dialog's frames selects the whole value first; with the
// automatic mode set the dialog accepts itself one second after each
// activation, so unattended runs never wait on it. exec() goes through one
// installable presenter, so tests answer a dialog instead of running it
// modally. GUI thread only.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace Sartorine {

class TitleBar;

class STDialog : public QDialog {
    Q_OBJECT
public:
    // Returns the dialog's result code as exec() would.
    using Presenter = std::function<int(STDialog&)>;
    static Presenter SetPresenter(Presenter presenter);

    // Keeps parent; the dialog is a plain child of it until the subclass
    // sets its window flags (InstallTitleBar does).
    explicit STDialog(QWidget* parent = nullptr);
    ~STDialog() override;

    int exec() override;

    // Sets the automatic mode and installs the dialog as its own event
    // filter, which the mode needs, in one call.
    void SetAutoAccept(bool on);
    bool IsAutoAccept() const { return autoAccept; }

    // Filters the line edit of every spin box under the dialog's frames.
    // Called once, as the last step of a dialog's constructor.
    void InstallSpinBoxFilters();

    QWidget* KeptParent() const { return keptParent; }
    QLineEdit* LastSpinBoxLineEdit() const { return lastSpinBoxLineEdit; }

    static constexpr int AutoAcceptDelayMs = 1000;

    // Callers may set the mode directly; it needs the dialog as its own
    // event filter (SetAutoAccept does both).
    bool autoAccept = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The common end of a dialog's assembly: a grid layout when the form
    // left none, the frameless dialog flags and the title bar as the
    // layout's menu bar. Returns the title bar.
    TitleBar* InstallTitleBar(Qt::WindowFlags extraFlags = Qt::WindowFlags());

private:
    QWidget* keptParent = nullptr;
    QPointer<QLineEdit> lastSpinBoxLineEdit;
};

// The recursive step of STDialog::InstallSpinBoxFilters over one frame:
// frames below it are entered, spin boxes get the filter on their line edit.
void InstallSpinBoxFiltersInFrame(QObject* filter, QObject* frame);

} // namespace Sartorine
