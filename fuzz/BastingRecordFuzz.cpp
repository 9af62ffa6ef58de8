// The basting records of the garment body (kind word, then a tack or a tack
// on the avatar) against a list of two patterns; a refused record makes
// nothing.
#include "FuzzSupport.h"

#include "support/NumberedPatterns.h"

#include "pattern/pieces/PatternList.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

using TwoPatterns = VstTest::NumberedPatterns<2>;

} // namespace

// Passes input bytes to Basting::ReadWithKind over two fixed patterns and checks the ends of a
// tack that comes back. The version and base are taken first, and the stream is made from what
// remains. The seeds are written by WriteWithKind, one for each of the two kinds.
void VstFuzz::WriteSeeds()
{
    TwoPatterns ps;
    ParametricPoint a, b;
    a.pattern = &ps.p[0];
    a.triangle = 3;
    b.pattern = &ps.p[1];
    b.position[0] = 2.5f;
    Tack tack(a, b);
    // One entry in each list, as the target requires the two lists to be equally long.
    tack.firstEnds.push_back(b);
    tack.secondEnds.push_back(a);
    Seed("tack-241",
         Versioned(241, Written([&](FILE* f) { return Basting::WriteWithKind(f, tack); })));
    TackOnAvatar onAvatar;
    SolidParametricPoint solid;
    solid.triangle = 7;
    solid.collider = 0;
    onAvatar.avatarEnds = {solid};
    onAvatar.clothEnds = {a};
    Seed("tack-on-avatar-241",
         Versioned(241, Written([&](FILE* f) { return Basting::WriteWithKind(f, onAvatar); })));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TwoPatterns ps;
    Input input{data, size};
    const unsigned version = input.TakeU16();
    const unsigned base = input.TakeU8() % 3;
    InputStream stream(input.data, input.size);
    std::unique_ptr<Basting> basting = Basting::ReadWithKind(stream.get(), version, ps.list, base);
    // The cast gives null both for an empty result and for a basting of another kind, so these
    // skip the checks on tack ends.
    if (auto* tack = dynamic_cast<Tack*>(basting.get())) {
        Require(tack->firstEnds.size() == tack->secondEnds.size(), "tack lists differ in length");
        for (const ParametricPoint& p : tack->firstEnds)
            Require(p.pattern != nullptr, "tack end without pattern");
    }
    return 0;
}
