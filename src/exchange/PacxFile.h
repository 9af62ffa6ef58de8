// PacxFile: one PACX pattern interchange file read into plain records (the
// pieces with their instances, outlines, internal shapes, notches and link
// marks; the avatar block; the sizes of a graded file). It makes no pattern of
// the garment: the importer and the garment refresh build from the records.
// Made for one read, destroyed by the caller; GUI thread (its messages are
// modal). The patterns of a document that has several are read side by
// side on the OpenMP team, each by a reader of its own.
#pragma once

#include "core/Element.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>


namespace Sartorine {

class PatternEditor;
struct PacxXmlNode;
struct InterchangeOutline;
struct InterchangePatternRecord;

// Row-vector 3x3 matrix: a point (x, y) goes to (m0·x + m3·y + m6, m1·x + m4·y + m7).
using PacxMatrix = std::array<float, 9>;
inline PacxMatrix PacxIdentity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

struct PacxPoint {
    std::vector<std::pair<float, float>> positions; // one per size
    float x = 0;
    float y = 0;
    int curveControl = 0;
};
// A point is shared by its point list and the lines that name it.
using PacxPointRef = std::shared_ptr<PacxPoint>;

struct PacxPointList {
    QString size;
    std::vector<PacxPointRef> points;
};

struct PacxLine {
    ElementIdentity identity;
    int curveType = 0;
    std::vector<uint32_t> pointNumbers;
    std::vector<PacxPointRef> points;
};

struct PacxArrangement {
    QString name;
    int type = 0;
    bool upDownReverse = false;
    bool leftRightReverse = false;
    float positionX = 0; // mm
    float positionY = 0; // mm
    float orientation = 0;
    float offset = 0;
    bool forceToUpdate = true;
    bool given = false; // the instance has an "Arrangement" element
};

struct PacxInstance {
    ElementIdentity identity;
    QString patternName;
    PacxMatrix matrix = PacxIdentity();
    bool mirrored = false;
    PacxArrangement arrangement;
};

struct PacxBoundaryShape {
    bool closed = true;
    std::vector<PacxLine> lines;
    std::vector<PacxPointList> pointLists;
};

struct PacxInternalShape {
    ElementIdentity identity;
    bool hole = false;
    bool closed = true;
    PacxMatrix matrix = PacxIdentity();
    std::vector<PacxLine> lines;
    std::vector<PacxPointList> pointLists;
};

struct PacxLinkMark {
    ElementIdentity identity;
};

struct PacxPattern {
    std::vector<PacxInstance> instances;
    PacxBoundaryShape boundary;
    std::vector<PacxInternalShape> internalShapes;
    std::vector<std::pair<float, float>> notchPoints; // start, end of each notch
    std::vector<PacxLinkMark> linkMarks;

    // Empties the record; it stays usable.
    void Clear();
};

struct PacxAvatarInfo {
    QString name;
    QString path;
    std::map<QString, float> measures; // cm, by measure name

    void Clear()
    {
        name.clear();
        path.clear();
        measures.clear();
    }
};

class PacxFile {
public:
    // The 25 avatar measure names in file order.
    static const std::array<const char*, 25>& MeasureNames();
    // Per-element messages shown one by one before the rest are only counted.
    static constexpr int kShownMessages = 10;

    PacxFile(PatternEditor* editor, bool keepEndPoints);
    ~PacxFile();
    PacxFile(const PacxFile&) = delete;
    PacxFile& operator=(const PacxFile&) = delete;

    // Writes the editor's garment beside path and renames it over path, so
    // a failed write keeps the file that was there; false then.
    bool Write(const QString& path);
    // True when the file parsed, has a Version and gave at least one usable
    // pattern; what was read stays available after a false.
    bool Read(const QString& path, const QString& tagText);
    // Moves every line point to its position for this size; points with
    // fewer positions keep theirs.
    void ApplySize(int index);
    // A quarter turn of every instance about its placement point.
    void RotatePatterns(bool clockwise);
    // Patterns per row of the import's layout: 5, or for turned pieces a
    // quarter of more than five, else one less than their number (at least 1).
    static int PatternsPerRow(size_t patterns, bool rotated);

    PatternEditor* GetEditor() const { return editor; }
    float GetVersion() const { return version; }
    const QString& GetPath() const { return path; }
    const QStringList& GetSizeNames() const { return sizeNames; }
    int GetCurrentSize() const { return currentSize; }
    void SetCurrentSize(int index) { currentSize = index; }
    const PacxAvatarInfo& GetAvatar() const { return avatar; }
    const std::vector<std::unique_ptr<PacxPattern>>& GetPatterns() const { return patterns; }
    std::vector<std::unique_ptr<PacxPattern>>& GetPatterns() { return patterns; }

