// Shape2D: the 2D outline element of the pattern window (element kind 17 for
// inner shapes, internal lines, holes and sketch strokes; patterns set 15). A
// 2D scene node whose children are further shapes. The working lists (Points,
// Lines, OuterLineStitches, ThickLines) never delete; the owned lists delete
// what the shape was built, copied or read with, while points and lines that
// later edits add belong to the edit's undo snapshot. Segments and memos are
// owned. Shape2DList: a list of shapes, not owning unless its holder says so.
// GUI thread only.
#pragma once

#include "core/FlatSet.h"
#include "core/Vector3.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/Memo.h"
#include "pattern/curves/PointList.h"
#include "pattern/seams/ThickParametricLineList.h"
#include "pattern/shapes/BoundaryEntryIndex.h"
#include "pattern/shapes/BoundingRectangle.h"
#include "pattern/shapes/OutlineDrawArrays.h"
#include "pattern/shapes/OuterLineStitchShape2DList.h"
#include "pattern/shapes/SegmentList.h"
#include "scene/SymmetricElement.h"
#include "scene/Transformer2D.h"

#include <QString>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <type_traits>
#include <vector>

class QColor;
class QPainter;
class QStringList;

namespace Sartorine {

class XmlTextWriter;

class SeamLine;
class SeamLinePairList;
class SeamLinePair;
class ParametricLineForUndo;
class ParametricLine;
class DeforSartorSpring;

class Camera;
class GarmentLink;
class Comment;
class Pattern;
class SegmentSetList;
class ShapeGeometrySnapshot;

// One line of a re-read pattern file's polyline (local positions before the
// caller's matrix).
struct OutlineLineRecord {
    Vector2 start;
    Vector2 end;
    std::vector<Vector2> controls;
};
using OutlineLineRecords = std::vector<OutlineLineRecord>;
struct InterchangeOutline;
struct InterchangeShapeRecord;
struct DisplayState2D;
struct LineEdge;
struct triangulateio;

// The plain fields of the shape record, kept in one block so that resetting
// and copying are one assignment and a reader fills a local block first.
struct Shape2DRecordValues {
    bool IsHole = false;
    // The fold of an internal line shows in the 3D render mesh.
    bool FoldRendering = true;
    float FoldStrength = 1.0f;
    // sin((angle in degrees - 180) / 360 x pi); 0 is flat (180 degrees).
    float FoldAngleSine = 0.0f;
    float StrokeWidth = 1.0f; // mm
    float StrokeColor[4] = {50.0f / 255.0f, 5.0f / 255.0f, 105.0f / 255.0f, 1.0f};
    int LineType = 0; // 0 normal, 1 dotted
    bool SelectWholeOnly = false;
    bool IsCommentLeader = false;
    // The leader's comment in the sketch editor's list, kept as read.
    uint32_t CommentIndex = 0;
};
static_assert(std::is_trivially_copyable_v<Shape2DRecordValues>);

class Shape2D : public Transformer2D, public SymmetricElement, public Shape2DRecordValues {
public:
    // Bit of the draw flags: point markers are drawn.
    static constexpr int DrawPointsFlag = 4;
    // Bit of the draw flags: state 0 takes the caller's colour.
    static constexpr int CallerColourFlag = 0x20;
    // Move modes of MovePoints: end points with the control points that
    // follow them; control points of selected curves only; the selected
    // end points, else the selected control point.
    enum MoveMode { MoveEndPoints = 0, MoveCurveControls = 1, MoveSelectedOnly = 2 };

    Shape2D();
    // A closed or open outline of straight lines through the positions.
    Shape2D(const std::vector<Vector2>& positions, Transformer2D* referenceShape, bool closed,
            bool isHole, bool centre);
    // An outline from positions and point kinds, centred on its box.
    Shape2D(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
            Transformer2D* referenceShape, bool closed, bool isHole);
    // A copy of the source (see CopyFrom).
    Shape2D(Shape2D& source, bool mirrorX, const Vector2& offset, Transformer2D* frameShape,
            bool linked);
    // The mirror image of the source across the axis (see InitMirrored).
    Shape2D(Shape2D& source, const Vector2& axisA, const Vector2& axisB,
            Transformer2D* frameShape);
    // An outline from outline records (see InitFromOutlineRecords); a record
    // set that does not fit leaves the shape empty.
    Shape2D(const std::vector<Vector2>& positions, const std::vector<int>& codes,
            Transformer2D* referenceShape, bool closed, bool isHole,
            const std::vector<ElementIdentity>& lineIdentities);
    Shape2D(const Shape2D&) = delete;
    Shape2D& operator=(const Shape2D&) = delete;
    ~Shape2D() override;

    // Without keepIdentity also the node part, kind 17, name and fold
    // values; always the flags, the colour by kind and the stroke style.
    // Lists, box, segments, memos and wing indices stay.
    void InitDefaults(bool keepIdentity = false);
    // Colour by kind: pattern, hole or other shape.
    void ResetColor();
    // Empties the working lists without deleting, then deletes the memos and
    // everything the owned lists hold.
    void ReleaseOwnedElements();
    // The owned point and line lists become owning copies of the working
    // ones (the end of every build, copy and read).
    void OwnWorkingOutline();

    // Outline builders. With a reference shape the positions are world
    // positions that the shape keeps once attached under it; without one,
    // `centre` puts the shape's origin at its box centre.
    void InitFromPointsStraight(const std::vector<Vector2>& positions,
                                Transformer2D* referenceShape, bool closed, bool isHole,
                                bool centre);
    // kinds: 0 corner point; a positive value marks a control point of a
    // curve of that type.
    void InitFromPoints(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                        Transformer2D* referenceShape, bool closed, bool isHole, bool centre);
    // The same with one list of graded size positions per position; always
    // centred.
    void InitFromSizedPoints(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                             Transformer2D* referenceShape, bool closed, bool isHole,
                             std::vector<std::vector<Vector2>> sizePositions);
    void BuildOutlineLines(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                           Transformer2D* referenceShape, bool closed, bool centre);
    // codes: 0 corner; 1 to 4 control points, a curve starting at any of
    // them and running over the following 2, 3 and 4; the curve type is the
    // first code. Each line made takes the next identity. False, leaving the
    // shape as it was, when the identities do not match the lines the codes
    // make (an exchange file that does not hold together). With reset an
    // existing shape is rebuilt in place, keeping its identity. Given
    // sizePositions (one list per position) grade the points.
    bool InitFromOutlineRecords(const std::vector<Vector2>& positions,
                                const std::vector<int>& codes, Transformer2D* referenceShape,
                                bool closed, bool isHole,
                                const std::vector<ElementIdentity>& lineIdentities, bool reset,
                                const std::vector<std::vector<Vector2>>* sizePositions = nullptr);
    // The source's outline, flags and colour; mirrored in x about its box
    // centre when asked, then moved by the world offset. With a frame shape
    // the copy keeps its world place once attached under the frame. A linked
    // copy remembers its source and has no stitches or thick lines.
    void CopyFrom(Shape2D& source, bool mirrorX, const Vector2& offset, Transformer2D* frameShape,
                  bool linked);
    // The mirror image of the source across the world axis through A and B
    // (the x direction when they coincide); the outline runs the other way
    // round. Memos, stitches and thick lines are not mirrored.
    void InitMirrored(Shape2D& source, const Vector2& axisA, const Vector2& axisB,
                      Transformer2D* frameShape);

