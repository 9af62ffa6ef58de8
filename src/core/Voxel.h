// Voxel: the spatial hash grid. A fixed number of cells (hash buckets), each a
// list of the indices of the items whose boxes overlap it; it never
// stores geometry, so every query tests its candidates exactly. Owned by value
// by the meshes and editors that fill it. Filled from one thread (a packed
// fill of many items shares its work out among an OpenMP team, with the same
// result on any team); a filled grid may be read from many threads at once.
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Sartorine {

// One triangle of a pattern's 2D mesh with its box, the item the 2D
// triangle grid files (InsertTriangles2D): the triangle number, its corners,
// its box grown by 1 mm, and the visit mark of the searches (the stitch
// mapper leaves it at 0 between queries).
struct MeshTriangleRecord {
    int32_t triangle = 0;
    uint32_t vertices[3] = {0, 0, 0};
    Vector2 boxMin; // millimetres, pattern space
    Vector2 boxMax;
    int32_t visitMark = 0; // scratch of the searches that walk the grid
};
static_assert(sizeof(MeshTriangleRecord) == 36, "one 36-byte record per triangle");

// One skin triangle with its box, filed by the avatar tool that finds the
// skin triangle nearest to each of its points. It lives here because that
// tool is a window of the program and the grid must not reach into them.
struct MeshTriangleBox3D {
    uint32_t triangle = 0;
    Vector3 boxMin; // mm
    Vector3 boxMax;
};

// Candidate test of the cell count rule: false for even numbers and
// multiples of 3 (so 2 and 3 fail and 1 passes), else trial division.
bool IsPrimeCandidate(uint32_t x);
// The candidate nearest to n; a tie goes to the larger one.
uint32_t NearestPrime(uint32_t n);

class Voxel {
public:
    // What the last insert filed; searches check it before they query.
    enum ItemKind : int { NoItems = -1, VertexItems = 0, EdgeItems = 1, TriangleItems = 2 };

    Voxel() = default;
    Voxel(const Voxel&) = delete;
    Voxel& operator=(const Voxel&) = delete;
    virtual ~Voxel();

    // NearestPrime(requestedCells) cells, each with an array of capacity
    // entries and a count of 0. Arrays of an earlier Allocate are freed
    // first. The cell size is the owner's to set before inserting.
    void Allocate(uint32_t requestedCells, uint32_t capacity);
    // As Allocate for a grid refilled again and again (one item set after
    // another): with the same capacity and no more cells than the records
    // it holds, the cell records and every cell's array, grown ones too,
    // are kept and nothing is allocated. The next insert files what it
    // would after Allocate; only ArrayLength may be larger.
    void AllocateKept(uint32_t requestedCells, uint32_t capacity);
    // Frees every array; afterwards the grid is empty (no cells, capacity 0).
    void Release();

    // Cell coordinate of a value on one axis (0 x, 1 y, 2 z) under the origin
    // of the last insertion: trunc(v / cellSize) - origin, wrapping in 32 bits.
    // Inline: every query and insert computes six.
    int32_t CellCoordinate(float v, int axis) const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(Truncate(v / cellSize)) -
                                    static_cast<uint32_t>(origin_[axis]));
    }
    // Cell of integer cell coordinates. The coordinates wrap in unsigned
    // 32-bit arithmetic, so negative ones are as valid as positive ones.
    uint32_t HashCoordinates2D(int32_t cx, int32_t cy) const
    {
        return Remainder((static_cast<uint32_t>(cx) + 177573u) * 33u + static_cast<uint32_t>(cy));
    }
    uint32_t HashCoordinates3D(int32_t cx, int32_t cy, int32_t cz) const
    {
        return Remainder(3625334849u * static_cast<uint32_t>(cy) -
                         1918454973u * static_cast<uint32_t>(cx) -
                         887442657u * static_cast<uint32_t>(cz));
    }
    // Cell of a point; insertions and queries both go through these.
    uint32_t CellIndex2D(float x, float y) const
    {
        return HashCoordinates2D(CellCoordinate(x, 0), CellCoordinate(y, 1));
    }
    uint32_t CellIndex3D(float x, float y, float z) const
    {
        return HashCoordinates3D(CellCoordinate(x, 0), CellCoordinate(y, 1), CellCoordinate(z, 2));
    }

    // Each insertion sets the origin from its included items, empties every
    // cell (keeping the arrays) and files every included item, by its index
    // in the caller's array, in every cell its box overlaps, in index order.
    void InsertPoints2D(uint32_t count, const Vector2* points);
    void InsertTriangles2D(const std::vector<MeshTriangleRecord>& boxes);
    void InsertTriangles3D(const std::vector<MeshTriangleBox3D>& boxes);
    // 3D boxes kept inside the caller's records: item i's corners lie at
    // i * stride bytes after the first ones. Without filters every item;
    // with them only items whose byte is not 0 and whose value is above 0.
    // Sets the kind even when there is nothing to file.
    void InsertStridedBoxes3D(ItemKind itemKind, uint32_t count, const Vector3* firstMin,
                              const Vector3* firstMax, size_t stride,
                              const uint8_t* includeIfNonZero = nullptr,
                              const int32_t* includeIfPositive = nullptr);
    // Files the same entries, in the same order per cell, as
    // InsertStridedBoxes3D, but packs the cells one after another into one
    // array kept across fills (the allocated arrays while they hold them
    // all), so a refill allocates only when it holds more entries than the
    // allocated arrays and every earlier fill. A fill of nothing empties
    // every cell. Until the next other insert a cell's array length is its
    // count.
    void PackStridedBoxes3D(ItemKind itemKind, uint32_t count, const Vector3* firstMin,
                            const Vector3* firstMax, size_t stride,
                            const uint8_t* includeIfNonZero = nullptr,
                            const int32_t* includeIfPositive = nullptr);
    // Item i has the box (minimum[i], maximum[i]); the count is cut to the
    // shorter vector. A box whose maximum lies below its minimum on an axis
    // is filed nowhere, though its minimum still sets the origin.
    void InsertBoxes2D(uint32_t count, const std::vector<Vector2>& minimum,
                       const std::vector<Vector2>& maximum);

    // Calls visit(items, count) for every cell of the cell range of the box,
    // x outermost; a cell reached twice through the hash is visited twice.
    template <class Visit>
    void ForEachCell2D(const Vector2& boxMin, const Vector2& boxMax, Visit&& visit) const;
    template <class Visit>
    void ForEachCell3D(const Vector3& boxMin, const Vector3& boxMax, Visit&& visit) const;

    uint32_t CellCount() const { return cellCount_; }
    uint32_t Capacity() const { return capacity_; }
    uint32_t Count(uint32_t cell) const { return cells_[cell].count; }
    const uint32_t* Items(uint32_t cell) const { return cells_[cell].items; }
    // Entries the cell's array has room for.
    uint32_t ArrayLength(uint32_t cell) const { return cells_[cell].length; }
    int32_t Origin(int axis) const { return origin_[axis]; }
    // After a packed fill: every cell's entries, cell after cell, so that a
    // cell's items start at Items(cell) - PackedEntries() in it; null
    // otherwise. Lets a caller keep per-entry data beside the grid.
    const uint32_t* PackedEntries() const { return packed_ ? packedEntries_ : nullptr; }
    size_t PackedEntryCount() const { return packed_ ? packedCount_ : 0; }
    // After a packed fill, while the cell size is the one it filed with: per
    // item of it (PackedItemCount of them) its cell range as CellCoordinate
    // gives it, x lowest and highest, then y, then z; null otherwise. An item
    // left out has an empty x range and nothing else set. Spares a search
    // over the cells the divisions of every item's cells.
    const int32_t* PackedRanges() const
    {
        return packed_ && cellSize == packedCellSize_ ? packRanges_.data() : nullptr;
    }
    uint32_t PackedItemCount() const { return packed_ ? packedItems_ : 0; }
    ItemKind Kind() const { return kind_; }
    // The grid has cells and its last insert filed items of this kind; a
    // grid that was never allocated holds nothing to search.
    bool Holds(ItemKind itemKind) const { return kind_ == itemKind && cellCount_ > 0; }

    float cellSize = 0.0f; // in the items' length unit

