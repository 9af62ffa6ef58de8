// DeforSartor assembly: element forces into the right-hand side and the
// coupling blocks K (c2 h^2 df/dx + c1 h df/dv) of every vertex pair. Every
// triangle and wing writes its own slots; one pass per spring entry and one
// per vertex then sum them in a fixed order, so no thread owns a copy of the
// whole table and the result is the same on any thread count.
#include "cloth/solver/DeforSartor.h"

#include <algorithm>
#include <cmath>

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

} // namespace

// The kernels below go whole into their callers: the loops of the assembly
// and, where the CPU has AVX, the AVX copies after them.
#define AssemblyKernel __attribute__((always_inline)) inline

void DeforSartor::ApplySpringForce(uint32_t e, Block6& K, Block6& C)
{
    const DeforSartorSpring& s = springs[e];
    const bool line = s.elastic || s.lineSpring;
    if (!line && s.kind != 3 && s.kind != 5) return;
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
    const float limit = line ? 1.0f : 20.0f;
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
    const float h = timeStep;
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
            Store(out[p].stiffness, k3[p]);
            Store(out[p].damping, c3[p]);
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
    if (std::fabs(delta) > 1.0f - ratio)
        kb *= Z * (T0.bucklingStiffnessWeft + T1.bucklingStiffnessWeft) / 2.0f +
              (1.0f - Z) * (T0.bucklingStiffnessWarp + T1.bucklingStiffnessWarp) / 2.0f;
    // Folded through: the measure wrapped past +-1 is taken the long way round.
    if (wing.restAngle < -0.9f && s > 0.9f)
        delta = s - wing.restAngle + 2.0f;
    else if (wing.restAngle > 0.9f && s < -0.9f)
        delta = s - wing.restAngle - 2.0f;

    // The force weights are 2 S times the gradient of the fold angle (which
    // falls as a tip rises along its own normal), so the force that undoes
    // the fold is -delta along them. Taken as +delta it drove every fold
    // further, and a hanging drape drew itself up with no input.
    const float f = -delta * kPi * kb;
    const float h = timeStep;
    const float sigma = (kC1 * h * mu + kC2 * h * h) * kb;
    const float damp = mu * kb;
    using namespace BlockLanes;
    const Lane la = Load(nA), lb = Load(nB);
    Store(out.outerA, Outer(1.0f, la));
    Store(out.outerB, Outer(1.0f, lb));
    float force[6];
    for (int j = 0; j < 6; ++j) {
        force[j] = f * wing.forceWeights[j];
        out.stiffness[j] = sigma * wing.blockWeights[j];
        out.damping[j] = damp * wing.blockWeights[j];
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

AssemblyKernel void DeforSartor::ReduceEntry(uint32_t e, float h)
{
    // An entry without rows has no block, and no force reaches a vertex.
    if (!matrixCouplings[e]) return;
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
            k = Add(k, Load(elementBlocks[b].stiffness));
            c = Add(c, Load(elementBlocks[b].damping));
            continue;
        }
        const uint32_t w = (b - triangleBlocks) / 5, slot = b - triangleBlocks - 5 * w;
        const WingTerms& terms = wingTerms[w];
        Block ks, cs;
        if (slot < 3) {
            const Block outerA = Load(terms.outerA);
            ks = Scaled(outerA, terms.stiffness[slot]);
            cs = Scaled(outerA, terms.damping[slot]);
            if (slot == 2) {
                const Block outerB = Load(terms.outerB);
                ks = AddScaled(ks, outerB, terms.stiffness[3]);
                cs = AddScaled(cs, outerB, terms.damping[3]);
            }
        } else {
            const Block outerB = Load(terms.outerB);
            ks = Scaled(outerB, terms.stiffness[slot + 1]);
            cs = Scaled(outerB, terms.damping[slot + 1]);
        }
        k = Add(k, ks);
        c = Add(c, cs);
    }
    Store(K, k);
    Store(C, c);
    dampingBlocks[e] = C;
    systemMatrix.SetEntry(e, K);
    // Known part of the damping force, from the previous step's displacement.
    const DeforSartorSpring& s = springs[e];
    const Vector3 u =
        (previousDisplacements[s.vertexA] - previousDisplacements[s.vertexB]) * (-1.0f / (2.0f * h));
    springForces[e] -= C.Apply(u);
}

