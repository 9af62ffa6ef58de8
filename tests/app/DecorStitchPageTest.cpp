// The decorative stitch page on its own: the sewing-style selector right
// under the name, handed the page's lines; Flip is offered where a selected
// line follows an inner shape, not on pattern outlines or holes; a switch
// over lines with mixed states shows the first mixed and sets all in one
// level-5 step.
#include "app/properties/DecorStitchWidget.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/SewingStylePropertySelectorWidget.h"
#include "app/widgets/STPropertyItem.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SewingStyleProperty.h"
#include "support/DocumentFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

// Holds a page without a parent and the lines handed to it, on three kinds of owner: a pattern
// outline, an inner shape and a hole.
class DecorStitchPage : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        hole->IsHole = true;
        page = std::make_unique<DecorStitchWidget>(nullptr);
    }
    void TearDown() override
    {
        // The page goes first because it was given raw pointers to the lines; the shapes the lines
        // point to are members and outlive both.
        page.reset();
        lines.clear();
        DocumentWithFrame::TearDown();
    }
    // The fixture owns the line, and the returned pointer stays valid as the vector grows because
    // only the unique_ptr moves. A null shape is allowed.
    ThickParametricLine* Line(Shape2D* on)
    {
        lines.push_back(std::make_unique<ThickParametricLine>());
        lines.back()->OwnerShape = on;
        return lines.back().get();
    }
    size_t Steps() const { return editor.undoStack.size(); }
    // The place in the page's base layout of the row holding widget.
    int RowIndexOf(QWidget* widget) const
    {
        // Climbs from the widget to the nearest STPropertyItem, which may be the widget itself;
        // with none found, item ends null and the result is -1.
        QWidget* item = widget;
        while (item && !qobject_cast<STPropertyItem*>(item)) item = item->parentWidget();
        QVBoxLayout* base = page->BaseLayout();
        // Rows are nested layouts in the base layout. Entries that are plain widgets or spacers
        // have no layout and are skipped, though they still count towards the index.
        for (int i = 0; item && i < base->count(); ++i)
            if (QLayout* wrap = base->itemAt(i)->layout())
                if (wrap->indexOf(item) >= 0) return i;
        return -1;
    }

    std::unique_ptr<Pattern> pattern = std::make_unique<Pattern>();
    std::unique_ptr<Shape2D> inner = std::make_unique<Shape2D>();
    std::unique_ptr<Shape2D> hole = std::make_unique<Shape2D>();
    std::vector<std::unique_ptr<ThickParametricLine>> lines;
    std::unique_ptr<DecorStitchWidget> page;
};

TEST_F(DecorStitchPage, TheSewingStyleRowSitsUnderTheNameAndShowsTheFirstLinesStyle)
{
    SewingStyleProperty* plain = AddStyle("Plain");
    ++plain->referenceCount; // the store's default style
    SewingStyleProperty* topstitch = AddStyle("Topstitch");
    ThickParametricLine* a = Line(inner.get());
    ThickParametricLine* b = Line(pattern.get());
    a->SetSewingStyle(topstitch, true);
    b->SetSewingStyle(plain, true);
    ASSERT_NE(page->sewingStyleSelector, nullptr);
    const int name = RowIndexOf(page->nameRow);
    // A missing name row would give -1, and a selector at row 0 would then pass the next check.
    ASSERT_GE(name, 0);
    EXPECT_EQ(RowIndexOf(page->sewingStyleSelector), name + 1);
    EXPECT_EQ(RowIndexOf(page->extendStart), name + 2);

    // The line on the inner shape comes first, so its style is the one expected; the later call
    // with only b must change the text in the same combo box.
    page->SetElements({a, b});
    QComboBox* combo = page->sewingStyleSelector->ui.comboBoxSewingStylePropertyList;
    EXPECT_FALSE(page->sewingStyleSelector->isHidden());
    ASSERT_EQ(combo->count(), 2);
    // The list entries start with a space, which is part of the comparison.
    EXPECT_EQ(combo->currentText(), " Topstitch");
    page->SetElements({b});
    EXPECT_EQ(combo->currentText(), " Plain");
    // Filling the page and changing the selection must not be recorded as edits.
    EXPECT_EQ(Steps(), 0u);
    // Styles are released while lines and styles both still exist, before TearDown destroys the
    // lines.
    for (ThickParametricLine* line : {a, b}) line->ReleaseSewingStyle();
}

