// The segment blocks of a measure record: a refused block appends no path,
// a taken one holds only finite weights and normals.
#include "FuzzSupport.h"

#include "avatar/Measure.h"

using namespace Sartorine;
using namespace VstFuzz;

// Runs Measure::ReadSegments on the whole input, with no version or kind bytes in front. The
// measure is new in each run and has no paths yet, so a refusal can be checked by segments[0] and
// segments[1] being empty. The seed is written by WriteSegments, the counterpart of the reader,
// from one basic path and two surface paths.
void VstFuzz::WriteSeeds()
{
    Measure m;
    MeasurePointList list;
    for (int i = 0; i < 3; ++i) {
        MeasurePoint p;
        SetSurfaceTriangle(p.surfacePoint, uint32_t(i));
        p.surfacePoint.weights[0] = 1.0f;
        p.normal = Vector3(0, 0, 1);
        list.points.push_back(p);
    }
    m.segments[Measure::Basic].push_back(list);
    m.segments[Measure::Surface].push_back(list);
    // A path without points, placed after one that has three.
    m.segments[Measure::Surface].push_back(MeasurePointList());
    Seed("two-paths", Written([&](FILE* f) { return m.WriteSegments(f); }));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputStream stream(data, size);
    Measure m;
    if (!m.ReadSegments(stream.get())) {
        Require(m.segments[0].empty() && m.segments[1].empty(), "a refused block appended a path");
    } else {
        for (const auto& lists : m.segments)
            for (const MeasurePointList& list : lists)
                for (const MeasurePoint& p : list.points) {
                    RequireFinite(p.surfacePoint.weights, 3, "a weight is not finite");
                    RequireFinite({p.normal.x, p.normal.y, p.normal.z}, "a normal is not finite");
                }
    }
    EndInput();
    return 0;
}