AssemblyKernel void DeforSartor::GatherVertex(uint32_t v, float scale)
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
    if (A.dynamicCount) {
        for (uint32_t k = A.dynamicRowStart[v], end = A.dynamicRowStart[v + 1]; k < end; ++k)
            diagonal = Add(diagonal, Load(A.dynamicValues[A.dynamicEntries[k]]));
    }
    Store(rightHandSide[v], Mul(f, scale));
    Block6 whole;
    Store(whole, diagonal);
    preconditionerBlocks[v] = Block6::FromMatrix3(InvertMatrix3(whole.ToMatrix3()));
}

#if VST_WIDE_LANES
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
// v where live, else 0.
VST_WIDE_INLINE __m256 Keep(__m256 live, __m256 v) { return _mm256_and_ps(live, v); }
// BlockLanes::AddScaled: a + s o.
VST_WIDE_INLINE PairBlock PairAddScaled(const PairBlock& a, const PairBlock& o, __m256 s)
{
    return {_mm256_add_ps(a.lo, _mm256_mul_ps(s, o.lo)), _mm256_add_ps(a.hi, _mm256_mul_ps(s, o.hi))};
}

} // namespace

VST_WIDE void DeforSartor::ComputeTrianglePairWide(uint32_t t)
{
    const DeforSartorTriangle* tri[2] = {&triangles[t], &triangles[t + 1]};
    if (tri[0]->restArea < 1e-6f || tri[1]->restArea < 1e-6f) {
        ComputeTriangleElement(t);
        ComputeTriangleElement(t + 1);
        return;
    }
    const float h = timeStep;
    // The per-triangle inputs as ComputeTriangleElement forms them.
    __m128 e4[2], d4[2], rest4[2], ratios4[2], stiff4[2];
    float A[2], w[2], bending[2], sigmaScale[2], damping[2];
    for (int i = 0; i < 2; ++i) {
        const DeforSartorTriangle& T = *tri[i];
        A[i] = T.restArea;
        w[i] = float(T.presenceWeight);
        bending[i] = T.bendingWeft;
        sigmaScale[i] = kC2 * h * h * A[i];
        damping[i] = T.internalDamping;
        const float* fr = T.materialFrame;
        const float r = std::sqrt(T.shrinkageWeft * T.shrinkageWeft + T.shrinkageWarp * T.shrinkageWarp);
        const float meanRatio = (T.bucklingRatioWeft + T.bucklingRatioWarp) / 2.0f;
        e4[i] = _mm_setr_ps(fr[0], fr[2], fr[0] + fr[2], fr[0] - fr[2]);
        d4[i] = _mm_setr_ps(fr[1], fr[3], fr[1] + fr[3], fr[1] - fr[3]);
        rest4[i] = _mm_setr_ps(T.shrinkageWeft, T.shrinkageWarp, r, r);
        ratios4[i] = _mm_setr_ps(T.bucklingRatioWeft, T.bucklingRatioWarp, meanRatio, meanRatio);
        stiff4[i] = _mm_setr_ps(w[i] * T.stretchWeft, w[i] * T.stretchWarp, w[i] * T.shear, w[i] * T.shear);
    }
    using BlockLanes::Join;
    const __m256 negativeZero = _mm256_set1_ps(-0.0f), one = _mm256_set1_ps(1.0f);
    const __m256 e = Join(e4[0], e4[1]), d = Join(d4[0], d4[1]);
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
    const __m256 L0 = Join(rest4[0], rest4[1]);
    const __m256 buckled = _mm256_cmp_ps(L, _mm256_mul_ps(L0, Join(ratios4[0], ratios4[1])), _CMP_LE_OS);
    const __m256 q = _mm256_div_ps(L, L0);
    const __m256 wl = Both(w[0], w[1]);
    const __m256 soft = _mm256_div_ps(
        _mm256_mul_ps(
            _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_sqrt_ps(_mm256_sub_ps(one, _mm256_mul_ps(q, q))), wl), wl),
                          wl),
            Both(bending[0], bending[1])),
        Both(A[0], A[1]));
    const __m256 k = _mm256_blendv_ps(Join(stiff4[0], stiff4[1]), soft, buckled);
    const __m256 quotient = _mm256_div_ps(L0, L);
    const __m256 kA = _mm256_mul_ps(k, Both(A[0], A[1]));
    const __m256 s = _mm256_mul_ps(kA, _mm256_sub_ps(one, quotient));
    // A direction too short to act (not live) gets zeros for its vectors
    // and scalars, where the plain kernel skips it: its terms are then +-0,
    // finite, and leave the sums as they were (never -0, from +0). A live
    // one's values pass unchanged.
    const __m256 sa = Keep(live, _mm256_mul_ps(s, a)), se = Keep(live, _mm256_mul_ps(s, e)), sd = Keep(live, _mm256_mul_ps(s, d));
    const __m256 sigma = Keep(live, _mm256_mul_ps(Both(sigmaScale[0], sigmaScale[1]), k));
    const __m256 delta = Keep(live, _mm256_mul_ps(kA, Both(damping[0], damping[1])));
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

    PairBlock k3[3], c3[3];
    __m256 f3[3];
    for (int p = 0; p < 3; ++p) {
        k3[p] = c3[p] = {_mm256_setzero_ps(), _mm256_setzero_ps()};
        f3[p] = _mm256_setzero_ps();
    }
    // Unrolled, the sums stay in registers across the directions.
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
        const PairBlock outer = PairOuter(_mm256_blendv_ps(Spread(ratio, j), one, c), n);
        const __m256 id = _mm256_blendv_ps(Spread(identity, j), negativeZero, c);
        const PairBlock G = {_mm256_add_ps(outer.lo, _mm256_blend_ps(negativeZero, id, 0x99)),
                             _mm256_add_ps(outer.hi, _mm256_blend_ps(negativeZero, id, 0x22))};
        const __m256 sg = Spread(sigma, j);
        const PairBlock stiffness =
            PairAddOuter({_mm256_mul_ps(G.lo, sg), _mm256_mul_ps(G.hi, sg)}, Spread(dampingScale, j), n);
        const PairBlock dampingBlock = PairOuter(Spread(delta, j), n);
        for (int p = 0; p < 3; ++p) {
            const __m256 pair = Spread(pairs[p], j);
            k3[p] = PairAddScaled(k3[p], stiffness, pair);
            c3[p] = PairAddScaled(c3[p], dampingBlock, pair);
        }
    }

    ElementBlock* out = &elementBlocks[3 * size_t(t)];
    const uint32_t* forceSlots = &elementForceSlots[3 * size_t(t)];
    for (int p = 0; p < 3; ++p) {
        const BlockLanes::Block k0 = {_mm256_castps256_ps128(k3[p].lo), _mm256_castps256_ps128(k3[p].hi)};
        const BlockLanes::Block k1 = {_mm256_extractf128_ps(k3[p].lo, 1), _mm256_extractf128_ps(k3[p].hi, 1)};
        const BlockLanes::Block c0 = {_mm256_castps256_ps128(c3[p].lo), _mm256_castps256_ps128(c3[p].hi)};
        const BlockLanes::Block c1 = {_mm256_extractf128_ps(c3[p].lo, 1), _mm256_extractf128_ps(c3[p].hi, 1)};
        BlockLanes::Store(out[p].stiffness, k0);
        BlockLanes::Store(out[p].damping, c0);
        BlockLanes::Store(out[3 + p].stiffness, k1);
        BlockLanes::Store(out[3 + p].damping, c1);
        if (forceSlots[p] != NoSlot)
            BlockLanes::Store(vertexForceTerms[forceSlots[p]], _mm256_castps256_ps128(f3[p]));
        if (forceSlots[3 + p] != NoSlot)
            BlockLanes::Store(vertexForceTerms[forceSlots[3 + p]], _mm256_extractf128_ps(f3[p], 1));
    }
}
VST_WIDE void DeforSartor::ComputeBendingElementWide(uint32_t w) { ComputeBendingElement(w); }
VST_WIDE void DeforSartor::ReduceEntryWide(uint32_t e, float h) { ReduceEntry(e, h); }
VST_WIDE void DeforSartor::GatherVertexWide(uint32_t v, float scale) { GatherVertex(v, scale); }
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

    // The elements need neither the structure nor the dynamic springs: they
    // share a region with the look for wing entries that became or stopped
    // being line springs, which changes the structure and reads every wing.
    bool restructure = false;
    const int64_t wingEnd = int64_t(edgeSlotCount) + int64_t(bendingWingCount);
    // The structure, the tacks and the dynamic rows are serial. Contact
    // forces run their own regions there; without them the serial part is a
    // single in one region, which saves a region start.
    const bool contactForces =
        proximityVertexTriangle || proximityEdgeEdge || intersectionResolution;
    auto betweenRegions = [&] {
        if (initialize) FinishInitialization();
        if (restructure) BuildMatrixStructure();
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
            VST_ASSEMBLY_KERNEL(ReduceEntry, uint32_t(e), h);
            if (identityJacobians) systemMatrix.SetEntry(uint32_t(e), Block6());
        };
        // The edge entries carry nearly all the work and the wing entries
        // mostly none: each kind is shared out on its own.