    // Scales about a world point; the points stay, the local matrix changes.
    void Scale(const Vector2& factors, const Vector2& centre);
    using Element::Scale;
    // Moves the shape by an offset in world coordinates.
    void Translate(const Vector2& offset);
    using Element::Translate;
    // Turns the shape by degrees (counter-clockwise) about a world point;
    // like Translate, only the local matrix changes.
    void Rotate(float degrees, const Vector2& centre);
    // Rotate about the world position of the shape's own origin.
    void RotateAboutOrigin(float degrees);
    // Maps every outline point and control point (and their size positions).
    void TransformPoints(const Matrix3& m);
    // Children, points and lines get their positions as indices.
    void RenumberChildren() override;

    // Curves, list parameters and boxes; with attachments also the outer-line
    // stitches, thick lines and the seam lines on the same pattern, unless
    // there is no pattern editor or it is synchronising 2D to 3D.
    void UpdateGeometry(bool withAttachments);
    // The boxes of this shape (children first when asked) and of the
    // patterns above it.
    void UpdateBoundingBox(bool withChildren);
    Vector2 GetBoxCentre();
    void UpdateAll() override;
    // The world point with the same local coordinates here as the given
    // world point has at the twin; without a twin the internal check fails
    // and the point comes back unchanged.
    Vector2 MapPointFromTwin(const Vector2& p);
    // The outline in world points, appended: a line's samples, else its two
    // ends.
    static void CollectWorldOutlinePoints(const Shape2D& shape, std::vector<Vector2>& out);
    // Moves the points of the move mode by a world offset; the caller
    // updates the geometry.
    void MovePoints(const Vector2& offset, int mode);
    // The displacement of every point a move of the mode takes (local
    // offset), moving nothing: one per listed point (modes 0 and 2), then one
    // per control point in the order PointList::CollectControlPoints lists
    // them for the mode. A curve with one moving end bends: its control
    // points take a share falling off towards the fixed end. A linked copy
    // takes the mirrored offset for what its source does not move.
    void ComputeMoveOffsets(const PointList& points, std::vector<Vector2>& offsets,
                            const Vector2& offset, int mode);
    // One entry per control point of the line: the offset weighted 1 at the
    // pivot (a selected end, else the line's point nearest pivotPoint) down
    // to 0 at both ends of the line.
    void AppendControlPointOffsets(const Line& line, const Vector2& pivotPoint,
                                   std::vector<Vector2>& offsets, const Vector2& offset) const;
    // Appends the outline lines that end at the point and then the world
    // direction of every line in `lines` at the point.
    void CollectLineDirectionsAt(const Point* point, std::vector<Line*>& lines,
                                 std::vector<Vector2>& directions);

    // ---- Boundary runs, linked transforms and selection operations ----
    // The mesh vertex lies on one of the outline lines.
    bool IsOutlineVertex(int vertex) const;
    // Adds to `run` the vertex and the outline vertices reachable from it in
    // both directions through vertices where the outline bends by at most
    // 20 whole degrees (measured on the pattern's 3D positions with use3D).
    void CollectSmoothBoundaryRun(int vertex, std::set<int>& run, bool use3D);
    // Moves and turns that keep a linked copy in step with its source: a
    // copy whose source is not selected mirrors the motion (a copy of a
    // pattern that is not selected drops its selection and stays).
    virtual void TranslateLinked(const Vector2& offset);
    virtual void MoveSelectedPoints(const Vector2& offset, int moveMode, bool withAttachments);
    virtual void RotateLinked(float degrees, const Vector2& centre);
    // keepPrints is the pattern's: its prints follow its matrix instead of
    // keeping their place in the window.
    virtual void ScaleAndUpdate(const Vector2& factors, const Vector2& centre, bool withAttachments,
                                bool keepPrints = false);
    // A new shape made the selection: its flag and every point and line of
    // it and of its child shapes, which the window draws and Delete takes.
    void SelectWhole();
    // Outline points, lines with their control points, the box handle,
    // stitches and thick lines, then every child shape.
    void Deselect() override;
    // A pattern also runs them on each of its child shapes.
    void SelectAllOuterLineStitches();
    void SelectAllStitchLines();
    void SelectAllHems();
    int CountSelectedLines() const;
    // ---- end of boundary runs, linked transforms and selection ----

    QString GetName() const { return name; }
    void SetName(QString value) { name = std::move(value); }
    // The shape this one is a linked copy of; null when not linked or gone.
    Shape2D* GetLinkedSource() const;
    // Position in the parent pattern's inner shapes; -1 when not listed.
    int GetIndexInPattern() const;
    // Some point, line or control point is selected (or, with the twin, the
    // twin's item at the same index). The element's own selected flag, which
    // the scene tree sets, is apart from it.
    bool HasSelection(bool withTwin);
    // Some outline point or line is selected here and at the same index in
    // the twin; both must have as many points and lines.
    bool SelectionOverlapsTwin(const Shape2D& twin) const;
    // The shape at the same place in the twin pattern's inner shapes; null
    // when the lists differ in length or there is no twin.
    SymmetricElement* GetTwin() override;
    // The hovered position follows the twin's hover.
    void SyncTransformFromTwin();

