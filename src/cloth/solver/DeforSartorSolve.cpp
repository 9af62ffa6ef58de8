// DeforSartor solve: the block-Jacobi preconditioned conjugate gradient,
// filtered for sliding and held vertices (the colour sweeps' solve, the
// other preconditioner, is in DeforSartorSweepSolve.cpp). The whole solve is one parallel
// region over runs of vertex blocks, each about its thread's share of the work
// (the main solve's shares follow the threads' speed in the last solves), with
// two barriers per iteration (SolverBarrier), one after each dot product; the dot products are
// summed per block of ReductionBlock vertices and then in block order, so the
// solve gives the same bits on any thread count and any split. The
// iterations take four rows at a time on SSE, eight where the CPU has AVX
// (told once per solve), each lane with the operations of the one-row loop:
// the same bits on either.
#include "cloth/solver/DeforSartor.h"

#include "cloth/solver/SolverThreads.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <omp.h>

namespace Sartorine {

#if defined(__SSE2__)
namespace {

// Four consecutive Vector3 as x, y and z lanes.
struct SolveQuad {
    __m128 x, y, z;
};

inline SolveQuad LoadSolveQuad(const Vector3* v)
{
    SolveQuad q;
    BlockSparseMatrix::RunLanes(&v[0].x, q.x, q.y, q.z);
    return q;
}

inline void StoreSolveQuad(Vector3* v, const SolveQuad& q)
{
    const __m128 a = _mm_shuffle_ps(q.x, q.y, _MM_SHUFFLE(2, 0, 2, 0)); // x0 x2 y0 y2
    const __m128 b = _mm_shuffle_ps(q.z, q.x, _MM_SHUFFLE(3, 1, 2, 0)); // z0 z2 x1 x3
    const __m128 c = _mm_shuffle_ps(q.y, q.z, _MM_SHUFFLE(3, 1, 3, 1)); // y1 y3 z1 z3
    float* f = &v[0].x;
    _mm_storeu_ps(f, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(f + 4, _mm_shuffle_ps(c, a, _MM_SHUFFLE(3, 1, 2, 0)));
    _mm_storeu_ps(f + 8, _mm_shuffle_ps(b, c, _MM_SHUFFLE(3, 1, 3, 1)));
}

// mask ? a : b, lane by lane.
inline __m128 SolveSelect(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

inline SolveQuad SolveSelect(__m128 mask, const SolveQuad& a, const SolveQuad& b)
{
    return {SolveSelect(mask, a.x, b.x), SolveSelect(mask, a.y, b.y), SolveSelect(mask, a.z, b.z)};
}

// (ax bx + ay by) + az bz, as BlockLanes::Dot.
inline __m128 SolveDot(const SolveQuad& a, const SolveQuad& b)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
}

// u - m (u.m) on the sliding lanes, as FilterPlane.
inline SolveQuad SolveFilter(const SolveQuad& u, const SolveQuad& m, __m128 sliding)
{
    const __m128 d = SolveDot(u, m);
    const SolveQuad f = {_mm_sub_ps(u.x, _mm_mul_ps(m.x, d)), _mm_sub_ps(u.y, _mm_mul_ps(m.y, d)),
                         _mm_sub_ps(u.z, _mm_mul_ps(m.z, d))};
    return SolveSelect(sliding, f, u);
}

// Four rows' held and sliding lanes from their constraint kinds.
struct SolveLanes {
    __m128 held, sliding;
    int heldLanes;
};

inline SolveLanes SolveLanesOf(const int32_t* kindsOfRows)
{
    const __m128i kinds = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kindsOfRows));
    const __m128i heldBit = _mm_set1_epi32(DeforSartor::HeldConstraintBit);
    SolveLanes lanes;
    lanes.held = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(kinds, heldBit), heldBit));
    lanes.heldLanes = _mm_movemask_ps(lanes.held);
    lanes.sliding =
        _mm_castsi128_ps(_mm_cmpeq_epi32(kinds, _mm_set1_epi32(DeforSartor::SlidingConstraint)));
    return lanes;
}

} // namespace

