// The "Sewing Style Property" row of the seam-pair pages: the document's live
// styles in list order, the first seam pair's or thick line's style shown
// without applying anything, and a choice that gives the style to every
// selected pair's two seam lines (or every selected thick line) as one undo
// step, none when no line changes.
#include "app/properties/SewingStylePropertySelectorWidget.h"
#include "editor/UnReFunction.h"
#include "pattern/seams/ThickParametricLine.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

class SewingStyleSelector : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        frame.view2D = &view2D;
        frame.view3D = &view3D;
        plain = AddStyle("Plain");
        // The store's first style is the default one, which it holds.
        ++plain->referenceCount;
        removed = AddStyle("Removed");
        removed->DeselectAndClearFlagA();
        topstitch = AddStyle("Topstitch");
        fabric = NewFabric("SelectorFabric");
        a = VstTest::AddRectanglePattern(editor, fabric, 0, 0);
        b = VstTest::AddRectanglePattern(editor, fabric, 200, 0);
        selector = std::make_unique<SewingStylePropertySelectorWidget>(nullptr);
    }
    void TearDown() override
    {
        selector.reset();
        editor.ClearUndoStack();
        for (ThickParametricLine* line : thick) line->ReleaseSewingStyle();
        a->ThickLines.Clear(false);
        b->ThickLines.Clear(false);
        thick.clear();
        ownedThick.clear();
        // The seam lines hold their patterns: the pairs go first.
        editor.seamLinePairs.elements.clear();
        gLibrary.seamLinePairs.elements.clear();
        for (SeamLinePair* pair : pairs) {
            pair->referenceCount = 0;
            delete pair;
        }
        pairs.clear();
        VstTest::ReleaseGarment(editor);
        removed->SetFlagA();
        DocumentWithFrame::TearDown();
    }

    // A pair from line `line` of a to the same line of b, both seam lines
    // with the style.
    SeamLinePair* AddPair(int line, SewingStyleProperty* style)
    {
        auto* pair = new SeamLinePair;
        const Vector3 color(1, 0, 0);
        pair->firstLine.SetWithColor(a, color, a->Lines[size_t(line)], a->Lines[size_t(line)], 0.0f, 1.0f, true);
        pair->secondLine.SetWithColor(b, color, b->Lines[size_t(line)], b->Lines[size_t(line)], 0.0f, 1.0f, true);
        pair->firstLine.SetSewingStyle(style, true);
        pair->secondLine.SetSewingStyle(style, true);
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
        pairs.push_back(pair);
        return pair;
    }
    ThickParametricLine* AddThick(Pattern* pattern, int line, SewingStyleProperty* style)
    {
        ownedThick.push_back(std::make_unique<ThickParametricLine>());
        ThickParametricLine* made = ownedThick.back().get();
        made->Set(pattern, pattern->Lines[size_t(line)], pattern->Lines[size_t(line)], 0.0f, 1.0f, true);
        made->SetSewingStyle(style, true);
        pattern->ThickLines.push_back(made);
        thick.push_back(made);
        return made;
    }
    QComboBox* Combo() const { return selector->ui.comboBoxSewingStylePropertyList; }
    // The row of the style, by its text.
    int RowOf(const SewingStyleProperty* style) const { return Combo()->findText(" " + style->name); }
    size_t Steps() const { return editor.undoStack.size(); }

    VstTest::RecordingView2D view2D;
    VstTest::RecordingView3D view3D;
    VstTest::ScriptedMessages messages;
    SewingStyleProperty* plain = nullptr;
    SewingStyleProperty* removed = nullptr;
    SewingStyleProperty* topstitch = nullptr;
    Fabric* fabric = nullptr;
    Pattern* a = nullptr;
    Pattern* b = nullptr;
    std::vector<SeamLinePair*> pairs;
    std::vector<std::unique_ptr<ThickParametricLine>> ownedThick;
    std::vector<ThickParametricLine*> thick;
    std::unique_ptr<SewingStylePropertySelectorWidget> selector;
};

TEST_F(SewingStyleSelector, RowsAreTheLiveStylesInListOrderAndTheFirstPairsStyleIsShown)
{
    SeamLinePair* first = AddPair(0, topstitch);
    SeamLinePair* second = AddPair(1, plain);
    EXPECT_EQ(selector->ui.label->text(), "Sewing Style Property");
    selector->SetElements({first, second});
    EXPECT_FALSE(selector->isHidden());
    // The removed style has no row; row i is the i-th live style.
    ASSERT_EQ(Combo()->count(), 2);
    EXPECT_EQ(Combo()->itemText(0), " Plain");
    EXPECT_EQ(Combo()->itemText(1), " Topstitch");
    EXPECT_EQ(selector->StyleAtRow(1), topstitch);
    EXPECT_EQ(selector->StyleAtRow(2), nullptr);
    EXPECT_EQ(Combo()->currentIndex(), 1);
    // Showing applies nothing.
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(second->firstLine.SewingStyle, plain);

    // A thick line first shows its own style; a style without a row, none.
    ThickParametricLine* hem = AddThick(a, 2, plain);
    selector->SetElements({hem});
    EXPECT_EQ(Combo()->currentIndex(), 0);
    hem->SetSewingStyle(removed, true);
    selector->SetElements({hem});
    EXPECT_EQ(Combo()->currentIndex(), -1);
    EXPECT_EQ(Steps(), 0u);

    // Another class first keeps the rows, and a choice then does nothing.
    selector->SetElements({first});
    selector->SetElements({a, first});
    EXPECT_EQ(Combo()->count(), 2);
    EXPECT_EQ(Combo()->currentIndex(), 1);
    Combo()->setCurrentIndex(0);
    EXPECT_EQ(first->firstLine.SewingStyle, topstitch);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_TRUE(messages.Shown().empty());

    selector->SetElements({});
    EXPECT_TRUE(selector->isHidden());
    selector->SetElements({first});
    EXPECT_FALSE(selector->isHidden());
}