protected:
    // 2D boxes kept inside the caller's records: item i's corners lie at
    // i * stride bytes after the first ones.
    void InsertStridedBoxes2D(uint32_t count, const Vector2* firstMin, const Vector2* firstMax,
                              size_t stride);

private:
    // a % cellCount_ by one multiplication against the kept reciprocal
    // (Lemire's remainder, exact for every 32-bit a and cell count): every
    // insert and query hashes each cell it touches.
    uint32_t Remainder(uint32_t a) const
    {
        const uint64_t low = remainderFactor_ * a;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * cellCount_) >> 64);
    }
    // trunc toward zero, saturating instead of overflowing (NaN gives INT_MIN).
    static int32_t Truncate(float q)
    {
        if (q >= 2147483648.0f) return INT32_MAX;
        if (q > -2147483648.0f) return static_cast<int32_t>(q);
        return INT32_MIN;
    }
    // Sets the origin (unless told not to) and calls file(cell, item) for
    // every cell of every included item, items in index order.
    template <int Dims, class Box, class File>
    void Walk(uint32_t count, Box box, File file);
    template <int Dims, class Box> void Fill(uint32_t count, Box box);
    template <class Box> void Pack(uint32_t count, Box box);
    void Append(uint32_t cell, uint32_t item);
    void FreeGrownArrays();

    // One record per cell, so filing an item touches one record and the
    // array. The length is kept so that a refill reuses a grown array
    // instead of growing it again.
    struct CellArray {
        uint32_t* items;
        uint32_t count;
        uint32_t length;
    };
    bool InSlab(const uint32_t* items) const;

    CellArray* cells_ = nullptr;
    // The first array of every cell, carved from one block; arrays that
    // outgrow it are allocated on their own.
    uint32_t* slab_ = nullptr;
    uint32_t cellCount_ = 0;
    // Cell records and slab arrays held: cellCount_ after Allocate, possibly
    // more after AllocateKept.
    uint32_t slabCells_ = 0;
    uint64_t remainderFactor_ = 0; // 2^64 / cellCount_, rounded up (0 for one cell)
    uint32_t capacity_ = 0;
    int32_t origin_[3] = {0, 0, 0};
    ItemKind kind_ = NoItems;

    // The packed layout: the cells point into the slab, or into the spill
    // when their entries outgrow it.
    bool packed_ = false;
    uint32_t* spill_ = nullptr;
    size_t spillLength_ = 0;
    const uint32_t* packedEntries_ = nullptr;
    size_t packedCount_ = 0;
    uint32_t packedItems_ = 0;
    float packedCellSize_ = 0.0f;
    // Scratch of the packed fill, kept so a refill allocates nothing: per
    // item chunk its smallest corner, per block of items and cell chunk the
    // block's count and then its next place, per cell chunk its first entry,
    // the (cell, item) pairs sorted by cell chunk and each item's cell range.
    std::vector<float> chunkMinimum_;
    std::vector<size_t> blockChunkEntries_;
    std::vector<size_t> cellChunkEntries_;
    std::vector<uint64_t> packPairs_;
    std::vector<int32_t> packRanges_; // per item its cell range, x, y, z each lowest then highest
    std::vector<uint32_t> cellEntries_; // per cell its count, then its next place (one block)
};

