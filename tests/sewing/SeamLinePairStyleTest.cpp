// A seam pair's sewing style on its two seam lines: which side carries the
// stitches by the allowance's kind and the pair's side, the references the
// lines take, the allowance bands' normal-map choice, and a pair with no
// style at all.
#include "SeamPairFixture.h"

#include "pattern/seams/ThickRegion.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/SewingStyleProperty.h"
#include "sewing/SewingStyleStitchProperty.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

class SeamStyle : public SeamPairTest::SeamPairs {
protected:
    void SetUp() override
    {
        SeamPairs::SetUp();
        styleHolder = std::make_unique<SewingStyleProperty>();
        SewingStyleProperty& style = *styleHolder;
        savedShaders = gLibrary.shadersReady;
        gLibrary.shadersReady = true;
        for (SewingStyleStitchProperty* s : style.multiStitch->stitches) s->used = false;
        style.multiStitch->stitches[0]->used = true;
        style.seamAllowance->shown = true;
    }
    void TearDown() override
    {
        // The lines let the style go before the store frees its materials.
        pairs.clear();
        styleHolder.reset();
        SeamPairs::TearDown();
        gLibrary.shadersReady = savedShaders;
    }
    SeamLinePair& NewPair()
    {
        Pattern& a = garment.AddPattern();
        Pattern& b = garment.AddPattern();
        return AddPair(SeamPairTest::Stretch(a, 0, 0.0f, 1, 0.0f),
                       SeamPairTest::Stretch(b, 2, 0.0f, 3, 0.0f));
    }
    static int BandCode(const SeamLine& line)
    {
        const ThickRegion* band = line.FindSeamAllowanceRegion();
        return band ? band->SideCode : -1;
    }

    // Made after the store is initialised, freed before it is cleared.
    std::unique_ptr<SewingStyleProperty> styleHolder;
    bool savedShaders = false;
};

TEST_F(SeamStyle, TheAllowanceKindAndTheSideChooseWhichLineCarriesTheStitches)
{
    SewingStyleProperty& style = *styleHolder;
    struct Case {
        int32_t allowance, sideBefore, sideAfter;
        bool firstStitched, secondStitched;
        int firstBand, secondBand; // normal-map code of each allowance band
    };
    const Case cases[] = {
        {1, 0, 2, true, true, 0, 0},  // two-sided: both, whatever the side
        {0, 1, 2, true, true, 1, 1},  // no allowance kind: both
        {3, 2, 0, true, false, 0, 1}, // one-sided from both: the first
        {3, 0, 0, true, false, 0, 1},
        {3, 1, 1, false, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "allowance " << c.allowance << " side " << c.sideBefore);
        style.seamAllowance->seamType = c.allowance;
        SeamLinePair& pair = NewPair();
        EXPECT_EQ(pair.GetSewingStyleDirection(), 0) << "a new pair";
        pair.firstLine.SetSewingStyle(&style);
        const unsigned references = style.referenceCount;
        pair.styleSide = c.sideBefore;
        pair.ApplySewingStyle();
        EXPECT_EQ(pair.styleSide, c.sideAfter);
        EXPECT_EQ(pair.GetSewingStyleDirection(), c.sideAfter);
        EXPECT_EQ(pair.firstLine.SewingStyle, &style);
        EXPECT_EQ(pair.secondLine.SewingStyle, &style);
        // The second line took one reference; the first kept its own.
        EXPECT_EQ(style.referenceCount, references + 1);
        EXPECT_EQ(pair.firstLine.CountRegionsOfKind(ThickRegion::StitchLine) > 0, c.firstStitched);
        EXPECT_EQ(pair.secondLine.CountRegionsOfKind(ThickRegion::StitchLine) > 0, c.secondStitched);
        EXPECT_EQ(BandCode(pair.firstLine), c.firstBand);
        EXPECT_EQ(BandCode(pair.secondLine), c.secondBand);
        // Applying again changes nothing.
        pair.ApplySewingStyle();
        EXPECT_EQ(pair.styleSide, c.sideAfter);
        EXPECT_EQ(style.referenceCount, references + 1);
        EXPECT_EQ(pair.secondLine.CountRegionsOfKind(ThickRegion::StitchLine) > 0, c.secondStitched);
    }
}

TEST_F(SeamStyle, TheSecondLinesStyleServesWhenTheFirstHasNoneAndNoStyleRetiresTheRegions)
{
    SewingStyleProperty& style = *styleHolder;
    SeamLinePair& pair = NewPair();
    pair.firstLine.ReleaseSewingStyle();
    pair.secondLine.SetSewingStyle(&style);
    pair.ApplySewingStyle();
    EXPECT_EQ(pair.firstLine.SewingStyle, &style);
    EXPECT_GT(pair.firstLine.CountRegionsOfKind(ThickRegion::StitchLine), 0);

    pair.firstLine.ReleaseSewingStyle();
    pair.secondLine.ReleaseSewingStyle();
    const size_t retired = pair.secondLine.RetiredRegions.size();
    const size_t current = pair.secondLine.CurrentRegions.size();
    ASSERT_GT(current, 0u);
    pair.styleSide = 1;
    pair.ApplySewingStyle();
    EXPECT_TRUE(pair.firstLine.CurrentRegions.empty());
    EXPECT_TRUE(pair.secondLine.CurrentRegions.empty());
    EXPECT_EQ(pair.secondLine.RetiredRegions.size(), retired + current);
    EXPECT_EQ(pair.styleSide, 1);
    EXPECT_EQ(style.referenceCount, 0u);
}

} // namespace
