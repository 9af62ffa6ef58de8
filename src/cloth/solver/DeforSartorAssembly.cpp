// DeforSartor assembly: element forces into the right-hand side and the
// coupling blocks K (c2 h^2 df/dx + c1 h df/dv) of every vertex pair. Every
// triangle and wing writes its own slots; one pass per spring entry and one
// per vertex then sum them in a fixed order, so no thread owns a copy of the
// whole table and the result is the same on any thread count.
#include "cloth/solver/DeforSartor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <omp.h>

namespace Sartorine {

namespace {

constexpr float kC2 = 0.4444444f;
constexpr float kC1 = 0.6666666f;
constexpr float kPi = 3.14159265358979f;

// G = n n^T when compressed, else (r n n^T + (1 - r) I) with r = rest / L.
Block6 DirectionMatrix(const Vector3& n, bool compressed, float ratio)
{
    Block6 g;
    if (compressed) {
        g.AddOuter(1.0f, n);
    } else {
        g.AddOuter(ratio, n);
        g.AddIdentity(1.0f - ratio);
    }
    return g;
}

// A vector stored as four aligned floats, the fourth 0, as Load gives it.
inline BlockLanes::Lane LoadFour(const float* f)
{
#if defined(__SSE2__)
    return _mm_load_ps(f);
#else
    return Vector3(f[0], f[1], f[2]);
#endif
}

// Whether ApplySpringForce may act on the entry: most entries are plain
// edges, whose blocks and force it leaves at zero.
inline bool SpringMayAct(const DeforSartorSpring& s)
{
    return s.elastic || s.lineSpring || s.kind == 3 || s.kind == 5;
}

// How far a seam spring's pull reaches in one step. The implicit step
// moves a seam's two sides together by all of the extension it is given, so
// the 20 mm reach closed a seam 20 mm a step: twice as fast in time with
// twice the sub-steps, and at the Complete quality the sides met before a
// sleeve had slid onto the arm. In steps shorter than the reference step
// the reach is that step's share of 20 mm, so a seam closes at one speed;
// from the reference step on it is 20 mm as before.
inline float SeamSpringReach(float timeStep)
{
    constexpr float kReach = 20.0f; // mm
    constexpr float r = DeforSartor::kReferenceStep;
    return timeStep >= r ? kReach : kReach * (timeStep / r);
}

// An element block's two Blocks (ElementBlock's order).
#if defined(__SSE2__)
inline void StoreElement(float* lo, float* hi, const BlockLanes::Block& k, const BlockLanes::Block& c)
{
    _mm_storeu_ps(lo, k.lo);
    _mm_storeu_ps(lo + 4, c.lo);
    _mm_storeu_ps(hi, _mm_movelh_ps(k.hi, c.hi));
}
inline void LoadElement(const float* lo, const float* hi, BlockLanes::Block& k, BlockLanes::Block& c)
{
    const __m128 both = _mm_loadu_ps(hi);
    k = {_mm_loadu_ps(lo), _mm_movelh_ps(both, _mm_setzero_ps())};
    c = {_mm_loadu_ps(lo + 4), _mm_movehl_ps(_mm_setzero_ps(), both)};
}
#else
inline void StoreElement(float* lo, float* hi, const Block6& k, const Block6& c)
{
    const float values[12] = {k.xx, k.xy, k.xz, k.yy, c.xx, c.xy, c.xz, c.yy, k.yz, k.zz, c.yz, c.zz};
    std::copy(values, values + 8, lo);
    std::copy(values + 8, values + 12, hi);
}
inline void LoadElement(const float* lo, const float* hi, Block6& k, Block6& c)
{
    k = {lo[0], lo[1], lo[2], lo[3], hi[0], hi[1]};
    c = {lo[4], lo[5], lo[6], lo[7], hi[2], hi[3]};
}
#endif

} // namespace

// The kernels below go whole into their callers: the loops of the assembly
// and, where the CPU has AVX, the AVX copies after them.
#define AssemblyKernel __attribute__((always_inline)) inline

void DeforSartor::ApplySpringForce(uint32_t e, Block6& K, Block6& C)
{
    const DeforSartorSpring& s = springs[e];
    const bool line = s.elastic || s.lineSpring;
    if (!SpringMayAct(s)) return;
    const uint32_t a = s.vertexA, b = s.vertexB;
    if (vertexRecords[a].incidentTriangles.empty() || vertexRecords[b].incidentTriangles.empty())
        return;
    Vector3 n = previousPositions[a] - previousPositions[b];
    float L = n.Length();
    if (L < 1e-6f) return;
    n = L < 1e-5f ? Vector3(1, 0, 0) : n / L;
    float c, k;
    if (line) {
        c = s.restLength * s.lineRatio;
        k = s.lineStiffness;
    } else {
        const DeforSartorTriangle& ta = triangles[vertexRecords[a].incidentTriangles[0]];
        const DeforSartorTriangle& tb = triangles[vertexRecords[b].incidentTriangles[0]];
        c = s.restLength;
        k = 2.5f * (float(ta.presenceWeight) * ta.stretchWeft +
                    float(tb.presenceWeight) * tb.stretchWeft);
    }
    const float h = timeStep;
    const float limit = line ? 1.0f : SeamSpringReach(h);
    float ext = std::max(-limit, std::min(limit, L - c));
    if (layerBasedCollision && s.kind == 5) {
        // A layered seam whose ends lie in the wrong order is held open by a
        // fixed part of the thickness.
        int side = 0;
        Vector3 direction;
        if (FindVertexVertexLayerSide(a, b, side, direction) &&
            (side == 1 ? direction.Dot(n) > 0.0f : direction.Dot(n) < 0.0f)) {
            ext = 0.3f * (vertexRecords[a].halfThickness + vertexRecords[b].halfThickness);
            L = 2.0f;
            c = 1.0f;
        }
    }
    const Vector3 f = n * (k * ext);
    springForces[e] -= f; // the force on a; b takes the opposite
    K += DirectionMatrix(n, ext < 0.0f, c / L).Scaled(kC2 * h * h * k);
    K.AddOuter(kC1 * h * k * s.damping, n);
    C.AddOuter(k * s.damping, n);
}

void DeforSartor::ApplyTackSprings()
{
    const float h = timeStep;
    for (const TackSpring& tack : tackSprings) {
        const uint32_t* c0 = &indices[3 * tack.first.triangle];
        const uint32_t* c1 = &indices[3 * tack.second.triangle];
        Vector3 p0, p1;
        for (int k = 0; k < 3; ++k) {
            p0 += previousPositions[c0[k]] * tack.first.weights[k];
            p1 += previousPositions[c1[k]] * tack.second.weights[k];
        }
        Vector3 n = p0 - p1;
        const float L = n.Length();
        n = L < 1e-5f ? Vector3(1, 0, 0) : n / L;
        const float rest = triangleRecords[tack.first.triangle].halfThickness +
                           triangleRecords[tack.second.triangle].halfThickness;
        const float e = std::max(-20.0f, std::min(20.0f, L - rest));
        const float mu = (triangles[tack.first.triangle].friction +
                          triangles[tack.second.triangle].friction) / 2.0f;
        for (int k = 0; k < 3; ++k)
            for (int m = 0; m < 3; ++m) {
                const int32_t slot = tack.springSlots[3 * k + m];
                if (slot < 0) continue;
                const float Q = tack.first.weights[k] * tack.second.weights[m] * 500000.0f;
                rightHandSide[c0[k]] -= n * (e * Q);
                rightHandSide[c1[m]] += n * (e * Q);
                const float q = kC2 * h * h * Q;
                AddSpringBlock(systemMatrix.dynamicValues[size_t(slot)], n, q, mu * q);
            }
    }
}

AssemblyKernel void DeforSartor::ComputeTriangleElement(uint32_t t)
{
    ElementBlock* out = &elementBlocks[3 * size_t(t)];
    const uint32_t* forceSlots = &elementForceSlots[3 * size_t(t)];
    // The blocks and forces are summed on lanes (BlockLanes) with the
    // operations of Block6 and Vector3, from zero.
    using namespace BlockLanes;
    Block k3[3], c3[3];
    Lane f3[3] = {Load(Vector3()), Load(Vector3()), Load(Vector3())};
    auto store = [&] {
        for (int p = 0; p < 3; ++p) {
            StoreElement(out[p].lo, out[p].hi, k3[p], c3[p]);
            if (forceSlots[p] != NoSlot) Store(vertexForceTerms[forceSlots[p]], f3[p]);
        }
    };
    const DeforSartorTriangle& tri = triangles[t];
    const float A = tri.restArea;
    if (A < 1e-6f) return store();
    const float w = float(tri.presenceWeight);
    const uint32_t* c = &indices[3 * size_t(t)];
    const Vector3 x0 = previousPositions[c[0]], x1 = previousPositions[c[1]],
                  x2 = previousPositions[c[2]];
    const float* fr = tri.materialFrame;
    const float stiff[4] = {w * tri.stretchWeft, w * tri.stretchWarp, w * tri.shear, w * tri.shear};
    const float r = std::sqrt(tri.shrinkageWeft * tri.shrinkageWeft +
                              tri.shrinkageWarp * tri.shrinkageWarp);
    const float rest[4] = {tri.shrinkageWeft, tri.shrinkageWarp, r, r};
    const float weights[4][2] = {{fr[0], fr[1]},
                                 {fr[2], fr[3]},
                                 {fr[0] + fr[2], fr[1] + fr[3]},
                                 {fr[0] - fr[2], fr[1] - fr[3]}};
    const float meanRatio = (tri.bucklingRatioWeft + tri.bucklingRatioWarp) / 2.0f;
    const float ratios[4] = {tri.bucklingRatioWeft, tri.bucklingRatioWarp, meanRatio, meanRatio};
    const float h = timeStep;
    // The four directions' scalars side by side: the same operations as
    // one direction at a time, so the same bits.
    alignas(16) float sa[4], se[4], sd[4], ratioa[4], sigmaa[4], deltaa[4];
    alignas(16) float nv[4][4], vv[4][4];
    int live = 0, compressedMask = 0;
#if defined(__SSE2__)
    {
        const __m128 e = _mm_setr_ps(weights[0][0], weights[1][0], weights[2][0], weights[3][0]);
        const __m128 d = _mm_setr_ps(weights[0][1], weights[1][1], weights[2][1], weights[3][1]);
        const __m128 a = _mm_sub_ps(_mm_xor_ps(e, _mm_set1_ps(-0.0f)), d);
        auto component = [&](float c0, float c1, float c2) {
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(c0), a), _mm_mul_ps(_mm_set1_ps(c1), e)),
                              _mm_mul_ps(_mm_set1_ps(c2), d));
        };
        const __m128 vx = component(x0.x, x1.x, x2.x), vy = component(x0.y, x1.y, x2.y),
                     vz = component(x0.z, x1.z, x2.z);
        const __m128 L = _mm_sqrt_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz)));
        live = _mm_movemask_ps(_mm_cmpnlt_ps(L, _mm_set1_ps(1e-6f)));
        const __m128 L0 = _mm_setr_ps(rest[0], rest[1], rest[2], rest[3]);
        const __m128 ratios4 = _mm_setr_ps(ratios[0], ratios[1], ratios[2], ratios[3]);
        // Immediate buckling: under compression the element is as soft as bending.
        const __m128 buckled = _mm_cmple_ps(L, _mm_mul_ps(L0, ratios4));
        const __m128 q = _mm_div_ps(L, L0);
        const __m128 wl = _mm_set1_ps(w);
        const __m128 soft = _mm_div_ps(
            _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_sqrt_ps(_mm_sub_ps(_mm_set1_ps(1.0f),
                                                                               _mm_mul_ps(q, q))),
                                                       wl),
                                            wl),
                                 wl),
                       _mm_set1_ps(tri.bendingWeft)),
            _mm_set1_ps(A));
        const __m128 stiff4 = _mm_setr_ps(stiff[0], stiff[1], stiff[2], stiff[3]);
        const __m128 k = _mm_or_ps(_mm_and_ps(buckled, soft), _mm_andnot_ps(buckled, stiff4));
        const __m128 ratio = _mm_div_ps(L0, L);
        const __m128 kA = _mm_mul_ps(k, _mm_set1_ps(A));
        const __m128 s4 = _mm_mul_ps(kA, _mm_sub_ps(_mm_set1_ps(1.0f), ratio));
        _mm_store_ps(sa, _mm_mul_ps(s4, a));
        _mm_store_ps(se, _mm_mul_ps(s4, e));
        _mm_store_ps(sd, _mm_mul_ps(s4, d));
        _mm_store_ps(ratioa, ratio);
        _mm_store_ps(sigmaa, _mm_mul_ps(_mm_set1_ps(kC2 * h * h * A), k));
        _mm_store_ps(deltaa, _mm_mul_ps(kA, _mm_set1_ps(tri.internalDamping)));
        compressedMask = _mm_movemask_ps(_mm_cmpgt_ps(L0, L));
        __m128 nx = _mm_div_ps(vx, L), ny = _mm_div_ps(vy, L), nz = _mm_div_ps(vz, L),
               nw = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(nx, ny, nz, nw);
        _mm_store_ps(nv[0], nx), _mm_store_ps(nv[1], ny), _mm_store_ps(nv[2], nz), _mm_store_ps(nv[3], nw);
        __m128 tx = vx, ty = vy, tz = vz, tw = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(tx, ty, tz, tw);
        _mm_store_ps(vv[0], tx), _mm_store_ps(vv[1], ty), _mm_store_ps(vv[2], tz), _mm_store_ps(vv[3], tw);
    }
