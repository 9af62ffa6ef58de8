// ColorDialog: the one way the window asks for a colour with the platform's
// colour dialog. With no presenter installed QColorDialog::getColor runs
// modally; a test presenter answers instead (an invalid colour: cancelled),
// so no test blocks on it. GUI thread only.
#pragma once

#include <QColor>
#include <QColorDialog>
#include <QString>

#include <functional>

class QWidget;

namespace Sartorine {

class ColorDialog {
public:
    using Presenter =
        std::function<QColor(const QColor& initial, QWidget* parent, const QString& title,
                             QColorDialog::ColorDialogOptions options)>;
    // Installs a presenter (an empty one restores Qt's dialog) and returns the
    // previous one.
    static Presenter SetPresenter(Presenter presenter);
    // The chosen colour; invalid when the user cancelled.
    static QColor GetColor(const QColor& initial, QWidget* parent, const QString& title,
                           QColorDialog::ColorDialogOptions options);
};

} // namespace Sartorine
