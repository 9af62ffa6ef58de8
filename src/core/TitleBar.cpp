#include "core/TitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace Sartorine {

TitleBar::TitleBar(QWidget* parentWindow, const QString& caption)
    : QWidget(parentWindow), window_(parentWindow)
{
    setObjectName(QStringLiteral("TitleBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 2, 2);
    layout->setSpacing(0);
    captionLabel = new QLabel(caption, this);
    captionLabel->setObjectName(QStringLiteral("captionLabel"));
    closeButton = new QPushButton(QStringLiteral("x"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setFlat(true);
    closeButton->setFixedSize(20, 20);
    layout->addWidget(captionLabel, 1);
    layout->addWidget(closeButton);
    connect(closeButton, &QPushButton::clicked, this, [this]() {
        if (window_) window_->close();
    });
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    if (window_ && event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragOffset_ = event->globalPos() - window_->frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && window_ && (event->buttons() & Qt::LeftButton))
        window_->move(event->globalPos() - dragOffset_);
    QWidget::mouseMoveEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace Sartorine
