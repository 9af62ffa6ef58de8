// DeforSartor solve with the colour sweeps: the conjugate gradient
// preconditioned by a symmetric block Gauss-Seidel sweep, M = (D + L) D^-1
// (D + L^T), where D holds each row's whole diagonal block and L the
// couplings to rows earlier in the colour order (ColourSweeps), all filtered
// for sliding and held rows as the product is. The iterations run on the
// split system (D + L)^-1 A (D + L^T)^-1 with D as its preconditioner
// (Eisenstat's form): one backward and one forward sweep per iteration take
// the place of the product, each coupling read once, and r.z there is r.M^-1 r
// of the plain form, so the stop rule and the solution are those of the
// conjugate gradient preconditioned by M. The rows of a colour are swept at
// once, eight to a group of lanes, by any thread; the dot products are
// summed per block of groups, in block order: the same bits on any thread
// count. A dynamic coupling between two rows of one colour is swept by a
// serial pass after its colour, in place order.
#include "cloth/solver/DeforSartor.h"

#include "cloth/solver/SolverThreads.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <omp.h>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Sartorine {

#if defined(__SSE2__)
namespace {

// The solve's vectors in place order: the displacement's change X, the
// split system's residual R, Z = D R, the direction P, T = (D + L^T)^-1 P
// and W; the product T + W is summed where it is read, never stored (a
// vector less to write each iteration). Q holds the initial residual for
// the first sweep.
enum SweepVector { SweepX, SweepR, SweepZ, SweepP, SweepT, SweepW, SweepQ, SweepVectorCount };
static_assert(SweepVectorCount == DeforSartor::SweepVectors);

struct SweepArrays {
    ColourSweeps* order = nullptr;
    float* v[SweepVectorCount][3] = {};
    ColourSweeps::Pack* inverses = nullptr;
    ColourSweeps::Pack* diagonals = nullptr;
    uint8_t* held = nullptr;
    const ColourSweeps::Coupling* couplings = nullptr;
    const uint32_t* couplingStart = nullptr; // null without dynamic couplings
    const uint32_t* placeCouplings = nullptr; // per place, its span [first, last)
    const Block6* dynamicValues = nullptr;
    // What a group's preparation reads.
    const BlockSparseMatrix* matrix = nullptr;
    const int32_t* kinds = nullptr;
    const Vector3* normals = nullptr;
};

using SweepCouplingView = ColourSweeps::Coupling;

Vector3 SweepValue(const SweepArrays& a, int vector, uint32_t place)
{
    return {a.v[vector][0][place], a.v[vector][1][place], a.v[vector][2][place]};
}

void SetSweepValue(const SweepArrays& a, int vector, uint32_t place, const Vector3& u)
{
    a.v[vector][0][place] = u.x, a.v[vector][1][place] = u.y, a.v[vector][2][place] = u.z;
}

// w + K v at the coupling's column.
Vector3 AddCoupling(const SweepArrays& a, int vector, const ColourSweeps::Coupling& c, Vector3 w)
{
    return w + a.dynamicValues[c.spring].Apply(SweepValue(a, vector, c.column));
}

Block6 PackBlock(const ColourSweeps::Pack& p, uint32_t lane)
{
    return {p.k[0][lane], p.k[1][lane], p.k[2][lane], p.k[3][lane], p.k[4][lane], p.k[5][lane]};
}

} // namespace

