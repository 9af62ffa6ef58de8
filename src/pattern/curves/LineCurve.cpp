// Curve sampling of lines and the mapping between length, local parameter
// and list parameter.
#include "pattern/curves/Line.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/Matrix3.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Sartorine {

namespace {

// Single precision like the arc code that uses it, where w * kPi / 180 turns degrees into radians.
constexpr float kPi = 3.1415927f;
// Multiplied by one and two to give the inner probe parameters handed to ComputePieceSampleCount.
constexpr float kThird = 0.33333334f;

Vector2 QuadraticAt(const Vector2& p0, const Vector2& p1, const Vector2& p2, float t)
{
    const float s = 1.0f - t;
    return p0 * (s * s) + p1 * (2.0f * t * s) + p2 * (t * t);
}

Vector2 CubicAt(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3,
                float t)
{
    const float s = 1.0f - t;
    return p0 * (s * s * s) + p1 * (3.0f * t * s * s) + p2 * (3.0f * t * t * s) +
           p3 * (t * t * t);
}

// Cubic Hermite piece written relative to its first knot p. At t = 0 all three weights are 0 and
// the result is p; at t = 1 only h01 is 1, giving p + chord. Both tangents must be scaled to a
// parameter running from 0 to 1 over this one piece, as ComputeSplineTangents delivers them.
Vector2 HermiteAt(const Vector2& p, const Vector2& chord, const Vector2& t0, const Vector2& t1,
                  float t)
{
    const float h01 = (3.0f - 2.0f * t) * t * t;
    const float h10 = t * (t - 1.0f) * (t - 1.0f);
    const float h11 = t * t * (t - 1.0f);
    return p + chord * h01 + t0 * h10 + t1 * h11;
}

// Scratch arrays of the spline, reused from call to call: curves are
// resampled on every edit and mesh build.
struct SplineScratch {
    // Each stage owns its own members: UpdateCurve fills knots, SampleCubicSpline holds chords,
    // tangents and pieceCounts, and ComputeSplineTangents works in ratios, rhs, current and next.
    // These nested calls share one instance, so a stage that borrowed another's array would
    // overwrite data still being read.
    std::vector<Vector2> knots;
    std::vector<Vector2> chords;
    std::vector<Vector2> startTangents;
    std::vector<Vector2> endTangents;
    std::vector<float> ratios;
    std::vector<Vector2> rhs;
    std::vector<Vector2> current;
    std::vector<Vector2> next;
    std::vector<unsigned> pieceCounts;
};

// One instance per thread, so curves can be resampled on several threads without locking. The
// contents last only until the next spline call on the same thread.
SplineScratch& Scratch()
{
    thread_local SplineScratch scratch;
    return scratch;
}

} // namespace

// Returns how many samples a piece gets, both ends included, from four points on it at t = 0, 1/3,
// 2/3 and 1. The result lies between 2 and 30; callers divide by the count minus 1, so it must not
// fall below 2.
unsigned ComputePieceSampleCount(const Vector2& p0, const Vector2& p1, const Vector2& p2,
                                 const Vector2& p3)
{
    if ((p3 - p0).Length() < 1.0f) return 2;
    const float k =
        (std::fabs(p0.GetCircleCurvature(p1, p2)) + std::fabs(p1.GetCircleCurvature(p2, p3))) /
        2.0f;
    const float length = (p1 - p0).Length() + (p2 - p1).Length() + (p3 - p2).Length();
    // Almost flat pieces are spaced by length alone, which also keeps 1 / k finite below. A length
    // of 500 gives 10 samples, anything under 100 gives 2, and anything over 1500 is held at 30.
    if (k < 9.9999997e-05f) {
        const float n = length / 50.0f;
        if (n > 30.0f) return 30;
        // Also a NaN length (a damaged coordinate), which no cast may take.
        if (!(n >= 2.0f)) return 2;
        return static_cast<unsigned>(n);
    }
    const float radius = 1.0f / k;
    const float theta = length * k;
    const float r2 = radius * radius;
    // Arc sector minus the inscribed polygon of m chords.
    auto error = [&](int m) {
        const float fm = static_cast<float>(m);
        return theta * r2 / 2.0f - (fm / 2.0f) * std::sin(theta / fm) * r2;
    };
    // Bisection for the smallest m whose area error is at most 0.1. With radius 10 and length 10,
    // theta is 1 and the error is about 8.33 / m^2: m = 15 passes, 8 fails, 11 passes, 9 fails, 10
    // passes, and 10 is returned. A NaN error fails the comparison each time, so the search ends
    // at 2.
    int lo = 1;
    int hi = 30;
    while (hi - lo >= 2) {
        const int m = (lo + hi) / 2;
        if (error(m) > 0.1f) {
            lo = m;
        } else {
            hi = m;
        }
    }
    return static_cast<unsigned>(lo + 1);
}

