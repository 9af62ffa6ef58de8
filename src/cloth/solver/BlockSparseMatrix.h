// BlockSparseMatrix: the cloth solver's system matrix as symmetric 3x3 blocks
// in rows: a diagonal block per row (kept by the caller) and one coupling
// block K per spring end. Row a of an entry (a, b, K) holds K at column b, so
// (A v)_a = D_a v_a + sum K (v_a - v_b). The structure of the spring table is
// built once per set-up; the dynamic springs of a step get a second row index
// rebuilt per step into kept capacity. Owned by the solver; rows are read by
// its workers in parallel.
#pragma once

#include "core/Matrix3.h"
#include "core/Vector3.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// An eight-lane path for the solve's product, chosen at run time.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define VST_WIDE_LANES 1
#include <immintrin.h>
// Code for the eight-lane path: AVX without fused multiply-add, so each
// lane does the four-lane path's operations with their bits.
#define VST_WIDE __attribute__((target("avx")))
#define VST_WIDE_INLINE __attribute__((target("avx"), always_inline)) inline
#else
#define VST_WIDE_LANES 0
#endif

namespace Sartorine {

// A symmetric 3x3 block.
struct Block6 {
    float xx = 0.0f, xy = 0.0f, xz = 0.0f, yy = 0.0f, yz = 0.0f, zz = 0.0f;

    Vector3 Apply(const Vector3& v) const
    {
        return {xx * v.x + xy * v.y + xz * v.z, xy * v.x + yy * v.y + yz * v.z,
                xz * v.x + yz * v.y + zz * v.z};
    }
    // += s n n^T
    void AddOuter(float s, const Vector3& n)
    {
        xx += s * n.x * n.x;
        xy += s * n.x * n.y;
        xz += s * n.x * n.z;
        yy += s * n.y * n.y;
        yz += s * n.y * n.z;
        zz += s * n.z * n.z;
    }
    void AddIdentity(float s)
    {
        xx += s;
        yy += s;
        zz += s;
    }
    Block6& operator+=(const Block6& o)
    {
        xx += o.xx;
        xy += o.xy;
        xz += o.xz;
        yy += o.yy;
        yz += o.yz;
        zz += o.zz;
        return *this;
    }
    // += s o
    void AddScaled(const Block6& o, float s)
    {
        xx += s * o.xx;
        xy += s * o.xy;
        xz += s * o.xz;
        yy += s * o.yy;
        yz += s * o.yz;
        zz += s * o.zz;
    }
    Block6 Scaled(float s) const { return {xx * s, xy * s, xz * s, yy * s, yz * s, zz * s}; }
    Matrix3 ToMatrix3() const
    {
        Matrix3 m;
        m.m[0] = xx, m.m[1] = xy, m.m[2] = xz;
        m.m[3] = xy, m.m[4] = yy, m.m[5] = yz;
        m.m[6] = xz, m.m[7] = yz, m.m[8] = zz;
        return m;
    }
    // The symmetric part of a matrix (exact for a symmetric one).
    static Block6 FromMatrix3(const Matrix3& m)
    {
        return {m.m[0], 0.5f * (m.m[1] + m.m[3]), 0.5f * (m.m[2] + m.m[6]),
                m.m[4], 0.5f * (m.m[5] + m.m[7]), m.m[8]};
    }
};

static_assert(std::is_trivially_copyable_v<Block6>);
static_assert(sizeof(Block6) == 6 * sizeof(float) && sizeof(Vector3) == 3 * sizeof(float));

// The vectors of the solve's loops as lanes: x, y and z in lanes 0 to 2 of
// an SSE register where there is one. Each lane does the operations of the
// scalar code (Vector3, Block6::Apply, Dot) in its order, so the bits are
// the same; the scalar code stands in elsewhere.
namespace BlockLanes {

#if defined(__SSE2__)
using Lane = __m128;

// Lane 3 is 0; nothing past the vector is read. x and y move as one
// 8-byte word (copied, as a Vector3 is aligned to 4 bytes only).
inline Lane Load(const Vector3& v)
{
    double xy;
    std::memcpy(&xy, &v.x, sizeof(xy));
    return _mm_movelh_ps(_mm_castpd_ps(_mm_set_sd(xy)), _mm_set_ss(v.z));
}
inline void Store(Vector3& v, Lane a)
{
    const double xy = _mm_cvtsd_f64(_mm_castps_pd(a));
    std::memcpy(&v.x, &xy, sizeof(xy));
    v.z = _mm_cvtss_f32(_mm_movehl_ps(a, a));
}
inline Lane Add(Lane a, Lane b) { return _mm_add_ps(a, b); }
inline Lane Sub(Lane a, Lane b) { return _mm_sub_ps(a, b); }
inline Lane Mul(Lane a, float s) { return _mm_mul_ps(a, _mm_set1_ps(s)); }
// (ax bx + ay by) + az bz
inline float Dot(Lane a, Lane b)
{
    const __m128 p = _mm_mul_ps(a, b);
    const __m128 xy = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_add_ss(xy, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2))));
}
// Block6::Apply: lane i is (r0 dx + r1 dy) + r2 dz with row i = (r0, r1, r2).
inline Lane Apply(const Block6& b, Lane d)
{
    const float* k = reinterpret_cast<const float*>(&b);
    const __m128 c0 = _mm_loadu_ps(k);                    // xx xy xz (yy)
    const __m128 k1 = _mm_loadu_ps(k + 1), k2 = _mm_loadu_ps(k + 2);
    const __m128 c1 = _mm_shuffle_ps(k1, k1, _MM_SHUFFLE(3, 3, 2, 0)); // xy yy yz
    const __m128 c2 = _mm_shuffle_ps(k2, k2, _MM_SHUFFLE(3, 3, 2, 0)); // xz yz zz
    const __m128 x = _mm_shuffle_ps(d, d, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 y = _mm_shuffle_ps(d, d, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(d, d, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, x), _mm_mul_ps(c1, y)), _mm_mul_ps(c2, z));
}
#else
using Lane = Vector3;

