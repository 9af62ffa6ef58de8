#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "scene/Camera.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

class PlacementOnFabric : public VstTest::Document {
protected:
    Fabric* AddFabric(const char* name, bool inUse, bool textured)
    {
        Fabric* fabric = NewFabric(name);
        fabric->inUse = inUse;
        if (textured) VstTest::GiveColourTexture(fabric);
        return fabric;
    }
    Pattern* AddSquare(Fabric* fabric, float x, float size)
    {
        auto* pattern = new Pattern(
            std::vector<Vector2>{{x, 0}, {x + size, 0}, {x + size, size}, {x, size}});
        pattern->SetFabric(fabric);
        gLibrary.patterns.push_back(pattern);
        editor.patterns.push_back(pattern);
        return pattern;
    }
};

// The first fabric in use with a colour texture, in library order; 0 when
// none qualifies. The tool picks it when made and on every later call.
TEST_F(PlacementOnFabric, TakesTheFirstTexturedFabricInUse)
{
    struct Case {
        std::vector<std::pair<bool, bool>> fabrics; // in use, textured
        int expected; // among the added fabrics; -1 for none
    };
    const Case cases[] = {
        {{{true, false}, {false, true}, {true, true}, {true, true}}, 2},
        {{{true, true}, {true, true}}, 0},
        {{{false, true}, {true, false}}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.fabrics));
        gLibrary.ClearAll();
        gLibrary.Initialize();
        const int before = gLibrary.fabricLibrary.Count();
        for (const auto& [inUse, textured] : c.fabrics) AddFabric("f", inUse, textured);
        PlacementOnFabricAction tool(&editor);
        // The library's start fabrics have no texture and never qualify.
        const int expected = c.expected < 0 ? 0 : before + c.expected;
        EXPECT_EQ(tool.fabricIndex, expected);
        EXPECT_EQ(tool.editor, &editor);
        tool.fabricIndex = -1;
        tool.SelectFirstTexturedFabric();
        EXPECT_EQ(tool.fabricIndex, expected);
    }
}

TEST_F(PlacementOnFabric, CollectsTheEditorsPiecesOfTheCurrentFabric)
{
    Fabric* plain = AddFabric("plain", true, false);
    Fabric* denim = AddFabric("denim", true, true);
    Fabric* silk = AddFabric("silk", true, true);
    Pattern* denimA = AddPattern(denim);
    Pattern* silkA = AddPattern(silk);
    Pattern* denimB = AddPattern(denim);
    AddPattern(denim, false); // in the garment, not in the editor
    AddPattern(plain);
    PlacementOnFabricAction tool(&editor);
    ASSERT_EQ(tool.CurrentFabric(), denim);

    PatternList out;
    out.push_back(silkA); // emptied first
    tool.CollectFabricPatterns(out);
    EXPECT_EQ(std::vector<Pattern*>(out.begin(), out.end()), (std::vector<Pattern*>{denimA, denimB}));

    denimB->selected = true;
    silkA->selected = true;
    PatternList selected;
    selected.push_back(silkA); // kept: the selected ones are appended
    tool.CollectSelectedFabricPatterns(selected);
    EXPECT_EQ(std::vector<Pattern*>(selected.begin(), selected.end()),
              (std::vector<Pattern*>{silkA, denimB}));

    // No pieces on a fabric without a texture to lay them on, nor past the
    // library's end.
    for (int index : {gLibrary.fabricLibrary.IndexOf(plain), gLibrary.fabricLibrary.Count(), -1}) {
        tool.fabricIndex = index;
        tool.CollectFabricPatterns(out);
        EXPECT_TRUE(out.empty()) << index;
    }
    EXPECT_EQ(tool.CurrentFabric(), nullptr);
}

TEST_F(PlacementOnFabric, WithoutAnEditorTheCheckFailsAndNothingIsCollected)
{
    AddPattern(AddFabric("denim", true, true));
    VstTest::AssertRecorder recorder;
    PlacementOnFabricAction tool(nullptr);
    EXPECT_EQ(recorder.Failures().size(), 1u);
    PatternList out;
    tool.CollectFabricPatterns(out);
    EXPECT_TRUE(out.empty());
}