#else
    for (int j = 0; j < 4; ++j) {
        const float e = weights[j][0], d = weights[j][1], a = -e - d;
        const Vector3 v = x0 * a + x1 * e + x2 * d;
        const float L = v.Length();
        if (L < 1e-6f) continue;
        live |= 1 << j;
        float k = stiff[j];
        const float L0 = rest[j];
        // Immediate buckling: under compression the element is as soft as bending.
        if (L <= L0 * ratios[j]) {
            const float q = L / L0;
            k = std::sqrt(1.0f - q * q) * w * w * w * tri.bendingWeft / A;
        }
        const float s = k * A * (1.0f - L0 / L);
        sa[j] = s * a, se[j] = s * e, sd[j] = s * d, ratioa[j] = L0 / L;
        sigmaa[j] = kC2 * h * h * A * k;
        deltaa[j] = k * A * tri.internalDamping;
        if (L0 > L) compressedMask |= 1 << j;
        const Vector3 n = v / L;
        nv[j][0] = n.x, nv[j][1] = n.y, nv[j][2] = n.z, nv[j][3] = 0.0f;
        vv[j][0] = v.x, vv[j][1] = v.y, vv[j][2] = v.z, vv[j][3] = 0.0f;
    }
#endif
    // Unrolled, the blocks' sums stay in registers across the directions.
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        if (!(live & (1 << j))) continue;
        const float e = weights[j][0], d = weights[j][1], a = -e - d;
        const Lane vl = LoadFour(vv[j]);
        f3[0] = Sub(f3[0], Mul(vl, sa[j]));
        f3[1] = Sub(f3[1], Mul(vl, se[j]));
        f3[2] = Sub(f3[2], Mul(vl, sd[j]));
        const Lane n = LoadFour(nv[j]);
        const float sigma = sigmaa[j];
        const float delta = deltaa[j];
        // sigma G + c1 h delta n n^T and delta n n^T, then one multiple per
        // pair; G = n n^T when compressed, else r n n^T + (1 - r) I with
        // r = L0 / L (DirectionMatrix).
        const bool compressed = (compressedMask & (1 << j)) != 0;
        const float ratio = ratioa[j];
        const Block G = compressed ? Outer(1.0f, n) : AddIdentity(Outer(ratio, n), 1.0f - ratio);
        const Block stiffness = AddOuter(Scaled(G, sigma), kC1 * h * delta, n);
        const Block damping = Outer(delta, n);
        const float pair[3] = {-a * e, -e * d, -a * d};
#pragma GCC unroll 3
        for (int p = 0; p < 3; ++p) {
            k3[p] = AddScaled(k3[p], stiffness, pair[p]);
            c3[p] = AddScaled(c3[p], damping, pair[p]);
        }
    }
    store();
}

AssemblyKernel void DeforSartor::ComputeBendingElement(uint32_t index)
{
    WingTerms& out = wingTerms[index];
    const BendingWing& wing = bendingWings[index];
    const DeforSartorTriangle& T0 = triangles[size_t(wing.triangle0)];
    const DeforSartorTriangle& T1 = triangles[size_t(wing.triangle1)];
    const float w0 = float(T0.presenceWeight), w1 = float(T1.presenceWeight);
    const float w03 = w0 * w0 * w0, w13 = w1 * w1 * w1;
    const float Z = wing.weftBlend;
    float kb = (Z * (w03 * T0.bendingWeft + w13 * T1.bendingWeft) +
                (1.0f - Z) * (w13 * T1.bendingWarp + w03 * T0.bendingWarp)) *
               wing.lengthFactor * 0.5f;
    const float mu = (T0.internalDamping + T1.internalDamping) / 2.0f;

    const Vector3 nA = faceNormals[size_t(wing.triangle0)];
    Vector3 nB = faceNormals[size_t(wing.triangle1)];
    if (wing.flipSecondNormal) nB = -nB;
    const float cosine = 1.0f - nA.Dot(nB);
    float s = cosine < 0.0f ? 0.0f : std::sqrt(cosine / 2.0f);
    const Vector3 hinge = previousPositions[size_t(wing.hinge1)] - previousPositions[size_t(wing.hinge0)];
    if (nA.Cross(nB).Dot(hinge) < 0.0f) s = -s;
    float delta = s - wing.restAngle;

    const float ratio = Z * (T0.bucklingRatioWeft + T1.bucklingRatioWeft) / 2.0f +
                        (1.0f - Z) * (T0.bucklingRatioWarp + T1.bucklingRatioWarp) / 2.0f;
    // The limit follows the hinge's span: a fold softens at one curvature on
    // every mesh.
    if (std::fabs(delta) > (1.0f - ratio) * wingFoldScales[index])
        kb *= Z * (T0.bucklingStiffnessWeft + T1.bucklingStiffnessWeft) / 2.0f +
              (1.0f - Z) * (T0.bucklingStiffnessWarp + T1.bucklingStiffnessWarp) / 2.0f;
    // Folded through: the measure wrapped past +-1 is taken the long way round.
    if (wing.restAngle < -0.9f && s > 0.9f)
        delta = s - wing.restAngle + 2.0f;
    else if (wing.restAngle > 0.9f && s < -0.9f)
        delta = s - wing.restAngle - 2.0f;

    // With the hinge as the garment's wings have it (hinge0 after hinge1 in
    // triangle0's winding) the force weights point against the measure's
    // growth, so +delta along them undoes the fold, and the hinges' parts
    // carry the tips' moment. Taken as -delta every fold deepened by itself
    // and a flat sheet crinkled.
    const float f = delta * kPi * kb;
    const float h = timeStep;
    const float sigma = (kC1 * h * mu + kC2 * h * h) * kb;
    const float damp = mu * kb;
    // The fold's Jacobian: the mean normal m = (nA + nB) / 2 couples all
    // four vertices, the two tips too, and each face's own part comes in as
    // the faces turn apart, by 2 (1 - w^2) with w = |m|^2 = (1 + nA.nB) / 2.
    // A flat wing's blocks are then the whole Gauss-Newton block of the
    // fold, which leaves the wing turning whole about its hinge free (the
    // faces' parts alone held such a turn as hard as a fold, and the step
    // slowed every drape to a creep, the more so the finer the mesh), and at
    // every angle the blocks hold a fold no less than the Gauss-Newton block
    // does, so that the step stays stable.
    const float apart = cosine < 0.0f ? 0.0f : cosine * (2.0f - 0.5f * cosine);
    const float sigmaApart = sigma * apart, dampApart = damp * apart;
    using namespace BlockLanes;
    const Lane la = Load(nA), lb = Load(nB);
    Store(out.a.outer, Outer(1.0f, la));
    Store(out.b.outer, Outer(1.0f, lb));
    Store(out.mean.outer, Outer(1.0f, Mul(Add(la, lb), 0.5f)));
    float force[6];
    const float* meanWeights = &wingMeanWeights[WingSlots * size_t(index)];
    for (int j = 0; j < 6; ++j) {
        force[j] = f * wing.forceWeights[j];
        float* multiples = (j < 3 ? out.a : out.b).multiples[j % 3];
        multiples[0] = sigmaApart * wing.blockWeights[j];
        multiples[1] = dampApart * wing.blockWeights[j];
        out.mean.multiples[j][0] = sigma * meanWeights[j];
        out.mean.multiples[j][1] = damp * meanWeights[j];
    }
    // A tip's force is along its own normal, a hinge's nA's part plus nB's.
    const Lane forces[4] = {Mul(la, force[0]), Mul(lb, force[1]),
                            Add(Mul(la, force[2]), Mul(lb, force[3])),
                            Add(Mul(la, force[4]), Mul(lb, force[5]))};
    const uint32_t* slots = &elementForceSlots[3 * size_t(clothTriangleCount) + 4 * size_t(index)];
    for (int j = 0; j < 4; ++j)
        if (slots[j] != NoSlot) Store(vertexForceTerms[slots[j]], forces[j]);
}