inline Lane Load(const Vector3& v) { return v; }
inline void Store(Vector3& v, Lane a) { v = a; }
inline Lane Add(Lane a, Lane b) { return a + b; }
inline Lane Sub(Lane a, Lane b) { return a - b; }
inline Lane Mul(Lane a, float s) { return a * s; }
inline float Dot(Lane a, Lane b) { return a.Dot(b); }
inline Lane Apply(const Block6& b, Lane d) { return b.Apply(d); }
#endif

// A Block6 as lanes: (xx xy xz yy) and (yz zz) where there are registers.
#if defined(__SSE2__)
struct Block {
    __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
};

inline Block Load(const Block6& b)
{
    double yz;
    std::memcpy(&yz, &b.yz, sizeof(yz));
    return {_mm_loadu_ps(&b.xx), _mm_castpd_ps(_mm_set_sd(yz))};
}
inline void Store(Block6& b, const Block& a)
{
    _mm_storeu_ps(&b.xx, a.lo);
    const double yz = _mm_cvtsd_f64(_mm_castps_pd(a.hi));
    std::memcpy(&b.yz, &yz, sizeof(yz));
}
inline Block Add(const Block& a, const Block& b)
{
    return {_mm_add_ps(a.lo, b.lo), _mm_add_ps(a.hi, b.hi)};
}
// Block6::AddScaled: a + s o.
inline Block AddScaled(const Block& a, const Block& o, float s)
{
    const __m128 k = _mm_set1_ps(s);
    return {_mm_add_ps(a.lo, _mm_mul_ps(k, o.lo)), _mm_add_ps(a.hi, _mm_mul_ps(k, o.hi))};
}
// Block6::AddOuter: a + (s n_i) n_j.
inline Block AddOuter(const Block& a, float s, Lane n)
{
    const __m128 sn = _mm_mul_ps(_mm_set1_ps(s), n);
    const __m128 lo = _mm_mul_ps(_mm_shuffle_ps(sn, sn, _MM_SHUFFLE(1, 0, 0, 0)),
                                 _mm_shuffle_ps(n, n, _MM_SHUFFLE(1, 2, 1, 0)));
    const __m128 hi = _mm_mul_ps(_mm_shuffle_ps(sn, sn, _MM_SHUFFLE(3, 3, 2, 1)),
                                 _mm_shuffle_ps(n, n, _MM_SHUFFLE(3, 3, 2, 2)));
    return {_mm_add_ps(a.lo, lo), _mm_movelh_ps(_mm_add_ps(a.hi, hi), _mm_setzero_ps())};
}
// Block6().AddOuter(s, n): 0 + (s n_i) n_j.
inline Block Outer(float s, Lane n) { return AddOuter(Block(), s, n); }
// Block6::AddIdentity: -0 leaves the other entries as they are, signed
// zeros included.
inline Block AddIdentity(const Block& a, float s)
{
    return {_mm_add_ps(a.lo, _mm_set_ps(s, -0.0f, -0.0f, s)),
            _mm_add_ps(a.hi, _mm_set_ps(-0.0f, -0.0f, s, -0.0f))};
}
// Block6::Scaled
inline Block Scaled(const Block& a, float s)
{
    const __m128 k = _mm_set1_ps(s);
    return {_mm_mul_ps(a.lo, k), _mm_mul_ps(a.hi, k)};
}
#else
using Block = Block6;

