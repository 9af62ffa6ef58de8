// The project file: saving the scene into a ZPRJ container, the project text
// and its grammar per version, link resolution and the load order.
#include "files/ProjectFile.h"

#include "avatar/AnimationController.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/FileContainer.h"
#include "core/STFileInfo.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "files/ProjectFileSession.h"
#include "files/SideThumbnail.h"
#include "scene/SceneGraph.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <set>

namespace Sartorine {

namespace {

// Saving gathers the avatar, garment, animation and prop files, writes a version 6 text that names
// them, zips the set and hands the archive to a container. Loading goes the other way: it extracts
// the archive if there is one, scans the text by a table of records chosen by version, turns the
// named values into paths, and loads what passes the path check. Both directions work through one
// session pointer that must be set beforehand, and both return false without it. Link flags go
// straight from the text into that session, while the other values wait in a local struct until
// the whole text has parsed.
ProjectFileSession* gProjectSession = nullptr;

QString ProjectTr(const char* text) { return QCoreApplication::translate("Project", text); }

// Stands for "no file" in the text. A text record must hold at least one character, so an absent
// value is written as this word and not left empty.
const QString kNull = QStringLiteral("NULL");

// Longest string value a record holds.
constexpr int kMaxValue = 2047;

// Member names must survive the reader, which cuts values at '|' and '^'.
QString MemberSafeName(QString name)
{
    // "a|b^c.obj" becomes "a_b_c.obj". Different names can end up equal, for example "a|b" and
    // "a^b".
    name.replace(QLatin1Char('|'), QLatin1Char('_'));
    name.replace(QLatin1Char('^'), QLatin1Char('_'));
    return name;
}

// A prop name must also not hold the list separator ", ".
QString PropSafeName(const QString& name)
{
    QString safe = MemberSafeName(name);
    // "red, big.obj" becomes "red_ big.obj": only the comma changes, which is enough to stop the
    // loader's split at ", " from making two props of it.
    safe.replace(QLatin1String(", "), QLatin1String("_ "));
    return safe;
}

bool IsNull(const QString& s) { return s == kNull; }

// ---- The project text as read ----

struct ProjectText {
    // A record that the file's version lacks leaves its field at the default, so "NULL" paths need
    // no handling of their own later: PathGate::Exists turns them down.
    int version = 0;
    bool untagged = false;
    QString avatar = kNull, size = kNull, pose = kNull, garment = kNull, props = kNull,
            animation = kNull, shapeName = kNull, pan = kNull, arrangement = kNull;
    ModelParameter avatarParameter, propParameter;
    AnimationParameter animationParameter;
};

// The cast matters because isspace is undefined for negative values, and bytes above 127 in local
// 8-bit text are negative where char is signed.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A cursor over the text with the scan rules of the records: a blank in a
// key matches any run of white space, numbers skip white space before them;
// numbers are read the same in every locale.
class Scanner {
public:
    // Only pointers into the byte array are kept, so the array must outlive the scanner and stay
    // unchanged. Copying a scanner gives an independent cursor, which ParseProjectText uses to try
    // one form and fall back to another.
    explicit Scanner(const QByteArray& bytes) : p(bytes.constData()), end(p + bytes.size()) {}

