// Window states (QMainWindow::saveState) as the store "Status" keeps them:
// the bytes under their key and a check of them under the key + "Check".
// Qt's reader of a state trusts the dock positions and counts in it (a
// damaged state makes it write outside its arrays), so a stored state
// reaches it only when its check matches. One without a check (a store of
// an earlier run) or with another reads as missing: the layout stays as it
// is.
#pragma once

#include <QByteArray>
#include <QString>

class QSettings;

namespace Sartorine::StoredWindowState {

void Write(QSettings& status, const QString& key, const QByteArray& state);
// The state, or empty when it is missing, not bytes, or fails its check.
QByteArray Read(const QSettings& status, const QString& key);

} // namespace Sartorine::StoredWindowState
