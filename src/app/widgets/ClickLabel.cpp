#include "app/widgets/ClickLabel.h"

#include <QMouseEvent>

namespace Sartorine {

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent, Qt::WindowFlags()) {}

// Any button counts; the event stays accepted so the parent never sees it.
void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT clicked();
}

} // namespace Sartorine