    // The pieces as the pattern list builds them: each line chain one
    // outline (a closed chain's first point once, inner points coded by the
    // line's curve type, one identity per line, every point's positions per
    // size), the link marks as fold lines.
    std::vector<InterchangePatternRecord> ToInterchangeRecords() const;
    static InterchangeOutline ToInterchangeOutline(const std::vector<PacxLine>& lines, bool closed);

    // The reading steps, public for their tests. Read streams the file
    // through the same steps without a tree; ReadTree gives what Read gives
    // for the document's root element read as a tree.
    bool ReadTree(const PacxXmlNode& root, const QString& tagText);
    void ReadPattern(const PacxXmlNode& element);
    bool ReadInstance(PacxPattern& record, const PacxXmlNode& element);
    void ReadArrangement(PacxInstance& instance, const PacxXmlNode& element);
    PacxMatrix ReadTransform(const PacxXmlNode& element, PacxInstance* named);
    bool ReadNotchPoint(PacxPattern& record, const PacxXmlNode& element);
    bool ReadLinkMark(PacxPattern& record, const PacxXmlNode& element);
    bool CheckAttribute(const PacxXmlNode& element, const QString& name, const QString& gidText);
    static QString InstanceGidList(const PacxPattern& record);
    static void RemoveSharedEndPoints(PacxPattern& record);
    bool ReadAvatar(const PacxXmlNode& element);

    bool ReadBoundaryShape(PacxPattern& record, const PacxXmlNode& element);
    bool ReadInternalShape(PacxPattern& record, const PacxXmlNode& element);
    static PacxPointList ReadPointList(const PacxXmlNode& element);
    static PacxPointRef ReadPoint(const PacxXmlNode& element);
    bool ReadLine(const PacxXmlNode& element, PacxLine& line);
    bool ReadLegacyLine(const PacxXmlNode& element, const PacxPattern& record, PacxLine& line);
    static void RemoveDegenerateBezierSegments(PacxLine* line);
    static void IsLineChainClosed(const std::vector<PacxLine>& lines, bool& closed);
    static bool CheckLineChain(const std::vector<PacxLine>& lines, bool closed);

private:
    // The steps over the children of an element, from its tree or its stream.
    template <class Children>
    bool ReadRootIn(const PacxXmlNode& root, Children& children, QString& wantedSize, int& patternElements);
    template <class Children> void ReadPatternIn(Children& children);
    template <class Children>
    bool ReadInstanceIn(PacxPattern& record, const PacxXmlNode& element, Children& children);
    template <class Children> bool ReadBoundaryShapeIn(PacxPattern& record, Children& children);
    template <class Children>
    bool ReadInternalShapeIn(PacxPattern& record, const PacxXmlNode& element, Children& children);
    template <class Children> static PacxPointList ReadPointListIn(const PacxXmlNode& element, Children& children);
    template <class Children> bool ReadLineIn(const PacxXmlNode& element, Children& children, PacxLine& line);
    template <class Children>
    bool ReadLegacyLineIn(const PacxXmlNode& element, Children& children, const PacxPattern& record, PacxLine& line);
    // The document read in one stream; false with the parser's message.
    bool ReadWhole(const QByteArray& bytes, QString& wantedSize, int& patternElements, bool& rooted,
                   QString& error, int& line, int& column);
    // The document read with its patterns cut out and read side by side;
    // false where it cannot be cut safely or any part of it is not well
    // formed, which the whole read then says as it would have.
    bool ReadCut(const QByteArray& bytes, QString& wantedSize, int& patternElements, bool& rooted);
    // The sizes and the closing messages of a read whose root was read.
    bool FinishRead(const QString& wantedSize, int patternElements);

    // Shows the first kShownMessages messages of one read, counts the rest;
    // while the stream is read they wait for the end of the document, since
    // a file found damaged later says only that.
    void Report(const QString& text);
    // Puts the shared points of the lists on the lines by their numbers; the
    // GID of a line naming a missing point, or 0 with ok true.
    bool SharePoints(std::vector<PacxPointList>& lists, std::vector<PacxLine>& lines,
                     QString& refusal);
    QString NameList(const PacxPattern& record) const;

    PatternEditor* editor = nullptr;
    QString path;
    QString tagText;
    float version = 0;
    std::vector<std::unique_ptr<PacxPattern>> patterns;
    QStringList sizeNames;
    int currentSize = 0;
    PacxAvatarInfo avatar;
    bool keepEndPoints = false;
    int messagesShown = 0;
    int messagesHeld = 0;
    bool deferMessages = false;
    // The root's patterns are cut out: ReadCut reads them.
    bool patternsCut = false;
    // Messages held while a stream is read: the first kShownMessages, and
    // how many came after them.
    QStringList deferred;
    int deferredHeld = 0;
};

} // namespace Sartorine
