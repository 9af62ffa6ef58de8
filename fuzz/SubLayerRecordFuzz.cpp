// Sub-layer records: two pattern indices relative to a base, then the
// direction byte; a refused record leaves the link as it was.
#include "FuzzSupport.h"

#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
struct Patterns {
    PatternList list;
    Pattern p[4];
    Patterns()
    {
        for (int i = 0; i < 4; ++i) {
            p[i].index = i;
            list.push_back(&p[i]);
        }
    }
};
} // namespace

void VstFuzz::WriteSeeds()
{
    Patterns patterns;
    SubLayer link;
    link.first = &patterns.p[2];
    link.second = &patterns.p[3];
    link.direction = false;
    Seed("link", Written([&](FILE* f) { return link.Write(f); }));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Patterns patterns;
    InputStream stream(data, size);
    SubLayer link;
    link.first = &patterns.p[0];
    link.second = &patterns.p[1];
    if (!link.Read(stream.get(), patterns.list, 1))
        Require(link.first == &patterns.p[0] && link.second == &patterns.p[1] && link.direction,
                "a refused sub-layer record changed the link");
    return 0;
}
