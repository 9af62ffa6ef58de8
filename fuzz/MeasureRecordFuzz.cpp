// One measure record: the kind number, the kind's part and, from version 2,
// the segment blocks. A refused record leaves the measure as it was; a taken
// one holds only finite weights and normals. The first byte picks the
// version (0 to 3).
#include "FuzzSupport.h"

#include "avatar/MeasureKinds.h"

#include <memory>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Reads one measure record through Measure::Read, on an object of the kind that the input names.
// MakeKind turns the kind number into a new measure and gives null for an unknown number, which
// ends the run early. An input is one version byte, four bytes of kind number and then the rest of
// the record, so the target takes off the first five bytes itself and Read starts behind them. The
// seeds follow the same layout.
std::unique_ptr<Measure> MakeKind(int32_t kind)
{
    if (kind == kTapeMeasureKind) return std::make_unique<TapeMeasure>();
    if (kind == kCircumMeasureKind) return std::make_unique<CircumMeasure>();
    if (kind == kHeightMeasureKind) return std::make_unique<HeightMeasure>();
    return nullptr;
}

std::string Record(char version, const Measure& m)
{
    return std::string(1, version) + Written([&](FILE* f) { return m.Write(f); });
}

} // namespace

void VstFuzz::WriteSeeds()
{
    MeasurePointList list;
    for (int i = 0; i < 3; ++i) {
        MeasurePoint p;
        SetSurfaceTriangle(p.surfacePoint, uint32_t(i));
        p.surfacePoint.weights[0] = 1.0f;
        p.normal = Vector3(0, 0, 1);
        list.points.push_back(p);
    }
    TapeMeasure tape;
    tape.surfacePoints = {list.points[0].surfacePoint, list.points[2].surfacePoint};
    tape.segments[Measure::Basic].push_back(list);
    tape.segments[Measure::Surface].push_back(list);
    Seed("tape", Record(3, tape));
    CircumMeasure circum;
    circum.planeNormal = Vector3(0, 1, 0);
    circum.segments[Measure::Surface].push_back(list);
    // A path without points follows one with three, so the seed covers both.
    circum.segments[Measure::Surface].push_back(MeasurePointList());
    Seed("circumference", Record(3, circum));
    // Version 1 ends after the kind's part, so Write, which would add the segment blocks, is not
    // used here.
    Seed("circumference-old", std::string(1, 1) + Written([&](FILE* f) {
                                  const int32_t kind = kCircumMeasureKind;
                                  return std::fwrite(&kind, 4, 1, f) == 1 && circum.WriteKindPart(f);
                              }));
    HeightMeasure height;
    height.level = 12.5f;
    height.segments[Measure::Surface].push_back(list);
    Seed("height", Record(2, height));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One byte for the version and four for the kind are the least that is needed; with exactly
    // five, Read gets an empty stream.
    if (size < 5) return 0;
    // Keeps the two low bits, so a byte of 4 gives version 0 and a byte of 7 gives version 3.
    const int version = data[0] & 3;
    int32_t kind = 0;
    // Copied bytewise because data + 1 need not be aligned for an int32_t.
    std::memcpy(&kind, data + 1, 4);
    std::unique_ptr<Measure> m = MakeKind(kind);
    if (!m) return 0;
    const QString name = m->name;
    InputStream stream(data + 5, size - 5);
    if (!m->Read(stream.get(), version)) {
        Require(m->segments[0].empty() && m->segments[1].empty(), "a refused record appended a path");
        Require(m->name == name, "a refused record renamed the measure");
    } else {
        for (const auto& lists : m->segments)
            for (const MeasurePointList& list : lists)
                for (const MeasurePoint& p : list.points) {
                    RequireFinite(p.surfacePoint.weights, 3, "a weight is not finite");
                    RequireFinite({p.normal.x, p.normal.y, p.normal.z}, "a normal is not finite");
                }
        // The cast gives null for the other kinds, so this check applies to tapes alone.
        if (auto* tape = dynamic_cast<TapeMeasure*>(m.get()))
            Require(size_t(tape->pointCount) == tape->surfacePoints.size(), "a tape's count disagrees");
    }
    EndInput();
    return 0;
}
