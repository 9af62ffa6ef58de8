#include "cloth/solver/DeforSartor.h"

#include "SolverFixtures.h"
#include "support/DrapeTicks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace Sartorine;
using VstTest::Sheet;
using VstTest::TwoPatterns;

namespace {

// Solves A_UU x_U = b_U - A_UK x_K in double by Gaussian elimination, with
// A written out densely from the solver's blocks; known[i] marks fixed
// unknowns (vertex i / 3, component i % 3).
std::vector<double> DenseSolve(const DeforSartor& s, const std::vector<bool>& known)
{
    const uint32_t n = uint32_t(s.clothVertexCount);
    const size_t size = 3 * size_t(s.vertexCount);
    std::vector<double> A(size * size, 0.0), b(size, 0.0), x(size, 0.0);
    auto add = [&](uint32_t r, uint32_t c, const Block6& k, double sign) {
        const float m[3][3] = {{k.xx, k.xy, k.xz}, {k.xy, k.yy, k.yz}, {k.xz, k.yz, k.zz}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) A[(3 * r + i) * size + 3 * c + j] += sign * m[i][j];
    };
    for (uint32_t v = 0; v < n; ++v) {
        add(v, v, s.diagonalBlocks[v], 1.0);
        const BlockSparseMatrix& M = s.systemMatrix;
        for (uint32_t k = M.rowStart[v]; k < M.rowStart[v + 1]; ++k) {
            add(v, v, M.values[k], 1.0);
            add(v, M.columns[k], M.values[k], -1.0);
        }
        for (uint32_t k = M.dynamicRowStart[v]; M.dynamicCount && k < M.dynamicRowStart[v + 1];
             ++k) {
            const Block6& K = M.dynamicValues[M.dynamicEntries[k]];
            add(v, v, K, 1.0);
            add(v, M.dynamicColumns[k], K, -1.0);
        }
        for (int i = 0; i < 3; ++i) b[3 * v + i] = s.rightHandSide[v][i];
    }
    for (size_t i = 0; i < size; ++i) x[i] = s.displacements[i / 3][int(i % 3)];
    std::vector<size_t> unknown;
    for (size_t i = 0; i < 3 * size_t(n); ++i)
        if (!known[i]) unknown.push_back(i);
    const size_t u = unknown.size();
    std::vector<double> M(u * (u + 1));
    for (size_t r = 0; r < u; ++r) {
        double rhs = b[unknown[r]];
        for (size_t c = 0; c < size; ++c)
            if (c >= 3 * size_t(n) || known[c]) rhs -= A[unknown[r] * size + c] * x[c];
        for (size_t c = 0; c < u; ++c) M[r * (u + 1) + c] = A[unknown[r] * size + unknown[c]];
        M[r * (u + 1) + u] = rhs;
    }
    for (size_t c = 0; c < u; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < u; ++r)
            if (std::fabs(M[r * (u + 1) + c]) > std::fabs(M[pivot * (u + 1) + c])) pivot = r;
        for (size_t k = 0; k <= u; ++k) std::swap(M[c * (u + 1) + k], M[pivot * (u + 1) + k]);
        for (size_t r = 0; r < u; ++r) {
            if (r == c) continue;
            const double f = M[r * (u + 1) + c] / M[c * (u + 1) + c];
            for (size_t k = c; k <= u; ++k) M[r * (u + 1) + k] -= f * M[c * (u + 1) + k];
        }
    }
    for (size_t r = 0; r < u; ++r) x[unknown[r]] = M[r * (u + 1) + u] / M[r * (u + 1) + r];
    return x;
}

// The solve's answer from a dense solve in double: each free vertex moves
// in all three directions, a sliding one in its plane (two directions
// orthogonal to its normal, of any direction), a held one not at all; A
// written out from the solver's blocks, the dynamic ones included.
std::vector<Vector3> DenseSolveInPlanes(const DeforSartor& s)
{
    const uint32_t n = uint32_t(s.clothVertexCount);
    const size_t size = 3 * size_t(n);
    std::vector<double> A(size * size, 0.0), r(size, 0.0);
    auto add = [&](uint32_t a, uint32_t c, const Block6& k, double sign) {
        const float m[3][3] = {{k.xx, k.xy, k.xz}, {k.xy, k.yy, k.yz}, {k.xz, k.yz, k.zz}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) A[(3 * a + i) * size + 3 * c + j] += sign * m[i][j];
    };
    const BlockSparseMatrix& M = s.systemMatrix;
    for (uint32_t v = 0; v < n; ++v) {
        add(v, v, s.diagonalBlocks[v], 1.0);
        auto couple = [&](uint32_t c, const Block6& k) {
            add(v, v, k, 1.0);
            if (c < n) add(v, c, k, -1.0);
        };
        for (uint32_t k = M.rowStart[v]; k < M.rowStart[v + 1]; ++k)
            couple(M.columns[k], M.values[k]);
        for (uint32_t k = M.dynamicRowStart[v]; M.dynamicCount && k < M.dynamicRowStart[v + 1]; ++k)
            couple(M.dynamicColumns[k], M.dynamicValues[M.dynamicEntries[k]]);
    }
    // r = b - A x over the cloth vertices (the others do not move).
    for (size_t i = 0; i < size; ++i) {
        double q = 0.0;
        for (size_t j = 0; j < size; ++j) q += A[i * size + j] * s.displacements[j / 3][int(j % 3)];
        r[i] = s.rightHandSide[i / 3][int(i % 3)] - q;
    }
    // The directions each vertex may move in, as columns of T.
    std::vector<std::array<double, 3>> directions;
    std::vector<uint32_t> owner;
    for (uint32_t v = 0; v < n; ++v) {
        const int32_t kind = s.constraintKinds[v];
        if (kind & DeforSartor::HeldConstraintBit) continue;
        if (kind != DeforSartor::SlidingConstraint) {
            for (int j = 0; j < 3; ++j) {
                std::array<double, 3> e = {0, 0, 0};
                e[size_t(j)] = 1;
                directions.push_back(e), owner.push_back(v);
            }
            continue;
        }
        const Vector3 m = s.constraintNormals[v];
        const Vector3 t = (std::fabs(m.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0)).Cross(m);
        const Vector3 e1 = t / t.Length(), e2 = m.Cross(e1);
        directions.push_back({e1.x, e1.y, e1.z}), owner.push_back(v);
        directions.push_back({e2.x, e2.y, e2.z}), owner.push_back(v);
    }
    // (T^T A T) y = T^T r by elimination, then x + T y.
    const size_t u = directions.size();
    std::vector<double> B(u * (u + 1), 0.0);
    for (size_t a = 0; a < u; ++a) {
        for (size_t c = 0; c < u; ++c) {
            double sum = 0.0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    sum += directions[a][size_t(i)] *
                           A[(3 * owner[a] + i) * size + 3 * owner[c] + j] *
                           directions[c][size_t(j)];
            B[a * (u + 1) + c] = sum;
        }
        for (int i = 0; i < 3; ++i)
            B[a * (u + 1) + u] += directions[a][size_t(i)] * r[3 * owner[a] + i];
    }
    for (size_t c = 0; c < u; ++c)
        for (size_t row = 0; row < u; ++row) {
            if (row == c) continue;
            const double f = B[row * (u + 1) + c] / B[c * (u + 1) + c];
            for (size_t k = c; k <= u; ++k) B[row * (u + 1) + k] -= f * B[c * (u + 1) + k];
        }
    std::vector<Vector3> x(s.displacements.begin(), s.displacements.begin() + n);
    for (size_t a = 0; a < u; ++a) {
        const double y = B[a * (u + 1) + u] / B[a * (u + 1) + a];
        x[owner[a]] += Vector3(float(directions[a][0] * y), float(directions[a][1] * y),
                               float(directions[a][2] * y));
    }
    return x;
}

