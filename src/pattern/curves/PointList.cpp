/*
 * Gathers, copies, searches and stores lists of point pointers. The collecting methods fill the
 * list with points that belong to lines and mark it as not owning them, whereas copying,
 * mirroring, appending and reading create new points. Slots may be null, and the loops over the
 * list's own elements allow for it. New points do not get their place number here, so
 * UpdateIndices has to run before index is relied on.
 */
#include "pattern/curves/PointList.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/Geometry2D.h"
#include "core/RecordStream.h"
#include "pattern/curves/GradedPointRecord.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "core/Matrix3.h"

#include <limits>
#include <memory>

namespace Sartorine {

// Null slots count too, so index is the place in elements: with a null in the middle of three, the
// others get 0 and 2.
void PointList::UpdateIndices()
{
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i]) elements[i]->index = static_cast<uint32_t>(i);
}

void PointList::DeselectAll()
{
    for (Point* p : elements)
        if (p) p->selected = false;
}

void PointList::CollectSelectedPoints(const LineList& lines)
{
    // Drops the old pointers without deleting them, so the list should not be the owner of points
    // when this is called.
    elements.clear();
    ownsElements = false;
    for (const Line* line : lines) {
        if (!line) continue;
        // A selected line contributes both ends even if neither is selected itself. Neighbouring
        // lines can share a corner, which then appears twice and is thinned out below.
        for (Point* p : {line->start, line->end})
            if (p && (p->selected || line->selected)) elements.push_back(p);
    }
    if (elements.size() < 2) return;
    // Each point once, at its first place: the candidates sorted by point,
    // then place, the later places dropped. The scratch is kept, since a
    // drag collects on every move.
    static thread_local std::vector<std::pair<const Point*, size_t>> order;
    order.clear();
    for (size_t i = 0; i < elements.size(); ++i) order.emplace_back(elements[i], i);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        // std::less gives a total order even for pointers to unrelated objects, which the plain
        // operator does not promise.
        if (a.first != b.first) return std::less<const Point*>()(a.first, b.first);
        return a.second < b.second;
    });
    // Clearing slots first and erasing afterwards keeps the order of first appearance. For A, B,
    // B, C, C, A the places 2, 4 and 5 are cleared, which leaves A, B, C.
    for (size_t k = 1; k < order.size(); ++k)
        if (order[k].first == order[k - 1].first) elements[order[k].second] = nullptr;
    elements.erase(std::remove(elements.begin(), elements.end(), nullptr), elements.end());
}

// Mode 2 yields at most one point, the first selected control point. Modes 0 and 1 both take the
// first control point of a selected quadratic curve. Beyond that, mode 0 takes curves that are
// selected or have a selected end, and mode 1 takes selected cubic curves. Any other mode leaves
// the list empty.
void PointList::CollectControlPoints(const LineList& lines, int mode)
{
    elements.clear();
    ownsElements = false;
    if (mode < 0 || mode > 2) return;
    for (const Line* line : lines) {
        if (!line) continue;
        const PointList& cps = line->controlPoints;
        if (mode == 2) {
            for (Point* p : cps)
                if (p && p->selected) {
                    elements.push_back(p);
                    return;
                }
            continue;
        }
        if (line->type == Line::QUADRATIC_CURVE) {
            if (line->selected && !cps.empty()) elements.push_back(cps[0]);
            continue;
        }
        bool take = false;
        // This is a range test, so it depends on the order of the type values in Line; a type
        // inserted between the two would be included.
        if (mode == 0 && line->type >= Line::CUBIC_CURVE && line->type <= Line::CIRCULAR_ARC) {
            take = line->selected || (line->start && line->start->selected) ||
                   (line->end && line->end->selected);
        } else if (mode == 1 && line->type == Line::CUBIC_CURVE) {
            take = line->selected;
        }
        if (take)
            for (Point* p : cps) elements.push_back(p);
    }
}

void PointList::CopyFrom(const PointList& other)
{
    // Clearing would empty the source before it was read if both were the same list.
    if (&other == this) return;
    Clear(false);
    elements.reserve(other.size());
    // Each copy is a plain Point, even when the source is of a derived class, and includes
    // selection, index and size positions. Null slots are kept so that places match.
    for (const Point* p : other) elements.push_back(p ? new Point(*p) : nullptr);
}

