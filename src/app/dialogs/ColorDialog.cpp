/*
 * Sends colour requests to a replaceable presenter, or to Qt's own dialog when none is set;
 * SetPresenter returns the previous presenter so that the caller can put it back.
 */
#include "app/dialogs/ColorDialog.h"

namespace Sartorine {

namespace {
ColorDialog::Presenter colorPresenter;
}

ColorDialog::Presenter ColorDialog::SetPresenter(Presenter p)
{
    Presenter previous = std::move(colorPresenter);
    colorPresenter = std::move(p);
    return previous;
}

QColor ColorDialog::GetColor(const QColor& initial, QWidget* parent, const QString& title,
                             QColorDialog::ColorDialogOptions options)
{
    if (colorPresenter) return colorPresenter(initial, parent, title, options);
    return QColorDialog::getColor(initial, parent, title, options);
}

} // namespace Sartorine
