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
#include <type_traits>
#include <vector>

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

    // sum over the row's couplings of K (v_row - v_column).
    __attribute__((always_inline)) Vector3 CouplingProduct(uint32_t row, const Vector3* v) const
    {
        const Vector3 va = v[row];
        Vector3 w;
        for (uint32_t k = rowStart[row], e = rowStart[row + 1]; k < e; ++k)
            w += values[k].Apply(va - v[columns[k]]);
        if (dynamicCount) {
            for (uint32_t k = dynamicRowStart[row], e = dynamicRowStart[row + 1]; k < e; ++k) {
                const uint32_t s = dynamicEntries[k];
                w += dynamicValues[s].Apply(va - v[dynamicColumns[k]]);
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
    // Writes K of spring-table entry e into both of its rows.
    void SetEntry(uint32_t e, const Block6& k)
    {
        if (positionA[e] != NoPosition) values[positionA[e]] = k;
        if (positionB[e] != NoPosition) values[positionB[e]] = k;
    }

    uint32_t rowCount = 0;
    std::vector<uint32_t> rowStart;   // rowCount + 1
    std::vector<uint32_t> columns;    // per position
    std::vector<uint32_t> entries;    // the entry of each position, SecondEnd in row b
    std::vector<Block6> values;       // K per position
    std::vector<int32_t> positionA;   // per entry: its position in row a, or NoPosition
    std::vector<int32_t> positionB;

    uint32_t dynamicCount = 0;
    std::vector<Block6> dynamicValues; // K per dynamic spring, by capacity
    std::vector<uint32_t> dynamicRowStart;
    std::vector<uint32_t> dynamicColumns;
    std::vector<uint32_t> dynamicEntries;
};

} // namespace Sartorine
