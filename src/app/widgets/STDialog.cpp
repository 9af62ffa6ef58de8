#include "app/widgets/STDialog.h"

#include "core/TitleBar.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

namespace Sartorine {

namespace {
STDialog::Presenter presenter;

void FilterLineEditOf(QObject* filter, QWidget* spinBox)
{
    if (auto* edit = spinBox->findChild<QLineEdit*>()) edit->installEventFilter(filter);
}
} // namespace

STDialog::Presenter STDialog::SetPresenter(Presenter p)
{
    Presenter previous = std::move(presenter);
    presenter = std::move(p);
    return previous;
}

STDialog::STDialog(QWidget* parent) : QDialog(nullptr, Qt::WindowFlags()), keptParent(parent)
{
    setParent(parent);
}

STDialog::~STDialog() { lastSpinBoxLineEdit = nullptr; }

int STDialog::exec()
{
    if (presenter) {
        const int code = presenter(*this);
        setResult(code);
        return code;
    }
    // Without a window manager nothing hands the keyboard back when the
    // dialog closes: the window and widget that had it get it again, so the
    // next key (Delete after a size dialog) reaches them. The closed dialog
    // can still count as active until its focus-out arrives.
    const QPointer<QWidget> window = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int code = QDialog::exec();
    const QWidget* active = QApplication::activeWindow();
    if (window && window != this && window->isVisible() &&
        (!active || active == this || !active->isVisible())) {
        window->activateWindow();
        if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    return code;
}

void STDialog::SetAutoAccept(bool on)
{
    if (on && !autoAccept) installEventFilter(this);
    if (!on && autoAccept) removeEventFilter(this);
    autoAccept = on;
}

TitleBar* STDialog::InstallTitleBar(Qt::WindowFlags extraFlags)
{
    if (!layout()) new QGridLayout(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | extraFlags);
    auto* bar = new TitleBar(this, windowTitle());
    layout()->setMenuBar(bar);
    return bar;
}

void STDialog::InstallSpinBoxFilters()
{
    for (QObject* child : children())
        if (qobject_cast<QFrame*>(child)) InstallSpinBoxFiltersInFrame(this, child);
}

void InstallSpinBoxFiltersInFrame(QObject* filter, QObject* frame)
{
    for (QObject* child : frame->children()) {
        if (qobject_cast<QFrame*>(child))
            InstallSpinBoxFiltersInFrame(filter, child);
        else if (auto* spin = qobject_cast<QSpinBox*>(child))
            FilterLineEditOf(filter, spin);
        else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(child))
            FilterLineEditOf(filter, doubleSpin);
    }
}

bool STDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (autoAccept && watched == this && event->type() == QEvent::WindowActivate) {
        QTimer::singleShot(AutoAcceptDelayMs, this, &QDialog::accept);
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress) return false;
    if (watched->objectName() != QLatin1String("qt_spinbox_lineedit")) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || !edit->isEnabled()) return false;
    // A second press into the same field places the cursor.
    if (edit == lastSpinBoxLineEdit) return false;
    lastSpinBoxLineEdit = edit;
    if (!edit->hasSelectedText()) {
        edit->selectAll();
        // Consumed, so the press does not undo the selection.
        return true;
    }
    return false;
}

} // namespace Sartorine