float DeforSartor::ProductGroup(uint32_t first, bool update, float beta, float s,
                                const __m128* couplings)
{
    const SolveLanes lanes = SolveLanesOf(&constraintKinds[first]);
    const __m128 held = lanes.held, sliding = lanes.sliding;
    const int heldLanes = lanes.heldLanes;
    if (heldLanes == 15) return s;
    const bool anySliding = _mm_movemask_ps(sliding) != 0;
    const Vector3* z = preconditionedResiduals.data();
    Vector3* p = &searchDirections[first];
    Vector3* q = &matrixProducts[first];
    constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
    const uint32_t group = first / rows;
    const SolveQuad zq = LoadSolveQuad(&z[first]);
    SolveQuad w;
    if (couplings)
        w = {couplings[0], couplings[1], couplings[2]};
    else
        systemMatrix.GroupCouplings(group, z, zq.x, zq.y, zq.z, w.x, w.y, w.z);
    const BlockSparseMatrix& A = systemMatrix;
    if (A.dynamicCount && A.dynamicRowStart[first] != A.dynamicRowStart[first + rows]) {
        // The dynamic couplings row by row, after the static ones.
        __m128 r0 = w.x, r1 = w.y, r2 = w.z, r3 = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        __m128 row[rows] = {r0, r1, r2, r3};
        for (uint32_t l = 0; l < rows; ++l)
            if (!IsHeld(first + l))
                row[l] = A.AddDynamicLanes(first + l, z, BlockLanes::Load(z[first + l]), row[l]);
        _MM_TRANSPOSE4_PS(row[0], row[1], row[2], row[3]);
        w = {row[0], row[1], row[2]};
    }
    // q = filter(D z + couplings), D's rows as BlockLanes::Apply sums them.
    const float(*D)[rows] = groupedDiagonals_[group].k;
    const __m128 dxx = _mm_load_ps(D[0]), dxy = _mm_load_ps(D[1]), dxz = _mm_load_ps(D[2]);
    const __m128 dyy = _mm_load_ps(D[3]), dyz = _mm_load_ps(D[4]), dzz = _mm_load_ps(D[5]);
    SolveQuad r = {
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(dxx, zq.x), _mm_mul_ps(dxy, zq.y)), _mm_mul_ps(dxz, zq.z)), w.x),
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(dxy, zq.x), _mm_mul_ps(dyy, zq.y)), _mm_mul_ps(dyz, zq.z)), w.y),
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(dxz, zq.x), _mm_mul_ps(dyz, zq.y)), _mm_mul_ps(dzz, zq.z)), w.z)};
    SolveQuad m = {};
    if (anySliding) {
        m = LoadSolveQuad(&constraintNormals[first]);
        r = SolveFilter(r, m, sliding);
    }
    const SolveQuad oldP = LoadSolveQuad(p), oldQ = LoadSolveQuad(q);
    SolveQuad pv = oldP;
    if (update) {
        const __m128 b = _mm_set1_ps(beta);
        pv = {_mm_add_ps(zq.x, _mm_mul_ps(oldP.x, b)), _mm_add_ps(zq.y, _mm_mul_ps(oldP.y, b)),
              _mm_add_ps(zq.z, _mm_mul_ps(oldP.z, b))};
        if (anySliding) pv = SolveFilter(pv, m, sliding);
        r = {_mm_add_ps(r.x, _mm_mul_ps(oldQ.x, b)), _mm_add_ps(r.y, _mm_mul_ps(oldQ.y, b)),
             _mm_add_ps(r.z, _mm_mul_ps(oldQ.z, b))};
        StoreSolveQuad(p, heldLanes ? SolveSelect(held, oldP, pv) : pv);
    }
    StoreSolveQuad(q, heldLanes ? SolveSelect(held, oldQ, r) : r);
    // Held rows add nothing; +0 leaves a sum that is never -0 as it is.
    alignas(16) float dots[rows];
    _mm_store_ps(dots, _mm_andnot_ps(held, SolveDot(pv, r)));
    for (uint32_t l = 0; l < rows; ++l) s += dots[l];
    return s;
}

#if VST_WIDE_LANES
namespace {

using BlockLanes::Join;

// Eight rows' x, y and z lanes: rows 0 to 3 below, 4 to 7 above, each half
// shuffled as the SolveQuad functions do.
struct WideQuad {
    __m256 x, y, z;
};

VST_WIDE_INLINE WideQuad LoadWideQuad(const Vector3* v)
{
    WideQuad q;
    BlockLanes::WideRunLanes(&v[0].x, &v[4].x, q.x, q.y, q.z);
    return q;
}

VST_WIDE_INLINE void StoreWideQuad(Vector3* v, const WideQuad& q)
{
    const __m256 a = _mm256_shuffle_ps(q.x, q.y, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 b = _mm256_shuffle_ps(q.z, q.x, _MM_SHUFFLE(3, 1, 2, 0));
    const __m256 c = _mm256_shuffle_ps(q.y, q.z, _MM_SHUFFLE(3, 1, 3, 1));
    const __m256 s0 = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 s1 = _mm256_shuffle_ps(c, a, _MM_SHUFFLE(3, 1, 2, 0));
    const __m256 s2 = _mm256_shuffle_ps(b, c, _MM_SHUFFLE(3, 1, 3, 1));
    float* f = &v[0].x;
    _mm_storeu_ps(f, _mm256_castps256_ps128(s0));
    _mm_storeu_ps(f + 4, _mm256_castps256_ps128(s1));
    _mm_storeu_ps(f + 8, _mm256_castps256_ps128(s2));
    _mm_storeu_ps(f + 12, _mm256_extractf128_ps(s0, 1));
    _mm_storeu_ps(f + 16, _mm256_extractf128_ps(s1, 1));
    _mm_storeu_ps(f + 20, _mm256_extractf128_ps(s2, 1));
}

VST_WIDE_INLINE __m256 WideSelect(__m256 mask, __m256 a, __m256 b)
{
    return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}

VST_WIDE_INLINE WideQuad WideSelect(__m256 mask, const WideQuad& a, const WideQuad& b)
{
    return {WideSelect(mask, a.x, b.x), WideSelect(mask, a.y, b.y), WideSelect(mask, a.z, b.z)};
}

VST_WIDE_INLINE __m256 WideDot(const WideQuad& a, const WideQuad& b)
{
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a.x, b.x), _mm256_mul_ps(a.y, b.y)),
                         _mm256_mul_ps(a.z, b.z));
}

