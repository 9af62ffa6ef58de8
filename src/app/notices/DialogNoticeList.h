// DialogNoticeList: the top-level window that lists the program's notices
// (none yet). Deletes itself when closed; the caller shows it and keeps no
// pointer. GUI thread only.
#pragma once

#include <QWidget>

class QListWidget;

namespace Sartorine {

class ClientInfo;

class DialogNoticeList : public QWidget {
    Q_OBJECT
public:
    DialogNoticeList(const ClientInfo* client, QWidget* parent);

    const ClientInfo* Client() const { return client; }
    QListWidget* list = nullptr;

private:
    const ClientInfo* client = nullptr;
};

} // namespace Sartorine
