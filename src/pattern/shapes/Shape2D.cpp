// Construction, ownership, outline building, copying and mirroring,
// transforms, the twin link and the fold values of a shape.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/ColorScheme.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace Sartorine {

namespace {

// Entries of the scheme colours that shapes take by kind.
constexpr int kPatternColour = 3;
constexpr int kInnerShapeColour = 4;
constexpr int kHoleColour = 5;
constexpr float kPi = 3.14159265358979f;

// Elements 6 and 7 of a matrix hold its translation, which the code below also reads and writes
// directly.
Matrix3 Translation(const Vector2& t)
{
    Matrix3 m;
    m[6] = t.x;
    m[7] = t.y;
    return m;
}

// Without a two-dimensional parent this is a plain Matrix3, so the shape's own matrix is its world
// matrix.
Matrix3 ParentInverseWorld(const Transformer* parent)
{
    const auto* up = dynamic_cast<const Transformer2D*>(parent);
    return up ? up->GetInverseWorldMatrix() : Matrix3();
}

// One line the outline walk makes: from point `start` to point `end` of the
// position list, with the points between them as control points when curved.
struct LineSpan {
    // Indices into the position list. The end can be smaller than the start, as in the line that
    // closes an outline at point 0.
    unsigned start, end;
    int type;
};

// The outline walk over point kinds (or, for outline records, point codes).
// Kinds: 0 corner, > 0 control point of a curve of that type. Codes: 0
// corner, 1 to 4 a control point that starts a curve, which runs on over
// codes 2 to 4; other codes make steps that change nothing.
std::vector<LineSpan> PlanOutline(const std::vector<int>& kinds, bool closed, bool codes)
{
    // Position i is where the walk stands and c is the next one. Kinds 0, 2, 2, 0 on a closed
    // outline give a curve of type 2 from 0 to 3 and a straight line from 3 to 0; an open outline
    // gives the curve only.
    std::vector<LineSpan> spans;
    const size_t n = kinds.size();
    // Fewer than two positions make no line: the walk would join a point to
    // itself.
    if (n < 2) return spans;
    auto startsCurve = [&](int k) { return codes ? k >= 1 && k <= 4 : k > 0; };
    auto continuesCurve = [&](int k) { return codes ? k >= 2 && k <= 4 : k > 0; };
    size_t i = 0;
    size_t c = 1;
    // The step count bounds the walk, since a code that is neither a corner nor the start of a
    // curve leaves i and c where they are.
    for (size_t step = 0; step < n; ++step) {
        if (kinds[i] == 0) {
            // Before a control point no line is made here: the curve is added on the next step,
            // from the position before its first control point.
            if (kinds[c] == 0) spans.push_back({unsigned(i), unsigned(c), Line::STRAIGHT});
            i = c;
            c = (c + 1) % n;
        } else if (startsCurve(kinds[i])) {
            // Adding n before subtracting keeps the unsigned index from running below zero: for i
            // = 0 the start is the last position.
            const size_t start = (i + n - 1) % n;
            // A curve runs at most up to position 0, which can be its end but not one of its inner
            // control points.
            for (size_t a = 0; c != 0 && continuesCurve(kinds[c]) && a < n - i; ++a)
                c = (c + 1) % n;
            spans.push_back({unsigned(start), unsigned(c), kinds[i]});
            // The curve ran past the last position (onto point 0 when closed).
            if (c == 0 || c < i) break;
            i = c;
            c = (c + 1) % n;
        }
        // A closed outline is done when the walk stands on point 0 again and c is 1. An open one
        // stops as soon as c wraps to 0, so no line joins its last point to its first.
        if (closed ? c == 1 : c == 0) break;
    }
    return spans;
}

// The direction d must have length 1, or the foot of the perpendicular is misplaced. With the axis
// through (0, 0) along (1, 0), the point (3, 4) has its foot at (3, 0) and maps to (3, -4).
Vector2 MirrorAcross(const Vector2& x, const Vector2& axisA, const Vector2& d)
{
    const float s = (x - axisA).Dot(d);
    const Vector2 foot = axisA + d * s;
    return foot * 2.0f - x;
}

// The pattern is simulated by the document's current cloth controller.
GarmentLink* CurrentControllerOf(const Transformer* pattern)
{
    // Null also when the pattern is not among those of the current garment, so callers send
    // nothing to a cloth that does not hold it.
    GarmentLink* controller = CurrentGarment();
    if (!controller) return nullptr;
    for (const Pattern* p : controller->Patterns())
        if (p == pattern) return controller;
    return nullptr;
}

} // namespace

