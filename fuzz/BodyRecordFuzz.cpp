// The body record of the avatar size file: name, joints, length and fatness
// values, vertex positions. A refused record leaves the body as it was.
#include "FuzzSupport.h"

#include "avatar/Body.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string State(const Body& body)
{
    return Written([&](FILE* f) { return body.Write(f); });
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Body body;
    body.name = "Body11";
    body.joints = {{"pelvis", Matrix4::Translation({0, 900, 0})}, {"neck", Matrix4::Translation({0, 1450, 0})}};
    body.lengthValues = {850, 1000, 1300, 450, 80, 175, 300, 550, 550, 280, 280};
    body.fatnessValues.assign(17, 320.0f);
    body.vertexPositions = {{150, 0, 0}, {0, 0, 150}, {-150, 1700, 0}};
    Seed("body", State(body));
    Seed("unnamed-empty", State(Body()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Body body;
    body.lengthValues = {1, 2, 3};
    const std::string before = State(body);
    InputStream stream(data, size);
    if (!body.Read(stream.get()) && State(body) != before) Fail("a refused body record changed the body");
    return 0;
}
