// The stacking-order commands over four patterns A, B, C, D and over the
// inner shapes of an unselected pattern: the tree and the garment's lists
// in their new order, one step that undo and redo exchange exactly, and no
// step when nothing moved.
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// Runs editor.ChangeOrder on four named rectangle patterns and reads the resulting order back as a
// string of letters. SetUp gives each pattern a letter in names, and Named turns a list of nodes
// into text such as "ADBC", so one comparison checks a whole order. Tree reads the editor's
// children and List its patterns, two separate lists that must agree after a command, an undo and
// a redo. TearDown drops the undo records while the patterns they were made for still exist, then
// releases the patterns.
class ChangeOrder : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        fabric = NewFabric("OrderFabric");
        for (int i = 0; i < 4; ++i) {
            Pattern* p = VstTest::AddRectanglePattern(editor, fabric, 150.0f * float(i), 0);
            // The letter follows the place: i = 2 is 'C', at x = 300.
            names[p] = char('A' + i);
        }
        editor.RenumberChildren();
    }
    void TearDown() override
    {
        editor.ClearUndoStack();
        VstTest::ReleaseEditorPatterns(editor);
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }
    std::string Named(const std::vector<Transformer*>& nodes) const
    {
        std::string out;
        for (const Transformer* n : nodes) {
            auto it = names.find(n);
            // A node without a letter shows as '?', so a stray child spoils the comparison instead
            // of going unnoticed.
            out += it == names.end() ? '?' : it->second;
        }
        return out;
    }
    std::string Tree() const { return Named(editor.children.elements); }
    std::string List() const
    {
        return Named(std::vector<Transformer*>(editor.patterns.begin(), editor.patterns.end()));
    }
    // Gives null for a letter not in names. SelectOnly uses the result directly, so it may be
    // passed known letters only.
    Pattern* P(char name) const
    {
        for (const auto& entry : names)
            if (entry.second == name) return dynamic_cast<Pattern*>(const_cast<Transformer*>(entry.first));
        return nullptr;
    }
    void SelectOnly(const std::string& selected)
    {
        editor.DeselectRecursive();
        for (char c : selected) P(c)->Select();
    }

    Fabric* fabric = nullptr;
    std::map<const Transformer*, char> names;
};

} // namespace

TEST_F(ChangeOrder, PatternsMoveAmongTheirSiblings)
{
    struct Case {
        const char* selected;
        int command;
        const char* order; // "" when nothing moves
    };
    // With A and C selected, command 0 gives BADC, each passing one unselected neighbour, while 1
    // gives BDAC, both behind the rest with A still before C. Commands 2 and 3 move towards the
    // front of the list.
    const Case cases[] = {
        {"BC", 0, "ADBC"}, {"BC", 2, "BCAD"}, {"AC", 1, "BDAC"}, {"AC", 3, "ACBD"},
        {"AC", 0, "BADC"}, {"D", 0, ""},      {"A", 2, ""},      {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " " + std::to_string(c.command));
        ASSERT_EQ(Tree(), "ABCD");
        SelectOnly(c.selected);
        editor.ClearUndoStack();
        const size_t steps = editor.undoStack.size();
        editor.ChangeOrder(c.command);
        // Nothing can move when D is already last, A already first or nothing is selected, so the
        // history must not grow.
        if (!*c.order) {
            EXPECT_EQ(editor.undoStack.size(), steps);
            EXPECT_EQ(Tree(), "ABCD");
            EXPECT_EQ(List(), "ABCD");
            continue;
        }
        ASSERT_EQ(editor.undoStack.size(), steps + 1);
        EXPECT_STREQ(editor.undoStack.back()->ClassName(), "UnReChangeOrder");
        EXPECT_EQ(editor.undoStack.back()->GetUpdateLevel(), 7);
        EXPECT_EQ(Tree(), c.order);
        EXPECT_EQ(List(), c.order);
        editor.Undo();
        EXPECT_EQ(Tree(), "ABCD");
        EXPECT_EQ(List(), "ABCD");
        editor.Redo();
        EXPECT_EQ(Tree(), c.order);
        EXPECT_EQ(List(), c.order);
        // Leaves the order at ABCD, which the next case asserts before it starts.
        editor.Undo();
    }
}

// A selected inner shape of an unselected pattern moves within its
// pattern's list alone; undo puts the list back.
TEST_F(ChangeOrder, AnInnerShapeMovesWithinItsPattern)
{
    Pattern* a = P('A');
    for (char c : std::string("xyz")) {
        auto* inner = new Shape2D;
        inner->InitFromPoints({{-30, -30}, {-20, -30}, {-20, -20}}, std::vector<int>(3, 0), nullptr, true, false,
                              false);
        // The shape enters innerShapes, the owning list and the tree in the same order, since
        // innerShapes and the children are both compared with "xyz" later.
        a->innerShapes.push_back(inner);
        a->ownedInnerShapes.push_back(inner);
        a->ownedInnerShapes.ownsElements = true;
        a->AddChild(inner);
        inner->UpdateGeometry(false);
        names[inner] = c;
    }
    editor.RenumberChildren();
    editor.DeselectRecursive();
    a->innerShapes[0]->Select();
    // Selecting the inner shape must not mark its pattern selected, or the command could act on
    // the pattern instead.
    ASSERT_FALSE(a->IsSelected());
    auto inners = [&]() {
        return Named(std::vector<Transformer*>(a->innerShapes.begin(), a->innerShapes.end()));
    };
    editor.ChangeOrder(1);
    EXPECT_EQ(inners(), "yzx");
    EXPECT_EQ(Named(a->children.elements), "yzx");
    EXPECT_EQ(List(), "ABCD");
    editor.Undo();
    EXPECT_EQ(inners(), "xyz");
    EXPECT_EQ(Named(a->children.elements), "xyz");
    editor.Redo();
    EXPECT_EQ(inners(), "yzx");
}
