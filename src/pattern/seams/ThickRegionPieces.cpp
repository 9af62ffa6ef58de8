// ThickRegion: the rebuild driver, the border split where it meets itself,
// and the band's convex pieces with their texture coordinates.
#include "pattern/seams/ThickRegion.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/Matrix3.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// Turns the band's border edges into convex pieces with texture coordinates, in a fixed sequence
// driven by Rebuild. Edges refer to Points by index; a hashed grid finds the pairs that touch or
// cross, and an edge with split points is replaced in place by a chain running through them.
// BuildPieces then walks the edges in order and appends a main quad per kept edge, with triangles
// at its mitred corners, and has the result moved into the owner shape's coordinates. Texture
// coordinates come last, because they measure the moved points and carry on from one piece to the
// next.
constexpr float kPieceSame = 1e-5f;

Vector2 PieceUnit(Vector2 v)
{
    NormalizeVector2D(v);
    return v;
}

// Lets a parameter lie slightly outside 0 to 1, so that a crossing right at an edge's end is not
// lost to rounding: -0.000005 passes, -0.001 does not.
bool PieceInRange(float a) { return a >= -1e-5f && a <= 1.00001f; }

float PieceFinite(float v) { return std::isfinite(v) ? v : 0.0f; }

} // namespace

// Without an owner line and shape it returns before ClearBorder, so the previous border and pieces
// stay as they were. An empty raw border skips the edge steps but still reaches BuildPieces, which
// returns for fewer than two edges.
void ThickRegion::Rebuild()
{
    if (!OwnerLine || !OwnerLine->OwnerShape) {
        stAssert(false, "ThickRegion", 2666);
        return;
    }
    ClearBorder();
    BuildRawBorder();
    if (!Edges.empty()) {
        SplitEdgesAtCrossings();
        // DropInvalidEdges fills in both flags and FitEndsToOutline takes them, so these two steps
        // cannot change places.
        bool startTrimmed = false, endTrimmed = false;
        DropInvalidEdges(startTrimmed, endTrimmed);
        RoundCorners();
        FitEndsToOutline(startTrimmed, endTrimmed);
    }
    // Comes before the pieces because BuildPieces follows the order of Edges, and the texture run
    // in turn follows the order of Pieces.
    if (OwnerLine->Reversed) ReverseBorder();
    BuildPieces();
    ComputePieceTexCoords();
}

bool ThickRegion::IsExtendStart() const
{
    if (!OwnerLine) {
        stAssert(false, "ThickRegion", 4082);
        return false;
    }
    return OwnerLine->ExtendStart;
}

bool ThickRegion::IsExtendEnd() const
{
    if (!OwnerLine) {
        stAssert(false, "ThickRegion", 4088);
        return false;
    }
    return OwnerLine->ExtendEnd;
}

// Appends one box per edge, grown by margin on all sides, and returns the mean box diagonal, which
// the caller uses as its grid cell size. A level edge of length 10 with margin 0.5 gives an 11 by
// 1 box and a diagonal of about 11.05. The vectors are not cleared here.
float ThickRegion::CollectEdgeBoxes(std::vector<Vector2>& mins, std::vector<Vector2>& maxs,
                                    float margin) const
{
    double sum = 0.0;
    for (const BandEdge* e : Edges) {
        const Vector2 a = Points[e->StartIndex]->Position, b = Points[e->EndIndex]->Position;
        const Vector2 lo(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin);
        const Vector2 hi(std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin);
        mins.push_back(lo);
        maxs.push_back(hi);
        sum += double((hi - lo).Length());
    }
    return Edges.empty() ? 0.0f : float(sum / double(Edges.size()));
}

