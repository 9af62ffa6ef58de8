// Shape2DList: removal of consumed shapes, look-up by identity, the box and
// anchor queries and the exchange form; with them what the delete command
// asks of a single shape (whole selection, points marked for deletion).
#include "core/Failure.h"
#include "core/XmlTextWriter.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/InterchangeShapeRecord.h"
#include "pattern/shapes/Shape2D.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"

#include <cfloat>
#include <memory>
#include <utility>

namespace Sartorine {

// Looks at this shape's own selection only, without the twin that MarkSelectedForDeletion also
// consults. Null lines are ignored.
bool Shape2D::IsEntirelySelected(bool withChildren)
{
    if (!Points.AreAllSelected()) return false;
    for (const Line* line : Lines)
        if (line && !line->selected) return false;
    if (!withChildren) return true;
    for (Transformer* child : children) {
        // Children are asked without their own children, so the test goes one level deep. Children
        // that are not shapes are passed over.
        auto* shape = dynamic_cast<Shape2D*>(child);
        // Locked children do not count.
        if (shape && !shape->Locked && !shape->IsEntirelySelected(false)) return false;
    }
    return true;
}

// Marks points through their index and returns true when too few would be left for an outline. It
// deletes nothing, and the marks stay in the indices until the points are numbered again.
bool Shape2D::MarkSelectedForDeletion()
{
    if (Lines.empty()) {
        ST_ASSERT(false);
        return true;
    }
    bool closed = Lines.IsClosed();
    // A closed outline of two lines with hidden points is judged by the limit for open ones, so it
    // is consumed when at most one point remains, not two.
    if (closed && HidePoints && Lines.size() == 2) closed = false;
    // Numbering first wipes marks from an earlier run, which is why marking the same shape again
    // gives the same answer.
    Points.UpdateIndices();
    // The mark is the point count, one past the last valid index, so it cannot be confused with a
    // real place: with 4 points the places are 0 to 3 and the mark is 4.
    const uint32_t gone = static_cast<uint32_t>(Points.size());
    Shape2D* twin = dynamic_cast<Shape2D*>(GetTwin());
    for (size_t i = 0; i < Lines.size(); ++i) {
        Line* line = Lines[i];
        if (!line) continue;
        const Line* mirrored = twin && i < twin->Lines.size() ? twin->Lines[i] : nullptr;
        if (!line->selected && !(mirrored && mirrored->selected)) continue;
        // A selected line takes both its end points with it, even if neither point is selected.
        if (line->start) line->start->index = gone;
        if (line->end) line->end->index = gone;
    }
    for (size_t i = 0; i < Points.size(); ++i) {
        Point* p = Points[i];
        if (!p) continue;
        const Point* mirrored = twin && i < twin->Points.size() ? twin->Points[i] : nullptr;
        if (p->selected || (mirrored && mirrored->selected)) p->index = gone;
    }
    size_t remaining = 0;
    for (const Point* p : Points)
        if (p && p->index != gone) ++remaining;
    // In a closed outline of four points, one selected line marks two points and leaves two, so
    // the shape is consumed. An open outline survives with two.
    return remaining <= (closed ? 2u : 1u);
}

// The two off-diagonal terms go out with m[3] before m[1], so a reader has to put R1 and R2 back
// in that order. X and Y are the translation.
void Shape2D::WriteXmlPlacement(XmlTextWriter& writer) const
{
    writer.writeAttribute("R0", matrix.m[0]);
    writer.writeAttribute("R1", matrix.m[3]);
    writer.writeAttribute("R2", matrix.m[1]);
    writer.writeAttribute("R3", matrix.m[4]);
    writer.writeAttribute("X", matrix.m[6]);
    writer.writeAttribute("Y", matrix.m[7]);
}

// Without `asInnerShape` no surrounding element, identity or placement is written; the point lists
// and lines go into whatever element the caller has open.
void Shape2D::WriteXml(XmlTextWriter& writer, bool asInnerShape, const std::vector<QString>& sizeNames)
{
    if (asInnerShape) {
        writer.writeStartElement("InternalShape");
        writer.writeAttribute("GID", identity.first);
        writer.writeAttribute("Hole", IsHole ? "true" : "false");
        WriteXmlPlacement(writer);
    }
    // Point indices may still hold marks from MarkSelectedForDeletion, so both lists are numbered
    // again before anything is written.
    Points.UpdateIndices();
    Lines.UpdateIndices();
    // Ungraded shapes keep the one list "M"; a graded one has a list per size.
    bool graded = false;
    // A single point with size positions makes the whole shape graded.
    for (const Point* p : Points) graded = graded || (p && !p->sizePositions.empty());
    // A graded shape without size names falls back to the one list as well.
    const bool named = graded && !sizeNames.empty();
    const size_t lists = named ? sizeNames.size() : 1;
    for (size_t k = 0; k < lists; ++k) {
        writer.writeStartElement("PointList");
        if (named)
            writer.writeAttribute("Size", sizeNames[k]);
        else
            writer.writeAttribute("Size", "M");
        // The size index is the place in `sizeNames`, so the names must be in the order of the
        // stored size positions. -1 asks for the ungraded form.
        const int size = named ? int(k) : -1;
        Points.WriteXml(writer, size);
        Lines.WritePointsXml(writer, size);
        writer.writeEndElement();
    }
    // Control points are named by their place in the point list above.
    unsigned counter = static_cast<unsigned>(Points.size());
    // The counter starts at the number of outline points, so with 4 points it starts at 4. The
    // lines must be written in the order of Lines.
    for (const Line* line : Lines)
        if (line) line->WriteXml(writer, counter);
    if (asInnerShape) writer.writeEndElement();
}

namespace {

// Undoes the builder's centring: the points move back by the translation it
// gave the matrix.
void Uncentre(Shape2D& shape)
{
    // If the builder gave the matrix a translation of (50, 20), a point stored at (-10, 0) goes
    // back to (40, 20). The matrix itself is left alone, so a caller that keeps the shape must
    // then set its own.
    Matrix3 back;
    back[6] = shape.matrix[6];
    back[7] = shape.matrix[7];
    shape.TransformPoints(back);
}

bool SameExchangeIdentity(const ElementIdentity& a, const ElementIdentity& b)
{
    return a.first == b.first && a.second == b.second && a.flag == b.flag;
}

// The outline of the record built in a scratch shape, in the record's local
// coordinates (the builder centres what it builds); null when the outline
// does not hold together.
std::unique_ptr<Shape2D> BuildExchangeOutline(const InterchangeOutline& outline, bool isHole)
{
    // Building in a scratch shape lets the caller find out that a record is unusable before it
    // touches the real one.
    auto built = std::make_unique<Shape2D>();
    if (!built->InitFromOutlineRecords(outline.positions, outline.codes, nullptr, outline.closed,
                                       isHole, outline.lineIdentities, false,
                                       &outline.sizePositions))
        return nullptr;
    Uncentre(*built);
    return built;
}

// Hands the scratch shape's points and lines over (it keeps nothing).
void TakeBuiltOutline(Shape2D& built, PointList& points, LineList& lines)
{
    points.elements = std::move(built.Points.elements);
    lines.elements = std::move(built.Lines.elements);
    // A moved-from vector has no guaranteed content, so it is cleared. The owned lists must be
    // emptied too, or the scratch shape would still claim points and lines that now belong to the
    // target.
    built.Points.elements.clear();
    built.Lines.elements.clear();
    built.OwnedPoints.elements.clear();
    built.OwnedLines.elements.clear();
}

} // namespace

bool Shape2D::InitFromInterchangeRecord(const InterchangeShapeRecord& record,
                                        const Matrix3& matrix_, const InterchangeOutline& outline,
                                        bool setHole, bool isHole, uint8_t lineOption)
{
    (void)lineOption; // the record's curve codes already say how lines are built
    // Without `setHole` the shape keeps the hole state it already has.
    const bool hole = setHole ? isHole : IsHole;
    if (!InitFromOutlineRecords(outline.positions, outline.codes, nullptr, outline.closed, hole,
                                outline.lineIdentities, false, &outline.sizePositions))
        return false;
    // Back to the record's local coordinates under its own matrix.
    Uncentre(*this);
    identity = record.identity;
    // The matrix may be replaced only after Uncentre has run, because Uncentre reads the
    // translation to undo from it.
    matrix = matrix_;
    Points.UpdateIndices();
    UpdateGeometry(true);
    return true;
}

// Replaces the outline with the record's and leaves the earlier state in `snapshot`. `changed` is
// only ever raised, never lowered, so one flag can collect the result of many shapes.
bool Shape2D::UpdateFromInterchangeRecord(const InterchangeShapeRecord& record,
                                          const Matrix3& matrix_,
                                          const InterchangeOutline& outline, bool setHole,
                                          bool isHole, uint8_t lineOption, bool& changed,
                                          std::vector<ShapeGeometrySnapshot>& snapshotList,
                                          ShapeGeometrySnapshot& snapshot, unsigned sizeIndex)
{
    (void)lineOption;
    (void)snapshotList; // kept for the line-by-line update of graded outlines
    (void)sizeIndex;
    // This refusal and the failed build below both come before the first write, so on false the
    // shape is as it was.
    if (!SameExchangeIdentity(record.identity, identity)) return false;
    std::unique_ptr<Shape2D> built = BuildExchangeOutline(outline, setHole ? isHole : IsHole);
    if (!built) return false;
    if (setHole) {
        if (isHole != IsHole) {
            IsHole = isHole;
            changed = true;
            ResetColor();
        }
        // The three compared parts already match; the assignment brings over what the comparison
        // leaves out, such as `cleared`.
        identity = record.identity;
    }

    // The same outline when every point and line type matches.
    bool same = built->Points.size() == Points.size() && built->Lines.size() == Lines.size();
    // The sizes were compared first, so the index is valid in both outlines. Positions must be
    // exactly equal, without tolerance.
    for (size_t i = 0; same && i < Points.size(); ++i)
        same = Points[i] && Points[i]->position == built->Points[i]->position;
    for (size_t i = 0; same && i < Lines.size(); ++i)
        same = Lines[i] && Lines[i]->type == built->Lines[i]->type &&
               Lines[i]->controlPoints.size() == built->Lines[i]->controlPoints.size();
    if (!same) changed = true;

    // The snapshot keeps the before-state and from now on owns the points
    // and lines it lists; the owned lists let go of them.
    snapshot.Capture(*this);
    // The handover has to come after the capture and before the new outline is moved in, while the
    // lists still name the old points and lines.
    for (Point* p : OwnedPoints) snapshot.NewPoints().push_back(p);
    for (Line* l : OwnedLines) snapshot.NewLines().push_back(l);
    OwnedPoints.elements.clear();
    OwnedLines.elements.clear();
    // Both pointers may refer to the outline that has just passed to the snapshot.
    HoveredPoint = nullptr;
    HoveredLine = nullptr;

    TakeBuiltOutline(*built, Points, Lines);
    // Only the elements were moved, so the line list is tied to this shape's own point list again.
    Lines.points = &Points;
    Points.UpdateIndices();
    Lines.UpdateIndices();
    OwnWorkingOutline();
    // The matrix is set before the line parameters are computed, since those are worked out under
    // the world matrix.
    matrix = matrix_;
    Lines.UpdateCurves();
    Lines.UpdateParameters(GetWorldMatrix());
    UpdateBoundingBox(true);
    UpdateLevel = 6;
    return true;
}

void Shape2DList::AddShapesFromRecords(const std::vector<InterchangeShapeRecord>& records,
                                       Pattern* pattern)
{
    for (const InterchangeShapeRecord& record : records) {
        auto shape = std::make_unique<Shape2D>();
        if (!shape->InitFromInterchangeRecord(record, record.matrix, record.outline, true,
                                              record.isHole != 0, record.lineOption))
            continue;
        // Until here the unique_ptr disposes of a shape whose record could not be built. Only a
        // finished shape is released into the list.
        Shape2D* s = shape.release();
        push_back(s);
        if (pattern) pattern->AddChild(s); // parent and owner, then UpdateAll
        else s->UpdateAll();
    }
}

// Brings the list in line with the records. With shapes A and B and records for B and C, B is
// updated, C is added, and A is detached and removed.
void Shape2DList::MergeFromRecords(const std::vector<InterchangeShapeRecord>& records,
                                   Pattern* pattern, bool& changed,
                                   std::vector<ShapeGeometrySnapshot>& snapshotList,
                                   ShapeGeometrySnapshot& patternSnapshot, unsigned sizeIndex)
{
    std::vector<const Shape2D*> matched;
    for (const InterchangeShapeRecord& record : records) {
        Shape2D* shape = FindByIdentity(record.identity);
        if (!shape) {
            // AddShapesFromRecords skips a bad record without reporting it, so growth of the list
            // is the sign that a shape was added, and that shape is then the last one.
            const size_t before = size();
            AddShapesFromRecords({record}, pattern);
            if (size() != before) {
                changed = true;
                matched.push_back(elements.back());
            }
            continue;
        }
        // Counted as matched before the update is tried, so a shape whose record fails to build is
        // kept by the removal below.
        matched.push_back(shape);
        ShapeGeometrySnapshot snapshot;
        if (shape->UpdateFromInterchangeRecord(record, record.matrix, record.outline, true,
                                               record.isHole != 0, record.lineOption, changed,
                                               snapshotList, snapshot, sizeIndex))
            patternSnapshot.childSnapshots.push_back(std::move(snapshot));
    }
    // The index moves on only when an entry stays, because erasing shifts the next one into the
    // same place.
    for (size_t i = 0; i < elements.size();) {
        Shape2D* shape = elements[i];
        bool named = false;
        for (const Shape2D* m : matched) named = named || m == shape;
        // Shapes whose identity was never assigned (drawn here) stay.
        if (named || !shape || shape->identity.cleared) {
            ++i;
            continue;
        }
        changed = true;
        shape->DetachFromParent();
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Without the HasSelection test an untouched closed outline with only two points could be
// consumed, as the remaining count alone would condemn it. The test for lines keeps an empty
// outline out of the asserting branch.
bool Shape2D::IsConsumedByDelete()
{
    if (IsEntirelySelected(false)) return true;
    return HasSelection(false) && !Lines.empty() && MarkSelectedForDeletion();
}

// Each pass removes at most one shape, and the work ends with a pass that finds none. Locked
// shapes are passed over before any marking is done on them.
void Shape2DList::RemoveDeletedShapes()
{
    // From the front again after every removal: marking a shape for
    // deletion may run more than once on it.
    for (bool removed = true; removed;) {
        removed = false;
        for (size_t i = 0; i < elements.size(); ++i) {
            Shape2D* shape = elements[i];
            if (!shape || shape->Locked || !shape->IsConsumedByDelete()) continue;
            shape->DetachFromParent();
            elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            break;
        }
    }
}

// Returns the first match in list order, or null.
Shape2D* Shape2DList::FindByIdentity(ElementIdentity identity) const
{
    for (Shape2D* shape : elements)
        if (shape && shape->identity.first == identity.first &&
            shape->identity.second == identity.second && shape->identity.flag == identity.flag)
            return shape;
    return nullptr;
}

// Works from the boxes the shapes hold, so those must be up to date. With no shapes the two
// extremes cancel out and the result is (0, 0).
Vector2 Shape2DList::GetBoundingBoxCentre() const
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const Shape2D* shape : elements) {
        if (!shape) continue;
        minX = std::min(minX, shape->Box.Min.x);
        minY = std::min(minY, shape->Box.Min.y);
        maxX = std::max(maxX, shape->Box.Max.x);
        maxY = std::max(maxY, shape->Box.Max.y);
    }
    return Vector2((minX + maxX) * 0.5f, (minY + maxY) * 0.5f);
}

Vector2 Shape2DList::GetAnchorPoint(int handle) const
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const Shape2D* shape : elements) {
        if (!shape) continue;
        // Each point is transformed before it is measured, so a rotated shape is bounded by its
        // real points and not by a rotated box. Control points are not measured.
        const Matrix3 world = shape->GetWorldMatrix();
        for (const Point* p : shape->Points) {
            if (!p) continue;
            const Vector2 w = TransformPoint2D(world, p->position);
            minX = std::min(minX, w.x);
            minY = std::min(minY, w.y);
            maxX = std::max(maxX, w.x);
            maxY = std::max(maxY, w.y);
        }
    }
    // Several handles share an anchor. For points spanning 0 to 100 in x and 0 to 40 in y, handle
    // 3 gives (0, 40), handle 4 gives (100, 0) and handle 1 gives (50, 20).
    switch (handle) {
    case 1:
    case 10: return Vector2((minX + maxX) * 0.5f, (minY + maxY) * 0.5f);
    case 2:
    case 6: return Vector2(maxX, maxY);
    case 3:
    case 7:
    case 8: return Vector2(minX, maxY);
    case 4: return Vector2(maxX, minY);
    case 5:
    case 9: return Vector2(minX, minY);
    default: return Vector2(0.0f, 0.0f);
    }
}

void Shape2DList::WriteXml(XmlTextWriter& writer, const std::vector<QString>& sizeNames) const
{
    for (Shape2D* shape : elements)
        if (shape) shape->WriteXml(writer, true, sizeNames);
}

} // namespace Sartorine