Shape2D::Shape2D()
{
    Lines.points = &Points;
    OwnedLines.points = &Points;
    InitDefaults(false);
}

Shape2D::Shape2D(const std::vector<Vector2>& positions, Transformer2D* referenceShape, bool closed,
                 bool isHole, bool centre)
    : Shape2D()
{
    InitFromPointsStraight(positions, referenceShape, closed, isHole, centre);
}

Shape2D::Shape2D(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                 Transformer2D* referenceShape, bool closed, bool isHole)
    : Shape2D()
{
    InitFromPoints(positions, kinds, referenceShape, closed, isHole, true);
}

Shape2D::Shape2D(Shape2D& source, bool mirrorX, const Vector2& offset, Transformer2D* frameShape,
                 bool linked)
    : Shape2D()
{
    CopyFrom(source, mirrorX, offset, frameShape, linked);
}

Shape2D::Shape2D(Shape2D& source, const Vector2& axisA, const Vector2& axisB,
                 Transformer2D* frameShape)
    : Shape2D()
{
    InitMirrored(source, axisA, axisB, frameShape);
}

Shape2D::Shape2D(const std::vector<Vector2>& positions, const std::vector<int>& codes,
                 Transformer2D* referenceShape, bool closed, bool isHole,
                 const std::vector<ElementIdentity>& lineIdentities)
    : Shape2D()
{
    // When the identities do not match the planned lines, the shape stays the empty one that the
    // default constructor made.
    InitFromOutlineRecords(positions, codes, referenceShape, closed, isHole, lineIdentities, false);
}

Shape2D::~Shape2D() { ReleaseOwnedElements(); }

// With keepIdentity the transform, kind, name and both fold values outlive the reset; all else set
// here goes back to its default. The elements themselves are not touched, so callers release them
// first.
void Shape2D::InitDefaults(bool keepIdentity)
{
    // Taken before the assignment below overwrites the record values, from which the fold values
    // are then restored.
    const Shape2DRecordValues previous = *this;
    if (!keepIdentity) {
        ResetTransform();
        kind = KindShape2D;
        name = QStringLiteral("Shape2D");
    }
    static_cast<Shape2DRecordValues&>(*this) = Shape2DRecordValues();
    if (keepIdentity) {
        FoldStrength = previous.FoldStrength;
        FoldAngleSine = previous.FoldAngleSine;
    }
    HoveredLine = nullptr;
    HoveredPoint = nullptr;
    HoveredThickLine = nullptr;
    HoveredThickLinePart = 0;
    Visible = true;
    HidePoints = false;
    HoverHighlight = false;
    UpdateLevel = 7;
    BreakParameters.clear();
    PendingInsertPositions.clear();
    ResetColor();
    Comment = nullptr;
    AnchorInComment = false;
    IsStroke = false;
    IsLeaderCopy = false;
    WholeShapeMark = false;
    MirrorSourceNumber = 0;
    SplitEqualParts = false;
    Locked = false;
    LinkedSourceId = 0;
}

// The kind is tested before the hole flag, so a pattern has the pattern colour whatever that flag
// says. Call it again after a change to either, as FinishOutline does.
void Shape2D::ResetColor()
{
    if (kind == KindPattern) {
        Color = SchemeColors[kPatternColour];
    } else if (IsHole) {
        Color = SchemeColors[kHoleColour];
    } else {
        Color = SchemeColors[kInnerShapeColour];
    }
}

// The working lists hold the same pointers as the owning ones. They and the hover pointers are
// emptied without deleting, and then each element is deleted once through its owning list.
void Shape2D::ReleaseOwnedElements()
{
    HoveredPoint = nullptr;
    HoveredLine = nullptr;
    HoveredThickLine = nullptr;
    Points.elements.clear();
    Lines.elements.clear();
    OuterLineStitches.elements.clear();
    ThickLines.elements.clear();
    Memos.memos.clear();
    // Lines first: their control points and pins go with them, their end
    // points stay with OwnedPoints.
    OwnedLines.Clear(true);
    OwnedPoints.Clear(true);
    OwnedOuterLineStitches.Clear(true);
    OwnedThickLines.Clear(true);
}

