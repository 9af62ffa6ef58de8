// ParametricLine: a stretch of a shape's outline from a place on a start line
// to a place on an end line, in a direction; base of the thick and seam
// lines. Holds no geometry: every position and length comes from the shape's
// current lines. Never owns its shape or lines; held by the seam containers
// that made it. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class Line;
class LineList;
class Pattern;
class Shape2D;
class Transformer;

class ParametricLine : public Element {
public:
    // (184, 38, 71) / 255, which new stretches take.
    static constexpr Vector3 DefaultColor{184.0f / 255.0f, 38.0f / 255.0f, 71.0f / 255.0f};

    ParametricLine() = default;
    ParametricLine(const ParametricLine&) = default;
    ParametricLine& operator=(const ParametricLine&) = default;

    bool IsSelected() override;
    void Select() override;
    void Deselect() override;

    // Every field back to its default, then the six values, then
    // NormalizeEnds.
    void Set(Shape2D* shape, Line* startLine, Line* endLine, float startT, float endT,
             bool forward);
    // The same, keeping colour, selection and WholeLoop.
    void Reposition(Shape2D* shape, Line* startLine, Line* endLine, float startT, float endT,
                    bool forward);
    // Moves the end; an end moved to another point makes coinciding ends
    // mean the whole outline again.
    void SetEnd(Line* line, float t);
    // Shifts the chosen ends by a list-parameter offset: wrapped on a closed
    // outline, held at 0 or 1 on an open one.
    void MoveEnds(bool moveStart, bool moveEnd, float offset);
    // An end at local 1 of its line while the stretch runs forward moves to
    // 0 of the next line, an end at 0 running backward to 1 of the previous
    // one, so that every end lies on the line it runs into.
    void NormalizeEnds();
    // This stretch on the copies: the shape at the source's place in the new
    // lists, the lines at the source's line indices. Colour, WholeLoop,
    // selection and the cached parameters keep their defaults.
    void CopyRemappedByPattern(const std::vector<Pattern*>& oldPatterns,
                               const ParametricLine& source,
                               const std::vector<Pattern*>& newPatterns);
    void CopyRemappedByShape(const std::vector<Shape2D*>& oldShapes, const ParametricLine& source,
                             Transformer* transformer, const std::vector<Shape2D*>& newShapes);
    // On a closed outline a forward start is never stored as 1 nor its end
    // as 0 (and the reverse running backward).
    void SetCachedStart(float listParameter);
    void SetCachedEnd(float listParameter);

    // Queries. With useCached the stored list parameters of the seam
    // pipeline are read instead of those of the lines.
    Pattern* GetPattern() const;
    bool IsValid(bool useCached = false) const;
    // What IsValid read, kept for a GetLength(false) after it: the pair
    // checks ask for both on every side.
    struct Reading {
        float s = 0.0f, e = 0.0f; // the ends IsValid took
        bool closed = false;
        bool onLines = false; // the ends are those on the lines, not the cached ones
    };
    bool IsValid(bool useCached, Reading& reading) const;
    // GetLength(false) of a stretch IsValid found valid with this reading.
    float LengthAfter(const Reading& reading) const;
    bool IsWholeOutline(bool useCached = false) const;
    // Share of the outline covered, 0..1.
    float GetFraction(bool useCached = false) const;
    // Millimetres along the outline.
    float GetLength(bool useCached = false) const;
    // Distance from `from` to `to` in the direction, wrapped into 0..1.
    static float ParameterSpan(float from, float to, bool forward);
    // The list parameter at a fraction 0..1 of the stretch.
    float ToListParameter(float fraction, bool useCached = false) const;
    bool ContainsParameter(float listParameter, bool inclusive, bool useCached = false) const;
    // The ends and the closed and whole-outline states read once, for
    // callers that test many parameters against one stretch; Contains
    // answers as ContainsParameter does.
    struct Span {
        float s = 0.0f, e = 0.0f;
        bool forward = true, closed = false, whole = false;
        // Inline: every segment of a seam walk and every line of a shape
        // under a seam are tested.
        bool Contains(float listParameter, bool inclusive) const
        {
            if (whole) return true;
            if (Within(listParameter, inclusive)) return true;
            if (!inclusive || !closed) return false;
            if (listParameter == 0.0f) return Within(1.0f, inclusive);
            if (listParameter == 1.0f) return Within(0.0f, inclusive);
            return false;
        }
        // The test on the parameter as it stands, 0 and 1 of a closed outline
        // not taken for each other.
        bool Within(float v, bool inclusive) const
        {
            if (inclusive) {
                if (forward) return s > e ? (v >= s || v <= e) : (s <= v && v <= e);
                return s < e ? (v >= e || v <= s) : (e <= v && v <= s);
            }
            if (forward) return s > e ? (v > s || v < e) : (s < v && v < e);
            return s < e ? (v > e || v < s) : (e < v && v < s);
        }
    };
    Span GetSpan(bool useCached = false) const;
    // Overlap tests of the seam checks, ends excluded; false across shapes.
    bool Overlaps(const ParametricLine* other, bool useCached) const;
    // Both ends and their mean lie on the seam line, ends included.
    bool LiesWithin(const ParametricLine* seamLine) const;
    // Lists this stretch on every outline line whose start or end lies on it.
    void AttachToLines();
    // Shape coordinates.
    Vector2 GetPointAt(float fraction) const;
    // 0 the start, 1 the end; shape coordinates, (0, 0) without its line.
    Vector2 GetEndPoint(int which) const;
    // The line and local parameter at a distance in world millimetres from
    // the start, in the stretch's direction, wrapping round the outline.
    Line* FindLineAtDistance(float distance, Line*& outLine, float& outT) const;
    // The position on the owning pattern's simulated mesh and the two mesh
    // vertices of the edge holding it.
    bool GetPoint3DAt(float listParameter, Vector3& outPosition, uint32_t& outVertexA,
                      uint32_t& outVertexB) const;
    // 1 near the start, 2 near the end, 3 on the stretch, 0 elsewhere.
    int HitTestEnds(const Vector2& worldPoint, float listParameter, float radius) const;
    bool EndsInsideRect(const Vector2& min, const Vector2& max) const;

