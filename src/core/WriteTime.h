// The time the writers stamp into archives and file headers: the clock's,
// unless a tool that must write the same bytes on every run fixed one (an
// invalid time gives the clock back). GUI thread only.
#pragma once

#include <QDateTime>

namespace Sartorine {

void SetFixedWriteTime(const QDateTime& time);
// The fixed time when there is one, else the time given.
QDateTime WriteTimeFor(const QDateTime& clockOrFile);

} // namespace Sartorine
