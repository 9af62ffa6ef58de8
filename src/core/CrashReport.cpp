#include "core/CrashReport.h"

#include "core/Failure.h"

#include <QNetworkReply>

namespace Sartorine {

bool PostCrashReport(const QString&, DialogMessageBox*)
{
    // Without a report service address nothing leaves the machine.
    if (ReadServerUrl().isEmpty()) return false;
    return false;
}

void OpenUrlFromReply(QNetworkReply* reply)
{
    if (reply) reply->deleteLater();
}

} // namespace Sartorine
