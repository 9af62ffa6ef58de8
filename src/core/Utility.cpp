/*
 * Gives the program free functions that cut up path text, hand out temporary folders, find
 * referenced files, read and write stdio streams, and unpack or build gzip and zip files. The
 * folder helpers stack: a private per-user folder holds an optional instance folder, that holds
 * the work folder, and that holds the numbered folders which unpacked archives go into and which
 * the file search looks through later. Statics keep the folder counter, the instance name, the
 * application folder override, the inflation limits and the fixed write time between calls. The
 * instance name belongs before the first request for a work folder, because later requests and the
 * check before a recursive delete go by the new name.
 */
#include "core/Utility.h"

#include "core/Failure.h"
#include "core/VersionInfo.h"
#include "core/WriteTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Sartorine {

// ---------------------------------------------------------------- path text

QString ReplaceFileExtension(const QString& path, const QString& ext)
{
    if (path.isEmpty()) return QString();
    const int dot = path.lastIndexOf('.');
    // Without a dot the result is ext alone, not path plus ext. With one, the dot stays: "a/b.stl"
    // and "zip" give "a/b.zip", so ext is passed without its dot.
    if (dot < 0) return ext;
    return path.left(dot + 1) + ext;
}

QString GetFileExtension(const QString& path)
{
    if (path.isEmpty()) return QString();
    const int dot = path.lastIndexOf('.');
    // A path without a dot comes back whole, so an empty result means an empty path or one that
    // ends in a dot.
    return dot < 0 ? path : path.mid(dot + 1);
}