// Only the pointers are copied: both lists then name the same objects, and the owning ones delete
// them. What the owning lists held before is overwritten without being deleted, so it must have
// been released already.
void Shape2D::OwnWorkingOutline()
{
    OwnedPoints.elements = Points.elements;
    OwnedPoints.ownsElements = true;
    OwnedLines.elements = Lines.elements;
    OwnedLines.points = Lines.points;
    OwnedLines.totalLength = Lines.totalLength;
    OwnedLines.boundaryLength = Lines.boundaryLength;
    OwnedLines.ownsElements = true;
}

void Shape2D::InitFromPointsStraight(const std::vector<Vector2>& positions,
                                     Transformer2D* referenceShape, bool closed, bool isHole,
                                     bool centre)
{
    InitFromPoints(positions, std::vector<int>(positions.size(), 0), referenceShape, closed, isHole,
                   centre);
}

void Shape2D::InitFromPoints(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                             Transformer2D* referenceShape, bool closed, bool isHole, bool centre)
{
    StartOutline(positions, kinds, {}, isHole);
    BuildOutlineLines(positions, kinds, referenceShape, closed, centre);
}

void Shape2D::InitFromSizedPoints(const std::vector<Vector2>& positions,
                                  const std::vector<int>& kinds, Transformer2D* referenceShape,
                                  bool closed, bool isHole,
                                  std::vector<std::vector<Vector2>> sizePositions)
{
    StartOutline(positions, kinds, std::move(sizePositions), isHole);
    BuildOutlineLines(positions, kinds, referenceShape, closed, true);
}

// First half of building: old elements go, defaults come back and the points are made. The points
// stay without an owner until FinishOutline hands them to the owning lists.
void Shape2D::StartOutline(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                           std::vector<std::vector<Vector2>> sizePositions, bool isHole)
{
    ST_ASSERT(kinds.size() == positions.size());
    // Builders start from an empty outline.
    ReleaseOwnedOutline();
    InitDefaults(false);
    Points.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        std::vector<Vector2> sizes;
        // A size list shorter than the positions leaves the remaining points without graded
        // positions.
        if (i < sizePositions.size()) sizes = std::move(sizePositions[i]);
        const int k = i < kinds.size() ? kinds[i] : 0;
        Points.push_back(new Point(positions[i], false, k, std::move(sizes)));
    }
    // Set after InitDefaults, and in time for the colour that FinishOutline chooses.
    IsHole = isHole;
}

void Shape2D::BuildOutlineLines(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                                Transformer2D* referenceShape, bool closed, bool centre)
{
    (void)positions;
    // Padded with corners, or cut, to the number of points, because the planned spans index into
    // Points.
    std::vector<int> k(kinds);
    k.resize(Points.size(), 0);
    Points.UpdateIndices();
    Lines.points = &Points;
    for (const LineSpan& span : PlanOutline(k, closed, false))
        AppendSpan(span.start, span.end, span.type, ElementIdentity());
    FinishOutline(referenceShape, centre);
}

// Lines are added in the order of the plan, which is how the identities of outline records find
// their lines. A straight line shares its two end points with the list, while a curve is given the
// list and the range.
void Shape2D::AppendSpan(unsigned start, unsigned end, int type, const ElementIdentity& identity)
{
    if (type == Line::STRAIGHT) {
        Lines.push_back(new Line(Points[start], Points[end], identity));
    } else {
        auto* line = new Line(Points, start, end, type, identity, ElementIdentity());
        // The curve constructor takes the first number from its owner.
        line->identity = identity;
        Lines.push_back(line);
    }
}

