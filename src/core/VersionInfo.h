// VersionInfo: the process-wide record of the program's identity. Its full
// name is also the organisation name of every settings store the program
// opens. Filled once by start-up; GUI thread only.
#pragma once

#include <QString>

namespace Sartorine {

class VersionInfo {
public:
    static VersionInfo& Instance();

    QString GetVersionText() const;
    QString GetOrganizationName() const;
    // Whether "major.minor.third.build" (at least four parts; a part that is
    // no number reads as 0) is strictly newer than this record, major first.
    bool IsNewerVersion(const QString& version) const;

    // Written directly by start-up.
    int productCode = 0;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned revision = 0;
    unsigned build = 0;
    QString fullName;

private:
    VersionInfo() = default;
};

// Values start-up writes into the record before any settings are opened.
void FillStartupVersionInfo(VersionInfo& info);

} // namespace Sartorine