QString GetFileName(const QString& path)
{
    if (path.isEmpty()) return QString();
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString GetFolderWithSlash(const QString& path)
{
    if (path.isEmpty()) return QString();
    const int slash = path.lastIndexOf('/');
    // A bare file name has no folder part and gives an empty text, which can still be put in front
    // of a name. GetDirectoryPath differs here: it returns the bare name itself.
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString GetDirectoryPath(const QString& path)
{
    if (path.isEmpty()) return QString();
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.left(slash);
}

QString ToForwardSlashes(const QString& path)
{
    QString out = path;
    return out.replace('\\', '/');
}

// Spans from the first quote to the last one, so quotes in between stay in the result. Text
// without quotes comes back unchanged, and with a single quote everything after it is returned:
// x"abc gives abc.
QString TextBetweenQuotes(const QString& text)
{
    const int first = text.indexOf('"');
    if (first < 0) return text;
    const int last = text.lastIndexOf('"');
    if (last == first) return text.mid(first + 1);
    return text.mid(first + 1, last - first - 1);
}

QString InsertBeforeExtension(const QString& path, const QString& text)
{
    const QFileInfo info(path);
    // The absolute folder is used, so a relative path comes back absolute. The complete base name
    // runs to the last dot: "/t/a.b.stl" with "_1" gives "/t/a.b_1.stl".
    return info.absolutePath() + "/" + info.completeBaseName() + text + "." + info.suffix();
}

// ------------------------------------------------------- file-system queries

void GetFileNameOf(const QString& path, QString& out) { out = QFileInfo(path).fileName(); }

void GetDirectoryWithSlash(const QString& path, QString& out)
{
    // A bare file name has the path ".", so out becomes "./" and not an empty text.
    out = QFileInfo(path).path() + "/";
}

namespace {

// Returned by reference so that the setter can write it. As a function-local static it is built on
// first use, whatever the start-up order of other statics.
QString& ApplicationFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString GetApplicationFolder()
{
    const QString& folder = ApplicationFolderOverride();
    // Both branches end in a slash, so callers append a relative name directly.
    if (!folder.isEmpty()) return folder.endsWith('/') ? folder : folder + "/";
    return QCoreApplication::applicationDirPath() + "/";
}

void SetApplicationFolderForTests(const QString& folder) { ApplicationFolderOverride() = folder; }

QString GetHomeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/";
}

bool FolderExists(const QString& path) { return QFileInfo(path).isDir(); }

bool CanOpenReadWrite(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if (!info.isFile()) return false;
        QFile file(path);
        // ExistingOnly keeps the probe from creating the file if it vanishes between the check
        // above and this open.
        const bool opened = file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
        file.close();
        return opened;
    }
    // A probe must not leave an empty file behind: a new file is judged by
    // its folder.
    const QFileInfo folder(info.absolutePath());
    // A path ending in a slash has no file name and is refused, even when its folder is writable.
    return !info.fileName().isEmpty() && folder.isDir() && folder.isWritable();
}

// ------------------------------------------------------------ work folders

namespace {

// The number the next unique folder gets. It is not checked against the folders already on disk.
unsigned uniqueFolderCounter = 0;
QString instanceFolderName;

// True for a real folder that belongs to this user and gives group and others no rights: mode 0700
// passes, 0755 leaves 055 after the mask and fails. lstat does not follow a link, so a link to
// such a folder fails as well.
bool IsPrivateFolder(const QByteArray& path)
{
    struct stat st;
    if (lstat(path.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

QString WorkFolderPath() { return GetInstanceFolder() + "/tav3d"; }
QString AutosaveFolderPath() { return GetInstanceFolder() + "/tav3d_autosave"; }

QString EnsureFolder(const QString& path)
{
    // mkdir makes one level only. The parent is there because the path came through
    // GetInstanceFolder, which creates its own folders first.
    if (!QFileInfo(path).isDir()) QDir().mkdir(path);
    return path + "/";
}

// A canonical path equal to or below one of the work folders.
bool IsInWorkTree(const QString& canonical)
{
    for (const QString& root : {WorkFolderPath(), AutosaveFolderPath()}) {
        const QString real = QFileInfo(root).canonicalFilePath();
        // A work folder that does not exist has no canonical path. Without this skip the
        // comparison below would be with "/", which every absolute path starts with.
        if (real.isEmpty()) continue;
        // The added slash keeps neighbours out: "/t/tav3d2/x" starts with "/t/tav3d" but not with
        // "/t/tav3d/".
        if (canonical == real || canonical.startsWith(real + "/")) return true;
    }
    return false;
}

// Lists the contents of a folder before the folder itself, so that a caller deleting in list order
// finds each folder already emptied. The start folder is not in the list.
void AppendFolderEntries(const QString& folder, QStringList& out)
{
    const QFileInfoList infos = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : infos) {
        const QString entry = folder + "/" + info.fileName();
        // A link to a folder is an entry of its own; entering it could leave the tree.
        if (info.isDir() && !info.isSymLink()) AppendFolderEntries(entry, out);
        out << entry;
    }
}

} // namespace

QString GetPrivateTempFolder()
{
    static QString cached;
    // The remembered folder is checked again on each call, as it may have been removed or had its
    // rights changed since. If it fails, the steps below choose again.
    if (!cached.isEmpty() && IsPrivateFolder(QFile::encodeName(cached))) return cached;

    // The user id in the name gives each user a folder of their own and lets later runs find the
    // same one.
    const QString base = QDir::tempPath() + "/vestoria-" + QString::number(getuid());
    const QByteArray encoded = QFile::encodeName(base);
    if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        // fall through to the unique folder below
    }
    // The check comes after mkdir and covers both outcomes, a folder just made and one that was
    // already there, so an existing name is not accepted merely because it exists.
    if (IsPrivateFolder(encoded)) {
        cached = base;
        return cached;
    }
    // Someone else owns the name, or it is a link: take a fresh private folder.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/vestoria-XXXXXX");
    // mkdtemp writes the chosen letters over the X's in pattern and creates the folder with mode
    // 0700, which is why pattern is decoded only afterwards.
    if (mkdtemp(pattern.data())) {
        cached = QFile::decodeName(pattern);
        return cached;
    }
    // Last resort, the shared temporary folder. It is not cached, so the next call tries for a
    // private one again.
    return QDir::tempPath();
}

void SetInstanceFolderName(const QString& name)
{
    // One path component: the name comes from the program, not from a file.
    QString safe = name;
    // "a/b" becomes "a_b", which keeps the name to a single folder level.
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Appended to the user folder, ".." would name its parent and "." the folder itself. An empty
    // name means that there is no instance level.
    if (safe == QLatin1String(".") || safe == QLatin1String("..")) safe.clear();
    instanceFolderName = safe;
}

QString GetInstanceFolder()
{
    const QString user = GetPrivateTempFolder();
    if (instanceFolderName.isEmpty()) return user;
    const QString path = user + "/" + instanceFolderName;
    const QByteArray encoded = QFile::encodeName(path);
    if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) return user;
    // An instance folder that cannot be made or is not private is passed over for the user folder,
    // so callers get a usable path either way, though perhaps one shared with other instances.
    return IsPrivateFolder(encoded) ? path : user;
}

QString GetWorkFolder() { return EnsureFolder(WorkFolderPath()); }

QString GetAutosaveFolder() { return EnsureFolder(AutosaveFolderPath()); }

QString SupportAddress()
{
    // The settings are opened on each call, so a changed address takes effect without a restart. A
    // missing key gives an empty text.
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"))
        .value(QStringLiteral("SupportAddress"))
        .toString();
}

QString SupportRequestMessage(const QString& failure, const QString& request, const QString& reason)
{
    const QString address = SupportAddress().trimmed();
    // A configured address wins and reason is then dropped. The request text must bring its own
    // spacing, because the three parts are joined as they are; reason below gets a space put in
    // front.
    if (!address.isEmpty()) return failure + request + address;
    return reason.isEmpty() ? failure : failure + QLatin1Char(' ') + reason;
}

QString GetWorkingStatusFilePath()
{
    const QString chosen =
        QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"))
            .value(QStringLiteral("WorkingStatusFilePath"))
            .toString();
    // A relative setting is ignored, as it would depend on the current directory of the process.
    if (!chosen.isEmpty() && QDir::isAbsolutePath(chosen)) return QDir::cleanPath(chosen);
    return GetPrivateTempFolder() + QStringLiteral("/workingstatus.txt");
}

// Hands out a name and leaves the numbered folder uncreated; only the work folder above it is
// made. With the counter at 3 the result ends in "tav3d/3/" and the counter moves to 4, so a
// second call cannot get the same name unless the counter is set back.
QString ReserveUniqueTempFolder()
{
    const unsigned n = uniqueFolderCounter++;
    return GetWorkFolder() + QString::number(n) + "/";
}

QString MakeUniqueTempFolder()
{
    const QString path = ReserveUniqueTempFolder();
    // An empty folder left under this number is replaced, while one with contents is kept and
    // reported to the user.
    CreateTemporaryFolder(path);
    return path;
}

void SetUniqueTempFolderCounter(unsigned value) { uniqueFolderCounter = value; }

// Paths with the same file name share one result: "/a/x.stl" and "/b/x.stl" both give "x.stl.tmp"
// in the work folder. MakeUniqueTempFilePath keeps such files apart by giving each its own
// numbered folder.
void MakeTempFilePath(const QString& path, QString& out)
{
    out = GetWorkFolder() + QFileInfo(path).fileName() + ".tmp";
}

void MakeWorkFilePath(const QString& path, QString& out)
{
    out = GetWorkFolder() + QFileInfo(path).fileName();
}

QString MakeUniqueTempFilePath(const QString& path)
{
    return MakeUniqueTempFolder() + QFileInfo(path).fileName();
}

bool CommitWhole(QSaveFile& file)
{
    // Flushing first brings out a write error that still sits in the buffer, such as a full disk.
    // Cancelling then leaves the target file as it was.
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The permission bits a replacement for target should carry: those of the existing file, or for a
// new file what the umask allows. A umask of 022 gives 0644.
unsigned ModeForReplacing(const QString& target)
{
    struct stat st;
    if (stat(QFile::encodeName(target).constData(), &st) == 0) return st.st_mode & 07777;
    // The mask can be read only by setting it, so it is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool CreateTemporaryFolder(const QString& path)
{
    QDir dir;
    // rmdir succeeds only on an empty folder, so existing contents are never wiped. Such a folder
    // is kept, the user is told, and the result is true because the folder is there.
    if (QFileInfo(path).isDir() && !dir.rmdir(path)) {
        ShowMessageBox("Failed to create the temporary folder; the same folder name already "
                       "exists. If this problem occurs again, please delete the folder: " +
                       path + " and try again.");
        return true;
    }
    return dir.mkdir(path);
}

// False also when there was nothing to remove.
bool RemoveFile(const QString& path) { return QFile::exists(path) && QFile::remove(path); }

QStringList ListFolderEntries(const QString& folder)
{
    QStringList out;
    AppendFolderEntries(folder, out);
    return out;
}

bool DeleteFolderRecursively(const QString& path)
{
    // Refused early, because an empty path must not be cleaned and resolved into some folder.
    if (path.isEmpty()) return false;
    // Only a real folder: a file path or a stale path must never take its
    // parent folder with it, and a link is never followed.
    const QString cleaned = QDir::cleanPath(path);
    struct stat st;
    // cleanPath has dropped any trailing slash. With one, lstat would follow a link to its folder
    // and the link would pass as a real folder.
    if (lstat(QFile::encodeName(cleaned).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Links in the path's folders are resolved before the check, so the real
    // place must lie in the work tree.
    const QString folder = QFileInfo(cleaned).canonicalFilePath();
    // From here on the resolved path is used for listing and deleting, so what was checked is also
    // what is removed.
    if (folder.isEmpty() || !IsInWorkTree(folder)) return false;

    QStringList list = ListFolderEntries(folder);
    // The folder goes last, since rmdir needs it empty.
    list << folder;
    int failures = 0;
    for (const QString& entry : list) {
        const QByteArray name = QFile::encodeName(entry);
        if (lstat(name.constData(), &st) != 0) {
            // A failure is counted and the loop goes on, so as much as possible is removed.
            // Whatever stays behind makes the rmdir of its parent fail and count too.
            ++failures;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (rmdir(name.constData()) != 0) ++failures;
        } else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
            // unlink removes a link itself and leaves its target alone. Other kinds of entry, such
            // as sockets, are left in place and show up as a failed rmdir of their folder.
            if (unlink(name.constData()) != 0) ++failures;
        }
    }
    return failures == 0;
}

// ------------------------------------------------------------- file lookup

bool LocateFileUnderApplicationFolder(const QString& path)
{
    if (path.isEmpty()) return false;
    if (QFileInfo(path).isFile()) return true;
    // One try per component, each after dropping the leading component: only
    // that one, so a folder name met again further on stays, and an empty
    // component (every absolute path here starts with '/') drops one '/' only.
    const QString app = GetApplicationFolder();
    // For "old/data/a.png" the tries are "data/a.png" and then "a.png" below the application
    // folder. The last round finds no slash left and repeats the bare name, which costs one more
    // lookup and changes nothing.
    const int components = path.count('/') + 1;
    QString remaining = path;
    for (int i = 0; i < components; ++i) {
        const int slash = remaining.indexOf('/');
        if (slash >= 0) remaining.remove(0, slash + 1);
        if (QFileInfo(app + remaining).isFile()) return true;
    }
    return false;
}

void FindReferencedFile(QString& path, const QStringList& searchFolders)
{
    // The lookup goes from the most exact place to the loosest: the path as stored, then each
    // search folder, then the numbered work folders. The first hit replaces path; without a hit
    // path keeps its old text, quotes included.
    const QString unquoted = TextBetweenQuotes(path);
    const QFileInfo info(unquoted);
    const QString name = info.fileName();
    // Without a name every search folder would "exist" and replace the path.
    if (name.isEmpty()) return;

    // Assigns path only on a hit, so a failed try leaves the caller's text alone.
    auto take = [&path](const QString& candidate) {
        if (!QFileInfo::exists(candidate)) return false;
        path = candidate;
        return true;
    };
    if (take(unquoted)) return;

    const QString absFolder = info.absolutePath();
    int sep = absFolder.lastIndexOf('/');
    if (sep < 0) sep = absFolder.lastIndexOf('\\');
    // The last folder keeps its leading slash: "/home/u/tex/a.png" gives "/tex". With the search
    // folder "/p/" the tries are "/p/a.png" and "/p//tex/a.png", where the doubled slash does no
    // harm. The first try needs a search folder that ends in a slash.
    const QString lastFolder = sep >= 0 ? absFolder.mid(sep) : QString();
    for (const QString& f : searchFolders) {
        const QString folder = TextBetweenQuotes(f);
        if (take(folder + name)) return;
        if (sep >= 0 && take(folder + lastFolder + "/" + name)) return;
    }

    // The numbered folders that archives were unpacked into.
    const QString work = GetWorkFolder();
    // Names sort as text, so "10" comes before "2", and the first folder that holds the file wins.
    const QStringList entries =
        QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& e : entries) {
        const QString sub = work + e + "/";
        if (QFileInfo(sub).isDir() && take(sub + name)) return;
    }
}

void ResolveFilePath(QString& path) { FindReferencedFile(path, QStringList()); }

void FindReferencedFileIn(QString& path, const QString& folder)
{
    FindReferencedFile(path, QStringList(folder));
}

namespace {

QString CleanFolder(const QString& folder)
{
    QString f = QDir::cleanPath(folder);
    // The root folder is already "/" after cleaning and must not become "//".
    if (!f.endsWith('/')) f += '/';
    return f;
}

bool HasDriveLetter(const QString& name)
{
    // Accepts ASCII letters only, so "C:x" and "c:/x" count while a colon after any other
    // character does not.
    return name.size() >= 2 && name[1] == ':' && name[0].unicode() < 128 && name[0].isLetter();
}

// The real path of an existing file inside one of the roots, else empty.
QString ConfinedExisting(const QString& candidate, const QStringList& roots)
{
    const QFileInfo info(candidate);
    if (!info.isFile()) return QString();
    // File and root are both resolved through links before they are compared. A link inside a root
    // that points outside it therefore yields an empty text, and a hit returns the resolved path,
    // not the candidate.
    const QString real = info.canonicalFilePath();
    for (const QString& root : roots) {
        const QString realRoot = QFileInfo(root).canonicalFilePath();
        if (!realRoot.isEmpty() && IsPathInsideFolder(real, realRoot)) return real;
    }
    return QString();
}

} // namespace

// Compares cleaned text without touching the disk, so neither path has to exist and links are not
// resolved. The folder does not count as inside itself, and "/a/bc" is not inside "/a/b" because
// the compared prefix is "/a/b/".
bool IsPathInsideFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty()) return false;
    return QDir::cleanPath(path).startsWith(CleanFolder(folder));
}

// Turns a file name stored in a document into a real path below folder or below the Model folder
// of the application, or into an empty text. Each hit goes through ConfinedExisting, which checks
// where the file really lies.
QString ResolveConfinedFile(const QString& storedName, const QString& folder)
{
    QString name = TextBetweenQuotes(storedName);
    name.replace('\\', '/');
    if (name.isEmpty()) return QString();
    // Only a whole ".." component is refused; a name such as "a..b" passes.
    for (const QString& part : name.split('/'))
        if (part == QLatin1String("..")) return QString();
    const QString model = GetApplicationFolder() + "Model/";
    QStringList roots;
    if (!folder.isEmpty()) roots << folder;
    roots << model;
    const bool absolute = name.startsWith('/') || HasDriveLetter(name);
    if (absolute) {
        // An absolute name is taken as it stands only inside the Model folder. Otherwise just its
        // file name survives: "C:\old\tex\a.png" becomes "a.png" and is looked for in folder.
        if (IsPathInsideFolder(name, model)) {
            const QString inModel = ConfinedExisting(name, QStringList(model));
            if (!inModel.isEmpty()) return inModel;
        }
        const int slash = name.lastIndexOf('/');
        name = name.mid(slash + 1);
        // "D:a.png" has no slash to cut at, so its drive prefix is still there and is removed
        // here.
        if (HasDriveLetter(name)) name = name.mid(2);
        if (name.isEmpty()) return QString();
    }
    if (!folder.isEmpty()) {
        // The roots include Model, so a link in folder that leads to a Model file is accepted too.
        const QString inFolder = ConfinedExisting(CleanFolder(folder) + name, roots);
        if (!inFolder.isEmpty()) return inFolder;
    }
    // A reduced absolute name is not tried further. A relative one gets a last try below the
    // application folder but must land in Model: "Model/a.png" can succeed, plain "a.png" cannot
    // unless it links there.
    if (absolute) return QString();
    return ConfinedExisting(GetApplicationFolder() + name, QStringList(model));
}

bool MakeAccessibleCopy(const QString& path, QString& out)
{
    // False has two meanings that out tells apart: here the file was not found and out is
    // untouched, while below out is the path itself, usable without a copy. True means that out
    // names a place in a fresh numbered folder.
    if (!LocateFileUnderApplicationFolder(path)) return false;
    out = path;
    if (CanOpenReadWrite(path)) return false;
    out = MakeUniqueTempFilePath(path);
    QFile::copy(path, out);
    return true;
}

bool ReportUnloadableFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing file also reports size 0, so existence is tested first to give the right message.
    // True tells the caller to stop loading.
    if (!info.exists()) {
        ShowMessageBox(QObject::tr("Failed to load - Invalid file path."));
        return true;
    }
    if (info.size() == 0) {
        ShowMessageBox(QObject::tr("Failed to load - corrupted File."));
        return true;
    }
    return false;
}