template <class Visit>
void Voxel::ForEachCell2D(const Vector2& boxMin, const Vector2& boxMax, Visit&& visit) const
{
    if (cellCount_ == 0) return;
    const int64_t x0 = CellCoordinate(boxMin.x, 0), x1 = CellCoordinate(boxMax.x, 0);
    const int64_t y0 = CellCoordinate(boxMin.y, 1), y1 = CellCoordinate(boxMax.y, 1);
    for (int64_t cx = x0; cx <= x1; ++cx)
        for (int64_t cy = y0; cy <= y1; ++cy) {
            const uint32_t cell =
                HashCoordinates2D(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
            visit(cells_[cell].items, cells_[cell].count);
        }
}

template <class Visit>
void Voxel::ForEachCell3D(const Vector3& boxMin, const Vector3& boxMax, Visit&& visit) const
{
    if (cellCount_ == 0) return;
    const int64_t x0 = CellCoordinate(boxMin.x, 0), x1 = CellCoordinate(boxMax.x, 0);
    const int64_t y0 = CellCoordinate(boxMin.y, 1), y1 = CellCoordinate(boxMax.y, 1);
    const int64_t z0 = CellCoordinate(boxMin.z, 2), z1 = CellCoordinate(boxMax.z, 2);
    for (int64_t cx = x0; cx <= x1; ++cx)
        for (int64_t cy = y0; cy <= y1; ++cy)
            for (int64_t cz = z0; cz <= z1; ++cz) {
                const uint32_t cell = HashCoordinates3D(static_cast<int32_t>(cx),
                                                        static_cast<int32_t>(cy),
                                                        static_cast<int32_t>(cz));
                visit(cells_[cell].items, cells_[cell].count);
            }
}

} // namespace Sartorine
