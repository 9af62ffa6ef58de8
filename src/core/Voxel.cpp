#include "core/Voxel.h"

#include "core/Failure.h"
#include "core/ParallelLoops.h"
#include "core/PrefixSums.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <omp.h>

namespace Sartorine {

namespace {

int32_t WrapSubtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace

bool IsPrimeCandidate(uint32_t x)
{
    if (x % 2 == 0 || x % 3 == 0) return false;
    const uint32_t limit = static_cast<uint32_t>(std::sqrt(static_cast<double>(x)));
    uint32_t step = 2;
    for (uint32_t d = 5; d <= limit; d += step, step = 6 - step)
        if (x % d == 0) return false;
    return true;
}

uint32_t NearestPrime(uint32_t n)
{
    // Signed: for 0 the lower candidate is -1, which never wins.
    const int64_t target = n;
    int64_t lower = (n % 2) ? target : target - 1;
    while (lower > 1 && !IsPrimeCandidate(static_cast<uint32_t>(lower)))
        lower -= 2;
    int64_t upper = (n % 2) ? target : target + 1;
    while (upper < 2147483647 && !IsPrimeCandidate(static_cast<uint32_t>(upper)))
        upper += 2;
    return static_cast<uint32_t>(target - lower < upper - target ? lower : upper);
}

Voxel::~Voxel()
{
    Release();
}

void Voxel::Allocate(uint32_t requestedCells, uint32_t capacity)
{
    Release();
    if (capacity == 0) {
        ST_ASSERT(false);
        capacity = 1;
    }
    cellCount_ = NearestPrime(requestedCells);
    slabCells_ = cellCount_;
    remainderFactor_ = UINT64_MAX / cellCount_ + 1;
    capacity_ = capacity;
    cells_ = new CellArray[cellCount_];
    slab_ = new uint32_t[size_t(cellCount_) * capacity];
    for (uint32_t i = 0; i < cellCount_; ++i)
        cells_[i] = {slab_ + size_t(i) * capacity, 0, capacity};
}

void Voxel::AllocateKept(uint32_t requestedCells, uint32_t capacity)
{
    const uint32_t cells = NearestPrime(requestedCells);
    if (packed_ || capacity == 0 || capacity != capacity_ || cells > slabCells_) {
        Allocate(requestedCells, capacity);
        return;
    }
    cellCount_ = cells;
    remainderFactor_ = UINT64_MAX / cellCount_ + 1;
    kind_ = NoItems;
    for (uint32_t i = 0; i < cellCount_; ++i) cells_[i].count = 0;
}

bool Voxel::InSlab(const uint32_t* items) const
{
    const std::less<const uint32_t*> before;
    return !before(items, slab_) && before(items, slab_ + size_t(slabCells_) * capacity_);
}

// Packed cells own no array of their own.
void Voxel::FreeGrownArrays()
{
    if (packed_) return;
    for (uint32_t i = 0; i < slabCells_; ++i) {
        if (!InSlab(cells_[i].items)) delete[] cells_[i].items;
        cells_[i].items = nullptr;
    }
}

void Voxel::Release()
{
    FreeGrownArrays();
    delete[] cells_;
    delete[] slab_;
    delete[] spill_;
    cells_ = nullptr;
    slab_ = nullptr;
    spill_ = nullptr;
    spillLength_ = 0;
    std::vector<float>().swap(chunkMinimum_);
    std::vector<size_t>().swap(blockChunkEntries_);
    std::vector<size_t>().swap(cellChunkEntries_);
    std::vector<uint64_t>().swap(packPairs_);
    std::vector<int32_t>().swap(packRanges_);
    std::vector<uint32_t>().swap(cellEntries_);
    packed_ = false;
    packedEntries_ = nullptr;
    packedCount_ = 0;
    packedItems_ = 0;
    cellCount_ = 0;
    slabCells_ = 0;
    remainderFactor_ = 0;
    capacity_ = 0;
    kind_ = NoItems;
}

void Voxel::Append(uint32_t cell, uint32_t item)
{
    CellArray& c = cells_[cell];
    if (c.count == c.length) {
        uint32_t* grown = new uint32_t[c.count + capacity_];
        std::memcpy(grown, c.items, sizeof(uint32_t) * c.count);
        if (!InSlab(c.items)) delete[] c.items;
        c.items = grown;
        c.length = c.count + capacity_;
    }
    c.items[c.count++] = item;
}

namespace {

// box(i, lo, hi) writes item i's box and tells whether the item is included.
// A box with a NaN or infinite side has no cell range: filing it would walk
// some four billion cells per axis, and its minimum would move the origin so
// far that the other boxes' ranges wrap and vanish.
template <int Dims, class Box>
inline __attribute__((always_inline)) bool TakeBox(Box& box, uint32_t i, float* lo, float* hi)
{
    if (!box(i, lo, hi)) return false;
    for (int a = 0; a < Dims; ++a)
        if (!std::isfinite(lo[a]) || !std::isfinite(hi[a])) return false;
    return true;
}

} // namespace

template <int Dims, class Box, class File>
void Voxel::Walk(uint32_t count, Box box, File file)
{
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    auto take = [&box, &lo, &hi](uint32_t i) { return TakeBox<Dims>(box, i, lo, hi); };
    float minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    for (uint32_t i = 0; i < count; ++i) {
        if (!take(i)) continue;
        for (int a = 0; a < Dims; ++a)
            if (lo[a] < minimum[a]) minimum[a] = lo[a];
    }
    for (int a = 0; a < Dims; ++a)
        origin_[a] = WrapSubtract(Truncate(minimum[a] / cellSize), 1);

    for (uint32_t i = 0; i < count; ++i) {
        if (!take(i)) continue;
        int64_t c0[3] = {0, 0, 0}, c1[3] = {0, 0, 0};
        for (int a = 0; a < Dims; ++a) {
            c0[a] = CellCoordinate(lo[a], a);
            c1[a] = CellCoordinate(hi[a], a);
        }
        if constexpr (Dims == 2) {
            for (int64_t cx = c0[0]; cx <= c1[0]; ++cx)
                for (int64_t cy = c0[1]; cy <= c1[1]; ++cy)
                    file(HashCoordinates2D(int32_t(cx), int32_t(cy)), i);
        } else {
            for (int64_t cx = c0[0]; cx <= c1[0]; ++cx)
                for (int64_t cy = c0[1]; cy <= c1[1]; ++cy)
                    for (int64_t cz = c0[2]; cz <= c1[2]; ++cz)
                        file(HashCoordinates3D(int32_t(cx), int32_t(cy), int32_t(cz)), i);
        }
    }
}

template <int Dims, class Box> void Voxel::Fill(uint32_t count, Box box)
{
    if (packed_) {
        // Back to one slab array per cell.
        for (uint32_t i = 0; i < slabCells_; ++i)
            cells_[i] = {slab_ + size_t(i) * capacity_, 0, capacity_};
        packed_ = false;
    }
    for (uint32_t c = 0; c < cellCount_; ++c)
        cells_[c].count = 0;
    Walk<Dims>(count, box, [this](uint32_t cell, uint32_t item) { Append(cell, item); });
}

namespace {

// A packed fill runs over fixed chunks of items and cells. Each block of
// items (one per thread of the team) first files its (cell, item) pairs by
// cell chunk, so a chunk's pairs lie block after block in item order; each
// cell chunk then sorts its own pairs by cell, stably, so every cell lists
// its items in filing order whatever the number of blocks. Only the pairs
// and a count per block and cell chunk are shared: no block keeps a count
// for every cell.
constexpr int64_t kPackItemChunk = 256;
constexpr int64_t kPackCellChunk = 1024;

} // namespace

template <class Box> void Voxel::Pack(uint32_t count, Box box)
{
    FreeGrownArrays();
    packed_ = true;
    auto take = [&box](uint32_t i, float* lo, float* hi) { return TakeBox<3>(box, i, lo, hi); };
    const int64_t chunks = (int64_t(count) + kPackItemChunk - 1) / kPackItemChunk;
    const int64_t cells = cellCount_;
    const int64_t cellChunks = (cells + kPackCellChunk - 1) / kPackCellChunk;
    const bool parallel = count >= ParallelLightLoopCount && !omp_in_parallel();
    const int threads = SimulationTeam();
    const int64_t blocks = parallel ? std::min(std::max(1, threads), 64) : 1;
    chunkMinimum_.resize(3 * size_t(chunks));
    cellChunkEntries_.resize(size_t(cellChunks));
    blockChunkEntries_.resize(size_t(blocks * cellChunks));
    uint32_t* base = slab_;
    size_t total = 0;
    packRanges_.resize(6 * size_t(count));
    int32_t* ranges = packRanges_.data();
    // The cells' entries in the slab, or in the spill when they outgrow it.
    const auto place = [this, &base](size_t entries) {
        if (entries <= size_t(cellCount_) * capacity_) return;
        if (entries > spillLength_) {
            // Room to spare, so a slowly growing total does not allocate every fill.
            delete[] spill_;
            spillLength_ = entries + entries / 2;
            spill_ = new uint32_t[spillLength_];
        }
        base = spill_;
    };
    // Calls file(cell, item) for the filings of the items of block b, in
    // order. The first walk keeps each item's cell range (an item left out
    // gets an empty one) for the second, which reads no box.
    const auto walkBlock = [&](int64_t b, bool first, auto&& file) {
        float lo[3], hi[3];
        const int64_t begin = int64_t(count) * b / blocks, end = int64_t(count) * (b + 1) / blocks;
        for (uint32_t i = uint32_t(begin); i < uint32_t(end); ++i) {
            int32_t* r = ranges + 6 * size_t(i);
            if (first) {
                if (take(i, lo, hi)) {
                    for (int a = 0; a < 3; ++a) {
                        r[2 * a] = CellCoordinate(lo[a], a);
                        r[2 * a + 1] = CellCoordinate(hi[a], a);
                    }
                } else {
                    r[0] = 1;
                    r[1] = 0;
                }
            }
            for (int64_t cx = r[0]; cx <= r[1]; ++cx)
                for (int64_t cy = r[2]; cy <= r[3]; ++cy)
                    for (int64_t cz = r[4]; cz <= r[5]; ++cz)
                        file(HashCoordinates3D(int32_t(cx), int32_t(cy), int32_t(cz)), i);
        }
    };

    if (blocks == 1) {
        // One block: a counting sort straight into the cells, without the
        // pairs and their sort by cell chunk; the same entries in the same
        // order.
        float lo[3], hi[3], minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
        for (uint32_t i = 0; i < count; ++i) {
            if (!take(i, lo, hi)) continue;
            for (int a = 0; a < 3; ++a)
                if (lo[a] < minimum[a]) minimum[a] = lo[a];
        }
        for (int a = 0; a < 3; ++a) origin_[a] = WrapSubtract(Truncate(minimum[a] / cellSize), 1);
        // Counted and placed through a count per cell, a quarter of a cell
        // record: the walks touch the cells at random, and the counts stay
        // in the cache where the records do not. The cells' records are
        // written once, in order, at the end.
        cellEntries_.assign(size_t(cells), 0);
        uint32_t* next = cellEntries_.data();
        walkBlock(0, true, [next](uint32_t cell, uint32_t) { ++next[cell]; });
        for (int64_t c = 0; c < cells; ++c) total += next[c];
        place(total);
        // Each cell's first entry, then past its last one (an entry's place
        // fits a count while the entries do).
        const bool narrow = total <= UINT32_MAX;
        size_t offset = 0;
        for (int64_t c = 0; c < cells; ++c) {
            CellArray& cell = cells_[c];
            cell.items = base + offset;
            cell.length = next[c];
            offset += next[c];
            if (narrow) next[c] = uint32_t(offset - cell.length);
            cell.count = narrow ? cell.length : 0;
        }
        if (narrow) {
            uint32_t* entries = base;
            walkBlock(0, false, [next, entries](uint32_t cell, uint32_t item) {
                entries[next[cell]++] = item;
            });
        } else {
            walkBlock(0, false, [this](uint32_t cell, uint32_t item) {
                CellArray& c = cells_[cell];
                c.items[c.count++] = item;
            });
        }
        packedEntries_ = base;
        packedCount_ = total;
        packedItems_ = count;
        packedCellSize_ = cellSize;
        return;
    }
#pragma omp parallel num_threads(threads) if (parallel)
    {
#pragma omp for schedule(static)
        for (int64_t k = 0; k < chunks; ++k) {
            float lo[3], hi[3], minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
            const uint32_t last = uint32_t(std::min<int64_t>(count, (k + 1) * kPackItemChunk));
            for (uint32_t i = uint32_t(k * kPackItemChunk); i < last; ++i) {
                if (!take(i, lo, hi)) continue;
                for (int a = 0; a < 3; ++a)
                    if (lo[a] < minimum[a]) minimum[a] = lo[a];
            }
            std::copy(minimum, minimum + 3, &chunkMinimum_[3 * size_t(k)]);
        }
#pragma omp single
        {
            // In chunk order, so a tie keeps the first item's value as one walk does.
            float minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
            for (int64_t k = 0; k < chunks; ++k)
                for (int a = 0; a < 3; ++a)
                    if (chunkMinimum_[3 * size_t(k) + a] < minimum[a])
                        minimum[a] = chunkMinimum_[3 * size_t(k) + a];
            for (int a = 0; a < 3; ++a)
                origin_[a] = WrapSubtract(Truncate(minimum[a] / cellSize), 1);
        }
#pragma omp for schedule(static)
        for (int64_t b = 0; b < blocks; ++b) {
            size_t* counts = blockChunkEntries_.data() + size_t(b * cellChunks);
            std::fill(counts, counts + cellChunks, size_t(0));
            walkBlock(b, true,
                      [counts](uint32_t cell, uint32_t) { ++counts[cell / kPackCellChunk]; });
        }
#pragma omp single
        {
            // Cell chunk after cell chunk, block after block within one.
            for (int64_t k = 0; k < cellChunks; ++k) {
                cellChunkEntries_[size_t(k)] = total;
                for (int64_t b = 0; b < blocks; ++b) {
                    size_t& slot = blockChunkEntries_[size_t(b * cellChunks + k)];
                    const size_t here = slot;
                    slot = total;
                    total += here;
                }
            }
            place(total);
            if (total > packPairs_.size()) packPairs_.resize(total + total / 2);
        }
#pragma omp for schedule(static)
        for (int64_t b = 0; b < blocks; ++b) {
            size_t* next = blockChunkEntries_.data() + size_t(b * cellChunks);
            uint64_t* pairs = packPairs_.data();
            walkBlock(b, false, [next, pairs](uint32_t cell, uint32_t item) {
                pairs[next[cell / kPackCellChunk]++] = uint64_t(cell) << 32 | item;
            });
        }
        // A cell chunk's entries take the places its pairs held.
#pragma omp for schedule(static)
        for (int64_t k = 0; k < cellChunks; ++k) {
            const size_t first = cellChunkEntries_[size_t(k)];
            const size_t last = k + 1 < cellChunks ? cellChunkEntries_[size_t(k + 1)] : total;
            const int64_t firstCell = k * kPackCellChunk;
            const int64_t lastCell = std::min(cells, firstCell + kPackCellChunk);
            const uint64_t* pairs = packPairs_.data();
            for (int64_t c = firstCell; c < lastCell; ++c) cells_[c].count = 0;
            for (size_t e = first; e < last; ++e) ++cells_[pairs[e] >> 32].count;
            size_t offset = first;
            for (int64_t c = firstCell; c < lastCell; ++c) {
                CellArray& cell = cells_[c];
                cell.items = base + offset;
                cell.length = cell.count;
                offset += cell.count;
                cell.count = 0;
            }
            for (size_t e = first; e < last; ++e) {
                CellArray& cell = cells_[pairs[e] >> 32];
                cell.items[cell.count++] = uint32_t(pairs[e]);
            }
        }
    }
    packedEntries_ = base;
    packedCount_ = total;
    packedItems_ = count;
    packedCellSize_ = cellSize;
}

void Voxel::InsertPoints2D(uint32_t count, const Vector2* points)
{
    kind_ = VertexItems;
    if (cellCount_ == 0 || count == 0) return;
    Fill<2>(count, [points](uint32_t i, float* lo, float* hi) {
        lo[0] = hi[0] = points[i].x;
        lo[1] = hi[1] = points[i].y;
        return true;
    });
}

void Voxel::InsertTriangles2D(const std::vector<MeshTriangleRecord>& boxes)
{
    kind_ = TriangleItems;
    if (cellCount_ == 0) return;
    Fill<2>(static_cast<uint32_t>(boxes.size()), [&boxes](uint32_t i, float* lo, float* hi) {
        lo[0] = boxes[i].boxMin.x;
        lo[1] = boxes[i].boxMin.y;
        hi[0] = boxes[i].boxMax.x;
        hi[1] = boxes[i].boxMax.y;
        return true;
    });
}

void Voxel::InsertBoxes2D(uint32_t count, const std::vector<Vector2>& minimum,
                          const std::vector<Vector2>& maximum)
{
    const size_t held = minimum.size() < maximum.size() ? minimum.size() : maximum.size();
    if (count > held) count = static_cast<uint32_t>(held);
    InsertStridedBoxes2D(count, minimum.data(), maximum.data(), sizeof(Vector2));
}

void Voxel::InsertStridedBoxes2D(uint32_t count, const Vector2* firstMin, const Vector2* firstMax,
                                 size_t stride)
{
    kind_ = TriangleItems;
    if (cellCount_ == 0) return;
    const char* lows = reinterpret_cast<const char*>(firstMin);
    const char* highs = reinterpret_cast<const char*>(firstMax);
    Fill<2>(count, [lows, highs, stride](uint32_t i, float* lo, float* hi) {
        const Vector2& a = *reinterpret_cast<const Vector2*>(lows + i * stride);
        const Vector2& b = *reinterpret_cast<const Vector2*>(highs + i * stride);
        lo[0] = a.x;
        lo[1] = a.y;
        hi[0] = b.x;
        hi[1] = b.y;
        return true;
    });
}

void Voxel::InsertTriangles3D(const std::vector<MeshTriangleBox3D>& boxes)
{
    // Also here: an unallocated grid has no cell to hash into.
    if (cellCount_ == 0) return;
    Fill<3>(static_cast<uint32_t>(boxes.size()), [&boxes](uint32_t i, float* lo, float* hi) {
        const MeshTriangleBox3D& b = boxes[i];
        lo[0] = b.boxMin.x;
        lo[1] = b.boxMin.y;
        lo[2] = b.boxMin.z;
        hi[0] = b.boxMax.x;
        hi[1] = b.boxMax.y;
        hi[2] = b.boxMax.z;
        return true;
    });
}

namespace {

// The box reader of the strided 3D inserts.
auto StridedBoxes3D(const Vector3* firstMin, const Vector3* firstMax, size_t stride,
                    const uint8_t* includeIfNonZero, const int32_t* includeIfPositive)
{
    const char* lows = reinterpret_cast<const char*>(firstMin);
    const char* highs = reinterpret_cast<const char*>(firstMax);
    return [=](uint32_t i, float* lo, float* hi) {
        if (includeIfNonZero && includeIfNonZero[i] == 0) return false;
        if (includeIfPositive && includeIfPositive[i] <= 0) return false;
        const Vector3& a = *reinterpret_cast<const Vector3*>(lows + i * stride);
        const Vector3& b = *reinterpret_cast<const Vector3*>(highs + i * stride);
        lo[0] = a.x;
        lo[1] = a.y;
        lo[2] = a.z;
        hi[0] = b.x;
        hi[1] = b.y;
        hi[2] = b.z;
        return true;
    };
}

} // namespace

void Voxel::InsertStridedBoxes3D(ItemKind itemKind, uint32_t count, const Vector3* firstMin,
                                 const Vector3* firstMax, size_t stride,
                                 const uint8_t* includeIfNonZero, const int32_t* includeIfPositive)
{
    kind_ = itemKind;
    if (cellCount_ == 0 || count == 0) return;
    Fill<3>(count, StridedBoxes3D(firstMin, firstMax, stride, includeIfNonZero, includeIfPositive));
}

void Voxel::PackStridedBoxes3D(ItemKind itemKind, uint32_t count, const Vector3* firstMin,
                               const Vector3* firstMax, size_t stride,
                               const uint8_t* includeIfNonZero, const int32_t* includeIfPositive)
{
    kind_ = itemKind;
    if (cellCount_ == 0) return;
    Pack(count, StridedBoxes3D(firstMin, firstMax, stride, includeIfNonZero, includeIfPositive));
}

} // namespace Sartorine
