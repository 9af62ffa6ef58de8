// Utility: free functions on paths, folders and C streams shared by every
// loader and saver. Stateless; GUI thread.
#pragma once

#include <QString>

#include <cstdio>

namespace Sartorine {

// Folder of the running executable, with a trailing "/".
QString GetApplicationFolder();

// Private per-user folder (mode 0700) inside the system temporary folder,
// without a trailing "/". Work folders and bug reports live below it, never
// directly in a shared temporary folder.
QString GetPrivateTempFolder();

// Stream string: a 32-bit byte count followed by the local 8-bit bytes.
bool WriteStringToFile(FILE* f, const QString& s);
// Fails, leaving s unchanged, on a negative count or one larger than the bytes
// left in the file.
bool ReadStringFromFile(FILE* f, QString& s);

} // namespace Sartorine