TEST_F(SewingStyleSelector, AChoiceGivesEverySelectedPairsSeamLinesTheStyleInOneStep)
{
    SeamLinePair* first = AddPair(0, plain);
    SeamLinePair* second = AddPair(1, plain);
    SeamLinePair* unselected = AddPair(2, plain);
    first->firstLine.Select();
    second->secondLine.Select();
    ASSERT_TRUE(first->IsSelected() && second->IsSelected());
    selector->SetElements({first});
    const int redraws2D = view2D.requests;
    const size_t redraws3D = view3D.requests.size();
    Combo()->setCurrentIndex(RowOf(topstitch));
    for (SeamLinePair* pair : {first, second}) {
        EXPECT_EQ(pair->firstLine.SewingStyle, topstitch);
        EXPECT_EQ(pair->secondLine.SewingStyle, topstitch);
    }
    EXPECT_EQ(unselected->firstLine.SewingStyle, plain);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 5);
    EXPECT_GT(view2D.requests, redraws2D);
    EXPECT_GT(view3D.requests.size(), redraws3D);

    editor.Undo();
    for (SeamLinePair* pair : {first, second}) {
        EXPECT_EQ(pair->firstLine.SewingStyle, plain);
        EXPECT_EQ(pair->secondLine.SewingStyle, plain);
    }
    editor.Redo();
    EXPECT_EQ(second->secondLine.SewingStyle, topstitch);

    // A pair handed in without being selected changes alone.
    selector->SetElements({unselected, first});
    Combo()->setCurrentIndex(RowOf(topstitch));
    EXPECT_EQ(unselected->firstLine.SewingStyle, topstitch);
    EXPECT_EQ(unselected->secondLine.SewingStyle, topstitch);
    EXPECT_EQ(Steps(), 2u);

    // The style every line has already: no step, both views redrawn.
    selector->SetElements({first});
    const int before2D = view2D.requests;
    const size_t before3D = view3D.requests.size();
    selector->OnChangeSewingStyleProperty(RowOf(topstitch));
    EXPECT_EQ(Steps(), 2u);
    EXPECT_GT(view2D.requests, before2D);
    EXPECT_GT(view3D.requests.size(), before3D);
}

TEST_F(SewingStyleSelector, SelectedThickLinesOfEveryPatternTakeTheStyleAndUndoGivesNoneBack)
{
    ThickParametricLine* hemA = AddThick(a, 0, plain);
    ThickParametricLine* bare = AddThick(a, 1, nullptr);
    ThickParametricLine* hemB = AddThick(b, 0, plain);
    ThickParametricLine* other = AddThick(b, 1, plain);
    ASSERT_EQ(bare->SewingStyle, nullptr);
    for (ThickParametricLine* line : {hemA, bare, hemB}) line->Select();
    selector->SetElements({hemB});
    Combo()->setCurrentIndex(RowOf(topstitch));
    for (ThickParametricLine* line : {hemA, bare, hemB}) EXPECT_EQ(line->SewingStyle, topstitch);
    EXPECT_EQ(other->SewingStyle, plain);
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    EXPECT_EQ(hemA->SewingStyle, plain);
    EXPECT_EQ(bare->SewingStyle, nullptr); // it had none
    EXPECT_EQ(hemB->SewingStyle, plain);

    // An unselected line first: that line alone.
    selector->SetElements({other});
    Combo()->setCurrentIndex(RowOf(topstitch));
    EXPECT_EQ(other->SewingStyle, topstitch);
    EXPECT_EQ(hemA->SewingStyle, plain);
}

TEST_F(SewingStyleSelector, ARowWithoutAStyleIsRefusedWithTheMessage)
{
    SeamLinePair* pair = AddPair(0, plain);
    selector->SetElements({pair});
    selector->OnChangeSewingStyleProperty(-1);
    selector->OnChangeSewingStyleProperty(7);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text, "Invalid Sewing Style Property Index.");
    EXPECT_EQ(pair->firstLine.SewingStyle, plain);
    EXPECT_EQ(Steps(), 0u);
}

} // namespace