// A sheet pulled out of shape and assembled for one step.
struct AssembledSheet {
    Sheet sheet{6, 6, 10.0f};
    DeforSartor s;

    explicit AssembledSheet(
        DeforSartor::Preconditioner preconditioner = DeforSartor().preconditioner)
    {
        for (size_t v = 0; v < sheet.positions.size(); ++v) {
            Vector3& p = sheet.positions[v];
            p = Vector3(1.08f * p.x, 0.97f * p.y, 0.02f * p.x * p.y / 10.0f);
        }
        auto in = sheet.Input();
        s.Setup(in);
        s.preconditioner = preconditioner;
        s.PrepareDisplacements();
        s.InitializeSystem(true);
        s.AssembleSystem(false, true);
    }
};

// A collider triangle in the x-z plane whose vertex frames are turned.
const Vector3 kColliderCorners[3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, -10}};
const uint32_t kColliderOrder[3] = {0, 1, 2};

struct TurnedMesh : Mesh {
    TurnedMesh() : Mesh(3, kColliderCorners, 1, kColliderOrder) {}
    void GetVertexFrame(uint32_t, Vector3& n, Vector3& t, Vector3& b) const override
    {
        n = Vector3(0, 0, -1);
        t = Vector3(0, 1, 0);
        b = Vector3(1, 0, 0);
    }
};

} // namespace

TEST(DeforSartorSolve, MatchesADenseSolveWithHeldAndSlidingVertices)
{
    // Both preconditioners, with and without the tacks, whose stiff dynamic
    // couplings join rows of two colours (the wing couples the square's four
    // rows, so they take four colours and no tack here joins rows of one),
    // and with a stiff spring between two rows of one colour instead, which
    // the sweeps take in their serial pass. The stop, r.z below 1e-7 of its first value,
    // leaves an error of about the root of that in the preconditioner's own
    // norm: the plain solve lands within 1e-4 of the answer here; a second
    // solve from the first's answer takes either there (a lost coupling or
    // filter is off by far more).
    using Preconditioner = DeforSartor::Preconditioner;
    for (auto preconditioner : {Preconditioner::BlockDiagonal, Preconditioner::ColourSweeps})
        for (int couplings : {0, 1, 2}) {
            const bool tacks = couplings == 1;
            SCOPED_TRACE(testing::Message()
                         << "sweeps " << (preconditioner == Preconditioner::ColourSweeps)
                         << " tacks " << tacks << " within a colour " << (couplings == 2));
            TwoPatterns f;
            for (uint32_t v = 0; v < 7; ++v)
                f.positions[v] =
                    Vector3(1.1f * f.positions[v].x, 1.05f * f.positions[v].y, 0.3f * float(v));
            auto in = f.Input(tacks);
            DeforSartor s;
            s.Setup(in);
            s.preconditioner = preconditioner;
            s.PrepareDisplacements();
            s.InitializeSystem(true);
            s.AssembleSystem(false, true);
            s.constraintKinds[0] = DeforSartor::StickingConstraint;
            s.displacements[0] = Vector3(0.1f, 0.2f, 0.3f);
            s.constraintKinds[1] = DeforSartor::SlidingConstraint;
            s.constraintNormals[1] = Vector3(0, 0, 1);
            s.displacements[1] = Vector3(0, 0, 0.5f);
            if (tacks) {
                // Couplings within a colour and across colours between rows
                // that are not held.
                const BlockSparseMatrix& M = s.systemMatrix;
                int within = 0, across = 0;
                for (uint32_t v = 1; v < 7; ++v)
                    for (uint32_t k = M.dynamicRowStart[v]; k < M.dynamicRowStart[v + 1]; ++k) {
                        const uint32_t other = M.dynamicColumns[k];
                        if (other < 1 || other >= 7) continue;
                        ++(s.sweepOrder.colourOf[v] == s.sweepOrder.colourOf[other] ? within
                                                                                    : across);
                    }
                EXPECT_EQ(within, 0);
                ASSERT_GT(across, 0);
            }
            if (couplings == 2) {
                // The first two free rows of one colour, a spring as stiff as
                // the tacks between them.
                const std::vector<uint32_t>& colour = s.sweepOrder.colourOf;
                uint32_t a = 7, b = 7;
                for (uint32_t u = 2; u < 7 && b == 7; ++u)
                    for (uint32_t v = u + 1; v < 7; ++v)
                        if (colour[u] == colour[v]) {
                            a = u, b = v;
                            break;
                        }
                ASSERT_LT(b, 7u) << "two free rows of one colour";
                s.AddDynamicSpring(a, b, 2e5f, Vector3(0.6f, 0.8f, 0.0f), 1.0f, false, 0.5f);
                std::vector<uint32_t> ends;
                for (uint32_t k = 0; k < s.dynamicSpringCount; ++k)
                    ends.insert(ends.end(), {s.dynamicSprings[k].vertexA, s.dynamicSprings[k].vertexB});
                s.systemMatrix.BuildDynamicRows(s.dynamicSpringCount, ends.data());
            }

            std::vector<bool> known(3 * 8, false);
            known[0] = known[1] = known[2] = true; // held
            known[5] = true;                       // z of the sliding vertex
            const std::vector<double> expected = DenseSolve(s, known);
            double scale = 0.0;
            for (double v : expected) scale = std::max(scale, std::fabs(v));
            ASSERT_GT(scale, 0.0);
            auto check = [&](double tolerance) {
                for (uint32_t v = 0; v < 7; ++v)
                    for (int j = 0; j < 3; ++j)
                        EXPECT_NEAR(s.displacements[v][j], expected[3 * v + j], tolerance * scale)
                            << v << " " << j;
                EXPECT_EQ(s.displacements[0], Vector3(0.1f, 0.2f, 0.3f));
                EXPECT_EQ(s.displacements[1].z, 0.5f);
            };
            s.SolveConjugateGradient(0, 1e-12f, 1);
            if (preconditioner == Preconditioner::BlockDiagonal) check(1e-4);
            s.SolveConjugateGradient(0, 1e-12f, 1);
            check(1e-4);
        }
}