// The lane sets. Each defines F8 and its operations, then the kernels.
namespace sweep4 {
#define SWEEP_KERNEL __attribute__((always_inline)) inline
struct F8 {
    __m128 lo, hi;
};
SWEEP_KERNEL F8 Load8(const float* p) { return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)}; }
SWEEP_KERNEL void Store8(float* p, F8 a) { _mm_storeu_ps(p, a.lo), _mm_storeu_ps(p + 4, a.hi); }
SWEEP_KERNEL F8 Add8(F8 a, F8 b) { return {_mm_add_ps(a.lo, b.lo), _mm_add_ps(a.hi, b.hi)}; }
SWEEP_KERNEL F8 Sub8(F8 a, F8 b) { return {_mm_sub_ps(a.lo, b.lo), _mm_sub_ps(a.hi, b.hi)}; }
SWEEP_KERNEL F8 Mul8(F8 a, F8 b) { return {_mm_mul_ps(a.lo, b.lo), _mm_mul_ps(a.hi, b.hi)}; }
SWEEP_KERNEL F8 Div8(F8 a, F8 b) { return {_mm_div_ps(a.lo, b.lo), _mm_div_ps(a.hi, b.hi)}; }
// Lanes of all ones or all zeros, and mask ? a : b lane by lane.
SWEEP_KERNEL F8 LoadMask8(const uint32_t* m)
{
    return {_mm_load_ps(reinterpret_cast<const float*>(m)),
            _mm_load_ps(reinterpret_cast<const float*>(m + 4))};
}
SWEEP_KERNEL F8 Select8(F8 m, F8 a, F8 b)
{
    return {_mm_or_ps(_mm_and_ps(m.lo, a.lo), _mm_andnot_ps(m.lo, b.lo)),
            _mm_or_ps(_mm_and_ps(m.hi, a.hi), _mm_andnot_ps(m.hi, b.hi))};
}
SWEEP_KERNEL F8 GreaterThan8(F8 a, F8 b)
{
    return {_mm_cmpgt_ps(a.lo, b.lo), _mm_cmpgt_ps(a.hi, b.hi)};
}
SWEEP_KERNEL F8 Set8(float s) { return {_mm_set1_ps(s), _mm_set1_ps(s)}; }
SWEEP_KERNEL F8 Gather8(const float* base, const uint32_t* at)
{
    return {_mm_setr_ps(base[at[0]], base[at[1]], base[at[2]], base[at[3]]),
            _mm_setr_ps(base[at[4]], base[at[5]], base[at[6]], base[at[7]])};
}
// s plus the lanes in lane order.
SWEEP_KERNEL float AddLanes(float s, F8 v)
{
    alignas(16) float lanes[8];
    _mm_store_ps(lanes, v.lo), _mm_store_ps(lanes + 4, v.hi);
    for (float l : lanes) s += l;
    return s;
}
#include "cloth/solver/SweepKernels.inc"
#undef SWEEP_KERNEL
} // namespace sweep4

