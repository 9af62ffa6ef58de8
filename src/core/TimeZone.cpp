#include "core/TimeZone.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace Sartorine {

void PinLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ")) return;
    // The C library's and Qt's name for the system's default zone.
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

} // namespace Sartorine
