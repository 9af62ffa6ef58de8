/*
 * Write stores a state beside the SHA-256 hex of its bytes, and Read recomputes that digest and
 * returns the bytes only when both agree.
 */
#include "app/mainwindow/StoredWindowState.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QVariant>

namespace Sartorine::StoredWindowState {

namespace {

const QLatin1String kCheckSuffix("Check");

QString CheckOf(const QByteArray& state)
{
    return QString::fromLatin1(QCryptographicHash::hash(state, QCryptographicHash::Sha256).toHex());
}

} // namespace

void Write(QSettings& status, const QString& key, const QByteArray& state)
{
    status.setValue(key, state);
    status.setValue(key + kCheckSuffix, CheckOf(state));
}

QByteArray Read(const QSettings& status, const QString& key)
{
    const QVariant value = status.value(key);
    const QVariant check = status.value(key + kCheckSuffix);
    // Checked before any conversion, because toByteArray would also turn a text value into bytes.
    // A missing key gives an invalid variant and ends here too.
    if (value.type() != QVariant::ByteArray || check.type() != QVariant::String) return {};
    const QByteArray state = value.toByteArray();
    return check.toString() == CheckOf(state) ? state : QByteArray();
}

} // namespace Sartorine::StoredWindowState
