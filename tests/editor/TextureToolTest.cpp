// The texture tool (mode 11) and the grain-line tool (mode 37) driven through
// the pattern window's mouse: the press picks the pattern and places the
// box, a drag on the ring turns the grain, a drag of a side handle scales
// the fabric texture, the release records one step; the rubber band selects
// whole patterns. 1 mm a pixel about the origin (window = world + 500).
#include "core/Matrix4.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/EditorMouse.h"
#include "support/PatternWindowBindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

// The property page as the tools ask for it: what it was asked to show, and
// the shown pattern's values at that moment, as the page reads them.
class TexturePageFrame : public VstTest::RecordingFrame {
public:
    void ShowElementProperties(Element* element) override
    {
        auto* pattern = dynamic_cast<Pattern*>(element);
        Fabric* fabric = pattern ? pattern->GetFabric() : nullptr;
        shown.push_back({element, pattern ? pattern->grainAngle : 0.0f,
                         pattern ? pattern->textureOffset : Vector2(),
                         fabric ? fabric->GetFaceTextureSize(0) : Vector2()});
    }
    struct Shown {
        Element* element;
        float grain;
        Vector2 offset, size;
    };
    std::vector<Shown> shown;
};

class TextureTool : public VstTest::DocumentWithFrame<TexturePageFrame> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        bindings = std::make_unique<VstTest::PatternWindowBindings>();
        editor.camera.localMatrix = Matrix4();
        editor.camera.halfWidth = editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        fabric = NewFabric("TextureFabric");
        auto* texture = new Texture;
        texture->Reset();
        gLibrary.textures.push_back(texture);
        fabric->front->SetTextureOfType(texture, 0);
        fabric->SetFaceTextureSize(0, Vector2(40.0f, 30.0f));
        pattern = GarmentPattern(0, 0);
        editor.SetToolMode(PatternEditor::EditTextureMode);
    }
    void TearDown() override
    {
        PatternEditor::SetInputState(0, 0);
        bindings.reset();
        editor.ResetEditState();
        editor.ClearUndoStack();
        VstTest::ReleaseEditorPatterns(editor);
        editor.mainFrame = nullptr;
        DocumentWithFrame::TearDown();
    }
    // A 100 mm square with its corner at (x, y).
    Pattern* GarmentPattern(float x, float y)
    {
        auto* p = new Pattern(std::vector<Vector2>{{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}});
        p->SetFabric(fabric);
        VstTest::HoldInGarment(editor, p);
        p->UpdateAll();
        return p;
    }
    void Press(const Vector2& at, int keys = 0) { mouse.Press(at, keys); }
    void Move(const Vector2& at, int keys = 0) { mouse.Move(at, keys); }
    void Release(const Vector2& at, int keys = 0) { mouse.Release(at, keys); }
    void Drag(const Vector2& from, const Vector2& to, int keys = 0) { mouse.Drag(from, to, keys); }
    // The place on the shown box's ring at the angle (degrees).
    Vector2 OnRing(float degrees) const
    {
        const float a = degrees * 0.017453292f;
        Vector2 c(editor.textureGizmo.matrix.m[6], editor.textureGizmo.matrix.m[7]);
        return c + Vector2(90.0f * std::cos(a), 90.0f * std::sin(a));
    }
    int TextureRecords() const
    {
        int n = 0;
        for (UnReFunction* r : editor.undoStack)
            if (std::strcmp(r->ClassName(), "UnReTransformTextureAndGrainLine") == 0) ++n;
        return n;
    }

    std::unique_ptr<VstTest::PatternWindowBindings> bindings;
    Fabric* fabric = nullptr;
    Pattern* pattern = nullptr;
    VstTest::EditorMouse mouse{editor};
    int& cursor = mouse.cursor;
};