#pragma omp for schedule(static) nowait
        for (int64_t e = 0; e < int64_t(edgeSlotCount); ++e) reduce(e);
#pragma omp for schedule(static)
        for (int64_t e = edgeSlotCount; e < int64_t(springCount); ++e) reduce(e);
        const float scale = kC2 * h * h;
        // The solve reads the blocks, D and the preconditioner four rows at
        // a time: each group is copied once its rows are gathered.
        constexpr uint32_t rows = BlockSparseMatrix::GroupRows;
#pragma omp for schedule(static)
        for (int64_t g = 0; g < int64_t((n + rows - 1) / rows); ++g) {
            for (uint32_t v = uint32_t(g) * rows; v < std::min(n, uint32_t(g + 1) * rows); ++v)
                VST_ASSEMBLY_KERNEL(GatherVertex, v, scale);
            if (uint32_t(g) < systemMatrix.GroupCount()) systemMatrix.FillGroup(uint32_t(g));
            if (size_t(g) < groupedDiagonals_.size()) {
                const Block6* d = &diagonalBlocks[size_t(g) * rows];
                const Block6* const blocks[rows] = {d, d + 1, d + 2, d + 3};
                BlockSparseMatrix::PackGroup(blocks, groupedDiagonals_[size_t(g)].k);
                const Block6* pc = &preconditionerBlocks[size_t(g) * rows];
                const Block6* const inverses[rows] = {pc, pc + 1, pc + 2, pc + 3};
                BlockSparseMatrix::PackGroup(inverses, groupedPreconditioners_[size_t(g)].k);
            }
        }
    };
    systemPressed_ = false;
