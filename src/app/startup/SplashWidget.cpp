/*
 * Loads one picture from the Qt resources, sizes a frameless window to exactly that picture and
 * paints it unscaled at the origin; the widget owns the pixmap until its destructor.
 */
#include "app/startup/SplashWidget.h"

#include <QPainter>
#include <QPixmap>

namespace Sartorine {

SplashWidget::SplashWidget(QWidget* parent)
    : QWidget(parent),
      picture(new QPixmap(QStringLiteral(":Vestoria/Resources/Popup/splash.png")))
{
    setObjectName(QStringLiteral("SplashFrame"));
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(picture->size());
}

SplashWidget::~SplashWidget() { delete picture; }

void SplashWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, *picture);
}

} // namespace Sartorine
