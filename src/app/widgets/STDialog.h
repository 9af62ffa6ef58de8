// STDialog: the base of the program's option dialogs. With its auto-accept
// flag set it accepts itself one second after it is activated, so unattended
// runs never wait on it. exec() goes through one installable presenter, so
// tests answer a dialog instead of running it modally. GUI thread only.
#pragma once

#include <QDialog>

#include <functional>

namespace Sartorine {

class STDialog : public QDialog {
    Q_OBJECT
public:
    // Returns the dialog's result code as exec() would.
    using Presenter = std::function<int(STDialog&)>;
    static Presenter SetPresenter(Presenter presenter);

    explicit STDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    int exec() override;

    // Installs the dialog as its own event filter when set.
    void SetAutoAccept(bool on);
    bool IsAutoAccept() const { return autoAccept; }

    static constexpr int AutoAcceptDelayMs = 1000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool autoAccept = false;
};

} // namespace Sartorine
