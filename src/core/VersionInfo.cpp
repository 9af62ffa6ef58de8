#include "core/VersionInfo.h"

#include <QStringList>

namespace Sartorine {

namespace {
VersionInfo* versionInfoInstance = nullptr;
}

VersionInfo& VersionInfo::Instance()
{
    // Lazily created and never destroyed, so settings opened during shut-down
    // still find their organisation name.
    if (!versionInfoInstance) versionInfoInstance = new VersionInfo();
    return *versionInfoInstance;
}

QString VersionInfo::GetVersionText() const
{
    return QString("%1.%2.%3.%4").arg(major).arg(minor).arg(revision).arg(build);
}

QString VersionInfo::GetOrganizationName() const { return fullName; }

bool VersionInfo::IsNewerVersion(const QString& version) const
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() < 4) return false;
    const long long running[4] = {major, minor, revision, build};
    for (int i = 0; i < 4; ++i) {
        const long long reported = parts[i].toLongLong(); // 0 when no number
        if (reported != running[i]) return reported > running[i];
    }
    return false;
}

void FillStartupVersionInfo(VersionInfo& info)
{
    info.productCode = 10;
    info.major = 1;
    info.minor = 4;
    info.revision = 42;
    info.build = 8440;
    info.fullName = QStringLiteral("Vestoria 4 Dorozuro");
}

} // namespace Sartorine