VST_WIDE_INLINE WideQuad WideFilter(const WideQuad& u, const WideQuad& m, __m256 sliding)
{
    const __m256 d = WideDot(u, m);
    const WideQuad f = {_mm256_sub_ps(u.x, _mm256_mul_ps(m.x, d)), _mm256_sub_ps(u.y, _mm256_mul_ps(m.y, d)),
                        _mm256_sub_ps(u.z, _mm256_mul_ps(m.z, d))};
    return WideSelect(sliding, f, u);
}

// y = B u for the two groups' packed blocks, as the four-lane loops sum it.
VST_WIDE_INLINE WideQuad WideApply(const float (*lo)[4], const float (*hi)[4], const WideQuad& u)
{
    const __m256 bxx = Join(_mm_load_ps(lo[0]), _mm_load_ps(hi[0]));
    const __m256 bxy = Join(_mm_load_ps(lo[1]), _mm_load_ps(hi[1]));
    const __m256 bxz = Join(_mm_load_ps(lo[2]), _mm_load_ps(hi[2]));
    const __m256 byy = Join(_mm_load_ps(lo[3]), _mm_load_ps(hi[3]));
    const __m256 byz = Join(_mm_load_ps(lo[4]), _mm_load_ps(hi[4]));
    const __m256 bzz = Join(_mm_load_ps(lo[5]), _mm_load_ps(hi[5]));
    return {_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(bxx, u.x), _mm256_mul_ps(bxy, u.y)), _mm256_mul_ps(bxz, u.z)),
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(bxy, u.x), _mm256_mul_ps(byy, u.y)), _mm256_mul_ps(byz, u.z)),
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(bxz, u.x), _mm256_mul_ps(byz, u.y)), _mm256_mul_ps(bzz, u.z))};
}

struct WideLanes {
    __m256 held, sliding;
    int heldLanes; // a bit per row, row 0 lowest
};

VST_WIDE_INLINE WideLanes WideLanesOf(const int32_t* kindsOfRows)
{
    const SolveLanes lo = SolveLanesOf(kindsOfRows), hi = SolveLanesOf(kindsOfRows + 4);
    return {Join(lo.held, hi.held), Join(lo.sliding, hi.sliding), lo.heldLanes | hi.heldLanes << 4};
}

// s plus the eight lanes in row order.
VST_WIDE_INLINE float AddLanes(float s, __m256 v)
{
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, v);
    for (float l : lanes) s += l;
    return s;
}

} // namespace

