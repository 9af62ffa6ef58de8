// Which file extensions the program opens by path (a drop, the command
// line): the kinds of the file commands' extension table, images aside
// (they are applied, not opened). No state.
#pragma once

class QString;

namespace Sartorine {

// The extension without its point, any case.
bool IsOpenableFileExtension(const QString& extension);

} // namespace Sartorine