inline Block Load(const Block6& b) { return b; }
inline void Store(Block6& b, const Block& a) { b = a; }
inline Block Add(const Block& a, const Block& b)
{
    Block s = a;
    s += b;
    return s;
}
inline Block AddScaled(const Block& a, const Block& o, float s)
{
    Block r = a;
    r.AddScaled(o, s);
    return r;
}
inline Block AddOuter(const Block& a, float s, Lane n)
{
    Block b = a;
    b.AddOuter(s, n);
    return b;
}
inline Block Outer(float s, Lane n) { return AddOuter(Block(), s, n); }
inline Block AddIdentity(const Block& a, float s)
{
    Block b = a;
    b.AddIdentity(s);
    return b;
}
inline Block Scaled(const Block& a, float s) { return a.Scaled(s); }
#endif

} // namespace BlockLanes

#if VST_WIDE_LANES
namespace BlockLanes {
// Four lanes below, four above.
VST_WIDE_INLINE __m256 Join(__m128 lo, __m128 hi)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}
// x, y and z of four consecutive Vector3 from lo in the low lanes and of
// four from hi in the high ones (BlockSparseMatrix::RunLanes on each).
VST_WIDE_INLINE void WideRunLanes(const float* lo, const float* hi, __m256& x, __m256& y, __m256& z)
{
    const __m256 m0 = Join(_mm_loadu_ps(lo), _mm_loadu_ps(hi));
    const __m256 m1 = Join(_mm_loadu_ps(lo + 4), _mm_loadu_ps(hi + 4));
    const __m256 m2 = Join(_mm_loadu_ps(lo + 8), _mm_loadu_ps(hi + 8));
    const __m256 t = _mm256_shuffle_ps(m1, m2, _MM_SHUFFLE(2, 1, 3, 2));
    const __m256 u = _mm256_shuffle_ps(m0, m1, _MM_SHUFFLE(1, 0, 2, 1));
    x = _mm256_shuffle_ps(m0, t, _MM_SHUFFLE(2, 0, 3, 0));
    y = _mm256_shuffle_ps(u, t, _MM_SHUFFLE(3, 1, 2, 0));
    z = _mm256_shuffle_ps(u, m2, _MM_SHUFFLE(3, 0, 3, 1));
}
} // namespace BlockLanes
#endif

class BlockSparseMatrix {
public:
    static constexpr int32_t NoPosition = -1;
    // Marks a position in the row of its entry's second end.
    static constexpr uint32_t SecondEnd = 0x80000000u;

    // Rows 0 .. rowCount - 1; entry e joins ends[2e] and ends[2e + 1]. An end
    // at or beyond rowCount has no row; an entry with equal ends has none.
    void Build(uint32_t rowCount, uint32_t entryCount, const uint32_t* ends);
    // Row index of the first count dynamic springs, in spring order.
    void BuildDynamicRows(uint32_t count, const uint32_t* ends);
    // Room for capacity dynamic springs without allocating in a step.
    void ReserveDynamic(uint32_t capacity);
    void Clear();
    // Copies the blocks of rows 4g .. 4g + 3 into their group, once they
    // are all set.
    void FillGroup(uint32_t group);

