#include "app/notices/PreviewNoticeWindow.h"

#include "core/VersionInfo.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace Sartorine {

PreviewNoticeWindow::PreviewNoticeWindow(QWidget* parent, const QRect& area)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PreviewNoticeWindow"));
    setGeometry(area);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Preview"), this);
    label->setAlignment(Qt::AlignCenter);
    openButton = new QPushButton(tr("Open"), this);
    layout->addWidget(label, 1);
    layout->addWidget(openButton, 0, Qt::AlignCenter);
    connect(openButton, &QPushButton::clicked, this, &PreviewNoticeWindow::OnClicked);
}

void PreviewNoticeWindow::OnClicked()
{
    QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Beta Preview Notice"))
        .setValue(QStringLiteral("show"), false);
    close();
}

void PreviewNoticeWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) OnClicked();
}

} // namespace Sartorine
