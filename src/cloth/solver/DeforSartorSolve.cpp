// DeforSartor solve: the block-Jacobi preconditioned conjugate gradient,
// filtered for sliding and held vertices. The whole solve is one parallel
// region over runs of vertex blocks, each about its thread's share of the work
// (the main solve's shares follow the threads' speed in the last solves), with
// two barriers per iteration, one after each dot product; the dot products are
// summed per block of ReductionBlock vertices and then in block order, so the
// solve gives the same bits on any thread count and any split.
#include "cloth/solver/DeforSartor.h"

#include "cloth/solver/SolverThreads.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <omp.h>

namespace Sartorine {

void DeforSartor::MultiplySystemMatrix(const Vector3* v)
{
    const int64_t n = clothVertexCount;
#pragma omp parallel for schedule(static) if (RunsInParallel())
    for (int64_t i = 0; i < n; ++i) {
        if (IsHeld(uint32_t(i))) continue;
        matrixProducts[i] = diagonalBlocks[i].Apply(v[i]) + systemMatrix.CouplingProduct(uint32_t(i), v);
    }
}

void DeforSartor::UpdateSolveSplit(int team)
{
    SolveSplit& split = solveSplit_;
    if (team < 2 || team > SolverTeam::MaxThreads) {
        split.team = 0;
        return;
    }
    const bool kept = split.team == team;
    const double equal = 1.0 / double(team);
    for (int loop = 0; loop < SolveLoops; ++loop) {
        double* share = split.share[loop];
        // Work per second of each thread in this loop; a thread without work
        // or time leaves the loop's shares as they were (equal on a new team).
        double speed[SolverTeam::MaxThreads], sum = 0.0;
        bool measured = true;
        for (int t = 0; t < team && measured; ++t) {
            measured = split.work[loop][t] > 0 && split.seconds[loop][t] > 0.0;
            if (measured) {
                speed[t] = double(split.work[loop][t]) / split.seconds[loop][t];
                sum += speed[t];
            }
        }
        if (!measured) {
            if (!kept) std::fill(share, share + team, equal);
            continue;
        }
        // Half the old shares and half the new, each within half and one and a
        // half of an equal share, so one slow solve moves the split only a little.
        double total = 0.0;
        for (int t = 0; t < team; ++t) {
            const double fresh = std::min(1.5 * equal, std::max(0.5 * equal, speed[t] / sum));
            share[t] = kept ? 0.5 * (share[t] + fresh) : fresh;
            total += share[t];
        }
        for (int t = 0; t < team; ++t) share[t] /= total;
    }
    split.team = team;
}

void DeforSartor::SolveConjugateGradient(int iterationCount, float tolerance, int mode,
                                         bool judgesTeam, bool thenUpdateContacts)
{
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
    // The third holds the update's work per block while the runs are found.
    PartialSum* rz = partialSums.data();
    PartialSum* pq = partialSums.data() + partialSums.size() / 3;
    PartialSum* updateWork = partialSums.data() + 2 * (partialSums.size() / 3);
    int iterations = 0;
    int team = 1;
    const auto start = std::chrono::steady_clock::now();
    auto end = start;
    // A team of one has nothing to judge, and the usage is a file read.
    const bool measure = judgesTeam && solverTeam.adapts && RunsInParallel();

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
        // Each thread takes a run of blocks of about its share of each loop's
        // work: held vertices skip the loops, and a sheet on a collider holds
        // them in a few ranges; a sliding vertex is filtered in both loops,
        // and only the product reads the couplings. The product's work of a
        // block goes into pq until the first product.
#pragma omp for schedule(static)
        for (int64_t k = 0; k < blocks; ++k) {
            uint32_t product = 0, update = 0;
            const uint32_t end = std::min<uint32_t>(N, uint32_t(k + 1) * ReductionBlock);
            for (uint32_t v = uint32_t(k) * ReductionBlock; v < end; ++v) {
                if (v >= n || IsHeld(v)) continue;
                const uint32_t sliding = constraintKinds[v] == SlidingConstraint ? 1 : 0;
                product += 4 + systemMatrix.RowLength(v) + 2 * sliding;
                update += 4 + sliding;
            }
            pq[k].value = float(product);
            updateWork[k].value = float(update);
        }
        const int64_t threads = omp_get_num_threads(), thread = omp_get_thread_num();
        // A thread's run of blocks for one loop and the work in it.
        auto findRun = [&](const PartialSum* weight, int loop, int64_t& first, int64_t& last) {
            int64_t total = 0;
            for (int64_t k = 0; k < blocks; ++k) total += int64_t(weight[k].value);
            // The fraction of the work before this thread's run and before
            // the next one's: equal shares, or those of the last solves. The
            // next thread sums the same shares in the same order, so every
            // thread finds the same bounds.
            const bool split = judgesTeam && solveSplit_.team == threads;
            double from = double(thread) / double(threads);
            double to = double(thread + 1) / double(threads);
            if (split) {
                const double* share = solveSplit_.share[loop];
                double c = 0.0;
                for (int64_t t = 0; t < thread; ++t) c += share[t];
                from = c;
                to = c + share[thread];
            }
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
        // The product's run serves the residual before the iterations too.
        int64_t first = 0, last = blocks, updateFirst = 0, updateLast = blocks;
        int64_t ownWork[SolveLoops];
        ownWork[ProductLoop] = findRun(pq, ProductLoop, first, last);
        ownWork[UpdateLoop] = findRun(updateWork, UpdateLoop, updateFirst, updateLast);
        // The time this thread spends in each of the iterations' loops,
        // without the waits at their barriers.
        using Clock = std::chrono::steady_clock;
        Clock::duration busy[SolveLoops] = {};
        const int64_t clothFirst = std::min(first, clothBlocks), clothLast = std::min(last, clothBlocks);
        const int64_t updateClothFirst = std::min(updateFirst, clothBlocks);
        const int64_t updateClothLast = std::min(updateLast, clothBlocks);
        const uint32_t vertexFirst = std::min<uint32_t>(n, uint32_t(first) * ReductionBlock);
        const uint32_t vertexLast = std::min<uint32_t>(n, uint32_t(last) * ReductionBlock);
        // The residual of a vertex reads only its own product: no barrier.
        for (uint32_t i = vertexFirst; i < vertexLast; ++i)
            if (!IsHeld(i)) q[i] = D[i].Apply(x[i]) + systemMatrix.CouplingProduct(i, x);
        for (int64_t k = first; k < last; ++k) {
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
#pragma omp barrier
        // The iterations work on lanes (BlockLanes): the same operations in
        // the same order as on Vector3.
        using namespace BlockLanes;
        const float delta0 = sum(rz, blocks);
        float delta = delta0;
        int i = 0;
        float beta = 0.0f;
        const bool iterate = !(delta0 < delta0 * 1e-7f || std::isnan(delta0));
        while (iterate) {
            // A delta that is not a number fails this test too.
            if (!(delta >= 1e-7f) || i > 1000) break;
            if (mode == 0) {
                if (i + 1 > iterationCount) break;
            } else if (mode == 1) {
                if (!(delta >= tolerance * delta0) && !(i < 10)) break;
            } else {
                break;
            }
            const auto productStart = Clock::now();
            // q = A p from A z: p = z + beta p gives A p = A z + beta A p, so
            // no thread reads a p another is writing and the step from the
            // direction update to the product needs no barrier of its own.
            for (int64_t k = clothFirst; k < clothLast; ++k) {
                float s = 0.0f;
                const uint32_t end = std::min<uint32_t>(n, uint32_t(k + 1) * ReductionBlock);
                Lane couplings[BlockSparseMatrix::GroupRows];
                for (uint32_t v = uint32_t(k) * ReductionBlock; v < end; ++v) {
                    const uint32_t lane = v % BlockSparseMatrix::GroupRows;
                    // The static couplings of four rows at once, where all
                    // four are cloth rows.
                    const bool grouped = GroupedCouplings(v, end, z, couplings);
                    if (IsHeld(v)) continue;
                    const Lane zv = Load(z[v]);
                    const Lane coupling =
                        grouped ? systemMatrix.dynamicCount
                                      ? systemMatrix.AddDynamicLanes(v, z, zv, couplings[lane])
                                      : couplings[lane]
                                : systemMatrix.CouplingLanes(v, z, zv);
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
            busy[ProductLoop] += Clock::now() - productStart;
#pragma omp barrier
            const auto updateStart = Clock::now();
            const float alpha = delta / sum(pq, clothBlocks);
            for (int64_t k = updateClothFirst; k < updateClothLast; ++k) {
                float s = 0.0f;
                const uint32_t end = std::min<uint32_t>(n, uint32_t(k + 1) * ReductionBlock);
                for (uint32_t v = uint32_t(k) * ReductionBlock; v < end; ++v) {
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
            busy[UpdateLoop] += Clock::now() - updateStart;
#pragma omp barrier
            const float deltaOld = delta;
            delta = sum(rz, clothBlocks);
            beta = delta / deltaOld;
            ++i;
            if (delta < delta0 * 1e-7f) break;
        }
        if (measure) solverTeam.Record(omp_get_thread_num(), ThreadUsage::Now() - usage);
        if (judgesTeam && thread < SolverTeam::MaxThreads) {
            for (int loop = 0; loop < SolveLoops; ++loop) {
                solveSplit_.seconds[loop][thread] =
                    std::chrono::duration<double>(busy[loop]).count();
                solveSplit_.work[loop][thread] = ownWork[loop];
            }
        }
#pragma omp master
        {
            iterations = i;
            team = omp_get_num_threads();
            if (measure) end = std::chrono::steady_clock::now();
        }
        // Every thread left the iterations after a barrier that followed its
        // last write of x, and no thread reads another's q, r or p after it.
        if (thenUpdateContacts) UpdateContactStatesShared(true);
    }
    lastIterationCount = iterations;
    if (judgesTeam) UpdateSolveSplit(team);
    if (measure)
        solverTeam.Finish(
            team, std::chrono::duration<double>(end - start).count());
}

} // namespace Sartorine
