// Feeds bytes to the seam-line record reader as the seam-pair reader calls
// it: the first two bytes are the file version (text indices for 32..49,
// the thick-line part from 228), the rest is the record on a file stream,
// read against two patterns with eight mesh vertices each, the second with
// an inner shape, in a file that stored two sewing styles.
#include "FuzzSupport.h"
#include "FuzzGarment.h"

#include "document/Library.h"

#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SewingStyleProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

struct Garment : TwoPatterns {
    SewingStyleProperty stored[2];

    Garment() : TwoPatterns(8) { gLibrary.extraEntries = {&stored[0], &stored[1]}; }
};

} // namespace

void VstFuzz::WriteSeeds()
{
    Garment garment;
    const struct {
        const char* name;
        Shape2D* shape;
        int start, end;
        bool forward;
        unsigned version;
    } seams[] = {{"pattern-forward-230", &garment.first, 0, 2, true, 230},
                 {"inner-backward-228", &garment.inner, 3, 1, false, 228},
                 {"pattern-forward-227", &garment.first, 1, 1, true, 227}};
    for (const auto& c : seams) {
        SeamLine seam;
        seam.SetWithColor(c.shape, Vector3(1, 0, 0), c.shape->Lines[c.start], c.shape->Lines[c.end],
                          0.25f, 0.75f, c.forward);
        seam.MeshVertexIndices = {0, 3, 7};
        std::string bytes = Written([&](FILE* f) { return seam.Write(f); });
        // Before 230 the record holds no style, before 228 no thick-line part.
        if (c.version < 230) bytes.erase(bytes.size() - 8, 4);
        if (c.version < 228) bytes.resize(bytes.size() - 7);
        Seed(c.name, Versioned(c.version, bytes));
        if (c.version < 228) continue;
        // The stored style index ends the record: the second style, then
        // one past the two.
        for (const auto& [suffix, index] : {std::pair{"-style-1", 1u}, {"-style-past", 2u}}) {
            for (int k = 0; k < 4; ++k)
                bytes[bytes.size() - 4 + size_t(k)] = char((index >> (8 * k)) & 0xFF);
            Seed(std::string(c.name) + suffix, Versioned(c.version, bytes));
        }
    }
    Seed("text-40", Versioned(40, "1 0 0.1 0.2 0.3 1 2 0.25 0.75 1 \nMeshPointCount: 2\n4 5 \n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Garment* garment = new Garment;
    const int checksBefore = FailedChecks();
    Input input{data, size};
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    {
        SeamLine seam;
        if (seam.Read(stream.get(), version, &garment->editor, 0)) {
            for (uint32_t v : seam.MeshVertexIndices)
                Require(v < 8, "an index past the pattern's mesh was taken");
            RequireFinite({seam.StartT, seam.EndT, seam.Color.x, seam.Color.y, seam.Color.z},
                          "an accepted seam-line record holds a non-finite number");
            seam.GetLength();
        } else {
            Require(seam.MeshVertexIndices.empty(), "a refused record kept indices");
            Require(seam.SewingStyle != &garment->stored[0] &&
                        seam.SewingStyle != &garment->stored[1],
                    "a refused record took a stored style");
        }
    }
    // A damaged record must be refused, never reach an internal check.
    Require(FailedChecks() == checksBefore, "a seam-line record reached an internal check");
    return 0;
}