    void SkipBlanks()
    {
        while (p < end && IsBlank(*p)) ++p;
    }
    // Matches on a copy of the cursor and moves it only when the whole key fits, so a failed try
    // costs nothing and another key can be tried at the same place. A blank in the key also
    // matches no white space at all: "Pan: " accepts "Pan:x". White space before the key isn't
    // skipped, so the previous record has to consume its separator first.
    bool Key(const char* key)
    {
        const char* q = p;
        for (; *key; ++key) {
            if (IsBlank(*key)) {
                while (q < end && IsBlank(*q)) ++q;
            } else {
                if (q >= end || *q != *key) return false;
                ++q;
            }
        }
        p = q;
        return true;
    }
    // On failure, including a number too large for int, out keeps its value and only the white
    // space before the number has been passed.
    bool Int(int& out)
    {
        SkipBlanks();
        const char* q = p;
        // from_chars takes a leading minus but not a plus, so the plus is stepped over here.
        if (q < end && *q == '+') ++q;
        int v = 0;
        const auto r = std::from_chars(q, end, v);
        if (r.ec != std::errc()) return false;
        out = v;
        p = r.ptr;
        return true;
    }
    bool Float(float& out)
    {
        SkipBlanks();
        const char* q = p;
        if (q < end && *q == '+') ++q;
        float v = 0.0f;
        const auto r = std::from_chars(q, end, v, std::chars_format::general);
        // from_chars also converts "inf" and "nan". These are refused so that no scale or frame
        // rate from a file is infinite or not a number.
        if (r.ec != std::errc() || !std::isfinite(v)) return false;
        out = v;
        p = r.ptr;
        return true;
    }
    // One or more characters that are neither '|' nor '^'.
    bool UpToBar(QString& out)
    {
        const char* q = p;
        while (q < end && *q != '|' && *q != '^') ++q;
        // The cursor stops on the bar itself, so the caller still has to consume the "|^^|" that
        // follows.
        return Take(q, q, out);
    }
    // The rest of the line, without its line end.
    bool RestOfLine(QString& out)
    {
        const char* q = p;
        while (q < end && *q != '\n') ++q;
        const char* stop = q;
        // Drops the '\r' of a "\r\n" line end from the value. The cursor goes to the '\n', which
        // the caller's SkipBlanks then passes.
        if (stop > p && stop[-1] == '\r') --stop;
        return Take(stop, q, out);
    }
    // One word without white space.
    bool Word(QString& out)
    {
        SkipBlanks();
        const char* q = p;
        while (q < end && !IsBlank(*q)) ++q;
        return Take(q, q, out);
    }
    bool AtEnd() const { return p >= end; }

private:
    // stop ends the value and next is where the cursor goes, which differ when a '\r' is cut off.
    // An empty value or one above 2047 bytes fails and leaves the cursor in place. The limit
    // counts encoded bytes, not characters.
    bool Take(const char* stop, const char* next, QString& out)
    {
        if (stop == p || stop - p > kMaxValue) return false;
        out = QString::fromLocal8Bit(p, static_cast<int>(stop - p));
        p = next;
        return true;
    }

