// Segment: a stretch of a shape's outline between two break parameters, with
// the mesh points the mesher gives it and the boundary points on it in
// outline order. Held (owned) by its shape's segment list; owns its entries,
// never their points. GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "pattern/seams/UBP.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Line;
class Pattern;
class SegmentSet;
class Shape2D;

class Segment {
public:
    // A shape's segments are made together: the pool's slabs keep them side
    // by side.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    // In point mode the range stays 0..1 without mesh points (the extent is
    // then that of the entries); the middle line is still found at the middle
    // of start..end. density: mesh points per millimetre.
    Segment(float start, float end, bool orientation, Pattern* ownerPattern, Shape2D* shape,
            bool pointMode, bool segmentFlag, float density);
    // As newly made with these arguments, keeping the storage of its lists.
    void Reset(float start, float end, bool orientation, Pattern* ownerPattern, Shape2D* shape,
               bool pointMode, bool segmentFlag, float density);
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;
    virtual ~Segment();

    // Millimetres along the shape's outline.
    float GetLength() const;
    // Mesh point i (0-based) of the PointCount points spread evenly inside.
    Vector2 GetPointAt(unsigned i) const;
    int32_t GetPointIndex(unsigned k) const;
    // List parameters of the first and last entry.
    float GetFirstPoint() const;
    float GetLastPoint() const;
    // Smallest gap between mesh points, or between consecutive entries (at
    // their representatives' positions).
    float GetMinPointSpacing(bool useEntries) const;
    // Position at list parameter p, between the entries around it.
    Vector2 GetPositionAt(float p) const;

    // What the walks over every segment read comes first, on the block's
    // first cache line.
    UBPOnSegmentList Entries{true};
    float StartListParameter = 0.0f;
    float EndListParameter = 1.0f;
    SegmentSet* ContainingSet = nullptr;
    uint32_t PointCount = 0;
    bool Orientation = true;
    bool SegmentFlag = false;
    Line* MidLine = nullptr;
    Pattern* OwnerPattern = nullptr;
    Shape2D* OutlineShape = nullptr;
    std::vector<int32_t> MeshPointIndices;
    // Made-order number: sets list their segments the same way every run.
    uint64_t Serial = 0;
};

} // namespace Sartorine
