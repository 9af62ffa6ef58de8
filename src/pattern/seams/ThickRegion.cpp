// ThickRegion: construction, clean-up and the per-kind band values.
#include "pattern/seams/ThickRegion.h"

#include "core/Failure.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/PuckeringProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/StitchProperty.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

} // namespace

BandEdge::BandEdge(uint32_t start, uint32_t end) : StartIndex(start), EndIndex(end)
{
    if (start == kNoIndex || end == kNoIndex) stAssert(false, "ThickRegion", 94);
}

BandEdge::BandEdge(uint32_t start, uint32_t end, const Vector2& normal)
    : StartIndex(start), EndIndex(end), Normal(normal)
{
    if (start == kNoIndex || end == kNoIndex) stAssert(false, "ThickRegion", 103);
}

ThickRegion::ThickRegion(ThickParametricLine* owner, SeamAllowanceProperty* allowance,
                         int32_t kind, bool buildNow)
{
    // Must come first: it nulls all three source items and sets TextureState to 2, which would
    // undo the assignments below.
    InitDefaults();
    OwnerLine = owner;
    SourceKind = kind;
    TextureState = 0;
    AllowanceItem = allowance;
    BuildIfAsked(buildNow);
}

ThickRegion::ThickRegion(ThickParametricLine* owner, PuckeringProperty* puckering, bool buildNow)
{
    InitDefaults();
    OwnerLine = owner;
    SourceKind = StitchPuckering;
    TextureState = 2;
    PuckeringItem = puckering;
    BuildIfAsked(buildNow);
}

ThickRegion::ThickRegion(ThickParametricLine* owner, StitchProperty* stitch, int32_t repetition,
                         bool buildNow)
{
    InitDefaults();
    OwnerLine = owner;
    SourceKind = StitchLine;
    TextureState = 2;
    StitchItem = stitch;
    RepetitionIndex = repetition;
    BuildIfAsked(buildNow);
    if (!owner || !owner->OwnerShape) stAssert(false, "ThickRegion", 133);
}

ThickRegion::~ThickRegion() { Clear(); }

void ThickRegion::BuildIfAsked(bool buildNow)
{
    // A line not yet placed on a shape has no stretch to build from.
    if (buildNow && OwnerLine && OwnerLine->OwnerShape) Rebuild();
}

// Meant for a new band. It drops the OwnTexture pointer without giving back its reference and
// leaves the border alone, so a band already in use is emptied with Clear instead.
void ThickRegion::InitDefaults()
{
    TextureState = 2;
    Positions3D.clear();
    Normals3D.clear();
    DrawTexCoords.clear();
    AllowanceItem = nullptr;
    PuckeringItem = nullptr;
    StitchItem = nullptr;
    OwnTexture = nullptr;
    LinkedElementId = 0;
    RepetitionIndex = 0;
    Mesh2D::Clear();
    Mesh2D::vertexCount = 0;
    Mesh2D::triangleCount = 0;
}

// Edges name their points by index into Points, so both lists have to be emptied together.
void ThickRegion::ClearBorder()
{
    for (BandEdge* e : Edges) delete e;
    Edges.clear();
    for (BandPoint* p : Points) delete p;
    Points.clear();
    borderHash_.Reset();
    Pieces.clear();
    OutlinePolygon.clear();
}

// Owner line, source kind and source items are kept, so a cleared band can be rebuilt.
void ThickRegion::Clear()
{
    Mesh2D::Clear();
    Mesh2D::vertexCount = 0;
    Mesh2D::triangleCount = 0;
    Positions3D.clear();
    Normals3D.clear();
    DrawTexCoords.clear();
    ClearBorder();
    VertexPieces.clear();
    if (OwnTexture) {
        // The reference is given back before the library sweep, which would otherwise still count
        // this band as a holder of the texture.
        OwnTexture->MinusRefer();
        OwnTexture = nullptr;
        Resources().textures.DeleteUnreferenced();
        Resources().images.DeleteUnreferenced();
    }
    TextureState = 2;
}

