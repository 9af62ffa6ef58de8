#include "app/dialogs/PrintDialog.h"

#include <QPrintDialog>

namespace Sartorine {

namespace {
PrintDialog::Presenter presenter;
}

PrintDialog::Presenter PrintDialog::SetPresenter(Presenter p)
{
    Presenter previous = std::move(presenter);
    presenter = std::move(p);
    return previous;
}

bool PrintDialog::Run(QPrinter& printer, QWidget* parent)
{
    if (presenter) return presenter(printer, parent);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace Sartorine
