// AmxFile: one AMX pattern file (XML from another pattern-making system) read
// into plain records: the parts of the chosen size with their placements,
// line elements, internal lines, notches, buttons and link marks, the seams,
// and the arrangement of the placed pieces. It makes nothing in the garment;
// the pattern and seam builders read the three public lists. Made for one
// file, read once, destroyed. GUI thread only (its messages are modal).
#pragma once

#include "core/Element.h"
#include "core/Vector2.h"

#include <QString>

#include <memory>
#include <vector>

class QDomElement;
class QXmlStreamReader;
class QIODevice;

namespace Sartorine {

class AmxPartStream;
struct AmxPendingPart;

struct SewingRecord;

// A point of a line element, shared by the elements that hold it (a merged
// mirror line keeps the ends of the segments it replaces).
struct AmxPoint {
    float x = 0;
    float y = 0;
    // The file's "type" until the clean-up maps it to an outline point kind.
    int kind = 0;
    int refCount = 1;
};

// Element roles.
enum AmxRole { AmxOutline = 0, AmxSeamLine = 1, AmxNotchLine = 2, AmxButtonLine = 3,
               AmxLinkMark = 5, AmxInternal = 6 };

// An ordered run of points with a role and two identities.
struct AmxElement {
    AmxElement() = default;
    ~AmxElement();
    AmxElement(const AmxElement&) = delete;
    AmxElement& operator=(const AmxElement&) = delete;

    // Appends a point already counted for this element.
    void Adopt(AmxPoint* p) { points.push_back(p); }
    // Drops this element's hold on p; deletes it with the last hold.
    static void Release(AmxPoint* p);

    int mirrorLine = 0;
    int role = 0;
    std::vector<AmxPoint*> points;
    ElementIdentity identity;
    ElementIdentity mirrorIdentity;
};

using AmxElementList = std::vector<std::unique_ptr<AmxElement>>;

// One placement of a part in the garment.
struct AmxPosition {
    float axisStartX = 0, axisStartY = 0;
    float axisEndX = 0, axisEndY = 0;
    bool mirrored = false;
    ElementIdentity identity;
    ElementIdentity mirrorIdentity;
    bool normalPlaced = false;
    bool mirrorPlaced = false;
    // Ends of the fold line the import unfolded the part about (world).
    Vector2 foldStart;
    Vector2 foldEnd;
};

// An internal line (several elements) or an internal point (one short one).
struct AmxInternalLineGroup {
    AmxElementList elements;
    ElementIdentity identity;
    bool closed = false;
    bool hole = false;
    float foldAngle = 0;
};

struct AmxNotch {
    AmxElementList lines;
};

struct AmxButton {
    AmxElementList lines;
    float radius = 0;
    float centreX = 0, centreY = 0;
    bool hasEllipse = false;
};

// One accepted "parts" element.
struct AmxPart {
    AmxPart() = default;
    ~AmxPart() { Clear(); }
    AmxPart(const AmxPart&) = delete;
    AmxPart& operator=(const AmxPart&) = delete;

    // Empties every list, the name and the set-mirror flag.
    void Clear();
    // Deletes every record the lists hold.
    void ReleaseContents();

    std::vector<std::unique_ptr<AmxPosition>> placements;
    AmxElementList seamLines;
    AmxElementList outlines;
    std::vector<std::unique_ptr<AmxButton>> buttons;
    std::vector<AmxElementList> linkMarks;
    std::vector<std::unique_ptr<AmxInternalLineGroup>> internalLines;
    std::vector<std::unique_ptr<AmxNotch>> notches;
    QString name;
    bool setMirror = false;
};

struct AmxLineRef {
    float ratio = 0;
    ElementIdentity identity;
};

struct AmxSeamSide {
    std::vector<std::unique_ptr<AmxLineRef>> lineRefs;
    bool onInternalLine = false;
    ElementIdentity placementIdentity;
    ElementIdentity lineIdentity;
    bool reverse = false;
};

struct AmxSeam {
    std::vector<std::unique_ptr<AmxSeamSide>> sides;
    ElementIdentity identity;
    float foldAngle = 0;
};

// The image an arrangement group names for its pieces, counted by entries.
struct AmxTexture {
    int refCount = 0;
    // Empty when no file is there or the name leaves the file's folder.
    QString path;
};

struct AmxArrangementEntry {
    AmxArrangementEntry();
    ~AmxArrangementEntry();
    AmxArrangementEntry(const AmxArrangementEntry&) = delete;
    AmxArrangementEntry& operator=(const AmxArrangementEntry&) = delete;

    // Points the entry at t (or at nothing), counting the hold.
    void SetTexture(AmxTexture* t);

    ElementIdentity identity;
    ElementIdentity normalIdentity;
    bool visible = false;
    QString placement;
    float orientation = 180.0f;
    int offset = 50;
    bool mirror = false;
    AmxTexture* texture = nullptr;
};

struct AmxSizeIndex {
    int row = 0;
    int column = 0;
    int value = 0;
};

class AmxFile {
public:
    // Messages of one kind shown one by one before the rest are summed up.
    static constexpr int kShownProblems = 10;

