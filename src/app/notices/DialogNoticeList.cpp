#include "app/notices/DialogNoticeList.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace Sartorine {

DialogNoticeList::DialogNoticeList(const ClientInfo* info, QWidget* parent)
    : QWidget(parent, Qt::Window),
      client(info)
{
    setObjectName(QStringLiteral("DialogNoticeList"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Notice"));
    list = new QListWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
}

} // namespace Sartorine
