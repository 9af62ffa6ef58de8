// What a file is by its extension (the text after the name's last point,
// passed without the point): how the library browser shows it, what a double
// click, a press and a right click do, and whether a drop on a view opens it.
// The set tests ignore case; none keeps state.
#pragma once

class QString;

namespace Sartorine {

// Pictures the browser loads from the file itself.
bool IsImageFileExtension(const QString& extension);
// The program's files that carry a stored thumbnail.
bool IsContainerFileExtension(const QString& extension);
// "*." and the extension is a pattern of the image filter list
// (ImageFilePatterns): the browser asks for such a file to be dropped onto a
// pattern. The list's "*j2k" has no point and matches nothing.
bool IsImageFilterExtension(const QString& extension);
// A double click in the browser or a drop on a view opens the file.
bool IsOpenableFileExtension(const QString& extension);
// The kind icon's file name below the library's resource folder; the
// extension is compared as given (its callers lower it), every other text
// gets "library_img_file_other.png".
QString GetLibraryIconName(const QString& extension);
// A right click in the browser opens a menu.
bool HasLibraryContextMenu(const QString& extension);
// Pattern-system files the outside converter reads.
bool IsCadDesignFileExtension(const QString& extension);

} // namespace Sartorine
