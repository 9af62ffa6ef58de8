// Thick-line list blocks (from version 228) and old outer-line stitch
// blocks (both layouts, split at 82) read onto a square pattern, as the
// shape record reads them: the first byte picks the block (even: thick
// lines, odd: stitches), the next two the version. A refused block appends
// nothing and leaves the document as it was; no block reaches an internal
// check.
#include "FuzzSupport.h"

#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLineList.h"
#include "pattern/shapes/OuterLineStitchShape2DList.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/SewingStyleProperty.h"
#include "scene/Transformer.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

struct Garment {
    Transformer editor;
    Pattern pattern;

    Garment()
    {
        editor.kind = KindPatternEditor;
        pattern.InitFromPointsStraight({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, nullptr, true,
                                       false, false);
        pattern.kind = KindPattern;
        pattern.UpdateGeometry(false);
        editor.AddChild(&pattern);
        editor.RenumberChildren();
    }
};

std::string Picked(uint8_t block, unsigned version, const std::string& bytes)
{
    return std::string(1, char(block)) + Versioned(version, bytes);
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Garment g;
    ThickParametricLineList lines(true);
    OuterLineStitchShape2DList stitches(true);
    for (uint32_t i = 0; i < 2; ++i) {
        auto* line = new ThickParametricLine;
        line->Set(&g.pattern, g.pattern.Lines[i], g.pattern.Lines[i + 2], 0.25f, 0.5f, i == 0);
        line->Flip = i == 1;
        lines.push_back(line);
        auto* stitch = new OuterLineStitchShape2D;
        stitch->Set(&g.pattern, g.pattern.Lines[i], g.pattern.Lines[i + 1], 0.5f, 0.75f, true);
        stitches.push_back(stitch);
    }
    const std::string thick = Written([&](FILE* f) { return lines.WriteBinary(f); });
    const std::string outer = Written([&](FILE* f) { return stitches.WriteBinary(f); });
    Seed("thick-241", Picked(0, 241, thick));
    // Before 230 a record has no style word: the 4 bytes after the flags go.
    std::string withoutStyle = thick.substr(0, 4);
    for (size_t at = 4; at + 48 <= thick.size(); at += 48)
        withoutStyle += thick.substr(at, 40) + thick.substr(at + 44, 4);
    Seed("thick-229-no-style", Picked(0, 229, withoutStyle));
    Seed("stitches-241", Picked(1, 241, outer));
    g.pattern.DetachFromParent();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Garment* garment = new Garment;
    static SewingStyleProperty* stored = new SewingStyleProperty;
    Input input{data, size};
    const bool stitches = input.TakeU8() & 1u;
    const unsigned version = input.TakeU16();
    gLibrary.extraEntries = {stored};
    const int checksBefore = FailedChecks();
    const DocumentSnapshot before = TakeSnapshot();
    {
        InputStream stream(input.data, input.size);
        ThickParametricLineList list(true);
        const bool ok = stitches ? list.ReadOuterLineStitches(stream.get(), version,
                                                              &garment->pattern, QString())
                                 : list.ReadBinary(stream.get(), version, &garment->pattern);
        if (!ok) Require(list.empty(), "a refused block appended lines");
        for (ThickParametricLine* line : list)
            if (line && line->IsValid()) line->GetLength();
    }
    RequireUnchanged(before);
    gLibrary.extraEntries.clear();
    Require(FailedChecks() == checksBefore, "a thick-line block reached an internal check");
    EndInput();
    return 0;
}
