// Pattern: the layout of its 3D vertices from the 2D mesh on the avatar's
// bounding volumes (flat on, or wrapped round, a widened copy of the named
// volume), the arrangement properties with their re-apply step, and the
// arrangement of a list of patterns as a group. Placement runs on every
// slider step, so one call allocates nothing and walks the vertices twice at
// most.
#include "pattern/pieces/Pattern.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "avatar/Pan.h"
#include "core/Failure.h"
#include "document/Library.h"
#include "pattern/pieces/GarmentLink.h"
#include "sewing/ButtonHead.h"

namespace Sartorine {

namespace {

// Turns a pattern's stored arrangement into 3D vertex positions. The setters store their values
// and then pass through one re-apply step, which clears the draped state, lays out the vertices
// and refreshes the garment's render meshes. While a batch object lives, that refresh is only
// noted, through a depth counter and a pending flag shared by the patterns, and it runs when the
// outermost batch ends. List operations work out an arrangement for each pattern and feed it
// through the same assignment path. Positions are stored as fractions of a volume's perimeter and
// height, so they are converted to lengths before any geometry is done.
constexpr float kPi = 3.14159265358979f;

// The named volume widened by the arrangement's offset, when the volume
// exists and the result can place anything: finite values throughout and a
// perimeter. Anything else places like a missing volume.
bool GetArrangementSurface(const Arrangement& a, Pan::Surface& out)
{
    const Pan* volume = gLibrary.FindByName(a.boundingVolumeName);
    if (!volume || !std::isfinite(a.offset) || !std::isfinite(a.positionX) || !std::isfinite(a.positionY))
        return false;
    // The output may already be filled when the check below fails, so callers read it only after a
    // true result.
    volume->GetWidenedSurface(out, a.offset);
    return out.IsUsable();
}

// A volume group positions can be measured on: a finite perimeter and
// height, neither zero.
bool IsMeasurableVolume(const Pan* volume)
{
    // Later code divides by the height, and a NaN or infinite size would spread into every stored
    // position. The height may be negative, but the perimeter must be above zero.
    if (!volume) return false;
    const float perimeter = volume->GetPerimeter();
    return std::isfinite(perimeter) && perimeter > 0.0f && std::isfinite(volume->height) &&
           volume->height != 0.0f;
}

} // namespace

// Rewrites the 3D vertices from the 2D mesh, discarding their former positions. With
// placementOnly, or when the volume is unusable, the pattern is laid flat around the centre of its
// 2D box and moved by the placement matrix alone.
void Pattern::ApplyArrangement(bool placementOnly)
{
    // Three sizes describe the same mesh and may disagree, for instance between a change of the 2D
    // mesh and that of the 3D one. The smallest keeps each read and write within its array.
    const uint32_t n = std::min({Mesh2D::vertexCount, HeldVertexCount(), Mesh3D::vertexCount});
    if (n > 0 && Mesh3D::vertices) {
        // Must come before the centre is read, since all offsets below are measured from it.
        UpdateBoundingBox(true);
        const Vector2 c = Box.Centre();
        Vector3* out = Mesh3D::vertices.get();
        const Vector2* in = positions.data();
        Pan::Surface surface;
        if (placementOnly || !GetArrangementSurface(arrangement, surface)) {
            for (uint32_t v = 0; v < n; ++v) {
                const Vector2 d = in[v] - c;
                out[v] = placement.TransformPoint(Vector3(d.x, d.y, 0.0f));
            }
        } else {
            const float perimeter = surface.GetPerimeter();
            // Fractions become lengths: positionX 0.25 on a perimeter of 100 puts the pattern's
            // centre at arc length 25.
            const float s0 = arrangement.positionX * perimeter;
            const float h0 = arrangement.positionY * surface.height;
            Matrix4 frame;
            surface.GetSurfaceFrame(frame, Vector2(s0, h0));
            // Degrees to radians with the sign turned round. An orientation of 90 gives cosine 0
            // and sine -1, so an offset of (1, 0) becomes (0, -1).
            const float angle = -arrangement.orientation / 180.0f * kPi;
            const float cosA = std::cos(angle), sinA = std::sin(angle);
            const float sx = arrangement.leftRightReverse ? -1.0f : 1.0f;
            const float sy = arrangement.upDownReverse ? -1.0f : 1.0f;
            // (o, p): along the outline and along the height, reversals
            // before the turn.
            auto local = [&](const Vector2& q) {
                const float dx = sx * (q.x - c.x), dy = sy * (q.y - c.y);
                return Vector2(cosA * dx - sinA * dy, sinA * dx + cosA * dy);
            };
            if (arrangement.type == Arrangement::ArrangementCurved) {
                // F x placement x F^-1, and with it the volume's own matrix.
                const Matrix4 turn = frame.Multiply(placement).Multiply(InvertRigidMatrix4(frame));
                const Matrix4 m = turn.Multiply(surface.localMatrix);
                // The first pass finds the smallest and largest arc length the turned outline
                // reaches. It has to finish before any vertex is placed, because every surface
                // lookup takes the same end value.
                float k = FLT_MAX, l = -FLT_MAX;
                for (uint32_t v = 0; v < n; ++v) {
                    const float s = s0 + local(in[v]).x;
                    k = std::min(k, s);
                    l = std::max(l, s);
                }
                // A wrapDirection above 1 picks the largest arc length, any other value the
                // smallest. For a pattern reaching from 10 to 40, that is 40 or 10.
                const float q = arrangement.wrapDirection > 1 ? l : k;
                for (uint32_t v = 0; v < n; ++v) {
                    const Vector2 op = local(in[v]);
                    Vector3 point;
                    if (surface.GetLocalSurfacePoint(point, Vector2(s0 + op.x, h0 + op.y), q)) {
                        out[v] = m.TransformPoint(point);
                    } else {
                        // A vertex no edge holds (not finite): the volume's
                        // check, and the origin as its surface point.
                        stAssert(false, "Pan.cpp", 367);
                        out[v] = turn.TransformPoint(Vector3(0.0f, 0.0f, 0.0f));
                    }
                }
            } else {
                // The flat style keeps the pattern in the plane of the frame's first two axes; it
                // is neither bent nor stretched to follow the volume.
                const Matrix4 m = frame.Multiply(placement);
                for (uint32_t v = 0; v < n; ++v) {
                    const Vector2 op = local(in[v]);
                    out[v] = m.TransformPoint(Vector3(op.x, op.y, 0.0f));
                }
            }
        }
        Mesh3D::MarkChanged();
    }
    // The vertices are written even outside the cloth controller; only the hand-over to the
    // garment's own data depends on membership.
    if (!IsInClothController()) return;
    GarmentLink* current = CurrentGarment();
    current->SyncPatternVertices(current->IndexOf(this));
}

// Gives the frame at the arrangement point without the pattern's placement matrix, or identity
// when the volume is missing or unusable.
Matrix4 Pattern::GetArrangementFrame()
{
    Pan::Surface surface;
    if (!GetArrangementSurface(arrangement, surface)) return Matrix4::Identity();
    Matrix4 frame;
    return surface.GetSurfaceFrame(frame, Vector2(arrangement.positionX * surface.GetPerimeter(),
                                                  arrangement.positionY * surface.height));
}

namespace {

// One arrangement value stored, then the re-apply step.
template <class Field, class Value>
void StoreAndReapply(Pattern& p, Field Arrangement::*field, Value value)
{
    p.arrangement.*field = value;
    p.ReapplyArrangement();
}

} // namespace

// Assigning a point also resets the placement matrix to identity, so an earlier manual placement
// is dropped.
void Pattern::AssignArrangement(const Arrangement& point) { SetArrangement(point, Matrix4::Identity()); }

// Takes only part of the point: style, orientation and the two reverse flags stay as the pattern
// has them.
void Pattern::SetArrangement(const Arrangement& point, const Matrix4& placementMatrix)
{
    SetArrangementChoice({point.name, point.boundingVolumeName, point.positionX, point.positionY,
                          point.offset, point.wrapDirection, point.forceUpdate, placementMatrix});
}

Pattern::ArrangementChoice Pattern::GetArrangementChoice() const
{
    const Arrangement& a = arrangement;
    return {a.name, a.boundingVolumeName, a.positionX, a.positionY, a.offset, a.wrapDirection,
            a.forceUpdate, placement};
}

// All values are stored before the single re-apply, so no layout is made from a mix of old and new
// ones.
void Pattern::SetArrangementChoice(ArrangementChoice choice)
{
    placement = choice.placement;
    arrangement.name = choice.name;
    arrangement.boundingVolumeName = choice.boundingVolumeName;
    arrangement.positionX = choice.positionX;
    arrangement.positionY = choice.positionY;
    arrangement.offset = choice.offset;
    arrangement.wrapDirection = choice.wrapDirection;
    arrangement.forceUpdate = choice.forceUpdate;
    ReapplyArrangement();
}

namespace {
// Counts the live batch objects, so batches may be nested; only the return to zero releases the
// refresh.
int gArrangementBatchDepth = 0;
bool gArrangementBatchPending = false;

void UpdateGarmentRenderMeshes()
{
    GarmentLink* current = CurrentGarment();
    if (current && current->HasRenderShapes()) current->UpdateRenderMeshes();
}
} // namespace

Pattern::ArrangementBatch::ArrangementBatch() { ++gArrangementBatchDepth; }

Pattern::ArrangementBatch::~ArrangementBatch()
{
    // An inner batch leaves the pending flag set for the outer one. Twenty patterns rearranged
    // within a batch thus cost one render mesh update, and a batch in which nothing was re-applied
    // costs none.
    if (--gArrangementBatchDepth > 0 || !gArrangementBatchPending) return;
    gArrangementBatchPending = false;
    UpdateGarmentRenderMeshes();
}

void Pattern::ReapplyArrangement()
{
    // Outside the cloth controller the new values stay stored, but no vertex moves.
    if (!IsInClothController()) return;
    draped = 0;
    ApplyArrangement(false);
    if (!IsInClothController()) return;
    // Only the render mesh update is put off; the vertices are already in their new place while
    // the batch is open.
    if (gArrangementBatchDepth > 0)
        gArrangementBatchPending = true;
    else
        UpdateGarmentRenderMeshes();
}

void Pattern::PlaceButtonsAgain()
{
    for (ButtonHead* head : buttons)
        if (head) head->PlaceOnPattern(false);
}

// The first point whose name matches without regard to case wins; -1 means that no point has the
// name.
int Pattern::GetArrangementPointIndex() const
{
    const auto& points = gLibrary.arrangements;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i] && points[i]->name.compare(arrangement.name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void Pattern::SelectArrangementPoint(int index)
{
    const auto& points = gLibrary.arrangements;
    if (index >= 0 && size_t(index) < points.size() && points[size_t(index)]) {
        AssignArrangement(Arrangement(*points[size_t(index)]));
        return;
    }
    // Any index outside the list selects a default arrangement, which is how the "not assigned"
    // entry works: with five points it sits at index 5, one past the last.
    AssignArrangement(Arrangement());
}

void Pattern::SetArrangementShapeStyle(int style) { StoreAndReapply(*this, &Arrangement::type, style); }
void Pattern::SetArrangementOffset(float value) { StoreAndReapply(*this, &Arrangement::offset, value); }
void Pattern::SetArrangementOrientation(float degrees) { StoreAndReapply(*this, &Arrangement::orientation, degrees); }

// The slider has no negative values, so -180 to 180 degrees is shown as 0 to 360. The cast drops
// the fraction towards zero: 45.7 degrees gives 225, which reads back as 45.
int Pattern::GetOrientationSliderValue() const { return int(arrangement.orientation) + 180; }

void Pattern::SetOrientationSliderValue(int value) { SetArrangementOrientation(float(value - 180)); }

void Pattern::SetReverseUpDown(bool flag) { StoreAndReapply(*this, &Arrangement::upDownReverse, flag); }
void Pattern::SetReverseLeftRight(bool flag) { StoreAndReapply(*this, &Arrangement::leftRightReverse, flag); }
void Pattern::SetWrapDirection(int value) { StoreAndReapply(*this, &Arrangement::wrapDirection, value); }

QStringList Pattern::GetArrangementPointNames()
{
    QStringList names;
    for (const Arrangement* point : gLibrary.arrangements)
        if (point) names << point->name;
    names << QStringLiteral("not assigned");
    return names;
}

QStringList Pattern::GetShapeStyleNames() { return {QStringLiteral("Flat"), QStringLiteral("Curved")}; }

// Group arrangement ------------------------------------------------------------

namespace {

template <class Value>
float MeanOver(const PatternList& list, Value value)
{
    if (list.empty()) return 0.0f;
    float sum = 0.0f;
    for (const Pattern* p : list) sum += value(p->arrangement);
    return sum / float(list.size());
}

// Moves every pattern's value by the same amount so that the mean becomes
// the target, then gives each its own arrangement again.
template <class Field>
void ShiftTo(PatternList& list, float target, Field field)
{
    // Taken once before the loop, because each assignment below changes a value that the mean is
    // made of.
    const float mean = MeanOver(list, [&](const Arrangement& a) { return a.*field; });
    for (Pattern* p : list) {
        Arrangement moved(p->arrangement);
        // Keeps the spacing between patterns. Values 0.2 and 0.4 have the mean 0.3; with a target
        // of 0.5 they become 0.4 and 0.6.
        moved.*field = moved.*field - mean + target;
        p->AssignArrangement(moved);
    }
}

} // namespace

float PatternList::GetMeanPositionX() const
{
    return MeanOver(*this, [](const Arrangement& a) { return a.positionX; });
}

float PatternList::GetMeanPositionY() const
{
    return MeanOver(*this, [](const Arrangement& a) { return a.positionY; });
}

float PatternList::GetMeanOffset() const
{
    return MeanOver(*this, [](const Arrangement& a) { return a.offset; });
}

void PatternList::SetPositionX(float x) { ShiftTo(*this, x, &Arrangement::positionX); }
void PatternList::SetPositionY(float y) { ShiftTo(*this, y, &Arrangement::positionY); }
void PatternList::SetOffset(float offset) { ShiftTo(*this, offset, &Arrangement::offset); }

PatternList::ArrangementValues PatternList::GetArrangementValues() const
{
    ArrangementValues values;
    values.positionX.reserve(size());
    values.positionY.reserve(size());
    values.offset.reserve(size());
    values.placements.reserve(size());
    for (const Pattern* p : *this) {
        // A null entry still gets a row of defaults, so that index i in each array belongs to
        // entry i of the list.
        values.positionX.push_back(p ? p->arrangement.positionX : 0.0f);
        values.positionY.push_back(p ? p->arrangement.positionY : 0.0f);
        values.offset.push_back(p ? p->arrangement.offset : 0.0f);
        values.placements.push_back(p ? p->placement : Matrix4());
    }
    return values;
}

void PatternList::SetArrangementValues(ArrangementValues values)
{
    // Arrays shorter than the list leave the remaining patterns unchanged, and surplus values are
    // ignored.
    const size_t n = std::min({size(), values.positionX.size(), values.positionY.size(), values.offset.size(),
                               values.placements.size()});
    for (size_t i = 0; i < n; ++i) {
        Pattern* p = (*this)[i];
        if (!p) continue;
        Arrangement own(p->arrangement);
        own.positionX = values.positionX[i];
        own.positionY = values.positionY[i];
        own.offset = values.offset[i];
        // Passes the saved placement along, where AssignArrangement would reset it to identity.
        p->SetArrangement(own, values.placements[i]);
    }
}

Pan* PatternList::GetCommonBoundingVolume() const
{
    if (empty() || !(*this)[0]) return nullptr;
    Pan* common = gLibrary.FindByName((*this)[0]->arrangement.boundingVolumeName);
    if (!common) return nullptr;
    // Compares the volumes found, not the names, and gives up at the first null entry or different
    // volume.
    for (const Pattern* p : *this)
        if (!p || gLibrary.FindByName(p->arrangement.boundingVolumeName) != common) return nullptr;
    return common;
}

// Moves the patterns to the point as a group, keeping their distances from one another. If they
// share a measurable volume, the distances are taken on it; otherwise they come from the patterns'
// 3D box centres. Nothing changes when the target volume cannot be measured.
void PatternList::ApplyArrangementPoint(const Arrangement& point)
{
    if (empty()) return;
    const Pan* g = GetCommonBoundingVolume();
    if (!IsMeasurableVolume(g)) g = nullptr;
    const Pan* t = gLibrary.FindByName(point.boundingVolumeName);
    if (!IsMeasurableVolume(t)) return;
    const float fT = point.positionX * t->GetPerimeter();
    const float gT = point.positionY * t->height;
    const float count = float(size());

    // Starting from copies of the point gives each pattern its name, volume and wrap direction;
    // only the two positions and the offset are replaced below.
    std::vector<Arrangement> placed(size(), point);
    if (g) {
        float m = FLT_MAX, meanArc = 0.0f, meanHeight = 0.0f;
        for (const Pattern* p : *this) {
            m = std::min(m, p->arrangement.offset);
            meanArc += p->arrangement.positionX * g->GetPerimeter();
            meanHeight += p->arrangement.positionY * g->height;
        }
        meanArc /= count;
        meanHeight /= count;
        for (size_t j = 0; j < size(); ++j) {
            const Arrangement& own = (*this)[j]->arrangement;
            const float arc = own.positionX * g->GetPerimeter();
            const float h = own.positionY * g->height;
            // Distances are kept as lengths, not fractions, since the two volumes may differ in
            // size. Arcs of 10 and 30 have the mean 20; with a target arc of 50 they become 40 and
            // 60.
            placed[j].positionX = t->ArcLengthToFraction(arc + fT - meanArc);
            placed[j].positionY = (h + gT - meanHeight) / t->height;
            // The pattern closest to the old volume takes the point's offset and the others keep
            // their extra distance: offsets 2 and 5 with a point offset of 1 become 1 and 4.
            placed[j].offset = own.offset - m + point.offset;
        }
    } else {
        std::vector<Vector3> centres(size());
        float meanX = 0.0f, meanY = 0.0f, m = FLT_MAX;
        for (size_t j = 0; j < size(); ++j) {
            // Without a common volume, scene x stands in for arc length, y for height and z for
            // the distance from the body.
            centres[j] = (*this)[j]->GetBoundsCentre3D();
            meanX += centres[j].x;
            meanY += centres[j].y;
            m = std::min(m, centres[j].z);
        }
        meanX /= count;
        meanY /= count;
        for (size_t j = 0; j < size(); ++j) {
            placed[j].positionX = t->ArcLengthToFraction(fT + centres[j].x - meanX);
            placed[j].positionY = (gT + centres[j].y - meanY) / t->height;
            placed[j].offset = centres[j].z - m + point.offset;
        }
    }
    // Assignment waits until all values are worked out, because it overwrites the arrangements and
    // 3D positions they were derived from.
    for (size_t j = 0; j < size(); ++j) (*this)[j]->AssignArrangement(placed[j]);
    // Buttons follow once the patterns have moved. This covers the garment's selected patterns,
    // which need not be the same as those in this list.
    if (GarmentLink* current = CurrentGarment())
        for (Pattern* p : current->Patterns())
            if (p && p->IsSelected()) p->PlaceButtonsAgain();
}

} // namespace Sartorine
