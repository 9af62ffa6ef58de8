#include "core/VersionInfo.h"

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
