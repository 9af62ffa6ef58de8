// Feeds bytes to the seam pair list reader as the garment reader calls it:
// the first two bytes are the file version (text up to 49, binary from 50,
// stitch shape pairs from 84), the rest is the list record on a file stream,
// read against two patterns with eight mesh vertices each.
#include "FuzzSupport.h"
#include "FuzzGarment.h"

#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

SeamLinePair* NewPair(TwoPatterns& g, bool withStitch)
{
    SeamLine a, b;
    a.Set(&g.first, g.first.Lines[0], g.first.Lines[2], 0.0f, 0.0f, true);
    b.Set(&g.second, g.second.Lines[0], g.second.Lines[2], 0.0f, 0.0f, false);
    auto* pair = new SeamLinePair(a, b);
    pair->sewn = true;
    pair->springIndices = {1, 2};
    if (withStitch) {
        auto* s = new SeamLineStitchShape2DPair;
        s->SetRange(pair, 0.25f, 0.75f);
        for (StitchShape2D& side : s->shapes) {
            side.positions = {{0, 0}, {1, 0}, {0, 1}};
            side.vertexCount = 3;
            side.triangles = {0, 1, 2};
            side.triangleCount = 1;
        }
        pair->stitchPairs.push_back(s);
        pair->ownedStitchPairs.push_back(s);
    }
    return pair;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    TwoPatterns garment(8);
    SeamLinePairList list;
    std::unique_ptr<SeamLinePair> plain(NewPair(garment, false)), stitched(NewPair(garment, true));
    list.push_back(plain.get());
    list.push_back(stitched.get());
    const std::string bytes = Written([&](FILE* f) { return list.Write(f); });
    for (unsigned version : {241u, 235u, 204u}) Seed("list-" + std::to_string(version), Versioned(version, bytes));
    Seed("text-40", Versioned(40, "SeamLinePairCount 1\nSeamLinePair[0]\n1 1 0 0.1 0.2 0.3 0 2 0.25 0.75 1 \n"
                                  "MeshPointCount: 0\n\n1 1 0.1 0.2 0.3 0 2 0.25 0.75 1 \nMeshPointCount: 0\n\n\n"
                                  "5 1 7 0 0.5 0.25 1 2 3 4 0.5 0.5 \nDistanceCount: 1\n0.1 \n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TwoPatterns* garment = new TwoPatterns(8);
    const int checksBefore = FailedChecks();
    Input input{data, size};
    const unsigned version = input.TakeU16();
    const DocumentSnapshot before = TakeSnapshot();
    {
        InputStream stream(input.data, input.size);
        SeamLinePairList list;
        if (list.Read(stream.get(), version, &garment->editor, 0, "/nowhere/")) {
            for (SeamLinePair* p : list) {
                Require(p->firstLine.OwnerShape && p->secondLine.OwnerShape, "a seam line without shape");
                for (const SeamLine* line : {&p->firstLine, &p->secondLine})
                    RequireFinite(
                        {line->StartT, line->EndT, line->Color.x, line->Color.y, line->Color.z},
                        "an accepted seam pair holds a non-finite number");
                RequireFinite({p->foldStrength, p->foldValue},
                              "an accepted seam pair holds a non-finite fold");
                for (SeamLineStitchShape2DPair* s : p->stitchPairs)
                    Require(s->seamPair == p, "a stitch pair bound elsewhere");
                p->referenceCount = 0;
            }
        } else {
            Require(list.empty() && list.binaryLoaded == 0, "a refused list took pairs");
            RequireUnchanged(before);
        }
    }
    // A damaged record must be refused, never reach an internal check.
    Require(FailedChecks() == checksBefore, "a seam pair record reached an internal check");
    EndInput();
    return 0;
}
