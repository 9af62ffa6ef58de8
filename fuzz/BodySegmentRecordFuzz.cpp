// The body segment record of the avatar size file. A refused record leaves
// the segment as it was.
#include "FuzzSupport.h"

#include "avatar/BodySegment.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string State(const BodySegment& segment)
{
    return Written([&](FILE* f) { return segment.Write(f); });
}

} // namespace

void VstFuzz::WriteSeeds()
{
    BodySegment segment;
    segment.name = "Thigh";
    segment.vertexIndices = {4, 8, 15};
    segment.vertexWeights = {0.5f, 1.0f, 0.25f};
    segment.jointIndex0 = 3;
    segment.jointIndex1 = 4;
    segment.fatnessIndex = 12;
    Seed("two-joint", State(segment));
    segment.jointIndex1 = -1;
    Seed("one-joint", State(segment));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BodySegment segment;
    segment.name = "kept";
    const std::string before = State(segment);
    InputStream stream(data, size);
    if (!segment.Read(stream.get()) && State(segment) != before)
        Fail("a refused segment record changed the segment");
    return 0;
}