void ThickRegion::SetTexture(Texture* texture)
{
    // Without this return, setting the same texture again would take a reference and give one back
    // for nothing. Null is allowed and just drops the present texture; unlike Clear, no library
    // sweep follows.
    if (texture == OwnTexture) return;
    if (texture) ++texture->referenceCount;
    if (OwnTexture) OwnTexture->MinusRefer();
    OwnTexture = texture;
}

BandPoint* ThickRegion::FindOrAddPoint(const Vector2& position, std::vector<BandPoint*>& points)
{
    for (BandPoint* p : points)
        if (p && (p->Position - position).Length() < 1e-5f) return p;
    auto* p = new BandPoint;
    p->Position = position;
    // The index is the place the point is about to take, so it must be set before the push_back.
    p->Index = static_cast<uint32_t>(points.size());
    points.push_back(p);
    return p;
}

namespace {

// The cell is a hundred times the 1e-5 tolerance, so a matching point lies in the same cell or one
// next to it. For example, x = 0.000998 falls in cell 0 and 0.001002 in cell 1, though they are
// only 4e-6 apart.
constexpr float kHashCell = 1e-3f;

int64_t HashCell(float v)
{
    // Converting NaN or an infinity to an integer is undefined, so such values all go to cell 0.
    if (!std::isfinite(v)) return 0;
    // Rounding down puts -0.0004 in cell -1; truncation would put it in cell 0 and make that cell
    // twice as wide as the others.
    const double q = std::floor(double(v) / double(kHashCell));
    // The limits fit int64_t and leave room for the neighbour steps of one cell.
    return int64_t(std::max(-4e18, std::min(4e18, q)));
}

} // namespace

uint32_t ThickRegion::PointHash::Bucket(int64_t cx, int64_t cy) const
{
    // The unsigned products may wrap, which is well defined. The mask works only while the bucket
    // count is a power of two. Different cells can share a bucket, so the caller still has to
    // compare distances.
    const uint64_t key = uint64_t(cx) * 73856093u ^ uint64_t(cy) * 19349663u;
    return uint32_t(key & uint64_t(head_.size() - 1));
}

void ThickRegion::PointHash::Insert(const BandPoint* point)
{
    const uint32_t b = Bucket(HashCell(point->Position.x), HashCell(point->Position.y));
    const size_t i = point->Index;
    if (next_.size() <= i) next_.resize(i + 1, -1);
    // Each bucket is a chain of point indices with the newest at its head: filing 3 and then 7 in
    // one bucket gives head 7, next_[7] = 3, and -1 ends the chain.
    next_[i] = head_[b];
    head_[b] = int32_t(i);
}

void ThickRegion::PointHash::Rebuild(const std::vector<BandPoint*>& points)
{
    // Doubling from 64 keeps the count a power of two. A list of 100 points needs 404 and gets 512
    // buckets, which last until it holds 256 points; then FindOrAdd rebuilds with 2048.
    size_t buckets = 64;
    while (buckets < 4 * points.size() + 4) buckets *= 2;
    head_.assign(buckets, -1);
    next_.assign(points.size(), -1);
    // Chains hold only indices, so a point whose Index is not its own place would lead the search
    // to another point; such points and nulls are not filed.
    for (const BandPoint* p : points)
        if (p && p->Index < points.size() && points[p->Index] == p) Insert(p);
    filed_ = points.size();
    list_ = &points;
}