// Solves for one tangent T per knot so that the second derivative also matches across inner knots,
// with chord length as the parameter. T[k] is scaled for the piece that starts at knot k. The
// outputs may be the chord and tangent arrays of the scratch, but not its ratios, rhs, current or
// next. Fewer than two knots leave all outputs empty.
void ComputeSplineTangents(const std::vector<Vector2>& knots, std::vector<Vector2>& chords,
                           std::vector<Vector2>& startTangents, std::vector<Vector2>& endTangents)
{
    chords.clear();
    startTangents.clear();
    endTangents.clear();
    const size_t n = knots.size();
    if (n < 2) return;
    const size_t pieces = n - 1;

    SplineScratch& s = Scratch();
    chords.resize(pieces);
    // The last entry has no following chord and stays 1, so the final end tangent is taken over
    // unscaled.
    s.ratios.assign(pieces, 1.0f);
    double nextLength = 0.0;
    for (size_t j = 0; j < pieces; ++j) chords[j] = knots[j + 1] - knots[j];
    auto lengthOf = [&](size_t j) {
        const double x = chords[j].x, y = chords[j].y;
        return std::sqrt(x * x + y * y);
    };
    if (pieces >= 2) nextLength = lengthOf(0);
    // ratios[j] is the length of chord j over that of chord j + 1. Each length is carried into the
    // next round, so it is computed once.
    for (size_t j = 0; j + 2 < n; ++j) {
        const double here = nextLength;
        nextLength = lengthOf(j + 1);
        // A repeated knot gives a chord of length 0, whose ratio (0 or
        // infinite) would turn every tangent into NaN; it stays 1.
        s.ratios[j] = here > 0.0 && nextLength > 0.0 ? static_cast<float>(here / nextLength) : 1.0f;
    }
    const std::vector<float>& r = s.ratios;

    // Tridiagonal rows a T[k-1] + b T[k] + c T[k+1] = rhs (a is 1 where it
    // exists), natural ends.
    auto diagonal = [&](size_t k) {
        // Both end rows come from setting the second derivative to zero there, which leaves a
        // diagonal of 2.
        if (k == 0 || k == n - 1) return 2.0f;
        return 2.0f * r[k - 1] * (r[k - 1] + 1.0f);
    };
    auto upper = [&](size_t k) {
        if (k == 0) return r[0];
        return r[k - 1] * r[k - 1] * r[k];
    };
    s.rhs.resize(n);
    s.rhs[0] = chords[0] * 3.0f;
    for (size_t k = 1; k + 1 < n; ++k)
        s.rhs[k] = (chords[k - 1] + chords[k] * (r[k - 1] * r[k - 1])) * 3.0f;
    s.rhs[n - 1] = chords[n - 2] * 3.0f;

    s.current.resize(n);
    s.next.resize(n);
    for (size_t k = 0; k < n; ++k) s.current[k] = s.rhs[k] / diagonal(k);
    // A fixed number of Jacobi sweeps, not an exact solve.
    for (int sweep = 0; sweep < 10; ++sweep) {
        // A sweep reads only the values of the previous one, which is why it writes to next.
        // Writing into current directly would mix old and new neighbours and change the resulting
        // curve.
        for (size_t k = 0; k < n; ++k) {
            Vector2 v = s.rhs[k];
            if (k > 0) v -= s.current[k - 1];
            if (k + 1 < n) v -= s.current[k + 1] * upper(k);
            s.next[k] = v / diagonal(k);
        }
        s.current.swap(s.next);
    }
    startTangents.resize(pieces);
    endTangents.resize(pieces);
    for (size_t j = 0; j < pieces; ++j) {
        startTangents[j] = s.current[j];
        // The tangent at knot j + 1 is scaled for piece j + 1; the ratio converts it to piece j.
        // Knots at x = 0, 1 and 3 have r[0] = 0.5 and exact tangents 1, 2 and 2, so piece 0 ends
        // with 2 * 0.5 = 1, its own chord.
        endTangents[j] = s.current[j + 1] * r[j];
    }
}

