#include "app/dialogs/PrintDialog.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>

namespace Sartorine {

namespace {
PrintDialog::Presenter printPresenter;
PrintPreview::Presenter previewPresenter;
} // namespace

PrintDialog::Presenter PrintDialog::SetPresenter(Presenter p)
{
    Presenter previous = std::move(printPresenter);
    printPresenter = std::move(p);
    return previous;
}

bool PrintDialog::Run(QPrinter& printer, QWidget* parent, const Setup& setup)
{
    if (printPresenter) return printPresenter(printer, parent, setup);
    QPrintDialog dialog(&printer, parent);
    if (setup.extraOptions) dialog.setOptions(dialog.options() | setup.extraOptions);
    if (!setup.title.isEmpty()) dialog.setWindowTitle(setup.title);
    return dialog.exec() == QDialog::Accepted;
}

PrintPreview::Presenter PrintPreview::SetPresenter(Presenter p)
{
    Presenter previous = std::move(previewPresenter);
    previewPresenter = std::move(p);
    return previous;
}

void PrintPreview::Run(QPrintPreviewDialog& dialog)
{
    if (previewPresenter)
        previewPresenter(dialog);
    else
        dialog.exec();
}

} // namespace Sartorine
