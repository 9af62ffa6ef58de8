// The three measures a user takes on the avatar: a tape through placed
// points, a circumference round a girth through three points, and a height
// from a point down to a level. Each keeps the surface points it was placed
// at, from which it rebuilds its paths on the current skin. GUI thread only.
#pragma once

#include "avatar/Measure.h"

namespace Sartorine {

// The kind numbers of the measure record.
enum MeasureKind : int32_t { kTapeMeasureKind = 1, kCircumMeasureKind = 2, kHeightMeasureKind = 3 };

// Whether sp's triangle is one of the mesh's (its corners then index it)
// and its weights place it near that triangle.
bool SurfacePointFitsMesh(const Mesh* mesh, const SurfacePoint& sp);

class TapeMeasure : public Measure {
public:
    TapeMeasure();

    int32_t Kind() const override { return kTapeMeasureKind; }
    void Reset();
    void CopyFrom(const TapeMeasure& other);
    void AddPoint(const MeasurePoint& point, const SurfacePoint& at);
    // The span from the last placed point to the candidate: the shorter arc
    // of a closed section (ties from the candidate back), else whichever way
    // from the last point leads to it.
    void MeasureToPoint(const Mesh* mesh, MeasurePoint candidate, const SurfacePoint& at) override;
    // Rebuilds points and spans from the surface points; a point off the
    // mesh leaves the measure as it is.
    void Remeasure(const Mesh* mesh) override;
    void UpdatePointPositions(const Mesh* mesh) override;
    bool RemoveLastPoint() override;
    void Draw();

    bool WriteKindPart(FILE* f) const override;
    // The kind part, then (version above 1) the segment blocks. False when
    // the file ends early or a count passes what is left.
    bool Read(FILE* f, int version) override;
    bool FitsMesh(const Mesh* mesh) const override;

    int32_t pointCount = 0;
    std::vector<MeasurePoint> points;
    std::vector<SurfacePoint> surfacePoints;

private:
    MeasurePointList sectionPieces;
    MeasurePointList chain;
    std::vector<int> selected;
};

class CircumMeasure : public Measure {
public:
    CircumMeasure();

    int32_t Kind() const override { return kCircumMeasureKind; }
    void Reset();
    void CopyFrom(const CircumMeasure& other);
    void SetPoint(const MeasurePoint& point, const SurfacePoint& at);
    // The loop through the first point in the plane of the first two points
    // and the candidate; nothing when that cut does not close within 0.5 mm.
    void MeasureToPoint(const Mesh* mesh, MeasurePoint candidate, const SurfacePoint& at) override;
    void Remeasure(const Mesh* mesh) override;
    void UpdatePointPositions(const Mesh* mesh) override;
    bool RemoveLastPoint() override;
    void Draw();

    bool WriteKindPart(FILE* f) const override;
    bool Read(FILE* f, int version) override;
    bool FitsMesh(const Mesh* mesh) const override;

    int32_t pointCount = 0;
    Vector3 planeNormal;
    MeasurePoint points[3];
    SurfacePoint surfacePoints[3];
    MeasurePoint rubberBandEnd;

private:
    MeasurePointList sectionPieces;
    MeasurePointList chain;
    std::vector<int> selected;
};

class HeightMeasure : public Measure {
public:
    HeightMeasure();

    int32_t Kind() const override { return kHeightMeasureKind; }
    void Reset();
    void CopyFrom(const HeightMeasure& other);
    void SetPoint(const MeasurePoint& placed, const SurfacePoint& at);
    // The vertical from the candidate to the level; lengths follow on draw.
    void MeasureToPoint(const Mesh* mesh, MeasurePoint candidate, const SurfacePoint& at) override;
    void Remeasure(const Mesh* mesh) override;
    void UpdatePointPositions(const Mesh* mesh) override;
    void RebuildPath();
    // Whether the ray meets the level strictly within 100 mm of the point
    // in x and z; sets and answers `grabbed`.
    bool TestGrab(const Vector3& origin, const Vector3& direction);
    void Draw();

    bool WriteKindPart(FILE* f) const override;
    bool Read(FILE* f, int version) override;
    bool FitsMesh(const Mesh* mesh) const override;

    bool grabbed = false;
    MeasurePoint point;
    SurfacePoint surfacePoint;
    float level = 0.0f;

protected:
    void KindColour(float rgb[3]) const override;

private:
    MeasurePoint LevelPoint(const MeasurePoint& from) const;
};

} // namespace Sartorine