Point* PointList::FindNearest(const Vector2& p) const
{
    Point* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Point* q : elements) {
        if (!q) continue;
        const float d = (q->position - p).Length();
        // The test for a missing best accepts the first point whatever its distance, so the result
        // is null only if the list holds no point. Ties go to the earlier point.
        if (!best || d < bestDistance) {
            best = q;
            bestDistance = d;
        }
    }
    return best;
}

bool PointList::AreAllSelected() const
{
    // An empty list counts as not selected, and so does a list with a null slot.
    if (elements.empty()) return false;
    for (const Point* p : elements)
        if (!p || !p->selected) return false;
    return true;
}

// Reflects in world space, then maps back through fromWorld. For an axis through (0, 0) along (0,
// 2), the direction becomes (0, 1); a world point (3, 5) has t = 5 and foot (0, 5), and lands at
// (-3, 5). The direction is taken by value, so normalizing it does not touch the caller's vector.
void PointList::AppendMirrored(const Point& source, const Matrix3& toWorld,
                               const Matrix3& fromWorld, Vector2 direction,
                               const Vector2& axisPoint, int64_t kind, bool selected)
{
    NormalizeVector2D(direction);
    auto mirror = [&](const Vector2& p) {
        const Vector2 w = TransformPoint2D(toWorld, p);
        const float t = (w - axisPoint).Dot(direction);
        const Vector2 foot = axisPoint + direction * t;
        return TransformPoint2D(fromWorld, foot * 2.0f - w);
    };
    std::vector<Vector2> sizes;
    sizes.reserve(source.sizePositions.size());
    // The size positions are mirrored as well, so that a later SelectSize does not bring back an
    // unmirrored place.
    for (const Vector2& s : source.sizePositions) sizes.push_back(mirror(s));
    elements.push_back(new Point(mirror(source.position), selected, kind, std::move(sizes)));
}

void PointList::SelectSize(unsigned n)
{
    // Size n needs at least n + 1 stored positions; points with fewer, ungraded ones included,
    // stay where they are.
    for (Point* p : elements)
        if (p && p->sizePositions.size() > n) p->position = p->sizePositions[n];
}

// The records are taken by value so that their size positions can be moved into the new points
// instead of copied.
void PointList::AppendFromPointRecords(std::vector<GradedPointRecord> records)
{
    elements.reserve(elements.size() + records.size());
    for (GradedPointRecord& r : records)
        elements.push_back(new Point(r.basePosition, false, 0, std::move(r.sizePositions)));
}

bool PointList::Read(FILE* file, unsigned version)
{
    if (!file) return false;
    // Points stay in this local list until the whole record is read, so a failure frees them and
    // leaves the old content in place.
    std::vector<std::unique_ptr<Point>> read;
    if (version <= 49) {
        int count = -1;
        if (std::fscanf(file, " PointCount: %d", &count) != 1 || count < 0) return false;
        RecordReader probe(file);
        // A text point takes at least four bytes ("0 0 ").
        if (!probe.CanHold(static_cast<uint64_t>(count), 4)) return false;
        read.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<Point>();
            if (!p->Read(file, version)) return false;
            read.push_back(std::move(p));
        }
        // Skips white space after the last point. Reaching the end of the file here is normal;
        // only another read error fails.
        if (std::fscanf(file, " ") < 0 && !std::feof(file)) return false;
    } else {
        RecordReader in(file);
        uint32_t count = 0;
        // The smallest point is 8 bytes of position, plus a 4-byte size count from version 91.
        // Checking this before the reserve keeps a damaged count from asking for a huge
        // allocation.
        if (!in.ReadU32(count) || !in.CanHold(count, version >= 91 ? 12 : 8)) return false;
        read.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            auto p = std::make_unique<Point>();
            if (!p->Read(in, version)) return false;
            read.push_back(std::move(p));
        }
    }
    Clear(true);
    // Reserving first means that push_back cannot fail on a pointer that has just been released.
    elements.reserve(read.size());
    for (auto& p : read) elements.push_back(p.release());
    return true;
}

bool PointList::WriteBinary(FILE* file) const
{
    RecordWriter out(file);
    out.WriteU32(static_cast<uint32_t>(elements.size()));
    for (const Point* p : elements) {
        if (p) {
            p->WriteBinary(out);
        } else {
            // A null slot is written as a default point, because the count already includes it; it
            // comes back as a real point. The XML form skips such slots instead.
            Point().WriteBinary(out);
        }
    }
    return out.Ok();
}

void PointList::WriteXml(XmlTextWriter& writer, int size) const
{
    for (const Point* p : elements)
        if (p) p->WriteXml(writer, size);
}

} // namespace Sartorine
