// Feeds bytes to the stretch record readers as the garment reader calls
// them: the first byte picks the file version (text form below 50), the rest
// is the record, read against two patterns of which the second has an inner
// shape, then again on a known shape.
#include "FuzzSupport.h"
#include "FuzzGarment.h"

#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricLine.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

using Garment = TwoPatterns;

} // namespace

void VstFuzz::WriteSeeds()
{
    Garment garment;
    const struct {
        const char* name;
        Shape2D* shape;
        int start, end;
        bool forward;
    } stretches[] = {{"pattern-forward", &garment.first, 0, 2, true},
                     {"inner-backward", &garment.inner, 3, 1, false}};
    for (const auto& c : stretches) {
        ParametricLine line;
        line.Set(c.shape, c.shape->Lines[c.start], c.shape->Lines[c.end], 0.25f, 0.75f, c.forward);
        // 0xC0 picks a binary version; odd first bytes read on the inner shape.
        Seed(c.name, std::string(1, char(0xC0 | (c.shape == &garment.inner ? 1 : 0))) +
                         Written([&](FILE* f) { return line.WriteBinary(f); }));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Garment* garment = new Garment;
    if (size < 1) return 0;
    const int checksBefore = FailedChecks();
    const unsigned version = data[0] < 128 ? data[0] % 50 : 50 + data[0];
    std::vector<uint8_t> record(data + 1, data + size);
    record.push_back(0); // fmemopen needs a buffer even for an empty record
    for (int pass = 0; pass < 2; ++pass) {
        FILE* file = fmemopen(record.data(), size - 1 == 0 ? 1 : size - 1, "rb");
        if (!file) return 0;
        ParametricLine line;
        if (pass == 0)
            line.Read(file, version, &garment->editor, data[0] & 1u);
        else
            line.ReadBinaryOnShape(file, version, &garment->inner);
        if (line.OwnerShape) line.GetLength();
        std::fclose(file);
    }
    // A damaged record must be refused, never reach an internal check.
    Require(FailedChecks() == checksBefore, "a stretch record reached an internal check");
    return 0;
}