// Fills samples with a smooth curve through all knots, or leaves it empty for fewer than three.
// The knots may live in the scratch, since nothing here or in ComputeSplineTangents writes to that
// member.
void SampleCubicSpline(const std::vector<Vector2>& knots, std::vector<Point>& samples)
{
    samples.clear();
    if (knots.size() < 3) return;
    SplineScratch& s = Scratch();
    ComputeSplineTangents(knots, s.chords, s.startTangents, s.endTangents);
    // Counted first: a point is copied, not moved, when the list grows.
    const size_t pieces = knots.size() - 1;
    s.pieceCounts.resize(pieces);
    // Neighbouring pieces share a knot, so each adds its count minus 1 to the very first sample.
    // Counts of 4 and 3 give 1 + 3 + 2 = 6.
    size_t total = 1;
    for (size_t j = 0; j < pieces; ++j) {
        const Vector2& p = knots[j];
        const Vector2& d = s.chords[j];
        const Vector2& t0 = s.startTangents[j];
        const Vector2& t1 = s.endTangents[j];
        s.pieceCounts[j] = ComputePieceSampleCount(
            HermiteAt(p, d, t0, t1, 0.0f), HermiteAt(p, d, t0, t1, kThird),
            HermiteAt(p, d, t0, t1, 2.0f * kThird), HermiteAt(p, d, t0, t1, 1.0f));
        total += s.pieceCounts[j] - 1;
    }
    samples.reserve(total);
    samples.emplace_back(knots[0]);
    for (size_t j = 0; j < pieces; ++j) {
        const Vector2& p = knots[j];
        const Vector2& d = s.chords[j];
        const Vector2& t0 = s.startTangents[j];
        const Vector2& t1 = s.endTangents[j];
        const unsigned c = s.pieceCounts[j];
        // Starts at 1 because t = 0 is the last sample of the previous piece, or knots[0] for the
        // first one.
        for (unsigned i = 1; i < c; ++i)
            samples.emplace_back(
                HermiteAt(p, d, t0, t1, static_cast<float>(i) / static_cast<float>(c - 1)));
    }
}

