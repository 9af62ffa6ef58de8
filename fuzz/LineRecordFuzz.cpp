// Line records, text (version 49 and before) and binary, over a fixed
// outline of four points; a refused record leaves the line and the pin
// counter as they were.
#include "FuzzSupport.h"

#include "pattern/curves/Line.h"
#include "pattern/curves/PointList.h"
#include "sewing/Pin.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Hands a byte string to Line::Read and compares the line before and after a refusal. The first
// two bytes become the version, the rest the record, and the points a record can refer to come
// from a Corners outline that is built once and shared by the runs. State joins the line's written
// bytes with the global PinGroupCounter, so a change to either shows up in one comparison. The
// binary seeds are written from live Line objects, the text seeds are literals.
struct Corners {
    PointList points{true};
    Corners()
    {
        for (int i = 0; i < 4; ++i) points.push_back(new Point(Vector2(10.0f * i, float(i))));
        points.UpdateIndices();
    }
};

std::string State(const Line& line)
{
    return Written([&](FILE* f) { return line.WriteBinary(f); }) + std::to_string(PinGroupCounter);
}

std::string Record(const Line& line)
{
    return Written([&](FILE* f) { return line.WriteBinary(f); });
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Corners c;
    const int types[] = {Line::STRAIGHT, Line::QUADRATIC_CURVE, Line::CUBIC_CURVE, Line::CUBIC_BEZIER};
    for (int type : types) {
        Line line;
        line.SetFromPositions(c.points[0], c.points[2], {{4, 5}, {6, 7}}, type, ElementIdentity(),
                              ElementIdentity());
        Seed("binary-241-type" + std::to_string(type), Versioned(241, Record(line)));
    }
    // A line with mesh vertices, springs and a pin.
    Line pinned;
    pinned.SetFromPositions(c.points[1], c.points[3], {}, Line::STRAIGHT, ElementIdentity(), ElementIdentity());
    pinned.meshVertices = {0, 3};
    pinned.meshVertexFlags = {true, false};
    pinned.springIndices = {4};
    auto* pin = new Pin(0.5f, Vector2(5, 1), 2, 7, 3);
    pinned.pins.push_back(pin);
    pinned.ownedPins.push_back(pin);
    // The same pin sits in both lists, and the ownership flag is set on ownedPins alone.
    pinned.ownedPins.ownsElements = true;
    Seed("binary-241-pinned", Versioned(241, Record(pinned)));
    Seed("text-49-line", Versioned(49, "LINE 0 1\n1 4\n2 6 7 1 500 0.5\n"));
    Seed("text-34-curve", Versioned(34, "CURVE 3 0 10.5 20.0 2 7 8 "));
    Seed("text-49-cubic", Versioned(49, "CUBIC_CURVE 2 0 3 1 1 2 2 1 9 0 0 1000000 0.8 "));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Corners corners;
    Input input{data, size};
    // The version has to be taken first, as the stream below is built from the data and size that
    // are left in input.
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    Line line(corners.points[0], corners.points[1], ElementIdentity());
    // PinGroupCounter lives on between runs, so its value is taken anew here and just a change
    // made during Read counts.
    const std::string before = State(line);
    if (!line.Read(stream.get(), version, corners.points, 3))
        Require(State(line) == before, "a refused line record changed the line");
    return 0;
}
