// Line: one edge of a 2D pattern outline, straight or curved by control points
// (five curve types), with its sample polyline, list range, mesh data and pins.
// Held by a LineList; owns the control points and pins it made. GUI thread.
#pragma once

#include "core/Element.h"
#include "core/Failure.h"
#include "core/Matrix3.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "pattern/curves/Point.h"
#include "pattern/curves/PointList.h"
#include "sewing/Pin.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class QString;

namespace Sartorine {

class XmlTextWriter;

class DeforSartorSpring;
class LineList;
class Line;
class SeamLinePair;
struct DisplayStatePointLine;
struct GradedLineRecord;
class ParametricLine;
class RecordReader;
class RecordWriter;
class Segment;
struct VirtualSeamPointPair;

// A position kept on a line by its local parameter.
struct AttachedParameter {
    Line* line = nullptr; // null stands for the origin
    float parameter = 0.0f;

    // The notch mark: a red tick of 2 x halfLength across the line.
    void Draw(float halfLength) const;
};

// The plain state of a line in one list: reset, copy and the record reader
// all go through it.
struct LineValues {
    int type = 0; // a Line::CurveType, STRAIGHT by default
    bool selected = false;
    bool curveEditActive = false;
    bool controlPointPicked = false;
    bool controlPointMarked = false;
    bool marked = false;
    bool elastic = false;
    float ratio = 0.8f;
    float strength = 1000000.0f;
    bool seamTaping = false;
};

class Line : public LineValues {
public:
    enum CurveType : int {
        STRAIGHT = 0,
        QUADRATIC_CURVE = 1,
        CUBIC_CURVE = 2,
        CUBIC_BEZIER = 3,
        CIRCULAR_ARC = 4,
    };

    Line();
    // Straight line.
    Line(Point* start, Point* end, const ElementIdentity& identity);
    // Curved line through new control points at `positions`; straight when
    // there are none.
    Line(Point* start, Point* end, const std::vector<Vector2>& positions, int type,
         const ElementIdentity& identity, const ElementIdentity& second);
    // Line from the points of a list between two indices; an end index of 0
    // or below the start index wraps past the end of the list.
    Line(const PointList& points, unsigned startIndex, unsigned endIndex, int type,
         const ElementIdentity& identity, const ElementIdentity& second);
    // Mirrored copy of `source` across the axis through axisA with the
    // direction from axisB to axisA, taken in the world space of the shape
    // whose world matrix and inverse are given.
    Line(const Matrix3& toWorld, const Matrix3& fromWorld, const Line& source, Point* start,
         Point* end, const Vector2& axisA, const Vector2& axisB);
    Line(const Line&) = delete;
    // Fills a line with a copy of another: the same end points, new copies of
    // the control points and pins. Mesh data is not copied.
    Line& operator=(const Line& other);
    virtual ~Line();

    // Construction.
    void Reset();
    void SetEndPoints(Point* start, Point* end, int type, const ElementIdentity& identity);
    // `sizePositions` (optional) holds one list per position.
    void SetFromPositions(Point* start, Point* end, const std::vector<Vector2>& positions,
                          int type, const ElementIdentity& identity,
                          const ElementIdentity& second,
                          const std::vector<std::vector<Vector2>>* sizePositions = nullptr);
    // The point stays owned by whoever handed it in.
    void ConvertToQuadratic(Point* controlPoint);
    void SetCurveEditActive();
    bool HasSelection() const;
    // 0 start, 1..n control points, n + 1 end, null beyond.
    Point* GetPointByIndex(unsigned i) const
    {
        const unsigned n = static_cast<unsigned>(controlPoints.size());
        if (i == 0) return start;
        if (i <= n) return controlPoints[i - 1];
        if (i == n + 1) return end;
        return nullptr;
    }
    bool IsCurved() const { return type != STRAIGHT; }

