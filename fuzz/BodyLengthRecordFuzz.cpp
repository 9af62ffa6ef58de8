// The length entry record of the avatar size file, its joints kept below the
// skeleton's joint count (the input's first byte). A refused record leaves
// the entry as it was.
#include "FuzzSupport.h"

#include "avatar/BodyLength.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string State(const BodyLength& entry)
{
    return Written([&](FILE* f) { return entry.Write(f); });
}

} // namespace

void VstFuzz::WriteSeeds()
{
    BodyLength entry("To Knee", 320, 580);
    entry.jointIndices = {4, 9, 1, 3};
    entry.fixFirstJoint = true;
    Seed("pivot", std::string(1, char(8)) + State(entry));
    Seed("default", std::string(1, char(60)) + State(BodyLength("Shoulder Width", 250, 400)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input{data, size};
    const uint32_t joints = input.TakeU8();
    BodyLength entry("kept", 1, 2);
    const std::string before = State(entry);
    InputStream stream(input.data, input.size);
    if (!entry.Read(stream.get(), joints)) {
        if (State(entry) != before) Fail("a refused length record changed the entry");
    } else {
        for (uint32_t j : entry.jointIndices)
            Require(j < joints, "a joint index past the skeleton was kept");
    }
    return 0;
}
