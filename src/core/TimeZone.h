// The process's time zone, pinned at start to the system's own.
#pragma once

namespace Sartorine {

// Without TZ the C library reads the system's zone file again at every
// local-time conversion, and Qt makes one for every picture it loads (the
// file's time is in its cache key): TZ names that same file once, so the
// zone is read once. A TZ already set is left alone.
void PinLocalTimeZone();

} // namespace Sartorine