    const char* p;
    const char* end;
};

// Reads "%f %d %d %d %d %d %d %d": counts as read when the scale converts;
// fields missing after it keep their defaults.
bool ReadModelParameter(Scanner& in, ModelParameter& out)
{
    // Filled locally and copied out at the end, so a record without a scale leaves out untouched.
    // "1.5 1 0 2 1 0 0 1" gives scale 1.5, autoScale on, axes 0 2 1, and negate set for the third
    // axis only.
    ModelParameter p;
    if (!in.Float(p.scale)) return false;
    int v = 0;
    if (in.Int(v)) {
        p.autoScale = v != 0;
        // An axis outside 0 to 2 falls back to its own position: "0 7 2" gives 0 1 2. When a
        // number is missing the cursor stays put, so the negate loop fails at the same place and
        // both keep their defaults.
        for (int k = 0; k < 3 && in.Int(v); ++k) p.axes[k] = v >= 0 && v <= 2 ? v : k;
        for (int k = 0; k < 3 && in.Int(v); ++k) p.negate[k] = v != 0;
    }
    out = p;
    return true;
}

// Reads up to ten numbers in the order WriteProjectText prints them: scale, three axes, three
// negate flags, motion transition, frame rate and time scale. Only the scale is required.
bool ReadAnimationParameter(Scanner& in, AnimationParameter& out, bool withTimeScale)
{
    AnimationParameter p;
    if (!in.Float(p.scale)) return false;
    int v = 0;
    // Once one field is missing, none after it may be read. Without this flag, a number too large
    // for Int, such as 99999999999, would be refused as an axis and then accepted by Float as the
    // frame rate.
    bool more = true;
    for (int k = 0; k < 3 && (more = in.Int(v)); ++k) p.axes[k] = v >= 0 && v <= 2 ? v : k;
    for (int k = 0; k < 3 && more && (more = in.Int(v)); ++k) p.negate[k] = v != 0;
    if (more && (more = in.Int(v))) p.motionTransition = v != 0;
    if (more && (more = in.Float(p.pointCacheFrameRate)) && withTimeScale)
        in.Float(p.vertexCacheTimeScale);
    out = p;
    return true;
}

enum class Field { Link, Text, ModelParameterRecord, AnimationParameterRecord };

// One line of the grammar. Both version bounds are inclusive, and message is what the user sees
// when the key or the value can't be read.
struct RecordRule {
    const char* key;
    Field field;
    int firstVersion, lastVersion;
    const char* message;
    int target; // link index, or the text slot / parameter below
};

// The text slots are resolved by TextSlot. The two parameter slots at the end only tell the model
// parameter records apart and must not be passed to it.
enum Slot { SlotAvatar, SlotSize, SlotPose, SlotGarment, SlotProps, SlotAnimation, SlotShape,
            SlotPan, SlotArrangement, SlotAvatarParameter, SlotPropParameter };

const char* const kBadFormat = "Failed to load the Project(.ZPrj) file because Invalid format File";

// The order of the rows is the order the file must have, since ReadRecords neither searches nor
// skips ahead. WriteProjectText writes these same records, so a change here needs the matching
// change there.
const RecordRule kVersion6[] = {
    {"Avatar link: ", Field::Link, 6, 6, kBadFormat, LinkAvatar},
    {"AvatarModel: ", Field::Text, 6, 6, "Failed to read AVT File", SlotAvatar},
    {"Cloth link: ", Field::Link, 6, 6, kBadFormat, LinkGarment},
    {"ClothModel: ", Field::Text, 6, 6, "Failed to read ClothModel path", SlotGarment},
    {"SceneProp link: ", Field::Link, 6, 6, kBadFormat, LinkSceneProp},
    {"ScenePropModel: ", Field::Text, 6, 6, "Failed to read ScenePropModel path", SlotProps},
    {"ScenePropModelParameter: ", Field::ModelParameterRecord, 6, 6,
     "Failed to read ScenePropModelParameter", SlotPropParameter},
    {"Animation link: ", Field::Link, 6, 6, kBadFormat, LinkAnimation},
    {"Animation: ", Field::Text, 6, 6, "Failed to read Animation path", SlotAnimation},
    {"AnimationParameter: ", Field::AnimationParameterRecord, 6, 6,
     "Failed to read AnimationParameter", 0},
    {"PointCacheShapeName: ", Field::Text, 6, 6, "Failed to read PointCacheShapeName", SlotShape},
};

// One table serves five versions by its bounds. Version 3 skips each link row and both Pan and
// Arrangement, and reads AvatarPose; version 4 reads the links, Pan and Arrangement, and skips
// AvatarPose.
const RecordRule kVersion1To5[] = {
    {"Avatar link: ", Field::Link, 4, 5, kBadFormat, LinkAvatar},
    {"AvatarModel: ", Field::Text, 1, 5, "Failed to read AvatarModel path", SlotAvatar},
    {"AvatarModelParameter: ", Field::ModelParameterRecord, 1, 5,
     "Failed to read ModelParameter", SlotAvatarParameter},
    {"AvatarSize link: ", Field::Link, 4, 5, kBadFormat, LinkAvatarSize},
    {"AvatarSize: ", Field::Text, 1, 5, "Failed to read AvatarSize path", SlotSize},
    {"AvatarPose: ", Field::Text, 1, 3, "Failed to read AvatarPose path", SlotPose},
    {"Cloth link: ", Field::Link, 4, 5, kBadFormat, LinkGarment},
    {"ClothModel: ", Field::Text, 1, 5, "Failed to read ClothModel path", SlotGarment},
    {"SceneProp link: ", Field::Link, 4, 5, kBadFormat, LinkSceneProp},
    {"ScenePropModel: ", Field::Text, 1, 5, "Failed to read ScenePropModel path", SlotProps},
    {"ScenePropModelParameter: ", Field::ModelParameterRecord, 1, 5,
     "Failed to read ScenePropModelParameter", SlotPropParameter},
    {"Animation link: ", Field::Link, 4, 5, kBadFormat, LinkAnimation},
    {"Animation: ", Field::Text, 1, 5, "Failed to read Animation path", SlotAnimation},
    {"AnimationParameter: ", Field::AnimationParameterRecord, 1, 5,
     "Failed to read AnimationParameter", 0},
    {"PointCacheShapeName: ", Field::Text, 1, 5, "Failed to read PointCacheShapeName", SlotShape},
    {"Pan link: ", Field::Link, 4, 5, kBadFormat, LinkPan},
    {"Pan: ", Field::Text, 4, 5, "Failed to read Pan", SlotPan},
    {"Arrangement point link: ", Field::Link, 4, 5, kBadFormat, LinkArrangementPoint},
    {"Arrangement point: ", Field::Text, 4, 5, "Failed to read Arrangement point",
     SlotArrangement},
};

QString* TextSlot(ProjectText& t, int slot)
{
    switch (slot) {
    case SlotAvatar: return &t.avatar;
    case SlotSize: return &t.size;
    case SlotPose: return &t.pose;
    case SlotGarment: return &t.garment;
    case SlotProps: return &t.props;
    case SlotAnimation: return &t.animation;
    case SlotShape: return &t.shapeName;
    case SlotPan: return &t.pan;
    // Every slot without its own case lands here, so a new text slot needs a case or its value
    // would overwrite the arrangement path.
    default: return &t.arrangement;
    }
}

// The records after the version record. False with the failing record's
// message; the link flags read before it keep their values.
bool ReadRecords(Scanner& in, ProjectText& t, ProjectFileSession& session, QString& message)
{
    // Versions 5 and 6 put "|^^|" between records; earlier ones put each text value on a line of
    // its own and use white space.
    const bool barSeparated = t.version >= 5;
    const RecordRule* begin = t.version == 6 ? std::begin(kVersion6) : std::begin(kVersion1To5);
    const RecordRule* end = t.version == 6 ? std::end(kVersion6) : std::end(kVersion1To5);
    // A missing separator is no error by itself, which lets the last record end the file. Between
    // two records it shows up as a failed key in the next one.
    auto separator = [&] {
        if (barSeparated)
            in.Key("|^^|");
        else
            in.SkipBlanks();
    };
    for (const RecordRule* r = begin; r != end; ++r) {
        if (t.version < r->firstVersion || t.version > r->lastVersion) continue;
        // The key must match right at the cursor. Each case below goes on only while read is true,
        // so after a mismatch no value is taken.
        bool read = in.Key(r->key);
        switch (r->field) {
        case Field::Link: {
            int v = 0;
            read = read && in.Int(v);
            // Any number other than 0 counts as linked. The flag lives in the session and not in
            // ProjectText, and ResolveLinks picks it up there.
            if (read) session.Link(static_cast<ProjectLink>(r->target)) = v != 0;
            if (read) separator();
            break;
        }
        case Field::Text: {
            QString value;
            // With bars a value ends at the first '|' or '^', so it may span lines. Without them
            // it is the rest of the line, and SkipBlanks then passes the line end and any empty
            // lines.
            if (barSeparated) {
                read = read && in.UpToBar(value);
                if (read) in.Key("|^^|");
            } else {
                read = read && in.RestOfLine(value);
                if (read) in.SkipBlanks();
            }
            if (read) *TextSlot(t, r->target) = value;
            break;
        }
        case Field::ModelParameterRecord:
            read = read && ReadModelParameter(in, r->target == SlotAvatarParameter
                                                      ? t.avatarParameter
                                                      : t.propParameter);
            if (read) separator();
            break;
        case Field::AnimationParameterRecord:
            // The time scale is read from version 3 on; for older versions it keeps its default.
            read = read && ReadAnimationParameter(in, t.animationParameter, t.version >= 3);
            if (read) separator();
            break;
        }
        if (!read) {
            message = QString::fromLatin1(r->message);
            return false;
        }
    }
    return true;
}

// The untagged first form: five words, read without checking.
void ReadUntagged(Scanner& in, ProjectText& t)
{
    // Posing as version 1 sends the values down the oldest path: no link resolution, and the pose
    // is loaded from its own file.
    t.version = 1;
    t.untagged = true;
    QString skin;
    // The order is fixed but each key may be absent: a key that doesn't match leaves the cursor
    // for the next one. The "skn: " word is read only to get past it.
    const std::pair<const char*, QString*> records[] = {
        {"motion: ", &t.animation}, {"pose: ", &t.pose}, {"skn: ", &skin}, {"cloth: ", &t.garment}};
    for (const auto& r : records) {
        in.SkipBlanks();
        if (in.Key(r.first)) in.Word(*r.second);
    }
}

// Parses the whole text; false with the message to show.
bool ParseProjectText(const QByteArray& bytes, const QString& textPath, ProjectText& t,
                      ProjectFileSession& session, QString& message)
{
    Scanner in(bytes);
    {
        // A copy tries the untagged form, so when "body: " isn't found the real scanner still
        // stands at the start for the tagged form.
        Scanner probe = in;
        QString body;
        if (probe.Key("body: ") && probe.Word(body)) {
            t.avatar = body;
            ReadUntagged(probe, t);
            return true;
        }
    }
    if (!in.Key("OSW File Version: ") || !in.Int(t.version)) {
        message = QStringLiteral("Failed to read ZPrj File Version - ") + textPath;
        return false;
    }
    // The result is ignored because the early versions have no bar after the number. Their white
    // space is skipped below.
    in.Key("|^^|");
    // Checked before any record is read, so a project from a newer version leaves the session's
    // link flags as they were.
    if (t.version >= 7) {
        message =
            ProjectTr("Failed to load the Project file because this file was created by higher "
                      "version.");
        return false;
    }
    if (t.version < 5) in.SkipBlanks();
    return ReadRecords(in, t, session, message);
}

// ---- Paths the file chooses ----

bool IsUnder(const QString& path, const QString& folder)
{
    if (folder.isEmpty()) return false;
    // cleanPath folds ".." away before the comparison, so "/work/Model/../x.obj" is compared as
    // "/work/x.obj" and isn't under "/work/Model".
    const QString a = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Without the closing slash, "/work/Model2/a.obj" would pass as lying under "/work/Model". A
    // root folder already ends in one.
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return a.startsWith(f);
}

// Decides whether a file the project names may be read: members and files
// beside the project or under the application's Model/ tree may; any other
// only after the user agreed, asked once per load.
class PathGate {
public:
    PathGate(QStringList members, QStringList folders)
        : members(std::move(members)), folders(std::move(folders))
    {
    }
    bool Exists(const QString& path)
    {
        // "NULL" and paths that are not files are turned down first, so the user is never asked
        // about something that couldn't be loaded anyway.
        if (IsNull(path) || !QFileInfo(path).isFile()) return false;
        if (members.contains(path)) return true;
        for (const QString& f : folders)
            if (IsUnder(path, f)) return true;
        // The first outside path triggers the question, and its answer then holds for every other
        // outside path of this load, even though the message shows only the first.
        if (answer < 0) {
            const QString q =
                ProjectTr("This project refers to a file outside its folder:\n%1\nLoad the files "
                          "it names outside its folder?")
                    .arg(QDir::toNativeSeparators(path));
            answer = ShowMessageBoxOfKind(q, 3) == 0 ? 1 : 0;
        }
        return answer == 1;
    }

private:
    QStringList members;
    QStringList folders;
    int answer = -1; // not asked yet
};

// Lets a load skip a file that the session already records as current. SetRecord is the other half
// and notes the path afterwards.
bool SameAsRecord(ProjectFileSession& s, ProjectRecord record, const QString& path)
{
    return s.Record(record).IsSameFile(QFileInfo(path));
}

void SetRecord(ProjectFileSession& s, ProjectRecord record, const QString& path)
{
    s.Record(record).SetFilePath(path);
}

// Link flag 1: a member of that file name takes the value's place. Link
// flag 0: a path that must be found; false after its message when not.
bool ResolveValue(QString& value, bool linked, const QStringList& members, const char* message)
{
    // The text holds just a file name here. With a member "/tmp/x/coat.zpac", the value
    // "coat.zpac" becomes that full path. An index at the list's size or beyond means no match,
    // and the value stays as it was.
    if (linked) {
        STFileInfo record;
        record.SetFilePath(value);
        const int i = record.FindByFileName(members);
        if (i < members.size()) value = members[i];
        return true;
    }
    if (IsNull(value) || LocateFileUnderApplicationFolder(value)) return true;
    ShowMessageBox(ProjectTr(message));
    return false;
}

void ResolveLinks(ProjectText& t, ProjectFileSession& s, const QStringList& members,
                  QStringList& props)
{
    // A missing avatar is reset to "NULL". The other values keep their unresolved path after the
    // message, and PathGate::Exists decides on them later.
    if (!ResolveValue(t.avatar, s.Link(LinkAvatar), members, "Invalid Avatar file path."))
        t.avatar = kNull;
    ResolveValue(t.size, s.Link(LinkAvatarSize), members, "Invalid Avatar Size file path.");
    ResolveValue(t.pan, s.Link(LinkPan), members,
                 "Invalid Arrangement Bounding Volume file path.");
    ResolveValue(t.arrangement, s.Link(LinkArrangementPoint), members,
                 "Invalid Arrangement Point file path.");
    ResolveValue(t.garment, s.Link(LinkGarment), members, "Invalid Garment file path.");
    const bool propsLinked = s.Link(LinkSceneProp);
    if (propsLinked || !IsNull(t.props))
        for (QString& prop : props)
            ResolveValue(prop, propsLinked, members, "Invalid Scenes/Props file path.");
    ResolveValue(t.animation, s.Link(LinkAnimation), members, "Invalid Animation file path.");
}

void LoadAvatarSide(SceneGraph& scene, const ProjectText& t, ProjectFileSession& s,
                    PathGate& gate)
{
    // A version 6 text has no size, pose, pan or arrangement records; the avatar is the one file
    // to load. It isn't compared with the record, so it is loaded each time.
    if (t.version == 6) {
        if (gate.Exists(t.avatar)) s.LoadAvatarFile(scene, t.avatar);
        return;
    }
    if (gate.Exists(t.avatar) && !SameAsRecord(s, ProjectRecord::AvatarModel, t.avatar)) {
        s.LoadAvatarModel(scene, t.avatar, t.avatarParameter);
        // A newly loaded avatar gets its pose right away. Recording it here keeps the version 3
        // and older branch below from loading the same pose again; that branch covers an unchanged
        // avatar with a different pose.
        if (gate.Exists(t.pose) && !SameAsRecord(s, ProjectRecord::AvatarPose, t.pose)) {
            s.LoadPose(t.pose);
            SetRecord(s, ProjectRecord::AvatarPose, t.pose);
        }
    }
    if (gate.Exists(t.size) && !SameAsRecord(s, ProjectRecord::AvatarSize, t.size))
        s.LoadAvatarSize(t.size);
    // Recorded even when nothing was loaded, so the record follows this project and not the one
    // before it. Pose, pan and arrangement below work the same way.
    SetRecord(s, ProjectRecord::AvatarSize, t.size);
    if (t.version <= 3) {
        if (gate.Exists(t.pose) && !SameAsRecord(s, ProjectRecord::AvatarPose, t.pose))
            s.LoadPose(t.pose);
        SetRecord(s, ProjectRecord::AvatarPose, t.pose);
    } else {
        if (gate.Exists(t.pan) && !SameAsRecord(s, ProjectRecord::ArrangementBV, t.pan))
            s.LoadPan(t.pan);
        SetRecord(s, ProjectRecord::ArrangementBV, t.pan);
        if (gate.Exists(t.arrangement) &&
            !SameAsRecord(s, ProjectRecord::ArrangementPoint, t.arrangement))
            s.LoadArrangement(t.arrangement);
        SetRecord(s, ProjectRecord::ArrangementPoint, t.arrangement);
    }
}

QByteArray ReadAll(const QString& path, bool& opened)
{
    QFile f(path);
    // opened tells a file that can't be opened from an empty one. An empty project file gets as
    // far as the parser and is reported there as having no version.
    opened = !path.isEmpty() && f.open(QIODevice::ReadOnly);
    return opened ? f.readAll() : QByteArray();
}

// The material libraries an OBJ prop brings along.
void AddMaterialLibraries(const QString& prop, std::set<QString>& members)
{
    if (!prop.endsWith(QLatin1String(".obj"), Qt::CaseInsensitive)) return;
    // A library with the prop's own base name is preferred, "chair.mtl" for "chair.obj". Only if
    // there is none does every .mtl file in the folder come along, as the OBJ text isn't read to
    // see which one it names.
    const QString mtl = ReplaceFileExtension(prop, QStringLiteral("mtl"));
    if (QFileInfo(mtl).isFile()) {
        members.insert(mtl);
        return;
    }
    const QDir folder = QFileInfo(prop).absoluteDir();
    for (const QFileInfo& e : folder.entryInfoList(QDir::Files))
        if (e.suffix() == QLatin1String("mtl")) members.insert(e.absoluteFilePath());
}

// The prop file as stored: itself, or a copy under a name the reader keeps
// whole. Empty when no copy could be made.
QString StoredPropPath(const QString& prop)
{
    const QString name = GetFileName(prop);
    const QString safe = PropSafeName(name);
    if (safe == name) return prop;
    // Each copy gets a fresh folder, because QFile::copy refuses to overwrite and two props could
    // end up with the same cleaned name.
    const QString copy = MakeUniqueTempFolder() + safe;
    return QFile::copy(prop, copy) ? copy : QString();
}

} // namespace

// Returns the earlier session so a caller can put it back. Ownership stays with the caller;
// nothing is deleted here.
ProjectFileSession* SetProjectFileSession(ProjectFileSession* session)
{
    ProjectFileSession* previous = gProjectSession;
    gProjectSession = session;
    return previous;
}

ProjectFileSession* ProjectSession() { return gProjectSession; }

// Writes version 6 with the records in the order of kVersion6, all links set to 1 and bare file
// names as values. ResolveValue later matches those names to the extracted members. scenePropNames
// must already be joined with ", " or be "NULL".
bool WriteProjectText(const QString& textPath, const QString& avatarPath,
                      const QString& garmentPath, const QString& animationPath,
                      const QString& scenePropNames)
{
    ProjectFileSession* s = ProjectSession();
    QFile file(textPath);
    if (!s || !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        ShowMessageBox(QStringLiteral("Failed to save ZPrj file - ") + textPath);
        return false;
    }
    auto name = [](const QString& path) { return IsNull(path) ? kNull : GetFileName(path); };
    const AnimationParameter a = s->Animation();
    const QString animation =
        QString::asprintf("%f %d %d %d %d %d %d %d %f %f", a.scale, a.axes[0], a.axes[1],
                          a.axes[2], int(a.negate[0]), int(a.negate[1]), int(a.negate[2]),
                          int(a.motionTransition), a.pointCacheFrameRate, a.vertexCacheTimeScale);
    QString text;
    text += QStringLiteral("OSW File Version: 6|^^|");
    text += QStringLiteral("Avatar link: 1|^^|");
    text += QStringLiteral("AvatarModel: ") + name(avatarPath) + QStringLiteral("|^^|");
    text += QStringLiteral("Cloth link: 1|^^|");
    text += QStringLiteral("ClothModel: ") + name(garmentPath) + QStringLiteral("|^^|");
    text += QStringLiteral("SceneProp link: 1|^^|");
    text += QStringLiteral("ScenePropModel: ") + scenePropNames + QStringLiteral("|^^|");
    text += QStringLiteral("ScenePropModelParameter: ") + s->ScenePropParameter().ToText() +
            QStringLiteral("|^^|");
    text += QStringLiteral("Animation link: 1|^^|");
    text += QStringLiteral("Animation: ") + name(animationPath) + QStringLiteral("|^^|");
    text += QStringLiteral("AnimationParameter: ") + animation + QStringLiteral("|^^|");
    text += QStringLiteral("PointCacheShapeName: ") + s->PointCacheShapeName() +
            QStringLiteral("|^^|");
    // The reader decodes with fromLocal8Bit, so both sides have to use the same encoding.
    const QByteArray bytes = text.toLocal8Bit();
    // Writes are buffered, so an error such as a full disk may only show at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        ShowMessageBox(QStringLiteral("Failed to save ZPrj file - ") + textPath);
        return false;
    }
    return true;
}