TEST(DeforSartorSolve, SlidesInThePlaneOfANormalThatHoldsFarMoreThanThePlane)
{
    // A sliding vertex whose contact normal (of no axis's direction) holds
    // a stiff spring along it: its whole diagonal block is some thousand
    // times stiffer along the normal than in its plane. Kept in its plane,
    // the answer is the dense solve's with either preconditioner. Sweeps
    // that filled the normal of the plane's inverse with a stiffness of 1
    // took the rounding left along it for a normal stiffness of their own
    // and drove the vertex off its plane.
    using Preconditioner = DeforSartor::Preconditioner;
    for (auto preconditioner : {Preconditioner::BlockDiagonal, Preconditioner::ColourSweeps}) {
        SCOPED_TRACE(int(preconditioner));
        Sheet sheet(6, 6, 10.0f);
        for (Vector3& p : sheet.positions) p.z = 0.05f * p.x * p.y / 10.0f;
        auto in = sheet.Input();
        DeforSartor s;
        s.Setup(in);
        s.preconditioner = preconditioner;
        s.PrepareDisplacements();
        s.InitializeSystem(true);
        s.AssembleSystem(false, true);
        const Vector3 m = Vector3(-0.13f, 0.98f, -0.08f) / Vector3(-0.13f, 0.98f, -0.08f).Length();
        const uint32_t sliding = 24, other = 10;
        s.constraintKinds[sliding] = DeforSartor::SlidingConstraint;
        s.constraintNormals[sliding] = m;
        s.constraintKinds[0] = DeforSartor::StickingConstraint;
        // A direction in the plane, and the plane's stiffness along it.
        const Vector3 e = Vector3(1, 0, 0).Cross(m) / Vector3(1, 0, 0).Cross(m).Length();
        auto stiffness = [&](const Vector3& d) {
            return d.Dot(s.systemMatrix.WholeDiagonal(sliding, s.diagonalBlocks[sliding]).Apply(d));
        };
        const float plane = stiffness(e);
        // The directional spring's block is l^2 m m^T, l = 4/9 h^2 k.
        const float l = std::sqrt(3000.0f * plane);
        s.AddDynamicSpring(sliding, other, l / (0.4444444f * s.timeStep * s.timeStep), m, 1.0f,
                           true, 0.0f);
        std::vector<uint32_t> ends;
        for (uint32_t k = 0; k < s.dynamicSpringCount; ++k)
            ends.insert(ends.end(), {s.dynamicSprings[k].vertexA, s.dynamicSprings[k].vertexB});
        s.systemMatrix.BuildDynamicRows(s.dynamicSpringCount, ends.data());
        ASSERT_GT(stiffness(m), 1000.0f * stiffness(e));
        const std::vector<Vector3> expected = DenseSolveInPlanes(s);
        const Vector3 start = s.displacements[sliding];
        // Twice, as in the dense solve test: the stop leaves the first a
        // little short.
        s.SolveConjugateGradient(0, 1e-12f, 1);
        s.SolveConjugateGradient(0, 1e-12f, 1);
        float scale = 0.0f;
        for (const Vector3& x : expected) scale = std::max(scale, x.Length());
        for (uint32_t v = 0; v < uint32_t(s.clothVertexCount); ++v)
            EXPECT_LT((s.displacements[v] - expected[v]).Length(), 1e-3f * scale) << v;
        EXPECT_NEAR((s.displacements[sliding] - start).Dot(m), 0.0f, 1e-4f * scale);
    }
}

// The solve's lanes must give the scalar code's bits, signed zeros and
// subnormals included: a lane that summed in another order, or a shuffle
// that took a wrong block entry, would pass every thread-count comparison.
TEST(DeforSartorSolve, LanesGiveTheBitsOfTheScalarProducts)
{
    using namespace BlockLanes;
    auto same = [](const Vector3& a, const Vector3& b) {
        return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
    };
    const float tiny = 1e-39f; // subnormal
    const Block6 blocks[] = {
        {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f},
        {0.1f, -0.7f, 1e-3f, 3.3f, -2.9f, 1e7f},
        {-0.0f, 0.0f, -0.0f, -0.0f, 0.0f, -0.0f},
        {tiny, -tiny, 1e30f, 7.0f, -1e-30f, 0.3f},
    };
    const Vector3 vectors[] = {{0.3f, -1.7f, 2.9f}, {-0.0f, 0.0f, -0.0f}, {1e20f, -1e20f, 3.0f},
                               {tiny, 1.0f, -tiny}, {0.1f, 0.2f, 0.3f}};
    for (size_t b = 0; b < std::size(blocks); ++b)
        for (size_t i = 0; i < std::size(vectors); ++i) {
            Vector3 got;
            Store(got, Apply(blocks[b], Load(vectors[i])));
            EXPECT_TRUE(same(got, blocks[b].Apply(vectors[i]))) << b << " " << i;
            for (size_t j = 0; j < std::size(vectors); ++j) {
                const float dot = Dot(Load(vectors[i]), Load(vectors[j]));
                const float scalar = vectors[i].Dot(vectors[j]);
                EXPECT_EQ(std::memcmp(&dot, &scalar, sizeof(float)), 0) << i << " " << j;
                Store(got, Sub(Load(vectors[i]), Mul(Load(vectors[j]), 0.7f)));
                EXPECT_TRUE(same(got, vectors[i] - vectors[j] * 0.7f)) << i << " " << j;
            }
        }

    // The blocks' sums and outer products of the assembly.
    auto sameBlock = [](const Block6& a, const Block6& b) {
        return std::memcmp(&a, &b, sizeof(Block6)) == 0;
    };
    for (size_t b = 0; b < std::size(blocks); ++b)
        for (size_t i = 0; i < std::size(vectors); ++i) {
            Block6 outer, sum, got;
            outer.AddOuter(-0.3f, vectors[i]);
            Store(got, Outer(-0.3f, Load(vectors[i])));
            EXPECT_TRUE(sameBlock(got, outer)) << b << " " << i;
            sum = blocks[b];
            sum.AddScaled(outer, 1.7f);
            sum += blocks[(b + 1) % std::size(blocks)];
            Store(got, Add(AddScaled(Load(blocks[b]), Outer(-0.3f, Load(vectors[i])), 1.7f),
                           Load(blocks[(b + 1) % std::size(blocks)])));
            EXPECT_TRUE(sameBlock(got, sum)) << b << " " << i;
            // -0 entries off the diagonal stay -0 when the identity is added.
            Block6 shifted = blocks[b].Scaled(0.9f);
            shifted.AddIdentity(0.25f);
            shifted.AddOuter(2.5f, vectors[i]);
            Store(got, AddOuter(AddIdentity(Scaled(Load(blocks[b]), 0.9f), 0.25f), 2.5f,
                                Load(vectors[i])));
            EXPECT_TRUE(sameBlock(got, shifted)) << b << " " << i;
        }

    // A row's coupling product against its sum written out on Vector3 (the
    // plain solve's assembly fills the product's slots).
    AssembledSheet a(DeforSartor::Preconditioner::BlockDiagonal);
    const BlockSparseMatrix& M = a.s.systemMatrix;
    std::vector<Vector3> v(a.s.vertexCount);
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = vectors[k % std::size(vectors)] * (1.0f + 0.01f * float(k));
    for (uint32_t row = 0; row < uint32_t(a.s.clothVertexCount); ++row) {
        ASSERT_GT(M.RowLength(row), 0u);
        Vector3 expected;
        for (uint32_t k = M.rowStart[row]; k < M.rowStart[row + 1]; ++k)
            expected += M.values[k].Apply(v[row] - v[M.columns[k]]);
        EXPECT_TRUE(same(M.CouplingProduct(row, v.data()), expected)) << row;
    }

    // Four rows at a time, with dynamic springs after the static couplings:
    // each row's bits; a range that starts and ends inside groups is
    // visited in order, its whole groups four at a time.
    BlockSparseMatrix& W = a.s.systemMatrix;
    const uint32_t ends[] = {0, 5, 5, 13, 2, 3, 7, 7, 30, 1};
    W.ReserveDynamic(5);
    for (uint32_t k = 0; k < 5; ++k)
        W.dynamicValues[k] = blocks[(k + 1) % std::size(blocks)].Scaled(0.3f);
    for (uint32_t dynamic : {0u, 5u}) {
        W.BuildDynamicRows(dynamic, ends);
        const uint32_t n = uint32_t(a.s.clothVertexCount);
        ASSERT_GT(n, 4 * BlockSparseMatrix::GroupRows);
        for (uint32_t g = 0; g < n / BlockSparseMatrix::GroupRows; ++g) {
            Vector3 w[BlockSparseMatrix::GroupRows];
            W.GroupCouplingProducts(g, v.data(), w);
            for (uint32_t l = 0; l < BlockSparseMatrix::GroupRows; ++l) {
                const uint32_t row = g * BlockSparseMatrix::GroupRows + l;
                Vector3 expected;
                for (uint32_t k = W.rowStart[row]; k < W.rowStart[row + 1]; ++k)
                    expected += W.values[k].Apply(v[row] - v[W.columns[k]]);
                for (uint32_t s = 0; s < dynamic; ++s) {
                    const uint32_t other = ends[2 * s] == row ? ends[2 * s + 1] : ends[2 * s];
                    if ((ends[2 * s] == row) != (ends[2 * s + 1] == row))
                        expected += W.dynamicValues[s].Apply(v[row] - v[other]);
                }
                EXPECT_TRUE(same(w[l], expected)) << dynamic << " row " << row;
            }
        }
        std::vector<uint32_t> visited;
        a.s.ForEachCouplingProduct(3, n - 2, v.data(), [&](uint32_t row, const Vector3& w) {
            visited.push_back(row);
            EXPECT_TRUE(same(w, W.CouplingProduct(row, v.data()))) << dynamic << " row " << row;
        });
        ASSERT_EQ(visited.size(), size_t(n - 5));
        for (size_t k = 0; k < visited.size(); ++k) EXPECT_EQ(visited[k], uint32_t(3 + k));
    }
}