void DeforSartor::ClearBendingElement(uint32_t index)
{
    wingTerms[index] = WingTerms();
    const uint32_t* slots = &elementForceSlots[3 * size_t(clothTriangleCount) + 4 * size_t(index)];
    for (int j = 0; j < 4; ++j)
        if (slots[j] != NoSlot) vertexForceTerms[slots[j]] = Vector3();
}

AssemblyKernel void DeforSartor::FinishEntry(uint32_t e, const Block6& K, const Block6& C, float h)
{
    dampingBlocks[e] = C;
    systemMatrix.SetEntry(e, K);
    // Known part of the damping force, from the previous step's displacement.
    const DeforSartorSpring& s = springs[e];
    const Vector3 u =
        (previousDisplacements[s.vertexA] - previousDisplacements[s.vertexB]) * (-1.0f / (2.0f * h));
    springForces[e] -= C.Apply(u);
}

AssemblyKernel void DeforSartor::ReduceEntry(uint32_t e, float h)
{
    Block6 K, C;
    springForces[e] = Vector3();
    ApplySpringForce(e, K, C);
    // The sums on lanes (BlockLanes), in the order and with the operations
    // of Block6. A wing's slot block is formed as its own loops built it,
    // nA's part before nB's, but not from zero: the sums it goes into start
    // at +0 and so are never -0, and the +0 it would start from changes
    // none of their bits.
    using namespace BlockLanes;
    Block k = Load(K), c = Load(C);
    const uint32_t triangleBlocks = 3 * uint32_t(clothTriangleCount);
    for (uint32_t i = entryBlockStart[e], end = entryBlockStart[e + 1]; i < end; ++i) {
        const uint32_t b = entryBlocks[i];
        if (b < triangleBlocks) {
            Block kb, cb;
            LoadElement(elementBlocks[b].lo, elementBlocks[b].hi, kb, cb);
            k = Add(k, kb);
            c = Add(c, cb);
            continue;
        }
        const uint32_t w = (b - triangleBlocks) / WingSlots, slot = b - triangleBlocks - WingSlots * w;
        const WingTerms& terms = wingTerms[w];
        const Block outerM = Load(terms.mean.outer);
        Block ks = Scaled(outerM, terms.mean.multiples[slot][0]);
        Block cs = Scaled(outerM, terms.mean.multiples[slot][1]);
        if (slot < 3) {
            const Block outerA = Load(terms.a.outer);
            ks = AddScaled(ks, outerA, terms.a.multiples[slot][0]);
            cs = AddScaled(cs, outerA, terms.a.multiples[slot][1]);
            if (slot == 2) {
                const Block outerB = Load(terms.b.outer);
                ks = AddScaled(ks, outerB, terms.b.multiples[0][0]);
                cs = AddScaled(cs, outerB, terms.b.multiples[0][1]);
            }
        } else if (slot < 5) {
            const Block outerB = Load(terms.b.outer);
            ks = AddScaled(ks, outerB, terms.b.multiples[slot - 2][0]);
            cs = AddScaled(cs, outerB, terms.b.multiples[slot - 2][1]);
        }
        k = Add(k, ks);
        c = Add(c, cs);
    }
    Store(K, k);
    Store(C, c);
    FinishEntry(e, K, C, h);
}

AssemblyKernel Block6 DeforSartor::GatherVertex(uint32_t v, float scale)
{
    // On lanes (BlockLanes), with the operations of Vector3 and
    // BlockSparseMatrix::WholeDiagonal in their order.
    using namespace BlockLanes;
    Lane f = Load(rightHandSide[v]);
    for (uint32_t k = vertexForceStart[v], end = vertexForceStart[v + 1]; k < end; ++k)
        f = Add(f, Load(vertexForceTerms[k]));
    const BlockSparseMatrix& A = systemMatrix;
    // The force on the second end is the opposite: told by the position's
    // mark, without reading the spring.
    Block diagonal = Load(diagonalBlocks[v]);
    for (uint32_t k = A.rowStart[v], end = A.rowStart[v + 1]; k < end; ++k) {
        const uint32_t e = A.entries[k];
        if (e & BlockSparseMatrix::SecondEnd)
            f = Sub(f, Load(springForces[e & ~BlockSparseMatrix::SecondEnd]));
        else
            f = Add(f, Load(springForces[e]));
        diagonal = Add(diagonal, Load(A.values[k]));
    }
    Store(rightHandSide[v], Mul(f, scale));
    Block6 statics;
    Store(statics, diagonal);
    return statics;
}

AssemblyKernel void DeforSartor::GatherGroup(uint32_t g, float scale)
{
    constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
    const uint32_t n = uint32_t(clothVertexCount);
    const bool sweeps = SweepsInUse();
    for (uint32_t v = g * rows; v < std::min(n, (g + 1) * rows); ++v) {
        const Block6 statics = GatherVertex(v, scale);
        if (sweeps)
            staticDiagonals_[v] = statics;
        else
            preconditionerBlocks[v] = Block6::FromMatrix3(
                InvertMatrix3(systemMatrix.AddDynamicDiagonal(v, statics).ToMatrix3()));
    }
    if (sweeps) return;
    if (g < systemMatrix.GroupCount()) systemMatrix.FillGroup(g);
    if (g < groupedDiagonals_.size()) {
        const Block6* d = &diagonalBlocks[size_t(g) * rows];
        const Block6* const blocks[rows] = {d, d + 1, d + 2, d + 3};
        BlockSparseMatrix::PackGroup(blocks, groupedDiagonals_[g].k);
        const Block6* pc = &preconditionerBlocks[size_t(g) * rows];
        const Block6* const inverses[rows] = {pc, pc + 1, pc + 2, pc + 3};
        BlockSparseMatrix::PackGroup(inverses, groupedPreconditioners_[g].k);
    }
}

#if VST_WIDE_LANES
// The AVX kernels go whole into the runs at the end, one call a run: a call
// per pair or entry cost its register saves and the reloads of the arrays'
// addresses each time.
#define WideKernel __attribute__((target("avx"), always_inline)) inline

VST_WIDE void DeforSartor::ComputeTriangleElementWide(uint32_t t) { ComputeTriangleElement(t); }