// Puts each edge's box into grid cells, tests the edge against the others found in those cells,
// and collects split points before changing any edge. Cells are hashed into a fixed number of
// buckets, so unrelated edges can share one; that costs extra tests but no wrong splits, since the
// geometry decides.
void ThickRegion::SplitEdgesAtCrossings()
{
    const size_t n = Edges.size();
    if (n == 0) return;
    boxMin_.clear();
    boxMax_.clear();
    const float h = CollectEdgeBoxes(boxMin_, boxMax_, 0.50001f);
    // The boxes are looked up by edge number from here on, so the lists must run parallel to
    // Edges.
    if (boxMin_.size() != n) {
        stAssert(false, "ThickRegion", 868);
        return;
    }
    // Written as a negated comparison so that NaN is turned away too; h is a divisor below.
    if (!(h > 0.0f) || !std::isfinite(h)) return;
    Vector2 lo = boxMin_[0];
    for (const Vector2& b : boxMin_) {
        lo.x = std::min(lo.x, b.x);
        lo.y = std::min(lo.y, b.y);
    }
    // Cell numbers count from one below the lowest box. With h = 4 and a lowest x of -9,
    // trunc(-2.25) is -2 and ix0 is -3, so that box starts in cell 1. Truncation merges the cells
    // on both sides of zero, but it never decreases as x grows, so the range from a box's low to
    // high cell still covers the box.
    const int64_t ix0 = int64_t(std::trunc(lo.x / h)) - 1, iy0 = int64_t(std::trunc(lo.y / h)) - 1;
    const uint32_t buckets = uint32_t(2 * n);
    auto cellX = [&](float x) { return int64_t(std::trunc(x / h)) - ix0; };
    auto cellY = [&](float y) { return int64_t(std::trunc(y / h)) - iy0; };
    auto bucket = [&](int64_t ix, int64_t iy) {
        const uint32_t key = uint32_t(ix) * 33u + uint32_t(iy) + 5859909u;
        return key % buckets;
    };
    // Each bucket is a linked list held in arrays: head and tail per bucket, next and edge per
    // entry, with -1 as the end. Appending at the tail keeps edges in ascending order within a
    // bucket.
    bucketHead_.assign(buckets, -1);
    bucketTail_.assign(buckets, -1);
    entryNext_.clear();
    entryEdge_.clear();
    for (size_t i = 0; i < n; ++i)
        for (int64_t ix = cellX(boxMin_[i].x); ix <= cellX(boxMax_[i].x); ++ix)
            for (int64_t iy = cellY(boxMin_[i].y); iy <= cellY(boxMax_[i].y); ++iy) {
                const uint32_t b = bucket(ix, iy);
                const int32_t entry = int32_t(entryEdge_.size());
                entryEdge_.push_back(uint32_t(i));
                entryNext_.push_back(-1);
                if (bucketTail_[b] >= 0)
                    entryNext_[size_t(bucketTail_[b])] = entry;
                else
                    bucketHead_[b] = entry;
                bucketTail_[b] = entry;
            }

    // Splits are only gathered during the search, because the grid holds edge numbers that an
    // insertion into Edges would shift. A pair can meet in several cells and from both sides, so
    // the same split may be recorded repeatedly; SplitEdgeAtPoints drops the repeats.
    splits_.clear();
    auto pointOf = [&](uint32_t i) { return Points[i]->Position; };
    auto addSplit = [&](size_t edge, const Vector2& p) {
        SplitPoint s;
        s.edge = uint32_t(edge);
        s.order = uint32_t(splits_.size());
        s.distance = (p - pointOf(Edges[edge]->StartIndex)).Length();
        s.point = p;
        splits_.push_back(s);
    };
    for (size_t i = 0; i < n; ++i) {
        const BandEdge* ei = Edges[i];
        const Vector2 b = pointOf(ei->StartIndex), e = pointOf(ei->EndIndex);
        for (int64_t ix = cellX(boxMin_[i].x); ix <= cellX(boxMax_[i].x); ++ix)
            for (int64_t iy = cellY(boxMin_[i].y); iy <= cellY(boxMax_[i].y); ++iy)
                for (int32_t k = bucketHead_[bucket(ix, iy)]; k >= 0; k = entryNext_[size_t(k)]) {
                    const size_t j = entryEdge_[size_t(k)];
                    // Skips the edge itself and its direct neighbours in the list, which would
                    // otherwise always be reported as touching at their common point.
                    if ((i > j ? i - j : j - i) <= 1) continue;
                    const BandEdge* ek = Edges[j];
                    const Vector2 g = pointOf(ek->StartIndex), hh = pointOf(ek->EndIndex);
                    auto mark = [&](uint32_t a, uint32_t c) {
                        Points[a]->Junction = 1;
                        Points[c]->Junction = 1;
                    };
                    // The tests run from the most specific contact to the least: end on end, end
                    // on an edge, then a true crossing. An end that merely touches would also pass
                    // the tolerant crossing test, so the order decides which case applies. End on
                    // end needs no split, just the Junction marks.
                    if ((b - g).Length() < kPieceSame) {
                        mark(ei->StartIndex, ek->StartIndex);
                    } else if ((b - hh).Length() < kPieceSame) {
                        mark(ei->StartIndex, ek->EndIndex);
                    } else if ((e - g).Length() < kPieceSame) {
                        mark(ei->EndIndex, ek->StartIndex);
                    } else if ((e - hh).Length() < kPieceSame) {
                        mark(ei->EndIndex, ek->EndIndex);
                    } else if (DistancePointToSegment2D(g, hh, b) < kPieceSame) {
                        addSplit(j, b);
                        Points[ei->StartIndex]->Junction = 1;
                    } else if (DistancePointToSegment2D(g, hh, e) < kPieceSame) {
                        addSplit(j, e);
                        Points[ei->EndIndex]->Junction = 1;
                    } else if (DistancePointToSegment2D(b, e, g) < kPieceSame) {
                        addSplit(i, g);
                        Points[ek->StartIndex]->Junction = 1;
                    } else if (DistancePointToSegment2D(b, e, hh) < kPieceSame) {
                        addSplit(i, hh);
                        Points[ek->EndIndex]->Junction = 1;
                    } else {
                        // A crossing splits only edge i here. Edge j gets its own split when the
                        // outer loop reaches it and the roles are swapped.
                        float s = 0.0f, t = 0.0f;
                        if (IntersectLines2D(b, e, g, hh, s, t) && PieceInRange(s) && PieceInRange(t))
                            addSplit(i, b + (e - b) * s);
                    }
                }
    }
    if (splits_.empty()) return;
    // By edge, then by distance from the edge's start; equal distances keep
    // the order they were found in, and the split drops the later ones.
    std::sort(splits_.begin(), splits_.end(), [](const SplitPoint& a, const SplitPoint& b) {
        if (a.edge != b.edge) return a.edge < b.edge;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.order < b.order;
    });
    // i counts the edges as numbered during the search, while position is where that edge now
    // stands. If edge 0 becomes three edges, SplitEdgeAtPoints leaves position at 2 and the loop
    // step moves it to 3, where the old edge 1 now is.
    size_t position = 0, next = 0;
    for (size_t i = 0; i < n; ++i, ++position) {
        splitList_.clear();
        while (next < splits_.size() && splits_[next].edge == i) splitList_.push_back(splits_[next++].point);
        if (!splitList_.empty()) SplitEdgeAtPoints(splitList_, position);
    }
}

