// The piping record: its stretches, strip and seam pairs through a write and
// a read, the indices offset by a merged garment's bases, and the records
// that name a wrong strip or pair refused.
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricLine.h"
#include "scene/Transformer.h"
#include "sewing/Piping.h"
#include "support/MemoryFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Sartorine;
using VstTest::MemoryFile;
using VstTest::Written;

namespace {

// The kind is saved first and put back after the outline is built, so a piping strip stays one and
// is not turned into whatever kind the initialisation sets. The geometry is updated last, once the
// kind is right again.
void Square(Shape2D& shape, float x)
{
    const int kind = shape.kind;
    shape.InitFromPointsStraight({{x, 0}, {x + 100, 0}, {x + 100, 100}, {x, 100}}, nullptr, true,
                                 false, false);
    shape.kind = kind;
    shape.UpdateGeometry(false);
}

// A garment body of `lead` patterns and pairs of an earlier garment, then a
// square pattern and a piping strip, then three seam pairs.
struct RecordBody {
    // The bodies are numbered as after a merge: with a lead of 2 the square is pattern 2 and the
    // strip pattern 3, while the garment's own pairs sit at positions 2 to 4.
    explicit RecordBody(int lead = 0)
    {
        editor.kind = KindPatternEditor;
        // The leading squares start at x = 400, clear of the square at 0 to 100 and the strip at
        // 200 to 300.
        for (int k = 0; k < lead; ++k) Add(std::make_unique<Pattern>(), float(400 + 200 * k));
        square = Add(std::make_unique<Pattern>(), 0.0f);
        strip = static_cast<PipingPattern*>(Add(std::make_unique<PipingPattern>(), 200.0f));
        editor.RenumberChildren();
        for (int k = 0; k < lead + 3; ++k) {
            ownedPairs.push_back(std::make_unique<SeamLinePair>());
            pairs.push_back(ownedPairs.back().get());
            // Counts from the garment's own first pair: with a lead of 2 the five pairs get -2,
            // -1, 0, 1 and 2.
            ownedPairs.back()->listIndex = k - lead;
        }
    }
    ~RecordBody()
    {
        // Runs while the editor and the patterns are still alive. The members are then destroyed
        // in reverse order, the patterns before the editor, which by now has no children pointing
        // at them.
        for (Pattern* p : list) p->DetachFromParent();
    }
    Pattern* Add(std::unique_ptr<Pattern> p, float x)
    {
        Square(*p, x);
        Pattern* raw = p.get();
        // Ownership stays in this vector; the editor and the list hold plain pointers.
        owned.push_back(std::move(p));
        editor.AddChild(raw);
        list.push_back(raw);
        return raw;
    }