    // Curve evaluation. UpdateCurve rebuilds the samples; the line list then
    // assigns the list range and rebuilds the parameter table, after which
    // the queries by parameter are valid.
    void UpdateCurve();
    void BuildParameterTable(const Matrix3& transform);
    float GetLength(const Matrix3& transform) const;
    Vector2 GetPointAt(float t) const;
    // The sample point after the local parameter, which gives a notch its
    // direction: a straight line's end for t <= 0 and its start otherwise; a
    // curve's first sample for t <= 0, its last for t >= 1, else the first
    // sample whose parameter exceeds t.
    Vector2 GetSamplePointAfter(float t) const;
    unsigned FindSampleSegment(float t) const;
    // Inline: the seam steps read both ends of every seam line many times.
    float ToListParameter(float t) const
    {
        if (!(listEnd >= listStart)) stAssert(false, __FILE__, __LINE__);
        if (t == 0.0f) return listStart;
        if (t == 1.0f) return listEnd;
        return (1.0f - t) * listStart + t * listEnd;
    }
    // The local parameter of a list parameter within the line's range.
    float FromListParameter(float u) const;
    // lo..hi lies within the list range, or with `second` the range kept
    // for segments.
    bool ContainsRange(float lo, float hi, bool second) const;

    // Geometric queries (millimetres).
    void FindNearestPoint(const Vector2& point, Vector2& nearest, float& t) const;
    // The local parameter of the line's point nearest control point i; a
    // line without that control point or without samples fails the internal
    // check and gives 0.
    float GetControlPointParameter(unsigned i) const;
    unsigned FindCurvePointIndex(const Vector2& point) const;
    unsigned CountRayCrossings(const Vector2& point) const;
    bool IntersectsLine(const Line& other, const Matrix3& thisTransform,
                        const Matrix3& otherTransform) const;

    // Control-point editing and proximity tests; distances in the caller's
    // transformed coordinates.
    bool GetMeshSegment(unsigned i, uint32_t& first, uint32_t& second) const;
    void DeleteSelectedControlPoint();
    void DeleteControlPoints(const std::vector<unsigned>& numbers);
    float GetParameterOfControlPoint(unsigned i) const;
    bool IsStraight() const;
    bool IsParameterNearEnd(const Matrix3& transform, float t) const;
    bool IsParameterNearAnyPoint(const Matrix3& transform, float t) const;
    void GetBounds(const Matrix3& transform, Vector2& min, Vector2& max) const;
    bool HasSelectedControlPoint() const;
    // Its start, end or a control point is selected.
    bool HasSelectedPoint() const;
    // The line keeps (and deletes at its end) a control point handed to it;
    // records that take the point out and put it back own nothing.
    void AdoptControlPoint(Point* p);
    void CollectGuidePoints(std::vector<Vector2>& out) const;
    Vector2 GetReferencePointAt(float t) const;
    void EvaluateAttachedPoints(std::vector<Vector2>& out) const;
    // Cubic spline through new control points at transform * position; they
    // go to `list` when given, else the line owns them.
    void SetCubicFromPositions(Point* start, Point* end, const std::vector<Vector2>& positions,
                               const Matrix3& transform, PointList* list = nullptr);

    // Mesh data: the line's mesh vertices in 3D (positions indexed by mesh
    // vertex number) and the cloth properties it writes into the solver
    // springs between them. A null spring array changes only the line; spring
    // indices past its end (a damaged file) are skipped.
    void BuildMeshParameterTable(const std::vector<Vector3>& positions);
    unsigned FindMeshSegment(float t) const;
    Vector3 GetMeshPointAt(float t, const std::vector<Vector3>& positions, uint32_t& first,
                           uint32_t& second) const;
    void FindNearestMeshPoint(const Vector2& point, const std::vector<Vector2>& positions,
                              Vector2& nearest, float& t) const;
    void SetElastic(bool value, std::vector<DeforSartorSpring>* springs);
    void SetRatio(const std::vector<Vector2>& positions, float value,
                  std::vector<DeforSartorSpring>* springs);
    void SetStrength(const std::vector<Vector2>& positions, float value,
                     std::vector<DeforSartorSpring>* springs);
    void SetSeamTaping(const std::vector<Vector2>& positions, bool value,
                       std::vector<DeforSartorSpring>* springs);
    void ResetElasticSprings(std::vector<DeforSartorSpring>* springs) const;

