// The record of a piping made on the garment: undo and redo exchange the
// piping, seam-pair and pattern lists (with the pattern list's maps) and the
// selection, and the piping is deleted exactly once whichever side the
// record was left on when the stack goes.
#include "editor/PatternEditor.h"
#include "pattern/pieces/PipingPattern.h"
#include "pattern/seams/ParametricLine.h"
#include "sewing/Piping.h"
#include "support/DocumentFixture.h"
#include "undo/UnReAddPiping.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // What the piping tool does: the lists copied, the piping built along
    // line 0 of the pattern (its strip and the pairs that sew it, listed as
    // the build lists them), the piping alone selected, the record pushed.
    UnReAddPiping* MakePiping()
    {
        const std::vector<Piping*> pipingsBefore = editor.pipings;
        SeamLinePairList pairsBefore;
        pairsBefore.CopyStateOf(editor.seamLinePairs);
        const PatternList patternsBefore(editor.patterns);
        std::vector<SelectionSnapshot> before{SelectionSnapshot(a)};

        piping = new Piping;
        auto* stretch = new ParametricLine;
        stretch->Set(a, a->Lines[0], a->Lines[0], 0.0f, 1.0f, true);
        piping->Stretches.push_back(stretch);
        const PipingLists lists{editor.patterns, &editor, editor.seamLinePairs, &gLibrary.patterns,
                                &gLibrary.seamLinePairs};
        EXPECT_TRUE(piping->BuildPattern(lists, nullptr));
        piping->CreateSeamPairs(lists);
        strip = piping->pattern;
        EXPECT_EQ(piping->seamPairs.size(), 2u);
        editor.patterns.vertexMap[{1, 0}] = 1;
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
    // The ids of the strip and its pairs, to ask after they may be gone.
    std::vector<int> MadeIds() const
    {
        std::vector<int> ids{strip->GetId()};
        for (SeamLinePair* pair : piping->seamPairs) ids.push_back(pair->GetId());
        return ids;
    }

    void ExpectBefore()
    {
        EXPECT_TRUE(editor.pipings.empty());
        EXPECT_EQ(editor.seamLinePairs.elements, (std::vector<SeamLinePair*>{existing}));
        EXPECT_EQ(editor.patterns.elements, (std::vector<Pattern*>{a}));
        EXPECT_EQ(editor.patterns.vertexMap, (std::map<std::pair<int, int>, int>{{{0, 0}, 0}}));
        EXPECT_EQ(editor.patterns.triangleMap.size(), 1u);
        EXPECT_FALSE(UnderEditor(strip)) << "the undone strip left in the editor's tree";
    }
    void ExpectAfter()
    {
        EXPECT_EQ(editor.pipings, (std::vector<Piping*>{piping}));
        ASSERT_EQ(editor.seamLinePairs.size(), 3u);
        EXPECT_EQ(editor.seamLinePairs[1], piping->seamPairs[0]);
        EXPECT_EQ(editor.seamLinePairs[2], piping->seamPairs[1]);
        EXPECT_EQ(editor.patterns.elements, (std::vector<Pattern*>{a, strip}));
        EXPECT_EQ(editor.patterns.vertexMap.size(), 2u);
        EXPECT_TRUE(piping->selected);
        EXPECT_FALSE(a->selected);
        EXPECT_TRUE(UnderEditor(strip));
    }
    bool UnderEditor(const Pattern* p) const
    {
        const auto& children = editor.children.elements;
        const bool listed = std::find(children.begin(), children.end(), p) != children.end();
        EXPECT_EQ(listed, p->parent == &editor);
        return listed;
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
    // Undone, the record is the only holder of the piping, its strip and its
    // pairs: they go with it.
    const std::vector<int> made = MadeIds();
    editor.ClearUndoStack();
    for (int id : made) EXPECT_FALSE(VstTest::IsAlive(id)) << id;
    EXPECT_TRUE(VstTest::IsAlive(existing->GetId()));
    editor.ClothItems::Clear();
}

TEST_F(PipingRecord, StackEmptiedWithTheGarmentWhileAppliedDeletesThePipingOnce)
{
    MakePiping();
    editor.Undo();
    editor.Redo();
    // The stack first, then the garment, as a new garment clears them; the
    // sanitizers see a second delete.
    const std::vector<int> made = MadeIds();
    const std::vector<SeamLinePair*> pairs(piping->seamPairs.begin(), piping->seamPairs.end());
    editor.ClearUndoStack();
    ASSERT_EQ(editor.pipings.size(), 1u);
    for (int id : made) EXPECT_TRUE(VstTest::IsAlive(id)) << id;
    // The fixture's own pattern and pair hold a reference for the lists,
    // which the fixture's emptying gives back; the strip and its pairs hold
    // none there: only the piping's own.
    editor.patterns.Remove(strip);
    for (SeamLinePair* pair : pairs) editor.seamLinePairs.Remove(pair);
    editor.ClothItems::Clear();
    EXPECT_TRUE(editor.pipings.empty());
    // The strip and its pairs went with the garment, each reference given
    // back once.
    for (int id : made) EXPECT_FALSE(VstTest::IsAlive(id)) << id;
}