    // Fold values of internal lines. Setting one stores it and, when the
    // owning pattern is simulated by the current cloth controller, writes it
    // into the solver's bending wings the shape lists (indices past the
    // controller's wings are skipped). The UI setters act on kind 17 only.
    float GetFoldStrength() const { return FoldStrength; }
    int GetFoldStrengthUi() const;
    void SetFoldStrengthUi(int value);
    void SetFoldStrength(float value);
    float GetFoldAngleSine() const { return FoldAngleSine; }
    // Degrees 0..360, rounded to the nearest degree.
    int GetFoldAngleUi() const;
    void SetFoldAngleUi(int degrees);
    void SetFoldAngleSine(float value);
    bool GetFoldRendering() const { return FoldRendering; }
    // Writes the fold strength into the wings of a given controller (the
    // garment loader, once the cloth is built); nothing without one.
    void PushFoldStrength(GarmentLink* controller);

    // Outline segments and triangulation input; a pattern runs each on its
    // inner shapes too. The break parameters: every line's start, the last
    // end, 1 and the lines' extra break positions.
    void CollectBreakParameters();
    // One segment per break interval, each in a new one-element set
    // appended to `sets`.
    void BuildSegments(SegmentSetList& sets);
    void ClearSegments();
    // Empties the junction lists (break parameters, junction pairs, covering
    // seam lines) of every line; a pattern also those of its inner shapes.
    void ClearLineLinks();
    // Binds every segment to the line holding it (the line's segment range
    // with `segmentRange`, else its list range).
    void AssignSegmentsToLines(bool segmentRange);
    // Where a triangulation point came from.
    struct TriangulationPointOrigin {
        int32_t ShapeNumber = 0;
        int32_t LineIndex = 0;
        int32_t SampleIndex = -1; // -1 at a line's start or the outline's end
        int32_t NextPoint = 0;    // the point the segment from this one leads to
        uint8_t Corner = 0;
    };
    // Adds the points and segments the outline gives the triangulator
    // (with holesOnly a pattern counts only its holes of its inner shapes).
    void CountTriangulationInput(int& points, int& segments, bool holesOnly);
    // Writes them in world coordinates at the running numbers, advancing
    // them; the arrays are sized from CountTriangulationInput.
    void AppendTriangulationInput(int& pointNumber, int& segmentNumber, double* points,
                                  int* segments, std::vector<TriangulationPointOrigin>& origins,
                                  int& shapeNumber, bool holesOnly);

    // --- Outline-wide geometry, containment, boundary points and mesh
    // segments (Shape2DGeometry.cpp, Shape2DContainment.cpp,
    // Shape2DSegments.cpp) ---
    // Positions of the source's points and control points (same topology),
    // then curves, parameters and boxes.
    void CopyPointPositionsFrom(Shape2D& source);
    // Selects what is selected in the source (same topology); with
    // deselectFirst this shape and its children are deselected first.
    void CopySelectionFrom(Shape2D* source, bool deselectFirst);
    // Every point that stores a position for the size takes it; then the
    // geometry is updated.
    void SetCurrentSize(int size);
    // The lines' list parameters; recursive reaches a pattern's inner shapes.
    void UpdateLineParameters(bool recursive);
    // Empties every outline line's mesh vertices, flags and springs.
    virtual void ClearLineMeshData();
    // Each line takes the mesh vertices of the segments lying on it, in
    // outline order (a vertex shared with the previous segment once).
    void AssignSegmentVerticesToLines(bool useSamples);
    // Distinct mesh vertices along the outline.
    int CountOutlineVertices() const;
    bool AreSegmentsOrdered() const;
    // A point inside the outline: the centroid of the last non-degenerate
    // triangle of the outline's own triangulation; p stays as given when
    // there is none. FindInteriorPoint triangulates the outline samples,
    // FindInteriorPointOnMesh the parent pattern's numbered boundary points
    // along this shape's segments (a hole of a pattern being meshed).
    void FindInteriorPoint(Vector2& p);
    void FindInteriorPointOnMesh(Vector2& p);
    // Triangulates in ("pzYP") into out, answers the centroid and releases
    // both records.
    static void TriangulateForInteriorPoint(Shape2D& shape, Vector2& p, triangulateio& in,
                                            triangulateio& out);

    // Ray-crossing parity over the closed outline (local coordinates); an
    // open outline contains nothing.
    bool ContainsPoint(const Vector2& p) const;
    // Some outline line of this shape crosses one of the other's.
    bool IntersectsShape(const Shape2D& other) const;
    // The other shape lies wholly outside: its first point is not inside
    // and the outlines do not cross.
    bool IsShapeOutside(const Shape2D& other) const;
    // World points: one (or the midpoint of two consecutive) inside, or one
    // within 0.1 of a line's chord.
    bool TouchesPolyline(const std::vector<Vector2>& points) const;
    // Parity over the boundary-point polylines of the segments, mapped by
    // the inverse world matrix; p in the same mapped coordinates.
    bool IsInsideSegments(const Vector2& p) const;
    // The other shape's segment does not run through this shape's interior.
    bool IsPathOutside(const Segment& segment) const;
    // Within the box widened for the transform handles (world point).
    bool IsNearBoundingBox(const Vector2& p, const Camera& camera) const;

