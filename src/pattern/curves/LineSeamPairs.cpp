// Seam pairs from the places where a line lies on lines of other outlines.
#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/VirtualSeamPoint.h"
#include "pattern/curves/LineList.h"
#include "core/Matrix3.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

// Stored pairs may hold the two lines in either order, so a and b are first put into c's order. A
// stored (L2 at 0.7, L1 at 0.2) is compared with a c of (L1, L2) as a = 0.2 and b = 0.7. The
// parameters are compared exactly, without a tolerance.
bool Line::HasEqualPair(const VirtualSeamPointPair& c) const
{
    for (const VirtualSeamPointPair* r : virtualSeamPointPairs) {
        if (!r) continue;
        float a, b;
        if (r->first.line == c.first.line && r->second.line == c.second.line) {
            a = r->first.parameter;
            b = r->second.parameter;
        } else if (r->first.line == c.second.line && r->second.line == c.first.line) {
            a = r->second.parameter;
            b = r->first.parameter;
        } else {
            continue;
        }
        if (c.first.parameter == a || c.second.parameter == b) return true;
    }
    return false;
}

namespace {

bool BelongsToPattern(const Shape2D* outline)
{
    return const_cast<Shape2D*>(outline)->GetOwnerPattern() != nullptr;
}

// On an open outline the two ends must lie at different list parameters, or the seam line has no
// length. An empty or closed outline skips that test, so equal ends pass there.
bool IsValidSeamLine(const SeamLine& s)
{
    if (!s.OwnerShape || !BelongsToPattern(s.OwnerShape) || !s.StartLine || !s.EndLine)
        return false;
    const LineList& lines = s.OwnerShape->Lines;
    if (lines.empty() || lines.IsClosed()) return true;
    return s.StartLine->ToListParameter(s.StartT) != s.EndLine->ToListParameter(s.EndT);
}

Vector2 PointAtListMiddle(const Line& line, float g, float h, const Matrix3& world)
{
    return TransformPoint2D(world, line.GetPointAt(line.FromListParameter((g + h) * 0.5f)));
}

} // namespace

// Turns records that share the same other line into seam pairs: two records bound a stretch on
// each outline, and the stretch becomes a pair when lengths and middles agree. The new pairs are
// handed over through out as raw pointers and are not deleted here.
void Line::CreateSeamPairsFromContacts(std::vector<SeamLinePair*>& out)
{
    // Work on the records that this line can own; a record that joins two
    // other lines is a fault of the gathering step and is left alone.
    std::vector<VirtualSeamPointPair*> mine;
    mine.reserve(virtualSeamPointPairs.size());
    for (VirtualSeamPointPair* r : virtualSeamPointPairs) {
        if (!r) continue;
        if (r->first.line != this) r->Swap();
        if (r->first.line != this) {
            ST_ASSERT(false);
            continue;
        }
        mine.push_back(r);
    }
    // The inner loop looks only at later records, so ascending order makes it meet the nearest
    // candidate along this line first.
    std::stable_sort(mine.begin(), mine.end(), CompareByFirstParameter);

    std::vector<VirtualSeamPointPair*> noted;
    const size_t n = mine.size();
    for (size_t i = 0; i < n; ++i) {
        VirtualSeamPointPair* e = mine[i];
        if (e->used || !e->second.line || !e->first.shape || !e->second.shape) continue;
        const Line& other = *e->second.line;
        const float g = ToListParameter(e->first.parameter);
        const float k = other.ToListParameter(e->second.parameter);
        const float lengthA = e->first.shape->Lines.totalLength;
        const float lengthB = e->second.shape->Lines.totalLength;
        for (size_t j = i + 1; j < n; ++j) {
            VirtualSeamPointPair* f = mine[j];
            if (f->used || f->second.line != e->second.line) continue;
            const float h = ToListParameter(f->first.parameter);
            const float m = other.ToListParameter(f->second.parameter);
            if (!(g != h || k != m)) continue;
            // List parameters are scaled by the outline's total length to compare real lengths.
            // With g = 0.10, h = 0.35 on 400 and k = 0.70, m = 0.50 on 500, both stretches measure
            // 100 and pass.
            if (std::fabs(std::fabs(g - h) * lengthA - std::fabs(k - m) * lengthB) > 1.00001f)
                continue;
            const Vector2 ma = PointAtListMiddle(*this, g, h, e->first.shape->GetWorldMatrix());
            const Vector2 mb = PointAtListMiddle(other, k, m, e->second.shape->GetWorldMatrix());
            // Equal lengths alone would also accept lines that meet at two places but part in
            // between, so the middles must coincide in world space too.
            if ((ma - mb).Length() > 0.50001f) continue;
            // Two virtualSeamPointPairs at one place of this line would make a seam line
            // of no length on this side: not a seam, so not a fatal fault.
            if (!(g < h)) continue;

            SeamLine a;
            a.SetUp(e->first.shape, this, this, e->first.parameter, f->first.parameter, g < h);
            a.NormalizeEnds();
            SeamLine b;
            // The other line may run the opposite way, so its direction flag comes from k < m,
            // independently of this side.
            b.SetUp(e->second.shape, e->second.line, e->second.line, e->second.parameter,
                    f->second.parameter, k < m);
            b.NormalizeEnds();
            if (!IsValidSeamLine(a) || !IsValidSeamLine(b)) continue;

            out.push_back(new SeamLinePair(a, b));
            noted.push_back(e);
            noted.push_back(f);
            break;
        }
    }
    // Marking waits until the pass is over, so a record that closes one stretch can open the next:
    // contacts at 0.1, 0.4 and 0.9 can give 0.1-0.4 and 0.4-0.9. A later call then skips them.
    for (VirtualSeamPointPair* r : noted) r->used = true;
}

} // namespace Sartorine