    // Makes the line from one graded record, its end points taken from the
    // shape's points (an end index past the list means point 0); marks the
    // shape points that copy its control points with the curve type. False,
    // leaving the line reset, when an index lies outside `shapePoints`.
    bool InitFromLineRecord(const GradedLineRecord& record, unsigned startIndex,
                            unsigned endIndex, PointList& shapePoints, bool closed, bool isLast,
                            const ElementIdentity& shapeIdentity);

    // Junctions with other lines of the pattern. HasEqualPair: a pair of
    // this line joins the same two lines (either order) at an equal
    // parameter on either side.
    bool HasEqualPair(const VirtualSeamPointPair& pair) const;
    // Pairs consecutive unused junction pairs shared with the same other line
    // into seam pairs appended to `out`; the pairs used are marked.
    void CreateSeamPairsFromContacts(std::vector<SeamLinePair*>& out);

    // Drawing (GL context current). DrawGL draws the line in the pattern
    // window; DrawRangeGL sends the vertex pairs of the part from local
    // parameter a to b into the caller's glBegin(GL_LINES).
    void DrawGL(const DisplayStatePointLine& style) const;
    void DrawRangeGL(float a, float b) const;
    // The pieces of DrawGL for batched outlines: the state index of the
    // style's colours the line strokes with, the size index of a state, the
    // stroke as GL_LINES vertex pairs appended to `out`, and the control
    // point dots drawn after the stroke (HasControlDots: any under `style`).
    int StrokeState(const DisplayStatePointLine& style) const;
    static int StrokeWidthIndex(int state);
    void AppendStrokePairs(std::vector<Vector2>& out) const;
    bool HasControlDots(const DisplayStatePointLine& style) const;
    void DrawControlDotsGL(const DisplayStatePointLine& style) const;
    // The mesh vertices, indices into `positions`, as a line strip; moved
    // one unit towards the viewer along `viewDirection` when asked.
    // Moves the vertices one unit towards the viewer of the current camera
    // when asked.
    void DrawPolylineStrip(const Vector3* positions, bool towardsViewer) const;
    void DrawPolylineStrip(const Vector3* positions, bool towardsViewer,
                           const Vector3& viewDirection) const;
    // Writes the length in the display unit at the middle of the mesh
    // vertices, with the shared 3D label font.
    void DrawLengthLabel(const Vector3* positions, const Matrix3& transform) const;
    // The length label's anchor (middle of the mesh vertices) and text in
    // the display unit; false for fewer than two mesh vertices.
    bool GetLengthLabel(const Vector3* positions, const Matrix3& transform, int displayUnit,
                        Vector3& anchor, QString& text) const;

    // Records: text up to version 49, binary from 50. Read fails, leaving the
    // line unchanged, on a damaged record (an end index outside `points`, a
    // count the file cannot hold, an unknown keyword, a record cut short).
    bool Read(FILE* file, unsigned version, const PointList& points, int ownerId);
    bool Read(RecordReader& in, unsigned version, const PointList& points, int ownerId);
    bool WriteBinary(FILE* file) const;
    void WriteBinary(RecordWriter& out) const;
    // `counter` numbers the control points, one each.
    void WriteXml(XmlTextWriter& writer, unsigned& counter) const;