    // Boundary points of every segment appended to the list, the entries to
    // the segments, linked into a chain (a ring when closed).
    void BuildBoundaryPoints(UBPList& list);
    void ClearSegmentPoints();
    // Every outline line lists the segments lying on it.
    void RebuildLineSegmentLists();
    // Adds the mesher segments of the segments not skipped.
    void CountMeshSegments(unsigned& count) const;
    // Writes them (representative indices) and their markers at count,
    // advancing it; the marker is negative for a hole and rises by one per
    // call. fillIndexLists gives each segment its mesh vertex indices.
    void AppendMeshSegments(unsigned& count, int* segments, int* markers, int& marker,
                            bool fillIndexLists);
    // Adds the entries with their representative and segment (the caller
    // sorts the index); with `onlyRoots`, only the entries whose
    // representative it holds.
    void IndexSegmentBoundaryPoints(BoundaryEntryIndex& index,
                                    const FlatSet<const UBP*>* onlyRoots = nullptr);
    // --- The segments as the sync's seam build rebuilds them
    // (Shape2DSeamBuild.cpp); a pattern's inner shapes follow it ---
    // Segments left with fewer than two boundary points go; one of two
    // points merged into one gets its first point back as its own; then
    // every segment is cut at its interior points whose representative
    // carries the seam mark.
    void SplitSegmentsAfterMerge();
    void SplitSegmentsAtSeamMarks();
    // The outline's length along the representatives of the boundary
    // points, kept as the boundary length.
    void UpdateBoundaryLength();
    // Every entry's position along that polyline (0..1) and every line's
    // cached range from the entries of its segments.
    void ComputeBoundaryParameters();
    // Every segment has two points or more; consecutive points of a segment
    // never share a representative nor lie within 0.00001 (internal checks).
    bool CheckBoundaryPoints() const;
    // For every segment without interior points whose two ends are merged
    // with two points of one other segment (not the neighbours sharing its
    // ends), a new pair sewing the segment to that stretch when the stretch
    // runs straight between them (within 0.1) and, on an outline or hole,
    // crosses no other outline point; two points are joined by one pair at
    // most (`joined` keeps them across the shapes of a pattern). The caller
    // owns the pairs; the maps come from IndexSegmentBoundaryPoints. This
    // shape only, as the index.
    void BuildMergedStretchPairs(const BoundaryEntryIndex& index,
                                 std::set<std::pair<const UBP*, const UBP*>>& joined,
                                 SeamLinePairList& out);
    // True when other's stretch from startB forward to endB exists and its
    // length is strictly nearer to that of this shape's stretch from startA
    // forward to endA than the backward stretch's (or there is no backward
    // one). List parameters; lengths from the cached boundary lengths; a
    // stretch of a closed outline may wrap past 1.
    bool PrefersForwardDirection(float startA, float endA, const Shape2D& other, float startB,
                                 float endB) const;
    // --- end of outline-wide geometry ---

    // GL drawing in the 2D window, inside the parent's pushed matrix.
    // `code` is the display-state code, `flags` the draw flags, `colour` the
    // caller's colour (RGB 0..1), `toolMode` the editor's tool mode.
    void Draw(int code, int flags, const Vector3& colour, int toolMode = 0);
    // The scene's pass-and-shader form stays callable beside it.
    using Transformer2D::Draw;
    void DrawOutline(const Vector3& c, float width, int flags, bool smallPoints, bool linesInColour,
                     bool pointsInColour, int toolMode);
    void DrawInColour(const Vector3& c, float width, int flags, int toolMode);
    void DrawSketchStroke(const Vector3& c, float thickness, int flags, int toolMode);
    void DrawPointsAndLines(const DisplayState2D& state);
    // The hovered line, 3 pixels wide in the colour, through the world
    // matrix; nothing without one.
    void DrawHoveredLine(const Vector3& colour);
    // QPainter drawing through the world matrix; highlight 0 plain, 2 and 3
    // emphasised, others lighter.
    virtual void DrawPainter(QPainter* painter, int highlight);
    void DrawOutlinePainter(QPainter& painter, const Vector3& c);
    // The length of every outline line at its middle, in the display unit
    // with two decimals: black on a pattern, blue on a hole, red otherwise.
    virtual void DrawLineLengthsGL();
    virtual void DrawLineLengthsPainter(QPainter* painter);
    // "%1" of a length in millimetres in the display unit, two decimals.
    static QString FormatLineLength(float millimetres);
    // The same text into a caller's buffer (no allocation, for the frame's
    // drawing); the buffer is returned.
    static const char* FormatLineLength(float millimetres, char* out, size_t size);
    // The grey arrow head of a comment leader: a triangle with its tip at
    // `to`, `length` long along from-to and `width` wide at its base (local
    // coordinates, inside the shape's pushed matrix).
    void DrawLeaderArrowHead(const Vector2& from, const Vector2& to, float length, float width);
    // A comment leader's sketch stroke: its lines and points but the first
    // (under the note) in grey, and the arrow head at its tip; nothing when
    // it points into the current note.
    void DrawCommentLeader(int flags);
    // The transform box of a selected shape (black), then the children's
    // overlays; nothing for an inner shape of an entirely selected pattern,
    // whose own box covers it. The mode forms take the pattern window's
    // camera and draw nothing without an editor.
    virtual void DrawOverlayGL(const Camera& camera);
    void DrawOverlayGL(int mode) override;
    // The box of a selected or hovered shape (hover colour when hovered).
    virtual void DrawOverlayPainter(QPainter* painter, const Camera& camera);
    void DrawOverlayPainter(QPainter* painter, int mode) override;
    // The outline lines that lie on the pattern's 3D mesh as strips through
    // the positions (indexed by mesh vertex), one unit towards the viewer
    // with `offset`: in the line colour, or pink when highlighted; in the
    // current colour, and only for a hole when offset; and their length
    // labels in the current colour.
    void DrawLinesOnMesh3D(const Vector3* positions, bool offset, bool highlight) const;
    void DrawOutlineOnMesh3D(const Vector3* positions, bool offset) const;
    void DrawLineLengths3D(const Vector3* positions) const;
    // Every outline point's index field becomes 1 when the point or a
    // selected line ending at it is selected, else 0 (the pattern window
    // reads the marks at once; PointList::UpdateIndices writes positions
    // back).
    void MarkSelectedPoints();
    // The sketch stroke: line type 0 normal, 1 dotted, named by the items;
    // colour without alpha; width in the display unit, a width under 1 mm
    // being ignored.
    void SetLineType(int type) { LineType = type; }
    int GetLineType() const { return LineType; }
    static QStringList GetLineTypeItems();
    void SetStrokeColor(QColor colour);
    QColor GetStrokeColor() const;
    void SetStrokeThickness(float width);
    float GetStrokeThickness() const;