    // sum over the row's couplings of K (v_row - v_column).
    __attribute__((always_inline)) Vector3 CouplingProduct(uint32_t row, const Vector3* v) const
    {
        Vector3 w;
        BlockLanes::Store(w, CouplingLanes(row, v, BlockLanes::Load(v[row])));
        return w;
    }
    // The same with v[row] given as lanes.
    __attribute__((always_inline)) BlockLanes::Lane CouplingLanes(uint32_t row, const Vector3* v,
                                                                  BlockLanes::Lane va) const
    {
        using namespace BlockLanes;
        Lane w = Load(Vector3());
        for (uint32_t k = rowStart[row], e = rowStart[row + 1]; k < e; ++k)
            w = Add(w, Apply(values[k], Sub(va, Load(v[columns[k]]))));
        if (dynamicCount) {
            for (uint32_t k = dynamicRowStart[row], e = dynamicRowStart[row + 1]; k < e; ++k) {
                const uint32_t s = dynamicEntries[k];
                w = Add(w, Apply(dynamicValues[s], Sub(va, Load(v[dynamicColumns[k]]))));
            }
        }
        return w;
    }
    // The couplings of the row.
    uint32_t RowLength(uint32_t row) const
    {
        uint32_t length = rowStart[row + 1] - rowStart[row];
        if (dynamicCount) length += dynamicRowStart[row + 1] - dynamicRowStart[row];
        return length;
    }
    // D + the couplings of the row.
    Block6 WholeDiagonal(uint32_t row, const Block6& d) const
    {
        Block6 sum = d;
        for (uint32_t k = rowStart[row], e = rowStart[row + 1]; k < e; ++k) sum += values[k];
        if (dynamicCount) {
            for (uint32_t k = dynamicRowStart[row], e = dynamicRowStart[row + 1]; k < e; ++k)
                sum += dynamicValues[dynamicEntries[k]];
        }
        return sum;
    }
    // sum + the row's dynamic blocks, in their order (sum: D and the row's
    // static blocks, to give WholeDiagonal's bits).
    Block6 AddDynamicDiagonal(uint32_t row, const Block6& sum) const
    {
        if (!dynamicCount) return sum;
        BlockLanes::Block w = BlockLanes::Load(sum);
        for (uint32_t k = dynamicRowStart[row], e = dynamicRowStart[row + 1]; k < e; ++k)
            w = BlockLanes::Add(w, BlockLanes::Load(dynamicValues[dynamicEntries[k]]));
        Block6 whole;
        BlockLanes::Store(whole, w);
        return whole;
    }
    // Writes K of spring-table entry e into both of its rows.
    void SetEntry(uint32_t e, const Block6& k)
    {
        if (positionA[e] != NoPosition) values[positionA[e]] = k;
        if (positionB[e] != NoPosition) values[positionB[e]] = k;
    }