#if VST_WIDE_LANES
TEST(DeforSartorSolve, EightLaneCouplingsGiveTheBitsOfTheRowSums)
{
    if (!BlockSparseMatrix::WideLanesAvailable()) GTEST_SKIP() << "no AVX on this CPU";
    // A random matrix whose neighbouring groups are as long as each other,
    // longer and shorter, with values of every size and both signs of zero;
    // in its first half each row couples to the rows 5 and 17 away, as a
    // grid's rows do, so that most slots' columns follow each other.
    constexpr uint32_t rows = 96;
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto value = [&] {
        const float magnitude[] = {0.0f, 1e-30f, 1e-3f, 0.7f, 3.0f, 1e4f, 1e20f};
        const float m = magnitude[next() % std::size(magnitude)] * (1.0f + float(next() % 1000) * 1e-3f);
        return next() % 2 ? -m : m;
    };
    std::vector<uint32_t> ends;
    for (uint32_t r = 0; r < rows; ++r) {
        if (r < rows / 2) {
            ends.insert(ends.end(), {r, r + 5, r, r + 17});
            continue;
        }
        // Groups short, long, long, short: a pair's shorter group comes
        // first in one pair and second in the next.
        const uint32_t phase = (r / 4) % 4;
        for (uint32_t k = 0, count = 1 + next() % (phase == 0 || phase == 3 ? 3 : 9); k < count; ++k) {
            ends.push_back(r);
            ends.push_back(next() % (rows + 4)); // some ends beyond the rows
        }
    }
    BlockSparseMatrix M;
    M.Build(rows, uint32_t(ends.size() / 2), ends.data());
    for (uint32_t e = 0; e < ends.size() / 2; ++e)
        M.SetEntry(e, {value(), value(), value(), value(), value(), value()});
    for (uint32_t g = 0; g < M.GroupCount(); ++g) M.FillGroup(g);
    std::vector<Vector3> v(rows + 4);
    for (Vector3& x : v) x = {value(), value(), value()};
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; };
    // Lane l of w[3 h + c] against component c of row 4 (g + h) + l written out.
    auto check = [&](uint32_t g, uint32_t groups, const __m128* w, const char* path) {
        for (uint32_t h = 0; h < groups; ++h)
            for (uint32_t l = 0; l < 4; ++l) {
                const uint32_t row = 4 * (g + h) + l;
                Vector3 expected;
                for (uint32_t k = M.rowStart[row]; k < M.rowStart[row + 1]; ++k)
                    expected += M.values[k].Apply(v[row] - v[M.columns[k]]);
                alignas(16) float got[3][4];
                for (int c = 0; c < 3; ++c) _mm_store_ps(got[c], w[3 * h + c]);
                EXPECT_TRUE(same(got[0][l], expected.x) && same(got[1][l], expected.y) &&
                            same(got[2][l], expected.z))
                    << path << " row " << row;
            }
    };
    int longer = 0, shorter = 0, runs = 0, gathers = 0;
    for (uint32_t g = 0; g + 1 < M.GroupCount(); g += 2) {
        const uint32_t a = M.groupLength[g], b = M.groupLength[g + 1];
        longer += a > b, shorter += a < b;
        for (uint32_t k = M.pairStart[g / 2]; k < M.pairStart[g / 2 + 1]; ++k)
            for (uint32_t h = 0; h < 2; ++h)
                ++(M.slotHeads[2 * k + h] & BlockSparseMatrix::RunHead ? runs : gathers);
        __m128 own[6], wide[6], narrow[6];
        for (uint32_t h = 0; h < 2; ++h) {
            const uint32_t at[4] = {0, 3, 6, 9};
            BlockSparseMatrix::GatherLanes(&v[4 * (g + h)].x, at, own[3 * h], own[3 * h + 1],
                                           own[3 * h + 2]);
            M.GroupCouplings(g + h, v.data(), own[3 * h], own[3 * h + 1], own[3 * h + 2],
                             narrow[3 * h], narrow[3 * h + 1], narrow[3 * h + 2]);
        }
        check(g, 2, narrow, "four lanes");
        M.GroupPairCouplings(g, v.data(), own, wide);
        check(g, 2, wide, "eight lanes");
    }
    EXPECT_GT(longer, 2);
    EXPECT_GT(shorter, 2);
    EXPECT_GT(runs, 20);
    EXPECT_GT(gathers, 20);
    // A row at a time, two couplings at once: rows of odd and even lengths.
    int odd = 0;
    for (uint32_t row = 0; row < rows; ++row) {
        Vector3 expected;
        for (uint32_t k = M.rowStart[row]; k < M.rowStart[row + 1]; ++k)
            expected += M.values[k].Apply(v[row] - v[M.columns[k]]);
        const Vector3 got = M.CouplingProductWide(row, v.data());
        EXPECT_TRUE(same(got.x, expected.x) && same(got.y, expected.y) && same(got.z, expected.z))
            << "row " << row;
        odd += M.RowLength(row) % 2;
    }
    EXPECT_GT(odd, 10);
}
#endif