    // --- Line properties of the selected lines (Shape2DLineProperties.cpp).
    // The selected lines, in outline order: selected here or at the same
    // index in the twin. The i-th value of every vector below is the i-th
    // selected line's; a pattern's forms run on its inner shapes too (its
    // values first, then each inner shape's in list order). Strength shows
    // stored / 1,000,000 and ratio percent, both truncated; the length is
    // one value, the selected lines' total rest length in the display unit
    // (none without a selected line). The vector setters take values from
    // the front (one per selected line, one for the length) and consume them;
    // the lines past the values stay. Length and ratio setters give a shape's
    // lines the ratio that makes their total rest length the value; a length
    // change over selected lines of total length 1e-5 mm or less is refused.
    // The running cloth follows at once when the owning pattern's controller
    // is the current one and has simulation data; otherwise only the lines
    // change and the next build applies them.
    void CollectSelectedLines(std::vector<Line*>& out);
    virtual std::vector<bool> GetSelectedLineElastic();
    virtual std::vector<int> GetSelectedLineStrength();
    virtual std::vector<float> GetSelectedLineLength();
    virtual std::vector<int> GetSelectedLineRatio();
    virtual void SetSelectedLineElastic(bool value);
    virtual void SetSelectedLineElasticValues(std::vector<bool> values);
    virtual void SetSelectedLineStrength(int value);
    virtual void SetSelectedLineStrengthValues(std::vector<int> values);
    virtual void SetSelectedLineLength(float value);
    virtual void SetSelectedLineLengthValues(std::vector<float> values);
    virtual void SetSelectedLineRatio(int percent);
    virtual void SetSelectedLineRatioValues(std::vector<int> percents);
    // Stored strengths and ratio fractions, one per selected line from the
    // front, then the cloth refresh.
    void ApplyStrengthValues(std::vector<float> values);
    void ApplyRatioValues(std::vector<float> values);
    // The selected lines' total length under the world matrix, without
    // their ratios.
    float GetSelectedLinesLength();
    // The controller's pass over the garment: the shape's outline lines
    // leave their elastic targets, then write their values into the springs
    // (positions: the pattern's 2D mesh).
    void ResetElasticVertices(std::vector<DeforSartorSpring>* springs);
    void ApplyLinePropertiesToCloth(const std::vector<Vector2>& positions,
                                    std::vector<DeforSartorSpring>* springs);
    // The owning pattern's controller when it is the current one with
    // simulation data, else null.
    GarmentLink* CurrentSimulatingController();
    // The fold shows in the render mesh; the render meshes of the current
    // garment follow unless the cloth is due to be rebuilt (update level
    // 7). SetFoldRendering acts on inner shapes (kind 17) only, the other
    // form on a shape of any kind.
    void SetFoldRenderingAnyKind(bool value);
    void SetFoldRendering(bool value);
    // --- end of line properties

    // --- Splitting a line and inserting points on the hovered line
    // (Shape2DInsertPoints.cpp). SplitLine appends to `pieces` the lines
    // from the line's start through the new points (ordered from the start,
    // on the line) to its end, following the curve as its type allows: a
    // curve through curve points keeps those strictly inside each piece and
    // more than 0.55 (world) from its ends; a quadratic curve's pieces take
    // the controls where the tangent at each point meets the two legs; any
    // other type splits straight. The shape's lists are not touched.
    void SplitLine(Line& line, PointList& newPoints, LineList& pieces);
    // The insertion preview (GL, world coordinates): a marker at every
    // pending position (or the hovered position) and the lengths the split
    // leaves. No allocation: it is drawn every frame while hovering.
    void DrawInsertionPreview(const Vector3& colour);
    // The two lengths the hovered position splits the hovered line into
    // (world mm); -1 and -1 without a hovered line.
    void GetHoverSplitLengths(float& first, float& second) const;
    // No new point would lie within 0.55 (world) of the hovered line's
    // ends.
    bool CanInsertPendingPoints();
    // Replaces the hovered line by its pieces through new points at the
    // pending positions (the hovered position when there are none, which
    // is then added to them): the points go after the line's start point,
    // the pieces in its place, its notches to the nearest piece. The new
    // points and lines are appended to the lists; the replaced line is kept
    // (undo data refers to it).
    void InsertPendingPoints(PointList& newPoints, LineList& newLines, bool select);
    // The insertion with its undo data: the snapshot captures the outline
    // and owns what is made; every seam line (first then second of each
    // pair), outer-line stitch and thick line with an end on the hovered
    // line keeps its place along the outline on the new lines, a copy of
    // its ends from before appended to `undoCopies` (and its pair to
    // `affectedPairs`) once per end, each pair's stitches rebuilt.
    void InsertPointsOnHoveredLine(ShapeGeometrySnapshot& snapshot, SeamLinePairList& pairs,
                                   std::vector<ParametricLineForUndo>& undoCopies,
                                   std::vector<SeamLinePair*>& affectedPairs, bool select);
    // --- end of splitting and inserting

    // --- Merging the two lines at a point (Shape2DMergeLines.cpp).
    // MergeLinesAtPoint: the line ending at the point and the one starting
    // there give way to one curve through their control points and the
    // point, from the first's start to the second's end (appended to
    // `merged`; the two old lines to `removed`, neither deleted); the point
    // leaves the outline, the old lines' notches go to the curve. False,
    // with nothing changed, at the ends of an open outline or without both
    // lines. No trial, no seams.
    bool MergeLinesAtPoint(Point* point, LineList& merged, std::vector<Line*>& removed);
    // The merge at the hovered point with its trial: refused (false,
    // nothing changed, nothing appended) without a hovered point, without
    // an owning pattern, or when a copy of the pattern merged the same way
    // fails the validity check (its messages shown). Otherwise every seam
    // end on the two old lines moves onto the merged line without a jump
    // along the outline (a line's range mapped onto [0, m] or [m, 1], m
    // the point's parameter on it); outer-line stitches and thick lines are
    // not re-attached. Appends one entry of undo data to the first three
    // lists (the point and line lists as they were, and the owning list of
    // the merged line, which the caller takes over) and one per moved seam
    // end to the last four.
    bool MergeLinesAtHoveredPoint(SeamLinePairList& pairs, std::vector<PointList>& pointsBefore,
                                  std::vector<LineList>& linesBefore,
                                  std::vector<LineList*>& mergedLines,
                                  std::vector<ParametricLine*>& movedSeamLines,
                                  std::vector<Line*>& oldLines, std::vector<float>& oldParameters,
                                  std::vector<bool>& movedStarts);
    // --- end of merging

    // --- Outline records (Shape2DOutlineRecordCompare.cpp).
    // The positions of the 0 flags of a flattened outline record (end
    // points, each followed by its line's control points), and per end point
    // the number of control-point entries after it (appended).
    static void SplitCurveFlags(const std::vector<int>& flags, std::vector<unsigned>& endPointPositions,
                                std::vector<unsigned>& runs);
    // True unless every line's identity is in one of the lists, every listed
    // identity is on a line, and the record's end points and control points
    // lie within 0.1 (in x and in y, local) of the shape's.
    bool DiffersFromOutlineRecord(std::vector<Vector2> positions, std::vector<int> flags,
                                  const std::vector<ElementIdentity>& identitiesA,
                                  const std::vector<ElementIdentity>& identitiesB) const;