TEST_F(DecorStitchPage, FlipIsOfferedWhereALineFollowsAnInnerShape)
{
    const struct {
        const char* what;
        std::vector<int> shapes; // 0 pattern, 1 inner, 2 hole
        bool offered;
    } cases[] = {{"outline and inner line", {0, 1}, true},
                 {"inner line first", {1, 0}, true},
                 {"outlines and holes only", {0, 2, 0}, false},
                 {"a line on no shape", {-1}, false}};
    for (const auto& c : cases) {
        std::vector<Element*> list;
        // Any code other than 0, 1 or 2 gives a line without an owner, as -1 does. Lines from
        // earlier cases stay alive until TearDown, so the page never holds dangling ones when the
        // list is replaced.
        for (int s : c.shapes)
            list.push_back(Line(s == 0 ? pattern.get() : s == 1 ? inner.get() : s == 2 ? hole.get() : nullptr));
        page->SetElements(list);
        EXPECT_EQ(page->flip->checkBox->isEnabled(), c.offered) << c.what;
        // The label colour has to follow the enabled state, the light one where Flip is offered
        // and the dark one where it is not.
        EXPECT_TRUE(page->flip->label->styleSheet().contains(QLatin1String(c.offered ? "#F5F5F9" : "#464647")))
            << c.what;
        // The extend switches do not depend on the owner, so they stay enabled even for the line
        // on no shape.
        EXPECT_TRUE(page->extendStart->checkBox->isEnabled()) << c.what;
        EXPECT_TRUE(page->extendEnd->checkBox->isEnabled()) << c.what;
    }
    EXPECT_EQ(Steps(), 0u);
    page->SetElements({});
    EXPECT_TRUE(page->isHidden());
}

TEST_F(DecorStitchPage, ASwitchOverMixedLinesShowsTheFirstAndSetsAllInOneStep)
{
    ThickParametricLine* a = Line(inner.get());
    ThickParametricLine* b = Line(pattern.get());
    // The states differ and the first is on, so the page shows a checked box, and one click must
    // turn both off.
    a->ExtendStart = true;
    b->ExtendStart = false;
    a->name = QStringLiteral("Topstitch");
    page->SetElements({a, b});
    EXPECT_TRUE(page->extendStart->checkBox->isChecked());
    // This label colour marks the mixed state.
    EXPECT_TRUE(page->extendStart->label->styleSheet().contains(QLatin1String("#D72E1D")));
    EXPECT_EQ(page->nameRow->lineEdit->text(), QStringLiteral("Topstitch"));

    page->extendStart->checkBox->click();
    EXPECT_FALSE(a->ExtendStart);
    EXPECT_FALSE(b->ExtendStart);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 5);
    // Undo must bring back each line's own value, on for a and off for b, and not one value for
    // both.
    editor.Undo();
    EXPECT_TRUE(a->ExtendStart);
    EXPECT_FALSE(b->ExtendStart);
    editor.Redo();
    EXPECT_FALSE(a->ExtendStart);

    // The lines are handed over again so the page reads their state after the undo and redo.
    page->SetElements({a, b});
    // Flip is enabled because a follows an inner shape, yet the click also sets b on the pattern
    // outline.
    page->flip->checkBox->click();
    EXPECT_TRUE(a->Flip);
    EXPECT_TRUE(b->Flip);
    // The redone step is still on the stack, so the flip of two lines adds just one more.
    EXPECT_EQ(Steps(), 2u);
}

} // namespace