// Last half of building: drops the control points the curves have copied, places the shape, hands
// the outline to the owning lists and updates the geometry. The order matters: points deleted here
// must not reach OwnedPoints.
void Shape2D::FinishOutline(Transformer2D* referenceShape, bool centre)
{
    // The curves made copies of their control points: only corner points
    // stay (and point 0 always, as do points that some line ends at).
    std::unordered_set<const Point*> ends;
    ends.reserve(Lines.size() * 2);
    for (const Line* line : Lines) {
        ends.insert(line->start);
        ends.insert(line->end);
    }
    size_t out = 0;
    for (size_t j = 0; j < Points.size(); ++j) {
        Point* p = Points[j];
        if (j > 0 && p && p->kind != 0 && ends.count(p) == 0) {
            delete p;
            continue;
        }
        // Survivors move forward in place. The write position never passes the read position, so
        // no unread point is overwritten.
        Points[out++] = p;
    }
    Points.elements.resize(out);
    Points.UpdateIndices();
    Lines.UpdateIndices();

    if (referenceShape) {
        // The points shift by the opposite of the translation the matrix receives, so the outline
        // stays where it was given. With a reference at (100, 50), the position (110, 50) becomes
        // the local point (10, 0). The matrix is then made relative to the reference's world
        // frame.
        const Vector2 t(referenceShape->matrix[6], referenceShape->matrix[7]);
        matrix[6] = t.x;
        matrix[7] = t.y;
        TransformPoints(Translation(-t));
        matrix = referenceShape->GetInverseWorldMatrix().Multiply(matrix);
    } else {
        UpdateBoundingBox(true);
        // Moves the local origin to the middle of the outline. Points spanning 0 to 200 by 0 to
        // 100 end up spanning -100 to 100 by -50 to 50, with (100, 50) in the matrix. An empty box
        // has no centre, so nothing moves.
        if (centre && !Box.IsEmpty()) {
            const Vector2 middle = Box.Centre();
            matrix[6] = middle.x;
            matrix[7] = middle.y;
            TransformPoints(Translation(-middle));
        }
    }
    OwnWorkingOutline();
    UpdateGeometry(true);
    ResetColor();
}

// The lines are planned and counted against the identities before anything is released, so a false
// result leaves the shape as it was. With reset, the shape keeps its transform, kind, name and
// fold values, but loses its memos too.
bool Shape2D::InitFromOutlineRecords(const std::vector<Vector2>& positions,
                                     const std::vector<int>& codes, Transformer2D* referenceShape,
                                     bool closed, bool isHole,
                                     const std::vector<ElementIdentity>& lineIdentities, bool reset,
                                     const std::vector<std::vector<Vector2>>* sizePositions)
{
    std::vector<int> c(codes);
    c.resize(positions.size(), 0);
    const std::vector<LineSpan> spans = PlanOutline(c, closed, true);
    // Exchange files name one identity per line; records that do not hold
    // together change nothing and the caller reports the file as damaged.
    if (spans.size() != lineIdentities.size()) return false;

    if (reset) {
        ReleaseOwnedElements();
        InitDefaults(true);
    } else {
        ReleaseOwnedOutline();
        InitDefaults(false);
    }
    IsHole = isHole;
    Points.reserve(positions.size());
    // Graded positions are used only when there is one list for each position; otherwise no point
    // gets any.
    const bool graded = sizePositions && sizePositions->size() == positions.size();
    // Kind 1 only marks a control point, so that FinishOutline can drop it once a curve has its
    // copy. The curve's type comes from the span.
    for (size_t i = 0; i < positions.size(); ++i)
        Points.push_back(graded ? new Point(positions[i], false, c[i] > 0 ? 1 : 0,
                                            std::vector<Vector2>((*sizePositions)[i]))
                                : new Point(positions[i], false, c[i] > 0 ? 1 : 0));
    Points.UpdateIndices();
    Lines.points = &Points;
    for (size_t i = 0; i < spans.size(); ++i)
        AppendSpan(spans[i].start, spans[i].end, spans[i].type, lineIdentities[i]);
    FinishOutline(referenceShape, true);
    return true;
}

// Unlike ReleaseOwnedElements this leaves the memos, and it turns the ownership flags off. They
// come on again when a new outline is handed over, for stitches and thick lines only in CopyFrom.
void Shape2D::ReleaseOwnedOutline()
{
    HoveredPoint = nullptr;
    HoveredLine = nullptr;
    HoveredThickLine = nullptr;
    Points.elements.clear();
    Lines.elements.clear();
    OuterLineStitches.elements.clear();
    ThickLines.elements.clear();
    OwnedLines.Clear(true);
    OwnedPoints.Clear(true);
    OwnedOuterLineStitches.Clear(true);
    OwnedThickLines.Clear(true);
    OwnedPoints.ownsElements = false;
    OwnedLines.ownsElements = false;
    OwnedOuterLineStitches.ownsElements = false;
    OwnedThickLines.ownsElements = false;
}

