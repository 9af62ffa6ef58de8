// The selection record: what building, undoing and redoing it selects and
// shows in the window, and when it refits the transform box.
#include "core/Element.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "support/RecordingFrame.h"
#include "undo/UnReSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// Keeps what the window is told. A null in browsed is a real call, one that asks the browsers to
// show nothing, and differs from an empty list, which means no call.
class BrowserFrame : public VstTest::RecordingFrame {
public:
    void SelectInBrowsers(Element* element) override { browsed.push_back(element); }
    void ShowSewingStyleSelectionProperties() override { ++stylePanels; }
    std::vector<Element*> browsed;
    int stylePanels = 0;
};

// Replaces the editor's reaction to a changed selection with a count.
class CountingEditor : public PatternEditor {
public:
    void SelectionChanged() override { ++changes; }
    int changes = 0;
};

class SelectionRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.mainFrame = &frame;
        // The kind alone makes this plain element a sewing style for the record.
        style.kind = KindSewingStyleProperty;
    }
    void TearDown() override
    {
        editor.ClearUndoStack();
        // Runs while the fixture's elements still exist, as they are destroyed only after
        // TearDown.
        gLibrary.DeselectAll();
    }
    // Keeps the order given, which matters because the first element decides what the window
    // shows.
    static std::vector<SelectionSnapshot> Snap(std::initializer_list<Element*> elements)
    {
        std::vector<SelectionSnapshot> out;
        for (Element* e : elements) out.emplace_back(e);
        return out;
    }

    // Declared before the editor and so destroyed after it; the editor's window pointer is not
    // reset in TearDown.
    BrowserFrame frame;
    CountingEditor editor;
    Element a, b, style;
};

} // namespace

TEST_F(SelectionRecord, UndoAndRedoRestoreAndShowTheFirstElement)
{
    a.Select();
    // Building the record already tells the editor and the browsers about b, before it reaches the
    // stack.
    auto* record = new UnReSelection(&editor, Snap({&a}), Snap({&b}));
    EXPECT_EQ(editor.changes, 1);
    EXPECT_EQ(frame.browsed, std::vector<Element*>{&b});
    b.Select();
    a.Deselect();
    editor.AddUndo(record);

    editor.Undo();
    EXPECT_TRUE(a.IsSelected());
    EXPECT_FALSE(b.IsSelected());
    EXPECT_EQ(frame.browsed.back(), &a);
    editor.Redo();
    EXPECT_FALSE(a.IsSelected());
    EXPECT_TRUE(b.IsSelected());
    EXPECT_EQ(frame.browsed.back(), &b);
    // One for building, one for undo and one for redo; adding the record to the stack counts none.
    EXPECT_EQ(editor.changes, 3);
    EXPECT_EQ(record->GetUpdateLevel(), 0);
}

TEST_F(SelectionRecord, WindowCallsByTheFirstElement)
{
    auto* doomed = new Element;
    // The snapshot is taken while the element lives. Once the element is deleted, GetElement gives
    // null, and the window is treated as if nothing were selected.
    const std::vector<SelectionSnapshot> gone = Snap({doomed});
    delete doomed;
    struct Case {
        const char* name;
        std::vector<SelectionSnapshot> before, after;
        std::vector<Element*> browsedOnBuild, browsedOnUndo;
        int stylePanelsOnBuild, stylePanelsOnUndo;
    };
    // Building shows the style panel when either list starts with the style, so deselecting it
    // still gives one call. Undo looks at the restored list only: going back from the style to a
    // gives none.
    const Case cases[] = {
        {"from nothing", {}, Snap({&a}), {&a}, {nullptr}, 0, 0},
        {"sewing style selected", Snap({&a}), Snap({&style, &b}), {}, {&a}, 1, 0},
        {"sewing style deselected", Snap({&style}), {}, {nullptr}, {}, 1, 1},
        {"vanished first element", gone, Snap({&b}), {&b}, {nullptr}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.browsed.clear();
        frame.stylePanels = 0;
        UnReSelection record(&editor, c.before, c.after);
        EXPECT_EQ(frame.browsed, c.browsedOnBuild);
        EXPECT_EQ(frame.stylePanels, c.stylePanelsOnBuild);
        // Emptied again so that the next checks see the calls of the undo alone.
        frame.browsed.clear();
        frame.stylePanels = 0;
        record.Undo(&editor);
        EXPECT_EQ(frame.browsed, c.browsedOnUndo);
        EXPECT_EQ(frame.stylePanels, c.stylePanelsOnUndo);
        // The before list is the selection now; a vanished entry restores
        // nothing.
        for (const SelectionSnapshot& s : c.before)
            if (Element* e = s.GetElement()) {
                EXPECT_TRUE(e->IsSelected());
            }
        // Where b occurs it is in the after list, so it must not be selected once the before list
        // is back.
        EXPECT_FALSE(b.IsSelected());
    }
}

TEST_F(SelectionRecord, RefitsTheBoxBeyondTwoPixelsAndTheStackBringsThePivotBack)
{
    // One pixel is 1 mm: the box moves only when a corner moves more than 2.
    editor.camera.halfWidth = 50.0f;
    // Twice the half width of 50 spread over 100 pixels gives the 1 mm per pixel.
    editor.camera.viewport[2] = 100;
    auto square = [](float x) {
        return std::make_unique<Pattern>(
            std::vector<Vector2>{{x, 0}, {x, 10}, {x + 10, 10}, {x + 10, 0}});
    };
    // The two shifts lie on either side of the limit of 2.
    auto first = square(0), near = square(1.9f), far = square(2.1f);
    // Far from the centre of any of the squares, so a refit cannot leave the pivot unchanged by
    // chance.
    editor.pivot = editor.dragPivot = Vector2(-50, -50);
    editor.customPivot = true;
    editor.transformBox.FitShapes({first.get()});

    // The corners differ by 1.9 only, so the box stays on the first square and the user's pivot is
    // kept.
    UnReSelection within(&editor, Snap({first.get()}), Snap({near.get()}));
    EXPECT_EQ(editor.pivot, Vector2(-50, -50));
    EXPECT_TRUE(editor.customPivot);
    EXPECT_FLOAT_EQ(editor.transformBox.Min.x, 0.0f);

    // The box still begins at 0, so the shift is 2.1 and it is refitted to run from 2.1 to 12.1.
    // The pivot goes to its centre, (7.1, 5), and no longer counts as custom.
    editor.AddUndo(new UnReSelection(&editor, Snap({first.get()}), Snap({far.get()})));
    EXPECT_FALSE(editor.customPivot);
    EXPECT_NEAR(editor.transformBox.Min.x, 2.1f, 1e-5f);
    EXPECT_NEAR(editor.pivot.x, 7.1f, 1e-5f);
    EXPECT_FLOAT_EQ(editor.pivot.y, 5.0f);
    EXPECT_EQ(editor.dragPivot, editor.pivot);

    // Undo: the pivot saved before the refit comes back through the base.
    editor.Undo();
    EXPECT_EQ(editor.pivot, Vector2(-50, -50));
    EXPECT_EQ(editor.dragPivot, Vector2(-50, -50));
    EXPECT_NEAR(editor.transformBox.Min.x, 2.1f, 1e-5f) << "the box itself is not restored";
    // Undo and redo exchange the saved pivot with the current one, so the refitted centre returns.
    editor.Redo();
    EXPECT_NEAR(editor.pivot.x, 7.1f, 1e-5f);
}
