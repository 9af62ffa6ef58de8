// Crash report post: sends the text of a fatal or error message, with the
// bug report file, to the report service and opens the address it answers.
// GUI thread only.
#pragma once

#include <QString>

class QNetworkReply;

namespace Sartorine {

class DialogMessageBox;

// Sends the report; false when nothing was sent (no report service set).
bool PostCrashReport(const QString& messageText, DialogMessageBox* receiver);
// Opens the address found in the service's answer.
void OpenUrlFromReply(QNetworkReply* reply);

} // namespace Sartorine