// Copies values and outline, then fits the copy into the frame, mirrors it and moves it, in that
// order. A linked copy remembers the source's id and gets no stitches or thick lines.
void Shape2D::CopyFrom(Shape2D& source, bool mirrorX, const Vector2& offset,
                       Transformer2D* frameShape, bool linked)
{
    // Copying a shape onto itself would delete the very elements that are to be copied.
    if (&source == this) return;
    ReleaseOwnedOutline();
    InitDefaults(false);
    if (linked) LinkedSourceId = source.id;
    // The hovered line and point are found again in the copy by index, so the source's numbers
    // must be current.
    source.RenumberChildren();

    static_cast<Shape2DRecordValues&>(*this) = source;
    Comment = source.Comment;
    IsStroke = source.IsStroke;
    index = source.index;
    name = source.name;
    identity = source.identity;
    matrix = source.matrix;
    if (source.IsSelected()) selected = true;

    // The working lists must not own the copies, because OwnWorkingOutline gives them to the
    // owning lists below. Two owners would delete them twice.
    Points.CopyFrom(source.Points);
    Points.ownsElements = false;
    // The copied lines are given the copy's own Points, which therefore have to be filled first.
    Lines.CopyFrom(source.Lines, &Points);
    Lines.ownsElements = false;
    Points.UpdateIndices();
    Lines.UpdateIndices();

    HoveredPosition = source.HoveredPosition;
    HoveredParameter = source.HoveredParameter;
    if (source.HoveredLine && source.HoveredLine->index < Lines.size())
        HoveredLine = Lines[source.HoveredLine->index];
    if (source.HoveredPoint) {
        if (source.Points.Contains(source.HoveredPoint)) {
            if (source.HoveredPoint->index < Points.size())
                HoveredPoint = Points[source.HoveredPoint->index];
        } else {
            // A hovered point outside the source's Points may be a control point, which has no
            // index in that list. The first selected control point on a line under curve editing
            // takes its place.
            for (Line* line : Lines) {
                if (!line->curveEditActive) continue;
                for (Point* control : line->controlPoints)
                    if (control && control->selected) {
                        HoveredPoint = control;
                        break;
                    }
                if (HoveredPoint) break;
            }
        }
    }

    HidePoints = source.HidePoints;
    Color = source.Color;
    Locked = source.Locked;

    if (frameShape) {
        UpdateBoundingBox(false);
        if (!Box.IsEmpty()) {
            // The box centre is a world point; the points move by its local
            // image so that the outline stays where it was.
            const Vector2 middle = Box.Centre();
            // With a pure translation of (100, 50) and a box centre at (110, 50), the local centre
            // is (10, 0). The points move by (-10, 0) and the matrix then holds (110, 50).
            const Vector2 local = TransformPoint2D(InvertMatrix3(matrix), middle);
            TransformPoints(Translation(-local));
            matrix[6] = middle.x;
            matrix[7] = middle.y;
        }
        matrix = frameShape->GetInverseWorldMatrix().Multiply(matrix);
    }
    if (mirrorX) {
        // Refreshes the box after the frame change, because its centre is the axis of the
        // mirroring.
        UpdateGeometry(false);
        Scale(Vector2(-1.0f, 1.0f), Box.Centre());
    }
    // Applied after the mirroring, so the offset keeps its direction in the world and is not
    // flipped along with the outline.
    Translate(offset);
    OwnWorkingOutline();

    if (!linked) {
        OuterLineStitches.AppendCopies(source.OuterLineStitches, *this);
        ThickLines.reserve(source.ThickLines.size());
        for (const ThickParametricLine* line : source.ThickLines)
            if (line) ThickLines.push_back(new ThickParametricLine(*line, this));
        OwnedOuterLineStitches.elements = OuterLineStitches.elements;
        OwnedOuterLineStitches.ownsElements = true;
        OwnedThickLines.elements = ThickLines.elements;
        OwnedThickLines.ownsElements = true;
    }
    UpdateGeometry(true);
    ResetColor();
}