#pragma omp parallel if (RunsInParallel())
    {
        // The elements read none of what the initialization writes.
        if (initialize) InitializeVertices(gravityOn, true);
#pragma omp for schedule(static) reduction(|| : restructure) nowait
        for (int64_t e = edgeSlotCount; e < wingEnd; ++e)
            if (matrixCouplings[size_t(e)] != CouplesInMatrix(springs[size_t(e)]))
                restructure = true;
                // Triangles and wings write their own slots.
        // Two triangles at a time: on eight lanes where there is AVX.
#pragma omp for schedule(static) nowait
        for (int64_t q = 0; q < int64_t(T / 2); ++q) {
#if VST_WIDE_LANES
            if (wide) {
                ComputeTrianglePairWide(2 * uint32_t(q));
                continue;
            }
#endif
            ComputeTriangleElement(2 * uint32_t(q));
            ComputeTriangleElement(2 * uint32_t(q) + 1);
        }
        if (T % 2) {
#pragma omp single nowait
            VST_ASSEMBLY_KERNEL(ComputeTriangleElement, T - 1);
        }
#pragma omp for schedule(static) nowait
        for (int64_t w = 0; w < int64_t(W); ++w) {
            if (includeBending)
                VST_ASSEMBLY_KERNEL(ComputeBendingElement, uint32_t(w));
            else
                ClearBendingElement(uint32_t(w));
        }
        if (!contactForces) {
            // The reduction's result is known after the barrier.
#pragma omp barrier
#pragma omp single
            betweenRegions();
            reduceAndGather();
        }
    }
    if (!contactForces) return;
    betweenRegions();
#pragma omp parallel if (RunsInParallel())
    reduceAndGather();
#undef VST_ASSEMBLY_KERNEL
}

} // namespace Sartorine
