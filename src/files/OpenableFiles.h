// Which file extensions the program opens by path (a drop, the command
// line): the kinds of the file commands' extension table, images aside
// (they are applied, not opened). No state.
#pragma once

class QString;

namespace Sartorine {

// The extension without its point, any case.
bool IsOpenableFileExtension(const QString& extension);

} // namespace Sartorine

namespace Sartorine {

// The library browser's kinds, each extension without its point, any case.
// Pictures Qt decodes itself.
bool IsPictureFileExtension(const QString& extension);
// The program's files that carry a stored thumbnail.
bool IsThumbnailFileExtension(const QString& extension);
// The pictures the program's image loader reads.
bool IsImageFileExtension(const QString& extension);
// The kinds a library tile offers to add to the workspace.
bool IsWorkspaceFileExtension(const QString& extension);
// Pattern-system files the outside converter reads.
bool IsCadFileExtension(const QString& extension);
// The kind icon's file name below the library's resource folder, for a
// lower-case extension; "library_img_file_other.png" for any other text.
QString GetLibraryIconFileName(const QString& extension);

} // namespace Sartorine
