// Button holes: printed on their pattern as one undo step where the pick lies
// in the pattern window, refused without a pattern editor, and tied by chain
// tacks between their linked attachments.
#include "editor/UnReFunction.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/ButtonHole.h"
#include "ButtonHoleFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

using ButtonHoles = VstTest::ButtonHoleHost;

// The constructor does the whole job: it prints the hole, selects it, takes a reference on the
// style and records the step, so the test calls nothing else before checking.
TEST_F(ButtonHoles, HoleIsPrintedWhereThePickLiesAsOneUndoStep)
{
    const size_t steps = editor.undoStack.size();
    // Held by a bare pointer on purpose: once printed, the hole belongs to the pattern and the
    // undo records, so deleting it here would free it twice.
    auto* hole = new ButtonHole(style.get(), {At(30, 60), At(50, 60)}, {1, 0});
    ASSERT_TRUE(host->printTextures);
    ASSERT_EQ(host->printTextures->size(), 1u);
    EXPECT_EQ(host->printTextures->at(0), hole);
    EXPECT_EQ(hole->parent, host);
    EXPECT_TRUE(hole->IsSelected());
    EXPECT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_EQ(style->referenceCount, 1);

    // Centred at the pick's place in the window (the pattern's matrix
    // applied), not at the 3D point; a style without image gives the
    // marker's 20 x 4 mm.
    BoundingRectangle world;
    world.Reset();
    for (const Point* p : hole->Points) world.Extend(TransformPoint2D(hole->GetWorldMatrix(), p->position));
    // The first pick decides the place: 30 + 300 = 330 and 60 - 40 = 20. The second pick, at x 50,
    // does not pull the centre towards 350.
    EXPECT_NEAR(world.Centre().x, 330.0f, 1e-3f);
    EXPECT_NEAR(world.Centre().y, 20.0f, 1e-3f);
    EXPECT_NEAR(world.Max.x - world.Min.x, 20.0f, 1e-3f);
    EXPECT_NEAR(world.Max.y - world.Min.y, 4.0f, 1e-3f);

    // Each pick becomes an attachment, in the order given, and takes the side of the same index;
    // the sides differ so that a swap would show.
    ASSERT_EQ(hole->attachments.size(), 2u);
    EXPECT_EQ(hole->attachments[0].side, 1);
    EXPECT_EQ(hole->attachments[1].side, 0);
    EXPECT_EQ(hole->attachments[1].GetParametricPoint().position[0], 50.0f);

    // Undo takes the hole off the pattern but keeps it alive in its record, so Redo can put back
    // the same object, selected again.
    editor.Undo();
    EXPECT_TRUE(host->printTextures->empty());
    editor.Redo();
    ASSERT_EQ(host->printTextures->size(), 1u);
    EXPECT_EQ(host->printTextures->at(0), hole);
    EXPECT_TRUE(hole->IsSelected());
}

TEST_F(ButtonHoles, UndoneHoleGoesWithItsRecordAndDropsItsStyle)
{
    auto* hole = new ButtonHole(style.get(), {At(30, 60)}, {0});
    // The id is read while the hole lives; after its record is gone the pointer must not be used,
    // and the id is what is left to ask with.
    const int id = hole->GetId();
    editor.Undo();
    // A new step after an undo discards the steps that could be redone. The undone record holds
    // the hole, so the hole is destroyed with it and gives back its reference on the style.
    editor.AddUndo(new UnReFunction(&editor));
    EXPECT_FALSE(VstTest::IsAlive(id));
    EXPECT_EQ(style->referenceCount, 0);
}

