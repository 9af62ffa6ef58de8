// Reading settings-store values by kind: a value stored as something else
// (a hand-edited or damaged store) reads as absent, so the caller's default
// applies instead of a guess. Booleans are stored as "true" / "false".
#pragma once

#include <QVariant>

#include <optional>

namespace Sartorine {

inline std::optional<bool> StoredBool(const QVariant& value)
{
    if (value.type() == QVariant::Bool) return value.toBool();
    if (value.type() != QVariant::String) return std::nullopt;
    const QString text = value.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

inline std::optional<int> StoredInt(const QVariant& value)
{
    if (!value.isValid() || value.type() == QVariant::Bool) return std::nullopt;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}

} // namespace Sartorine