// Replaces one edge by a chain through the given points, all parts keeping its normal. Everything
// needed from the old edge is copied before it is deleted, and the start position is held by value
// while FindOrAddBorderPoint may add points.
void ThickRegion::SplitEdgeAtPoints(const std::vector<Vector2>& points, size_t& position)
{
    if (points.empty() || position >= Edges.size()) return;
    BandEdge* old = Edges[position];
    const uint32_t a = old->StartIndex, z = old->EndIndex;
    const Vector2 normal = old->Normal;
    const Vector2 start = Points[a]->Position;
    // Ordered by distance from the start; an exactly equal distance again is dropped.
    splitOrder_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) splitOrder_[i] = uint32_t(i);
    std::stable_sort(splitOrder_.begin(), splitOrder_.end(), [&](uint32_t x, uint32_t y) {
        return (points[x] - start).Length() < (points[y] - start).Length();
    });
    delete old;
    Edges.erase(Edges.begin() + static_cast<std::ptrdiff_t>(position));
    size_t at = position;
    uint32_t current = a;
    float lastDistance = -1.0f;
    for (size_t r = 0; r < points.size(); ++r) {
        const Vector2& q = points[splitOrder_[r]];
        const float distance = (q - start).Length();
        if (r > 0 && distance == lastDistance) continue;
        lastDistance = distance;
        BandPoint* p = FindOrAddBorderPoint(q);
        // A point that falls on the chain's current end would make an edge of no length, so it is
        // passed over.
        if (p->Index == current || (p->Position - Points[current]->Position).Length() < kPieceSame)
            continue;
        p->Junction = 1;
        Edges.insert(Edges.begin() + static_cast<std::ptrdiff_t>(at++), new BandEdge(current, p->Index, normal));
        current = p->Index;
    }
    // If the chain stays empty, at still equals the old position and the result is one less,
    // wrapping around for position 0. The caller's increment brings it back to the right place.
    if (z != current) Edges.insert(Edges.begin() + static_cast<std::ptrdiff_t>(at++), new BandEdge(current, z, normal));
    // The caller's walk goes on after the last edge of the chain.
    position = at - 1;
}

