// Measure: the base of the measures a user takes on the avatar's skin (tape,
// circumference, height). Each keeps its path twice: "Surface" follows the
// skin, "Basic" is the taut tape spanned over the hollows. The geometry works
// on the avatar's current skinned mesh (positions, vertex normals, triangle
// indices); a null mesh makes every mesh operation do nothing. GUI thread
// only.
#pragma once

#include "core/Element.h"
#include "core/Vector3.h"
#include "meshing/Mesh2D.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class Mesh;

// Where a point sits on a mesh; the binding record of generated meshes. The
// first word holds the triangle index, the last the flag (all bits set while
// unset). Measures carry the flag but never read or store it.
using SurfacePoint = MeshBinding;
inline uint32_t SurfaceTriangle(const SurfacePoint& p) { return uint32_t(p.hostVertex); }
inline void SetSurfaceTriangle(SurfacePoint& p, uint32_t triangle) { p.hostVertex = int32_t(triangle); }
constexpr uint32_t kUnsetSurfaceTriangle = 0xFFFFFFFFu;

class MeasurePoint {
public:
    MeasurePoint();
    virtual ~MeasurePoint() = default;
    MeasurePoint(const MeasurePoint&) = default;
    MeasurePoint& operator=(const MeasurePoint&) = default;

    // Follows the mesh's current corners of the stored triangle (not the
    // stored corner indices); a triangle past the mesh leaves the point.
    void UpdatePosition(const Mesh* mesh);

    Vector3 position;
    Vector3 normal;
    SurfacePoint surfacePoint;
};

// Position of sp on the mesh and the normalised sum of its triangle's vertex
// normals ((1, 0, 0) when that sum vanishes); out's surface point is kept.
// The triangle is trusted: callers check it against the mesh first.
void MakeMeasurePoint(const Mesh* mesh, const SurfacePoint& sp, MeasurePoint& out);

class MeasurePointList {
public:
    virtual ~MeasurePointList() = default;
    MeasurePointList() = default;
    MeasurePointList(const MeasurePointList&) = default;
    MeasurePointList& operator=(const MeasurePointList&) = default;

    // Polyline length; 0 for fewer than two points.
    float GetLength() const;

    std::vector<MeasurePoint> points;
};

// Whether barycentric weights place a point within a triangle's size of
// its triangle: each in [-1, 2]. A file's weights far outside put its points
// far off the skin, where the plane cuts overflow.
bool WeightsNearTriangle(const float weights[3]);

// Whether u lies in [0, 1]; point = (1 - u) a + u b on the plane n.x + d = 0.
bool IntersectEdgeWithPlane(const Vector3& n, float d, const Vector3& a, const Vector3& b,
                            Vector3& point, float& u);

class Measure : public Element {
public:
    enum Path { Basic = 0, Surface = 1 };

    Measure();
    ~Measure() override = default;
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    virtual void MeasureToPoint(const Mesh* mesh, MeasurePoint point, const SurfacePoint& at) {}
    virtual void Remeasure(const Mesh* mesh) {}
    virtual void UpdatePointPositions(const Mesh* mesh) {}
    virtual bool RemoveLastPoint() { return true; }
    // The record's kind number (1 tape, 2 circumference, 3 height); 0 for
    // the bare base.
    virtual int32_t Kind() const { return 0; }
    // The record's kind part; the base has none to write.
    virtual bool WriteKindPart(FILE* f) const { return false; }
    // The kind part and, from version 2, the segment blocks; false when the
    // file ends early or a count passes the bytes left.
    virtual bool Read(FILE* f, int version) { return false; }
    // Whether every stored surface point names a triangle of the mesh and
    // lies near it, and so does every stored path point on a triangle.
    virtual bool FitsMesh(const Mesh* mesh) const { return true; }

    // Both lengths: every committed list of the path plus its current piece.
    void UpdateLengths();
    // Appends copies of both current pieces (Surface first) and empties them.
    void CommitCurrentSegment();
    // For a fresh measure: the paths, type, shown flag and lengths; not the
    // current pieces, the name or the id.
    void CopyFrom(const Measure& other);
    // The path of the shown type, 2 mm off the skin, under the element's id
    // as GL selection name; the current piece always in the kind colour.
    void DrawPaths();

    // The whole record: kind, kind part, both segment blocks.
    bool Write(FILE* f) const;
    // Moves every committed path point with the mesh (normals kept) and
    // rebuilds the Basic paths of a tape or circumference from the Surface
    // ones; then the lengths.
    void FollowMesh(const Mesh* mesh);

    static QStringList GetTypeNames();
    // "Tape", "Circumference", else "Height".
    QString GetKindText() const;
    int GetType() const { return type == 0 || type == 1 ? type : -1; }
    void SetType(int value);
    QString GetBasicLengthText() const;
    QString GetSurfaceLengthText() const;
    // "%1 " with the shown path's length in the display unit.
    QString GetLabelText() const;
    bool IsShown() const { return shown; }
    void SetShown(bool on) { shown = on; }

    // Both segment blocks, Basic then Surface.
    bool WriteSegments(FILE* f) const;
    // Appends the stored lists; points lie at the origin with their stored
    // normal until the measure is evaluated on a mesh. False when the file
    // ends early or a count passes what is left of it (nothing appended).
    bool ReadSegments(FILE* f);
    // Whether the weights of every stored path point that names a triangle
    // place it near that triangle (WeightsNearTriangle).
    bool SegmentPointsNearTheirTriangles() const;

    // The mesh cut by the plane (normal n through p) as end pairs, the
    // triangles of the two placed points split there (a triangle holding
    // both only at the first). Each vertex's distance is taken once.
    void SectionMesh(const Mesh* mesh, const Vector3& firstPosition, const SurfacePoint& first,
                     const Vector3& secondPosition, const SurfacePoint& second, const Vector3& n,
                     const Vector3& p, MeasurePointList& segments);
    // Links the pairs into one polyline from start, removing what it uses;
    // ends join within 0.5 mm. Empty when no end lies that near the start.
    void ChainSegments(MeasurePointList& segments, MeasurePointList& out, const Vector3& start);
    // The points of an open path a taut tape touches (first and last always).
    static void SelectTapePoints(const MeasurePointList& path, const Vector3& axis,
                                 std::vector<int>& out);
    // The convex hull of a closed path across the axis, from its lowest
    // point round and back to it.
    void SelectHullLoop(const MeasurePointList& path, const Vector3& axis, std::vector<int>& out);

    std::vector<MeasurePointList> segments[2];
    MeasurePointList currentSegment[2];
    int32_t type = 0;
    bool shown = true;
    float length[2] = {0.0f, 0.0f};

protected:
    // The colour of an unselected measure of this kind and type.
    virtual void KindColour(float rgb[3]) const;

private:
    // Kept between calls so that the per-move section and chaining allocate
    // nothing once warm.
    std::vector<float> vertexDistances;
    std::vector<std::pair<uint64_t, uint32_t>> endCells; // (cell, end index), sorted
    std::vector<uint8_t> segmentUsed;
    std::vector<std::pair<float, int>> hullAngles;
    std::vector<int> followed;
};

} // namespace Sartorine