    AmxFile();
    ~AmxFile();
    AmxFile(const AmxFile&) = delete;
    AmxFile& operator=(const AmxFile&) = delete;

    // Reads the file at path; true when the document was read.
    bool Open(const QString& path);
    // Parses an open device and reads the document; closes the device.
    bool Parse(QIODevice& device);

    // A problem with one element: shown for the first kShownProblems, then
    // counted for FinishProblems. Reading goes on either way.
    void ReportProblem(const QString& text);
    // Shows the count of problems not shown, once, and resets it.
    void FinishProblems();

    std::vector<std::unique_ptr<AmxPart>> parts;
    std::vector<std::unique_ptr<AmxSeam>> seams;
    std::vector<std::unique_ptr<AmxArrangementEntry>> arrangementEntries;

    // The seams as sewing records, field by field, in file order.
    std::vector<SewingRecord> ToSewingRecords() const;

    const QString& GetFilePath() const { return filePath_; }
    const QString& GetFolder() const { return folder_; }
    int GetSelectedSize() const { return selectedSize_; }

    // The steps, public for their tests.
    void ReadSizeIndexes(const QDomElement& size, std::vector<AmxSizeIndex>& list);
    void ReadViews(const QDomElement& views, const std::vector<AmxSizeIndex>& list);
    void ReadParts(const QDomElement& part);
    // The same read straight from the stream, the reader on the part's start
    // tag and left on its end tag: the placements and lines without a tree,
    // the other children through their tree steps, under the tree read's
    // bounds of depth and children. The part is kept only when the stream
    // stayed well formed.
    void StreamParts(QXmlStreamReader& reader);
    std::unique_ptr<AmxElement> ReadElement(const QDomElement& line, int role, int gid,
                                            int mirrorGid);
    void ReadLinkMark(const QDomElement& linkmark, AmxPart& part);
    void ReadInternalLines(const QDomElement& internallines, AmxPart& part);
    void ReadInternalPoint(const QDomElement& internalpnt, AmxPart& part);
    void ReadNotch(const QDomElement& notch, AmxPart& part);
    void ReadButtons(const QDomElement& button, AmxPart& part);
    // A read part's mirror merge and normalising, then the part kept.
    void AdoptPart(std::unique_ptr<AmxPart> part, float ax, float ay, float bx, float by);
    void ReadSewing(const QDomElement& sewing);
    void ReadSideLineRefs(const QDomElement& sideElement, AmxSeamSide& side);
    void ReadArrangement(const QDomElement& arrangement);
    void ApplyArrangement();
    void MarkSidesOnInternalLines();
    bool IsInternalLineIdentity(const ElementIdentity& identity) const;

    // Mirror line of a folded part.
    static AmxElement* FindMirrorStartSegment(const AmxElementList& seamLines, float ax, float ay,
                                              float bx, float by, std::vector<int>& indices);
    static void CollectMirrorSegments(AmxElement* current, const AmxElementList& seamLines,
                                      std::vector<AmxElement*>& collected,
                                      std::vector<int>& indices);
    static bool IsSameDirection(const AmxElement& a, const AmxElement& b);
    static void MergeMirrorSegments(AmxElementList& seamLines,
                                    const std::vector<AmxElement*>& collected,
                                    const std::vector<int>& indices);
    static void RemoveMergedSegments(AmxElementList& seamLines,
                                     const std::vector<AmxElement*>& collected);
    static void MergeMirrorLine(AmxElementList& seamLines, float ax, float ay, float bx,
                                float by);

    // Point clean-up.
    static void NormaliseElements(AmxElementList& list);
    static void NormaliseInternalLines(std::vector<std::unique_ptr<AmxInternalLineGroup>>& groups);
    static void DropJoinPoints(AmxElement& element);
    static void MapPointKinds(AmxElement& element);

private:
    ElementIdentity Identity(int first, int second) const;
    std::unique_ptr<AmxElement> StreamElement(AmxPartStream& stream, int role, int gid, int mirrorGid);
    // Shown now, or once the document has been read whole.
    void Show(const QString& text);
    // The chosen parts cut out of the document, each read by a reader of its
    // own, side by side.
    void ReadPendingParts(const QByteArray& bytes, std::vector<AmxPendingPart>& pending) const;

    int selectedSize_ = -1;
    QString filePath_;
    QString folder_;
    int problemsShown_ = 0;
    int problemsHidden_ = 0;
    bool deferMessages_ = false;
    struct AmxDeferredMessage {
        QString text;
        bool problem = false; // counted against kShownProblems when shown
    };
    std::vector<AmxDeferredMessage> deferred_;
};

class PatternEditor;

// The placement's axis angle, atan2 of its direction (radians). A mirrored
// placement first reflects every point about the vertical line through the
// axis start.
float MirrorAmxPlacementPoints(PatternEditor* editor, std::vector<Vector2>& points,
                               const AmxPosition& placement);

} // namespace Sartorine