namespace {

// Two triangles side by side on eight lanes: the first's four below, the
// second's above; each lane does ComputeTriangleElement's operations.
struct PairBlock {
    __m256 lo, hi;
};

VST_WIDE_INLINE __m256 Both(float first, float second)
{
    return BlockLanes::Join(_mm_set1_ps(first), _mm_set1_ps(second));
}
// Lane j of each triangle's half on all four of its lanes.
VST_WIDE_INLINE __m256 Spread(__m256 v, int j)
{
    switch (j) {
    case 0: return _mm256_permute_ps(v, 0x00);
    case 1: return _mm256_permute_ps(v, 0x55);
    case 2: return _mm256_permute_ps(v, 0xAA);
    default: return _mm256_permute_ps(v, 0xFF);
    }
}
// The directions' rows (x, y, z, 0), one per direction: _MM_TRANSPOSE4_PS
// on each triangle's half.
VST_WIDE_INLINE void PairRows(__m256 px, __m256 py, __m256 pz, __m256 out[4])
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 t0 = _mm256_unpacklo_ps(px, py), t1 = _mm256_unpacklo_ps(pz, zero);
    const __m256 t2 = _mm256_unpackhi_ps(px, py), t3 = _mm256_unpackhi_ps(pz, zero);
    out[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    out[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    out[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    out[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
}
// BlockLanes::AddOuter: a + (s n_i) n_j.
VST_WIDE_INLINE PairBlock PairAddOuter(const PairBlock& a, __m256 s, __m256 n)
{
    const __m256 sn = _mm256_mul_ps(s, n);
    const __m256 lo = _mm256_mul_ps(_mm256_shuffle_ps(sn, sn, _MM_SHUFFLE(1, 0, 0, 0)),
                                    _mm256_shuffle_ps(n, n, _MM_SHUFFLE(1, 2, 1, 0)));
    const __m256 hi = _mm256_mul_ps(_mm256_shuffle_ps(sn, sn, _MM_SHUFFLE(3, 3, 2, 1)),
                                    _mm256_shuffle_ps(n, n, _MM_SHUFFLE(3, 3, 2, 2)));
    const __m256 top = _mm256_add_ps(a.hi, hi);
    return {_mm256_add_ps(a.lo, lo), _mm256_shuffle_ps(top, _mm256_setzero_ps(), _MM_SHUFFLE(1, 0, 1, 0))};
}
VST_WIDE_INLINE PairBlock PairOuter(__m256 s, __m256 n)
{
    return PairAddOuter({_mm256_setzero_ps(), _mm256_setzero_ps()}, s, n);
}
// The low two floats of a's and b's halves: (a0 a1 b0 b1 | a4 a5 b4 b5).
VST_WIDE_INLINE __m256 LowPairs(__m256 a, __m256 b)
{
    return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
}
// Four consecutive floats of each.
VST_WIDE_INLINE __m256 JoinFour(const float* first, const float* second)
{
    return BlockLanes::Join(_mm_loadu_ps(first), _mm_loadu_ps(second));
}
// Two consecutive floats of each, in lanes 0 and 1 of their half.
VST_WIDE_INLINE __m256 JoinTwo(const float* first, const float* second)
{
    double a, b;
    std::memcpy(&a, first, sizeof(a));
    std::memcpy(&b, second, sizeof(b));
    return BlockLanes::Join(_mm_castpd_ps(_mm_set_sd(a)), _mm_castpd_ps(_mm_set_sd(b)));
}
// Two consecutive floats on lanes 0, 1 and again on 2, 3 of both halves.
VST_WIDE_INLINE __m256 SpreadTwo(const float* f)
{
    return _mm256_castpd_ps(_mm256_broadcast_sd(reinterpret_cast<const double*>(f)));
}
VST_WIDE_INLINE void StoreTwo(float* to, __m128 v)
{
    const double xy = _mm_cvtsd_f64(_mm_castps_pd(v));
    std::memcpy(to, &xy, sizeof(xy));
}

// Where mask (a comparison's all-ones lanes), b, else a. Not blendv: GCC
// reads that as a sign test on integer lanes, which it can do on eight
// lanes only with AVX2, and splits it into a branch per lane.
VST_WIDE_INLINE __m256 Choose(__m256 a, __m256 b, __m256 mask)
{
    return _mm256_or_ps(_mm256_and_ps(mask, b), _mm256_andnot_ps(mask, a));
}
// Lanes 2 and 3 of each half: base + other and base - other; 0 and 1: base.
VST_WIDE_INLINE __m256 SumAndDifference(__m256 base, __m256 other)
{
    const __m256 sums = _mm256_blend_ps(_mm256_add_ps(base, other), _mm256_sub_ps(base, other), 0x88);
    return _mm256_blend_ps(base, sums, 0xCC);
}
// v where live, else 0.
VST_WIDE_INLINE __m256 Keep(__m256 live, __m256 v) { return _mm256_and_ps(live, v); }
// BlockLanes::AddScaled: a + s o.
VST_WIDE_INLINE PairBlock PairAddScaled(const PairBlock& a, const PairBlock& o, __m256 s)
{
    return {_mm256_add_ps(a.lo, _mm256_mul_ps(s, o.lo)), _mm256_add_ps(a.hi, _mm256_mul_ps(s, o.hi))};
}

} // namespace

WideKernel void DeforSartor::ComputeTrianglePairWide(uint32_t t)
{
    const DeforSartorTriangle* tri[2] = {&triangles[t], &triangles[t + 1]};
    if (tri[0]->restArea < 1e-6f || tri[1]->restArea < 1e-6f) {
        ComputeTriangleElement(t);
        ComputeTriangleElement(t + 1);
        return;
    }
    const float h = timeStep;
    // The per-triangle inputs as ComputeTriangleElement forms them, the
    // first triangle's below and the second's above, from four-float loads.
    using BlockLanes::Join;
    const DeforSartorTriangle& T0 = *tri[0];
    const DeforSartorTriangle& T1 = *tri[1];
    const __m256 negativeZero = _mm256_set1_ps(-0.0f), one = _mm256_set1_ps(1.0f);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 areas = Both(T0.restArea, T1.restArea);
    const __m256 wl = Both(float(T0.presenceWeight), float(T1.presenceWeight));
    // e = (f0, f2, f0 + f2, f0 - f2) and d = (f1, f3, f1 + f3, f1 - f3) of
    // the frame (f0 f1 f2 f3).
    const __m256 frame = JoinFour(T0.materialFrame, T1.materialFrame);
    const __m256 e = SumAndDifference(_mm256_permute_ps(frame, _MM_SHUFFLE(0, 0, 2, 0)), _mm256_permute_ps(frame, 0xAA));
    const __m256 d = SumAndDifference(_mm256_permute_ps(frame, _MM_SHUFFLE(1, 1, 3, 1)), _mm256_permute_ps(frame, 0xFF));
    // (shrinkage weft, warp, r, r) with r = sqrt(weft^2 + warp^2).
    const __m256 shrinkage = JoinTwo(&T0.shrinkageWeft, &T1.shrinkageWeft);
    const __m256 squares = _mm256_mul_ps(shrinkage, shrinkage);
    const __m256 r = _mm256_sqrt_ps(_mm256_add_ps(squares, _mm256_permute_ps(squares, _MM_SHUFFLE(3, 2, 0, 1))));
    const __m256 L0 = _mm256_blend_ps(shrinkage, _mm256_permute_ps(r, 0x00), 0xCC);
    // (buckling ratio weft, warp, mean, mean); the internal damping beside them.
    const __m256 buckling = JoinFour(&T0.bucklingRatioWeft, &T1.bucklingRatioWeft);
    const __m256 mean = _mm256_mul_ps(_mm256_add_ps(buckling, _mm256_permute_ps(buckling, _MM_SHUFFLE(3, 2, 0, 1))), half);
    const __m256 ratios = _mm256_blend_ps(buckling, _mm256_permute_ps(mean, 0x00), 0xCC);
    const __m256 internalDamping = _mm256_permute_ps(buckling, 0xAA);
    // w times (stretch weft, warp, shear, shear); the bending weft beside them.
    const __m256 stretch = JoinFour(&T0.stretchWeft, &T1.stretchWeft);
    const __m256 stiffness = _mm256_mul_ps(wl, _mm256_permute_ps(stretch, _MM_SHUFFLE(2, 2, 1, 0)));
    const __m256 bendingWeft = _mm256_permute_ps(stretch, 0xFF);
    const __m256 a = _mm256_sub_ps(_mm256_xor_ps(e, negativeZero), d);
    // Corner k of each triangle as (x, y, z, 0), then one coordinate spread.
    __m256 corner[3];
    for (int k = 0; k < 3; ++k)
        corner[k] = Join(BlockLanes::Load(previousPositions[indices[3 * size_t(t) + k]]),
                         BlockLanes::Load(previousPositions[indices[3 * size_t(t) + 3 + k]]));
    __m256 v3[3];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k)
        v3[k] = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(Spread(corner[0], k), a),
                                            _mm256_mul_ps(Spread(corner[1], k), e)),
                              _mm256_mul_ps(Spread(corner[2], k), d));
    const __m256 vx = v3[0], vy = v3[1], vz = v3[2];
    const __m256 L = _mm256_sqrt_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(vx, vx), _mm256_mul_ps(vy, vy)), _mm256_mul_ps(vz, vz)));
    const __m256 live = _mm256_cmp_ps(L, _mm256_set1_ps(1e-6f), _CMP_NLT_US);
    const __m256 buckled = _mm256_cmp_ps(L, _mm256_mul_ps(L0, ratios), _CMP_LE_OS);
    // Few directions buckle (a pair in some hundreds has one): the others
    // keep their stiffness, and the soft one's square root and divisions
    // are left out of the chain that every direction's terms wait on.
    __m256 k = stiffness;
    if (_mm256_movemask_ps(buckled)) {
        const __m256 q = _mm256_div_ps(L, L0);
        const __m256 soft = _mm256_div_ps(
            _mm256_mul_ps(
                _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_sqrt_ps(_mm256_sub_ps(one, _mm256_mul_ps(q, q))), wl), wl),
                              wl),
                bendingWeft),
            areas);
        k = Choose(stiffness, soft, buckled);
    }
    const __m256 quotient = _mm256_div_ps(L0, L);
    const __m256 kA = _mm256_mul_ps(k, areas);
    const __m256 s = _mm256_mul_ps(kA, _mm256_sub_ps(one, quotient));
    // A direction too short to act (not live) gets zeros for its vectors
    // and scalars, where the plain kernel skips it: its terms are then +-0,
    // finite, and leave the sums as they were (never -0, from +0). A live
    // one's values pass unchanged.
    const __m256 sa = Keep(live, _mm256_mul_ps(s, a)), se = Keep(live, _mm256_mul_ps(s, e)), sd = Keep(live, _mm256_mul_ps(s, d));
    const __m256 sigma = Keep(live, _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(kC2 * h * h), areas), k));
    const __m256 delta = Keep(live, _mm256_mul_ps(kA, internalDamping));
    const __m256 dampingScale = _mm256_mul_ps(_mm256_set1_ps(kC1 * h), delta);
    const __m256 compressed = _mm256_cmp_ps(L0, L, _CMP_GT_OS);
    const __m256 ratio = Keep(live, quotient);
    const __m256 identity = _mm256_sub_ps(one, ratio);
    // pair = {-a e, -e d, -a d}
    const __m256 minusA = _mm256_xor_ps(a, negativeZero);
    const __m256 pairs[3] = {_mm256_mul_ps(minusA, e), _mm256_mul_ps(_mm256_xor_ps(e, negativeZero), d),
                             _mm256_mul_ps(minusA, d)};
    __m256 vv[4], nv[4];
    PairRows(Keep(live, vx), Keep(live, vy), Keep(live, vz), vv);
    PairRows(Keep(live, _mm256_div_ps(vx, L)), Keep(live, _mm256_div_ps(vy, L)), Keep(live, _mm256_div_ps(vz, L)), nv);

    // Each direction's stiffness and damping blocks first, then each pair's
    // sums over the directions in their order: summed direction by
    // direction, the six sums outgrew the registers and went through
    // memory on every step.
    PairBlock stiffnesses[4], dampings[4];
    __m256 f3[3] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        const __m256 vl = vv[j], n = nv[j];
        f3[0] = _mm256_sub_ps(f3[0], _mm256_mul_ps(vl, Spread(sa, j)));
        f3[1] = _mm256_sub_ps(f3[1], _mm256_mul_ps(vl, Spread(se, j)));
        f3[2] = _mm256_sub_ps(f3[2], _mm256_mul_ps(vl, Spread(sd, j)));
        // G = Outer(1, n) when compressed, else AddIdentity(Outer(r, n), 1 - r):
        // one outer product with the lane's own scale, then 1 - r on xx, yy
        // and zz where stretched and -0 (which changes no bits) elsewhere.
        const __m256 c = Spread(compressed, j);
        const PairBlock outer = PairOuter(Choose(Spread(ratio, j), one, c), n);
        const __m256 id = Choose(Spread(identity, j), negativeZero, c);
        const PairBlock G = {_mm256_add_ps(outer.lo, _mm256_blend_ps(negativeZero, id, 0x99)),
                             _mm256_add_ps(outer.hi, _mm256_blend_ps(negativeZero, id, 0x22))};
        const __m256 sg = Spread(sigma, j);
        stiffnesses[j] =
            PairAddOuter({_mm256_mul_ps(G.lo, sg), _mm256_mul_ps(G.hi, sg)}, Spread(dampingScale, j), n);
        dampings[j] = PairOuter(Spread(delta, j), n);
    }

    ElementBlock* out = &elementBlocks[3 * size_t(t)];
    const uint32_t* forceSlots = &elementForceSlots[3 * size_t(t)];