// ------------------------------------------------ stream strings and lines

namespace {

// Takes int so that EOF can be passed; it is neither a line end nor a blank.
inline bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }
inline bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Bytes from the position to the end, or -1 when the stream cannot tell.
long BytesLeft(FILE* f)
{
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(f);
    // The position is put back before returning, since the caller goes on reading from it.
    if (std::fseek(f, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}

// The character readers hold the stream's lock once instead of per character.
class StreamLock {
public:
    // getc_unlocked requires the lock to be held. The destructor releases it on each return path,
    // and copying is forbidden so that it is released exactly once.
    explicit StreamLock(FILE* f) : f_(f) { flockfile(f_); }
    ~StreamLock() { funlockfile(f_); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;

private:
    FILE* f_;
};

} // namespace

// Writes a 4-byte count in the machine's byte order, then the bytes in the local 8-bit encoding
// without a terminator: "abc" takes 7 bytes. The count is in bytes, not characters.
// ReadStringFromFile expects the same layout.
bool WriteStringToFile(FILE* f, const QString& s)
{
    const QByteArray bytes = s.toLocal8Bit();
    const int32_t count = static_cast<int32_t>(bytes.size());
    if (std::fwrite(&count, sizeof(count), 1, f) != 1) return false;
    if (count > 0 && std::fwrite(bytes.constData(), 1, static_cast<size_t>(count), f) !=
                         static_cast<size_t>(count))
        return false;
    return true;
}

// s changes only on success. After a failure the stream has still moved past the bytes that were
// read.
bool ReadStringFromFile(FILE* f, QString& s)
{
    int32_t count = 0;
    if (std::fread(&count, sizeof(count), 1, f) != 1) return false;
    if (count < 0) return false;
    if (count == 0) {
        s.clear();
        return true;
    }
    const long left = BytesLeft(f);
    // Checked before the buffer is sized, so a damaged count cannot reserve up to 2 GB for a short
    // file.
    if (left >= 0 && static_cast<long>(count) > left) return false;
    QByteArray bytes;
    if (left >= 0) {
        bytes.resize(count);
        if (std::fread(bytes.data(), 1, static_cast<size_t>(count), f) != static_cast<size_t>(count))
            return false;
    } else {
        // A pipe cannot tell its size: grow with what actually arrives.
        char block[65536];
        int32_t missing = count;
        while (missing > 0) {
            // A count of 100000 arrives as 65536 and then 34464 bytes. Memory grows only after a
            // block was read in full.
            const size_t want = std::min<size_t>(sizeof(block), static_cast<size_t>(missing));
            if (std::fread(block, 1, want, f) != want) return false;
            bytes.append(block, static_cast<int>(want));
            missing -= static_cast<int32_t>(want);
        }
    }
    s = QString::fromLocal8Bit(bytes);
    return true;
}

void ReadQuotedString(FILE* f, QString& s)
{
    s.clear();
    QByteArray bytes;
    bool inside = false;
    {
        StreamLock lock(f);
        // The limit counts each character read, including those before the opening quote. Without
        // an opening quote in that range the result is empty; without a closing one it is what was
        // collected so far.
        for (int i = 0; i < 2048; ++i) {
            const int c = getc_unlocked(f);
            if (c == EOF) break;
            if (!inside) {
                inside = c == '"';
                continue;
            }
            if (c == '"') break;
            bytes.append(static_cast<char>(c));
        }
    }
    s = QString::fromLocal8Bit(bytes);
}

void SkipLine(FILE* f)
{
    StreamLock lock(f);
    bool sawLineEnd = false;
    int c;
    while ((c = getc_unlocked(f)) != EOF) {
        if (IsLineEnd(c)) {
            sawLineEnd = true;
        } else if (sawLineEnd) {
            // The first character of the next line that has text goes back to the stream. Line
            // ends in a row are taken as one: after "ab\r\n\r\ncd" the stream stands at "cd", so
            // empty lines are skipped too.
            ungetc(c, f);
            return;
        }
    }
}

// Stores the line without its leading and trailing blanks, cut to size - 1 characters. The line is
// read to its end even when it is cut, so the next call starts on a new line.
void ReadTrimmedLine(FILE* f, char* buf, size_t size)
{
    if (!buf || size == 0) return;
    StreamLock lock(f);
    size_t stored = 0;
    size_t end = 0; // one past the last stored non-blank
    bool started = false;
    int c;
    while ((c = getc_unlocked(f)) != EOF) {
        if (IsLineEnd(c)) {
            // Takes "\r\n" and any empty lines after it together, and hands back the first other
            // character.
            while ((c = getc_unlocked(f)) != EOF && IsLineEnd(c)) {
            }
            if (c != EOF) ungetc(c, f);
            break;
        }
        if (!started) {
            if (IsBlank(c)) continue;
            started = true;
        }
        // One place stays free for the terminator.
        if (stored + 1 < size) {
            buf[stored++] = static_cast<char>(c);
            if (!IsBlank(c)) end = stored;
        } else if (!IsBlank(c)) {
            // With size 4, "ab cd" stores "ab " and the later c proves that the blank is inside
            // the line, so "ab " is kept. For "ab" followed by blanks nothing moves end, and the
            // result is "ab".
            end = stored; // blanks kept before the cut lie inside the line
        }
    }
    buf[end] = '\0';
}

// True when the line or the file ended with this token, false when more follows on the line. The
// blank that ends a token stays in buf: "12 34\n" gives "12 " with false, then "34" with true.
bool ReadToken(FILE* f, char* buf, size_t size)
{
    if (!buf || size == 0) return true;
    StreamLock lock(f);
    size_t stored = 0;
    auto store = [&](int ch) {
        if (stored + 1 < size) buf[stored++] = static_cast<char>(ch);
    };
    int c = getc_unlocked(f);
    if (c == EOF) {
        buf[0] = '\0';
        return true;
    }
    // The first character is stored without a look at its kind, so a call that starts on a blank
    // gives a token that begins with it.
    store(c);
    while ((c = getc_unlocked(f)) != EOF) {
        if (IsBlank(c)) {
            store(c);
            buf[stored] = '\0';
            return false;
        }
        if (IsLineEnd(c)) {
            while ((c = getc_unlocked(f)) != EOF && IsLineEnd(c)) {
            }
            buf[stored] = '\0';
            if (c == EOF) return true;
            // A blank at the start of the next line is consumed and reported as more to come, so
            // an indented line reads on as part of the same one.
            if (IsBlank(c)) return false;
            ungetc(c, f);
            return true;
        }
        store(c);
    }
    buf[stored] = '\0';
    return true;
}

// -------------------------------------------------------- inflation limits

namespace {
// Shared by the gzip and zip readers. Total bytes apply to both, the entry count to zip archives.
InflateLimits inflateLimits;
} // namespace

InflateLimits GetInflateLimits() { return inflateLimits; }

// Returns the former limits so that a caller can put them back.
InflateLimits SetInflateLimits(const InflateLimits& limits)
{
    const InflateLimits previous = inflateLimits;
    inflateLimits = limits;
    return previous;
}

// -------------------------------------------------------------------- gzip

bool InflateGzipToFile(gzFile_s* gz, FILE* out)
{
    char block[16384];
    uint64_t total = 0;
    for (;;) {
        const int got = gzread(gz, block, sizeof(block));
        if (got < 0) return false;
        total += static_cast<uint64_t>(got);
        // Tested before the block is written, so out never holds more than the limit. On false it
        // keeps the part written so far, and closing both streams is left to the caller.
        if (total > inflateLimits.totalBytes) return false;
        if (got == 0) {
            // zlib ends a truncated stream like a complete one and only
            // leaves the error behind.
            int error = Z_OK;
            gzerror(gz, &error);
            return error == Z_OK;
        }
        if (std::fwrite(block, 1, static_cast<size_t>(got), out) != static_cast<size_t>(got))
            return false;
    }
}

namespace {

bool StartsWithGzipMagic(const unsigned char* head, size_t got)
{
    // A file shorter than two bytes cannot match, whatever head was filled with.
    return got == 2 && head[0] == 0x1F && head[1] == 0x8B;
}

// Inflates path into tempPath; the temporary file is gone again on failure.
FILE* InflateToTemp(const QString& path, const QString& tempPath)
{
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!gz) return nullptr;
    const QByteArray temp = QFile::encodeName(tempPath);
    // Opened for reading as well, because the same stream goes back to the caller after the
    // rewind.
    FILE* out = std::fopen(temp.constData(), "wb+");
    if (!out) {
        gzclose(gz);
        std::remove(temp.constData());
        return nullptr;
    }
    // The flush brings out a write error before the file is passed on as complete.
    const bool ok = InflateGzipToFile(gz, out) && std::fflush(out) == 0;
    gzclose(gz);
    if (!ok) {
        std::fclose(out);
        std::remove(temp.constData());
        return nullptr;
    }
    std::rewind(out);
    return out;
}

} // namespace

// The caller closes the returned stream. When wasGzip is true it reads from tempPath, and that
// file remains on disk for the caller to remove. Null with wasGzip true means that inflating
// failed; if path itself does not open, wasGzip keeps its old value.
FILE* OpenFileMaybeGzipped(const QString& path, const QString& tempPath, bool& wasGzip)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) return nullptr;
    unsigned char head[2] = {0, 0};
    const size_t got = std::fread(head, 1, 2, f);
    wasGzip = false;
    if (!StartsWithGzipMagic(head, got)) {
        std::rewind(f);
        return f;
    }
    wasGzip = true;
    std::fclose(f);
    return InflateToTemp(path, tempPath);
}