#if VST_WIDE_LANES
namespace sweep8 {
#define SWEEP_KERNEL __attribute__((target("avx"), always_inline)) inline
struct F8 {
    __m256 v;
};
SWEEP_KERNEL F8 Load8(const float* p) { return {_mm256_loadu_ps(p)}; }
SWEEP_KERNEL void Store8(float* p, F8 a) { _mm256_storeu_ps(p, a.v); }
SWEEP_KERNEL F8 Add8(F8 a, F8 b) { return {_mm256_add_ps(a.v, b.v)}; }
SWEEP_KERNEL F8 Sub8(F8 a, F8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
SWEEP_KERNEL F8 Mul8(F8 a, F8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
SWEEP_KERNEL F8 Div8(F8 a, F8 b) { return {_mm256_div_ps(a.v, b.v)}; }
SWEEP_KERNEL F8 LoadMask8(const uint32_t* m)
{
    return {_mm256_load_ps(reinterpret_cast<const float*>(m))};
}
SWEEP_KERNEL F8 Select8(F8 m, F8 a, F8 b) { return {_mm256_blendv_ps(b.v, a.v, m.v)}; }
SWEEP_KERNEL F8 GreaterThan8(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
SWEEP_KERNEL F8 Set8(float s) { return {_mm256_set1_ps(s)}; }
SWEEP_KERNEL F8 Gather8(const float* base, const uint32_t* at)
{
    return {_mm256_setr_ps(base[at[0]], base[at[1]], base[at[2]], base[at[3]], base[at[4]],
                           base[at[5]], base[at[6]], base[at[7]])};
}
SWEEP_KERNEL float AddLanes(float s, F8 v)
{
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, v.v);
    for (float l : lanes) s += l;
    return s;
}
#include "cloth/solver/SweepKernels.inc"
#undef SWEEP_KERNEL
} // namespace sweep8
#endif

namespace {

// The runs of blocks of a phase: one per thread, whole blocks, in order.
struct SweepKernels {
    void (*start)(const SweepArrays&, uint32_t, uint32_t, float*);
    void (*back)(const SweepArrays&, uint32_t, uint32_t, bool, float);
    void (*backForward)(const SweepArrays&, uint32_t, uint32_t, bool, float, float*);
    void (*forward)(const SweepArrays&, uint32_t, uint32_t, float*);
    void (*update)(const SweepArrays&, uint32_t, uint32_t, float, float*);
};

void Start4(const SweepArrays& a, uint32_t f, uint32_t l, float* s)
{
    sweep4::StartBlocks(a, f, l, s);
}
void Back4(const SweepArrays& a, uint32_t f, uint32_t l, bool u, float b)
{
    sweep4::BackBlocks(a, f, l, u, b);
}
void BackForward4(const SweepArrays& a, uint32_t f, uint32_t l, bool u, float b, float* s)
{
    sweep4::BackForwardBlocks(a, f, l, u, b, s);
}
void Forward4(const SweepArrays& a, uint32_t f, uint32_t l, float* s)
{
    sweep4::ForwardBlocks(a, f, l, s);
}
void Update4(const SweepArrays& a, uint32_t f, uint32_t l, float al, float* s)
{
    sweep4::UpdateBlocks(a, f, l, al, s);
}
#if VST_WIDE_LANES
VST_WIDE void Start8(const SweepArrays& a, uint32_t f, uint32_t l, float* s)
{
    sweep8::StartBlocks(a, f, l, s);
}
VST_WIDE void Back8(const SweepArrays& a, uint32_t f, uint32_t l, bool u, float b)
{
    sweep8::BackBlocks(a, f, l, u, b);
}
VST_WIDE void BackForward8(const SweepArrays& a, uint32_t f, uint32_t l, bool u, float b, float* s)
{
    sweep8::BackForwardBlocks(a, f, l, u, b, s);
}
VST_WIDE void Forward8(const SweepArrays& a, uint32_t f, uint32_t l, float* s)
{
    sweep8::ForwardBlocks(a, f, l, s);
}
VST_WIDE void Update8(const SweepArrays& a, uint32_t f, uint32_t l, float al, float* s)
{
    sweep8::UpdateBlocks(a, f, l, al, s);
}
#endif

// The serial pass over a colour's rows with couplings inside the colour:
// each row again, whole, in place order (backward: in reverse), reading the
// rows before it as the pass left them. Scalar, with the lanes' operations.
Vector3 SlotSum(const SweepArrays& a, uint32_t from, uint32_t to, uint32_t lane, int vector,
                Vector3 acc)
{
    const ColourSweeps& o = *a.order;
    for (uint32_t s = from; s < to; ++s) {
        const float(*k)[ColourSweeps::Lanes] = o.slots[s].k;
        const Block6 K = {k[0][lane], k[1][lane], k[2][lane], k[3][lane], k[4][lane], k[5][lane]};
        acc = acc + K.Apply(SweepValue(a, vector, o.slotColumns[s].column[lane]));
    }
    return acc;
}

// The place's own span, in list order: walking its group's whole list for
// them cost a serial row as much as the group's couplings.
Vector3 DynamicSum(const SweepArrays& a, uint32_t place, int vector, bool lower, Vector3 acc)
{
    const uint32_t* span = a.placeCouplings + 2 * size_t(place);
    for (uint32_t e = span[0]; e < span[1]; ++e) {
        const ColourSweeps::Coupling& c = a.couplings[e];
        if ((c.column < c.row) == lower) acc = AddCoupling(a, vector, c, acc);
    }
    return acc;
}

enum class SweepPass { Start, Back, Forward };

void SweepRow(const SweepArrays& a, uint32_t place, SweepPass pass)
{
    const ColourSweeps& o = *a.order;
    const uint32_t g = place / ColourSweeps::Lanes, lane = place % ColourSweeps::Lanes;
    const Block6 inverse = PackBlock(a.inverses[g], lane),
                 diagonal = PackBlock(a.diagonals[g], lane);
    if (pass == SweepPass::Start) {
        Vector3 acc = SlotSum(a, o.LowerBegin(g), o.UpperBegin(g), lane, SweepR,
                              SweepValue(a, SweepQ, place));
        const Vector3 r = inverse.Apply(DynamicSum(a, place, SweepR, true, acc));
        const Vector3 z = diagonal.Apply(r);
        SetSweepValue(a, SweepR, place, r);
        SetSweepValue(a, SweepZ, place, z);
        SetSweepValue(a, SweepP, place, z);
    } else if (pass == SweepPass::Back) {
        Vector3 acc =
            SlotSum(a, o.UpperBegin(g), o.UpperEnd(g), lane, SweepT, SweepValue(a, SweepP, place));
        SetSweepValue(a, SweepT, place, inverse.Apply(DynamicSum(a, place, SweepT, false, acc)));
    } else {
        const Vector3 t = SweepValue(a, SweepT, place);
        Vector3 acc = SweepValue(a, SweepP, place) - diagonal.Apply(t);
        acc = SlotSum(a, o.LowerBegin(g), o.UpperBegin(g), lane, SweepW, acc);
        const Vector3 w = inverse.Apply(DynamicSum(a, place, SweepW, true, acc));
        SetSweepValue(a, SweepW, place, w);
    }
}

// The product T + W at a place, as the update's lanes sum it.
Vector3 ProductValue(const SweepArrays& a, uint32_t place)
{
    return SweepValue(a, SweepT, place) + SweepValue(a, SweepW, place);
}

// A block's partial sum again, as the lanes summed it: R.Z after the start,
// P.(T + W) after the forward sweep.
float BlockSum(const SweepArrays& a, uint32_t block, bool start)
{
    const ColourSweeps& o = *a.order;
    float s = 0.0f;
    for (uint32_t g = o.blockGroups[block]; g < o.blockGroups[block + 1]; ++g) {
        if (a.held[g]) continue;
        for (uint32_t l = 0; l < ColourSweeps::Lanes; ++l) {
            const uint32_t place = ColourSweeps::Lanes * g + l;
            const Vector3 p = SweepValue(a, start ? SweepR : SweepP, place);
            const Vector3 q = start ? SweepValue(a, SweepZ, place) : ProductValue(a, place);
            s += (p.x * q.x + p.y * q.y) + p.z * q.z;
        }
    }
    return s;
}

// The fixed-order sum of partial sums: eight running sums, then those in
// order.
float SumPartials(const float* partial, uint32_t count)
{
    float lanes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t k = 0;
    for (; k + 8 <= count; k += 8)
        for (uint32_t l = 0; l < 8; ++l) lanes[l] += partial[k + l];
    for (uint32_t l = 0; k < count; ++k, ++l) lanes[l] += partial[k];
    float s = 0.0f;
    for (float l : lanes) s += l;
    return s;
}

} // namespace

void DeforSartor::ListSweepCouplings()
{
    const BlockSparseMatrix& A = systemMatrix;
    const ColourSweeps& o = sweepOrder;
    const uint32_t n = o.RowCount();
    sweepCouplings_.clear();
    sweepFixRows_.clear();
    std::fill(sweepFixStart_.begin(), sweepFixStart_.end(), 0u);
    if (!A.dynamicCount) return;
    // Counting sort by group, each group's couplings in row order.
    std::fill(sweepCouplingStart_.begin(), sweepCouplingStart_.end(), 0u);
    for (uint32_t r = 0; r < n; ++r)
        for (uint32_t k = A.dynamicRowStart[r]; k < A.dynamicRowStart[r + 1]; ++k)
            if (A.dynamicColumns[k] < n)
                ++sweepCouplingStart_[o.position[r] / ColourSweeps::Lanes + 1];
    for (uint32_t g = 0; g < o.groupCount; ++g)
        sweepCouplingStart_[g + 1] += sweepCouplingStart_[g];
    sweepCouplings_.resize(sweepCouplingStart_[o.groupCount]);
    // The starts shifted by one serve as cursors, then move back.
    // A row's couplings go in one run, so each place's span is whole.
    for (uint32_t r = 0; r < n; ++r) {
        const uint32_t place = o.position[r];
        uint32_t& cursor = sweepCouplingStart_[place / ColourSweeps::Lanes];
        const uint32_t first = cursor;
        for (uint32_t k = A.dynamicRowStart[r]; k < A.dynamicRowStart[r + 1]; ++k) {
            const uint32_t c = A.dynamicColumns[k];
            if (c >= n) continue; // held
            ColourSweeps::Coupling& coupling = sweepCouplings_[cursor++];
            coupling.row = place;
            coupling.column = o.position[c];
            coupling.spring = A.dynamicEntries[k];
            coupling.sameColour = o.colourOf[r] == o.colourOf[c];
            if (coupling.sameColour) sweepFixRows_.push_back(coupling.row);
        }
        if (cursor == first) continue;
        sweepPlaceCouplings_[2 * size_t(place)] = first;
        sweepPlaceCouplings_[2 * size_t(place) + 1] = cursor;
    }
    for (uint32_t g = o.groupCount; g > 0; --g) sweepCouplingStart_[g] = sweepCouplingStart_[g - 1];
    sweepCouplingStart_[0] = 0;
    std::sort(sweepFixRows_.begin(), sweepFixRows_.end());
    sweepFixRows_.erase(std::unique(sweepFixRows_.begin(), sweepFixRows_.end()),
                        sweepFixRows_.end());
    for (uint32_t place : sweepFixRows_) ++sweepFixStart_[o.ColourOfPlace(place) + 1];
    for (uint32_t c = 0; c < o.colourCount; ++c) sweepFixStart_[c + 1] += sweepFixStart_[c];
    LevelSweepFixRows();
}

void DeforSartor::LevelSweepFixRows()
{
    const ColourSweeps& o = sweepOrder;
    for (int d = 0; d < 2; ++d) {
        const bool forward = d == 0;
        std::vector<uint32_t>& order = sweepFixOrder_[d];
        std::vector<uint32_t>& starts = sweepFixLevelStart_[d];
        order.resize(sweepFixRows_.size());
        starts.clear();
        for (uint32_t c = 0; c < o.colourCount; ++c) {
            sweepFixColourLevel_[d][c] = uint32_t(starts.size());
            const uint32_t from = sweepFixStart_[c], to = sweepFixStart_[c + 1];
            if (from == to) continue;
            // In the pass's order the rows a row reads come before it.
            auto at = [&](uint32_t j) { return sweepFixRows_[forward ? from + j : to - 1 - j]; };
            uint32_t levels = 0;
            for (uint32_t j = 0; j < to - from; ++j) {
                const uint32_t place = at(j);
                uint32_t level = 0;
                const uint32_t* span = &sweepPlaceCouplings_[2 * size_t(place)];
                for (uint32_t e = span[0]; e < span[1]; ++e) {
                    const ColourSweeps::Coupling& k = sweepCouplings_[e];
                    if (k.sameColour && (k.column < k.row) == forward)
                        level = std::max(level, sweepFixLevel_[k.column] + 1);
                }
                sweepFixLevel_[place] = level;
                levels = std::max(levels, level + 1);
            }
            // Counting sort by level; the starts, shifted by one, serve as
            // cursors and end where they belong.
            const size_t base = starts.size();
            starts.resize(base + levels + 1, 0);
            uint32_t* s = starts.data() + base;
            for (uint32_t j = 0; j < to - from; ++j) ++s[sweepFixLevel_[at(j)] + 1];
            s[0] = from;
            for (uint32_t l = 0; l < levels; ++l) s[l + 1] += s[l];
            for (uint32_t j = 0; j < to - from; ++j) order[s[sweepFixLevel_[at(j)]]++] = at(j);
            for (uint32_t l = levels; l > 0; --l) s[l] = s[l - 1];
            s[0] = from;
        }
        sweepFixColourLevel_[d][o.colourCount] = uint32_t(starts.size());
    }
}

void DeforSartor::SolveWithSweeps(int iterationCount, float tolerance, int mode, bool judgesTeam,
                                  bool thenUpdateContacts)
{
    const uint32_t n = uint32_t(clothVertexCount);
    ColourSweeps& o = sweepOrder;
    const uint32_t places = o.Places();
    ListSweepCouplings();
    SweepArrays a;
    a.order = &o;
    for (int v = 0; v < SweepVectorCount; ++v)
        for (int c = 0; c < 3; ++c) a.v[v][c] = sweepVectors_.data() + (3 * size_t(v) + c) * places;
    a.inverses = sweepInverses_.data();
    a.diagonals = sweepDiagonals_.data();
    a.held = sweepHeld_.data();
    a.couplings = sweepCouplings_.data();
    a.couplingStart = sweepCouplings_.empty() ? nullptr : sweepCouplingStart_.data();
    a.placeCouplings = sweepPlaceCouplings_.data();
    a.dynamicValues = systemMatrix.dynamicValues.data();
    a.matrix = &systemMatrix;
    a.kinds = constraintKinds.data();
    a.normals = constraintNormals.data();
#if VST_WIDE_LANES
    const bool wide = BlockSparseMatrix::WideLanesAvailable();
#else
    const bool wide = false;
#endif
    lastSolveLanes = wide ? 8 : 4;
    SweepKernels kernels = {Start4, Back4, BackForward4, Forward4, Update4};
#if VST_WIDE_LANES
    if (wide) kernels = {Start8, Back8, BackForward8, Forward8, Update8};
#endif
    const uint32_t blocks = o.BlockCount();
    float* rz = sweepSums_.data();
    float* pq = sweepSums_.data() + blocks + 1;
    const bool fixes = !sweepFixRows_.empty();
    const Vector3* x = displacements.data();
    Vector3* q = matrixProducts.data();
    Vector3* r = residuals.data();
    const Vector3* b = rightHandSide.data();
    const Block6* D = diagonalBlocks.data();
    int iterations = 0;
    int team = 1;
    uint32_t barrierEpoch = 0, lastPhase = solvePhases_.Base();
    const auto start = std::chrono::steady_clock::now();
    auto end = start;
    const bool measure = judgesTeam && solverTeam.adapts && RunsInParallel();

    if (thenUpdateContacts) PrepareContactStates();
    // Room for the runs of every thread the region may start (set up for
    // SolverTeam::MaxThreads).
    const size_t runsNeeded =
        2 * size_t(o.colourCount) * size_t(std::max(1, omp_get_max_threads()));
    if (sweepRuns_.size() < runsNeeded) sweepRuns_.resize(runsNeeded);
    if (sweepWaits_.size() < 4 * runsNeeded) sweepWaits_.resize(4 * runsNeeded);

#pragma omp parallel if (RunsInParallel())
    {
        const ThreadUsage usage = measure ? ThreadUsage::Now() : ThreadUsage();
        const uint32_t threads = uint32_t(omp_get_num_threads()),
                       thread = uint32_t(omp_get_thread_num());
#pragma omp master
        {
            solveBarrier.Start(int(threads));
            solvePhases_.Start(int(threads));
        }
        // The initial residual in row order, on equal runs of groups of rows.
        constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
        const uint32_t rowGroups = (n + rows - 1) / rows;
        const uint32_t runFirst = std::min(n, rowGroups * thread / threads * rows);
        const uint32_t runLast = std::min(n, rowGroups * (thread + 1) / threads * rows);
        // It goes to Q at the row's place too, for the first sweep.
        float* const* initial = a.v[SweepQ];
        ForEachCouplingProduct(runFirst, runLast, x, [&](uint32_t i, const Vector3& coupling) {
            Vector3 ri;
            if (!IsHeld(i)) {
                q[i] = D[i].Apply(x[i]) + coupling;
                ri = b[i] - q[i];
                FilterPlane(i, ri);
            }
            r[i] = ri;
            const uint32_t place = o.position[i];
            initial[0][place] = ri.x, initial[1][place] = ri.y, initial[2][place] = ri.z;
        });
        o.FillDiagonals(systemMatrix, staticDiagonals_.data(), runFirst, runLast,
                        sweepDiagonals_.data());
        o.FillSlots(systemMatrix, o.groupCount * thread / threads,
                    o.groupCount * (thread + 1) / threads);
#pragma omp barrier
        uint32_t epoch = solveBarrier.Epoch();
        // A thread's run of a colour's blocks.
        auto run = [&](uint32_t colour, uint32_t& first, uint32_t& last) {
            const uint32_t from = o.colourBlocks[colour], count = o.colourBlocks[colour + 1] - from;
            first = from + count * thread / threads;
            last = from + count * (thread + 1) / threads;
        };
        // The pass over a colour's rows with couplings inside the colour,
        // between barriers: after the one that follows the colour's parallel
        // phase. Level by level, on every thread when the levels hold rows enough
        // for each to outweigh a wait; else by one thread.
        auto levels = [&](uint32_t colour, SweepPass pass) {
            const int d = pass == SweepPass::Back ? 1 : 0;
            const uint32_t* level = sweepFixColourLevel_[d].data() + colour;
            const uint32_t* starts = sweepFixLevelStart_[d].data() + level[0];
            const uint32_t count = level[1] - level[0] - 1;
            const uint32_t* order = sweepFixOrder_[d].data();
            const bool shared = threads > 1 && starts[count] - starts[0] >= 8 * threads * count;
            for (uint32_t l = 0; l < count; ++l) {
                uint32_t first = starts[l], last = starts[l + 1];
                if (shared) {
                    const uint32_t rows = last - first;
                    last = first + rows * (thread + 1) / threads;
                    first += rows * thread / threads;
                } else if (thread != 0) {
                    continue;
                }
                for (uint32_t k = first; k < last; ++k) SweepRow(a, order[k], pass);
                if (shared) solveBarrier.Wait(int(thread), epoch);
            }
        };
        auto fix = [&](uint32_t colour, SweepPass pass, float* sums) {
            if (pass == SweepPass::Back) {
                levels(colour, pass);
                // The first colour's forward sweep went with its backward one.
                if (colour == 0) pass = SweepPass::Forward;
            }
            if (pass != SweepPass::Back) levels(colour, pass);
            if (thread == 0) {
                const uint32_t from = sweepFixStart_[colour], to = sweepFixStart_[colour + 1];
                if (pass != SweepPass::Back) {
                    const bool start = pass == SweepPass::Start;
                    // The rows are in place order, so a block's rows are
                    // next to one another: each block's sum once.
                    uint32_t summed = ColourSweeps::NoRow;
                    for (uint32_t k = from; k < to; ++k) {
                        const uint32_t block = o.BlockOfPlace(sweepFixRows_[k]);
                        if (block == summed) continue;
                        sums[block] = BlockSum(a, block, start);
                        summed = block;
                    }
                }
            }
            solveBarrier.Wait(int(thread), epoch);
        };
        uint32_t first = 0, last = 0;
        for (uint32_t c = 0; c < o.colourCount; ++c) {
            run(c, first, last);
            kernels.start(a, first, last, rz);
            solveBarrier.Wait(int(thread), epoch);
            if (fixes && sweepFixStart_[c] != sweepFixStart_[c + 1]) fix(c, SweepPass::Start, rz);
        }
        // The iterations' runs, now that the held groups are known: each
        // thread takes about its share of each colour's work, a group's as
        // its rows and couplings (none for a group whose rows are all held).
        uint32_t* runs = &sweepRuns_[2 * size_t(o.colourCount) * thread];
        for (uint32_t c = 0; c < o.colourCount; ++c) {
            const uint32_t from = o.colourBlocks[c], to = o.colourBlocks[c + 1];
            auto work = [&](uint32_t b) {
                uint64_t w = 0;
                for (uint32_t g = o.blockGroups[b]; g < o.blockGroups[b + 1]; ++g)
                    if (!a.held[g]) w += ColourSweeps::Lanes + o.UpperEnd(g) - o.LowerBegin(g);
                return w;
            };
            uint64_t total = 0;
            for (uint32_t b = from; b < to; ++b) total += work(b);
            // A run starts at the first block whose work before it reaches
            // the thread's share; the next thread's starts where it ends.
            uint32_t begin = to, end = to;
            uint64_t before = 0;
            for (uint32_t b = from; b < to; ++b) {
                if (begin == to && before * threads >= thread * total) begin = b;
                if (thread + 1 < threads && before * threads >= (thread + 1) * total) {
                    end = b;
                    break;
                }
                before += work(b);
            }
            runs[2 * c] = std::min(begin, end);
            runs[2 * c + 1] = end;
        }
        auto weighed = [&](uint32_t colour, uint32_t& first, uint32_t& last) {
            first = runs[2 * colour], last = runs[2 * colour + 1];
        };
        // Between the dot products the colours' phases wait only for the
        // threads whose rows they read: per colour, the threads whose runs
        // hold the blocks the backward sweep reads (of later colours) and
        // those the forward sweep reads (of earlier ones), once every run is
        // known.
        solveBarrier.Wait(int(thread), epoch);
        uint32_t* waits = &sweepWaits_[8 * size_t(o.colourCount) * thread];
        auto ownerOf = [&](uint32_t colour, uint32_t block) {
            for (uint32_t u = 0; u + 1 < threads; ++u) {
                const uint32_t* other = &sweepRuns_[2 * size_t(o.colourCount) * u];
                if (block >= other[2 * colour] && block < other[2 * colour + 1]) return u;
            }
            return threads - 1;
        };
        for (uint32_t c = 0; c < o.colourCount; ++c) {
            uint32_t* w = waits + 8 * c;
            w[0] = w[2] = threads, w[1] = w[3] = 0; // none
            auto take = [&](uint32_t colour, uint32_t from, uint32_t to) {
                uint32_t* range = w + (colour > c ? 0 : 2);
                range[0] = std::min(range[0], ownerOf(colour, from));
                range[1] = std::max(range[1], ownerOf(colour, to));
            };
            const uint32_t b0 = runs[2 * c], b1 = runs[2 * c + 1];
            for (uint32_t other = 0; other < o.colourCount && b0 < b1; ++other) {
                if (other == c) continue;
                uint32_t from = ColourSweeps::NoRow, to = 0;
                for (uint32_t b = b0; b < b1; ++b) {
                    const uint32_t* reach = o.Reach(b, other);
                    if (reach[0] == ColourSweeps::NoRow) continue;
                    from = std::min(from, reach[0]), to = std::max(to, reach[1]);
                }
                if (from != ColourSweeps::NoRow) take(other, from, to);
            }
            for (const ColourSweeps::Coupling& e : sweepCouplings_) {
                if (e.sameColour) continue;
                const uint32_t block = o.BlockOfPlace(e.row);
                if (block < b0 || block >= b1) continue;
                const uint32_t column = o.BlockOfPlace(e.column);
                take(o.ColourOfPlace(e.column), column, column);
            }
            // The blocks in the middle of the run that read only the
            // thread's own rows (of the colours the sweep reads), per
            // sweep: they go before the wait, the ends after it. Where
            // another block reads another thread's rows the middle ends
            // before it.
            auto own = [&](uint32_t colour, uint32_t block) {
                return block >= runs[2 * colour] && block < runs[2 * colour + 1];
            };
            for (int forward = 0; forward < 2; ++forward) {
                auto inner = [&](uint32_t b) {
                    for (uint32_t other = forward ? 0 : c + 1; other < (forward ? c : o.colourCount);
                         ++other) {
                        const uint32_t* reach = o.Reach(b, other);
                        if (reach[0] != ColourSweeps::NoRow &&
                            !(own(other, reach[0]) && own(other, reach[1])))
                            return false;
                    }
                    return true;
                };
                uint32_t* middle = w + 4 + 2 * forward;
                uint32_t i0 = b0;
                while (i0 < b1 && !inner(i0)) ++i0;
                uint32_t i1 = i0;
                while (i1 < b1 && inner(i1)) ++i1;
                for (const ColourSweeps::Coupling& e : sweepCouplings_) {
                    if (e.sameColour) continue;
                    const uint32_t block = o.BlockOfPlace(e.row);
                    if (block < i0 || block >= i1) continue;
                    const uint32_t colour = o.ColourOfPlace(e.column);
                    if ((colour < c) == bool(forward) && !own(colour, o.BlockOfPlace(e.column)))
                        i1 = block;
                }
                middle[0] = i0, middle[1] = i1;
            }
        }
        // The phase every thread has done; wait (for the backward sweep or
        // the forward one of a colour) and mark.
        uint32_t phase = solvePhases_.Base();
        auto await = [&](uint32_t colour, bool forward) {
            const uint32_t* range = waits + 8 * colour + (forward ? 2 : 0);
            if (range[0] <= range[1]) solvePhases_.WaitFor(int(range[0]), int(range[1]), phase);
        };
        // A colour's sweep over the thread's run: the middle first, then
        // the wait and the ends; each block whole, as in one pass.
        auto sweep = [&](uint32_t colour, bool forward, bool wait, auto&& blocks) {
            weighed(colour, first, last);
            if (!wait) return blocks(first, last);
            const uint32_t* middle = waits + 8 * colour + 4 + (forward ? 2 : 0);
            blocks(middle[0], middle[1]);
            await(colour, forward);
            blocks(first, middle[0]);
            blocks(middle[1], last);
        };
        auto done = [&](uint32_t colour, SweepPass pass, float* sums) {
            solvePhases_.Done(int(thread), ++phase);
            if (fixes && sweepFixStart_[colour] != sweepFixStart_[colour + 1]) {
                // The serial pass reads the whole colour.
                solveBarrier.Wait(int(thread), epoch);
                fix(colour, pass, sums);
            }
        };
        const float delta0 = SumPartials(rz, blocks);
        float delta = delta0;
        int i = 0;
        float beta = 0.0f;
        const bool iterate = SolveStarts(delta0);
        while (iterate) {
            if (!SolveGoesOn(i, delta, delta0, mode, iterationCount, tolerance)) break;
            // Backward from the last colour (which reads no other); the
            // first colour also sweeps forward, then the others forward.
            const bool update = i >= 1;
            for (uint32_t c = o.colourCount; c-- > 1;) {
                sweep(c, false, c + 1 < o.colourCount,
                      [&](uint32_t f, uint32_t l) { kernels.back(a, f, l, update, beta); });
                done(c, SweepPass::Back, pq);
            }
            sweep(0, false, o.colourCount > 1,
                  [&](uint32_t f, uint32_t l) { kernels.backForward(a, f, l, update, beta, pq); });
            done(0, SweepPass::Back, pq);
            for (uint32_t c = 1; c < o.colourCount; ++c) {
                sweep(c, true, true, [&](uint32_t f, uint32_t l) { kernels.forward(a, f, l, pq); });
                done(c, SweepPass::Forward, pq);
            }
            solveBarrier.Wait(int(thread), epoch);
            const float alpha = delta / SumPartials(pq, blocks);
            for (uint32_t c = 0; c < o.colourCount; ++c) {
                weighed(c, first, last);
                kernels.update(a, first, last, alpha, rz);
            }
            solveBarrier.Wait(int(thread), epoch);
            const float deltaOld = delta;
            delta = SumPartials(rz, blocks);
            beta = delta / deltaOld;
            ++i;
            if (delta < delta0 * 1e-7f) break;
        }
        // The change of the displacement back in row order, on the rows of
        // the initial residual's run.
        const float* X[3] = {a.v[SweepX][0], a.v[SweepX][1], a.v[SweepX][2]};
        for (uint32_t v = runFirst; v < runLast; ++v) {
            if (IsHeld(v)) continue;
            const uint32_t place = o.position[v];
            // The sweeps' rounding leaves a trace along a sliding row's
            // normal; the row keeps its plane exactly, as the plain solve's.
            Vector3 change(X[0][place], X[1][place], X[2][place]);
            FilterPlane(v, change);
            displacements[v] += change;
        }
        if (measure) solverTeam.Record(omp_get_thread_num(), ThreadUsage::Now() - usage);
#pragma omp master
        {
            iterations = i;
            team = omp_get_num_threads();
            if (measure) end = std::chrono::steady_clock::now();
        }
        if (thenUpdateContacts) {
            // The contact tests read the neighbours' displacements.
            solveBarrier.Wait(int(thread), epoch);
            const uint32_t contactRun[2] = {runFirst,
                                            thread + 1 == threads ? vertexCount : runLast};
            UpdateContactStatesShared(true, contactRun);
        }
#pragma omp master
        {
            barrierEpoch = epoch;
            lastPhase = phase;
        }
    }
    solveBarrier.Finish(barrierEpoch);
    solvePhases_.Finish(lastPhase);
    lastIterationCount = iterations;
    if (measure) solverTeam.Finish(team, std::chrono::duration<double>(end - start).count());
}
#endif

} // namespace Sartorine