TEST(DeforSartorSolve, StopRules)
{
    // The same rules with either preconditioner.
    for (auto preconditioner :
         {DeforSartor::Preconditioner::BlockDiagonal, DeforSartor::Preconditioner::ColourSweeps}) {
        SCOPED_TRACE(int(preconditioner));
        struct Case {
            const char* name;
            int count;
            float tolerance;
            int mode;
            int iterations;
        };
        const Case cases[] = {
            {"fixed count", 5, 0.0f, 0, 5},
            {"count 0 runs none", 0, 0.0f, 0, 0},
            {"negative count runs none", -3, 0.0f, 0, 0},
            {"residual mode runs at least ten", 0, 1.0f, 1, 10},
            {"other modes only initialise", 50, 0.0f, 7, 0},
        };
        for (const Case& c : cases) {
            AssembledSheet a;
            a.s.preconditioner = preconditioner;
            const std::vector<Vector3> start = a.s.displacements;
            a.s.SolveConjugateGradient(c.count, c.tolerance, c.mode);
            EXPECT_EQ(a.s.lastIterationCount, c.iterations) << c.name;
            if (c.iterations == 0) {
                EXPECT_EQ(a.s.displacements, start) << c.name;
                // The initial residual is in place.
                const Vector3 r = a.s.residuals[10];
                EXPECT_GT(r.Length(), 0.0f) << c.name;
                if (preconditioner == DeforSartor::Preconditioner::BlockDiagonal) {
                    // And the first direction.
                    EXPECT_EQ(a.s.searchDirections[10], a.s.preconditionedResiduals[10]) << c.name;
                }
            }
        }
        // A tight tolerance stops after ten iterations, before the cap.
        AssembledSheet tight;
        tight.s.preconditioner = preconditioner;
        tight.s.SolveConjugateGradient(0, 1e-6f, 1);
        EXPECT_GT(tight.s.lastIterationCount, 10);
        EXPECT_LT(tight.s.lastIterationCount, 1001);

        // Every vertex held: nothing to do.
        AssembledSheet held;
        held.s.preconditioner = preconditioner;
        std::fill(held.s.constraintKinds.begin(), held.s.constraintKinds.end(),
                  DeforSartor::StickingConstraint);
        const std::vector<Vector3> start = held.s.displacements;
        held.s.SolveConjugateGradient(50, 0.0f, 0);
        EXPECT_EQ(held.s.lastIterationCount, 0);
        EXPECT_EQ(held.s.displacements, start);
    }
}

TEST(DeforSartorSolve, IterationCapIs1001)
{
    // A long stiff strip driven at one end converges far slower than 1001
    // iterations can reach, with either preconditioner: the sweeps carry
    // the drive a few rows an iteration too.
    for (auto preconditioner :
         {DeforSartor::Preconditioner::BlockDiagonal, DeforSartor::Preconditioner::ColourSweeps}) {
        Sheet strip(1022, 1, 10.0f); // 1023 columns: wider than 1001 steps of the product
        auto in = strip.Input();
        DeforSartor s;
        s.Setup(in);
        s.preconditioner = preconditioner;
        std::vector<uint32_t> all(s.triangleCount);
        for (uint32_t t = 0; t < s.triangleCount; ++t) all[t] = t;
        s.SetStretchWeft(uint32_t(all.size()), all.data(), 1e12f);
        s.PrepareDisplacements();
        s.InitializeSystem(false);
        s.AssembleSystem(false, true);
        std::fill(s.rightHandSide.begin(), s.rightHandSide.end(), Vector3());
        s.rightHandSide[0] = Vector3(1e6f, 0, 0);
        s.SolveConjugateGradient(5000, 0.0f, 0);
        EXPECT_EQ(s.lastIterationCount, 1001) << int(preconditioner);
    }
}

namespace {

// Without collision handling: the step's own phases, nothing else.
DeforSartor::SetupInput WithoutCollisions(DeforSartor::SetupInput in)
{
    in.properties.proximityVertexTriangle = false;
    in.properties.proximityEdgeEdge = false;
    in.properties.intersectionResolution = false;
    in.properties.selfCollisionTriangleVertex = false;
    in.properties.selfCollisionEdgeEdge = false;
    return in;
}

} // namespace