bool UnpackContainerFile(const QString& path, const QString& tempPath, int& kind,
                         QStringList& entries, QString& outFolder, bool uniqueFolder)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) return false;
    unsigned char head[2] = {0, 0};
    const size_t got = std::fread(head, 1, 2, f);
    std::fclose(f);
    // From here kind is set on each path, also on failure, so a caller can tell what was met. A
    // plain file returns true with nothing written, gzip leaves its content at tempPath, and zip
    // fills entries and outFolder.
    kind = ContainerPlain;
    if (StartsWithGzipMagic(head, got)) {
        kind = ContainerGzip;
        FILE* out = InflateToTemp(path, tempPath);
        if (!out) return false;
        std::fclose(out);
        return true;
    }
    if (got == 2 && head[0] == 'P' && head[1] == 'K') {
        kind = ContainerZip;
        return ExtractZipEntries(path, entries, outFolder, uniqueFolder);
    }
    if (got == 2 && head[0] == 's' && head[1] == 'a') {
        // The kind tells this refusal apart from an archive that failed to unpack.
        kind = ContainerRefused;
        return false;
    }
    return true;
}

// --------------------------------------------------------------------- zip

namespace {

// An entry name that names a file right in the target folder: no folders,
// no "..", no absolute path and no drive letter can lead the write elsewhere.
bool IsPlainEntryName(const QString& name)
{
    if (name.isEmpty() || name == "." || name == "..") return false;
    if (name.contains('/') || name.contains('\\')) return false;
    if (name.size() >= 2 && name[1] == ':' && name[0].unicode() < 128 && name[0].isLetter())
        return false;
    return true;
}

FILE* OpenForZipEntry(const QString& path, QString& entryName)
{
    const QFileInfo info(path);
    // Only the file name goes into the archive, without its folders. It is set even when null is
    // returned.
    entryName = info.fileName();
    // Folders open as streams here but not as files elsewhere: leave them out.
    if (!info.isFile()) return nullptr;
    return std::fopen(QFile::encodeName(path).constData(), "rb");
}

// 0 when the whole file went into a new entry. When the entry cannot be
// started the archive is closed and zip set to null.
int WriteZipEntry(FILE* f, zipFile& zip, const QString& entryName,
                  const std::vector<QDateTime>& dates, size_t index)
{
    zip_fileinfo info;
    std::memset(&info, 0, sizeof(info));
    ST_ASSERT(index < dates.size());
    if (index < dates.size()) {
        const QDate date = dates[index].date();
        const QTime time = dates[index].time();
        info.tmz_date.tm_sec = static_cast<uInt>(time.second());
        info.tmz_date.tm_min = static_cast<uInt>(time.minute());
        info.tmz_date.tm_hour = static_cast<uInt>(time.hour());
        info.tmz_date.tm_mday = static_cast<uInt>(date.day());
        // The zip library counts months from 0 while Qt starts at 1, so March is passed as 2. The
        // year is passed in full.
        info.tmz_date.tm_mon = static_cast<uInt>(date.month() - 1);
        info.tmz_date.tm_year = static_cast<uInt>(date.year());
    }
    const QByteArray name = entryName.toLocal8Bit();
    // The negative window size asks for raw deflate data without a zlib header, as the zip format
    // needs.
    int result = zipOpenNewFileInZip3(zip, name.constData(), &info, nullptr, 0, nullptr, 0,
                                      nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                      8, Z_DEFAULT_STRATEGY, nullptr, 0);
    if (result != ZIP_OK) {
        zipClose(zip, nullptr);
        // zip is the caller's own handle. Null tells WriteFileEntry and CloseArchive that there is
        // nothing left to close.
        zip = nullptr;
        return result;
    }
    char block[4086];
    size_t got = 0;
    do {
        got = std::fread(block, 1, sizeof(block), f);
        // A short block is normal only at the end of the file. A file of 5000 bytes gives 4086,
        // then 914 with the end reached, then 0, which ends the loop.
        if (got < sizeof(block) && !std::feof(f)) {
            ST_ASSERT(false); // read error
            return ZIP_ERRNO;
        }
        if (got > 0) {
            result = zipWriteInFileInZip(zip, block, static_cast<unsigned>(got));
            if (result < 0) {
                ST_ASSERT(false);
                return result;
            }
        }
    } while (result == ZIP_OK && got > 0);
    return result;
}

// One entry per file that opens; false when an entry failed.
bool WriteFileEntry(zipFile& zip, const QString& path, const std::vector<QDateTime>& dates,
                    size_t index, bool& opened)
{
    QString entryName;
    FILE* f = OpenForZipEntry(path, entryName);
    opened = f != nullptr;
    // A file that does not open is left out and does not fail the archive.
    if (!f) return true;
    int result = WriteZipEntry(f, zip, entryName, dates, index);
    // An entry that was started is closed even after a write error; one that could not be started
    // has already set zip to null.
    if (zip && zipCloseFileInZip(zip) != ZIP_OK) result = ZIP_ERRNO;
    std::fclose(f);
    return result == ZIP_OK;
}

// The files in order, as long as no entry has failed.
bool WriteFileEntries(zipFile& zip, const std::vector<QString>& paths,
                      const std::vector<QDateTime>& dates)
{
    bool opened = false;
    for (size_t i = 0; i < paths.size(); ++i)
        if (!zip || !WriteFileEntry(zip, paths[i], dates, i, opened)) return false;
    return true;
}

zipFile OpenNewArchive(const QString& zipPath)
{
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    return zipOpen2_64(QFile::encodeName(zipPath).constData(), APPEND_STATUS_CREATE, nullptr,
                       &functions);
}

// zipClose writes the directory at the end of the archive, so the file is complete only if this
// succeeds.
bool CloseArchive(zipFile zip) { return zip && zipClose(zip, nullptr) == ZIP_OK; }

} // namespace