    // --- Unfolding (Shape2DUnfold.cpp).
    // A closed outline mirrored across its fold line (world axis through the
    // line's ends, x when they coincide): the mirror images of every other
    // point (kind 0, selected as asked) follow the fold's start point in
    // reverse order, joined by mirrored copies of the old lines taken
    // backwards from the one before the fold, which leaves the outline (it
    // stays in the snapshot). The snapshot captures the outline first and
    // owns the new points and lines. Stitches and thick lines on the fold
    // line go. False, nothing touched, for an open outline or a line that
    // is not the shape's.
    bool UnfoldOnLine(ShapeGeometrySnapshot& snapshot, Line* foldLine, bool selectNewPoints);
    // Stitches and thick lines whose start or end line left the outline
    // leave the working lists (not deleted).
    void RemoveOrphanOuterLineStitches();
    void RemoveOrphanThickLines();

    // Binary record (current form). Renumbers points and lines first.
    bool Write(FILE* file);
    // Text record up to version 49, binary from 50; the lines are bound to
    // the pattern's element id, the memos to the pattern and this shape, and
    // every bending-wing index is shifted by the offset. A damaged record
    // (a count or index the file cannot hold, a cut, an unknown block) gives
    // false and leaves the shape as it was. The old outer-line stitches come
    // back as thick lines ahead of the stored ones; the folder is where the
    // stitch block's pictures lie.
    bool Read(FILE* file, unsigned version, Pattern* pattern, const QString& folder = QString(),
              int bendingOffset = 0);

    // --- Outline proximity tests (Shape2DProximity.cpp), all with the
    // closeness tolerance kOutlineCloseness, strict: exactly 0.1 mm passes.
    // Two start points, or two straight lines, of the outline too close
    // (local frame).
    bool HasClosePointsOrLines() const;
    // A straight line of this outline and one of the other's too close
    // (world frame).
    bool HasLinesCloseTo(const Shape2D& other) const;
    // The control polygon of two consecutive lines turns back on itself
    // (the last and first line are not a pair).
    bool HasCloseConsecutiveLines() const;
    // Every line's list parameters run forwards: start below end and above
    // the previous line's start.
    bool HasIncreasingLineParameters() const;
    // --- end of outline proximity tests

    // --- Delete command and exchange form (Shape2DList.cpp)
    // Every point and line selected (an outline without points is not);
    // with children also every child shape that is not locked.
    virtual bool IsEntirelySelected(bool withChildren);
    // Stamps the selected points and the ends of selected lines (own or the
    // twin's at the same place) with the point count as their index; true
    // when at most 1 point of an open or 2 of a closed outline would remain.
    // An outline without lines fails the internal check.
    bool MarkSelectedForDeletion();
    // Takes out (not deleted) the points the marks name and the lines that
    // are selected or touch them, joins the remaining points with new
    // straight lines (handed out in `newLines`, an owning list the caller
    // keeps; the working list borrows them), puts the removed lines' notches
    // back on the nearest line and drops the stitches and thick lines that
    // lost a line (Shape2DDeletePoints.cpp).
    void DeleteMarkedPoints(LineList*& newLines);
    // Take out (not deleted) the stitches, and the thick lines, whose start
    // or end line is no longer a line of the outline.
    void DropStitchesOfRemovedLines();
    void DropThickLinesOfRemovedLines();
    // Each position becomes a notch of the nearest line of `lines`.
    void ReattachNotches(const std::vector<Vector2>& positions, LineList& lines);
    // Some outer-line stitch, or thick line, is selected.
    bool HasSelectedStitch();
    bool HasSelectedThickLine();
    // With a selected one: the shape and a copy of its whole list are
    // appended, then the selected ones leave the working list (not deleted).
    void ExtractSelectedStitches(std::vector<Shape2D*>& shapes,
                                 std::vector<OuterLineStitchShape2DList>& before);
    void ExtractSelectedThickLines(std::vector<Shape2D*>& shapes,
                                   std::vector<ThickParametricLineList>& before);
    // The outline's exchange element; as an inner shape wrapped in
    // "InternalShape" with its identity, hole flag and matrix.
    // A graded shape writes one point list per size name.
    void WriteXml(XmlTextWriter& writer, bool asInnerShape,
                  const std::vector<QString>& sizeNames = {});
    // The matrix as the exchange element's six attributes "R0" to "Y".
    void WriteXmlPlacement(XmlTextWriter& writer) const;
    // A fresh outline from an exchange record: the hole flag when asked,
    // the record's identity, the given matrix and outline. False, leaving
    // the shape as it was, when the outline does not hold together.
    bool InitFromInterchangeRecord(const InterchangeShapeRecord& record, const Matrix3& matrix,
                                   const InterchangeOutline& outline, bool setHole, bool isHole,
                                   uint8_t lineOption);
    // The same for a shape whose exchange file was read again; nothing
    // happens unless the record's identity (both integers, first flag) is
    // the shape's. The before-state goes to the snapshot, which then owns
    // the replaced points and lines; stitches and thick lines stay. Sets
    // `changed` when the hole flag or the outline differ.
    bool UpdateFromInterchangeRecord(const InterchangeShapeRecord& record, const Matrix3& matrix,
                                     const InterchangeOutline& outline, bool setHole, bool isHole,
                                     uint8_t lineOption, bool& changed,
                                     std::vector<ShapeGeometrySnapshot>& snapshotList,
                                     ShapeGeometrySnapshot& snapshot, unsigned sizeIndex);
    // --- end of delete command and exchange form

    // ---- Point removal (Shape2DPointRemoval.cpp) ----
    // The hovered point is an outline corner that may go: not an end of an
    // open internal line.
    bool CanRemoveHoveredPoint();
    // Removes an outline corner and puts one cubic curve through the old
    // shape in place of its two lines (appended to newLines; the two old
    // lines go to removedLines, the point leaves the list; neither is
    // deleted). Notches on the old lines move to the new one. False, with
    // nothing changed, at an end of an open outline or without both lines.
    bool RemovePointJoiningLines(Point* point, LineList& newLines, std::vector<Line*>& removedLines);
    // Hangs each local position on the nearest line of the list (the first
    // of equally near ones) as an attached parameter.
    void AttachPointsToNearestLines(const std::vector<Vector2>& positions, LineList& lines);

