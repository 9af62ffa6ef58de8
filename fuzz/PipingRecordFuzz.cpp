// The piping record of garment files over a body of a square pattern, a
// piping strip and three seam pairs: a refused record leaves the piping and
// every reference as they were; an accepted one names only the body's strip
// and pairs.
#include "FuzzSupport.h"
#include "FuzzGarment.h"

#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricLine.h"
#include "sewing/Piping.h"

#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// The small document a piping record is read against. The pieces and pairs are plain members, and
// the lists and the editor hold pointers to them, so a PipingBody has to outlive each Piping that
// refers to it.
struct PipingBody {
    Transformer editor;
    Pattern square;
    PipingPattern strip;
    PatternList list;
    SeamLinePair pairs[3];
    SeamLinePairList pairList;

    PipingBody()
    {
        editor.kind = KindPatternEditor;
        MakeSquareAt(square, 0);
        MakeSquareAt(strip, 200);
        // The cast gives both entries the type Pattern*, without which the braced list has no
        // single element type.
        for (Pattern* p : {&square, static_cast<Pattern*>(&strip)}) {
            editor.AddChild(p);
            list.push_back(p);
        }
        // Numbering waits until both pieces are in the editor and in the list.
        editor.RenumberChildren();
        list.UpdateIndices();
        for (int k = 0; k < 3; ++k) {
            // listIndex equals the pair's place in pairList, 0 to 2.
            pairs[k].listIndex = k;
            pairList.push_back(&pairs[k]);
        }
    }
    ~PipingBody()
    {
        // Detaches the pieces while the editor and both pieces are still alive; the members are
        // destroyed only after this body has run.
        for (Pattern* p : list) p->DetachFromParent();
    }
};

} // namespace

void VstFuzz::WriteSeeds()
{
    PipingBody body;
    Piping piping;
    auto* s = new ParametricLine;
    s->Set(&body.square, body.square.Lines[0], body.square.Lines[2], 0.25f, 0.5f, true);
    piping.Stretches.push_back(s);
    piping.pattern = &body.strip;
    // Pairs 0 and 2 are taken and 1 is left out, so the record's pairs are not simply the first
    // ones in the list.
    piping.seamPairs.push_back(&body.pairs[0]);
    piping.seamPairs.push_back(&body.pairs[2]);
    Seed("v241", Versioned(241, Written([&](FILE* f) { return piping.Write(f); })));
    // The strip and the pairs are members of body, so piping lets go of them before it is
    // destroyed.
    piping.pattern = nullptr;
    piping.seamPairs.Clear(false);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input{data, size};
    // The remainder keeps the version within 0 to 241: 241 stays 241, while 500 becomes 16.
    const unsigned version = input.TakeU16() % 242;
    {
        // Declared before piping, so it is destroyed after it. The inner block ends both before
        // EndInput runs.
        PipingBody body;
        InputStream stream(input.data, input.size);
        Piping piping;
        if (!piping.Read(stream.get(), version, body.list, body.pairList, &body.editor, 0, 0)) {
            // The body is new for each input, so the counts can be compared with zero instead of
            // with a saved copy.
            Require(!piping.pattern && piping.Stretches.empty() && piping.seamPairs.empty() &&
                        body.strip.referenceCount == 0 && body.pairs[0].referenceCount == 0,
                    "a refused piping record took something");
        } else if (piping.pattern) {
            Require(piping.pattern == &body.strip, "a piping on a strip outside the body");
            // The pairs lie in one array, so a pointer from its start up to, but not including,
            // its end is one of the three.
            for (SeamLinePair* pair : piping.seamPairs)
                Require(pair >= body.pairs && pair < body.pairs + 3, "a pair outside the body");
            // One fraction more than there are stretches: one stretch needs two fractions, and
            // none still needs one.
            Require(piping.Fractions.size() == piping.Stretches.size() + 1,
                    "fractions that do not fit the stretches");
            RequireFinite(piping.Fractions.data(), piping.Fractions.size(),
                          "an accepted piping holds a non-finite fraction");
        }
    }
    EndInput();
    return 0;
}
