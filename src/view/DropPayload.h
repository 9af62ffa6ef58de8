// DropPayload: what a drop on a view carries, read safely. Outside programs
// are heard only through local file: URLs that name an existing regular
// file; the program's own drags (library tiles, lists) carry their text
// (a file path or a fabric number) under the private MIME type, and the
// sewing-style list its entry's place under a second one. Any other
// data (HTML, plain text, remote URLs, folders) is no payload. No state.
#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

namespace Sartorine {

struct DropPayload {
    enum Kind { None, File, FabricNumber, SewingStyleNumber };
    Kind kind = None;
    QString path;   // File: the local path
    int fabric = -1; // FabricNumber: an index into the store's fabrics, unchecked
    int sewingStyle = -1; // SewingStyleNumber: a place in the shown style list, unchecked

    // The private MIME type of the program's own drags.
    static const char* ItemMimeType();
    // The sewing-style list's drags: the entry's place as decimal text.
    static const char* SewingStyleMimeType();
    static DropPayload Read(const QMimeData& data);
    // The paths of the data's local file URLs that name existing regular
    // files, in the URLs' order; every other URL (remote, missing, a
    // folder) and any HTML or text are left out.
    static QStringList LocalFiles(const QMimeData& data);
    // The reading of the private type's text: a regular file's path, or a
    // decimal number that fits an int.
    static DropPayload FromItemText(const QString& text);

    // A file's kind as the views' drops tell it: the lower-case extension,
    // a fabric file by that name, a picture the image reader knows.
    QString Extension() const;
    bool IsFabricFile() const;
    bool IsImageFile() const;
    // Placement on fabric takes neither fabric files nor pictures: true
    // after the message (of the view's translation context) that says so.
    bool RefusedInPlacement(const char* context) const;
};

} // namespace Sartorine