    // --- Outline rebuild from line records (Shape2DPointRemoval.cpp)
    // The outline becomes polyline `row` of the records, every position
    // taken through the matrix: the existing lines are reused in order (the
    // surplus leaves the list, missing ones are made), each takes its new
    // ends and control points (a cubic curve, straight without any). The
    // before-state goes to a snapshot appended to `snapshots`, which owns
    // the new points and lines; restoring it gives the old outline back.
    // `counter` grows by 0 + 1 + ... + (n - 1); identities stay.
    void RebuildOutlineFromLineRecords(const std::vector<OutlineLineRecords>& polylines,
                                       size_t row, int& counter,
                                       std::vector<ShapeGeometrySnapshot>& snapshots,
                                       const Matrix3& matrix);
    // --- end of outline rebuild

    // --- Selecting what the pick found (Shape2DPickedSelection.cpp)
    // The hovered point and line, or without either every point and line
    // (and then the children, each toggled after a deselect unless toggle).
    // whole: the document is deselected first (unless toggle) and the whole
    // outline selected.
    void SelectPicked(bool toggle, bool whole);
    void SelectItems(const std::vector<Point*>& points, const std::vector<Line*>& lines,
                     bool toggle, bool whole);
    // The curve-point tool: the hovered point, or the hovered line's
    // control points made editable (a one-control-point curve's selected).
    void SelectHoveredForCurveEdit();
    // A curve point at the hovered position of the hovered line (which must
    // be set): into a cubic curve's control points in curve order, else the
    // line becomes a cubic curve through it alone. Refused (false, nothing
    // changed) within 0.55 of a cubic curve's control point or of another
    // line's ends. The line keeps the point; when asked to select it, the
    // whole document is deselected first (also on a refusal).
    bool AddCurvePointAtHover(Point*& out, bool select);
    // The selected flag follows the points and lines: set while any is.
    void SyncSelectedFlag();
    // With any point, line or control point selected: one snapshot with
    // their bits (restored by the shapes' restorer).
    void CollectSelectionSnapshots(std::vector<SelectionSnapshot>& out) override;
    // This shape when it is selected (its flag, or any point or line), else
    // its selected outer-line stitches and thick lines; then each child the
    // same way. Appends only.
    void CollectSelected(std::vector<Element*>& out) override;
    // The part of a snapshot beyond the outline's bits (a pattern's
    // particles); called by the shapes' restorer.
    virtual void RestoreParticleSelection(const SelectionSnapshot& /*snapshot*/) {}
    // Highlight marks, this shape and then its children: every mark set,
    // every mark cleared, the selected points and lines marked (nothing
    // cleared). MarkHovered marks this shape's hovered item, or all of it
    // with nothing hovered.
    void MarkAllPointsAndLines();
    void ClearPointAndLineMarks();
    void MarkSelectedPointsAndLines();
    void MarkHovered();
    // The rectangle between the world corners a and b: the whole outline
    // when the box (shrunk by 12 view units) lies inside, else (unless
    // wholeOnly) the points strictly inside and the lines whose extent lies
    // inside. True when something is to be selected.
    bool CollectInRect(const Vector2& a, const Vector2& b, std::vector<Point*>& points,
                       std::vector<Line*>& lines, bool wholeOnly, const Camera& camera);
    // The box, shrunk by the tolerance (world units) on every side, lies
    // inside the rectangle between the world corners a and b.
    bool LiesInsideRectangle(const Vector2& a, const Vector2& b, float tolerance) const;
    // --- end of selecting what the pick found

    // --- Pieces for outline snapping (Shape2DSnapEdges.cpp); world
    // positions, boundary set on patterns and holes, a pattern's inner
    // shapes after its own lines. CollectEdges: every line's pieces, or
    // (allLines false) only those of lines that neither the selection nor
    // their neighbours' selection touch. CollectMovingEdges: the lines
    // that move with the selection and their neighbours. AddLineEdges: one
    // line's pieces with their moving-ends code; returns how many.
    static void CollectEdges(Shape2D* shape, std::vector<LineEdge>& edges, bool allLines,
                             int32_t startIndex);
    static void CollectMovingEdges(Shape2D* shape, std::vector<LineEdge>& edges,
                                   int32_t startIndex, bool controlPoints);
    static int AddLineEdges(std::vector<LineEdge>& edges, Shape2D* shape, Line* line,
                            LineList* lines, const Matrix3& matrix, uint32_t lineIndex,
                            uint8_t boundary, int32_t index, bool controlPoints);

    // --- Picking and partial deletes (Shape2DPicking.cpp)
    // The shape or a descendant at the world position: children first (the
    // topmost), then the outline (flags 1 points, 2 with control points,
    // 4 lines), then the area inside it (flag 0x10). Locked shapes are not
    // answered; a locked pattern passes on its children's hits and answers
    // by area only in the tools that draw inside it. Sets the hover fields.
    Transformer* PickShape(const Vector2& position, float tolerance, bool wholeShape, int flags,
                           Camera* camera) override;
    // The shape (or descendant) whose outline line passes nearest, that
    // line hovered; a locked shape answers only a pattern's child. An
    // answer at FLT_MAX means nothing was near.
    Transformer* PickNearestShape(const Vector2& position, float tolerance, float* distance,
                                  Camera* camera) override;
    // Points, control points and lines of this shape alone.
    bool PickOutline(const Vector2& position, float tolerance, int flags, Camera* camera);
    bool PickPoint(const Matrix3& world, const Vector2& position, const Vector2& local,
                   float tolerance, bool withControlPoints);
    bool PickLine(const Vector2& position, float tolerance, Camera* camera);
    // PickLine however far the pointer is from the shape's box.
    bool PickLineUnbounded(const Vector2& position, float tolerance);
    // The shape (or descendant) with the nearest outline line, without the
    // box limit for the shape itself.
    Transformer* PickNearestPoint(const Vector2& position, float tolerance, float* distance,
                                  Camera* camera) override;
    // A stitch-line band under the pointer: the hovered thick line and its
    // part (1 start, 2 end, 3 band). A line already hovered stays so, only
    // its part follows the pointer.
    bool PickThickLine(const Vector2& position, float tolerance);
    // Appends a snapshot of the working lists when the delete takes part of
    // the outline and leaves enough of it (the marks of
    // MarkSelectedForDeletion stay).
    void PushSnapshotForPartialDelete(std::vector<ShapeGeometrySnapshot>& snapshots);
    // Every point and line of this shape selected (children untouched).
    void SelectAllPointsAndLines();
    // The delete command takes the shape away whole: entirely selected, or
    // so selected that too few points would remain (stamps the marks).
    bool IsConsumedByDelete();
    // --- end of picking and partial deletes