VST_WIDE float DeforSartor::ProductPair(uint32_t first, bool update, float beta, float s)
{
    constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
    const WideLanes lanes = WideLanesOf(&constraintKinds[first]);
    const int heldLanes = lanes.heldLanes;
    const BlockSparseMatrix& A = systemMatrix;
    const Vector3* z = preconditionedResiduals.data();
    const uint32_t group = first / rows;
    // A group whose rows are all held skips its couplings.
    if ((heldLanes & 15) == 15 || heldLanes >> 4 == 15) {
        s = ProductGroup(first, update, beta, s);
        return ProductGroup(first + rows, update, beta, s);
    }
    const __m256 held = lanes.held, sliding = lanes.sliding;
    const bool anySliding = _mm256_movemask_ps(sliding) != 0;
    Vector3* p = &searchDirections[first];
    Vector3* q = &matrixProducts[first];
    const WideQuad zq = LoadWideQuad(&z[first]);
    WideQuad w;
    A.PairCouplings(group, z, zq.x, zq.y, zq.z, w.x, w.y, w.z);
    // The dynamic couplings row by row after the static ones, as
    // ProductGroup adds them: rows in contact (a piping's strip and the
    // seam it is sewn to, cloth that lies on cloth) stay on eight lanes.
    if (A.dynamicCount && A.dynamicRowStart[first] != A.dynamicRowStart[first + 2 * rows]) {
        alignas(32) float sums[3][2 * rows];
        _mm256_store_ps(sums[0], w.x), _mm256_store_ps(sums[1], w.y), _mm256_store_ps(sums[2], w.z);
        for (uint32_t l = 0; l < 2 * rows; ++l) {
            const uint32_t row = first + l;
            if (IsHeld(row) || A.dynamicRowStart[row] == A.dynamicRowStart[row + 1]) continue;
            Vector3 sum(sums[0][l], sums[1][l], sums[2][l]);
            BlockLanes::Store(sum, A.AddDynamicLanes(row, z, BlockLanes::Load(z[row]), BlockLanes::Load(sum)));
            sums[0][l] = sum.x, sums[1][l] = sum.y, sums[2][l] = sum.z;
        }
        w = {_mm256_load_ps(sums[0]), _mm256_load_ps(sums[1]), _mm256_load_ps(sums[2])};
    }
    // q = filter(D z + couplings), as ProductGroup.
    const WideQuad dz = WideApply(groupedDiagonals_[group].k, groupedDiagonals_[group + 1].k, zq);
    WideQuad r = {_mm256_add_ps(dz.x, w.x), _mm256_add_ps(dz.y, w.y), _mm256_add_ps(dz.z, w.z)};
    WideQuad m = {};
    if (anySliding) {
        m = LoadWideQuad(&constraintNormals[first]);
        r = WideFilter(r, m, sliding);
    }
    const WideQuad oldP = LoadWideQuad(p), oldQ = LoadWideQuad(q);
    WideQuad pv = oldP;
    if (update) {
        const __m256 b = _mm256_set1_ps(beta);
        pv = {_mm256_add_ps(zq.x, _mm256_mul_ps(oldP.x, b)), _mm256_add_ps(zq.y, _mm256_mul_ps(oldP.y, b)),
              _mm256_add_ps(zq.z, _mm256_mul_ps(oldP.z, b))};
        if (anySliding) pv = WideFilter(pv, m, sliding);
        r = {_mm256_add_ps(r.x, _mm256_mul_ps(oldQ.x, b)), _mm256_add_ps(r.y, _mm256_mul_ps(oldQ.y, b)),
             _mm256_add_ps(r.z, _mm256_mul_ps(oldQ.z, b))};
        StoreWideQuad(p, heldLanes ? WideSelect(held, oldP, pv) : pv);
    }
    StoreWideQuad(q, heldLanes ? WideSelect(held, oldQ, r) : r);
    return AddLanes(s, _mm256_andnot_ps(held, WideDot(pv, r)));
}

VST_WIDE float DeforSartor::UpdatePair(uint32_t first, float alpha, float s)
{
    constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
    const WideLanes lanes = WideLanesOf(&constraintKinds[first]);
    const __m256 held = lanes.held, sliding = lanes.sliding;
    const int heldLanes = lanes.heldLanes;
    // A held row keeps its values and adds +0, which leaves s as it is.
    if (heldLanes == 255) return s;
    Vector3* x = &displacements[first];
    Vector3* r = &residuals[first];
    Vector3* z = &preconditionedResiduals[first];
    const __m256 a = _mm256_set1_ps(alpha);
    const WideQuad oldX = LoadWideQuad(x), oldR = LoadWideQuad(r);
    const WideQuad pq = LoadWideQuad(&searchDirections[first]);
    const WideQuad qq = LoadWideQuad(&matrixProducts[first]);
    const WideQuad nx = {_mm256_add_ps(oldX.x, _mm256_mul_ps(pq.x, a)), _mm256_add_ps(oldX.y, _mm256_mul_ps(pq.y, a)),
                         _mm256_add_ps(oldX.z, _mm256_mul_ps(pq.z, a))};
    const WideQuad nr = {_mm256_sub_ps(oldR.x, _mm256_mul_ps(qq.x, a)), _mm256_sub_ps(oldR.y, _mm256_mul_ps(qq.y, a)),
                         _mm256_sub_ps(oldR.z, _mm256_mul_ps(qq.z, a))};
    const uint32_t group = first / rows;
    WideQuad nz = WideApply(groupedPreconditioners_[group].k, groupedPreconditioners_[group + 1].k, nr);
    if (_mm256_movemask_ps(sliding)) nz = WideFilter(nz, LoadWideQuad(&constraintNormals[first]), sliding);
    if (heldLanes) {
        StoreWideQuad(x, WideSelect(held, oldX, nx));
        StoreWideQuad(r, WideSelect(held, oldR, nr));
        StoreWideQuad(z, WideSelect(held, LoadWideQuad(z), nz));
    } else {
        StoreWideQuad(x, nx);
        StoreWideQuad(r, nr);
        StoreWideQuad(z, nz);
    }
    return AddLanes(s, _mm256_andnot_ps(held, WideDot(nr, nz)));
}
#endif