bool ExtractZipEntries(const QString& zipPath, QStringList& entries, QString& outFolder,
                       bool uniqueFolder)
{
    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!zip) return false;
    unz_global_info64 global;
    // The count in the archive's header is tested first to refuse early. The loop below counts
    // again, so it does not depend on that number being right.
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry > inflateLimits.entryCount ||
        unzGoToFirstFile(zip) != UNZ_OK) {
        unzClose(zip);
        return false;
    }
    QString folder;
    if (uniqueFolder)
        folder = MakeUniqueTempFolder();
    else
        GetDirectoryWithSlash(zipPath, folder);
    // Set before the first entry is read, so the caller knows the folder even when the result is
    // false.
    outFolder = folder;

    // What this call wrote, taken back whole when the archive is too large.
    QStringList written;
    // Adds up over all entries, so many small files hit the limit just as one large file does.
    uint64_t inflated = 0;
    uint64_t seen = 0;
    // Two kinds of failure: tooLarge takes back everything this call wrote, while a false result
    // alone keeps the entries that came out intact.
    bool tooLarge = false;
    bool result = true;
    for (;;) {
        if (++seen > inflateLimits.entryCount) {
            tooLarge = true;
            break;
        }
        char name[260];
        std::memset(name, 0, sizeof(name));
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            result = false;
            break;
        }
        // A longer name would arrive cut and unterminated.
        if (info.size_filename >= sizeof(name)) {
            result = false;
            break;
        }
        const QString entryName =
            QString::fromLocal8Bit(name, static_cast<int>(strnlen(name, sizeof(name))));
        if (!IsPlainEntryName(entryName)) {
            result = false;
            break;
        }
        const QString outPath = folder + entryName;
        // A path already in the list is not written again. That covers a name repeated in the
        // archive as well as files the caller listed beforehand.
        if (!entries.contains(outPath)) {
            if (unzOpenCurrentFile(zip) != UNZ_OK) {
                result = false;
                break;
            }
            const QByteArray outName = QFile::encodeName(outPath);
            FILE* out = std::fopen(outName.constData(), "wb");
            if (!out) {
                result = false;
                break;
            }
            // Noted before any content arrives, so a half-written file is also found when
            // everything is taken back.
            written << outPath;
            bool intact = true;
            char block[1024];
            for (;;) {
                const int got = unzReadCurrentFile(zip, block, sizeof(block));
                if (got == 0) break;
                if (got > 0) inflated += static_cast<uint64_t>(got);
                // Tested before the write, and for the running total rather than for this entry.
                if (inflated > inflateLimits.totalBytes) {
                    tooLarge = true;
                    intact = false;
                    break;
                }
                if (got < 0 ||
                    std::fwrite(block, 1, static_cast<size_t>(got), out) != static_cast<size_t>(got)) {
                    intact = false;
                    break;
                }
            }
            if (std::fclose(out) != 0) intact = false;
            // Reports a checksum that does not match the inflated bytes.
            if (unzCloseCurrentFile(zip) != UNZ_OK) intact = false;
            if (intact) {
                entries << outPath;
            } else {
                // A damaged entry is removed and the loop goes on with the next one. The call
                // still ends with false, but entries lists the files that are whole.
                std::remove(outName.constData());
                result = false;
                if (tooLarge) break;
            }
        }
        const int next = unzGoToNextFile(zip);
        if (next == UNZ_END_OF_LIST_OF_FILE) break;
        if (next != UNZ_OK) {
            result = false;
            break;
        }
    }
    // The break after a failed fopen leaves an entry open. In the other cases none is open and the
    // returned error has no meaning.
    unzCloseCurrentFile(zip);
    unzClose(zip);
    if (tooLarge) {
        for (const QString& path : written) {
            QFile::remove(path);
            entries.removeAll(path);
        }
        // Only a folder made by this call is removed, and rmdir takes it only when empty. Without
        // uniqueFolder it is the archive's own folder and stays.
        if (uniqueFolder) QDir(folder).rmdir(folder);
        return false;
    }
    return result;
}