bool SaveProject(MainFrameBase& frame, const QString& projectPath,
                 const QString& folderToRemember)
{
    ProjectFileSession* s = ProjectSession();
    if (!s) return false;
    // Made first: it takes the 3D view's picture before anything changes.
    auto container = std::make_unique<FileContainer>(projectPath, StorageWholeFile, FileKindZprj,
                                                      QStringLiteral("w"));
    QString base = GetFileName(projectPath);
    // Only the last extension goes: "My.Coat.zprj" gives "My.Coat". The dot added below lets each
    // member simply append its own extension.
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) base.truncate(dot);
    base = GetWorkFolder() + MemberSafeName(base) + QLatin1Char('.');
    // A set, so a material library shared by several props is stored once.
    std::set<QString> members;
    const QString textPath = base + QStringLiteral("osw");
    members.insert(textPath);

    bool result = true;
    QString avatarPath = kNull;
    if (s->HasAvatar()) {
        avatarPath = base + QStringLiteral("avt");
        result = s->SaveAvatar(avatarPath);
        members.insert(avatarPath);
    }
    QString garmentPath = kNull;
    if (s->PatternCount() > 0) {
        garmentPath = base + QStringLiteral("zpac");
        // The call stands before "&& result" so it runs even after an earlier step failed; the
        // same holds for the animation and the text. One failure is still enough to keep the
        // archive from being built.
        if (frame.GetView2D())
            result = frame.SaveZpacFile(garmentPath, base + QStringLiteral("png")) && result;
        else
            result = false;
        members.insert(garmentPath);
    }
    QString animationPath = kNull;
    AnimationController& animations = s->Animations();
    if (!animations.instances.empty()) {
        animationPath = base + QStringLiteral("anm");
        result = OpenAnimationFileForWriting(animations, animationPath, true) && result;
        members.insert(animationPath);
    }
    QStringList propNames;
    for (const QString& prop : s->ScenePropPaths()) {
        // A prop whose file is gone, or that can't be copied, is left out of both the archive and
        // the text without failing the save.
        if (!QFileInfo(prop).isFile()) continue;
        const QString stored = StoredPropPath(prop);
        if (stored.isEmpty()) continue;
        members.insert(stored);
        // Uses the original path and not the stored copy, because the libraries lie beside the
        // original.
        AddMaterialLibraries(prop, members);
        propNames << GetFileName(stored);
    }
    result = WriteProjectText(textPath, avatarPath, garmentPath, animationPath,
                              propNames.isEmpty() ? kNull : propNames.join(QStringLiteral(", "))) &&
             result;

    // Built in the work folder: the previous project stays until every
    // member was written and the container has saved the new one whole.
    const QString zip = MakeUniqueTempFilePath(projectPath);
    result = result && CreateZipArchive(zip, members);
    {
        QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
        settings.setValue(QStringLiteral("CurrentProjectFilePath"), folderToRemember);
    }
    // The container takes the payload before the archive is deleted below. After an earlier
    // failure neither call is made and the cleanup still runs.
    const bool saved = result && container->TakePayloadFromFile(zip) && container->Save();
    QFile::remove(zip);
    // Removes the whole folder that held the archive, so MakeUniqueTempFilePath has to provide one
    // that holds nothing else.
    DeleteFolderRecursively(QFileInfo(zip).absolutePath());
    if (!saved) {
        DialogMessageBox box(ProjectTr("Failed to save ZPrj file"), 2, nullptr, QString());
        box.exec();
        return false;
    }
    if (View3DBase* view3D = frame.GetView3D()) {
        auto* widget = static_cast<QWidget*>(view3D->GetWidget());
        const QSize size = widget ? widget->size() : QSize(300, 400);
        // The project is already stored by now, so a failed thumbnail brings a message but the
        // save still counts as successful.
        if (!SaveSideThumbnail(frame, projectPath, size.width(), size.height())) {
            DialogMessageBox box(ProjectTr("Failed to save thumbnail image file"), 2, nullptr,
                                 QString());
            box.exec();
        }
    }
    container.reset();
    return result;
}