float DeforSartor::UpdateGroup(uint32_t first, float alpha, float s)
{
    const SolveLanes lanes = SolveLanesOf(&constraintKinds[first]);
    const __m128 held = lanes.held, sliding = lanes.sliding;
    const int heldLanes = lanes.heldLanes;
    if (heldLanes == 15) return s;
    constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
    Vector3* x = &displacements[first];
    Vector3* r = &residuals[first];
    Vector3* z = &preconditionedResiduals[first];
    const __m128 a = _mm_set1_ps(alpha);
    const SolveQuad oldX = LoadSolveQuad(x), oldR = LoadSolveQuad(r);
    const SolveQuad pq = LoadSolveQuad(&searchDirections[first]);
    const SolveQuad qq = LoadSolveQuad(&matrixProducts[first]);
    const SolveQuad nx = {_mm_add_ps(oldX.x, _mm_mul_ps(pq.x, a)), _mm_add_ps(oldX.y, _mm_mul_ps(pq.y, a)),
                          _mm_add_ps(oldX.z, _mm_mul_ps(pq.z, a))};
    const SolveQuad nr = {_mm_sub_ps(oldR.x, _mm_mul_ps(qq.x, a)), _mm_sub_ps(oldR.y, _mm_mul_ps(qq.y, a)),
                          _mm_sub_ps(oldR.z, _mm_mul_ps(qq.z, a))};
    // z = filter(P r), P's rows as BlockLanes::Apply sums them.
    const float(*P)[rows] = groupedPreconditioners_[first / rows].k;
    const __m128 pxx = _mm_load_ps(P[0]), pxy = _mm_load_ps(P[1]), pxz = _mm_load_ps(P[2]);
    const __m128 pyy = _mm_load_ps(P[3]), pyz = _mm_load_ps(P[4]), pzz = _mm_load_ps(P[5]);
    SolveQuad nz = {
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(pxx, nr.x), _mm_mul_ps(pxy, nr.y)), _mm_mul_ps(pxz, nr.z)),
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(pxy, nr.x), _mm_mul_ps(pyy, nr.y)), _mm_mul_ps(pyz, nr.z)),
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(pxz, nr.x), _mm_mul_ps(pyz, nr.y)), _mm_mul_ps(pzz, nr.z))};
    if (_mm_movemask_ps(sliding)) nz = SolveFilter(nz, LoadSolveQuad(&constraintNormals[first]), sliding);
    if (heldLanes) {
        StoreSolveQuad(x, SolveSelect(held, oldX, nx));
        StoreSolveQuad(r, SolveSelect(held, oldR, nr));
        StoreSolveQuad(z, SolveSelect(held, LoadSolveQuad(z), nz));
    } else {
        StoreSolveQuad(x, nx);
        StoreSolveQuad(r, nr);
        StoreSolveQuad(z, nz);
    }
    alignas(16) float dots[rows];
    _mm_store_ps(dots, _mm_andnot_ps(held, SolveDot(nr, nz)));
    for (uint32_t l = 0; l < rows; ++l) s += dots[l];
    return s;
}
#endif

bool DeforSartor::SolveStarts(float delta0)
{
    // A delta0 that is negative or not a number starts none.
    return !(delta0 < delta0 * 1e-7f || std::isnan(delta0));
}

bool DeforSartor::SolveGoesOn(int i, float delta, float delta0, int mode, int iterationCount,
                              float tolerance)
{
    // A delta that is not a number fails this test too.
    if (!(delta >= 1e-7f) || i > 1000) return false;
    if (mode == 0) return i + 1 <= iterationCount;
    if (mode == 1) return delta >= tolerance * delta0 || i < 10;
    return false;
}

void DeforSartor::MultiplySystemMatrix(const Vector3* v)
{
    const int64_t n = clothVertexCount;
#pragma omp parallel for schedule(static) if (RunsInParallel())
    for (int64_t i = 0; i < n; ++i) {
        if (IsHeld(uint32_t(i))) continue;
        matrixProducts[i] = diagonalBlocks[i].Apply(v[i]) + systemMatrix.CouplingProduct(uint32_t(i), v);
    }
}

