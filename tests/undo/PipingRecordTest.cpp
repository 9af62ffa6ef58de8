// The record of a piping made on the garment: undo and redo exchange the
// piping, seam-pair and pattern lists (with the pattern list's maps) and the
// selection, and the piping is deleted exactly once whichever side the
// record was left on when the stack goes.
#include "editor/PatternEditor.h"
#include "pattern/pieces/PipingPattern.h"
#include "sewing/Piping.h"
#include "support/DocumentFixture.h"
#include "undo/UnReAddPiping.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace Sartorine;

namespace {

class PipingRecord : public VstTest::Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        fabric = NewFabric("PipingRecordFabric");
        a = VstTest::AddRectanglePattern(editor, fabric, 0, 0);
        existing = AddPair(a, a);
        editor.patterns.vertexMap[{0, 0}] = 0;
        editor.patterns.triangleMap[{0, 0}] = 0;
    }

    SeamLinePair* AddPair(Shape2D* first, Shape2D* second)
    {
        auto* pair = new SeamLinePair;
        pair->firstLine.OwnerShape = first;
        pair->secondLine.OwnerShape = second;
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
        return pair;
    }

    // What the piping tool does: the lists copied, the strip, its pair and
    // the piping added, the piping alone selected, the record pushed.
    UnReAddPiping* MakePiping()
    {
        const std::vector<Piping*> pipingsBefore = editor.pipings;
        SeamLinePairList pairsBefore;
        pairsBefore.CopyStateOf(editor.seamLinePairs);
        const PatternList patternsBefore(editor.patterns);
        std::vector<SelectionSnapshot> before{SelectionSnapshot(a)};

        strip = new PipingPattern;
        VstTest::HoldInGarment(editor, strip);
        editor.patterns.vertexMap[{1, 0}] = 1;
        piping = new Piping;
        piping->pattern = strip;
        piping->seamPairs.push_back(AddPair(strip, a));
        editor.pipings.push_back(piping);
        a->Deselect();
        piping->Select();
        std::vector<SelectionSnapshot> after{SelectionSnapshot(piping)};
        auto* record = new UnReAddPiping(&editor, pipingsBefore, piping, pairsBefore, patternsBefore,
                                         std::move(before), std::move(after));
        pairsBefore.elements.clear();
        editor.AddUndo(record);
        return record;
    }

    void ExpectBefore()
    {
        EXPECT_TRUE(editor.pipings.empty());
        EXPECT_EQ(editor.seamLinePairs.elements, (std::vector<SeamLinePair*>{existing}));
        EXPECT_EQ(editor.patterns.elements, (std::vector<Pattern*>{a}));
        EXPECT_EQ(editor.patterns.vertexMap, (std::map<std::pair<int, int>, int>{{{0, 0}, 0}}));
        EXPECT_EQ(editor.patterns.triangleMap.size(), 1u);
    }
    void ExpectAfter()
    {
        EXPECT_EQ(editor.pipings, (std::vector<Piping*>{piping}));
        ASSERT_EQ(editor.seamLinePairs.size(), 2u);
        EXPECT_EQ(editor.seamLinePairs[1], piping->seamPairs[0]);
        EXPECT_EQ(editor.patterns.elements, (std::vector<Pattern*>{a, strip}));
        EXPECT_EQ(editor.patterns.vertexMap.size(), 2u);
        EXPECT_TRUE(piping->selected);
        EXPECT_FALSE(a->selected);
    }

    Fabric* fabric = nullptr;
    Pattern* a = nullptr;
    SeamLinePair* existing = nullptr;
    PipingPattern* strip = nullptr;
    Piping* piping = nullptr;
};

} // namespace

TEST_F(PipingRecord, UndoAndRedoExchangeTheThreeListsAndTheSelection)
{
    UnReAddPiping* record = MakePiping();
    EXPECT_EQ(record->GetUpdateLevel(), 7);
    strip->UpdateLevel = 0;
    a->UpdateLevel = 0;
    EXPECT_EQ(record->StampUpdateLevel(), 7);
    EXPECT_EQ(strip->UpdateLevel, 7);
    EXPECT_EQ(a->UpdateLevel, 7);

    editor.Undo();
    ExpectBefore();
    EXPECT_FALSE(piping->selected);
    EXPECT_TRUE(a->selected);
    editor.Redo();
    ExpectAfter();
    editor.Undo();
    ExpectBefore();
    // Undone, the record is the piping's only holder: it goes with it (the
    // sanitizers see a leak otherwise).
    SeamLinePair* stripPair = piping->seamPairs[0];
    editor.ClearUndoStack();
    // The strip and its pair keep the references the garment's lists took.
    strip->MinusRefer();
    stripPair->MinusRefer();
    editor.ClothItems::Clear();
}

TEST_F(PipingRecord, StackEmptiedWithTheGarmentWhileAppliedDeletesThePipingOnce)
{
    MakePiping();
    editor.Undo();
    editor.Redo();
    // The stack first, then the garment, as a new garment clears them; the
    // sanitizers see a second delete.
    editor.ClearUndoStack();
    ASSERT_EQ(editor.pipings.size(), 1u);
    editor.ClothItems::Clear();
    EXPECT_TRUE(editor.pipings.empty());
}