    Transformer editor;
    std::vector<std::unique_ptr<Pattern>> owned;
    std::vector<std::unique_ptr<SeamLinePair>> ownedPairs;
    PatternList list;
    SeamLinePairList pairs;
    Pattern* square = nullptr;
    PipingPattern* strip = nullptr;
};

// Along the square's first side (100 mm), then round the other three.
std::string WrittenPiping(RecordBody& body, float width = 4.0f)
{
    Piping piping;
    // Each entry names the first and the last side of a stretch: side 0 alone, then sides 1 to 3.
    for (auto [from, to] : {std::pair<int, int>{0, 0}, {1, 3}}) {
        auto* s = new ParametricLine;
        s->Set(body.square, body.square->Lines[size_t(from)], body.square->Lines[size_t(to)], 0.0f,
               1.0f, true);
        piping.Stretches.push_back(s);
    }
    piping.pattern = body.strip;
    // Counted from the end, so these are the first and the last of the garment's own three pairs
    // whatever the lead. The middle one is left out, which makes the written indices 0 and 2
    // rather than a plain run.
    piping.seamPairs.push_back(body.pairs[body.pairs.size() - 3]);
    piping.seamPairs.push_back(body.pairs[body.pairs.size() - 1]);
    piping.width = width;
    piping.particleDistance = 2.5f;
    // The record names the strip by its index in the list, so the patterns are numbered before the
    // write.
    body.list.UpdateIndices();
    return Written([&](FILE* f) { return piping.Write(f); });
}

TEST(PipingRecord, ReadsBackWithItsStripPairsAndFractions)
{
    RecordBody written;
    const std::string bytes = WrittenPiping(written);
    // The same bytes are read into both bodies. With a lead of 2 the written strip index 1 must
    // find pattern 3, and the pair indices 0 and 2 must find pairs 2 and 4.
    for (int lead : {0, 2}) {
        SCOPED_TRACE(lead);
        RecordBody body(lead);
        MemoryFile file(bytes);
        Piping piping;
        ASSERT_TRUE(piping.Read(file.Open(), 241, body.list, body.pairs, &body.editor, lead, lead));
        EXPECT_EQ(file.Position(), long(bytes.size()));
        EXPECT_EQ(piping.pattern, body.strip);
        EXPECT_EQ(body.strip->referenceCount, 1);
        ASSERT_EQ(piping.seamPairs.size(), 2u);
        EXPECT_EQ(piping.seamPairs[0], body.pairs[size_t(lead)]);
        EXPECT_EQ(piping.seamPairs[1], body.pairs[size_t(lead + 2)]);
        EXPECT_EQ(body.pairs[size_t(lead)]->referenceCount, 1);
        EXPECT_EQ(piping.width, 4.0f);
        EXPECT_EQ(piping.particleDistance, 2.5f);
        EXPECT_FALSE(piping.placed);
        ASSERT_EQ(piping.Stretches.size(), 2u);
        EXPECT_EQ(piping.Stretches[1]->OwnerShape, body.square);
        // 100 mm, then 300 mm.
        ASSERT_EQ(piping.Fractions.size(), 3u);
        // The running length over the whole: 100 / (100 + 300) = 0.25.
        EXPECT_FLOAT_EQ(piping.Fractions[1], 0.25f);
        EXPECT_EQ(piping.Fractions[2], 1.0f);
        // A fraction exactly on a boundary belongs to the stretch that ends there; the least step
        // past it belongs to the next.
        EXPECT_EQ(piping.FindLineIndex(0.25f), 0u);
        EXPECT_EQ(piping.FindLineIndex(0.2500001f), 1u);
        EXPECT_EQ(piping.FindLineIndex(1.0f), 1u);
    }
    // Going, the piping gave its references back.
    RecordBody body;
    {
        // The inner scope ends the piping's life before the body's, so the counts can be looked at
        // afterwards.
        MemoryFile file(bytes);
        Piping piping;
        ASSERT_TRUE(piping.Read(file.Open(), 241, body.list, body.pairs, &body.editor, 0, 0));
    }
    EXPECT_EQ(body.strip->referenceCount, 0);
    EXPECT_EQ(body.pairs[0]->referenceCount, 0);
}

TEST(PipingRecord, WrongStripsAndPairsAreRefused)
{
    RecordBody written;
    const std::string good = WrittenPiping(written);
    // The strip index follows the two stretches; the pair indices follow it.
    const size_t stripAt = good.size() - 4 * 6;
    // Works on a copy with four bytes replaced, so each case differs from the good record in one
    // field. From the strip index on the fields are the strip, the pair count, the two pair
    // indices at 8 and 12, then two floats, which makes the six.
    auto with = [&](size_t at, int32_t value) {
        std::string b = good;
        std::memcpy(&b[at], &value, 4);
        return b;
    };
    // The body has two patterns and three pairs, so strip 2 and pair 3 are the first indices out
    // of range. Strip 0 is in range but is the square, which is no piping strip.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a strip that is a plain pattern", with(stripAt, 0)},
        {"a strip past the patterns", with(stripAt, 2)},
        {"a negative strip", with(stripAt, -1)},
        {"a pair past the pairs", with(stripAt + 12, 3)},
        {"a pair count past the bytes", with(stripAt + 4, 1000)},
        {"a stretch count past the bytes", with(0, 100000)},
        {"a cut record", good.substr(0, good.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBody body;
        MemoryFile file(c.bytes);
        Piping piping;
        EXPECT_FALSE(piping.Read(file.Open(), 241, body.list, body.pairs, &body.editor, 0, 0));
        // A refusal must undo what was already read. The cut record, for one, ends inside its last
        // field, after the stretches, the strip and both pairs, and still nothing may stay
        // attached or counted.
        EXPECT_EQ(piping.pattern, nullptr);
        EXPECT_TRUE(piping.Stretches.empty());
        EXPECT_TRUE(piping.seamPairs.empty());
        EXPECT_EQ(body.strip->referenceCount, 0);
        EXPECT_EQ(body.pairs[2]->referenceCount, 0);
    }
    // Files before 235 carry no piping at all.
    RecordBody body;
    MemoryFile file(good);
    Piping piping;
    EXPECT_TRUE(piping.Read(file.Open(), 234, body.list, body.pairs, &body.editor, 0, 0));
    // The bytes are a good record, so the version alone decides: the read succeeds without taking
    // a single byte.
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(piping.pattern, nullptr);
}

} // namespace