    Point* start = nullptr;
    Point* end = nullptr;
    PointList controlPoints;      // curve order; never owning
    PointList ownedControlPoints; // the control points this line created; owning
    std::vector<float> sampleParameters;
    std::vector<Point> samples;
    float listStart = 0.0f;
    float listEnd = 0.0f;
    ElementIdentity identity;
    PinList pins;      // never owning
    PinList ownedPins; // the pins this line made itself; owning
    uint32_t index = 0;
    std::vector<uint32_t> meshVertices;
    std::vector<bool> meshVertexFlags;
    std::vector<uint32_t> springIndices;
    std::vector<float> meshVertexParameters;
    // Scratch lists of the junction search, emptied once segments are built:
    // break parameters (local, in the order found), the junction pairs on
    // this line (not owned) and the seam lines that cover an end of it.
    std::vector<float> divisionParameters;
    std::vector<VirtualSeamPointPair*> virtualSeamPointPairs;
    std::vector<Segment*> segments;
    std::vector<ParametricLine*> coveringSeamLines;
    std::vector<AttachedParameter> attachedParameters;
    // Points a trace of shapes from lines attached along the line, in
    // order along it; never owning.
    PointList pointsOnLine;
    float secondListStart = 0.0f;
    float secondListEnd = 0.0f;

    // The trace's walks leave this piece toward the candidates (indices
    // into lines) best aligned with it first: by |chord . chord|, largest
    // first, equal keys keeping their order.
    void SortByChordAlignment(const LineList& lines, std::vector<uint32_t>& candidates) const;

private:
    LineValues& Values() { return *this; }
    // ownedControlPoints takes (and owns) every control point it does not
    // hold yet.
    void AdoptControlPoints();
    // Start and end, for lines that are measured and queried as their chord.
    bool HasEnds() const { return start && end; }
    // Curved lines without a polyline of two samples act as their chord.
    bool UsesSamples() const { return type != STRAIGHT && samples.size() >= 2; }
    // Length and parameter table in one pass over the samples.
    float BuildParameterTableAndMeasure(const Matrix3& transform);
    // What deleting the last control point leaves: a straight, unflagged line.
    void BecomeStraight();
    void AddReadControlPoint(Point* p);
    bool ReadText(FILE* file, unsigned version, const PointList& points);
    bool ReadBinary(RecordReader& in, unsigned version, const PointList& points, int& pinCounter,
                    int ownerId);
    void TakeRecordFrom(Line& read);
    float MeshPieceLength2D(const std::vector<Vector2>& positions, size_t i) const;
    void ApplySpringRatio(const std::vector<Vector2>& positions, float r,
                          std::vector<DeforSartorSpring>* springs) const;
    void ApplySpringStrength(const std::vector<Vector2>& positions, float s,
                             std::vector<DeforSartorSpring>* springs) const;

    friend class LineList;
};

// Sample count of one curve piece from its points at parameters 0, 1/3, 2/3
// and 1: 2 to 30.
unsigned ComputePieceSampleCount(const Vector2& p0, const Vector2& p1, const Vector2& p2,
                                 const Vector2& p3);
// Replaces `samples` by those of the natural cubic spline through the knots.
void SampleCubicSpline(const std::vector<Vector2>& knots, std::vector<Point>& samples);
// Chords, start and end tangents of the spline pieces (one entry per piece).
void ComputeSplineTangents(const std::vector<Vector2>& knots, std::vector<Vector2>& chords,
                           std::vector<Vector2>& startTangents, std::vector<Vector2>& endTangents);
// Drops points closer than 0.55 along the path; needs at least 3 points.
void ThinPolyline(const std::vector<Vector2>& points, std::vector<Vector2>& out);
// Bubble sort of keys and indices together, largest key first; neighbours
// swap only when the later key is strictly larger.
void SortByKeyDescending(std::vector<float>& keys, std::vector<uint32_t>& indices);
// One flag per point, true for the points that ThinPolyline drops.
void MarkShortSteps(const std::vector<Vector2>& points, std::vector<bool>& flags);

} // namespace Sartorine