    // Working outline: corner points in outline order, and the lines.
    PointList Points{false};
    LineList Lines;
    PointList OwnedPoints{false};
    LineList OwnedLines;
    OuterLineStitchShape2DList OwnedOuterLineStitches{false};
    OuterLineStitchShape2DList OuterLineStitches{false};
    ThickParametricLineList OwnedThickLines{false};
    ThickParametricLineList ThickLines{false};
    BoundingRectangle Box;
    bool Visible = true;
    Point* HoveredPoint = nullptr;
    Line* HoveredLine = nullptr;
    ThickParametricLine* HoveredThickLine = nullptr;
    int HoveredThickLinePart = 0; // 1 start end, 2 end end, 3 body
    float HoveredParameter = 0.0f;
    Vector2 HoveredPosition; // local
    // Where new points go on the hovered line; empty: the hovered position.
    std::vector<Vector2> PendingInsertPositions;
    float HoverDistance = FLT_MAX;
    SegmentList Segments{true};
    FlatSet<float> BreakParameters;
    int UpdateLevel = 7;
    std::vector<int32_t> BendingWingIndices;
    bool HoverHighlight = false;
    bool HidePoints = false;
    Vector3 Color;
    MemoList Memos;
    bool AnchorInComment = false;
    Sartorine::Comment* Comment = nullptr; // the note a leader belongs to; not owned
    bool IsStroke = false;      // a freehand stroke of a sketch layer
    bool IsLeaderCopy = false;  // a drag's preview copy of a leader line
    bool WholeShapeMark = false; // the hover marks the shape as a whole
    int MirrorSourceNumber = 0;
    bool SplitEqualParts = false;
    int LinkedSourceId = 0;
    bool Locked = false;

protected:
    // The outline becomes the lists' points and lines, which are taken over
    // (both lists are left empty); the hover links to the old ones go.
    void TakeOutline(PointList& newPoints, LineList& newLines);
    // The record's local matrix (see Transformer2D::ReadTransform); the
    // shape keeps its own until the caller takes the one read.
    bool ReadRecordMatrix(FILE* file, unsigned version, Matrix3& read);

private:
    // Steps of PickLine after the box test: the nearest line hovered when
    // within the tolerance.
    bool PickNearestLine(const Vector2& position, float tolerance);
    // Selects the thick lines of the style, here and (for a pattern) on
    // every child shape.
    void SelectThickLinesOfStyle(uint32_t style);
    // The wing values of the fold setters, for the current controller.
    void PushFoldValue(bool strength);
    // ReleaseOwnedElements without the memos: builders start from here.
    void ReleaseOwnedOutline();
    // Defaults and one new point per position, for the builders.
    void StartOutline(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                      std::vector<std::vector<Vector2>> sizePositions, bool isHole);
    // One line of the outline walk between two points of Points.
    void AppendSpan(unsigned start, unsigned end, int type, const ElementIdentity& identity);
    // Steps of the builders after the walk: the control points leave Points,
    // placement, ownership, geometry and colour.
    void FinishOutline(Transformer2D* referenceShape, bool centre);

    // What DrawPointsAndLines draws from, kept between draws for its
    // capacity.
    OutlineDrawArrays outlineArrays_;
};

// True when every boundary point under the segments of seamLineB lies
// within 0.1 of the straight run between the representatives of p and q
// and, when seamLineA lies on a pattern outline or a hole, none but p and q
// themselves is a point of a pattern outline or hole. Collects seamLineB's
// segments (point mode).
bool IsStraightSeamRun(UBP* p, UBP* q, const SeamLine& seamLineA, SeamLine& seamLineB);

class Shape2DList : public TransformerVector<Shape2D*> {
public:
    explicit Shape2DList(bool owns = false) : TransformerVector<Shape2D*>(owns) {}

    void Draw(int code, int flags, int toolMode = 0);
    // The count, then every shape's binary record.
    bool Write(FILE* file) const;
    // Text form up to version 49, binary from 50. The shapes become children
    // of the pattern when one is given. A damaged record appends nothing.
    bool Read(FILE* file, unsigned version, Pattern* pattern, const QString& folder = QString(),
              int bendingOffset = 0);

    // --- Shape list operations (Shape2DList.cpp)
    // Takes out of the list and their parent the unlocked shapes a delete
    // consumes whole (entirely selected, or too few points left).
    void RemoveDeletedShapes();
    // The first shape with the identity's two integers and first flag.
    Shape2D* FindByIdentity(ElementIdentity identity) const;
    // The centre of the shapes' stored boxes; (0, 0) for no shapes.
    Vector2 GetBoundingBoxCentre() const;
    // A corner, side or the centre of the world box of every outline point,
    // by transform-box handle; (0, 0) for an unknown handle.
    Vector2 GetAnchorPoint(int handle) const;
    // Every shape's exchange element as an inner shape.
    void WriteXml(XmlTextWriter& writer, const std::vector<QString>& sizeNames = {}) const;
    // One new shape per record, appended and made a child of the pattern.
    void AddShapesFromRecords(const std::vector<InterchangeShapeRecord>& records,
                              Pattern* pattern);
    // Updates the shapes the records name (their before-states into the
    // pattern snapshot's children), adds those no shape matches, and
    // removes the shapes no record names unless their identity's second
    // flag keeps them. `changed` is set when anything changed.
    void MergeFromRecords(const std::vector<InterchangeShapeRecord>& records, Pattern* pattern,
                          bool& changed, std::vector<ShapeGeometrySnapshot>& snapshotList,
                          ShapeGeometrySnapshot& patternSnapshot, unsigned sizeIndex);
    // --- end of shape list operations
};

} // namespace Sartorine
