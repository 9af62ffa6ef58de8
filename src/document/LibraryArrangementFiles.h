// The side files of the avatar's placement aids: the bounding volume file
// (.pan) and the arrangement point file (.arr), each a stream-mode file
// container around a binary payload; older plain files (possibly gzip) are
// still read, the older .pan files in a text form. Loading replaces the
// document store's list only once the whole file has been read and checked.
// GUI thread only.
#pragma once

#include <QString>

#include <cstdint>

namespace Sartorine {

// Write the document's current list; a file that could not be written
// completely is deleted and false is returned.
bool SavePanFile(const QString& path);
bool SaveArrangementFile(const QString& path);

// Replace the document's list by the file's, as one undo step when asked.
// False, with the list unchanged, for a file that cannot be opened (nothing
// is shown), is newer or is damaged (each with its message).
bool LoadPanFile(const QString& path, bool withUndo);
bool LoadArrangementFile(const QString& path, bool withUndo);

// Progress percentage shown after reading item i of count: i / count x 95 + 5
// in single precision, truncated.
int SideFileLoadPercent(uint32_t index, uint32_t count);

} // namespace Sartorine
