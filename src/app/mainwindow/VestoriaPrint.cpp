// Vestoria: printing of the pattern window, through the window's one
// printer, so that the printer, paper and orientation chosen once are
// offered again by the next print, the preview and the 3D print.
#include "app/mainwindow/Vestoria.h"

#include "app/dialogs/PrintDialog.h"
#include "core/frame/View2DBase.h"
#include "editor/PatternEditor.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace Sartorine {

void Vestoria::OnPrint()
{
    QPrinter& paper = Printer();
    PrintDialog::Setup setup;
    setup.title = tr("Print");
    setup.extraOptions =
        QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies;
    if (PrintDialog::Run(paper, this, setup)) OnRealPrint(&paper);
}

void Vestoria::OnPrintPreview()
{
    QPrintPreviewDialog preview(&Printer(), this, Qt::WindowFlags());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &Vestoria::OnRealPrint);
    PrintPreview::Run(preview);
}

void Vestoria::OnRealPrint(QPrinter* printer)
{
    if (!printer) return;
    QPainter painter(printer);
    if (!painter.isActive()) return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int width = printer->width();
    const int height = printer->height();
    painter.eraseRect(0, 0, width, height);
    View2DBase* view = GetView2D();
    if (auto* editor = view ? dynamic_cast<PatternEditor*>(view->editor) : nullptr)
        editor->PaintForPrint(&painter, width, height);
    painter.end();
}

} // namespace Sartorine