// Rebuilds the outline from mirrored world positions instead of copying it, and then carries over
// the remaining values. The points pass through the same builders as a new shape, which place it
// in the frame.
void Shape2D::InitMirrored(Shape2D& source, const Vector2& axisA, const Vector2& axisB,
                           Transformer2D* frameShape)
{
    if (&source == this) return;
    const Matrix3 w = source.GetWorldMatrix();
    Vector2 d = axisB - axisA;
    const float length = d.Length();
    // Axis points closer than about 0.00001 give no usable direction, so a horizontal axis through
    // axisA stands in and a division by zero is avoided.
    d = length > 1e-5f ? d * (1.0f / length) : Vector2(1.0f, 0.0f);
    auto mirror = [&](const Vector2& local) {
        return MirrorAcross(TransformPoint2D(w, local), axisA, d);
    };

    const bool closed = !source.Lines.empty() && source.Lines.IsClosed();
    std::vector<Vector2> positions;
    std::vector<int> kinds;
    std::vector<std::vector<Vector2>> sizes;
    // The three lists grow together, one entry for each point, so that they stay matched by index.
    // Null points are left out of all of them, and graded positions are mirrored like the base
    // position.
    auto take = [&](const Point* p, int kind) {
        if (!p) return;
        positions.push_back(mirror(p->position));
        kinds.push_back(kind);
        std::vector<Vector2> mirrored;
        mirrored.reserve(p->sizePositions.size());
        for (const Vector2& s : p->sizePositions) mirrored.push_back(mirror(s));
        sizes.push_back(std::move(mirrored));
    };
    for (size_t i = 0; i < source.Lines.size(); ++i) {
        const Line* line = source.Lines[i];
        if (!line) continue;
        take(line->start, 0);
        // Control points carry their line's curve type; read points may
        // have lost their kind.
        for (const Point* control : line->controlPoints) take(control, line->type);
        // Each line gives its start, and its end comes as the start of the next one. Only an open
        // outline needs the last end added: lines A to B and B to C yield A, B, C. A closed
        // outline gets its closing line from the outline walk.
        if (!closed && i + 1 == source.Lines.size()) take(line->end, 0);
    }

    InitFromSizedPoints(positions, kinds, frameShape, closed, source.IsHole, std::move(sizes));
    // Copied after the building, which has reset the shape to its defaults.
    IsHole = source.IsHole;
    HidePoints = source.HidePoints;
    FoldRendering = source.FoldRendering;
    Color = source.Color;
    FoldStrength = source.FoldStrength;
    FoldAngleSine = source.FoldAngleSine;
    Locked = source.Locked;
    // Lines are matched by position, so with differing counts no values are carried over: they
    // could land on the wrong lines.
    if (Lines.size() == source.Lines.size()) {
        const bool inPattern = source.GetOwnerPattern() != nullptr;
        for (size_t i = 0; i < Lines.size(); ++i) {
            Line* line = Lines[i];
            const Line* from = source.Lines[i];
            if (!line || !from) continue;
            // The elastic values are taken only from a shape that lies in a pattern; the identity
            // is taken either way.
            if (inPattern) {
                line->elastic = from->elastic;
                line->ratio = from->ratio;
                line->strength = from->strength;
            }
            line->identity = from->identity;
        }
    }
    MirrorSourceNumber = source.identity.second;
    UpdateGeometry(true);
}

// Factors and centre are in world terms. The change is applied to the world matrix and the result
// brought back into the parent's frame; the points stay untouched. With factors (-1, 1) and centre
// (10, 0), a world x of 12 becomes 8.
void Shape2D::Scale(const Vector2& factors, const Vector2& centre)
{
    Matrix3 s;
    s[0] = factors.x;
    s[4] = factors.y;
    const Matrix3 about = Translation(centre).Multiply(s).Multiply(Translation(-centre));
    matrix = ParentInverseWorld(parent).Multiply(about).Multiply(GetWorldMatrix());
}

// The offset is a world offset: multiplying on the left of the world matrix keeps it free of the
// shape's own rotation and scale.
void Shape2D::Translate(const Vector2& offset)
{
    matrix = ParentInverseWorld(parent).Multiply(Translation(offset)).Multiply(GetWorldMatrix());
}

void Shape2D::Rotate(float degrees, const Vector2& centre)
{
    Matrix3 r;
    AxisAngleToMatrix3(r, degrees * kPi / 180.0f, Vector3(0.0f, 0.0f, 1.0f));
    const Matrix3 about = Translation(centre).Multiply(r).Multiply(Translation(-centre));
    matrix = ParentInverseWorld(parent).Multiply(about).Multiply(GetWorldMatrix());
}

void Shape2D::RotateAboutOrigin(float degrees)
{
    // The world origin of the shape is the centre, so it stays in place and the outline turns
    // around it.
    const Matrix3 world = GetWorldMatrix();
    Rotate(degrees, Vector2(world[6], world[7]));
}