void DeforSartor::PrepareSolveBlocks()
{
    // The assembly's work for the other preconditioner, from the blocks it
    // left, with its bits: a solve after the preconditioner was switched.
    const uint32_t n = uint32_t(clothVertexCount);
    const BlockSparseMatrix& A = systemMatrix;
    auto statics = [&](uint32_t v) {
        Block6 sum = diagonalBlocks[v];
        for (uint32_t k = A.rowStart[v]; k < A.rowStart[v + 1]; ++k) sum += A.values[k];
        return sum;
    };
    if (SweepsInUse()) {
        for (uint32_t v = 0; v < n; ++v) staticDiagonals_[v] = statics(v);
        sweepBlocksReady_ = true;
        return;
    }
    for (uint32_t v = 0; v < n; ++v)
        preconditionerBlocks[v] =
            Block6::FromMatrix3(InvertMatrix3(A.AddDynamicDiagonal(v, statics(v)).ToMatrix3()));
    constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
    for (size_t g = 0; g < groupedDiagonals_.size(); ++g) {
        const Block6* d = &diagonalBlocks[g * rows];
        const Block6* const blocks[rows] = {d, d + 1, d + 2, d + 3};
        BlockSparseMatrix::PackGroup(blocks, groupedDiagonals_[g].k);
        const Block6* pc = &preconditionerBlocks[g * rows];
        const Block6* const inverses[rows] = {pc, pc + 1, pc + 2, pc + 3};
        BlockSparseMatrix::PackGroup(inverses, groupedPreconditioners_[g].k);
    }
    for (uint32_t g = 0; g < A.GroupCount(); ++g) systemMatrix.FillGroup(g);
    plainBlocksReady_ = productSlotsReady_ = true;
}

