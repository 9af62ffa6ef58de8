// The base polyline record against a list of two patterns; a refused record
// leaves the polyline empty.
#include "FuzzSupport.h"

#include "support/NumberedPatterns.h"

#include "pattern/pieces/PatternList.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "sewing/Basting.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

using TwoPatterns = VstTest::NumberedPatterns<2>;

// Builds a base polyline from input bytes over two fixed patterns and checks that an incomplete
// one has neither points nor lines. The version and the base are taken from the front of the
// input, and the rest is the record. At makes the seeds' points, all in triangle 0.
ParametricPoint At(Pattern* pattern, float x, float y)
{
    ParametricPoint p;
    p.pattern = pattern;
    p.position[0] = x;
    p.position[1] = y;
    p.triangle = 0;
    return p;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    TwoPatterns ps;
    // Starts on the first pattern and goes on over the second, ending away from its start.
    ParametricBasePolyline open({At(&ps.p[0], 0, 0), At(&ps.p[1], 5, 0), At(&ps.p[1], 5, 5)});
    Seed("polyline-open-241",
         Versioned(241, Written([&](FILE* f) { return open.WriteBinary(f); })));
    // The last point repeats the first, which closes the line.
    ParametricBasePolyline closed({At(&ps.p[0], 0, 0), At(&ps.p[0], 5, 0), At(&ps.p[0], 0, 0)});
    Seed("polyline-closed-241",
         Versioned(241, Written([&](FILE* f) { return closed.WriteBinary(f); })));
    Seed("polyline-closed-90",
         Versioned(90, Written([&](FILE* f) { return closed.WriteBinary(f); })));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TwoPatterns ps;
    Input input{data, size};
    const unsigned version = input.TakeU16();
    // The remainder keeps the base at 0, 1 or 2; a byte of 7 gives 1.
    const unsigned base = input.TakeU8() % 3;
    InputStream stream(input.data, input.size);
    ParametricBasePolyline line(stream.get(), version, ps.list, base);
    if (!line.IsComplete())
        Require(line.Points.size() == 0 && line.Lines.size() == 0,
                "a refused polyline kept points");
    return 0;
}