TEST(DeforSartorSolve, FreeFallStepsKeepTheirHistory)
{
    // Either preconditioner; the sweeps' stop leaves the error of its
    // stronger norm (about 3e-4 of the step here, see the dense solve).
    using Preconditioner = DeforSartor::Preconditioner;
    for (auto [preconditioner, accuracy] : {std::pair{Preconditioner::BlockDiagonal, 2e-4f},
                                            std::pair{Preconditioner::ColourSweeps, 5e-4f}}) {
        SCOPED_TRACE(int(preconditioner));
        Sheet sheet(8, 8, 10.0f); // in the x-y plane: its normal is across the fall
        auto in = WithoutCollisions(sheet.Input());
        in.properties.cgFinishCondition = 1;
        in.properties.cgResidual = 1e-10f;
        DeforSartor s;
        s.Setup(in);
        s.preconditioner = preconditioner;
        const float h = s.timeStep;
        // In the plane of the sheet, so the normal air drag takes no part.
        const Vector3 v0(15, -100, 0), vp(14, -90, 0), d0 = Vector3(14.5f, -95, 0) * h;
        for (uint32_t i = 0; i < s.vertexCount; ++i) {
            s.velocities[i] = v0;
            s.previousVelocities[i] = vp;
            s.previousDisplacements[i] = d0;
        }
        const std::vector<Vector3> start = s.positions;
        // BDF2: M x = 4/9 h^2 (M g + 3/4 M x_prev / h^2 + M (4 v - v_prev) / (2 h)),
        // v = (3/2 x - 1/2 x_prev) / h; each step hands x and v on as the next
        // one's history, and its positions as the next one's start.
        const auto displacement = [&](const Vector3& previous, const Vector3& v,
                                      const Vector3& vPrevious) {
            return (s.gravity + previous * (0.75f / (h * h)) +
                    (v * 4.0f - vPrevious) * (0.5f / h)) *
                   (0.4444444f * h * h);
        };
        const Vector3 x1 = displacement(d0, v0, vp);
        const Vector3 v1 = (x1 * 1.5f - d0 * 0.5f) / h;
        const Vector3 x2 = displacement(x1, v1, v1);
        const Vector3 v2 = (x2 * 1.5f - x1 * 0.5f) / h;
        struct After {
            Vector3 x, v, moved;
        };
        const After after[2] = {{x1, v1, x1}, {x2, v2, x1 + x2}};
        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE(step);
            s.Step(2);
            const After& a = after[step];
            const float dx = accuracy * a.moved.Length(), dv = 1e-3f * a.v.Length();
            for (uint32_t i = 0; i < s.vertexCount; ++i) {
                for (int j = 0; j < 3; ++j) {
                    EXPECT_NEAR(s.positions[i][j], start[i][j] + a.moved[j], dx) << i;
                    EXPECT_NEAR(s.previousPositions[i][j], start[i][j] + a.moved[j], dx) << i;
                    EXPECT_NEAR(s.velocities[i][j], a.v[j], dv) << i;
                    EXPECT_NEAR(s.previousVelocities[i][j], a.v[j], dv) << i;
                    EXPECT_NEAR(s.previousDisplacements[i][j], a.x[j], accuracy * a.x.Length())
                        << i;
                }
            }
        }
    }
}

namespace {

// A 40 by 40 sheet of 1 m held along one edge, let fall from the horizontal
// without colliders: it swings down smoothly, with no contact that a small
// difference could flip. The solve preconditioned by the inverse diagonal
// blocks at its tightest stop (a residual of 1e-7, no cap), or the step's
// default solve (a cap of 50) with either preconditioner.
struct SwingingSheet {
    VstTest::Sheet sheet{39, 39, 1000.0f / 39.0f};
    DeforSartor s;

    SwingingSheet(float timeStep, DeforSartor::Preconditioner preconditioner, bool tight)
    {
        for (Vector3& p : sheet.positions) p = Vector3(p.x - 500.0f, 800.0f, 500.0f - p.y);
        auto in = WithoutCollisions(sheet.Input());
        in.properties.timeStep = timeStep;
        in.properties.groundCollision = false;
        if (tight) {
            in.properties.cgFinishCondition = 1;
            in.properties.cgResidual = 1e-7f;
        }
        s.Setup(in);
        s.preconditioner = preconditioner;
        for (uint32_t v = 0; v < 40; ++v) s.constraintKinds[v] = DeforSartor::StickingConstraint;
    }
    void Solve()
    {
        if (s.cgFinishCondition == 0)
            s.SolveConjugateGradient(s.cgIterationCount, 0.0f, 0);
        else
            s.SolveConjugateGradient(0, s.cgResidual, 1);
    }
    // r.z with z = P r, r = b - A x filtered, P the inverse diagonal blocks:
    // the plain solve's measure.
    double PlainMeasure(const std::vector<Vector3>& x)
    {
        s.MultiplySystemMatrix(x.data());
        double sum = 0.0;
        for (uint32_t v = 0; v < uint32_t(s.clothVertexCount); ++v) {
            const int32_t kind = s.constraintKinds[v];
            if (kind & DeforSartor::HeldConstraintBit) continue;
            const Vector3& m = s.constraintNormals[v];
            Vector3 r = s.rightHandSide[v] - s.matrixProducts[v];
            if (kind == DeforSartor::SlidingConstraint) r -= m * r.Dot(m);
            Vector3 z = s.preconditionerBlocks[v].Apply(r);
            if (kind == DeforSartor::SlidingConstraint) z -= m * z.Dot(m);
            sum += double(r.Dot(z));
        }
        return sum;
    }
};

double LargestDistance(const std::vector<Vector3>& a, const std::vector<Vector3>& b)
{
    double d = 0.0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, double((a[i] - b[i]).Length()));
    return d;
}

} // namespace

TEST(DeforSartorSolve, TheSweptSolveStopsWhereThePlainSolveWould)
{
    // One system of the swinging sheet at 1/30 s, which the plain solve
    // leaves unconverged at the default cap: from the same start, the
    // sweeps' answer passes the plain solve's own stop test (its r.z below
    // 1e-7 of the first), as the tightest plain solve's does; so does the
    // default solve's, within the default cap.
    using Preconditioner = DeforSartor::Preconditioner;
    const Preconditioner byDefault = DeforSartor().preconditioner;
    SwingingSheet a(1.0f / 30.0f, Preconditioner::BlockDiagonal, true);
    for (int k = 0; k < 3; ++k) a.s.Step(2);
    a.s.AssembleSystem(false, true, true, true);
    const std::vector<Vector3> start = a.s.displacements;
    const std::vector<int32_t> kinds = a.s.constraintKinds;
    const double first = a.PlainMeasure(start);
    ASSERT_GT(first, 0.0);
    const struct {
        Preconditioner preconditioner;
        int mode;
        bool stops;
    } runs[] = {{Preconditioner::BlockDiagonal, 1, true},
                {Preconditioner::BlockDiagonal, 0, false},
                {Preconditioner::ColourSweeps, 0, true},
                {byDefault, 0, true}};
    for (const auto& run : runs) {
        a.s.displacements = start;
        a.s.constraintKinds = kinds;
        a.s.preconditioner = run.preconditioner;
        a.s.cgFinishCondition = run.mode;
        a.Solve();
        const double last = a.PlainMeasure(a.s.displacements);
        EXPECT_EQ(last <= 1e-7 * first, run.stops)
            << int(run.preconditioner) << " mode " << run.mode << ": " << last / first << " after "
            << a.s.lastIterationCount;
    }
}

TEST(DeforSartorSolve, ASecondSolveOfOneAssemblyRepeatsTheFirst)
{
    // The intersection re-check solves again without assembling. The sweeps
    // filter the assembly's diagonal blocks anew each solve (a sliding row's
    // to its plane): a solve that took the last one's filtered blocks for
    // the assembly's would precondition differently, in other iterations
    // and other bits.
    SwingingSheet a(1.0f / 30.0f, DeforSartor::Preconditioner::ColourSweeps, false);
    for (int k = 0; k < 3; ++k) a.s.Step(2);
    a.s.AssembleSystem(false, true, true, true);
    const Vector3 m = Vector3(0.3f, 0.6f, 0.74f) / Vector3(0.3f, 0.6f, 0.74f).Length();
    for (uint32_t v = 600; v < 700; ++v) {
        a.s.constraintKinds[v] = DeforSartor::SlidingConstraint;
        a.s.constraintNormals[v] = m;
    }
    const std::vector<Vector3> start = a.s.displacements;
    const std::vector<int32_t> kinds = a.s.constraintKinds;
    a.Solve();
    const std::vector<Vector3> first = a.s.displacements;
    const int iterations = a.s.lastIterationCount;
    ASSERT_GT(iterations, 1);
    a.s.displacements = start;
    a.s.constraintKinds = kinds;
    a.Solve();
    EXPECT_EQ(a.s.lastIterationCount, iterations);
    EXPECT_EQ(0, std::memcmp(a.s.displacements.data(), first.data(), sizeof(Vector3) * first.size()));
}

