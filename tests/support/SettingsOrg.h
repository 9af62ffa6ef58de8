// The organisation name every settings store of the program is kept under,
// for the tests that clear or read those stores.
#pragma once

#include "core/VersionInfo.h"

#include <QString>

namespace VstTest {

inline QString Org() { return Sartorine::VersionInfo::Instance().GetOrganizationName(); }

} // namespace VstTest
