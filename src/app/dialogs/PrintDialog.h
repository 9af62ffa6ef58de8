// PrintDialog: the one way the window asks where and how to print, and the
// print preview. Like the file dialog each goes through one installable
// presenter: with none installed Qt's own dialog runs modally; a test
// presenter answers instead (for example by pointing the printer at a PDF
// file, or by asking the preview for its pages), so no test blocks on it.
// GUI thread only.
#pragma once

#include <QAbstractPrintDialog>
#include <QString>

#include <functional>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace Sartorine {

class PrintDialog {
public:
    // What the asking command adds to the platform dialog's defaults.
    struct Setup {
        QString title;
        QAbstractPrintDialog::PrintDialogOptions extraOptions;
    };
    // Returns whether the user accepted; the presenter may set up the printer.
    using Presenter = std::function<bool(QPrinter& printer, QWidget* parent, const Setup& setup)>;
    // Installs a presenter (an empty one restores Qt's dialog) and returns the
    // previous one.
    static Presenter SetPresenter(Presenter presenter);
    static bool Run(QPrinter& printer, QWidget* parent, const Setup& setup = Setup());
};

class PrintPreview {
public:
    // Runs the made preview dialog (connected by the caller); the test
    // presenter drives it instead, for example through its preview widget.
    using Presenter = std::function<void(QPrintPreviewDialog& dialog)>;
    static Presenter SetPresenter(Presenter presenter);
    static void Run(QPrintPreviewDialog& dialog);
};

} // namespace Sartorine