void ThickRegion::BuildPieces()
{
    const size_t count = Edges.size();
    if (count < 2) return;
    const bool closed = IsClosed();
    const float width = GetWidth();
    // A closed border visits its first edge again at the end: four edges are walked as 0, 1, 2, 3,
    // 0.
    const size_t walk = closed ? count + 1 : count;
    for (size_t w = 0; w < walk; ++w) {
        const size_t i = w % count;
        const BandEdge* edge = Edges[i];
        if (!edge->Keep) continue;
        const Vector2 n = edge->Normal;
        // At the open ends the missing neighbour is replaced by the edge's own normal. The
        // bisector then equals that normal, its part along the edge is 0, and the end stays
        // square.
        Vector2 np = n, nn = n;
        if (closed) {
            np = Edges[(i + count - 1) % count]->Normal;
            nn = Edges[(i + 1) % count]->Normal;
        } else {
            if (i > 0) np = Edges[i - 1]->Normal;
            if (i + 1 < count) nn = Edges[i + 1]->Normal;
        }
        const Vector2 s = Points[edge->StartIndex]->Position, e = Points[edge->EndIndex]->Position;
        const Vector2 u = PieceUnit(s - e), d = PieceUnit(e - s);
        Vector2 bs = PieceUnit(np + n), be = PieceUnit(nn + n);
        const float cs = bs.Dot(u), ce = be.Dot(u);
        // Sine of the angle between bisector and edge. Going width / ss along the bisector gives
        // an offset of exactly width across the edge: at a right-angled corner ss is 0.707, so a
        // width of 2 needs 2.83. The flips below do not matter to cs and ce, of which only square
        // and magnitude are used.
        const float ss = std::sqrt(std::max(0.0f, 1.0f - cs * cs));
        const float se = std::sqrt(std::max(0.0f, 1.0f - ce * ce));
        if (bs.Dot(n) < 0.0f) bs = -bs;
        if (be.Dot(n) < 0.0f) be = -be;
        // A corner turning back almost on itself has its mitre point far
        // away: such a corner is left square.
        const bool startMitred = std::fabs(cs) >= 0.01f && ss >= 0.01f;
        const bool endMitred = std::fabs(ce) >= 0.01f && se >= 0.01f;
        auto degrees = [](float c) { return std::acos(std::clamp(c, -1.0f, 1.0f)) * 57.2957795f; };
        // True when the mitre point lies within the edge's own stretch. For s = (0,0), d = (1,0),
        // n = (0,1), width 2 and a previous normal of (-1,0), ms is (2,-2): the corner triangle is
        // (0,0), (2,-2), (2,0) and the main quad starts at x = 2. With a previous normal of (1,0),
        // ms is (-2,-2), the triangle lies before the start and the main quad keeps its square
        // end.
        const bool startObtuse = startMitred && degrees(bs.Dot(d)) * 2.0f > 180.0f;
        const bool endObtuse = endMitred && degrees(be.Dot(u)) * 2.0f > 180.0f;
        const Vector2 inner = n * width;
        const Vector2 ms = startMitred ? s - bs * (width / ss) : s;
        const Vector2 me = endMitred ? e - be * (width / se) : e;
        const Vector2 ps = startMitred ? d * ((bs * (width / ss)).Dot(d)) : Vector2();
        const Vector2 pe = endMitred ? u * ((be * (width / se)).Dot(u)) : Vector2();

        Vector2 main0 = s, main1 = s - inner, main2 = e - inner, main3 = e;
        if (startMitred) {
            BandPiece piece;
            if (!startObtuse) {
                piece.Kind = 1;
                piece.Points[0] = s, piece.Points[1] = ms, piece.Points[2] = s - inner, piece.Points[3] = s;
            } else {
                piece.Kind = 2;
                piece.Points[0] = s, piece.Points[1] = ms, piece.Points[2] = s - ps, piece.Points[3] = s;
                main0 = s - ps;
                main1 = ms;
            }
            Pieces.push_back(piece);
        }
        BandPiece end;
        if (endMitred) {
            if (!endObtuse) {
                end.Kind = 3;
                end.Points[0] = e, end.Points[1] = e - inner, end.Points[2] = me, end.Points[3] = e;
            } else {
                end.Kind = 4;
                end.Points[0] = e - pe, end.Points[1] = me, end.Points[2] = e, end.Points[3] = e - pe;
                main2 = me;
                main3 = e - pe;
            }
        }
        BandPiece main;
        main.Points[0] = main0, main.Points[1] = main1, main.Points[2] = main2, main.Points[3] = main3;
        // Pushed in the order start, main, end, since ComputePieceTexCoords continues from the
        // piece before.
        Pieces.push_back(main);
        if (endMitred) Pieces.push_back(end);
    }
    PiecesToShapeCoordinates();
}