BandPoint* ThickRegion::PointHash::FindOrAdd(const Vector2& position, std::vector<BandPoint*>& points)
{
    // Only another list, a changed length or too few buckets is noticed. A point moved within the
    // list stays filed under its old cell until the hash is reset.
    if (list_ != &points || filed_ != points.size() || head_.size() < 2 * points.size() + 2)
        Rebuild(points);
    const int64_t cx = HashCell(position.x), cy = HashCell(position.y);
    // The first in list order within the tolerance, as the plain scan finds it.
    BandPoint* best = nullptr;
    // Two of the nine cells may fall in one bucket, whose chain is then walked twice; that costs
    // time but does not change the answer.
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int32_t k = head_[Bucket(cx + dx, cy + dy)]; k >= 0; k = next_[size_t(k)]) {
                BandPoint* p = points[size_t(k)];
                // Chains run from newest to oldest, so the first match met need not be the
                // earliest in the list; the lowest index decides.
                if ((p->Position - position).Length() < 1e-5f && (!best || p->Index < best->Index)) best = p;
            }
    if (best) return best;
    auto* p = new BandPoint;
    p->Position = position;
    p->Index = static_cast<uint32_t>(points.size());
    points.push_back(p);
    Insert(p);
    // Without this the next call would see a changed length and file the whole list again.
    filed_ = points.size();
    return p;
}

bool ThickRegion::IsClosed() const
{
    if (!OwnerLine) {
        stAssert(false, "ThickRegion", 188);
        return false;
    }
    return OwnerLine->IsWholeOutline(false);
}

Vector2 ThickRegion::GetStartPoint() const
{
    if (Edges.empty() || !Edges.front()) return Vector2();
    const uint32_t i = Edges.front()->StartIndex;
    return i < Points.size() && Points[i] ? Points[i]->Position : Vector2();
}

Vector2 ThickRegion::GetEndPoint() const
{
    if (Edges.empty() || !Edges.back()) return Vector2();
    const uint32_t i = Edges.back()->EndIndex;
    return i < Points.size() && Points[i] ? Points[i]->Position : Vector2();
}

PuckeringProperty* ThickRegion::AllowancePuckering() const
{
    return AllowanceItem ? AllowanceItem->puckering : nullptr;
}

namespace {

float PuckeringWidth(const PuckeringProperty& p)
{
    // A bandWidth of 10 with height 5 gives 10 * 1.5 = 15; height 0 leaves the band width as it
    // is.
    return p.bandWidth * (1.0f + 0.1f * static_cast<float>(p.height));
}

float PuckeringRepeat(const PuckeringProperty& p, float scale)
{
    // With bandWidth 10, width 5 and scale 360 this is 0.25 * 1.5 * 360 = 135. The allowance kinds
    // pass 180 and so repeat at half that length.
    return p.bandWidth / 40.0f * (1.0f + 0.1f * static_cast<float>(p.width)) * scale;
}

} // namespace

Material* ThickRegion::GetMaterial() const
{
    switch (SourceKind) {
    case StitchLine: return StitchItem ? StitchItem->GetMaterial() : nullptr;
    case StitchPuckering: return PuckeringItem ? PuckeringItem->material : nullptr;
    case SeamAllowancePuckering: {
        const PuckeringProperty* p = AllowancePuckering();
        return p ? p->material : nullptr;
    }
    // The seam-allowance band ends here too, so null is an ordinary answer and no internal check
    // is made.
    default: return nullptr;
    }
}

int ThickRegion::GetVisibleSide() const
{
    switch (SourceKind) {
    case StitchLine: return StitchItem ? StitchItem->face : 1;
    case StitchPuckering: return PuckeringItem ? PuckeringItem->face : 1;
    case SeamAllowanceBand:
    case SeamAllowancePuckering: {
        const PuckeringProperty* p = AllowancePuckering();
        return p ? p->face : 1;
    }
    default:
        stAssert(false, "ThickRegion", 3553);
        return 1;
    }
}

float ThickRegion::GetOffset() const
{
    float offset = 0.0f;
    switch (SourceKind) {
    // Each further line of a stitch lies one lineDistance farther out: offset 2, distance 3 and
    // repetition 2 give 2 + 3 * 2 = 8.
    case StitchLine:
        if (StitchItem)
            offset = StitchItem->offset +
                     StitchItem->lineDistance * static_cast<float>(RepetitionIndex);
        break;
    case StitchPuckering:
        if (PuckeringItem) offset = PuckeringItem->bandOffset;
        break;
    case SeamAllowanceBand:
    case SeamAllowancePuckering:
        if (const PuckeringProperty* p = AllowancePuckering()) offset = p->bandOffset;
        break;
    default:
        return 0.0f;
    }
    // The value is not clamped; BorderDistance adds half the width to it, so an offset of 8 and a
    // width of 1 put the border at 8.5.
    if (offset < 0.0f) stAssert(false, "ThickRegion", 3591);
    return offset;
}