TEST(DeforSartorSolve, ASolveWithTheOtherPreconditionerThanTheAssemblysMakesItsOwnBlocks)
{
    // The assembly prepares only what the solve in use reads (the inverse
    // diagonals, or the sweeps' static diagonals): a solve after a switch of
    // preconditioner makes the rest from the matrix, with the bits of an
    // assembly for it.
    using Preconditioner = DeforSartor::Preconditioner;
    for (auto [assembled, solved] : {std::pair{Preconditioner::BlockDiagonal, Preconditioner::ColourSweeps},
                                     std::pair{Preconditioner::ColourSweeps, Preconditioner::BlockDiagonal}}) {
        SCOPED_TRACE(int(solved));
        std::vector<Vector3> x[2];
        int iterations[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            SwingingSheet a(1.0f / 30.0f, solved, false);
            for (int j = 0; j < 3; ++j) a.s.Step(2);
            a.s.preconditioner = k == 0 ? assembled : solved;
            a.s.AssembleSystem(false, true, true, true);
            a.s.preconditioner = solved;
            a.Solve();
            x[k] = a.s.displacements;
            iterations[k] = a.s.lastIterationCount;
        }
        ASSERT_GT(iterations[1], 1);
        EXPECT_EQ(iterations[0], iterations[1]);
        EXPECT_EQ(0, std::memcmp(x[0].data(), x[1].data(), sizeof(Vector3) * x[1].size()));
    }
}

TEST(DeforSartorSolve, TheDefaultSolveStaysWithTheTightPlainSolve)
{
    // The swinging sheet stepped three ways side by side for 8 steps: the
    // tight plain solve, the plain solve at the default cap and the default
    // solve. At 1/120 s, where the plain solve stops before its cap, and at
    // 1/30 s, where the cap cuts it short, the default solve keeps within
    // 0.3 % of a step's largest displacement of the tight one (0.25 % at
    // most); the capped plain solve drifts off it at 1/30 s (5 % by the
    // eighth step).
    using Preconditioner = DeforSartor::Preconditioner;
    for (float h : {1.0f / 120.0f, 1.0f / 30.0f}) {
        SwingingSheet tight(h, Preconditioner::BlockDiagonal, true);
        SwingingSheet plain(h, Preconditioner::BlockDiagonal, false);
        SwingingSheet byDefault(h, DeforSartor().preconditioner, false);
        bool capped = false;
        double off = 0.0;
        for (int k = 0; k < 8; ++k) {
            tight.s.Step(2);
            plain.s.Step(2);
            byDefault.s.Step(2);
            capped |= plain.s.lastIterationCount == plain.s.cgIterationCount;
            EXPECT_LT(byDefault.s.lastIterationCount, byDefault.s.cgIterationCount)
                << "step " << k << " of " << h << " s";
            double step = 0.0;
            for (uint32_t v = 0; v < tight.s.vertexCount; ++v)
                step = std::max(step, double(tight.s.displacements[v].Length()));
            off = LargestDistance(byDefault.s.positions, tight.s.positions);
            EXPECT_LE(off, 3e-3 * step) << "step " << k << " of " << h << " s";
        }
        EXPECT_EQ(capped, h > 0.02f);
        if (capped) EXPECT_GT(LargestDistance(plain.s.positions, tight.s.positions), 3.0 * off);
    }
}

TEST(DeforSartorSolve, HangingSheetSettles)
{
    Sheet sheet(12, 12, 20.0f);
    auto in = WithoutCollisions(sheet.Input());
    DeforSartor s;
    s.Setup(in);
    const uint32_t top = 12 * 13;
    for (uint32_t i = top; i < s.vertexCount; ++i) s.constraintKinds[i] = DeforSartor::StickingConstraint;
    const std::vector<Vector3> start = s.positions;
    std::vector<float> kinetic;
    // A free fall over the sheet's height bounds every particle's speed.
    const float speedBound = std::sqrt(2.0f * 9800.0f * 12.0f * 20.0f);
    for (int step = 0; step < 90; ++step) {
        s.Step(2);
        ASSERT_TRUE(VstTest::SoundTick(step, s.positions.data(), s.velocities.data(), s.vertexCount,
                                       speedBound));
        double e = 0.0;
        for (uint32_t i = 0; i < s.vertexCount; ++i)
            e += 0.5 * double(s.masses[i]) * double(s.velocities[i].LengthSquared());
        kinetic.push_back(float(e));
    }
    for (uint32_t i = 0; i < s.vertexCount; ++i) {
        ASSERT_TRUE(std::isfinite(s.positions[i].x) && std::isfinite(s.positions[i].y) &&
                    std::isfinite(s.positions[i].z))
            << i;
        if (i >= top) {
            EXPECT_EQ(s.positions[i], start[i]);
        } else {
            EXPECT_LT(s.positions[i].y, start[i].y); // everything below the held row sags
        }
    }
    // The sheet hangs: no edge stretched by more than a few percent, and the
    // motion dies down rather than growing.
    for (const DeforSartorSpring& e : s.springs) {
        if (e.kind != 0) continue;
        const float length = (s.positions[e.vertexA] - s.positions[e.vertexB]).Length();
        EXPECT_LT(length, 1.05f * e.restLength);
    }
    const float peak = *std::max_element(kinetic.begin(), kinetic.end());
    EXPECT_LT(kinetic.back(), 0.5f * peak);
}

TEST(DeforSartorSolve, IntegrationFromDisplacements)
{
    Sheet sheet(1, 1, 10.0f);
    auto in = sheet.Input();
    DeforSartor s;
    s.Setup(in);
    const float h = s.timeStep;
    s.previousDisplacements[0] = Vector3(1, 2, 3);
    s.displacements[0] = Vector3();
    s.constraintKinds[1] = DeforSartor::StickingConstraint; // held vertices move too
    s.displacements[1] = Vector3(0.5f, 0, 0);
    s.Integrate();
    EXPECT_EQ(s.velocities[0], Vector3(1, 2, 3) * -0.5f / h);
    EXPECT_EQ(s.positions[1], s.previousPositions[1] + Vector3(0.5f, 0, 0));
}

