// Point-list records, text (version 49 and before) and binary.
#include "FuzzSupport.h"

#include "pattern/curves/PointList.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
// Uses the list's own binary writer, so two lists count as equal when they would be stored as the
// same bytes.
std::string State(const PointList& list)
{
    return Written([&](FILE* f) { return list.WriteBinary(f); });
}
} // namespace

void VstFuzz::WriteSeeds()
{
    PointList list(true);
    // Only the first point has a graded position, so the seed holds points with and without one.
    list.push_back(new Point(Vector2(1, 2), {Vector2(3, 4)}));
    list.push_back(new Point(Vector2(5, 6)));
    list.push_back(new Point(Vector2(-7, 8.5f)));
    Seed("binary-241", Versioned(241, State(list)));
    Seed("text-49", Versioned(49, "PointCount: 3\n1 2\n5 6\n-7 8.5\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input{data, size};
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    PointList list(true);
    // One point is there before the read, so a refused read that empties the list shows as well as
    // one that appends to it.
    list.push_back(new Point(Vector2(8, 8)));
    const std::string before = State(list);
    if (!list.Read(stream.get(), version))
        Require(State(list) == before, "a refused point list changed the list");
    return 0;
}
