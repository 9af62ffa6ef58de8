// LineEdge: one straight piece of an outline line, with the 2D box that the
// edge grids file it by and the tests the junction search makes between a
// line end and the pieces near it. Plain value held in vectors by the
// editors that build them; GUI thread.
#pragma once

#include "core/Matrix3.h"
#include "core/Vector2.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Element;
class Line;
class LineList;
class Point;
class Shape2D;

struct LineEdge {
    // The piece from `from` to `to` (Points of the shape's line) at world
    // positions under the matrix, its box around them.
    static LineEdge Piece(Shape2D* shape, Line* line, LineList* lines, const Matrix3& matrix,
                          uint32_t lineIndex, uint8_t boundary, int32_t index, Point* from,
                          Point* to, float t0, float t1, bool first, bool last);
    // The far ends of the two lines that meet at an end of this piece's line
    // (its start with atStart, else its end): V1 ends the line before that
    // end in list order, V2 the line after it; null where there is none.
    void GetFarEnds(bool atStart, const Point*& v1, const Point*& v2) const;
    // A start or end Point of c's line is a far end at u's line end.
    static bool TouchesLinesAround(const LineEdge& c, const LineEdge& u, bool uAtStart);
    // A far end at c's line end (start with cAtStart) is a far end at u's.
    static bool SharesCornerWith(const LineEdge& c, bool cAtStart, const LineEdge& u,
                                 bool uAtStart);
    // p, u's line end, is nearer to q than the far ends there: |V1 - q| >
    // |p - q| and |V2 - q| >= |p - q| where they exist (world, u's matrix).
    static bool IsNearerThanNeighbours(const LineEdge& u, bool uAtStart, const Vector2& q,
                                       const Vector2& p);
    // Distance along the outline (mm) between two local parameters of this
    // piece's line.
    float DistanceAlong(float t, float u) const;
    // A break point of the line (start, end or a break parameter) lies within
    // `tolerance` along the outline of local parameter t.
    bool IsNearBreakPoint(float t, float tolerance) const;
    // The line's break point nearest t along the outline: start, then end
    // (winning a tie), then any break parameter strictly nearer. True when it
    // lies within the tolerance.
    bool FindNearestBreakPoint(float t, float tolerance, float& nearest) const;
    // The world position of the end Point a's line shares with b's line
    // (start when a's start is one of b's ends); for lists of one or two
    // lines, the end nearer t by the piece's own parameters.
    static Vector2 GetJoinPoint(const LineEdge& a, const LineEdge& b, float t);
    static bool JoinIsAtLineStart(const LineEdge& a, const LineEdge& b, float t);
    // World position of one of the line's end Points.
    Vector2 LineEndPosition(bool atStart) const;
    // The two lines hold a common end Point.
    static bool LinesShareEndPoint(const Line& a, const Line& b);

    // --- The trace of shapes from lines (LineEdgeTrace.cpp). The chain
    // toward the start is the previous line and this one, toward the end
    // this line and the next. GetChainStart and GetChainEnd answer its first
    // and last outer end in world coordinates; false and (0, 0) without the
    // previous or next line.
    bool GetChainStart(bool towardStart, Vector2& position) const;
    bool GetChainEnd(bool towardStart, Vector2& position) const;
    // The point nearest the world position, strictly within the radius (the
    // first of equal ones): the piece's ends, then the line's points by
    // index (start, control points, end), and only when none is near, the
    // points the trace attached along the line. Null when none is.
    Point* FindPointNear(const Vector2& position, float radius) const;
    // `keep` takes `remove`'s place in every edge of the array that ends at
    // it (those `remove` lists, and this one), in their lines' ends,
    // control points and attached points; `keep` then lists those edges too
    // (ascending, each once). `remove` is not deleted.
    void ReplacePoint(std::vector<LineEdge>& edges, Point* keep, Point* remove) const;
    // Attaches the point along the line, keeping the attached points in
    // order along it; nothing when it is already attached or, on a piece at
    // a line end, when it is one of the line's ends or within the tolerance
    // of one (local coordinates).
    void AttachPoint(Point* point, float tolerance) const;

    Vector2 from; // world start of the piece, mm
    Vector2 to;   // world end
    int32_t index = 0;
    Vector2 boxMin; // mm
    Vector2 boxMax;
    uint8_t boundary = 0;   // 1 on pattern outlines and holes
    int32_t visitMark = -1; // scratch of the pair walks
    Point* start = nullptr;
    Point* end = nullptr;
    Line* line = nullptr;
    LineList* lines = nullptr;
    uint32_t lineIndex = 0;
    Element* owner = nullptr;
    Shape2D* shape = nullptr;
    float t0 = 0.0f; // local parameters of the piece's ends on the line
    float t1 = 1.0f;
    Matrix3 matrix; // the shape's world matrix
    bool firstPiece = false;
    bool lastPiece = false;
    int32_t movingEnds = 4;
};

} // namespace Sartorine
