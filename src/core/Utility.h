// Utility: free functions on paths, folders, C streams, gzip and zip archives
// shared by every loader and saver. Stateless apart from the running number of
// the numbered temporary folders. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>

class QPixmap;
class QSaveFile;
struct gzFile_s; // zlib's gzFile

namespace Sartorine {

// ---- Path text (pure; '/' is the only separator) ----

// Path up to and including its last '.' (folders included), then ext.
QString ReplaceFileExtension(const QString& path, const QString& ext);
// Text after the last '.'; the whole path when it has none.
QString GetFileExtension(const QString& path);
// Text after the last '/'; the whole path when it has none.
QString GetFileName(const QString& path);
// Path up to and including its last '/'; empty when it has none.
QString GetFolderWithSlash(const QString& path);
// Path up to its last '/', without it; the whole path when it has none.
QString GetDirectoryPath(const QString& path);
QString ToForwardSlashes(const QString& path);
// Text between the first and the last '"'; after a lone '"' everything after
// it; the text itself when it holds none.
QString TextBetweenQuotes(const QString& text);
// Absolute folder + "/" + complete base name + text + "." + suffix.
QString InsertBeforeExtension(const QString& path, const QString& text);

// ---- File-system information ----

void GetFileNameOf(const QString& path, QString& out);
// Folder of the path as QFileInfo gives it, then "/" ("./" for a bare name).
void GetDirectoryWithSlash(const QString& path, QString& out);
// Folder of the running executable, with a trailing "/".
QString GetApplicationFolder();
// Test seam: the folder GetApplicationFolder gives; empty restores the
// executable's folder.
void SetApplicationFolderForTests(const QString& folder);
// The user's home folder, with a trailing "/".
QString GetHomeFolder();
bool FolderExists(const QString& path);
// Whether the path can be written: an existing file opens read-write, a new
// one lies in a folder that may be written. Creates nothing.
bool CanOpenReadWrite(const QString& path);

// ---- Work folders and temporary paths ----

// Private per-user folder (mode 0700) inside the system temporary folder,
// without a trailing "/". Work folders and bug reports live below it, never
// directly in a shared temporary folder.
QString GetPrivateTempFolder();
// The running program's own folder below the private one (mode 0700), named
// after its instance, so that two programs of one user never share or delete
// each other's working files; the private folder itself while no instance
// name is set (tests, tools). Without a trailing "/".
QString GetInstanceFolder();
// Set once by the application object before anything asks for a work folder.
void SetInstanceFolderName(const QString& name);
// "tav3d" below the instance folder, created on first use, with a trailing "/".
QString GetWorkFolder();
// "tav3d_autosave" below the instance folder, created on first use, with a
// trailing "/".
QString GetAutosaveFolder();
// Where the automated snapshot run reports "completed" or "Failed":
// "workingstatus.txt" in the private per-user folder, or the absolute path the
// setting "WorkingStatusFilePath" (store "preference") names. A relative
// setting is not taken, so the report never lands beside the working folder.
QString GetWorkingStatusFilePath();
// Where users send the files the readers could not take (the setting
// "preference/SupportAddress"); empty until set.
QString SupportAddress();
// A failure sentence that asks for the file: failure + request + the support
// address when one is set; without one the request, which would end on
// nothing, is left out and the reason says what was wrong:
// failure + " " + reason. The request ends where the address goes ("...at ").
QString SupportRequestMessage(const QString& failure, const QString& request,
                              const QString& reason);
// Work folder + running number + "/", created; the number grows by one per call.
QString MakeUniqueTempFolder();
// The same name, its number taken, not created: for a caller that makes the
// folder on another thread (no message there).
QString ReserveUniqueTempFolder();
// The document store restarts the numbers when it builds its default scene.
void SetUniqueTempFolderCounter(unsigned value);
// Work folder + file name + ".tmp".
void MakeTempFilePath(const QString& path, QString& out);
// Work folder + file name.
void MakeWorkFilePath(const QString& path, QString& out);
// A new numbered folder + file name.
QString MakeUniqueTempFilePath(const QString& path);
// Removes an empty folder at the path and creates it anew. A non-empty one is
// reported and kept in use (true).
bool CreateTemporaryFolder(const QString& path);
// True when the file existed and was removed.
bool RemoveFile(const QString& path);
// The permission bits for a file written beside target and renamed over it:
// the target's own when it exists, else what a new file gets under the
// user's umask.
unsigned ModeForReplacing(const QString& target);
// Writes out what the file still buffers, then renames it over its target.
// A failure of that last write (a full disk) cancels the file: the plain
// commit would rename the cut file over the target.
bool CommitWhole(QSaveFile& file);
// Entries below the folder (no hidden entries), name order ignoring case, each
// folder after its whole content. A link is listed, never entered (a dangling
// one, like other system entries, is not listed).
QStringList ListFolderEntries(const QString& folder);
// Deletes a folder with everything in it. Only a real folder (not a link, not
// a file) that lies in the work folder, the autosave folder or below them is
// touched; anything else gives false and deletes nothing. Links inside are
// removed themselves, never followed. True when nothing failed.
bool DeleteFolderRecursively(const QString& path);

// ---- Finding files a document refers to ----

// Whether a file exists at the path or, dropping its leading components one
// by one, below the application folder.
bool LocateFileUnderApplicationFolder(const QString& path);
// Replaces the path with the first existing candidate: the unquoted path, each
// search folder + name, each search folder + last folder of the path + name,
// then name in each sub-folder of the work folder. Unchanged when none exists.
void FindReferencedFile(QString& path, const QStringList& searchFolders);
void ResolveFilePath(QString& path);
void FindReferencedFileIn(QString& path, const QString& folder);
// A file name taken from a document, joined to its texture folder so that
// nothing outside that folder or the application's Model/ tree is opened:
// a name with a ".." component gives an empty path; an absolute name (or
// one with a drive letter) stands for its bare file name in the folder,
// unless it names a file inside the Model/ tree. A relative name is looked
// for in the folder, then in the application folder (for "Model/..."
// names). Empty when no such file exists or its real path (links followed)
// leaves both trees.
QString ResolveConfinedFile(const QString& storedName, const QString& folder);
// Whether the path, cleaned of "." and "..", lies inside the folder.
bool IsPathInsideFolder(const QString& path, const QString& folder);
// A file that cannot be opened read-write is copied to a new numbered folder:
// true with out naming the copy. Otherwise false; out = path when it exists.
bool MakeAccessibleCopy(const QString& path, QString& out);
// Tells the user and gives true for a missing or empty file.
bool ReportUnloadableFile(const QString& path);

// ---- Stream strings and text readers ----

// Stream string: a 32-bit byte count followed by the local 8-bit bytes.
bool WriteStringToFile(FILE* f, const QString& s);
// Fails, leaving s unchanged, on a negative count or one larger than the bytes
// left in the file.
bool ReadStringFromFile(FILE* f, QString& s);
// The text between the next two '"', reading at most 2048 characters.
void ReadQuotedString(FILE* f, QString& s);
// Moves to the first character of the next non-empty line.
void SkipLine(FILE* f);
// One line without its leading and trailing blanks, zero-terminated; the rest
// of a line longer than the buffer is consumed and dropped.
void ReadTrimmedLine(FILE* f, char* buf, size_t size);
// One blank-ended token (the blank is kept as its last character). True when
// the token ended its line or the file. A longer token is cut at the buffer.
bool ReadToken(FILE* f, char* buf, size_t size);

// ---- Inflation limits ----

// What one archive may unpack to: the bytes of a gzip stream or of all the
// zip entries together, and the zip entries. Far above any real garment,
// they stop a small hostile file from filling the disk; an archive past them
// is refused whole.
struct InflateLimits {
    uint64_t totalBytes = uint64_t(4) << 30;
    uint64_t entryCount = 65535;
};
InflateLimits GetInflateLimits();
// Returns the limits in force before (tests lower them and put them back).
InflateLimits SetInflateLimits(const InflateLimits& limits);

// ---- gzip ----

// Inflates the whole gzip stream into out, in blocks; false past the
// inflation limit.
bool InflateGzipToFile(gzFile_s* gz, FILE* out);
// The stream to read a document from: the file itself, or, when it starts with
// the gzip magic, its inflated copy at tempPath rewound to the start (the
// caller closes it and deletes tempPath). Null when it cannot be read; a failed
// inflation leaves no temporary file.
FILE* OpenFileMaybeGzipped(const QString& path, const QString& tempPath, bool& wasGzip);

// Container kinds found by UnpackContainerFile from the first two bytes.
enum ContainerKind : int {
    ContainerPlain = 0,
    ContainerGzip = 2,   // inflated into tempPath
    ContainerZip = 3,    // extracted
    ContainerRefused = 4 // starts with "sa"
};
bool UnpackContainerFile(const QString& path, const QString& tempPath, int& kind,
                         QStringList& entries, QString& outFolder, bool uniqueFolder);

// ---- zip ----

// Extracts every entry not yet in entries into the archive's folder (or a new
// numbered folder) and appends the written paths. Only plain file names are
// extracted: an entry name with a folder, "..", an absolute path or a drive
// letter stops the extraction with false. An entry that does not extract
// intact is removed again and not listed. An archive past the inflation
// limits gives false leaving nothing behind: no entry, no new folder.
bool ExtractZipEntries(const QString& zipPath, QStringList& entries, QString& outFolder,
                       bool uniqueFolder);
// A ".zip" whose central directory lists an entry with the extension "tmp"
// (any case): a pattern archive rather than a zipped model. Reads the
// directory only, extracting nothing; false for an archive that cannot be
// read.
bool IsZipFile(const QString& path);
// A new archive of the files in set order, each under its bare name with its
// modification time. Files that do not open are left out; false when the
// archive or one of its entries could not be written.
bool CreateZipArchive(const QString& zipPath, const std::set<QString>& files);
// Zips the set's files, then the main and companion files, into the main
// file's name with ".zip" (files that do not open are left out); the main and
// companion files are deleted once the archive is complete. The archive is
// written under a temporary name and renamed; false, with no archive left
// and the files kept, when it could not be written.
bool ZipAndRemoveExportFiles(const QString& mainPath, const QString& companionPath,
                             const std::set<QString>& files);

// ---- Images and thumbnails ----

// Any picture FreeImage reads, top row first, alpha kept. An unknown type
// (E12007) or a failed load (E12004) is shown to the user and gives false,
// leaving the pixmap as it was.
bool LoadImageToPixmap(QPixmap& pixmap, const QString& path);
// The 3D view's picture beside a saved project or packed garment, same name
// with ".png"; false for other files or without a view.
bool SaveThumbnailBesideFile(const QString& path, int width, int height);
bool SaveViewThumbnailPng(const QString& pngPath, int width, int height);

} // namespace Sartorine