// Changes the local points and leaves the matrix alone, so callers that want the outline to stay
// put adjust the matrix as well. Graded positions move with their point.
void Shape2D::TransformPoints(const Matrix3& m)
{
    auto map = [&m](Point& p) {
        p.position = TransformPoint2D(m, p.position);
        for (Vector2& s : p.sizePositions) s = TransformPoint2D(m, s);
    };
    for (Point* p : Points)
        if (p) map(*p);
    for (Line* line : Lines) {
        // The ends of lines are in Points and have been mapped already. Only the control points of
        // curves are left, since they are the curves' own copies.
        if (!line || line->type == Line::STRAIGHT) continue;
        for (Point* control : line->controlPoints)
            if (control) map(*control);
    }
    // A print stretches its picture with it.
    if (kind != KindPrintTexture) return;
    auto* print = dynamic_cast<FabricShape2D*>(this);
    if (!print) return;
    // Elements 0 and 4 are the scale along x and y. A pure translation has 1 in both and leaves
    // the picture's size unchanged.
    print->scaleU *= m[0];
    print->scaleV *= m[4];
    Fabric* fabric = print->GetFabric();
    if (!fabric || !fabric->GetMaterial(0)) {
        stAssert(false, "Fabric", 1804);
        return;
    }
    const Vector2 size = fabric->GetFaceTextureSize(0);
    fabric->SetFaceTextureSize(0, Vector2(size.x * m[0], size.y * m[4]));
}

void Shape2D::RenumberChildren()
{
    Transformer::RenumberChildren();
    Points.UpdateIndices();
    Lines.UpdateIndices();
    // A pattern's dummy shapes are numbered by their place in its list.
    if (kind != KindPattern) return;
    if (auto* pattern = dynamic_cast<Pattern*>(this))
        for (size_t i = 0; i < pattern->dummyShapes.size(); ++i)
            if (DummyShape2D* d = pattern->dummyShapes[i]) d->index = static_cast<int>(i);
}

Shape2D* Shape2D::GetLinkedSource() const
{
    // The source is looked up by id on each call and not held as a pointer. The result is null
    // when the element found is not a Shape2D.
    return dynamic_cast<Shape2D*>(FindElementById(static_cast<unsigned>(LinkedSourceId)));
}

int Shape2D::GetIndexInPattern() const
{
    const auto* pattern = dynamic_cast<const Pattern*>(parent);
    return pattern ? pattern->innerShapes.IndexOf(this) : -1;
}

// Looks at points, then lines, then control points. The elements of the twin are matched by index,
// with bounds checked, since the two outlines may differ in size.
bool Shape2D::HasSelection(bool withTwin)
{
    Shape2D* twin = withTwin ? dynamic_cast<Shape2D*>(GetTwin()) : nullptr;
    for (size_t i = 0; i < Points.size(); ++i) {
        if (Points[i] && Points[i]->selected) return true;
        if (twin && i < twin->Points.size() && twin->Points[i] && twin->Points[i]->selected)
            return true;
    }
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (Lines[i] && Lines[i]->selected) return true;
        if (twin && i < twin->Lines.size() && twin->Lines[i] && twin->Lines[i]->selected)
            return true;
    }
    for (size_t i = 0; i < Lines.size(); ++i) {
        const Line* line = Lines[i];
        if (!line) continue;
        const Line* other = twin && i < twin->Lines.size() ? twin->Lines[i] : nullptr;
        for (size_t j = 0; j < line->controlPoints.size(); ++j) {
            if (line->controlPoints[j] && line->controlPoints[j]->selected) return true;
            if (other && j < other->controlPoints.size() && other->controlPoints[j] &&
                other->controlPoints[j]->selected)
                return true;
        }
    }
    return false;
}

// The twin is the inner shape at the same place in the twin of the owning pattern. This pairing
// holds only while both patterns have equally many inner shapes, so differing counts give null.
SymmetricElement* Shape2D::GetTwin()
{
    if (kind != KindShape2D) return nullptr;
    auto* pattern = dynamic_cast<Pattern*>(GetOwnerPattern());
    if (!pattern) return nullptr;
    auto* twin = dynamic_cast<Pattern*>(pattern->GetTwin());
    if (!twin || twin->innerShapes.size() != pattern->innerShapes.size()) return nullptr;
    const int i = pattern->innerShapes.IndexOf(this);
    if (i < 0) return nullptr;
    return twin->innerShapes[size_t(i)];
}

