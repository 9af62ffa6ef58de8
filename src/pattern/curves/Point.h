// Point: a 2D point of a pattern outline (corner, control point or sample) in
// shape coordinates (mm), with its graded positions. Not an element; held by
// PointLists (owning or not) or by value as a sample. GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class QPainter;

namespace Sartorine {

class XmlTextWriter;

class Element;
class RecordReader;
class RecordWriter;
struct DisplayStatePointLine;

class Point {
public:
    Point() = default;
    Point(const Point& other) = default;
    explicit Point(const Vector2& position);
    Point(const Vector2& position, bool selected, int64_t kind);
    Point(const Vector2& position, std::vector<Vector2>&& sizePositions);
    Point(const Vector2& position, bool selected, int64_t kind, std::vector<Vector2>&& sizePositions);
    // Reads one point record; use Read where the caller must know whether
    // the record was complete.
    Point(FILE* file, unsigned version);
    Point& operator=(const Point& other) = default;
    Point(Point&& other) noexcept = default;
    Point& operator=(Point&& other) noexcept = default;
    virtual ~Point();

    // Bound points (on an avatar or a shape's mesh) override these; for a
    // plain point they are neutral.
    virtual void UpdateBinding();
    virtual bool IsBound() const;
    virtual Element* GetOwner() const;
    virtual Vector2 GetWorldPosition2D() const;
    virtual Vector3 GetWorldPosition3D() const;
    virtual void EmitVertex2D() const;
    virtual void EmitVertex3D() const;

    // One GL point with the size and colour of the point's state.
    void DrawGL(const DisplayStatePointLine& style) const;
    // `colour` is the owning shape's RGB, components 0..1.
    void DrawPainter(QPainter& painter, const Vector3& colour) const;

    // Record forms: text up to version 49, binary from 50. Read resets the
    // flags and the kind and fails, leaving the point unchanged, on a record
    // cut short or a count the file cannot hold.
    bool Read(FILE* file, unsigned version);
    bool Read(RecordReader& in, unsigned version);
    void WriteBinary(RecordWriter& out) const;
    bool WriteBinary(FILE* file) const;
    // size: the size number whose position is written; -1 (or one the point
    // has no position for) writes the current one.
    void WriteXml(XmlTextWriter& writer, int size = -1) const;

    Vector2 position;
    int64_t kind = 0; // 0 corner; for a control point the curve type of its line
    bool selected = false;
    uint32_t index = 0; // position in its list (PointList::UpdateIndices)
    bool highlighted = false;
    std::vector<Vector2> sizePositions; // by size number; empty when ungraded
    // The edges of a trace of shapes from lines that end at the point
    // (indices into the trace's edge array, ascending).
    std::vector<int32_t> edgeIndices;
};

} // namespace Sartorine