TEST(DeforSartorSolve, ContactStatesFollowCoulomb)
{
    struct Case {
        const char* name;
        int32_t kind;
        bool withCollider;
        Vector3 force; // b = q with x = 0; the normal is +y
        int32_t expected;
    };
    const Case cases[] = {
        {"sticking below the static limit", 4, true, {0.79f, -1, 0}, 4},
        {"sticking beyond the static limit slides", 4, true, {0.81f, -1, 0}, 1},
        {"no normal force: any load slides", 4, true, {0.01f, 0, 0}, 1},
        {"sticking without a collider stays", 4, false, {5, -1, 0}, 4},
        {"sliding below the kinetic limit sticks", 1, true, {0.039f, -1, 0}, 4},
        {"sliding above it keeps sliding", 1, true, {0.041f, -1, 0}, 1},
        {"sliding pulled off is released", 1, true, {0, 0.5f, 0}, 0},
        {"fixed never changes", 12, true, {5, 5, 0}, 12},
        {"free stays free", 0, true, {5, -1, 0}, 0},
    };
    for (const Case& c : cases) {
        Sheet sheet(1, 1, 10.0f);
        auto in = sheet.Input();
        DeforSartor s;
        s.Setup(in);
        Mesh collider; // static friction 0.8, kinetic 0.05
        s.constraintKinds[0] = c.kind;
        s.constraintNormals[0] = Vector3(0, 1, 0);
        s.vertices[0].solid = c.withCollider ? &collider : nullptr;
        s.rightHandSide[0] = c.force;
        s.triangles[0].touchesCollider = true;
        s.UpdateContactStates();
        EXPECT_EQ(s.constraintKinds[0], c.expected) << c.name;
        EXPECT_EQ(s.matrixProducts[0], c.force) << c.name;
        if (c.expected == 0 && c.kind == 1) {
            EXPECT_EQ(s.vertices[0].solid, nullptr) << c.name;
        }
        // The triangle keeps its collider flag only while no corner is free.
        EXPECT_FALSE(s.triangles[0].touchesCollider) << c.name;
    }
}

TEST(DeforSartorSolve, PredictionAndAttachedVertices)
{
    TurnedMesh collider;
    Sheet sheet(2, 2, 10.0f);
    auto in = sheet.Input();
    DeforSartor s;
    s.Setup(in);
    const float h = s.timeStep;
    // Free: x = d / 3 + 2 h v / 3, which is h v at constant velocity.
    s.velocities[4] = Vector3(30, 0, 0);
    s.previousDisplacements[4] = Vector3(30, 0, 0) * h;
    // On a collider triangle: at the weights, lifted by the half thickness.
    s.AttachVertexToSolid(&collider, 0, 0, Vector3(0.2f, 0.3f, 0.5f));
    EXPECT_EQ(s.constraintKinds[0], DeforSartor::FixedConstraint);
    // On a collider vertex: offset and normal turn with its frame.
    s.constraintKinds[1] = DeforSartor::StickingConstraint;
    s.vertices[1].solid = &collider;
    s.vertices[1].onSolidTriangle = false;
    s.vertices[1].solidTriangle = 1;
    s.vertices[1].localOffset = Vector3(2, 0, 0);
    s.vertices[1].localNormal = Vector3(1, 0, 0);
    s.PrepareDisplacements();

    EXPECT_NEAR(s.displacements[4].x, 30 * h, 1e-5f);
    const Vector3 n = collider.faceNormals[0];
    const Vector3 expected0 = Vector3(3, 0, -5) + n * 1.5f;
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(s.positions[0][j], expected0[j], 1e-5f);
    EXPECT_EQ(s.constraintNormals[0], n);
    EXPECT_EQ(s.positions[1], Vector3(10, 0, -2));
    EXPECT_EQ(s.constraintNormals[1], Vector3(0, 0, -1));
    EXPECT_EQ(s.displacements[1], s.positions[1] - s.previousPositions[1]);
}

TEST(DeforSartorSolve, ExternalForcesAndTackJacobian)
{
    Sheet sheet(1, 1, 10.0f);
    auto in = sheet.Input();
    in.properties.gravity = Vector3(0, -9800, 0);
    Mesh anchor(3, std::vector<Vector3>{{0, 0, 1.5f}, {10, 0, 1.5f}, {0, 10, 1.5f}}.data(), 1,
                std::vector<uint32_t>{0, 1, 2}.data());
    in.colliders = {&anchor};
    SolidTackSpring tack;
    tack.solidPoint = {0, {1, 0, 0}};
    tack.clothPoint = {0, {1, 0, 0}};
    tack.collider = 0;
    in.solidTackSprings = {tack};
    DeforSartor s;
    s.Setup(in);
    const float h = s.timeStep;

    // Mode 0 at rest: nothing but the tack, which sits at the half thickness.
    s.InitializeSystem(false);
    for (uint32_t v = 0; v < 4; ++v) EXPECT_EQ(s.rightHandSide[v], Vector3()) << v;
    const float N = 0.4444444f * h * h * 5000000.0f;
    const float m = s.masses[0];
    EXPECT_NEAR(s.diagonalBlocks[0].zz, m + 0.6666666f * h * m * s.airDamping + N, 1e-3f * N);
    EXPECT_NEAR(s.diagonalBlocks[0].xx, m + 0.2f * N, 1e-3f * N);
    EXPECT_EQ(s.diagonalBlocks[1].xx, s.masses[1]);

    // Pressure: pressure x rest area along the face normal, at every corner.
    const uint32_t t0 = 0;
    s.SetPressure(1, &t0, 2.0f);
    s.InitializeSystem(true);
    const Vector3 expected = s.gravity * s.masses[1] + s.faceNormals[0] * (2.0f * 50.0f);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(s.rightHandSide[1][j], expected[j], 1e-3f);
    EXPECT_NEAR(s.rightHandSide[2].y, s.gravity.y * s.masses[2], 1e-3f); // only in triangle 1

    // Wind acts along the vertex normal: planar by its direction, spherical
    // from its source, weakened with distance by the decay.
    s.SetPressure(1, &t0, 0.0f);
    struct Wind { bool planar; Vector3 direction; float decay; float expected; };
    const Wind winds[] = {
        {true, {0, 0, 1}, 0.0f, 100.0f},
        {true, {0.6f, 0, 0.8f}, 0.0f, 80.0f},
        {false, {0, 0, 1}, 10.0f, 50.0f}, // 100 mm from the source: 100 / (100 x 10 x 0.001 + 1)
    };
    for (const Wind& w : winds) {
        s.wind.active = true;
        s.wind.type = w.planar;
        s.wind.position = Vector3(0, 0, -100);
        s.wind.currentDirection = w.direction;
        s.wind.currentStrength = 100.0f;
        s.wind.decay = w.decay;
        s.InitializeSystem(false);
        EXPECT_NEAR(s.rightHandSide[0].z, w.expected, 1e-3f) << w.planar << " " << w.decay;
        EXPECT_NEAR(s.rightHandSide[0].x, 0.0f, 1e-4f);
    }
}
