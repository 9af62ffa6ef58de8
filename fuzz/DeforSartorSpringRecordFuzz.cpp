// Solver spring records of garment files before version 200: binary from
// version 50, text before, each end checked against the mesh's vertex count
// (the first input byte). A refused record leaves the spring as it was.
#include "FuzzSupport.h"

#include "cloth/solver/DeforSartorSpring.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Fields are copied as raw bytes, one at a time: a NaN then matches itself, 0 and -0 differ, and
// padding between members, whose bytes mean nothing, stays out of the comparison.
std::string State(const DeforSartorSpring& s)
{
    std::string bytes;
    auto put = [&bytes](const auto& v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(s.kind);
    put(s.vertexA);
    put(s.vertexB);
    put(s.stiffness);
    put(s.damping);
    put(s.restLength);
    put(s.elastic);
    put(s.lineSpring);
    put(s.lineStiffness);
    put(s.lineRatio);
    return bytes;
}

template <class T> void Put(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string Binary(int version)
{
    std::string b;
    // The record is packed without padding: 33 bytes at version 50, 34 at 75 and 199, and 35 at
    // 241, which has both trailing bytes.
    Put(b, int32_t(3));
    Put(b, uint32_t(4));
    // The seeds put a vertex count of 8 first, so 7 is the highest index below it.
    Put(b, uint32_t(7));
    for (float v : {2500.0f, 0.125f, 12.5f}) Put(b, v);
    Put(b, uint8_t(9));
    Put(b, 4000000.0f);
    Put(b, 0.75f);
    if (version >= 75) Put(b, uint8_t(0xAB));
    if (version >= 241) Put(b, uint8_t(1));
    return b;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    for (int version : {50, 75, 199, 241})
        Seed("binary-" + std::to_string(version), std::string(1, '\x08') + Versioned(version, Binary(version)));
    Seed("text-20", std::string(1, '\x08') + Versioned(20, "2 3 4 1.5 0.25 7.5 "));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without a first byte there is no vertex count, and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    const uint32_t vertexCount = data[0];
    DeforSartorSpring spring;
    bool accepted = false;
    CheckVersionedRecord(
        data + 1, size - 1,
        [&](FILE* f, unsigned version) {
            // The result is kept as well as returned, so that the number check further down runs
            // for an accepted record only.
            return accepted = spring.Read(f, int(version), vertexCount);
        },
        [&] { return State(spring); }, "a refused spring record changed the spring");
    if (accepted)
        RequireFinite({spring.stiffness, spring.damping, spring.restLength, spring.lineStiffness,
                       spring.lineRatio},
                      "an accepted spring record holds a non-finite number");
    return 0;
}