TEST_F(TextureTool, AClickSelectsThePatternAndCentresTheBoxThereAtTheGrainAngle)
{
    pattern->grainAngle = 20.0f;
    Press({60, 40});
    Release({60, 40});
    EXPECT_TRUE(pattern->IsSelected());
    EXPECT_EQ(editor.pickedShape, pattern);
    EXPECT_NEAR(editor.textureGizmo.matrix.m[6], 60.0f, 1e-4f);
    EXPECT_NEAR(editor.textureGizmo.matrix.m[7], 40.0f, 1e-4f);
    EXPECT_NEAR(editor.textureGizmo.angle, 20.0f, 1e-4f);
    EXPECT_EQ(TextureRecords(), 0);

    // Inside the shown box, away from its ring, a press re-centres it.
    Press({70, 30});
    EXPECT_NEAR(editor.textureGizmo.matrix.m[6], 70.0f, 1e-4f);
    EXPECT_FALSE(editor.textureGizmoInUse);
    Release({70, 30});
    // A press on the ring (between handles of the box turned by 20) takes
    // the ring.
    Press(OnRing(42.5f));
    EXPECT_EQ(editor.textureGizmo.activeHandle, 8);
    EXPECT_TRUE(editor.textureGizmoInUse);
    EXPECT_EQ(cursor, PatternEditor::CursorMoveRotate);
    Release(OnRing(42.5f));
    EXPECT_NEAR(editor.textureGizmo.matrix.m[6], 70.0f, 1e-3f);
}

TEST_F(TextureTool, ATurnOfTheRingTurnsTheGrainByTheTurnAsOneStep)
{
    Press({50, 50});
    Release({50, 50});
    const Vector2 offset = pattern->textureOffset;
    Drag(OnRing(22.5f), OnRing(52.5f));
    EXPECT_NEAR(pattern->grainAngle, 30.0f, 0.05f);
    EXPECT_NEAR(editor.textureGizmo.angle, 30.0f, 0.05f) << "the shown box takes the turn at the release";
    ASSERT_EQ(TextureRecords(), 1);
    editor.Undo();
    EXPECT_NEAR(pattern->grainAngle, 0.0f, 1e-4f);
    EXPECT_NEAR(pattern->textureOffset.x, offset.x, 1e-3f);
    EXPECT_NEAR(pattern->textureOffset.y, offset.y, 1e-3f);
    editor.Redo();
    EXPECT_NEAR(pattern->grainAngle, 30.0f, 0.05f);
}

TEST_F(TextureTool, TheInsideMovesTheTextureOriginToThePointer)
{
    Press({50, 50});
    Release({50, 50});
    // Hovering shows the handle under the pointer.
    PatternEditor::SetInputState(0, 0);
    editor.MouseMove(0, {50, 141}, Vector2(), false, cursor);
    EXPECT_EQ(cursor, PatternEditor::CursorResizeVertical);
    EXPECT_EQ(editor.textureGizmo.activeHandle, 0);

    Drag({60, 60}, {70, 80});
    EXPECT_NEAR(editor.textureGizmo.matrix.m[6], 70.0f, 1e-3f);
    EXPECT_NEAR(editor.textureGizmo.matrix.m[7], 80.0f, 1e-3f);
    const Vector2 origin = TransformPoint2D(pattern->GetWorldMatrix(), pattern->textureOffset);
    EXPECT_NEAR(origin.x, 70.0f, 1e-3f);
    EXPECT_NEAR(origin.y, 80.0f, 1e-3f);
    ASSERT_EQ(TextureRecords(), 1);
    editor.Undo();
    EXPECT_EQ(pattern->textureOffset, Vector2());
}

TEST_F(TextureTool, ADragShorterThanAHundredthOfAMillimetreRecordsNothing)
{
    Press({50, 50});
    Release({50, 50});
    const Vector2 start = OnRing(22.5f);
    Drag(start, start + Vector2(0.005f, 0.0f));
    EXPECT_EQ(TextureRecords(), 0);
    Drag(start, start + Vector2(0.0f, 2.0f));
    EXPECT_EQ(TextureRecords(), 1);
}

