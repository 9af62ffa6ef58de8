// Whole property values of the multi-stitch and seam-allowance pages, and a
// parameter of pattern lists, exchanged by their undo records: undo, redo
// and undo again each leave exactly the values after or before the change.
#include "avatar/Arrangement.h"
#include "support/DocumentFixture.h"
#include "undo/UnReSetParameter.h"
#include "undo/UnReSetStitchProperties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

namespace VstTest {
namespace {

struct StyleFrame : RecordingFrame {
    int styleShown = 0;
    void ShowSewingStyleSelectionProperties() override { ++styleShown; }
};

class PropertyValueRecords : public DocumentWithFrame<StyleFrame> {};

// A parameter step on arrangement points outlives a point the document
// freed (an avatar replaced takes its points, and the steps of its own side,
// with it): undo gives the live point its value and writes nothing where the
// freed one was.
TEST_F(PropertyValueRecords, AParameterStepLeavesAFreedTargetAlone)
{
    Arrangement kept;
    alignas(Arrangement) unsigned char storage[sizeof(Arrangement)];
    auto* freed = new (storage) Arrangement;
    kept.positionX = 0.1f;
    freed->positionX = 0.2f;
    const std::vector<float> before{kept.positionX, freed->positionX};
    kept.positionX = freed->positionX = 0.4f;
    UnReSetParameter<Arrangement, float> record(&editor, {&kept, freed}, before,
                                                &Arrangement::GetStoredPositionX,
                                                &Arrangement::SetStoredPositionX);
    freed->~Arrangement();
    std::memset(storage, 0x5A, sizeof storage);
    record.Undo(&editor);
    EXPECT_EQ(kept.positionX, 0.1f);
    record.Redo(&editor);
    EXPECT_EQ(kept.positionX, 0.4f);
    for (unsigned char byte : storage) ASSERT_EQ(byte, 0x5A) << "written where the freed point was";
}

TEST_F(PropertyValueRecords, MultiStitchValuesSwapWithoutTheSeamRefreshUnlessAsked)
{
    MultiStitchProperty a, b;
    a.presetIndex = 1;
    b.presetIndex = 2;
    std::vector<MultiStitchProperty> before{a, b};
    for (bool refresh : {false, true}) {
        SCOPED_TRACE(refresh);
        a.presetIndex += 10;
        b.presetIndex += 20;
        const int afterA = a.presetIndex, afterB = b.presetIndex;
        frame.styleShown = 0;
        UnReSetMultiStitchProperty record(&editor, {&a, &b}, before, refresh);
        EXPECT_TRUE(record.refreshProperties);
        EXPECT_EQ(record.GetUpdateLevel(), 5);
        EXPECT_EQ(record.StampUpdateLevel(), 5);
        record.Undo(&editor);
        EXPECT_EQ(a.presetIndex, before[0].presetIndex);
        EXPECT_EQ(b.presetIndex, before[1].presetIndex);
        record.Redo(&editor);
        EXPECT_EQ(a.presetIndex, afterA);
        EXPECT_EQ(b.presetIndex, afterB);
        record.Undo(&editor);
        EXPECT_EQ(a.presetIndex, before[0].presetIndex);
        EXPECT_EQ(b.presetIndex, before[1].presetIndex);
        EXPECT_EQ(frame.styleShown, refresh ? 3 : 0);
        record.Redo(&editor);
        before = {MultiStitchProperty(a), MultiStitchProperty(b)};
    }
}

TEST_F(PropertyValueRecords, SeamAllowanceValuesSwapAndAlwaysRefreshTheSeams)
{
    SeamAllowanceProperty a;
    a.allowanceWidth = 6.0f;
    a.face = 1;
    std::vector<SeamAllowanceProperty> before{a};
    a.allowanceWidth = 12.0f;
    a.face = 2;
    UnReSetSeamAllowanceProperty record(&editor, {&a}, before);
    EXPECT_TRUE(record.refreshSeams);
    EXPECT_EQ(record.GetUpdateLevel(), 5);
    record.Undo(&editor);
    EXPECT_EQ(a.allowanceWidth, 6.0f);
    EXPECT_EQ(a.face, 1);
    record.Redo(&editor);
    EXPECT_EQ(a.allowanceWidth, 12.0f);
    EXPECT_EQ(a.face, 2);
    record.Undo(&editor);
    EXPECT_EQ(a.allowanceWidth, 6.0f);
    EXPECT_EQ(frame.styleShown, 3);
}

// A list with one int parameter, as the pages' list parameters are.
struct TaggedList : PatternList {
    int GetTag() { return elements.empty() ? -1 : elements.front()->quantity; }
    void SetTag(int v)
    {
        for (Pattern* p : elements) p->quantity = v;
    }
};

TEST_F(PropertyValueRecords, PatternListParameterWritesEachListBack)
{
    Fabric* fabric = NewFabric("F");
    Pattern* p[3] = {AddPattern(fabric), AddPattern(fabric), AddPattern(fabric)};
    TaggedList first, second;
    first.push_back(p[0]);
    first.push_back(p[1]);
    second.push_back(p[2]);
    first.SetTag(2);
    second.SetTag(5);
    const std::vector<int> before{first.GetTag(), second.GetTag()};
    first.SetTag(7);
    second.SetTag(8);
    UnReSetPatternListParameter<int, TaggedList> record(&editor, {first, second}, before,
                                                        &TaggedList::GetTag, &TaggedList::SetTag);
    EXPECT_EQ(record.GetUpdateLevel(), 0);
    EXPECT_EQ(record.StampUpdateLevel(), 0);
    record.Undo(&editor);
    EXPECT_EQ(p[0]->quantity, 2);
    EXPECT_EQ(p[1]->quantity, 2);
    EXPECT_EQ(p[2]->quantity, 5);
    record.Redo(&editor);
    EXPECT_EQ(p[1]->quantity, 7);
    EXPECT_EQ(p[2]->quantity, 8);
    record.Undo(&editor);
    EXPECT_EQ(p[0]->quantity, 2);
    EXPECT_EQ(p[2]->quantity, 5);
}

} // namespace
} // namespace VstTest