void ThickRegion::PiecesToShapeCoordinates()
{
    if (Pieces.empty() || !OwnerLine || !OwnerLine->OwnerShape) return;
    const Matrix3 m = OwnerLine->OwnerShape->GetInverseWorldMatrix();
    for (BandPiece& piece : Pieces)
        for (Vector2& p : piece.Points) p = TransformPoint2D(m, p);
}

// x counts texture repeats along the band, y is the outer row h or the inner row l. A piece takes
// its first two coordinates from the closing side of the previous one, so the texture runs on
// without a jump.
void ThickRegion::ComputePieceTexCoords()
{
    const float c = GetTextureRepeatLength();
    const float r = GetTextureRowScale();
    // A band without its source item has no repeat or row scale: its
    // coordinates stay 0 rather than become infinite.
    const float h = r != 0.0f ? PieceFinite(GetOuterTextureRow() / r) : 0.0f;
    const float l = r != 0.0f ? PieceFinite(GetInnerTextureRow() / r) : 0.0f;
    for (size_t i = 0; i < Pieces.size(); ++i) {
        BandPiece& piece = Pieces[i];
        const float f = c > 0.0f ? PieceFinite((piece.Points[1] - piece.Points[2]).Length() / c) : 0.0f;
        Vector2 t0, t1, t2, t3;
        if (i == 0) {
            if (piece.Kind == 1) {
                t0 = Vector2(f, h);
                t1 = Vector2(0.0f, l);
            } else if (piece.Kind == 2) {
                t0 = Vector2(0.0f, h);
                t1 = Vector2(f, l);
            } else {
                t0 = Vector2(0.0f, h);
                t1 = Vector2(0.0f, l);
            }
        } else {
            const BandPiece& prev = Pieces[i - 1];
            // Kinds 2 and 4 close on Points[2] outside and Points[1] inside; the other kinds close
            // on Points[3] and Points[2].
            if (prev.Kind == 2 || prev.Kind == 4) {
                t0 = prev.TexCoords[2];
                t1 = prev.TexCoords[1];
            } else {
                t0 = prev.TexCoords[3];
                t1 = prev.TexCoords[2];
            }
        }
        switch (piece.Kind) {
        case 0:
            t2 = Vector2(t1.x + f, l);
            t3 = Vector2(t0.x + f, h);
            break;
        case 1:
            t2 = Vector2(t0.x, l);
            t3 = t0;
            break;
        case 2:
            t2 = Vector2(t1.x, h);
            t3 = t0;
            break;
        case 3:
            t2 = Vector2(t1.x + f, l);
            t3 = t0;
            break;
        default:
            t2 = Vector2(t0.x + f, h);
            t3 = t0;
            break;
        }
        // Ends a stitch line on a whole repeat by moving to the next whole number: 2.3 becomes 3,
        // and an exact 2 also becomes 3.
        if (SourceKind == StitchLine && i + 1 == Pieces.size()) {
            t2.x = std::trunc(t2.x + 1.0f);
            t3.x = std::trunc(t3.x + 1.0f);
        }
        piece.TexCoords[0] = t0;
        piece.TexCoords[1] = t1;
        piece.TexCoords[2] = t2;
        piece.TexCoords[3] = t3;
    }
}

} // namespace Sartorine
