// FileKindDialogs: what the file dialog of each file kind shows and where it
// starts: the open and save filters, the key of the settings store "Path"
// that remembers the folder (a separate save key where the two differ) and
// the open dialog's folder while that key is empty. One table, no state.
#pragma once

#include <QString>

namespace Sartorine {

struct FileKindDialog {
    int kind;
    const char* openFilter; // null: no open dialog of its own
    const char* saveFilter; // null: no save dialog ("" for the folder dialog)
    const char* openKey;    // null: nothing remembered
    const char* saveKey;    // null: as openKey
    const char* openFolder; // open dialog's start while the key is empty
};

// The row of a kind; null for a kind without one.
const FileKindDialog* FindFileKindDialog(int kind);

// The texts of the row, empty where it has none. The image kind's open
// filter is built from the image pattern list.
QString OpenFilterOfKind(int kind);
QString SaveFilterOfKind(int kind);
QString OpenKeyOfKind(int kind);
QString SaveKeyOfKind(int kind);
QString DefaultOpenFolderOfKind(int kind);

// The filter lists of the general open and save commands, and their first
// entries, which the dialogs preselect.
extern const char GeneralOpenFilter[];
extern const char GeneralSaveFilter[];
extern const char GeneralOpenFirstFilter[];
extern const char GeneralSaveFirstFilter[];

// Whether the path lies inside the program's own folder (the start-up
// project, the shipped avatars live there): a save never writes over a file
// there.
bool IsInProgramFolder(const QString& path);

// The key under which every open and save remembers its folder.
inline constexpr const char LastFilePathKey[] = "LastFilePath";

} // namespace Sartorine