TEST_F(TextureTool, PullingTheEastHandleToTwiceTheRadiusDoublesTheTextureWidth)
{
    Press({50, 50});
    Release({50, 50});
    Press({140, 50});
    EXPECT_EQ(editor.textureGizmo.activeHandle, 2);
    EXPECT_EQ(cursor, PatternEditor::CursorResizeHorizontal);
    Move({230, 57});
    EXPECT_NEAR(fabric->GetFaceTextureSize(0).x, 80.0f, 0.01f);
    EXPECT_NEAR(fabric->GetFaceTextureSize(0).y, 30.0f, 0.01f);
    Vector2 saved;
    const Vector2 percent = editor.GetTextureScalePercent(pattern, saved);
    EXPECT_NEAR(percent.x, 200.0f, 0.05f);
    EXPECT_NEAR(percent.y, 100.0f, 0.05f);
    EXPECT_EQ(saved, Vector2(40.0f, 30.0f));
    // Back to the factors (1, 1): the size saved at the press.
    editor.PlaceFabricTexture(pattern, Vector2(1.0f, 1.0f));
    EXPECT_NEAR(fabric->GetFaceTextureSize(0).x, 40.0f, 0.01f);
    Move({230, 57});
    Release({230, 57});
    ASSERT_EQ(TextureRecords(), 1);
    editor.Undo();
    EXPECT_NEAR(fabric->GetFaceTextureSize(0).x, 40.0f, 0.01f);
}

TEST_F(TextureTool, TheScaleDialogsConfirmationRecordsTheSizeAgainstThePress)
{
    Press({50, 50});
    Release({50, 50});
    // A press on handle 0 saves the sizes; the dialog then sets its factors.
    Press({50, 140});
    Release({50, 140});
    EXPECT_EQ(TextureRecords(), 0);
    editor.PlaceFabricTexture(pattern, Vector2(1.0f, 1.5f));
    EXPECT_NEAR(fabric->GetFaceTextureSize(0).y, 45.0f, 0.01f);
    editor.RecordTextureTransformUndo(pattern);
    ASSERT_EQ(TextureRecords(), 1);
    editor.Undo();
    EXPECT_NEAR(fabric->GetFaceTextureSize(0).y, 30.0f, 0.01f);
    editor.Redo();
    EXPECT_NEAR(fabric->GetFaceTextureSize(0).y, 45.0f, 0.01f);
}

TEST_F(TextureTool, ShiftClickingTheSelectedPatternDeselectsItAndLeavesTheTexture)
{
    Press({50, 50});
    Release({50, 50});
    ASSERT_TRUE(pattern->IsSelected());
    Drag({60, 60}, {80, 70}, ViewKeyShift);
    EXPECT_FALSE(pattern->IsSelected());
    EXPECT_EQ(pattern->textureOffset, Vector2());
    EXPECT_EQ(TextureRecords(), 0);
}

TEST_F(TextureTool, TheRubberBandTakesPatternsWithinSixPixelsOfItsEdge)
{
    struct Case {
        Vector2 from, to;
        bool selected;
    };
    const Case cases[] = {
        {{-10, -10}, {110, 110}, true},
        {{5, 5}, {95, 95}, true},     // 5 mm of each side outside
        {{7, 7}, {95, 95}, false},    // 7 mm outside on two sides
        {{-10, -10}, {50, 110}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << " to " << c.to.x);
        editor.DeselectEverything();
        editor.pickedShape = nullptr;
        const size_t steps = editor.undoStack.size();
        Press(c.from + Vector2(-200, 0)); // off the pattern: the band starts
        editor.rubberBandStart = c.from;
        Move(c.to);
        EXPECT_TRUE(editor.rubberBand);
        Release(c.to);
        EXPECT_EQ(pattern->IsSelected(), c.selected);
        EXPECT_FALSE(editor.rubberBand);
        // A band that changed the selection is one step, undone and redone
        // as a user sees it; one that changed nothing is none.
        ASSERT_EQ(editor.undoStack.size(), steps + (c.selected ? 1 : 0));
        if (!c.selected) continue;
        editor.Undo();
        EXPECT_FALSE(pattern->IsSelected());
        editor.Redo();
        EXPECT_TRUE(pattern->IsSelected());
    }
}