    // The mesh-vertex edge of `line` holding local parameter t, and the
    // fraction along it.
    static unsigned FindSampleSegment(float t, const Line& line);
    static float SampleSegmentFraction(unsigned segment, const Line& line, float t);

    // GL drawing, the context current. Draw2D in the pattern window;
    // Draw3D on the simulated mesh, colours and widths set by the caller.
    void Draw2D(float startPointSize, float endPointSize, const Vector3& startColor,
                const Vector3& endColor, float lineWidth, const Vector3& lineColor,
                float alpha) const;
    void Draw3D() const;

    // The record: depth, path to the shape, colour, line indices, local
    // parameters, direction. Only stretches on a pattern or an inner shape
    // of one are written.
    bool WriteBinary(FILE* file) const;
    // Text form up to version 49, binary from 50; the patterns are the
    // container's children from patternIndexBase on. A damaged record (cut,
    // depth 0 or above 2, an index outside its list, a local parameter
    // outside 0..1) gives false and leaves the stretch as it was.
    bool Read(FILE* file, unsigned version, Transformer* container, unsigned patternIndexBase);
    // The binary record on a known shape; the stored path is skipped.
    bool ReadBinaryOnShape(FILE* file, unsigned version, Shape2D* shape);
    // The same against an outline the shape is about to take (a shape
    // record still being read); the shape is not touched.
    bool ReadBinaryOnLines(FILE* file, unsigned version, Shape2D* shape, const LineList& lines);
    // Reads past one binary record without a shape to take it; false when it
    // is cut or its path is not one a writer makes.
    static bool SkipBinary(FILE* file);

    Shape2D* OwnerShape = nullptr;
    Line* StartLine = nullptr;
    Line* EndLine = nullptr;
    float StartT = 0.0f;
    float EndT = 0.0f;
    bool Forward = false;
    Vector3 Color = DefaultColor;
    uint32_t SelectedPart = 0; // 1 start, 2 end, 3 whole stretch
    bool WholeLoop = true;     // coinciding ends: whole closed outline, else empty
    float CachedStart = 0.0f;
    float CachedEnd = 0.0f;

protected:
    // The stretch fields back to their defaults; the element part stays.
    void ResetStretch();
    // s and e: cached, or from the lines (0 without a line).
    void GetEnds(bool useCached, float& s, float& e) const;
    bool IsOutlineClosed() const;
    // IsValid on ends already read; closed: the owner's outline is closed.
    bool IsValidBetween(float s, float e, bool closed) const;
    // IsValidBetween but for the owner pattern's search.
    bool SpansBetween(float s, float e, bool closed) const;
};

// The editor's selection toggle: a selected stretch is deselected, another
// gets SelectedPart 3 without the element's selected flag.
void ToggleParametricLineSelection(const std::vector<ParametricLine*>& lines);

} // namespace Sartorine