void DeforSartor::SolveConjugateGradient(int iterationCount, float tolerance, int mode,
                                         bool judgesTeam, bool thenUpdateContacts)
{
    if (!(SweepsInUse() ? sweepBlocksReady_ : plainBlocksReady_)) PrepareSolveBlocks();
#if defined(__SSE2__)
    if (preconditioner == Preconditioner::ColourSweeps) {
        SolveWithSweeps(iterationCount, tolerance, mode, judgesTeam, thenUpdateContacts);
        return;
    }
#endif
    const uint32_t n = uint32_t(clothVertexCount);
    const uint32_t N = vertexCount;
    const int64_t blocks = (N + ReductionBlock - 1) / ReductionBlock;
    const int64_t clothBlocks = (n + ReductionBlock - 1) / ReductionBlock;
    Vector3* x = displacements.data();
    Vector3* r = residuals.data();
    Vector3* z = preconditionedResiduals.data();
    Vector3* p = searchDirections.data();
    Vector3* q = matrixProducts.data();
    const Vector3* b = rightHandSide.data();
    const Block6* P = preconditionerBlocks.data();
    const Block6* D = diagonalBlocks.data();
    // Two arrays: a thread may still read one sum while others fill the next.
    // The third holds the iterations' work per block while the runs are
    // found, which a thread may still do while others run the first product.
    const size_t third = partialSums.size() / 3;
    PartialSum* rz = partialSums.data();
    PartialSum* pq = partialSums.data() + third;
    PartialSum* blockWork = partialSums.data() + 2 * third;
    int iterations = 0;
    int team = 1;
    uint32_t barrierEpoch = 0;
    const auto start = std::chrono::steady_clock::now();
    auto end = start;
    // A team of one has nothing to judge, and the usage is a file read.
    const bool measure = judgesTeam && solverTeam.adapts && RunsInParallel();
    // The product eight rows at a time where the CPU has the registers.
#if VST_WIDE_LANES
    const bool wide = BlockSparseMatrix::WideLanesAvailable();
#else
    const bool wide = false;
#endif
    lastSolveLanes = wide ? 8 : 4;

    auto sum = [](const PartialSum* partial, int64_t count) {
        float s = 0.0f;
        for (int64_t k = 0; k < count; ++k) s += partial[k].value;
        return s;
    };

    if (thenUpdateContacts) PrepareContactStates();

    // One region for the whole solve: every thread sums the same partials in
    // the same order, so all take the same decisions without a single section.
#pragma omp parallel if (RunsInParallel())
    {
        // Which threads shared their CPU with another process (SolverTeam).
        const ThreadUsage usage = measure ? ThreadUsage::Now() : ThreadUsage();
        // Each thread takes a run of blocks of about its share of the
        // iterations' work, as the loops spend it: eight rows at a time (four
        // without the wide lanes), which a group skips only when all its rows
        // are held and otherwise computes whole, each row with its couplings,
        // whatever is held in it (measured: a block with half its rows held
        // here and there costs what a free one does); the rows past the last
        // group one by one. Both loops take the same run, so that a thread's
        // update reads only what its own product wrote and its product mostly
        // what its own update wrote: a run's first blocks cost several times
        // the others where the loops' runs differ (lines another core wrote).
        // The runs are found after the barrier that ends the initial residual.
        const uint32_t rows = (wide ? 2 : 1) * BlockSparseMatrix::GroupRows;
        const auto rowWork = [&](uint32_t v) { return 8 + systemMatrix.RowLength(v); };
#pragma omp for schedule(static) nowait
        for (int64_t k = 0; k < blocks; ++k) {
            uint32_t work = 0;
            const uint32_t end = std::min<uint32_t>(n, uint32_t(k + 1) * ReductionBlock);
            uint32_t v = std::min(end, uint32_t(k) * ReductionBlock);
            for (; v + rows <= end; v += rows) {
                uint32_t group = 0, held = 0, sliding = 0;
                for (uint32_t l = 0; l < rows; ++l) {
                    group += rowWork(v + l);
                    held += IsHeld(v + l) ? 1 : 0;
                    sliding |= constraintKinds[v + l] == SlidingConstraint ? 1 : 0;
                }
                work += held == rows ? 1 : group + rows * sliding;
            }
            for (; v < end; ++v)
                if (!IsHeld(v))
                    work += rowWork(v) + (constraintKinds[v] == SlidingConstraint ? 1 : 0);
            blockWork[k].value = float(work);
        }
        const int64_t threads = omp_get_num_threads(), thread = omp_get_thread_num();
#pragma omp master
        solveBarrier.Start(int(threads));
        // The initial residual on equal runs of blocks: a block's sum does not
        // depend on the run it is in, and the weights are not all known yet.
        {
            const int64_t residualFirst = blocks * thread / threads;
            const int64_t residualLast = blocks * (thread + 1) / threads;
            const uint32_t vertexFirst =
                std::min<uint32_t>(n, uint32_t(residualFirst) * ReductionBlock);
            const uint32_t vertexLast =
                std::min<uint32_t>(n, uint32_t(residualLast) * ReductionBlock);
            // The residual of a vertex reads only its own product: no barrier.
            ForEachCouplingProduct(vertexFirst, vertexLast, x,
                                   [&](uint32_t i, const Vector3& coupling) {
                                       if (!IsHeld(i)) q[i] = D[i].Apply(x[i]) + coupling;
                                   });
            for (int64_t k = residualFirst; k < residualLast; ++k) {
                float s = 0.0f;
                const uint32_t end = std::min<uint32_t>(N, uint32_t(k + 1) * ReductionBlock);
                for (uint32_t i = uint32_t(k) * ReductionBlock; i < end; ++i) {
                    if (IsHeld(i)) {
                        r[i] = p[i] = z[i] = Vector3();
                        continue;
                    }
                    r[i] = b[i] - q[i];
                    FilterPlane(i, r[i]);
                    z[i] = P[i].Apply(r[i]);
                    FilterPlane(i, z[i]);
                    p[i] = z[i];
                    s += r[i].Dot(z[i]);
                }
                rz[k].value = s;
            }
        }
#pragma omp barrier
        uint32_t epoch = solveBarrier.Epoch();
        // A thread's run of blocks and the work in it.
        auto findRun = [&](const PartialSum* weight, int64_t& first, int64_t& last) {
            int64_t total = 0;
            for (int64_t k = 0; k < blocks; ++k) total += int64_t(weight[k].value);
            // The fraction of the work before this thread's run and before
            // the next one's: equal shares, or those of the last solves. The
            // next thread sums the same shares in the same order, so every
            // thread finds the same bounds.
            const bool split = judgesTeam && solveSplit_.For(int(threads));
            double from = 0.0, to = 1.0;
            solveSplit_.Part(int(threads), int(thread), from, to);
            // A thread's run starts at the first block whose preceding work
            // reaches its share.
            int64_t before = 0, beforeFirst = 0, beforeLast = total;
            first = last = -1;
            for (int64_t k = 0; k <= blocks && last < 0; ++k) {
                const bool reachesFrom = split ? double(before) >= from * double(total)
                                               : before * threads >= thread * total;
                const bool reachesTo = split ? double(before) >= to * double(total)
                                             : before * threads >= (thread + 1) * total;
                if (first < 0 && reachesFrom) first = k, beforeFirst = before;
                if (thread + 1 < threads && reachesTo) last = k, beforeLast = before;
                if (k < blocks) before += int64_t(weight[k].value);
            }
            if (first < 0) first = blocks, beforeFirst = total;
            if (last < 0) last = blocks;
            first = std::min(first, last);
            return std::max<int64_t>(0, beforeLast - beforeFirst);
        };
        // The run for the iterations.
        int64_t first = 0, last = blocks;
        const int64_t ownWork = findRun(blockWork, first, last);
        // The time this thread spends in the iterations' loops, without the
        // waits at their barriers.
        using Clock = std::chrono::steady_clock;
        Clock::duration busy = {};
        const int64_t clothFirst = std::min(first, clothBlocks), clothLast = std::min(last, clothBlocks);
        // The iterations work on lanes (BlockLanes): the same operations in
        // the same order as on Vector3.
        using namespace BlockLanes;
        const float delta0 = sum(rz, blocks);
        float delta = delta0;
        int i = 0;
        float beta = 0.0f;
        const bool iterate = SolveStarts(delta0);
        while (iterate) {
            if (!SolveGoesOn(i, delta, delta0, mode, iterationCount, tolerance)) break;
            const auto productStart = Clock::now();
            // q = A p from A z: p = z + beta p gives A p = A z + beta A p, so
            // no thread reads a p another is writing and the step from the
            // direction update to the product needs no barrier of its own.
            for (int64_t k = clothFirst; k < clothLast; ++k) {
                float s = 0.0f;
                const uint32_t end = std::min<uint32_t>(n, uint32_t(k + 1) * ReductionBlock);
                for (uint32_t v = uint32_t(k) * ReductionBlock; v < end; ++v) {
                    // Eight or four rows at a time where all are cloth rows.
#if VST_WIDE_LANES
                    if (wide && v % (2 * BlockSparseMatrix::GroupRows) == 0 &&
                        v + 2 * BlockSparseMatrix::GroupRows <= end) {
                        s = ProductPair(v, i >= 1, beta, s);
                        v += 2 * BlockSparseMatrix::GroupRows - 1;
                        continue;
                    }
#endif
                    if (v % BlockSparseMatrix::GroupRows == 0 &&
                        v + BlockSparseMatrix::GroupRows <= end && BlockSparseMatrix::GroupRows == 4) {
#if defined(__SSE2__)
                        s = ProductGroup(v, i >= 1, beta, s);
                        v += BlockSparseMatrix::GroupRows - 1;
                        continue;
#endif
                    }
                    if (IsHeld(v)) continue;
                    const Lane zv = Load(z[v]);
                    const Lane coupling = systemMatrix.CouplingLanes(v, z, zv);
                    Lane w = FilterPlaneLanes(v, Add(Apply(D[v], zv), coupling));
                    Lane pv;
                    if (i >= 1) {
                        pv = FilterPlaneLanes(v, Add(zv, Mul(Load(p[v]), beta)));
                        Store(p[v], pv);
                        w = Add(w, Mul(Load(q[v]), beta));
                    } else {
                        pv = Load(p[v]);
                    }
                    Store(q[v], w);
                    s += Dot(pv, w);
                }
                pq[k].value = s;
            }
            busy += Clock::now() - productStart;
            solveBarrier.Wait(int(thread), epoch);
            const auto updateStart = Clock::now();
            const float alpha = delta / sum(pq, clothBlocks);
            for (int64_t k = clothFirst; k < clothLast; ++k) {
                float s = 0.0f;
                const uint32_t end = std::min<uint32_t>(n, uint32_t(k + 1) * ReductionBlock);
                for (uint32_t v = uint32_t(k) * ReductionBlock; v < end; ++v) {
#if VST_WIDE_LANES
                    if (wide && v % (2 * BlockSparseMatrix::GroupRows) == 0 &&
                        v + 2 * BlockSparseMatrix::GroupRows <= end) {
                        s = UpdatePair(v, alpha, s);
                        v += 2 * BlockSparseMatrix::GroupRows - 1;
                        continue;
                    }
#endif
#if defined(__SSE2__)
                    if (v % BlockSparseMatrix::GroupRows == 0 &&
                        v + BlockSparseMatrix::GroupRows <= end) {
                        s = UpdateGroup(v, alpha, s);
                        v += BlockSparseMatrix::GroupRows - 1;
                        continue;
                    }
#endif
                    if (IsHeld(v)) continue;
                    Store(x[v], Add(Load(x[v]), Mul(Load(p[v]), alpha)));
                    const Lane rv = Sub(Load(r[v]), Mul(Load(q[v]), alpha));
                    Store(r[v], rv);
                    // A z stands for A p in the next product.
                    const Lane zv = FilterPlaneLanes(v, Apply(P[v], rv));
                    Store(z[v], zv);
                    s += Dot(rv, zv);
                }
                rz[k].value = s;
            }
            busy += Clock::now() - updateStart;
            solveBarrier.Wait(int(thread), epoch);
            const float deltaOld = delta;
            delta = sum(rz, clothBlocks);
            beta = delta / deltaOld;
            ++i;
            if (delta < delta0 * 1e-7f) break;
        }
        if (measure) solverTeam.Record(omp_get_thread_num(), ThreadUsage::Now() - usage);
        if (judgesTeam && thread < SolverTeam::MaxThreads)
            solveSplit_.Record(int(thread), ownWork, std::chrono::duration<double>(busy).count());
#pragma omp master
        {
            iterations = i;
            team = omp_get_num_threads();
            barrierEpoch = epoch;
            if (measure) end = std::chrono::steady_clock::now();
        }
        // Every thread left the iterations after a barrier that followed its
        // last write of x, and no thread reads another's q, r or p after it.
        const uint32_t run[2] = {std::min<uint32_t>(N, uint32_t(first) * ReductionBlock),
                                 std::min<uint32_t>(N, uint32_t(last) * ReductionBlock)};
        if (thenUpdateContacts) UpdateContactStatesShared(true, run);
    }
    solveBarrier.Finish(barrierEpoch);
    lastIterationCount = iterations;
    if (judgesTeam) solveSplit_.Update(team);
    if (measure)
        solverTeam.Finish(
            team, std::chrono::duration<double>(end - start).count());
}

} // namespace Sartorine