#pragma GCC unroll 3
    for (int p = 0; p < 3; ++p) {
        PairBlock k = {_mm256_setzero_ps(), _mm256_setzero_ps()}, c = k;
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const __m256 pair = Spread(pairs[p], j);
            k = PairAddScaled(k, stiffnesses[j], pair);
            c = PairAddScaled(c, dampings[j], pair);
        }
        // (xx xy xz yy) of the stiffness and the damping, then (yz zz) of each.
        _mm256_storeu_ps(out[p].lo, _mm256_permute2f128_ps(k.lo, c.lo, 0x20));
        _mm256_storeu_ps(out[3 + p].lo, _mm256_permute2f128_ps(k.lo, c.lo, 0x31));
        const __m256 hi = LowPairs(k.hi, c.hi);
        _mm_storeu_ps(out[p].hi, _mm256_castps256_ps128(hi));
        _mm_storeu_ps(out[3 + p].hi, _mm256_extractf128_ps(hi, 1));
        if (forceSlots[p] != NoSlot)
            BlockLanes::Store(vertexForceTerms[forceSlots[p]], _mm256_castps256_ps128(f3[p]));
        if (forceSlots[3 + p] != NoSlot)
            BlockLanes::Store(vertexForceTerms[forceSlots[3 + p]], _mm256_extractf128_ps(f3[p], 1));
    }
}
VST_WIDE void DeforSartor::ComputeBendingElementWide(uint32_t w) { ComputeBendingElement(w); }