bool LoadProjectFile(SceneGraph& scene, QString path, PatternEditor* patternEditor,
                     std::vector<ClothFileInfo>* history, QString* garmentIdText,
                     bool /*ignoredFlag*/, bool animationFlagA, bool animationFlagB,
                     bool& extractToFreshFolder, const std::function<void()>& beforeLoading)
{
    ProjectFileSession* s = ProjectSession();
    if (!s) return false;
    QStringList members;
    QString folder;
    QString textPath;
    // When extraction returns false, the path itself is taken as the project text.
    if (ExtractZipEntries(path, members, folder, extractToFreshFolder)) {
        if (members.isEmpty()) {
            if (!folder.isEmpty()) DeleteFolderRecursively(folder);
            return false;
        }
        for (const QString& m : members)
            if (GetFileExtension(m).compare(QLatin1String("osw"), Qt::CaseInsensitive) == 0) {
                textPath = m;
                break;
            }
    } else {
        textPath = path;
    }
    // Tested before ResolveFilePath gets the path, so the comparison uses it exactly as the
    // extraction listed it. Only a text found among the members is deleted after reading; a plain
    // text project opened directly has to stay.
    const bool extractedText = members.contains(textPath);
    ResolveFilePath(textPath);
    bool opened = false;
    const QByteArray bytes = ReadAll(textPath, opened);
    // The extracted text is read once; the other members stay, as the props
    // are stored again from their files.
    if (extractedText) QFile::remove(textPath);
    // A refused project leaves no members of its own behind.
    const auto dropMembers = [&] {
        // Limited to a folder made for this load, since a reused folder may hold files that don't
        // belong to this project.
        if (extractToFreshFolder && !folder.isEmpty()) DeleteFolderRecursively(folder);
    };
    if (!opened) {
        ShowMessageBox(QStringLiteral("Failed to open ZPrj file - ") + textPath);
        dropMembers();
        return false;
    }
    ProjectText t;
    QString message;
    if (!ParseProjectText(bytes, textPath, t, *s, message)) {
        ShowMessageBox(message);
        dropMembers();
        return false;
    }
    // Called only once the text has parsed, so a refused project never gets as far as the caller's
    // preparations or the scene.
    if (beforeLoading) beforeLoading();

    scene.floorShown = true;

    // Undoes the join in SaveProject. A comma without a blank doesn't split, and "NULL" yields a
    // single entry that the gate turns down.
    QStringList props = t.props.split(QStringLiteral(", "));
    // Link records start with version 4. For older files the session's flags would come from
    // elsewhere, so their paths are used as read.
    if (t.version >= 4) ResolveLinks(t, *s, members, props);

    QStringList folders{QFileInfo(path).absolutePath(), GetApplicationFolder() + QStringLiteral("Model")};
    if (!folder.isEmpty()) folders << folder;
    PathGate gate(members, folders);

    LoadAvatarSide(scene, t, *s, gate);
    if (gate.Exists(t.garment) && !SameAsRecord(*s, ProjectRecord::GarmentFile, t.garment))
        s->LoadGarment(scene, t.garment, patternEditor, history, garmentIdText);
    // Props have no record to compare with, so each one is loaded every time, all with the same
    // parameter.
    for (const QString& prop : props)
        if (gate.Exists(prop)) s->LoadSceneProp(scene, prop, t.propParameter);
    if (gate.Exists(t.animation) && !SameAsRecord(*s, ProjectRecord::AnimationFile, t.animation))
        s->LoadAnimation(scene, t.animation, t.shapeName, t.animationParameter, animationFlagA,
                         animationFlagB);
    SetRecord(*s, ProjectRecord::AnimationFile, t.animation);
    s->RecomputeMeasures();
    // True means the text was read and loading was attempted. Files that were missing or declined
    // don't change it.
    return true;
}

} // namespace Sartorine
