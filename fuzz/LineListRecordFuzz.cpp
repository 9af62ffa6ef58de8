// Line-list records, text (version 49 and before) and binary, over a fixed
// outline of four points; a refused list leaves the lines and the pin
// counter as they were.
#include "FuzzSupport.h"

#include "pattern/curves/LineList.h"
#include "pattern/curves/PointList.h"
#include "sewing/Pin.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// A closed square with corners (0,0), (10,0), (10,10) and (0,10). The lines point into the points
// list, so points is declared first and destroyed last.
struct Outline {
    PointList points{true};
    LineList lines;
    Outline()
    {
        for (int i = 0; i < 4; ++i)
            points.push_back(new Point(Vector2(i == 1 || i == 2 ? 10.0f : 0.0f, i >= 2 ? 10.0f : 0.0f)));
        points.UpdateIndices();
        lines.ownsElements = true;
        for (int i = 0; i < 4; ++i)
            lines.push_back(new Line(points[i], points[(i + 1) % 4], ElementIdentity()));
    }
};

// PinGroupCounter is a global that outlives one input, so it is compared with its own earlier
// value, not with a fixed number.
std::string State(const LineList& lines)
{
    return Written([&](FILE* f) { return lines.WriteBinary(f); }) + std::to_string(PinGroupCounter);
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Outline o;
    o.lines[1]->SetFromPositions(o.points[1], o.points[2], {{14, 5}}, Line::QUADRATIC_CURVE,
                                 ElementIdentity(), ElementIdentity());
    Seed("binary-241", Versioned(241, Written([&](FILE* f) { return o.lines.WriteBinary(f); })));
    Seed("text-49", Versioned(49, "LineCount: 2\nLINE 0 1 0 0 0 1000000 0.8\n"
                                  "CURVE 1 2 5 5 0 0 0 1000000 0.8\n\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Outline outline;
    Input input{data, size};
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    // Taken before Read, since Read works on these same lines.
    const std::string before = State(outline.lines);
    if (!outline.lines.Read(stream.get(), version, outline.points, 2))
        Require(State(outline.lines) == before, "a refused line list changed the lines");
    return 0;
}