namespace {

// A vector's (x, y, z, 0) as Load gives it, one per half.
VST_WIDE_INLINE __m256 JoinVectors(const Vector3& first, const Vector3& second)
{
    return BlockLanes::Join(BlockLanes::Load(first), BlockLanes::Load(second));
}
// Vector3::Dot of each half's vectors on all its lanes: (x + y) + z.
VST_WIDE_INLINE __m256 PairDot(__m256 a, __m256 b)
{
    const __m256 p = _mm256_mul_ps(a, b);
    return _mm256_add_ps(_mm256_add_ps(_mm256_permute_ps(p, 0x00), _mm256_permute_ps(p, 0x55)),
                         _mm256_permute_ps(p, 0xAA));
}
// Vector3::Cross on each half.
VST_WIDE_INLINE __m256 PairCross(__m256 a, __m256 b)
{
    const __m256 aYzx = _mm256_permute_ps(a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m256 bZxy = _mm256_permute_ps(b, _MM_SHUFFLE(3, 1, 0, 2));
    const __m256 aZxy = _mm256_permute_ps(a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m256 bYzx = _mm256_permute_ps(b, _MM_SHUFFLE(3, 0, 2, 1));
    return _mm256_sub_ps(_mm256_mul_ps(aYzx, bZxy), _mm256_mul_ps(aZxy, bYzx));
}
// The first half's block into first, the second's into second.
VST_WIDE_INLINE void StorePair(Block6& first, Block6& second, const PairBlock& b)
{
    _mm_storeu_ps(&first.xx, _mm256_castps256_ps128(b.lo));
    _mm_storeu_ps(&second.xx, _mm256_extractf128_ps(b.lo, 1));
    StoreTwo(&first.yz, _mm256_castps256_ps128(b.hi));
    StoreTwo(&second.yz, _mm256_extractf128_ps(b.hi, 1));
}
// Where mask, b, else a.
VST_WIDE_INLINE __m256 Less(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
VST_WIDE_INLINE __m256 Greater(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
} // namespace

// The triangle values a triangle pair and a wing pair read four at a time.
static_assert(offsetof(DeforSartorTriangle, bendingWeft) ==
                  offsetof(DeforSartorTriangle, stretchWeft) + 3 * sizeof(float) &&
              offsetof(DeforSartorTriangle, friction) ==
                  offsetof(DeforSartorTriangle, bucklingRatioWeft) + 3 * sizeof(float) &&
              offsetof(DeforSartorTriangle, shrinkageWarp) ==
                  offsetof(DeforSartorTriangle, shrinkageWeft) + sizeof(float));
static_assert(offsetof(DeforSartorTriangle, bucklingRatioWarp) ==
                  offsetof(DeforSartorTriangle, bendingWeft) + 3 * sizeof(float) &&
              offsetof(DeforSartorTriangle, bucklingStiffnessWarp) ==
                  offsetof(DeforSartorTriangle, friction) + 3 * sizeof(float));

WideKernel void DeforSartor::ComputeBendingElementPairWide(uint32_t index)
{
    using BlockLanes::Join;
    const BendingWing& g0 = bendingWings[index];
    const BendingWing& g1 = bendingWings[index + 1];
    // The triangles of the pair a few ahead, which lie apart from these.
    constexpr uint32_t ahead = 8;
    if (index + ahead + 1 < bendingWingCount) {
        for (uint32_t w = index + ahead; w < index + ahead + 2; ++w)
            for (int32_t t : {bendingWings[w].triangle0, bendingWings[w].triangle1}) {
                const char* values = reinterpret_cast<const char*>(&triangles[size_t(t)].bendingWeft);
                _mm_prefetch(values, _MM_HINT_T0);
                _mm_prefetch(values + 9 * sizeof(float) - 1, _MM_HINT_T0);
            }
    }
    const DeforSartorTriangle& A0 = triangles[size_t(g0.triangle0)];
    const DeforSartorTriangle& B0 = triangles[size_t(g0.triangle1)];
    const DeforSartorTriangle& A1 = triangles[size_t(g1.triangle0)];
    const DeforSartorTriangle& B1 = triangles[size_t(g1.triangle1)];
    const __m256 one = _mm256_set1_ps(1.0f), half = _mm256_set1_ps(0.5f);
    const __m256 negativeZero = _mm256_set1_ps(-0.0f);
    // Wing 0 below, wing 1 above. A scalar of the plain kernel is on all
    // four lanes of its wing's half, or, where a weft and a warp value go
    // the same way, weft and warp side by side on lanes 0 and 1 (or 2 and 3).
    const __m256 wA = Both(float(A0.presenceWeight), float(A1.presenceWeight));
    const __m256 wB = Both(float(B0.presenceWeight), float(B1.presenceWeight));
    const __m256 wA3 = _mm256_mul_ps(_mm256_mul_ps(wA, wA), wA), wB3 = _mm256_mul_ps(_mm256_mul_ps(wB, wB), wB);
    // bending weft, warp, buckling ratio weft, warp
    const __m256 qA = JoinFour(&A0.bendingWeft, &A1.bendingWeft), qB = JoinFour(&B0.bendingWeft, &B1.bendingWeft);
    // friction, -, buckling stiffness weft, warp
    const __m256 rA = JoinFour(&A0.friction, &A1.friction), rB = JoinFour(&B0.friction, &B1.friction);
    const __m256 Z = Both(g0.weftBlend, g1.weftBlend);
    const __m256 blend = _mm256_blend_ps(Z, _mm256_sub_ps(one, Z), 0xAA); // Z, 1 - Z, Z, 1 - Z
    // Lanes 2 and 3 halved: the two ratios are halved before they are summed.
    const __m256 halveHigh = _mm256_blend_ps(one, half, 0xCC);
    const __m256 bending = _mm256_add_ps(_mm256_mul_ps(wA3, qA), _mm256_mul_ps(wB3, qB));
    const __m256 sums = _mm256_blend_ps(bending, _mm256_add_ps(qA, qB), 0xCC);
    const __m256 weighed = _mm256_mul_ps(_mm256_mul_ps(blend, sums), halveHigh);
    const __m256 folded = _mm256_add_ps(weighed, _mm256_permute_ps(weighed, _MM_SHUFFLE(2, 3, 0, 1)));
    __m256 kb = _mm256_mul_ps(_mm256_mul_ps(_mm256_permute_ps(folded, 0x00), Both(g0.lengthFactor, g1.lengthFactor)), half);
    const __m256 ratio = _mm256_permute_ps(folded, 0xAA);
    const __m256 stiffening = _mm256_mul_ps(_mm256_mul_ps(blend, _mm256_add_ps(rA, rB)), half);
    const __m256 buckledScale = _mm256_permute_ps(_mm256_add_ps(stiffening, _mm256_permute_ps(stiffening, _MM_SHUFFLE(2, 3, 0, 1))), 0xAA);
    const __m256 mu = _mm256_mul_ps(_mm256_add_ps(Both(A0.internalDamping, A1.internalDamping),
                                                  Both(B0.internalDamping, B1.internalDamping)),
                                    half);

    const __m256 nA = JoinVectors(faceNormals[size_t(g0.triangle0)], faceNormals[size_t(g1.triangle0)]);
    const __m256 nB = _mm256_xor_ps(JoinVectors(faceNormals[size_t(g0.triangle1)], faceNormals[size_t(g1.triangle1)]),
                                    Both(g0.flipSecondNormal ? -0.0f : 0.0f, g1.flipSecondNormal ? -0.0f : 0.0f));
    const __m256 cosine = _mm256_sub_ps(one, PairDot(nA, nB));
    __m256 s = _mm256_andnot_ps(Less(cosine, _mm256_setzero_ps()), _mm256_sqrt_ps(_mm256_mul_ps(cosine, half)));
    const __m256 hinge = _mm256_sub_ps(JoinVectors(previousPositions[size_t(g0.hinge1)], previousPositions[size_t(g1.hinge1)]),
                                       JoinVectors(previousPositions[size_t(g0.hinge0)], previousPositions[size_t(g1.hinge0)]));
    s = _mm256_xor_ps(s, _mm256_and_ps(Less(PairDot(PairCross(nA, nB), hinge), _mm256_setzero_ps()), negativeZero));
    const __m256 restAngle = Both(g0.restAngle, g1.restAngle);
    const __m256 turn = _mm256_sub_ps(s, restAngle);
    const __m256 buckled = Greater(_mm256_andnot_ps(negativeZero, turn),
                                   _mm256_mul_ps(_mm256_sub_ps(one, ratio),
                                                 Both(wingFoldScales[index], wingFoldScales[index + 1])));
    kb = Choose(kb, _mm256_mul_ps(kb, buckledScale), buckled);
    // Folded through: the measure wrapped past +-1 is taken the long way round.
    const __m256 limit = _mm256_set1_ps(0.9f), minusLimit = _mm256_set1_ps(-0.9f);
    const __m256 two = _mm256_set1_ps(2.0f);
    const __m256 up = _mm256_and_ps(Less(restAngle, minusLimit), Greater(s, limit));
    const __m256 down = _mm256_and_ps(Greater(restAngle, limit), Less(s, minusLimit));
    __m256 delta = Choose(turn, _mm256_add_ps(turn, two), up);
    delta = Choose(delta, _mm256_sub_ps(turn, two), down);

    const float h = timeStep;
    const __m256 f = _mm256_mul_ps(_mm256_mul_ps(delta, _mm256_set1_ps(kPi)), kb);
    const __m256 sigma = _mm256_mul_ps(
        _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(kC1 * h), mu), _mm256_set1_ps(kC2 * h * h)), kb);
    const __m256 damp = _mm256_mul_ps(mu, kb);
    // The faces' share of the Jacobian and the mean normal's part, as the
    // plain kernel forms them.
    const __m256 apart = _mm256_andnot_ps(
        Less(cosine, _mm256_setzero_ps()),
        _mm256_mul_ps(cosine, _mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(half, cosine))));
    const __m256 sigmaApart = _mm256_mul_ps(sigma, apart), dampApart = _mm256_mul_ps(damp, apart);

    WingTerms& out0 = wingTerms[index];
    WingTerms& out1 = wingTerms[index + 1];
    // Straight from the registers: a loop over an array of them had the
    // compiler store them and read them back whole, which waits on the
    // halves' stores.
    StorePair(out0.a.outer, out1.a.outer, PairOuter(one, nA));
    StorePair(out0.b.outer, out1.b.outer, PairOuter(one, nB));
    StorePair(out0.mean.outer, out1.mean.outer, PairOuter(one, _mm256_mul_ps(_mm256_add_ps(nA, nB), half)));
    // The mean normal's stiffness and damping multiples of slots 0 to 3,
    // then of 4 and 5, side by side as WingMean keeps them.
    {
        const float* w0 = &wingMeanWeights[WingSlots * size_t(index)];
        const float* w1 = w0 + WingSlots;
        const __m256 weights = JoinFour(w0, w1), lastWeights = JoinTwo(w0 + 4, w1 + 4);
        const __m256 first = _mm256_unpacklo_ps(_mm256_mul_ps(sigma, weights), _mm256_mul_ps(damp, weights));
        const __m256 second = _mm256_unpackhi_ps(_mm256_mul_ps(sigma, weights), _mm256_mul_ps(damp, weights));
        const __m256 last = _mm256_unpacklo_ps(_mm256_mul_ps(sigma, lastWeights), _mm256_mul_ps(damp, lastWeights));
        const __m256 parts[3] = {first, second, last};
        for (int k = 0; k < 3; ++k) {
            _mm_storeu_ps(out0.mean.multiples[2 * k], _mm256_castps256_ps128(parts[k]));
            _mm_storeu_ps(out1.mean.multiples[2 * k], _mm256_extractf128_ps(parts[k], 1));
        }
    }
    // The faces' stiffness and damping multiples of slots 0 to 3, then of 4
    // and 5, side by side as WingSide keeps them.
    const __m256 weights = JoinFour(g0.blockWeights, g1.blockWeights);
    const __m256 lastWeights = JoinTwo(g0.blockWeights + 4, g1.blockWeights + 4);
    const __m256 first = _mm256_unpacklo_ps(_mm256_mul_ps(sigmaApart, weights), _mm256_mul_ps(dampApart, weights));
    const __m256 second = _mm256_unpackhi_ps(_mm256_mul_ps(sigmaApart, weights), _mm256_mul_ps(dampApart, weights));
    const __m256 last = _mm256_unpacklo_ps(_mm256_mul_ps(sigmaApart, lastWeights), _mm256_mul_ps(dampApart, lastWeights));
    _mm_storeu_ps(out0.a.multiples[0], _mm256_castps256_ps128(first));
    _mm_storeu_ps(out1.a.multiples[0], _mm256_extractf128_ps(first, 1));
    StoreTwo(out0.a.multiples[2], _mm256_castps256_ps128(second));
    StoreTwo(out1.a.multiples[2], _mm256_extractf128_ps(second, 1));
    StoreTwo(out0.b.multiples[0], _mm_movehl_ps(_mm256_castps256_ps128(second), _mm256_castps256_ps128(second)));
    const __m128 secondHigh = _mm256_extractf128_ps(second, 1);
    StoreTwo(out1.b.multiples[0], _mm_movehl_ps(secondHigh, secondHigh));
    _mm_storeu_ps(out0.b.multiples[1], _mm256_castps256_ps128(last));
    _mm_storeu_ps(out1.b.multiples[1], _mm256_extractf128_ps(last, 1));

    // A tip's force is along its own normal, a hinge's nA's part plus nB's.
    const __m256 force = _mm256_mul_ps(f, JoinFour(g0.forceWeights, g1.forceWeights));
    const __m256 lastForce = _mm256_mul_ps(f, JoinTwo(g0.forceWeights + 4, g1.forceWeights + 4));
    const __m256 forces[4] = {
        _mm256_mul_ps(nA, Spread(force, 0)), _mm256_mul_ps(nB, Spread(force, 1)),
        _mm256_add_ps(_mm256_mul_ps(nA, Spread(force, 2)), _mm256_mul_ps(nB, Spread(force, 3))),
        _mm256_add_ps(_mm256_mul_ps(nA, Spread(lastForce, 0)), _mm256_mul_ps(nB, Spread(lastForce, 1)))};
    const uint32_t* slots = &elementForceSlots[3 * size_t(clothTriangleCount) + 4 * size_t(index)];
    for (int j = 0; j < 4; ++j) {
        if (slots[j] != NoSlot) BlockLanes::Store(vertexForceTerms[slots[j]], _mm256_castps256_ps128(forces[j]));
        if (slots[4 + j] != NoSlot)
            BlockLanes::Store(vertexForceTerms[slots[4 + j]], _mm256_extractf128_ps(forces[j], 1));
    }
}

namespace {
// A wing slot's multiple on its first face: nA's slots 0 to 2, nB's 1 and
// 2 for slots 3 and 4; slot 5 has none (its multiple is masked off).
constexpr uint32_t kWingFaceSlot[6] = {0, 1, 2, 1, 2, 0};
} // namespace

WideKernel void DeforSartor::ReduceEntryWide(uint32_t e, uint32_t ahead, float h)
{
    // ReduceEntry with the stiffness and the damping side by side: the
    // (xx xy xz yy) of each in one register, the (yz zz) of the stiffness
    // on lanes 0 and 1 of another and of the damping on its lanes 6 and 7.
    springForces[e] = Vector3();
    // A plain edge starts from zeros in registers: its blocks would come
    // back through memory as narrower stores than the loads that read them.
    __m256 lo = _mm256_setzero_ps(), hi = _mm256_setzero_ps();
    if (SpringMayAct(springs[e])) {
        Block6 blocks[2]; // K, C
        ApplySpringForce(e, blocks[0], blocks[1]);
        const float* start = &blocks[0].xx;
        lo = JoinFour(start, start + 6);
        const __m128 low = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(start + 4)));
        const __m128 tails = _mm_loadh_pi(low, reinterpret_cast<const __m64*>(start + 10));
        hi = BlockLanes::Join(tails, tails);
    }
    // The multiples of a slot: its stiffness on the low half, its damping on the high one.
    const __m256i pick = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const uint32_t triangleBlocks = 3 * uint32_t(clothTriangleCount);
    // The triangle blocks of an entry a few ahead, which lie apart from
    // this one's: their lines are on the way when it comes.
    if (ahead < springCount) {
        for (uint32_t i = entryBlockStart[ahead], end = entryBlockStart[ahead + 1]; i < end; ++i) {
            const uint32_t b = entryBlocks[i];
            if (b < triangleBlocks) {
                const char* block = reinterpret_cast<const char*>(&elementBlocks[b]);
                _mm_prefetch(block, _MM_HINT_T0);
                _mm_prefetch(block + sizeof(ElementBlock) - 1, _MM_HINT_T0);
                continue;
            }
            // A wing's terms: the mean normal's part, read by every slot,
            // and the faces' part before it.
            const char* terms = reinterpret_cast<const char*>(&wingTerms[(b - triangleBlocks) / WingSlots]);
            _mm_prefetch(terms, _MM_HINT_T0);
            _mm_prefetch(terms + offsetof(WingTerms, mean), _MM_HINT_T0);
            _mm_prefetch(terms + sizeof(WingTerms) - 1, _MM_HINT_T0);
        }
        // And the row places its block goes to, which lie apart.
        const BlockSparseMatrix& A = systemMatrix;
        for (const int32_t at : {A.positionA[ahead], A.positionB[ahead]})
            if (at != BlockSparseMatrix::NoPosition) {
                const char* place = reinterpret_cast<const char*>(&A.values[size_t(at)]);
                _mm_prefetch(place, _MM_HINT_T0);
                _mm_prefetch(place + sizeof(Block6) - 1, _MM_HINT_T0);
            }
    }
    for (uint32_t i = entryBlockStart[e], end = entryBlockStart[e + 1]; i < end; ++i) {
        const uint32_t b = entryBlocks[i];
        if (b < triangleBlocks) {
            const ElementBlock& x = elementBlocks[b];
            lo = _mm256_add_ps(lo, _mm256_loadu_ps(x.lo));
            hi = _mm256_add_ps(hi, _mm256_broadcast_ps(reinterpret_cast<const __m128*>(x.hi)));
            continue;
        }
        const uint32_t w = (b - triangleBlocks) / WingSlots, slot = b - triangleBlocks - WingSlots * w;
        const WingTerms& terms = wingTerms[w];
        // The mean normal's part, then the faces' (ReduceEntry's order).
        __m256 m = _mm256_permutevar_ps(SpreadTwo(terms.mean.multiples[slot]), pick);
        __m256 sLo = _mm256_mul_ps(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(&terms.mean.outer.xx)), m);
        __m256 sHi = _mm256_mul_ps(SpreadTwo(&terms.mean.outer.yz), m);
        // Up to two faces' sides: nA's for slots 0 to 2, nB's for 2 to 4;
        // without a branch, whose way the slots' order leaves to chance.
        // A side a slot lacks adds a zero, which changes none of the bits:
        // at most the sign of a zero part, and the sum that part goes into
        // is never -0.
        const float order = float(slot);
        const WingSide& first = *(slot < 3 ? &terms.a : &terms.b);
        const __m256 masks[2] = {_mm256_cmp_ps(_mm256_set1_ps(order), _mm256_set1_ps(5.0f), _CMP_LT_OQ),
                                 _mm256_cmp_ps(_mm256_set1_ps(order), _mm256_set1_ps(2.0f), _CMP_EQ_OQ)};
        const WingSide* faces[2] = {&first, &terms.b};
        const uint32_t at[2] = {kWingFaceSlot[slot], 0};