    // The solve's copy of the rows, four at a time: slot j of a group holds
    // the j-th coupling of each of its rows, lane by lane (K's six entries,
    // copied from the rows by FillGroup once the assembly has set them), so
    // one pass over a slot does four rows' couplings with no shuffle of K.
    // Groups 2p and 2p + 1 share their slots, the first in lanes 0 to 3 of
    // each entry, the second in lanes 4 to 7, so the eight-lane product
    // reads K in whole registers; the pair is as long as its longer group.
    // A row shorter than its slots couples to itself with a zero block,
    // which adds +0 to a sum that is never -0: the sums keep their bits. The
    // columns stand apart: the product streams the slots from memory, and
    // most slots' four columns follow each other, told by the first one
    // alone (slotHeads).
    static constexpr uint32_t GroupRows = 4;
    static constexpr uint32_t PairRows = 2 * GroupRows;
    struct alignas(32) PairSlot {
        float k[6][PairRows]; // xx xy xz yy yz zz, a lane per row
    };
    struct alignas(32) PairColumns {
        uint32_t column[PairRows]; // the column's first float in a Vector3 array
    };
    // In a slot's head: its columns are c, c + 1, c + 2 and c + 3.
    static constexpr uint32_t RunHead = 0x80000000u;
    // Four blocks side by side, an entry's four lanes together.
    struct alignas(16) GroupBlock {
        float k[6][GroupRows];
    };
    // The six entries of four blocks, lane by lane, at k, k + stride, ...
    static void PackGroup(const Block6* const blocks[GroupRows], float* k, uint32_t stride);
    static void PackGroup(const Block6* const blocks[GroupRows], float (*k)[GroupRows])
    {
        PackGroup(blocks, k[0], GroupRows);
    }
    uint32_t GroupCount() const { return uint32_t(groupLength.size()); }
#if defined(__SSE2__)
    // PackGroup's lanes: entry i (xx xy xz yy yz zz) of the four blocks in k[i].
    static __attribute__((always_inline)) void GroupLanes(const Block6* const b[GroupRows], __m128 k[6])
    {
        k[0] = _mm_loadu_ps(&b[0]->xx), k[1] = _mm_loadu_ps(&b[1]->xx);
        k[2] = _mm_loadu_ps(&b[2]->xx), k[3] = _mm_loadu_ps(&b[3]->xx);
        _MM_TRANSPOSE4_PS(k[0], k[1], k[2], k[3]);
        auto tail = [](const Block6* block) {
            return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&block->yz)));
        };
        __m128 t2 = tail(b[2]), t3 = tail(b[3]);
        k[4] = tail(b[0]), k[5] = tail(b[1]);
        _MM_TRANSPOSE4_PS(k[4], k[5], t2, t3);
    }
    // The static couplings of rows 4g .. 4g + 3 (all below rowCount) as
    // CouplingLanes sums them, component by component: lane l of wx, wy
    // and wz is row 4g + l's. ax, ay and az hold the rows' own v.
    __attribute__((always_inline)) void GroupCouplings(uint32_t group, const Vector3* v, __m128 ax,
                                                       __m128 ay, __m128 az, __m128& wx,
                                                       __m128& wy, __m128& wz) const
    {
        const float* base = &v[0].x;
        const uint32_t half = group % 2, first = pairStart[group / 2];
        __m128 sx = _mm_setzero_ps(), sy = _mm_setzero_ps(), sz = _mm_setzero_ps();
        for (uint32_t s = first, e = first + groupLength[group]; s < e; ++s)
            AddSlot(pairSlots[s], half, slotHeads[2 * s + half], slotColumns[s].column + GroupRows * half,
                    base, ax, ay, az, sx, sy, sz);
        wx = sx, wy = sy, wz = sz;
    }
    // One slot's four couplings of the given half added to sx, sy and sz,
    // its columns told by its head or, where they do not follow each
    // other, by columns.
    static __attribute__((always_inline)) void AddSlot(const PairSlot& slot, uint32_t half,
                                                       uint32_t head, const uint32_t* columns,
                                                       const float* base, __m128 ax, __m128 ay,
                                                       __m128 az, __m128& sx, __m128& sy,
                                                       __m128& sz)
    {
        __m128 bx, by, bz;
        SlotLanes(base, head, columns, bx, by, bz);
        const __m128 dx = _mm_sub_ps(ax, bx), dy = _mm_sub_ps(ay, by), dz = _mm_sub_ps(az, bz);
        const uint32_t at = GroupRows * half;
        const __m128 kxx = _mm_load_ps(slot.k[0] + at), kxy = _mm_load_ps(slot.k[1] + at);
        const __m128 kxz = _mm_load_ps(slot.k[2] + at), kyy = _mm_load_ps(slot.k[3] + at);
        const __m128 kyz = _mm_load_ps(slot.k[4] + at), kzz = _mm_load_ps(slot.k[5] + at);
        // BlockLanes::Apply: component i is (c0_i dx + c1_i dy) + c2_i dz.
        sx = _mm_add_ps(sx, _mm_add_ps(_mm_add_ps(_mm_mul_ps(kxx, dx), _mm_mul_ps(kxy, dy)),
                                       _mm_mul_ps(kxz, dz)));
        sy = _mm_add_ps(sy, _mm_add_ps(_mm_add_ps(_mm_mul_ps(kxy, dx), _mm_mul_ps(kyy, dy)),
                                       _mm_mul_ps(kyz, dz)));
        sz = _mm_add_ps(sz, _mm_add_ps(_mm_add_ps(_mm_mul_ps(kxz, dx), _mm_mul_ps(kyz, dy)),
                                       _mm_mul_ps(kzz, dz)));
    }
