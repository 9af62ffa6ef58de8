// Small builders shared by the curve tests: outlines of straight lines,
// points that count their destruction, and curves with given samples.
#pragma once

#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"

#include <memory>
#include <vector>

namespace CurveTest {

using namespace Sartorine;

// A point that counts how many of its kind were destroyed.
struct CountedPoint : Point {
    explicit CountedPoint(const Vector2& p) : Point(p) {}
    ~CountedPoint() override { ++destroyed; }
    static inline int destroyed = 0;
};

// An owning point list and an owning line list of straight lines through the
// positions; closed when asked.
struct Outline {
    PointList points{true};
    LineList lines;

    Outline(const std::vector<Vector2>& positions, bool closed)
    {
        lines.ownsElements = true;
        for (const Vector2& p : positions) points.push_back(new Point(p));
        points.UpdateIndices();
        const size_t n = positions.size();
        const size_t count = closed ? n : n - 1;
        for (size_t i = 0; i < count; ++i)
            lines.push_back(new Line(points[i], points[(i + 1) % n], ElementIdentity()));
        lines.UpdateIndices();
        lines.UpdateParameters(Matrix3());
    }
};

inline Matrix3 Translation(float x, float y)
{
    Matrix3 m;
    m.m[6] = x;
    m.m[7] = y;
    return m;
}

// A curved line whose polyline and table are set directly.
inline void SetSamples(Line& line, const std::vector<Vector2>& samples,
                       const std::vector<float>& parameters)
{
    line.samples.clear();
    for (const Vector2& s : samples) line.samples.emplace_back(s);
    line.sampleParameters = parameters;
}

} // namespace CurveTest
