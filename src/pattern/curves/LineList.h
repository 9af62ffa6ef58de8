// LineList: the ordered lines of one outline, sharing end points; measures and
// parameterises the outline by length. Owns its lines when its flag says so,
// never `points`. GUI thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/SuperVector.h"
#include "pattern/curves/Line.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class QPointF;

namespace Sartorine {

class XmlTextWriter;

class Shape2D;
struct GradedLineRecord;
class ShapeGeometrySnapshot;

class LineList : public SelectionVector<Line*> {
public:
    LineList() = default;
    ~LineList() override = default;

    // True when the first line starts at the Point where the last one ends;
    // an empty list fails the internal check.
    bool IsClosed() const;
    // The first line with a selected end or control point, or null.
    Line* FindFirstLineWithSelectedPoint() const;

    float GetLength(const Matrix3& transform) const;
    void UpdateParameters(const Matrix3& transform);
    // UpdateCurves then UpdateParameters in one walk of the lines: a line's
    // samples and length depend on that line alone.
    void UpdateCurvesAndParameters(const Matrix3& transform);
    // The line holding list parameter x and the local parameter there.
    Line* FindLineAt(float x, float& local) const;
    // b - a, on a closed list wrapped into (-0.5, 0.5).
    float ParameterDifference(float a, float b) const;
    // Signed length along the outline from (A, a) to (B, b).
    float DistanceAlong(const Line& lineA, float a, const Line& lineB, float b) const;
    // Snaps t to an end of `line` or to a candidate parameter on it that lies
    // within `tolerance` millimetres along the outline.
    void FindNearestParameter(const Line& line, float& t, const std::vector<Line*>& candidateLines,
                              const std::vector<float>& candidateParameters, float tolerance,
                              bool endsFirst) const;
    // The seam tools' snap of a seam end: the same rule with the candidates
    // first in the argument order.
    void SnapParameter(const std::vector<Line*>& candidateLines,
                       const std::vector<float>& candidateParameters, const Line& line, float& t,
                       float tolerance, bool endsFirst) const
    {
        FindNearestParameter(line, t, candidateLines, candidateParameters, tolerance, endsFirst);
    }

    Line* FindNearestLine(const Vector2& point, Vector2& nearest, float& local) const;
    Line* FindNearestControlPointLine(const Vector2& point);
    Line* GetPreviousLine(unsigned i) const;
    Line* GetNextLine(unsigned i) const;
    Line* FindLineEndingAt(const Point* point) const;
    Line* FindLineStartingAt(const Point* point) const;
    // Some line runs from `from` to `to` (these very points).
    bool HasLineFromTo(const Point* from, const Point* to) const;
    // The position of the first line starting at the point; -1 when none.
    int IndexOfLineStartingAt(const Point* point) const;
    bool AreAllSelected() const;
    // Every line, its curve-edit flag and its control points unselected.
    void ClearSelection();
    bool FindDegenerateLine(unsigned& lineNumber) const;
    unsigned GetPolylinePointCount() const;
    // `out` holds GetPolylinePointCount() entries.
    void FillPolyline(QPointF* out) const;

    bool FindMeshVertex(uint32_t vertex, unsigned& lineNumber, unsigned& position) const;
    bool GetPreviousMeshVertex(uint32_t vertex, uint32_t& previous) const;
    bool GetNextMeshVertex(uint32_t vertex, uint32_t& next) const;
    // The same from a known place (line, position) of a vertex list, without
    // the search.
    bool GetPreviousMeshVertexAt(unsigned lineNumber, unsigned position, uint32_t& previous) const;
    bool GetNextMeshVertexAt(unsigned lineNumber, unsigned position, uint32_t& next) const;
    bool IsNextMeshVertexUnflagged(unsigned lineNumber, unsigned position) const;
    void ClearDerivedData();

    void UpdateIndices();
    void UpdateCurves();
    // Becomes a non-owning view of the other list's selected lines.
    void CopySelectedLines(const LineList& other);
    // Replaces the content by copies of the other list's lines whose end
    // points are the points of `points` at the same indices.
    void CopyFrom(const LineList& other, PointList* points);

    // One new line per graded record; the records name consecutive runs of
    // `shapePoints`. False, appending nothing, when a record's points run
    // past the list.
    bool AppendFromLineRecords(const std::vector<GradedLineRecord>& records,
                               PointList& shapePoints, bool closed,
                               const ElementIdentity& shapeIdentity);
    // Rebuilds the lines for size number `size`, reusing every line whose
    // identity matches a record and adding the outline points to the shape
    // as it goes; each reused line's former state goes to `snapshot`. Lines
    // that match no record leave the list undeleted (the caller keeps them).
    // False, changing nothing, for an empty record, a size past a point's
    // graded positions, or a line that would start at a point never made.
    bool RebuildFromLineRecords(const std::vector<GradedLineRecord>& records, Shape2D& shape,
                                bool closed, bool& newLineMade, ShapeGeometrySnapshot& snapshot,
                                unsigned size);

    // Records: text up to version 49, binary from 50. Read replaces the
    // content (deleting the old lines) only when every line was read.
    bool Read(FILE* file, unsigned version, const PointList& points, int ownerId);
    bool WriteBinary(FILE* file) const;
    // One "Point" element per control point, line by line.
    void WritePointsXml(XmlTextWriter& writer, int size = -1) const;

    PointList* points = nullptr;
    float totalLength = 0.0f;
    float boundaryLength = 0.0f;

private:
    void Measure(const Matrix3& transform, bool resample);
};

} // namespace Sartorine
