#include "app/widgets/STDialog.h"

#include <QEvent>
#include <QTimer>

namespace Sartorine {

namespace {
STDialog::Presenter presenter;
}

STDialog::Presenter STDialog::SetPresenter(Presenter p)
{
    Presenter previous = std::move(presenter);
    presenter = std::move(p);
    return previous;
}

STDialog::STDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

int STDialog::exec()
{
    if (presenter) {
        const int code = presenter(*this);
        setResult(code);
        return code;
    }
    return QDialog::exec();
}

void STDialog::SetAutoAccept(bool on)
{
    if (on && !autoAccept) installEventFilter(this);
    if (!on && autoAccept) removeEventFilter(this);
    autoAccept = on;
}

bool STDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && autoAccept && event->type() == QEvent::WindowActivate)
        QTimer::singleShot(AutoAcceptDelayMs, this, &QDialog::accept);
    return QDialog::eventFilter(watched, event);
}

} // namespace Sartorine
