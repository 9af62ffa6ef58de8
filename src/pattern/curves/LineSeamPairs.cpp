// Seam pairs from the places where a line lies on lines of other outlines.
#include "core/Failure.h"
#include "pattern/curves/ContactRecord.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "core/Matrix3.h"
#include "pattern/seams/SeamLine.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SeamLinePair.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

void ContactRecord::Swap()
{
    std::swap(shapeA, shapeB);
    std::swap(parameterA, parameterB);
    std::swap(lineA, lineB);
}

bool CompareContactsByParameter(const ContactRecord* a, const ContactRecord* b)
{
    return a->parameterA < b->parameterA;
}

bool Line::HasContact(const ContactRecord& c) const
{
    for (const ContactRecord* r : contacts) {
        if (!r) continue;
        float a, b;
        if (r->lineA == c.lineA && r->lineB == c.lineB) {
            a = r->parameterA;
            b = r->parameterB;
        } else if (r->lineA == c.lineB && r->lineB == c.lineA) {
            a = r->parameterB;
            b = r->parameterA;
        } else {
            continue;
        }
        if (c.parameterA == a || c.parameterB == b) return true;
    }
    return false;
}

namespace {

bool BelongsToPattern(const Shape2D* outline)
{
    return const_cast<Shape2D*>(outline)->GetOwnerPattern() != nullptr;
}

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

void Line::CreateSeamPairsFromContacts(std::vector<SeamLinePair*>& out)
{
    // Work on the records that this line can own; a record that joins two
    // other lines is a fault of the gathering step and is left alone.
    std::vector<ContactRecord*> mine;
    mine.reserve(contacts.size());
    for (ContactRecord* r : contacts) {
        if (!r) continue;
        if (r->lineA != this) r->Swap();
        if (r->lineA != this) {
            ST_ASSERT(false);
            continue;
        }
        mine.push_back(r);
    }
    std::stable_sort(mine.begin(), mine.end(), CompareContactsByParameter);

    std::vector<ContactRecord*> noted;
    const size_t n = mine.size();
    for (size_t i = 0; i < n; ++i) {
        ContactRecord* e = mine[i];
        if (e->used || !e->lineB || !e->shapeA || !e->shapeB) continue;
        const Line& other = *e->lineB;
        const float g = ToListParameter(e->parameterA);
        const float k = other.ToListParameter(e->parameterB);
        const float lengthA = e->shapeA->Lines.totalLength;
        const float lengthB = e->shapeB->Lines.totalLength;
        for (size_t j = i + 1; j < n; ++j) {
            ContactRecord* f = mine[j];
            if (f->used || f->lineB != e->lineB) continue;
            const float h = ToListParameter(f->parameterA);
            const float m = other.ToListParameter(f->parameterB);
            if (!(g != h || k != m)) continue;
            if (std::fabs(std::fabs(g - h) * lengthA - std::fabs(k - m) * lengthB) > 1.00001f)
                continue;
            const Vector2 ma = PointAtListMiddle(*this, g, h, e->shapeA->GetWorldMatrix());
            const Vector2 mb = PointAtListMiddle(other, k, m, e->shapeB->GetWorldMatrix());
            if ((ma - mb).Length() > 0.50001f) continue;
            // Two contacts at one place of this line would make a seam line
            // of no length on this side: not a seam, so not a fatal fault.
            if (!(g < h)) continue;

            SeamLine a;
            a.SetUp(e->shapeA, this, this, e->parameterA, f->parameterA, g < h);
            a.NormalizeEnds();
            SeamLine b;
            b.SetUp(e->shapeB, e->lineB, e->lineB, e->parameterB, f->parameterB, k < m);
            b.NormalizeEnds();
            if (!IsValidSeamLine(a) || !IsValidSeamLine(b)) continue;

            out.push_back(new SeamLinePair(a, b));
            noted.push_back(e);
            noted.push_back(f);
            break;
        }
    }
    for (ContactRecord* r : noted) r->used = true;
}

} // namespace Sartorine