#if VST_WIDE_LANES
    // GroupCouplings of groups g and g + 1 (g even) at once, eight lanes
    // wide over their shared slots (the same operations per lane, no fused
    // multiply-add: the same bits). own holds the x, y and z lanes of group
    // g's rows, then g + 1's; w gets their sums in that order. Only where
    // WideLanesAvailable().
    VST_WIDE void GroupPairCouplings(uint32_t group, const Vector3* v, const __m128* own,
                                     __m128* w) const;
    // The same on eight lanes: a, the rows' own v; w, their sums.
    VST_WIDE_INLINE void PairCouplings(uint32_t group, const Vector3* v, __m256 ax, __m256 ay,
                                       __m256 az, __m256& wx, __m256& wy, __m256& wz) const
    {
        using BlockLanes::Join;
        const float* base = &v[0].x;
        __m256 sx = _mm256_setzero_ps(), sy = _mm256_setzero_ps(), sz = _mm256_setzero_ps();
        const PairSlot* slots = pairSlots.data();
        const uint32_t* heads = slotHeads.data();
        const PairColumns* columns = slotColumns.data();
        for (uint32_t s = pairStart[group / 2], e = pairStart[group / 2 + 1]; s < e; ++s) {
            const PairSlot& slot = slots[s];
            const uint32_t headLo = heads[2 * s], headHi = heads[2 * s + 1];
            __m256 bx, by, bz;
            if (headLo & headHi & RunHead) {
                BlockLanes::WideRunLanes(base + (headLo & ~RunHead), base + (headHi & ~RunHead), bx, by,
                                         bz);
            } else {
                __m128 bx0, by0, bz0, bx1, by1, bz1;
                SlotLanes(base, headLo, columns[s].column, bx0, by0, bz0);
                SlotLanes(base, headHi, columns[s].column + GroupRows, bx1, by1, bz1);
                bx = Join(bx0, bx1), by = Join(by0, by1), bz = Join(bz0, bz1);
            }
            const __m256 dx = _mm256_sub_ps(ax, bx), dy = _mm256_sub_ps(ay, by), dz = _mm256_sub_ps(az, bz);
            const __m256 kxx = _mm256_load_ps(slot.k[0]), kxy = _mm256_load_ps(slot.k[1]);
            const __m256 kxz = _mm256_load_ps(slot.k[2]), kyy = _mm256_load_ps(slot.k[3]);
            const __m256 kyz = _mm256_load_ps(slot.k[4]), kzz = _mm256_load_ps(slot.k[5]);
            sx = _mm256_add_ps(sx, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(kxx, dx), _mm256_mul_ps(kxy, dy)),
                                                 _mm256_mul_ps(kxz, dz)));
            sy = _mm256_add_ps(sy, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(kxy, dx), _mm256_mul_ps(kyy, dy)),
                                                 _mm256_mul_ps(kyz, dz)));
            sz = _mm256_add_ps(sz, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(kxz, dx), _mm256_mul_ps(kyz, dy)),
                                                 _mm256_mul_ps(kzz, dz)));
        }
        wx = sx, wy = sy, wz = sz;
    }
    // CouplingProduct with its bits, two couplings at a time on eight lanes
    // (each product on four, summed in the row's order). Only where
    // WideLanesAvailable().
    VST_WIDE Vector3 CouplingProductWide(uint32_t row, const Vector3* v) const;
    // The CPU runs AVX and VST_SOLVER_LANES is not 4 (to run the four-lane
    // path, and the assembly's SSE kernels, on a machine with AVX).
    static bool WideLanesAvailable();