// Only the hovered position is taken over, no matrix. Patterns copy it directly.
void Shape2D::SyncTransformFromTwin()
{
    auto* twin = dynamic_cast<Shape2D*>(GetTwin());
    if (!twin) return;
    if (kind == KindPattern) {
        ST_ASSERT(twin->kind == KindPattern);
        HoveredPosition = twin->HoveredPosition;
        return;
    }
    // The position goes out through the twin's matrix and back through the inverse of this one.
    // With the twin at (10, 0) and this shape at (30, 0), the hovered point (25, 0) passes through
    // (35, 0) and becomes (5, 0).
    const Vector2 outside = TransformPoint2D(twin->matrix, twin->HoveredPosition);
    HoveredPosition = TransformPoint2D(InvertMatrix3(matrix), outside);
}

// The shown value is five times the stored one: 10 in the interface is stored as 2.0.
int Shape2D::GetFoldStrengthUi() const { return static_cast<int>(FoldStrength * 5.0f); }

void Shape2D::SetFoldStrengthUi(int value)
{
    if (kind != KindShape2D) return;
    SetFoldStrength(float(value / 5.0));
}

// Inverse of SetFoldAngleUi. A stored sine of -0.7071 has the arcsine -45 degrees, which gives 90
// here and so an angle of 180 - 90 = 90.
int Shape2D::GetFoldAngleUi() const
{
    // Rounded: truncating the float round trip would read back a degree off.
    const double halfTurns = std::asin(double(FoldAngleSine)) / -double(kPi) * 360.0;
    return 180 - static_cast<int>(std::lround(halfTurns));
}

// Stores the sine of half the deviation from 180 degrees: 180 gives 0, 0 gives -1, 360 gives 1,
// and 90 gives -0.7071. Outside 0 to 360 the sine turns back, so 400 would read as 320.
void Shape2D::SetFoldAngleUi(int degrees)
{
    if (kind != KindShape2D) return;
    SetFoldAngleSine(float(std::sin((degrees - 180) / 360.0 * double(kPi))));
}

// The value is stored first, since PushFoldValue reads it from the field. It stays stored even
// when there is no simulation to receive it.
void Shape2D::SetFoldStrength(float value)
{
    FoldStrength = value;
    PushFoldValue(true);
}

void Shape2D::SetFoldAngleSine(float value)
{
    FoldAngleSine = value;
    PushFoldValue(false);
}

// Sends the strength when true, the angle's sine when false. Nothing is sent unless the owning
// pattern belongs to the current garment and that garment has simulation data.
void Shape2D::PushFoldValue(bool strength)
{
    Transformer* pattern = GetOwnerPattern();
    ST_ASSERT(pattern);
    if (!pattern) return;
    GarmentLink* controller = CurrentControllerOf(pattern);
    if (!controller || !controller->HasSimulationData()) return;
    // The indices come from garment files: the link skips any outside the wings.
    controller->SetWingValues(BendingWingIndices, strength,
                              strength ? FoldStrength : FoldAngleSine);
}

// Here the caller picks the controller, and no test is made that it is the current one or holds
// this pattern.
void Shape2D::PushFoldStrength(GarmentLink* controller)
{
    if (!controller) return;
    const bool hasPattern = GetOwnerPattern() != nullptr;
    ST_ASSERT(hasPattern);
    if (!hasPattern || !controller->HasSimulationData()) return;
    controller->SetWingValues(BendingWingIndices, true, FoldStrength);
}

// Appends to the list without clearing it, so several shapes can be gathered into one. A line
// without samples gives its two ends, so a corner shared by two such lines appears twice.
void Shape2D::CollectWorldOutlinePoints(const Shape2D& shape, std::vector<Vector2>& out)
{
    const Matrix3 world = shape.GetWorldMatrix();
    for (const Line* line : shape.Lines) {
        if (!line) continue;
        if (!line->samples.empty()) {
            for (const Point& sample : line->samples) out.push_back(TransformPoint2D(world, sample.position));
        } else if (line->start && line->end) {
            out.push_back(TransformPoint2D(world, line->start->position));
            out.push_back(TransformPoint2D(world, line->end->position));
        }
    }
}

} // namespace Sartorine