TEST_F(TextureTool, TheGrainLineToolSnapsToFortyFiveDegreesWithShiftOnlyNearAStep)
{
    editor.SetToolMode(PatternEditor::EditGrainLineMode);
    struct Case {
        float turn;
        int keys;
        float grain;
    };
    const Case cases[] = {{43.0f, ViewKeyShift, 45.0f}, {38.0f, ViewKeyShift, 38.0f}, {43.0f, 0, 43.0f}};
    for (const Case& c : cases) {
        pattern->grainAngle = 0.0f;
        Press({50, 50});
        Release({50, 50});
        // In this tool every handle turns: start on handle 2. Shift at the
        // press would deselect the pattern: it comes with the move.
        Press(OnRing(0.0f));
        EXPECT_EQ(editor.textureGizmo.activeHandle, 8);
        Move(OnRing(c.turn), c.keys);
        Release(OnRing(c.turn), c.keys);
        EXPECT_NEAR(pattern->grainAngle, c.grain, 0.05f) << c.turn << " keys " << c.keys;
    }
}

// Each gesture of both tools, and the flip, shows the pattern's page again
// with the values it made, and so do its undo and redo: the grain angle, the
// texture origin and size on the page are never those before the step.
TEST_F(TextureTool, EveryStepShowsThePatternsPageWithTheValuesItLeaves)
{
    struct Case {
        const char* name;
        int mode;
        std::function<void()> gesture;
    };
    const Case cases[] = {
        {"grain ring", PatternEditor::EditGrainLineMode,
         [this] { Drag(OnRing(0.0f), OnRing(30.0f)); }},
        {"texture ring", PatternEditor::EditTextureMode,
         [this] { Drag(OnRing(22.5f), OnRing(52.5f)); }},
        {"texture move", PatternEditor::EditTextureMode,
         [this] { Drag({60, 60}, {70, 80}); }},
        {"texture scale", PatternEditor::EditTextureMode,
         [this] { Drag({140, 50}, {230, 57}); }},
        {"flip", PatternEditor::EditTextureMode,
         [this] { editor.FlipFabricTexture(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.SetToolMode(c.mode);
        Press({50, 50});
        Release({50, 50});
        ASSERT_TRUE(pattern->IsSelected());
        const size_t records = size_t(TextureRecords());
        frame.shown.clear();
        const float grain = pattern->grainAngle;
        const Vector2 offset = pattern->textureOffset, size = fabric->GetFaceTextureSize(0);
        c.gesture();
        ASSERT_EQ(size_t(TextureRecords()), records + 1);
        const auto expectShown = [&](const char* when) {
            ASSERT_FALSE(frame.shown.empty()) << when << ": the page not shown again";
            const TexturePageFrame::Shown& last = frame.shown.back();
            EXPECT_EQ(last.element, pattern) << when;
            EXPECT_EQ(last.grain, pattern->grainAngle) << when;
            EXPECT_EQ(last.offset, pattern->textureOffset) << when;
            EXPECT_EQ(last.size, fabric->GetFaceTextureSize(0)) << when;
            frame.shown.clear();
        };
        const bool changed = pattern->grainAngle != grain || pattern->textureOffset != offset ||
                             fabric->GetFaceTextureSize(0) != size;
        EXPECT_TRUE(changed) << "the gesture changed nothing";
        expectShown("after the step");
        editor.Undo();
        EXPECT_EQ(pattern->grainAngle, grain);
        expectShown("after undo");
        editor.Redo();
        expectShown("after redo");
    }
}

} // namespace