// True only for a name ending in ".zip", in any case, whose archive holds an entry with the
// extension "tmp". Any other zip file gives false.
bool IsZipFile(const QString& path)
{
    if (path.right(4).compare(".zip", Qt::CaseInsensitive) != 0) return false;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) return false;
    // A stored name is at most 65535 bytes; one buffer holds any of them.
    std::vector<char> name(65536);
    bool found = false;
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), uLong(name.size() - 1), nullptr, 0,
                                    nullptr, 0) != UNZ_OK)
            break;
        // The stored length may exceed what was copied, so the scan stops at the end of the
        // buffer.
        const size_t length = std::min<size_t>(info.size_filename, name.size() - 1);
        const char* begin = name.data();
        const char* end = begin + length;
        const char* base = begin;
        for (const char* c = begin; c != end; ++c)
            if (*c == '/' || *c == '\\') base = c + 1;
        const char* dot = nullptr;
        for (const char* c = base; c != end; ++c)
            if (*c == '.') dot = c;
        // The last dot of the file name must have exactly three characters after it: "x/part.TMP"
        // matches, "a.tmp.stl" does not. Dots in folder names are out of range because the scan
        // starts at base.
        found = dot && end - dot == 4 && QByteArray(dot + 1, 3).toLower() == "tmp";
        if (found) break;
    }
    unzClose(zip);
    return found;
}