// Rebuilds samples from the end and control points according to the type. It never fills
// sampleParameters, so the table has to be rebuilt afterwards with the same samples before
// anything looks up by parameter.
void Line::UpdateCurve()
{
    switch (type) {
    case STRAIGHT:
        return;
    case QUADRATIC_CURVE: {
        samples.clear();
        // Clearing both arrays keeps an incomplete curve from showing its earlier shape.
        if (!HasEnds() || controlPoints.empty() || !controlPoints[0]) {
            sampleParameters.clear();
            return;
        }
        const Vector2 p0 = start->position;
        const Vector2 p1 = controlPoints[0]->position;
        const Vector2 p2 = end->position;
        const unsigned c =
            ComputePieceSampleCount(QuadraticAt(p0, p1, p2, 0.0f), QuadraticAt(p0, p1, p2, kThird),
                                    QuadraticAt(p0, p1, p2, 2.0f * kThird),
                                    QuadraticAt(p0, p1, p2, 1.0f));
        samples.reserve(c);
        for (unsigned i = 0; i < c; ++i)
            samples.emplace_back(
                QuadraticAt(p0, p1, p2, static_cast<float>(i) / static_cast<float>(c - 1)));
        return;
    }
    case CUBIC_CURVE: {
        const size_t n = controlPoints.size();
        // k counts the knots: start, control points and end. When the last control point sits
        // exactly on the end, one is left out so that the spline gets no zero-length final chord.
        // Three control points give 5 knots, or 4 in that case.
        size_t k = n + 2;
        if (HasEnds() && n >= 1 && controlPoints[n - 1] &&
            controlPoints[n - 1]->position.x == end->position.x &&
            controlPoints[n - 1]->position.y == end->position.y)
            k = n + 1;
        // Two knots make no spline; this also catches a single control point lying on the end.
        if (k <= 2 || !HasEnds()) {
            samples.clear();
            sampleParameters.clear();
            return;
        }
        std::vector<Vector2>& knots = Scratch().knots;
        knots.clear();
        for (size_t i = 0; i < k; ++i) {
            const Point* p = GetPointByIndex(static_cast<unsigned>(i));
            knots.push_back(p ? p->position : Vector2());
        }
        SampleCubicSpline(knots, samples);
        return;
    }
    case CUBIC_BEZIER: {
        const size_t k = controlPoints.size() + 2;
        sampleParameters.clear();
        samples.clear();
        if ((k < 4 && k % 3 != 0) || !HasEnds()) return;
        samples.emplace_back(start->position);
        // The index wraps round, so a control polygon without a closing point of its own returns
        // to index 0. With k = 7 the second piece uses points 3 to 6; with k = 6 it uses 3, 4, 5
        // and then 0.
        auto at = [&](size_t i) {
            const Point* p = GetPointByIndex(static_cast<unsigned>(i % k));
            return p ? p->position : Vector2();
        };
        for (size_t s = 0; s < k / 3; ++s) {
            const Vector2 p0 = at(3 * s), p1 = at(3 * s + 1), p2 = at(3 * s + 2),
                          p3 = at(3 * s + 3);
            const unsigned c = ComputePieceSampleCount(
                CubicAt(p0, p1, p2, p3, 0.0f), CubicAt(p0, p1, p2, p3, kThird),
                CubicAt(p0, p1, p2, p3, 2.0f * kThird), CubicAt(p0, p1, p2, p3, 1.0f));
            for (unsigned i = 1; i < c; ++i)
                samples.emplace_back(
                    CubicAt(p0, p1, p2, p3, static_cast<float>(i) / static_cast<float>(c - 1)));
        }
        return;
    }
    case CIRCULAR_ARC: {
        // Unlike the other curve kinds, an arc that cannot be computed keeps its previous samples.
        if (!HasEnds() || controlPoints.empty() || !controlPoints[0]) return;
        const Vector2 S = start->position;
        const Vector2 C = controlPoints[0]->position;
        const Vector2 E = end->position;
        // This is the same determinant as det below, so the test also guards the two divisions by
        // it.
        const float d = (C.y - E.y) * (C.x - S.x) - (C.x - E.x) * (C.y - S.y);
        if (std::fabs(d) < 1e-5f) return; // collinear: keep what there was
        // Circumcentre from (C - S) . O = (|C|^2 - |S|^2) / 2 and
        // (C - E) . O = (|C|^2 - |E|^2) / 2.
        const float a1 = C.x - S.x, b1 = C.y - S.y;
        const float a2 = C.x - E.x, b2 = C.y - E.y;
        const float c1 = (C.LengthSquared() - S.LengthSquared()) / 2.0f;
        const float c2 = (C.LengthSquared() - E.LengthSquared()) / 2.0f;
        const float det = a1 * b2 - a2 * b1;
        const Vector2 O((c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det);
        const float radius = (C - O).Length();
        Vector2 uS = S - O, uC = C - O, uE = E - O;
        NormalizeVector2D(uS);
        NormalizeVector2D(uC);
        NormalizeVector2D(uE);
        const float aS = GetAngleDegrees2D(uS.x, uS.y);
        const float aC = GetAngleDegrees2D(uC.x, uC.y);
        const float aE = GetAngleDegrees2D(uE.x, uE.y);
        // The turn from S over C to E decides which of the two arcs between the ends is meant.
        const bool clockwise = (C - S).Cross(E - C) < 0.0f;
        // The plain difference is right only if the angles run in order through C; otherwise the
        // arc crosses the point where angles wrap. Counterclockwise angles of 350, 10 and 30
        // differ by 320, so the sweep is 360 - 320 = 40.
        float w = std::fabs(aS - aE);
        if (clockwise) {
            if (!(aS >= aC && aC >= aE)) w = 360.0f - w;
        } else {
            if (!(aS < aC && aC < aE)) w = 360.0f - w;
        }
        // One sample per 2 mm of arc.
        const float countF = w * kPi / 180.0f * radius * 0.5f;
        samples.clear();
        // An arc shorter than 2 mm is left without samples, and the negated test sends a NaN the
        // same way. It also ensures c is at least 1 for the division below.
        if (!(countF >= 1.0f)) return;
        // Bounded so that absurd coordinates from a damaged file cannot ask
        // for billions of samples (the bound is an arc of 200 m).
        const unsigned c = countF < 100000.0f ? static_cast<unsigned>(countF) : 100000u;
        samples.reserve(c + 1);
        const float step = w / static_cast<float>(c);
        for (unsigned i = 0; i < c; ++i) {
            // Every sample is rotated afresh from the start direction, so rounding does not build
            // up along the arc.
            float angle = static_cast<float>(i) * step * kPi / 180.0f;
            if (clockwise) angle = -angle;
            const float cs = std::cos(angle), sn = std::sin(angle);
            Vector2 v(uS.x * cs - uS.y * sn, uS.x * sn + uS.y * cs);
            NormalizeVector2D(v);
            samples.emplace_back(O + v * radius);
        }
        // The end is stored exactly instead of being rotated, so the arc meets its end point
        // without a rounding gap.
        samples.emplace_back(E);
        return;
    }
    default:
        return;
    }
}

// Points are transformed before measuring, so a scale that differs by axis is accounted for. A
// curve without samples measures as the straight distance between its ends, one with a single
// sample as 0.
float Line::GetLength(const Matrix3& transform) const
{
    if (!UsesSamples()) {
        if (type != STRAIGHT && samples.size() == 1) return 0.0f;
        if (!HasEnds()) return 0.0f;
        return (TransformPoint2D(transform, end->position) -
                TransformPoint2D(transform, start->position))
            .Length();
    }
    float sum = 0.0f;
    Vector2 previous = TransformPoint2D(transform, samples[0].position);
    for (size_t i = 1; i < samples.size(); ++i) {
        const Vector2 here = TransformPoint2D(transform, samples[i].position);
        sum += (here - previous).Length();
        previous = here;
    }
    return sum;
}

// Stores for each sample the fraction of the transformed length reached there. Samples at
// distances 0, 1 and 4 give the table 0, 0.25, 1. Without samples the existing table is left alone
// and only the length is returned.
float Line::BuildParameterTableAndMeasure(const Matrix3& transform)
{
    if (samples.empty()) return GetLength(transform);
    const size_t n = samples.size();
    sampleParameters.assign(n, 0.0f);
    float sum = 0.0f;
    Vector2 previous = TransformPoint2D(transform, samples[0].position);
    for (size_t i = 1; i < n; ++i) {
        const Vector2 here = TransformPoint2D(transform, samples[i].position);
        sum += (here - previous).Length();
        previous = here;
        sampleParameters[i] = sum;
    }
    // The same sum GetLength gives. A curve of no length spreads its
    // parameters evenly so that the table stays ordered and finite.
    const float total = sum;
    if (total > 0.0f && std::isfinite(total)) {
        for (size_t i = 1; i < n; ++i) sampleParameters[i] /= total;
    } else if (n > 1) {
        for (size_t i = 1; i < n; ++i)
            sampleParameters[i] = static_cast<float>(i) / static_cast<float>(n - 1);
    }
    sampleParameters[0] = 0.0f;
    // Set exactly, because FindSampleSegment relies on an entry above every t less than 1.
    sampleParameters[n - 1] = 1.0f;
    return n == 1 ? 0.0f : total;
}

void Line::BuildParameterTable(const Matrix3& transform) { BuildParameterTableAndMeasure(transform); }

// Returns the index of the sample that begins the segment holding t. For t >= 1 it returns the
// last sample, which begins no segment, so callers must clamp before reading index + 1. With the
// table 0, 0.25, 1, t = 0.1 gives 0 and t = 0.25 already gives 1.
unsigned Line::FindSampleSegment(float t) const
{
    if (type == STRAIGHT || samples.empty()) {
        ST_ASSERT(false);
        return 0;
    }
    if (t >= 1.0f) return static_cast<unsigned>(samples.size() - 1);
    if (t <= 0.0f) return 0;
    // First i with t < p[i + 1]; the table is ordered, so a binary search
    // finds the same entry as a walk.
    const auto& p = sampleParameters;
    if (p.size() >= 2 && !std::isnan(t)) {
        const auto it = std::upper_bound(p.begin() + 1, p.end(), t);
        if (it != p.end()) return static_cast<unsigned>(it - (p.begin() + 1));
    }
    ST_ASSERT(false);
    return 0;
}

// Interpolates by the fraction of length, not by the curve's own parameter. Values outside 0 to 1
// are not clamped and run on along the first or last segment.
Vector2 Line::GetPointAt(float t) const
{
    if (!UsesSamples()) {
        if (!HasEnds()) return Vector2();
        return start->position * (1.0f - t) + end->position * t;
    }
    const size_t n = samples.size();
    if (sampleParameters.size() != n) {
        // The parameter table is rebuilt by the line list after every curve
        // update; without it there is no valid answer.
        ST_ASSERT(false);
        return HasEnds() ? start->position * (1.0f - t) + end->position * t : Vector2();
    }
    size_t i = FindSampleSegment(t);
    // Needs at least two samples, which UsesSamples has to ensure, or n - 2 would wrap round.
    if (i > n - 2) i = n - 2;
    const float span = sampleParameters[i + 1] - sampleParameters[i];
    // Samples at the same place can share a parameter; u = 0 then avoids dividing by zero.
    const float u = span != 0.0f ? (t - sampleParameters[i]) / span : 0.0f;
    return samples[i].position * (1.0f - u) + samples[i + 1].position * u;
}

Vector2 Line::GetSamplePointAfter(float t) const
{
    if (!UsesSamples()) {
        if (!HasEnds()) return Vector2();
        return t <= 0.0f ? end->position : start->position;
    }
    if (t <= 0.0f) return samples.front().position;
    if (t >= 1.0f) return samples.back().position;
    // The shorter size bounds the walk, so a table that does not match the samples is not read
    // past its end. The comparison is strict: a t equal to an entry yields a later sample.
    const size_t n = std::min(samples.size(), sampleParameters.size());
    for (size_t i = 0; i < n; ++i)
        if (sampleParameters[i] > t) return samples[i].position;
    return samples.back().position;
}

// Maps a position in the whole list to 0 to 1 on this line. With listStart = 0.25 and listEnd =
// 0.5, u = 0.3125 gives 0.25.
float Line::FromListParameter(float u) const
{
    if (!(listStart <= u && u <= listEnd)) stAssert(false, "Line", 1433);
    const float span = listEnd - listStart;
    if (span == 0.0f) return 0.0f; // a line of no length: its start
    return (u - listStart) / span;
}

// Tests a < b against one of the two stretches a line can hold in list parameters, chosen by
// second. Limits are inclusive, so a range covering the whole stretch is contained.
bool Line::ContainsRange(float a, float b, bool second) const
{
    if (!(a < b)) stAssert(false, "Line", 310);
    if (second) return a >= secondListStart && b <= secondListEnd;
    return a >= listStart && b <= listEnd;
}

} // namespace Sartorine