#pragma GCC unroll 2
        for (int k = 0; k < 2; ++k) {
            const WingSide& side = *faces[k];
            const __m256 ms = _mm256_and_ps(masks[k], _mm256_permutevar_ps(SpreadTwo(side.multiples[at[k]]), pick));
            sLo = _mm256_add_ps(sLo, _mm256_mul_ps(ms, _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&side.outer.xx))));
            sHi = _mm256_add_ps(sHi, _mm256_mul_ps(ms, SpreadTwo(&side.outer.yz)));
        }
        lo = _mm256_add_ps(lo, sLo);
        hi = _mm256_add_ps(hi, sHi);
    }
    Block6 K;
    _mm_storeu_ps(&K.xx, _mm256_castps256_ps128(lo));
    StoreTwo(&K.yz, _mm256_castps256_ps128(hi));
    const __m128 cLo = _mm256_extractf128_ps(lo, 1), cHigh = _mm256_extractf128_ps(hi, 1);
    const __m128 cHi = _mm_movehl_ps(cHigh, cHigh); // yz zz yz zz
    Block6& C = dampingBlocks[e];
    _mm_storeu_ps(&C.xx, cLo);
    StoreTwo(&C.yz, cHi);
    systemMatrix.SetEntry(e, K);
    // FinishEntry's damping force with BlockLanes::Apply's operations, C's
    // columns (xx xy xz), (xy yy yz) and (xz yz zz) from the registers.
    using namespace BlockLanes;
    const DeforSartorSpring& s = springs[e];
    const Lane u = Mul(Sub(Load(previousDisplacements[s.vertexA]), Load(previousDisplacements[s.vertexB])),
                       -1.0f / (2.0f * h));
    const __m128 c1 = _mm_shuffle_ps(cLo, cHi, _MM_SHUFFLE(0, 0, 3, 1));
    const __m128 xzyz = _mm_shuffle_ps(cLo, cHi, _MM_SHUFFLE(1, 0, 2, 2)); // xz xz yz zz
    const __m128 c2 = _mm_shuffle_ps(xzyz, xzyz, _MM_SHUFFLE(3, 3, 2, 0));
    const __m128 damping = _mm_add_ps(_mm_add_ps(_mm_mul_ps(cLo, _mm_shuffle_ps(u, u, 0x00)),
                                                 _mm_mul_ps(c1, _mm_shuffle_ps(u, u, 0x55))),
                                      _mm_mul_ps(c2, _mm_shuffle_ps(u, u, 0xAA)));
    Store(springForces[e], Sub(Load(springForces[e]), damping));
}

namespace {

// Block6::FromMatrix3(InvertMatrix3(b.ToMatrix3())) of four blocks, one a
// lane, with the scalar code's operations in its order: k and inverse hold
// the six entries (xx xy xz yy yz zz) a lane per block, as PackGroup lays
// them out.
VST_WIDE_INLINE void InvertGroup(const __m128 k[6], __m128 inverse[6])
{
    const __m128 xx = k[0], xy = k[1], xz = k[2], yy = k[3], yz = k[4], zz = k[5];
    // m(r, c) of ToMatrix3; adj(r, c) = p q - s t as InvertMatrix3 has them.
    auto minor = [](__m128 p, __m128 q, __m128 s, __m128 t) {
        return _mm_sub_ps(_mm_mul_ps(p, q), _mm_mul_ps(s, t));
    };
    const __m128 a00 = minor(yy, zz, yz, yz), a01 = minor(xz, yz, xy, zz), a02 = minor(xy, yz, xz, yy);
    const __m128 a10 = minor(yz, xz, xy, zz), a11 = minor(xx, zz, xz, xz), a12 = minor(xz, xy, xx, yz);
    const __m128 a20 = minor(xy, yz, yy, xz), a21 = minor(xy, xz, xx, yz), a22 = minor(xx, yy, xy, xy);
    const __m128 det =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(xx, a00), _mm_mul_ps(xy, a10)), _mm_mul_ps(xz, a20));
    const __m128 half = _mm_set1_ps(0.5f);
    // FromMatrix3: the mean of (r, c) and (c, r) off the diagonal.
    auto mean = [&](__m128 p, __m128 q) {
        return _mm_mul_ps(half, _mm_add_ps(_mm_div_ps(p, det), _mm_div_ps(q, det)));
    };
    inverse[0] = _mm_div_ps(a00, det);
    inverse[1] = mean(a10, a01);
    inverse[2] = mean(a20, a02);
    inverse[3] = _mm_div_ps(a11, det);
    inverse[4] = mean(a21, a12);
    inverse[5] = _mm_div_ps(a22, det);
}

} // namespace

WideKernel void DeforSartor::GatherGroupWide(uint32_t g, float scale)
{
    constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
    static_assert(rows == 4);
    if (g >= groupedDiagonals_.size()) return GatherGroup(g, scale);
    const BlockSparseMatrix& A = systemMatrix;
    const uint32_t first = g * rows;
    // With the sweeps in use, the rows' D plus their static blocks are all
    // the solves read of the group: the sweeps add the dynamic ones as they
    // stand at the solve, and nothing reads the packed D, an inverse or the
    // product's slots (its rows then go one at a time, with the same bits).
    if (SweepsInUse()) {
        for (uint32_t r = first; r < first + rows; ++r) staticDiagonals_[r] = GatherVertex(r, scale);
        return;
    }
    // The whole diagonals of the group's rows, a lane per row, summed on
    // the group's lanes from D as packed for the solve, while each slot of
    // blocks is packed for the product: FillGroup's work in the same pass.
    // A row adds only its own blocks, in its order (a shorter row's lane
    // keeps its sum), then its dynamic ones, so each sum is GatherVertex's
    // and AddDynamicDiagonal's.
    // Its forces come from GatherVertex, whose diagonal, unused, the
    // compiler drops.
    __m128 whole[6];
    for (uint32_t r = 0; r < rows; ++r) GatherVertex(first + r, scale);
    const Block6* d = &diagonalBlocks[size_t(first)];
    const Block6* const diagonals[rows] = {d, d + 1, d + 2, d + 3};
    BlockSparseMatrix::GroupLanes(diagonals, whole);
    for (int i = 0; i < 6; ++i) _mm_store_ps(groupedDiagonals_[g].k[i], whole[i]);
    const Block6 none;
    const uint32_t* starts = &A.rowStart[first];
    const __m128i lengths = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(starts + 1)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts)));
    const uint32_t half = g % 2;
    BlockSparseMatrix::PairSlot* slots = &systemMatrix.pairSlots[A.pairStart[g / 2]];
    for (uint32_t j = 0; j < A.groupLength[g]; ++j) {
        const Block6* k[rows];
#pragma GCC unroll 4
        for (uint32_t lane = 0; lane < rows; ++lane)
            k[lane] = starts[lane] + j < starts[lane + 1] ? &A.values[starts[lane] + j] : &none;
        __m128 lanes[6];
        BlockSparseMatrix::GroupLanes(k, lanes);
        const __m128 has = _mm_castsi128_ps(_mm_cmpgt_epi32(lengths, _mm_set1_epi32(int(j))));
#pragma GCC unroll 6
        for (int i = 0; i < 6; ++i) {
            _mm_store_ps(slots[j].k[i] + rows * half, lanes[i]);
            whole[i] = _mm_or_ps(_mm_and_ps(has, _mm_add_ps(whole[i], lanes[i])), _mm_andnot_ps(has, whole[i]));
        }
    }
    // The dynamic blocks of rows in contact (a piping's strip and its seam,
    // cloth on cloth), lane by lane: the group stays on this path.
    if (A.dynamicCount && A.dynamicRowStart[first] != A.dynamicRowStart[first + rows]) {
        alignas(16) float sums[6][rows];
        for (int i = 0; i < 6; ++i) _mm_store_ps(sums[i], whole[i]);
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t k = A.dynamicRowStart[first + r], end = A.dynamicRowStart[first + r + 1]; k < end; ++k) {
                const Block6& b = A.dynamicValues[A.dynamicEntries[k]];
                sums[0][r] += b.xx, sums[1][r] += b.xy, sums[2][r] += b.xz;
                sums[3][r] += b.yy, sums[4][r] += b.yz, sums[5][r] += b.zz;
            }
        for (int i = 0; i < 6; ++i) whole[i] = _mm_load_ps(sums[i]);
    }
    __m128 inverse[6];
    InvertGroup(whole, inverse);
    float(*P)[rows] = groupedPreconditioners_[g].k;
    for (int i = 0; i < 6; ++i) _mm_store_ps(P[i], inverse[i]);
    // The rows' own blocks, for the paths that read them a row at a time.
    __m128 lo[4] = {inverse[0], inverse[1], inverse[2], inverse[3]};
    __m128 hi[4] = {inverse[4], inverse[5], _mm_setzero_ps(), _mm_setzero_ps()};
    _MM_TRANSPOSE4_PS(lo[0], lo[1], lo[2], lo[3]);
    _MM_TRANSPOSE4_PS(hi[0], hi[1], hi[2], hi[3]);
    for (uint32_t r = 0; r < rows; ++r) BlockLanes::Store(preconditionerBlocks[first + r], {lo[r], hi[r]});
}

VST_WIDE void DeforSartor::ComputeTrianglePairsWide(uint32_t first, uint32_t last)
{
    for (uint32_t q = first; q < last; ++q) ComputeTrianglePairWide(2 * q);
}