#endif
    // x, y and z of four consecutive Vector3 from f.
    static __attribute__((always_inline)) void RunLanes(const float* f, __m128& x, __m128& y,
                                                        __m128& z)
    {
        const __m128 m0 = _mm_loadu_ps(f), m1 = _mm_loadu_ps(f + 4), m2 = _mm_loadu_ps(f + 8);
        const __m128 t = _mm_shuffle_ps(m1, m2, _MM_SHUFFLE(2, 1, 3, 2)); // x2 y2 x3 y3
        const __m128 u = _mm_shuffle_ps(m0, m1, _MM_SHUFFLE(1, 0, 2, 1)); // y0 z0 y1 z1
        x = _mm_shuffle_ps(m0, t, _MM_SHUFFLE(2, 0, 3, 0));
        y = _mm_shuffle_ps(u, t, _MM_SHUFFLE(3, 1, 2, 0));
        z = _mm_shuffle_ps(u, m2, _MM_SHUFFLE(3, 0, 3, 1));
    }
    // A slot's column values: three loads where the columns follow each
    // other (most slots of a sheet's grid), else a gather; the same values.
    static __attribute__((always_inline)) void SlotLanes(const float* base, uint32_t head,
                                                         const uint32_t* at, __m128& x, __m128& y,
                                                         __m128& z)
    {
        if (head & RunHead)
            RunLanes(base + (head & ~RunHead), x, y, z);
        else
            GatherLanes(base, at, x, y, z);
    }
    // x, y and z of the four Vector3 whose first floats are at base + at[l].
    static __attribute__((always_inline)) void GatherLanes(const float* base, const uint32_t* at,
                                                           __m128& x, __m128& y, __m128& z)
    {
        const float* p0 = base + at[0];
        const float* p1 = base + at[1];
        const float* p2 = base + at[2];
        const float* p3 = base + at[3];
        const __m128 a0 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0)));
        const __m128 a1 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1)));
        const __m128 a2 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p2)));
        const __m128 a3 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p3)));
        const __m128 t01 = _mm_unpacklo_ps(a0, a1), t23 = _mm_unpacklo_ps(a2, a3);
        x = _mm_movelh_ps(t01, t23);
        y = _mm_movehl_ps(t23, t01);
        const __m128 z01 = _mm_unpacklo_ps(_mm_load_ss(p0 + 2), _mm_load_ss(p1 + 2));
        const __m128 z23 = _mm_unpacklo_ps(_mm_load_ss(p2 + 2), _mm_load_ss(p3 + 2));
        z = _mm_movelh_ps(z01, z23);
    }
#endif
    // CouplingProduct of rows 4g .. 4g + 3 (all below rowCount, groups
    // filled), with its bits: the static couplings four rows at a time,
    // then each row's dynamic ones.
    void GroupCouplingProducts(uint32_t group, const Vector3* v, Vector3 w[GroupRows]) const;
#if VST_WIDE_LANES
    // The same for rows 4g .. 4g + 7 (g even, both groups filled), eight
    // lanes wide. Only where WideLanesAvailable().
    VST_WIDE void PairCouplingProducts(uint32_t group, const Vector3* v, Vector3 w[PairRows]) const;
#endif
    // The dynamic couplings of the row added to w, after the static ones.
    __attribute__((always_inline)) BlockLanes::Lane AddDynamicLanes(uint32_t row, const Vector3* v,
                                                                    BlockLanes::Lane va,
                                                                    BlockLanes::Lane w) const
    {
        using namespace BlockLanes;
        for (uint32_t k = dynamicRowStart[row], e = dynamicRowStart[row + 1]; k < e; ++k) {
            const uint32_t s = dynamicEntries[k];
            w = Add(w, Apply(dynamicValues[s], Sub(va, Load(v[dynamicColumns[k]]))));
        }
        return w;
    }

    uint32_t rowCount = 0;
    std::vector<uint32_t> rowStart;   // rowCount + 1
    std::vector<uint32_t> columns;    // per position
    std::vector<uint32_t> entries;    // the entry of each position, SecondEnd in row b
    std::vector<Block6> values;       // K per position
    std::vector<int32_t> positionA;   // per entry: its position in row a, or NoPosition
    std::vector<int32_t> positionB;
    std::vector<uint32_t> groupLength;   // per group: its slots, its longest row's couplings
    std::vector<uint32_t> pairStart;     // pairs of groups + 1, in slots
    std::vector<PairSlot> pairSlots;
    // Per slot and half: its first column, with RunHead where the others
    // follow it.
    std::vector<uint32_t> slotHeads;
    std::vector<PairColumns> slotColumns;

    uint32_t dynamicCount = 0;
    std::vector<Block6> dynamicValues; // K per dynamic spring, by capacity
    std::vector<uint32_t> dynamicRowStart;
    std::vector<uint32_t> dynamicColumns;
    std::vector<uint32_t> dynamicEntries;
};

} // namespace Sartorine