namespace {
QDateTime& FixedWriteTime()
{
    static QDateTime fixed;
    return fixed;
}
} // namespace

// An invalid time, such as a default-built one, switches back to the clock or file times.
void SetFixedWriteTime(const QDateTime& time) { FixedWriteTime() = time; }

QDateTime WriteTimeFor(const QDateTime& clockOrFile)
{
    return FixedWriteTime().isValid() ? FixedWriteTime() : clockOrFile;
}

bool CreateZipArchive(const QString& zipPath, const std::set<QString>& files)
{
    // The set is sorted and free of repeats, so the same files are written in the same order on
    // each run. dates uses the same index as paths.
    const std::vector<QString> paths(files.begin(), files.end());
    std::vector<QDateTime> dates;
    dates.reserve(paths.size());
    for (const QString& p : paths) dates.push_back(WriteTimeFor(QFileInfo(p).lastModified()));

    zipFile zip = OpenNewArchive(zipPath);
    if (!zip) return false;
    const bool written = WriteFileEntries(zip, paths, dates);
    // Closed in a statement of its own, so the handle is released even when writing has failed.
    const bool closed = CloseArchive(zip);
    return written && closed;
}

// Packs files, then the main file and its companion, into a zip beside the main file. On success
// only the main file and the companion are deleted; the others in files stay.
bool ZipAndRemoveExportFiles(const QString& mainPath, const QString& companionPath,
                             const std::set<QString>& files)
{
    std::vector<QString> paths(files.begin(), files.end());
    paths.push_back(mainPath);
    paths.push_back(companionPath);
    std::vector<QDateTime> dates;
    dates.reserve(paths.size());
    for (const QString& p : paths) dates.push_back(WriteTimeFor(QFileInfo(p).lastModified()));

    // Written under a temporary name, so that a failed zip neither leaves a
    // broken archive nor replaces an earlier one.
    const QString zipPath = ReplaceFileExtension(mainPath, "zip");
    // For "/o/part.stl" the archive is "/o/part.zip" and is built as "/o/part.zip.part". A
    // leftover of that name from an earlier run is removed first.
    const QString partial = zipPath + ".part";
    QFile::remove(partial);
    zipFile zip = OpenNewArchive(partial);
    if (!zip) return false;
    const bool written = WriteFileEntries(zip, paths, dates);
    const bool closed = CloseArchive(zip);
    // QFile::rename does not replace an existing file, so the earlier archive must go first. The
    // order of the tests means that it is touched only after the new archive was written and
    // closed.
    if (!written || !closed || (QFile::exists(zipPath) && !QFile::remove(zipPath)) ||
        !QFile::rename(partial, zipPath)) {
        QFile::remove(partial);
        return false;
    }
    // The export files go only once the archive holding them is complete.
    QFile::remove(mainPath);
    QFile::remove(companionPath);
    return true;
}

} // namespace Sartorine