TEST_F(ButtonHoles, HoleThatCannotBePlacedFailsTheInternalCheckAndStaysOffThePattern)
{
    struct Case {
        const char* label;
        bool withEditor;
        std::vector<ParametricPoint> points;
        std::vector<int32_t> sides;
        const char* file;
        int line;
    };
    // A default point has no pattern set. Placed first in its case it leaves the hole without a
    // host, even though the point after it has one.
    const ParametricPoint loose;
    // A line of -1 means that the check is matched by file name alone; the first case also names
    // the line.
    const Case cases[] = {
        {"no pattern editor", false, {At(30, 60)}, {0}, "Source/Cloth/Trim/ButtonBase", 1449},
        {"no point", true, {}, {}, "ButtonHole.cpp", -1},
        {"first point on no pattern", true, {loose, At(30, 60)}, {0, 0}, "ButtonHole.cpp", -1},
        {"fewer sides than points", true, {At(30, 60), At(40, 60)}, {0}, "ButtonHole.cpp", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Taking the editor out of the library's tree is what makes it impossible to find; the
        // fixture's own editor object stays alive.
        if (!c.withEditor) editor.DetachFromParent();
        const size_t steps = editor.undoStack.size();
        // A refused hole is on no pattern and in no undo record, so here the test owns it. It is
        // declared outside the recorder's block because its state is examined after the recorder
        // has gone.
        std::unique_ptr<ButtonHole> hole;
        {
            VstTest::AssertRecorder checks;
            hole = std::make_unique<ButtonHole>(style.get(), c.points, c.sides);
            ASSERT_EQ(checks.Failures().size(), 1u);
            if (c.line >= 0) {
                EXPECT_TRUE(checks.Failed(c.file, c.line));
            } else {
                EXPECT_NE(checks.Failures()[0].file.find(c.file), std::string::npos);
            }
        }
        // The list is created when needed, so a null pointer and an empty list both mean that
        // nothing was printed.
        EXPECT_TRUE(!host->printTextures || host->printTextures->empty());
        EXPECT_EQ(editor.undoStack.size(), steps);
        EXPECT_TRUE(hole->attachments.empty());
        // Put back before the next case, which needs the editor to get past the first check and
        // reach its own.
        if (!c.withEditor) gLibrary.root.AddChild(&editor);
    }
    // The holes went at the end of their passes, so a count above zero would mean that a refused
    // hole had kept its style.
    EXPECT_EQ(style->referenceCount, 0);
}

TEST_F(ButtonHoles, ChainTacksJoinTheLinkedAttachmentsOnTheGarment)
{
    struct Case {
        const char* label;
        int count;
        int unlinked;  // -1: all linked
        int offGarment; // -1: all on the garment
        std::vector<std::pair<int, int>> tacks;
    };
    // Each pair gives the attachments a tack runs between. One that is left out is bridged, not a
    // break in the chain: with the middle of three gone, a single tack joins 0 and 2.
    const Case cases[] = {
        {"one attachment", 1, -1, -1, {}},
        {"two", 2, -1, -1, {{0, 1}}},
        {"three", 3, -1, -1, {{0, 1}, {1, 2}}},
        {"the middle one unlinked", 3, 1, -1, {{0, 2}}},
        {"the middle one off the garment", 3, -1, 1, {{0, 2}}},
        {"the first one off the garment", 3, -1, 0, {{1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<ParametricPoint> points;
        // The points lie at x 10, 30 and 50, so the x of a tack's end tells which attachment it
        // came from.
        for (int i = 0; i < c.count; ++i) points.push_back(At(10.0f + 20.0f * float(i), 50));
        auto* hole = new ButtonHole(style.get(), points, std::vector<int32_t>(size_t(c.count), 0));
        // The flags are changed after construction, and the tacks follow at the next RebuildTacks.
        if (c.unlinked >= 0) hole->attachments[size_t(c.unlinked)].linked = false;
        if (c.offGarment >= 0) hole->attachments[size_t(c.offGarment)].onGarment = false;
        hole->RebuildTacks();
        hole->RebuildTacks(); // a second build replaces the first
        ASSERT_EQ(hole->tacks.size(), c.tacks.size());
        for (size_t t = 0; t < c.tacks.size(); ++t) {
            const Tack& tack = *hole->tacks[t];
            ASSERT_EQ(tack.firstEnds.size(), 1u);
            EXPECT_EQ(tack.firstEnds[0].pattern, host);
            EXPECT_EQ(tack.firstEnds[0].position[0], points[size_t(c.tacks[t].first)].position[0]);
            EXPECT_EQ(tack.secondEnds[0].position[0], points[size_t(c.tacks[t].second)].position[0]);
        }
    }
}

TEST_F(ButtonHoles, TacksOfAHoleWithoutAPlacedAttachmentAreOnlyCleared)
{
    auto* hole = new ButtonHole(style.get(), {At(30, 60), At(50, 60)}, {0, 0});
    hole->RebuildTacks();
    ASSERT_EQ(hole->tacks.size(), 1u);
    // With the first attachment off any pattern the rebuild fails its check, but the tack built
    // before must still go: a stale one would join points that no longer hold.
    hole->attachments[0].mainPoint.pattern = nullptr;
    VstTest::AssertRecorder checks;
    hole->RebuildTacks();
    EXPECT_TRUE(checks.Failed("Source/Cloth/Trim/ButtonBase", 1306));
    EXPECT_TRUE(hole->tacks.empty());
    hole->attachments.clear();
    hole->RebuildTacks();
    // The recorder spans both rebuilds, so the two failures are their sum; a hole with no
    // attachments fails a check as well.
    EXPECT_EQ(checks.Failures().size(), 2u);
}
