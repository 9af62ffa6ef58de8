/*
 * Checks how button head and hole styles are added to the library, undone, redone and cleaned up.
 * Kind holds the functions that reach one sort of style, and the parameterised fixture runs the
 * same test bodies for both. Two lists matter throughout: the one behind all() owns the styles,
 * while the one behind shown() is what the user sees and what undo changes. Undo records hold
 * references to a style, and the clean-up looks at both those references and the shown list.
 */
#include "support/DocumentFixture.h"

#include "sewing/ButtonStyleBase.h"
#include "support/TestSeams.h"
#include "undo/UnReAddButtonStyleBase.h"

#include <algorithm>

namespace VstTest {
namespace {

class ButtonStyleFrame : public TestFrame {
public:
    void RefreshButtonStyleList(bool head) override { refreshes.push_back(head); }
    std::vector<bool> refreshes;
};

// One kind of style with its store lists, so each test runs for heads and
// holes alike.
struct Kind {
    // Also the value the library passes to RefreshButtonStyleList and takes in SetButtonStyleList.
    bool head;
    ButtonStyleBase* (*make)();
    ButtonStyleBaseLibrary& (*all)();
    ButtonStyleBaseLibrary& (*shown)();
    ButtonStyleBaseLibrary& (*otherShown)();
    // A function rather than a stored pointer, because the current style changes with an add and
    // must be read at the time of the check.
    ButtonStyleBase* (*current)();
    void (*add)(ButtonStyleBase*);
};

// GoogleTest finds this by argument-dependent lookup and prints the word in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Kind& kind, std::ostream* out) { *out << (kind.head ? "head" : "hole"); }

const Kind kKinds[] = {
    {true, [] { return static_cast<ButtonStyleBase*>(new ButtonHeadStyle); },
     []() -> ButtonStyleBaseLibrary& { return gLibrary.buttonHeadStyles; },
     []() -> ButtonStyleBaseLibrary& { return gLibrary.buttonHeadStyleList; },
     []() -> ButtonStyleBaseLibrary& { return gLibrary.buttonHoleStyleList; },
     []() -> ButtonStyleBase* { return gLibrary.currentButtonHeadStyle; },
     [](ButtonStyleBase* s) { gLibrary.AddButtonHeadStyle(s); }},
    {false, [] { return static_cast<ButtonStyleBase*>(new ButtonHoleStyle); },
     []() -> ButtonStyleBaseLibrary& { return gLibrary.buttonHoleStyles; },
     []() -> ButtonStyleBaseLibrary& { return gLibrary.buttonHoleStyleList; },
     []() -> ButtonStyleBaseLibrary& { return gLibrary.buttonHeadStyleList; },
     []() -> ButtonStyleBase* { return gLibrary.currentButtonHoleStyle; },
     [](ButtonStyleBase* s) { gLibrary.AddButtonHoleStyle(s); }},
};

class ButtonStyles : public DocumentWithFrame<ButtonStyleFrame>,
                     public ::testing::WithParamInterface<Kind> {
protected:
    static std::vector<ButtonStyleBase*> Entries(const ButtonStyleBaseLibrary& list)
    {
        return list.elements;
    }
};

TEST_P(ButtonStyles, AddingIsUndoneAndRedoneOnTheShownListOnly)
{
    const Kind& k = GetParam();
    ButtonStyleBase* first = k.make();
    k.add(first);
    // A selected fabric shows that adding a style replaces the whole selection, and that Undo
    // brings the former one back.
    Fabric* picked = NewFabric("Picked");
    picked->Select();

    ButtonStyleBase* style = k.make();
    k.add(style);
    ASSERT_EQ(editor.undoStack.size(), 2u);
    EXPECT_EQ(k.current(), style);
    EXPECT_TRUE(style->IsSelected());
    EXPECT_FALSE(picked->IsSelected());
    EXPECT_EQ(style->referenceCount, 1u); // the record's
    EXPECT_EQ(Entries(k.shown()), (std::vector<ButtonStyleBase*>{first, style}));
    EXPECT_EQ(Entries(k.all()), (std::vector<ButtonStyleBase*>{first, style}));

    frame.refreshes.clear();
    // The stack keeps the record while Undo and Redo are called on it directly, so the pointer
    // stays valid until ClearUndoStack.
    UnReFunction* record = editor.undoStack.back();
    record->Undo(&editor);
    EXPECT_EQ(Entries(k.shown()), std::vector<ButtonStyleBase*>{first});
    EXPECT_EQ(Entries(k.all()), (std::vector<ButtonStyleBase*>{first, style}));
    EXPECT_TRUE(k.otherShown().empty());
    EXPECT_TRUE(picked->IsSelected());
    EXPECT_FALSE(style->IsSelected());

    record->Redo(&editor);
    EXPECT_EQ(Entries(k.shown()), (std::vector<ButtonStyleBase*>{first, style}));
    EXPECT_TRUE(style->IsSelected());
    EXPECT_FALSE(picked->IsSelected());
    // One refresh comes from Undo and one from Redo, both for the list of this kind; the refreshes
    // of the adds were cleared above.
    EXPECT_EQ(frame.refreshes, (std::vector<bool>{k.head, k.head}));

    // Dropping the records gives back the reference but does not delete the style, which the
    // owning list still holds, so its count can be read.
    editor.ClearUndoStack();
    EXPECT_EQ(style->referenceCount, 0u);
}

// The owning list must never hold one pointer twice (it would delete it
// twice); the shown list and the undo steps count both additions.
TEST_P(ButtonStyles, AddingTheSameStyleTwiceKeepsOneOwningEntry)
{
    const Kind& k = GetParam();
    ButtonStyleBase* style = k.make();
    k.add(style);
    k.add(style);
    EXPECT_EQ(std::count(k.all().begin(), k.all().end(), style), 1);
    EXPECT_EQ(Entries(k.shown()), (std::vector<ButtonStyleBase*>{style, style}));
    ASSERT_EQ(editor.undoStack.size(), 2u);
    EXPECT_EQ(style->referenceCount, 2u);

    // Undone newest first, each step takes one entry off the shown list: {style, style}, then
    // {style}, then empty. The owning list stays at one entry.
    editor.undoStack[1]->Undo(&editor);
    EXPECT_EQ(Entries(k.shown()), std::vector<ButtonStyleBase*>{style});
    editor.undoStack[0]->Undo(&editor);
    EXPECT_TRUE(k.shown().empty());
    EXPECT_EQ(std::count(k.all().begin(), k.all().end(), style), 1);
    // The fixture's clean-up deletes the style once.
}

TEST_P(ButtonStyles, NullStyleFailsItsCheckAndAddsNothing)
{
    const Kind& k = GetParam();
    AssertRecorder recorder;
    k.add(nullptr);
    // Heads and holes are added by separate functions with a check each, so the expected number
    // depends on the kind.
    EXPECT_TRUE(recorder.Failed("Library.cpp", k.head ? 2956 : 2989));
    EXPECT_TRUE(k.all().empty());
    EXPECT_TRUE(k.shown().empty());
    EXPECT_TRUE(editor.undoStack.empty());
}

TEST_P(ButtonStyles, WithoutAPatternEditorTheStyleIsAddedWithoutARecord)
{
    const Kind& k = GetParam();
    // With the editor out of the tree the library finds none to record in, so no record takes a
    // reference either.
    editor.DetachFromParent();
    ButtonStyleBase* style = k.make();
    k.add(style);
    EXPECT_EQ(Entries(k.shown()), std::vector<ButtonStyleBase*>{style});
    EXPECT_EQ(k.current(), style);
    EXPECT_TRUE(editor.undoStack.empty());
    EXPECT_EQ(style->referenceCount, 0u);
}

// The clean-up of unreferenced elements keeps a style the style list still
// shows (it would dangle there) and deletes it once nothing shows it.
TEST_P(ButtonStyles, CleanUpKeepsShownStylesWithoutReferences)
{
    const Kind& k = GetParam();
    editor.DetachFromParent(); // no undo record, so no reference
    ButtonStyleBase* style = k.make();
    // Copied now because the style is deleted further down, after which only the id may be used to
    // ask about it.
    const int id = static_cast<int>(style->id);
    k.add(style);
    ASSERT_EQ(style->referenceCount, 0u);
    gLibrary.DeleteUnreferencedElements();
    EXPECT_TRUE(IsAlive(id));
    EXPECT_EQ(Entries(k.shown()), std::vector<ButtonStyleBase*>{style});

    // An empty list takes the style out of view; with no references left, the next clean-up may
    // delete it.
    gLibrary.SetButtonStyleList(k.head, ButtonStyleBaseLibrary());
    gLibrary.DeleteUnreferencedElements();
    EXPECT_FALSE(IsAlive(id));
    EXPECT_TRUE(k.all().empty());
    // The current style must be cleared along with the deletion, or it would point at freed
    // memory.
    EXPECT_EQ(k.current(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(HeadAndHole, ButtonStyles, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return info.param.head ? "Head" : "Hole";
                         });

} // namespace
} // namespace VstTest