VST_WIDE void DeforSartor::ComputeBendingElementPairsWide(uint32_t first, uint32_t last)
{
    for (uint32_t q = first; q < last; ++q) ComputeBendingElementPairWide(2 * q);
}

VST_WIDE void DeforSartor::ReduceEntriesWide(uint32_t first, uint32_t last, float h, bool identity)
{
    constexpr uint32_t ahead = 16;
    for (uint32_t e = first; e < last; ++e) {
        ReduceEntryWide(e, e + ahead < springCount ? e + ahead : springCount, h);
        if (identity) systemMatrix.SetEntry(e, Block6());
    }
}

VST_WIDE void DeforSartor::AssembleInChunks(bool includeBending, float h, bool identity,
                                            float scale)
{
    const ElementChunks& c = elementChunks_;
    const uint32_t T = uint32_t(clothTriangleCount), W = bendingWingCount;
    const uint32_t chunks = uint32_t(c.chunkEntryStart.size()) - 1;
    const uint32_t* order = c.entries.data();
    const uint32_t count = uint32_t(c.entries.size());
    constexpr uint32_t ahead = 16;
    for (uint32_t k = 0; k < chunks; ++k) {
        const bool lastChunk = k + 1 == chunks;
        const uint32_t t0 = std::min(T / 2, k * c.trianglePairs);
        const uint32_t t1 = lastChunk ? T / 2 : std::min(T / 2, (k + 1) * c.trianglePairs);
        ComputeTrianglePairsWide(t0, t1);
        if (lastChunk && T % 2) ComputeTriangleElementWide(T - 1);
        const uint32_t w0 = std::min(W / 2, k * c.wingPairs);
        const uint32_t w1 = lastChunk ? W / 2 : std::min(W / 2, (k + 1) * c.wingPairs);
        if (includeBending) {
            ComputeBendingElementPairsWide(w0, w1);
            if (lastChunk && W % 2) ComputeBendingElementWide(W - 1);
        } else {
            for (uint32_t w = 2 * w0; w < 2 * w1; ++w) ClearBendingElement(w);
            if (lastChunk && W % 2) ClearBendingElement(W - 1);
        }
        // The entries whose blocks are now all written, in their order.
        for (uint32_t i = c.chunkEntryStart[k]; i < c.chunkEntryStart[k + 1]; ++i) {
            const uint32_t e = order[i];
            ReduceEntryWide(e, i + ahead < count ? order[i + ahead] : springCount, h);
            if (identity) systemMatrix.SetEntry(e, Block6());
        }
        // And the groups of rows whose entries and forces are now all in.
        for (uint32_t i = c.chunkGroupStart[k]; i < c.chunkGroupStart[k + 1]; ++i)
            GatherGroupWide(c.groups[i], scale);
    }
}

VST_WIDE void DeforSartor::GatherGroupsWide(uint32_t first, uint32_t last, float scale)
{
    for (uint32_t g = first; g < last; ++g) GatherGroupWide(g, scale);
}
#undef WideKernel
#endif
#undef AssemblyKernel

void DeforSartor::AssembleSystem(bool identityJacobians, bool includeBending, bool initialize,
                                 bool gravityOn)
{
    const uint32_t n = uint32_t(clothVertexCount);
    const uint32_t T = uint32_t(clothTriangleCount);
    const uint32_t W = bendingWingCount;
    const float h = timeStep;
#if VST_WIDE_LANES
    const bool wide = BlockSparseMatrix::WideLanesAvailable();
#define VST_ASSEMBLY_KERNEL(name, ...) (wide ? name##Wide(__VA_ARGS__) : name(__VA_ARGS__))
#else
#define VST_ASSEMBLY_KERNEL(name, ...) name(__VA_ARGS__)
#endif

    // The teams of the regions, for the splits (WorkSplit).
    int elementTeam = 1, reduceTeam = 1;
    using Clock = std::chrono::steady_clock;
    auto secondsSince = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    // The tacks and the dynamic rows are serial. Contact
    // forces run their own regions there; without them the serial part is a
    // single in one region, which saves a region start.
    const bool contactForces =
        proximityVertexTriangle || proximityEdgeEdge || intersectionResolution;
    auto betweenRegions = [&] {
        if (initialize) FinishInitialization();
        // The tack slots start empty; the springs of the previous step go.
        for (uint32_t s = 0; s < permanentDynamicSpringCount; ++s)
            systemMatrix.dynamicValues[s] = Block6();
        ApplyTackSprings();
        dynamicSpringCount = permanentDynamicSpringCount;
        ClearDynamicSpringLookup();
        // Contact forces go into b before the element forces are gathered
        // onto it; their springs must be in place before the rows are built.
        if (proximityVertexTriangle || proximityEdgeEdge) AddProximityForces();
        if (intersectionResolution) AddIntersectionForces(1);
        systemMatrix.BuildDynamicRows(dynamicSpringCount, dynamicEnds.data());
    };
    // Called by every thread of a region.
    auto reduceAndGather = [&] {
        auto reduce = [&](int64_t e) {
#if VST_WIDE_LANES
            if (wide) return ReduceEntriesWide(uint32_t(e), uint32_t(e) + 1, h, identityJacobians);
#endif
            ReduceEntry(uint32_t(e), h);
            if (identityJacobians) systemMatrix.SetEntry(uint32_t(e), Block6());
        };
        // The edge entries carry nearly all the work and the wing entries
        // mostly none: each kind is shared out on its own, the edges and the
        // vertices by the threads' speed in the last steps (WorkSplit).
        const int team = omp_get_num_threads(), thread = omp_get_thread_num();
        auto start = Clock::now();
        int64_t first = 0, last = 0;
        reduceSplit_.Range(team, thread, int64_t(edgeSlotCount), first, last);
#if VST_WIDE_LANES
        if (wide)
            ReduceEntriesWide(uint32_t(first), uint32_t(last), h, identityJacobians);
        else
#endif
            for (int64_t e = first; e < last; ++e) reduce(e);
        reduceSplit_.Record(thread, last - first, secondsSince(start));
#pragma omp for schedule(static)
        for (int64_t e = edgeSlotCount; e < int64_t(springCount); ++e) reduce(e);
        start = Clock::now();
        const float scale = kC2 * h * h;
        // The solve reads the blocks, D and the preconditioner four rows at
        // a time: each group is copied once its rows are gathered.
        constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
        // The region's end is the barrier after the last loop.
        gatherSplit_.Range(team, thread, int64_t((n + rows - 1) / rows), first, last);
#if VST_WIDE_LANES
        if (wide)
            GatherGroupsWide(uint32_t(first), uint32_t(last), scale);
        else
#endif
            for (int64_t g = first; g < last; ++g) GatherGroup(uint32_t(g), scale);
        gatherSplit_.Record(thread, last - first, secondsSince(start));
#pragma omp master
        reduceTeam = team;
    };
    systemPressed_ = false;
    sweepBlocksReady_ = SweepsInUse();
    plainBlocksReady_ = !sweepBlocksReady_;
    productSlotsReady_ = plainBlocksReady_;
#if VST_WIDE_LANES
    // On one thread the elements, the entries and the rows go chunk by
    // chunk (AssembleInChunks): the contact forces and the dynamic rows,
    // which read none of the elements' results, come first.
    const ElementChunks& chunks = elementChunks_;
    if (wide && (!RunsInParallel() || omp_get_max_threads() == 1) &&
        chunks.entries.size() == springCount &&
        chunks.groups.size() ==
            (n + BlockSparseMatrix::GroupRows - 1) / BlockSparseMatrix::GroupRows &&
        !chunks.chunkEntryStart.empty()) {
        if (initialize) InitializeVertices(gravityOn, true);
        betweenRegions();
        AssembleInChunks(includeBending, h, identityJacobians, kC2 * h * h);
        return;
    }
#endif
#pragma omp parallel if (RunsInParallel())
    {
        // The elements read none of what the initialization writes.
        if (initialize) InitializeVertices(gravityOn, true);
        // Triangles and wings write their own slots: each thread takes its
        // share (elementSplit_) of each kind, the shares from the threads'
        // speed in the last steps.
        const int team = omp_get_num_threads(), thread = omp_get_thread_num();
        const auto elementsStart = Clock::now();
        int64_t first = 0, last = 0;
        // Two triangles at a time: on eight lanes where there is AVX.
        elementSplit_.Range(team, thread, int64_t(T / 2), first, last);
        int64_t elements = last - first;
#if VST_WIDE_LANES
        if (wide)
            ComputeTrianglePairsWide(uint32_t(first), uint32_t(last));
        else
#endif
            for (int64_t q = first; q < last; ++q) {
                ComputeTriangleElement(2 * uint32_t(q));
                ComputeTriangleElement(2 * uint32_t(q) + 1);
            }
        if (T % 2) {
#pragma omp single nowait
            VST_ASSEMBLY_KERNEL(ComputeTriangleElement, T - 1);
        }
        // Wings too: two at a time on eight lanes where there is AVX.
        elementSplit_.Range(team, thread, int64_t(W / 2), first, last);
        elements += last - first;
#if VST_WIDE_LANES
        if (wide && includeBending)
            ComputeBendingElementPairsWide(uint32_t(first), uint32_t(last));
        else
#endif
            for (int64_t q = first; q < last; ++q) {
                const uint32_t w = 2 * uint32_t(q);
                for (uint32_t i = w; i < w + 2; ++i) {
                    if (includeBending)
                        VST_ASSEMBLY_KERNEL(ComputeBendingElement, i);
                    else
                        ClearBendingElement(i);
                }
            }
        if (W % 2) {
#pragma omp single nowait
            {
                if (includeBending)
                    VST_ASSEMBLY_KERNEL(ComputeBendingElement, W - 1);
                else
                    ClearBendingElement(W - 1);
            }
        }
        elementSplit_.Record(thread, elements, secondsSince(elementsStart));
#pragma omp master
        elementTeam = team;
        if (!contactForces) {
            // The reduction's result is known after the barrier.
#pragma omp barrier
#pragma omp single
            betweenRegions();
            reduceAndGather();
        }
    }
    elementSplit_.Update(elementTeam);
    if (contactForces) {
        betweenRegions();
#pragma omp parallel if (RunsInParallel())
        reduceAndGather();
    }
    reduceSplit_.Update(reduceTeam);
    gatherSplit_.Update(reduceTeam);
#undef VST_ASSEMBLY_KERNEL
}

} // namespace Sartorine
