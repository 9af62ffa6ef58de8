/*
 * Cuts the argument list at its first empty entry and joins the rest into one string.
 */
#include "app/startup/StartupArguments.h"

namespace Sartorine {

QStringList ArgumentsBeforeFirstEmpty(const QStringList& arguments)
{
    QStringList kept;
    for (const QString& a : arguments) {
        if (a.isEmpty()) break;
        kept << a;
    }
    return kept;
}

QString BuildStartupArgumentString(const QStringList& arguments)
{
    const QStringList kept = ArgumentsBeforeFirstEmpty(arguments);
    QString text;
    // The program path alone gives an empty string; {"app", "a", "", "b"} gives "app^a^".
    if (kept.size() > 1)
        for (const QString& a : kept) text += a + QLatin1Char('^');
    return text;
}

} // namespace Sartorine