// The editor keeps one tool and replaces it; the new one is bound to it and
// has picked its fabric. (The sanitizer build catches a leaked tool.)
TEST_F(PlacementOnFabric, TheEditorReplacesItsTool)
{
    AddFabric("plain", true, false);
    Fabric* denim = AddFabric("denim", true, true);
    ASSERT_EQ(editor.placementAction, nullptr);
    editor.ResetPlacementOnFabricAction();
    PlacementOnFabricAction* first = editor.placementAction;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->editor, &editor);
    EXPECT_EQ(first->CurrentFabric(), denim);
    first->fabricIndex = 0;
    editor.ResetPlacementOnFabricAction();
    ASSERT_NE(editor.placementAction, nullptr);
    EXPECT_EQ(editor.placementAction->CurrentFabric(), denim);
    delete editor.placementAction;
    editor.placementAction = nullptr;
}

TEST_F(PlacementOnFabric, TheSelectionBoxHoldsEveryPlacementOutline)
{
    Fabric* denim = AddFabric("denim", true, true);
    PatternList pieces;
    pieces.push_back(AddSquare(denim, 0, 100));
    pieces.push_back(AddSquare(denim, 300, 50));
    std::vector<Vector2> all, outline;
    for (Pattern* p : pieces) {
        p->CollectFabricOutline(outline);
        all.insert(all.end(), outline.begin(), outline.end());
    }
    ASSERT_FALSE(all.empty());
    BoundingRectangleForPlacementOnFabric box;
    EXPECT_EQ(box.handleAtPress, -1);
    EXPECT_EQ(box.handleUnderMouse, -1);
    box.Fit(pieces);
    auto byX = [](const Vector2& a, const Vector2& b) { return a.x < b.x; };
    auto byY = [](const Vector2& a, const Vector2& b) { return a.y < b.y; };
    EXPECT_FLOAT_EQ(box.minX, std::min_element(all.begin(), all.end(), byX)->x);
    EXPECT_FLOAT_EQ(box.maxX, std::max_element(all.begin(), all.end(), byX)->x);
    EXPECT_FLOAT_EQ(box.minY, std::min_element(all.begin(), all.end(), byY)->y);
    EXPECT_FLOAT_EQ(box.maxY, std::max_element(all.begin(), all.end(), byY)->y);
    // Refitting to nothing leaves no stale box.
    box.Fit(PatternList());
    EXPECT_GT(box.minX, box.maxX);
}

// Pieces lie centred on their texture origin, so the two squares overlap on
// the fabric. Half a world unit per pixel: the rotation handle of a box
// reaching up to y = 50 sits at y = 50 + 100 pixels = 100 and answers
// within 12 pixels = 6.
TEST_F(PlacementOnFabric, PicksTheTopPieceOfTheFabricOrASelectedPiecesHandle)
{
    Fabric* denim = AddFabric("denim", true, true);
    Fabric* silk = AddFabric("silk", true, true);
    Pattern* big = AddSquare(denim, 0, 100);
    Pattern* small = AddSquare(denim, 300, 50);
    Pattern* other = AddSquare(silk, 600, 200); // under every position, other fabric
    editor.camera.halfWidth = 200.0f;
    editor.camera.viewport[2] = 400;
    PlacementOnFabricAction tool(&editor);
    ASSERT_EQ(tool.CurrentFabric(), denim);

    EXPECT_EQ(tool.PickPattern({0, 0}), small);
    EXPECT_EQ(tool.PickPattern({40, 0}), big);
    EXPECT_EQ(tool.PickPattern({0, 99}), nullptr);
    EXPECT_EQ(tool.PickPattern({150, 0}), nullptr);

    big->selected = true;
    PatternList selected;
    tool.CollectSelectedFabricPatterns(selected);
    tool.selectionBox.Fit(selected);
    struct Case {
        Vector2 position;
        Pattern* picked;
        int handle;
        int cursor;
    };
    const Case cases[] = {
        {{0, 100}, big, 8, 10},   {{5.9f, 105.9f}, big, 8, 10}, {{0, 107}, nullptr, -1, 3},
        {{7, 100}, nullptr, -1, 3}, {{40, 0}, big, -1, 3},        {{0, 0}, small, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
        EXPECT_EQ(tool.PickPattern(c.position), c.picked);
        int cursor = 3;
        small->HoverHighlight = big->HoverHighlight = true;
        other->HoverHighlight = true;
        tool.UpdateHover(c.position, cursor);
        EXPECT_EQ(tool.hoveredPattern, c.picked);
        EXPECT_EQ(tool.selectionBox.handleUnderMouse, c.handle);
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_EQ(big->HoverHighlight, c.picked == big);
        EXPECT_EQ(small->HoverHighlight, c.picked == small);
        EXPECT_TRUE(other->HoverHighlight); // not on this fabric
    }
    // An unselected piece has no handle.
    big->selected = false;
    EXPECT_EQ(tool.PickPattern({0, 100}), nullptr);
}

} // namespace
