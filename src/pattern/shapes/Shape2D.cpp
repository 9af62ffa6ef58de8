// Construction, outline building, copying, transforms, geometry update and
// the selection queries of a shape.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "scene/ColorScheme.h"

#include <algorithm>
#include <unordered_set>

namespace Sartorine {

namespace {

// Entries of the scheme colours that shapes take by kind.
constexpr int kPatternColour = 3;
constexpr int kInnerShapeColour = 4;
constexpr int kHoleColour = 5;

Matrix3 Translation(const Vector2& t)
{
    Matrix3 m;
    m[6] = t.x;
    m[7] = t.y;
    return m;
}

Matrix3 ParentInverseWorld(const Transformer* parent)
{
    const auto* up = dynamic_cast<const Transformer2D*>(parent);
    return up ? up->GetInverseWorldMatrix() : Matrix3();
}

void MapPoint(const Matrix3& m, Point& p)
{
    p.position = TransformPoint2D(m, p.position);
    for (Vector2& s : p.sizePositions) s = TransformPoint2D(m, s);
}

void MergeBox(BoundingRectangle& into, const BoundingRectangle& other)
{
    into.Min.x = std::min(into.Min.x, other.Min.x);
    into.Min.y = std::min(into.Min.y, other.Min.y);
    into.Max.x = std::max(into.Max.x, other.Max.x);
    into.Max.y = std::max(into.Max.y, other.Max.y);
}

// Steps of the box update for one shape: its outline, then (when asked)
// its children's boxes first, merged in.
void UpdateOwnBoxes(Shape2D& s, bool withChildren)
{
    s.Box.Reset();
    const Matrix3 w = s.GetWorldMatrix();
    for (const Point* p : s.points)
        if (p) s.Box.Extend(TransformPoint2D(w, p->position));
    for (const Line* line : s.lines) {
        if (!line) continue;
        if (line->type == Line::QUADRATIC_CURVE) {
            // The control point bounds the curve, conservatively.
            if (!line->controlPoints.empty() && line->controlPoints[0])
                s.Box.Extend(TransformPoint2D(w, line->controlPoints[0]->position));
        } else if (line->type != Line::STRAIGHT) {
            for (const Point& sample : line->samples) s.Box.Extend(TransformPoint2D(w, sample.position));
        }
    }
    s.Box.OutlineMin = s.Box.Min;
    s.Box.OutlineMax = s.Box.Max;
    if (withChildren)
        for (Transformer* child : s.children)
            if (auto* shape = dynamic_cast<Shape2D*>(child)) UpdateOwnBoxes(*shape, true);
    for (Transformer* child : s.children)
        if (auto* shape = dynamic_cast<Shape2D*>(child)) MergeBox(s.Box, shape->Box);
}

} // namespace

Shape2D::Shape2D()
{
    lines.ownsElements = true;
    lines.points = &points;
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

Shape2D::~Shape2D()
{
    // Lines go first: they refer to the points.
    lines.Clear(true);
}

void Shape2D::InitDefaults(bool keepIdentity)
{
    if (!keepIdentity) {
        ResetTransform();
        kind = KindShape2D;
        name = QStringLiteral("Shape2D");
        FoldStrength = 1.0f;
        FoldAngleSine = 0.0f;
    }
    HoveredLine = nullptr;
    HoveredPoint = nullptr;
    Visible = true;
    IsHole = false;
    HidePoints = false;
    FoldRendering = true;
    HoverHighlight = false;
    UpdateLevel = 7;
    ResetColor();
    StrokeWidth = 1.0f;
    StrokeColor[0] = 50.0f / 255.0f;
    StrokeColor[1] = 5.0f / 255.0f;
    StrokeColor[2] = 105.0f / 255.0f;
    StrokeColor[3] = 1.0f;
    LineType = 0;
    SelectWholeOnly = false;
    IsCommentLeader = false;
    Comment = nullptr;
    CommentIndex = 0;
    Locked = false;
    LinkedSourceId = 0;
}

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
    ST_ASSERT(kinds.size() == positions.size());
    std::vector<int> k(kinds);
    k.resize(positions.size(), 0);
    InitDefaults(false);
    // Builders start from an empty outline.
    lines.Clear(true);
    points.Clear(true);
    points.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        points.push_back(new Point(positions[i], false, k[i]));
    IsHole = isHole;
    BuildOutlineLines(positions, k, referenceShape, closed, centre);
}

void Shape2D::BuildOutlineLines(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                                Transformer2D* referenceShape, bool closed, bool centre)
{
    points.UpdateIndices();
    lines.points = &points;
    const size_t n = std::min(points.size(), kinds.size());
    // Fewer than two positions make no line: the walk would join a point to
    // itself.
    if (n >= 2) {
        size_t i = 0;
        size_t c = 1;
        for (size_t step = 0; step < n; ++step) {
            bool ended = false;
            if (kinds[i] == 0) {
                if (kinds[c] == 0) lines.push_back(new Line(points[i], points[c], ElementIdentity()));
                i = c;
                c = (c + 1) % n;
            } else if (kinds[i] > 0) {
                // Point i is the first control point of a curve that starts at
                // the corner before it.
                const size_t start = (i + n - 1) % n;
                for (size_t a = 0; c != 0 && kinds[c] > 0 && a < n - i; ++a) c = (c + 1) % n;
                lines.push_back(new Line(points, unsigned(start), unsigned(c), kinds[i],
                                         ElementIdentity(), ElementIdentity()));
                if (c == 0 || c < i) {
                    ended = true;
                } else {
                    i = c;
                    c = (c + 1) % n;
                }
            }
            if (ended || (closed ? c == 1 : c == 0)) break;
        }
    }

    // The curves made copies of their control points: only corner points stay
    // (and point 0 always, as do points that some line ends at).
    std::unordered_set<const Point*> ends;
    for (const Line* line : lines) {
        ends.insert(line->start);
        ends.insert(line->end);
    }
    size_t out = 0;
    for (size_t j = 0; j < points.size(); ++j) {
        Point* p = points[j];
        if (j > 0 && p && p->kind != 0 && ends.count(p) == 0) {
            delete p;
            continue;
        }
        points[out++] = p;
    }
    points.elements.resize(out);
    points.UpdateIndices();
    lines.UpdateIndices();

    if (referenceShape) {
        const Vector2 t(referenceShape->matrix[6], referenceShape->matrix[7]);
        matrix[6] = t.x;
        matrix[7] = t.y;
        TransformPoints(Translation(-t));
        matrix = referenceShape->GetInverseWorldMatrix().Multiply(matrix);
    } else {
        UpdateBoundingBox(true);
        if (centre && !Box.IsEmpty()) {
            const Vector2 middle = Box.Centre();
            matrix[6] = middle.x;
            matrix[7] = middle.y;
            TransformPoints(Translation(-middle));
        }
    }
    UpdateGeometry(true);
    ResetColor();
}

void Shape2D::CopyFrom(Shape2D& source, bool mirrorX, const Vector2& offset,
                       Transformer2D* frameShape, bool linked)
{
    if (&source == this) return;
    InitDefaults(false);
    lines.Clear(true);
    points.Clear(true);
    if (linked) LinkedSourceId = source.id;
    source.RenumberChildren();

    SelectWholeOnly = source.SelectWholeOnly;
    IsCommentLeader = source.IsCommentLeader;
    Comment = source.Comment;
    CommentIndex = source.CommentIndex;
    StrokeWidth = source.StrokeWidth;
    std::copy(source.StrokeColor, source.StrokeColor + 4, StrokeColor);
    LineType = source.LineType;
    index = source.index;
    name = source.name;
    identity = source.identity;
    matrix = source.matrix;
    if (source.IsSelected()) selected = true;

    points.CopyFrom(source.points);
    lines.CopyFrom(source.lines, &points);
    points.UpdateIndices();
    lines.UpdateIndices();

    HoveredPosition = source.HoveredPosition;
    HoveredParameter = source.HoveredParameter;
    if (source.HoveredLine && source.HoveredLine->index < lines.size())
        HoveredLine = lines[source.HoveredLine->index];
    if (source.HoveredPoint) {
        if (source.points.Contains(source.HoveredPoint)) {
            if (source.HoveredPoint->index < points.size())
                HoveredPoint = points[source.HoveredPoint->index];
        } else {
            for (Line* line : lines) {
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

    IsHole = source.IsHole;
    HidePoints = source.HidePoints;
    FoldRendering = source.FoldRendering;
    Color = source.Color;
    FoldStrength = source.FoldStrength;
    FoldAngleSine = source.FoldAngleSine;
    Locked = source.Locked;

    if (frameShape) {
        UpdateBoundingBox(false);
        if (!Box.IsEmpty()) {
            // The box centre is a world point; the points move by its local
            // image so that the outline stays where it was.
            const Vector2 middle = Box.Centre();
            const Vector2 local = TransformPoint2D(InvertMatrix3(matrix), middle);
            TransformPoints(Translation(-local));
            matrix[6] = middle.x;
            matrix[7] = middle.y;
        }
        matrix = frameShape->GetInverseWorldMatrix().Multiply(matrix);
    }
    if (mirrorX) {
        UpdateGeometry(false);
        Scale(Vector2(-1.0f, 1.0f), Box.Centre());
    }
    Translate(offset);
    UpdateGeometry(true);
    ResetColor();
}

void Shape2D::Scale(const Vector2& factors, const Vector2& centre)
{
    Matrix3 s;
    s[0] = factors.x;
    s[4] = factors.y;
    const Matrix3 about = Translation(centre).Multiply(s).Multiply(Translation(-centre));
    matrix = ParentInverseWorld(parent).Multiply(about).Multiply(GetWorldMatrix());
}

void Shape2D::Translate(const Vector2& offset)
{
    matrix = ParentInverseWorld(parent).Multiply(Translation(offset)).Multiply(GetWorldMatrix());
}

void Shape2D::TransformPoints(const Matrix3& m)
{
    for (Point* p : points)
        if (p) MapPoint(m, *p);
    for (Line* line : lines) {
        if (!line || line->type == Line::STRAIGHT) continue;
        for (Point* control : line->controlPoints)
            if (control) MapPoint(m, *control);
    }
}

void Shape2D::RenumberChildren()
{
    Transformer::RenumberChildren();
    points.UpdateIndices();
    lines.UpdateIndices();
}

void Shape2D::UpdateGeometry(bool withAttachments)
{
    (void)withAttachments;
    lines.UpdateCurves();
    lines.UpdateParameters(GetWorldMatrix());
    UpdateBoundingBox(true);
}

void Shape2D::UpdateBoundingBox(bool withChildren)
{
    UpdateOwnBoxes(*this, withChildren);
    // An inner shape's change also shows in the boxes of the patterns above.
    for (Transformer* up = parent; up && up->kind == KindPattern; up = up->parent) {
        auto* shape = dynamic_cast<Shape2D*>(up);
        if (!shape) break;
        UpdateOwnBoxes(*shape, false);
    }
}

Vector2 Shape2D::GetBoxCentre()
{
    UpdateBoundingBox(true);
    return Box.Centre();
}

void Shape2D::UpdateAll()
{
    UpdateGeometry(true);
    Transformer::UpdateAll();
}

bool Shape2D::HasSelection(bool withTwin)
{
    Shape2D* twin = withTwin ? dynamic_cast<Shape2D*>(GetTwin()) : nullptr;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i] && points[i]->selected) return true;
        if (twin && i < twin->points.size() && twin->points[i] && twin->points[i]->selected)
            return true;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] && lines[i]->selected) return true;
        if (twin && i < twin->lines.size() && twin->lines[i] && twin->lines[i]->selected)
            return true;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line* line = lines[i];
        if (!line) continue;
        const Line* other = twin && i < twin->lines.size() ? twin->lines[i] : nullptr;
        for (size_t j = 0; j < line->controlPoints.size(); ++j) {
            if (line->controlPoints[j] && line->controlPoints[j]->selected) return true;
            if (other && j < other->controlPoints.size() && other->controlPoints[j] &&
                other->controlPoints[j]->selected)
                return true;
        }
    }
    return false;
}

SymmetricElement* Shape2D::GetTwin()
{
    if (kind != KindShape2D) return nullptr;
    auto* pattern = dynamic_cast<Pattern*>(parent);
    if (!pattern) return nullptr;
    auto* twin = dynamic_cast<Pattern*>(pattern->GetTwin());
    if (!twin || twin->innerShapes.size() != pattern->innerShapes.size()) return nullptr;
    for (size_t i = 0; i < pattern->innerShapes.size(); ++i)
        if (pattern->innerShapes[i] == this) return twin->innerShapes[i];
    return nullptr;
}

} // namespace Sartorine
