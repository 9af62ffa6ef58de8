// Point records, text (version 49 and before) and binary.
#include "FuzzSupport.h"

#include "pattern/curves/Point.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
// Compares points through their stored form, which the binary seeds below reuse as their record.
std::string State(const Point& p)
{
    return Written([&](FILE* f) { return p.WriteBinary(f); });
}
} // namespace

void VstFuzz::WriteSeeds()
{
    // Two graded positions here and none in the next point give the binary seeds both shapes.
    const Point graded(Vector2(1.5f, -2.0f), {Vector2(3, 4), Vector2(5, 6)});
    const Point plain(Vector2(10, 20));
    Seed("binary-241", Versioned(241, State(graded)));
    Seed("binary-plain-241", Versioned(241, State(plain)));
    // Before version 91 a point has no graded positions.
    Seed("binary-90", Versioned(90, State(plain).substr(0, 8)));
    Seed("text-49", Versioned(49, "1.5 -2.25 "));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The version is not reduced, so values from 0 to 65535 can reach the reader.
    Input input{data, size};
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    // Has both a position and a graded position, so a refused read that changes either one is
    // noticed.
    Point point(Vector2(8, 8), {Vector2(9, 9)});
    const std::string before = State(point);
    if (!point.Read(stream.get(), version))
        Require(State(point) == before, "a refused point record changed the point");
    return 0;
}