float ThickRegion::GetWidth() const
{
    float width = 0.0f;
    switch (SourceKind) {
    case StitchLine:
        if (StitchItem) width = StitchItem->stitchThickness;
        break;
    case StitchPuckering:
        if (PuckeringItem) width = PuckeringWidth(*PuckeringItem);
        break;
    // Both allowance kinds read the same puckering, but the band takes bandWidth as it stands
    // while the strip grows with height: 10 and 15 for a bandWidth of 10 and height 5.
    case SeamAllowanceBand:
        if (const PuckeringProperty* p = AllowancePuckering()) width = p->bandWidth;
        break;
    case SeamAllowancePuckering:
        if (const PuckeringProperty* p = AllowancePuckering()) width = PuckeringWidth(*p);
        break;
    default:
        stAssert(false, "ThickRegion", 3638);
        return 0.0f;
    }
    if (width < 0.0f) stAssert(false, "ThickRegion", 3642);
    return width;
}

float ThickRegion::GetTextureRepeatLength() const
{
    float length = 0.0f;
    switch (SourceKind) {
    case StitchLine:
        // One repeat is a stitch and the gap after it, so length 3 and space 1 give 4.
        if (StitchItem) length = StitchItem->length + StitchItem->space;
        break;
    case StitchPuckering:
        if (PuckeringItem) length = PuckeringRepeat(*PuckeringItem, 360.0f);
        break;
    case SeamAllowanceBand:
    case SeamAllowancePuckering:
        if (const PuckeringProperty* p = AllowancePuckering()) length = PuckeringRepeat(*p, 180.0f);
        break;
    default:
        stAssert(false, "ThickRegion", 3735);
        return 0.0f;
    }
    if (length < 0.0f) stAssert(false, "ThickRegion", 3739);
    return length;
}

float ThickRegion::GetTextureRowScale() const
{
    switch (SourceKind) {
    case StitchLine:
        return 1.0f;
    case StitchPuckering:
        return PuckeringItem ? 1.0f : 0.0f;
    case SeamAllowanceBand:
    case SeamAllowancePuckering:
        return AllowancePuckering() ? 1.0f : 0.0f;
    default:
        stAssert(false, "ThickRegion", 3780);
        return 0.0f;
    }
}

float ThickRegion::GetOuterTextureRow() const
{
    switch (SourceKind) {
    case StitchLine:
        if (!StitchItem) return 0.0f;
        // The same test stands in GetInnerTextureRow and the two must change together: the pair is
        // 1 and 0.5 for a near line, 0 and 1 for a farther one. With offset 0.5, lineDistance 3
        // and thickness 1, repetition 0 is near and repetition 1, at 3.5, is not.
        return GetOffset() <= StitchItem->stitchThickness ? 1.0f : 0.0f;
    case StitchPuckering:
    case SeamAllowanceBand:
    case SeamAllowancePuckering:
        return 0.0f;
    default:
        stAssert(false, "ThickRegion", 3832);
        return 0.0f;
    }
}

float ThickRegion::GetInnerTextureRow() const
{
    switch (SourceKind) {
    case StitchLine:
        if (!StitchItem) return 1.0f;
        // A near line spans only the rows from 1 to 0.5, half the texture, and runs the opposite
        // way to the full span of a farther line.
        return GetOffset() <= StitchItem->stitchThickness ? 0.5f : 1.0f;
    case StitchPuckering:
        return 1.0f;
    case SeamAllowanceBand:
    case SeamAllowancePuckering:
        return AllowanceItem ? 1.0f : 0.0f;
    default:
        stAssert(false, "ThickRegion", 3877);
        return 0.0f;
    }
}

} // namespace Sartorine
