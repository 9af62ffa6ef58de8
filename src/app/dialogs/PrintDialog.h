// PrintDialog: the one way the window asks where and how to print. Like the
// file dialog it goes through one installable presenter: with none installed
// Qt's own print dialog runs modally; a test presenter answers instead (for
// example by pointing the printer at a PDF file), so no test blocks on it.
// GUI thread only.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace Sartorine {

class PrintDialog {
public:
    // Returns whether the user accepted; the presenter may set up the printer.
    using Presenter = std::function<bool(QPrinter& printer, QWidget* parent)>;
    // Installs a presenter (an empty one restores Qt's dialog) and returns the
    // previous one.
    static Presenter SetPresenter(Presenter presenter);
    static bool Run(QPrinter& printer, QWidget* parent);
};

} // namespace Sartorine
