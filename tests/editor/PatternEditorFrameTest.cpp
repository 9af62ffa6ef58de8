// The pattern editor's tool modes and view fits, ClearAll and the sync mark,
// the command frame's collectors and the whole-garment undo step it records.
#include "core/frame/PatternWindowAction.h"
#include "editor/PatternEditor.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/seams/ThickRegion.h"
#include "scene/HierarchyDeposit.h"
#include "sewing/OuterLineStitchShape2D.h"
#include "sewing/Piping.h"
#include "sewing/SeamLineStitchShape2DPair.h"
#include "sewing/SeamAllowanceProperty.h"
#include "support/DocumentFixture.h"
#include "support/EditorGarment.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cstdio>

#include <functional>
#include <memory>
#include <vector>

using namespace Sartorine;
using VstTest::DocumentWithFrame;

namespace {

class PickedView3D : public VstTest::RecordingView3D {
public:
    void RefreshPickedPattern() override { ++refreshes; }
    int refreshes = 0;
};

class ModeFrame : public VstTest::RecordingFrame {
public:
    void ShowFabricTab() override { ++fabricTabs; }
    void ShowSewingStyleTab() override { ++styleTabs; }
    void SetSizeList(const QStringList& names) override { sizeLists.push_back(names); }
    void RebuildSewingStyleList() override { ++styleListRebuilds; }
    void RefreshObjectBrowser(Element* selected) override { browsed.push_back(selected); }
    int fabricTabs = 0;
    int styleListRebuilds = 0;
    std::vector<Element*> browsed;
    int styleTabs = 0;
    std::vector<QStringList> sizeLists;
};

// A tool object that counts the live ones and its cancels.
int gLiveProbes = 0;
int gProbeCancels = 0;
class ProbeAction : public PatternWindowAction {
public:
    ProbeAction() { ++gLiveProbes; }
    ~ProbeAction() override { --gLiveProbes; }
    void Cancel() override { ++gProbeCancels; }
};
PatternWindowAction* MakeProbe(PatternEditor&, int) { return new ProbeAction; }

class AvatarRecord : public UnReFunctionAvatar {
public:
    using UnReFunctionAvatar::UnReFunctionAvatar;
};
class GarmentRecord : public UnReFunctionCloth {
public:
    using UnReFunctionCloth::UnReFunctionCloth;
};

class PatternEditorFrame : public DocumentWithFrame<ModeFrame> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        PatternEditor::SetToolActionFactory(&MakeProbe);
        gLiveProbes = gProbeCancels = 0;
    }
    void TearDown() override
    {
        editor.SetToolMode(PatternEditor::EditPatternMode);
        PatternEditor::SetToolActionFactory(nullptr);
        editor.ClearUndoStack();
        // The editor's references; the store deletes the items.
        for (Pattern* p : editor.patterns) {
            p->DetachFromParent();
            while (p->referenceCount > 0) p->MinusRefer();
        }
        for (SeamLinePair* pair : editor.seamLinePairs)
            while (pair->referenceCount > 0) pair->MinusRefer();
        editor.mainFrame = nullptr;
        // Their faces go back before the store is cleared.
        editor.stitchTemplate.reset();
        editor.seamStitchTemplate.reset();
        DocumentWithFrame::TearDown();
    }

    // A new pattern, not yet in the garment or the store.
    Pattern* NewPattern(float x, float y, float w, float h)
    {
        auto* p = new Pattern;
        p->InitFromPoints(VstTest::Rectangle(x, y, w, h), std::vector<int>(4, 0), nullptr, true,
                          false, false);
        p->kind = KindPattern;
        p->UpdateGeometry(false);
        return p;
    }
    // A pattern of the garment, registered with the store.
    Pattern* GarmentPattern(float x, float y, float w, float h)
    {
        Pattern* p = NewPattern(x, y, w, h);
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        ++p->referenceCount; // the editor's list counts its patterns
        editor.AddChild(p);
        p->UpdateAll();
        return p;
    }
    // A whole-garment record of the given parts, everything else empty.
    std::unique_ptr<UnReChangePatternAndRelatedToPattern> Record(
        std::vector<UndoPatternAndShape> patternSnapshots,
        std::vector<ShapeGeometrySnapshot> geometry, const ClothItems& held = ClothItems(),
        const FabricLibrary& heldFabrics = FabricLibrary(),
        const SewingStylePropertyLibrary& heldStyles = SewingStylePropertyLibrary(),
        std::vector<SelectionSnapshot> after = {})
    {
        return std::make_unique<UnReChangePatternAndRelatedToPattern>(
            &editor, std::move(patternSnapshots), std::move(geometry), new HierarchyDeposit(&editor),
            new HierarchyDeposit(&editor), std::vector<SelectionSnapshot>(), std::move(after),
            static_cast<ClothItems&>(editor), held, PatternList(), gLibrary.fabricList,
            heldFabrics, gLibrary.sewingStyleList, heldStyles,
            std::vector<ParametricLineForUndo>(), Shape2DList(), DummyShape2DList(),
            PrintTextureList(false), SymmetricPairs(), SymmetricPairs());
    }
    // A pair sewing a's right line to b's left line, listed nowhere.
    static SeamLinePair* Sew(Pattern* a, Pattern* b)
    {
        auto* pair = new SeamLinePair;
        const Vector3 red(1, 0, 0);
        pair->firstLine.SetWithColor(a, red, a->Lines[1], a->Lines[1], 0.0f, 1.0f, true);
        pair->secondLine.SetWithColor(b, red, b->Lines[3], b->Lines[3], 0.0f, 1.0f, false);
        return pair;
    }
    // Two garment patterns side by side, a's right line sewn to b's left,
    // the pair in the store and the editor; a is the first.
    SeamLinePair* SewTwoGarmentPatterns(Pattern*& first)
    {
        first = GarmentPattern(0, 0, 100, 100);
        SeamLinePair* pair = Sew(first, GarmentPattern(200, 0, 100, 100));
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
        return pair;
    }
    static void SelectWhole(Shape2D* s)
    {
        for (Point* p : s->Points) p->selected = true;
        for (Line* l : s->Lines) l->selected = true;
    }
};

TEST_F(PatternEditorFrame, ToolModesSetDisplayBitsSwitchesTabsAndActions)
{
    struct Case {
        int mode;
        int set;
        int clear;
        bool switches;
        bool styleTab;
        bool action;
    };
    const Case cases[] = {
        {0, 0x4 | 0x8, 0, false, false, false},      {15, 0x4 | 0x8, 0, false, false, false},
        {5, 0x4, 0x8, true, true, false},           {9, 0x4, 0x8, true, true, false},
        {11, 0, 0x4 | 0x8, false, false, false},    {37, 0x100, 0x4 | 0x8, false, false, false},
        {19, 0x4, 0x8, false, false, false},        {32, 0x4, 0x8, false, false, true},
        {34, 0x4, 0x8, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const int fabricTabs = frame.fabricTabs;
        const int styleTabs = frame.styleTabs;
        editor.SetToolMode(c.mode);
        EXPECT_EQ(editor.toolMode, c.mode);
        EXPECT_EQ(editor.displayFlags & c.set, c.set);
        EXPECT_EQ(editor.displayFlags & c.clear, 0);
        EXPECT_EQ(editor.show2DSeamLines, c.switches);
        EXPECT_EQ(editor.showStitchLines, c.switches);
        EXPECT_EQ(frame.styleTabs - styleTabs, c.styleTab ? 1 : 0);
        EXPECT_EQ(frame.fabricTabs - fabricTabs, c.styleTab ? 0 : 1);
        EXPECT_EQ(editor.action != nullptr, c.action);
        EXPECT_EQ(gLiveProbes, c.action ? 1 : 0);
        editor.SetToolMode(PatternEditor::EditPatternMode);
        EXPECT_EQ(gLiveProbes, 0);
        EXPECT_EQ(editor.displayFlags & 0xC, 0x4);
    }
}

TEST_F(PatternEditorFrame, PasteReturnsToTheRememberedModeAndEscapeCancelsByMode)
{
    Pattern* p = GarmentPattern(0, 0, 10, 10);
    editor.SetToolMode(PatternEditor::SegmentSewingMode);
    editor.pickedShape = p;
    editor.SetToolMode(PatternEditor::SegmentSewingMode); // the same mode: no reset
    EXPECT_EQ(editor.pickedShape, p);

    editor.SetToolMode(PatternEditor::PasteMode);
    EXPECT_FALSE(editor.show2DSeamLines);
    EXPECT_EQ(editor.rememberedMode, PatternEditor::SegmentSewingMode);
    editor.CancelCurrentTool();
    EXPECT_EQ(editor.toolMode, PatternEditor::SegmentSewingMode);
    EXPECT_TRUE(editor.show2DSeamLines);
    EXPECT_TRUE(editor.showStitchLines);

    editor.SetToolMode(PatternEditor::SetSubLayerMode);
    PatternWindowAction* action = editor.action;
    editor.CancelCurrentTool();
    EXPECT_EQ(editor.toolMode, PatternEditor::SetSubLayerMode);
    EXPECT_EQ(editor.action, action);
    EXPECT_EQ(gProbeCancels, 1);
}

TEST_F(PatternEditorFrame, FitsAddTheMarginToTheHalfWidth)
{
    struct Case {
        int viewportW, viewportH;
        float w, h;
        float halfWidth;
    };
    const Case cases[] = {
        {400, 400, 100, 50, 60.0f},  // wider than the aspect: x span / 2 + 10
        {800, 400, 100, 100, 110.0f}, // aspect 0.5: y span / 2 / 0.5 + 10
        {400, 400, 0, 0, 10.0f},      // a zero box: the margin alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfWidth);
        auto shape = std::make_unique<Shape2D>();
        shape->Box.Min = Vector2(20, 30);
        shape->Box.Max = Vector2(20 + c.w, 30 + c.h);
        editor.camera.halfWidth = float(c.viewportW);
        editor.camera.halfHeight = float(c.viewportH);
        editor.camera.viewport[2] = c.viewportW;
        editor.camera.viewport[3] = c.viewportH;
        const float aspect = float(c.viewportH) / float(c.viewportW);
        editor.FitShapesInView({shape.get()});
        EXPECT_FLOAT_EQ(editor.camera.halfWidth, c.halfWidth);
        EXPECT_FLOAT_EQ(editor.camera.halfHeight, c.halfWidth * aspect);
        EXPECT_NEAR(editor.camera.GetEyePosition().x, 20 + c.w / 2, 1e-3);
        EXPECT_NEAR(editor.camera.GetEyePosition().y, 30 + c.h / 2, 1e-3);
    }
    const float kept = editor.camera.halfWidth;
    editor.FitShapesInView({});
    EXPECT_EQ(editor.camera.halfWidth, kept);
}

// ClearAll leaves the avatar's records and the editor as a fresh start has
// it: the edit tool, its display flags and the seams shown.
TEST_F(PatternEditorFrame, ClearAllKeepsAvatarRecordsAndReturnsToEditMode)
{
    auto* avatarA = new AvatarRecord(&editor);
    auto* avatarB = new AvatarRecord(&editor);
    editor.AddUndo(avatarA);
    editor.AddUndo(new GarmentRecord(&editor));
    editor.AddUndo(avatarB);
    editor.AddUndo(new GarmentRecord(&editor));
    editor.savedUndoIndex = 3;
    editor.SetToolMode(PatternEditor::ClothBoxPinMode);
    editor.seamCounter = 4;
    editor.ClearAll();
    ASSERT_EQ(editor.undoStack.size(), 2u);
    EXPECT_EQ(editor.undoStack[0], avatarA);
    EXPECT_EQ(editor.undoStack[1], avatarB);
    EXPECT_EQ(editor.currentUndoIndex, 1);
    EXPECT_EQ(editor.savedUndoIndex, 1);
    EXPECT_EQ(editor.toolMode, PatternEditor::EditPatternMode);
    EXPECT_EQ(gLiveProbes, 0);
    EXPECT_EQ(editor.seamCounter, 0u);
    EXPECT_EQ(editor.displayFlags & 0xC, 0x4);

    // The seam display as at the start, whichever tool the garment was left
    // in and however its switches were set.
    for (const int mode : {int(PatternEditor::SegmentSewingMode), int(PatternEditor::ClothBoxPinMode),
                           int(PatternEditor::EditPatternMode)}) {
        SCOPED_TRACE(mode);
        editor.SetToolMode(mode);
        editor.show2DSeamLines = mode != PatternEditor::EditPatternMode;
        editor.ClearAll();
        EXPECT_TRUE(editor.show2DSeamLines);
        EXPECT_FALSE(editor.showStitchLines);
    }
}

TEST_F(PatternEditorFrame, ClearAllReleasesTheGarmentLibrariesAndTheSpareGarment)
{
    // Two fabrics of the garment: one something else still holds, and one
    // only the garment held, which leaves the list with it.
    Fabric* held = NewFabric(QStringLiteral("held"));
    Fabric* unused = NewFabric(QStringLiteral("unused"));
    const int unusedId = unused->GetId();
    ++held->referenceCount;
    for (Fabric* f : {held, unused}) {
        ++f->referenceCount;
        editor.garmentFabrics.push_back(f);
    }
    auto* spare = new Piping;
    const int spareId = spare->GetId();
    editor.spareGarment.pipings.push_back(spare);
    editor.ClearAll();
    EXPECT_EQ(held->referenceCount, 1u);
    EXPECT_TRUE(gLibrary.fabricList.Contains(held));
    EXPECT_FALSE(VstTest::IsAlive(unusedId));
    EXPECT_EQ(std::count_if(gLibrary.fabricList.begin(), gLibrary.fabricList.end(),
                            [](Fabric* f) { return f && f->name == "unused"; }),
              0);
    EXPECT_TRUE(editor.garmentFabrics.empty());
    EXPECT_TRUE(editor.spareGarment.pipings.empty());
    EXPECT_FALSE(VstTest::IsAlive(spareId));
    held->MinusRefer();
}

// A working line in use: on a shape, with a sewing style and a region in each
// of its two lists.
void Occupy(ThickParametricLine& line, Pattern* shape, SewingStyleProperty* style,
            SeamAllowanceProperty* allowance)
{
    line.Set(shape, shape->Lines[0], shape->Lines[0], 0.0f, 1.0f, true);
    line.ReleaseSewingStyle();
    ++style->referenceCount;
    line.SewingStyle = style;
    line.CurrentRegions.push_back(new ThickRegion(&line, allowance, 2, false));
    line.RetiredRegions.push_back(new ThickRegion(&line, allowance, 2, false));
}

void ExpectIdle(const ThickParametricLine& line)
{
    EXPECT_EQ(line.OwnerShape, nullptr);
    EXPECT_EQ(line.StartLine, nullptr);
    EXPECT_EQ(line.SewingStyle, nullptr);
    EXPECT_TRUE(line.CurrentRegions.empty());
    EXPECT_TRUE(line.RetiredRegions.empty());
}

TEST_F(PatternEditorFrame, ResettingLeavesNoWorkingLineNorMark)
{
    ASSERT_NE(editor.workingThickLine, nullptr);
    // A style of no list, so that only the working lines count it.
    auto ownStyle = std::make_unique<SewingStyleProperty>();
    SewingStyleProperty* style = ownStyle.get();
    SeamAllowanceProperty allowance;
    SeamLinePair worked;
    // Each way out of a gesture: the reset, ClearAll and the work lines'
    // own release (which the store calls).
    enum Way { Reset, Clear, Release };
    for (Way way : {Reset, Clear, Release}) {
        SCOPED_TRACE(int(way));
        Pattern* p = GarmentPattern(0, 0, 100, 100);
        auto inner = std::make_unique<Shape2D>(VstTest::Rectangle(10, 10, 5, 5), nullptr, true,
                                               false, false);
        p->innerShapes.push_back(inner.get());
        p->PendingInsertPositions.push_back(Vector2(50, 0));
        inner->PendingInsertPositions.push_back(Vector2(1, 0));
        p->Lines[0]->marked = true;
        editor.seamStitchStep = 2;
        editor.seamStitchPairs[0] = editor.seamStitchPairs[1] = &worked;
        editor.seamStitchLines[0] = editor.seamStitchLines[1] = &editor.workingSeamLine;
        Occupy(editor.workingSeamLine, p, style, &allowance);
        Occupy(*editor.workingThickLine, p, style, &allowance);
        ASSERT_EQ(style->referenceCount, 2u);
        const int thickLineId = editor.workingThickLine->GetId();
        const int rebuilds = frame.styleListRebuilds;
        OuterLineStitchShape2D* stitchTemplate = &editor.StitchTemplate();

        if (way == Reset) editor.ResetEditState();
        if (way == Clear) editor.ClearAll();
        if (way == Release) editor.ReleaseWorkLines();

        EXPECT_EQ(style->referenceCount, 0u);
        ExpectIdle(editor.workingSeamLine);
        EXPECT_EQ(editor.workingSeamLine.Style, uint32_t(ThickParametricLine::SeamLineStyle));
        ASSERT_NE(editor.workingThickLine, nullptr);
        ExpectIdle(*editor.workingThickLine);
        // The reset makes the thick line anew; the release starts it over.
        EXPECT_EQ(editor.workingThickLine->GetId() != thickLineId, way != Release);
        EXPECT_EQ(editor.stitchTemplate.get(), stitchTemplate);
        EXPECT_EQ(frame.styleListRebuilds, rebuilds + (way == Reset ? 0 : 1));
        if (way != Release) {
            EXPECT_EQ(editor.seamStitchStep, 0);
            EXPECT_EQ(editor.seamStitchPairs[1], nullptr);
            EXPECT_EQ(editor.seamStitchLines[1], nullptr);
        }
        if (way == Reset) {
            EXPECT_TRUE(p->PendingInsertPositions.empty());
            EXPECT_TRUE(inner->PendingInsertPositions.empty());
            EXPECT_FALSE(p->Lines[0]->marked);
        }
        p->innerShapes.Clear(false);
        inner.reset();
        p->DetachFromParent();
        while (p->referenceCount > 0) p->MinusRefer();
        editor.ClearAll();
    }
}

// The templates list their faces in the store, so they are made when first
// used and not by an editor that may be built before the store is filled.
TEST_F(PatternEditorFrame, StitchTemplatesKeepTheirSettingsUntilInitialize)
{
    EXPECT_EQ(editor.stitchTemplate, nullptr);
    OuterLineStitchShape2D& first = editor.StitchTemplate();
    EXPECT_EQ(&editor.StitchTemplate(), &first);
    ASSERT_NE(first.front, nullptr);
    EXPECT_TRUE(gLibrary.materials.Contains(first.front));
    EXPECT_TRUE(gLibrary.materials.Contains(editor.SeamStitchTemplate().front));
    first.offset = 9.0f;
    editor.ResetEditState();
    editor.ClearAll();
    EXPECT_EQ(&editor.StitchTemplate(), &first);
    EXPECT_EQ(editor.StitchTemplate().offset, 9.0f);

    editor.Initialize();
    EXPECT_EQ(editor.stitchTemplate, nullptr);
    EXPECT_EQ(editor.seamStitchTemplate, nullptr);
    EXPECT_EQ(editor.StitchTemplate().offset, StitchValues().offset);
}

TEST_F(PatternEditorFrame, MarkSynchronisedClearsEveryUpdateLevel)
{
    Pattern* p = GarmentPattern(0, 0, 100, 100);
    auto inner =
        std::make_unique<Shape2D>(VstTest::Rectangle(10, 10, 5, 5), nullptr, true, false, false);
    p->innerShapes.push_back(inner.get());
    editor.AddUndo(new GarmentRecord(&editor));
    editor.AddUndo(new GarmentRecord(&editor));
    p->UpdateLevel = inner->UpdateLevel = 7;
    editor.MarkSynchronised();
    EXPECT_EQ(editor.lastSyncUndoIndex, 1);
    EXPECT_EQ(p->UpdateLevel, 0);
    EXPECT_EQ(inner->UpdateLevel, 0);
    EXPECT_EQ(editor.GetPendingUpdateLevel(editor.currentUndoIndex), 0);
    p->innerShapes.Clear(false);
}

TEST_F(PatternEditorFrame, CollectorsFollowLocksWholeSelectionAndTwins)
{
    Pattern* a = GarmentPattern(0, 0, 100, 100);
    Pattern* b = GarmentPattern(200, 0, 100, 100);
    Pattern* c = GarmentPattern(400, 0, 100, 100);
    auto innerA =
        std::make_unique<Shape2D>(VstTest::Rectangle(10, 10, 5, 5), nullptr, true, false, false);
    a->innerShapes.push_back(innerA.get());
    a->AddChild(innerA.get());
    b->LinkTwin(a); // b primary, a its twin

    // A locked, entirely selected pattern hides its selected inner shape.
    SelectWhole(a);
    SelectWhole(innerA.get());
    a->Locked = true;
    std::vector<Shape2D*> out;
    editor.GetEditablePatterns(out);
    EXPECT_TRUE(out.empty());
    // Only partly selected: its unlocked inner shape is editable.
    a->Lines[0]->selected = false;
    editor.GetEditablePatterns(out);
    EXPECT_EQ(out, std::vector<Shape2D*>({innerA.get()}));
    // With symmetry the inner shape's twin is missing (b has none), and a
    // selected b brings its locked twin a once.
    a->Locked = false;
    SelectWhole(b);
    out.clear();
    editor.GetEditablePatternsWithSymmetry(out);
    EXPECT_EQ(out, std::vector<Shape2D*>({a, b, innerA.get()}));
    // Selected patterns play no lock rule.
    std::vector<Pattern*> selected;
    editor.GetSelectedPatterns(selected);
    EXPECT_EQ(selected, std::vector<Pattern*>({a, b}));
    (void)c;

    editor.pickedShape = innerA.get();
    EXPECT_EQ(editor.GetPatternOfSelection(), a);
    editor.pickedShape = c;
    EXPECT_EQ(editor.GetPatternOfSelection(), c);
    editor.pickedShape = nullptr;
    EXPECT_EQ(editor.GetPatternOfSelection(), nullptr);
    innerA->DetachFromParent();
    a->innerShapes.Clear(false);
}

TEST_F(PatternEditorFrame, ChangePatternsWithUndoIsOneStepBothWays)
{
    Pattern* existing = GarmentPattern(-300, 0, 50, 50);
    Pattern* a = NewPattern(0, 0, 100, 50);
    Pattern* b = NewPattern(200, 0, 100, 50);
    SeamLinePair* pair = Sew(a, b);
    auto* fabric = new Fabric(QStringLiteral("added"));
    ClothItems items;
    items.patterns.push_back(a);
    items.patterns.push_back(b);
    items.seamLinePairs.push_back(pair);
    ++a->referenceCount; // the caller's references go to the record
    ++b->referenceCount;
    ++pair->referenceCount;
    FabricLibrary fabrics;
    fabrics.push_back(fabric);
    const size_t fabricsShown = gLibrary.fabricList.size();

    editor.ChangePatternsWithUndo(items, fabrics, SewingStylePropertyLibrary(), {});
    ASSERT_EQ(editor.undoStack.size(), 1u);
    EXPECT_EQ(editor.undoStack[0]->GetUpdateLevel(), 7);
    EXPECT_EQ(editor.patterns.size(), 3u);
    EXPECT_TRUE(a->IsSelected() && b->IsSelected() && pair->IsSelected());
    EXPECT_FALSE(existing->IsSelected());
    EXPECT_EQ(a->referenceCount, 2u);
    EXPECT_EQ(gLibrary.fabricList.size(), fabricsShown + 1);
    EXPECT_EQ(fabric->referenceCount, 1u); // held by the record
    // The box and both pivots describe the two patterns together.
    EXPECT_FLOAT_EQ(editor.pivot.x, 150.0f);
    EXPECT_FLOAT_EQ(editor.pivot.y, 25.0f);
    EXPECT_FLOAT_EQ(editor.transformBox.Pivot.x, 150.0f);
    EXPECT_TRUE(editor.children.Contains(a));

    for (int cycle = 0; cycle < 5; ++cycle) {
        SCOPED_TRACE(cycle);
        editor.Undo();
        EXPECT_EQ(editor.patterns.size(), 1u);
        EXPECT_TRUE(editor.seamLinePairs.empty());
        EXPECT_EQ(gLibrary.fabricList.size(), fabricsShown);
        EXPECT_FALSE(editor.children.Contains(a));
        EXPECT_FALSE(a->IsSelected());
        editor.Redo();
        EXPECT_EQ(editor.patterns.size(), 3u);
        EXPECT_EQ(editor.seamLinePairs.size(), 1u);
        EXPECT_EQ(gLibrary.fabricList.size(), fabricsShown + 1);
        EXPECT_TRUE(editor.children.Contains(a));
        EXPECT_TRUE(a->IsSelected() && pair->IsSelected());
    }
    editor.ClearUndoStack();
    EXPECT_EQ(a->referenceCount, 1u);
    EXPECT_EQ(pair->referenceCount, 1u);
    EXPECT_EQ(fabric->referenceCount, 0u);
    EXPECT_TRUE(gLibrary.fabricList.Contains(fabric)); // listed: kept
}

TEST_F(PatternEditorFrame, NothingToAddRecordsNothing)
{
    editor.ChangePatternsWithUndo(ClothItems(), FabricLibrary(), SewingStylePropertyLibrary(), {});
    EXPECT_TRUE(editor.undoStack.empty());
}

// The record deletes only what the live garment no longer lists: a piping
// added and still shown survives the record, one undone goes with it.
TEST_F(PatternEditorFrame, RecordsFreeOnlyPipingsTheGarmentDropped)
{
    auto* kept = new Piping;
    ClothItems first;
    first.pipings.push_back(kept);
    editor.ChangePatternsWithUndo(first, FabricLibrary(), SewingStylePropertyLibrary(), {});
    auto* undone = new Piping;
    ClothItems second;
    second.pipings.push_back(undone);
    editor.ChangePatternsWithUndo(second, FabricLibrary(), SewingStylePropertyLibrary(), {});
    const int undoneId = undone->GetId();
    const int keptId = kept->GetId();
    editor.Undo();
    ASSERT_EQ(editor.pipings.size(), 1u);
    // A new step drops the undone record, which frees the piping it added.
    ClothItems third;
    third.pipings.push_back(new Piping);
    editor.ChangePatternsWithUndo(third, FabricLibrary(), SewingStylePropertyLibrary(), {});
    EXPECT_FALSE(VstTest::IsAlive(undoneId));
    EXPECT_TRUE(VstTest::IsAlive(keptId));
    EXPECT_EQ(FindEntryForObject(editor, nullptr), kept);
    // ClearAll drops the applied records without freeing the garment's
    // pipings twice.
    editor.ClearAll();
    EXPECT_TRUE(editor.pipings.empty());
    EXPECT_FALSE(VstTest::IsAlive(keptId));
}

// The notches go back line by line, also when the outline has gained a
// line since (an unfold, a partial delete): each listed line gets its own.
TEST_F(PatternEditorFrame, RecordExchangesPatternListsAndNotchesByLine)
{
    for (const bool lineAdded : {false, true}) {
        SCOPED_TRACE(lineAdded);
        Pattern* p = GarmentPattern(0, 0, 100, 100);
        auto inner = std::make_unique<Shape2D>(VstTest::Rectangle(10, 10, 5, 5), nullptr, true,
                                               false, false);
        p->innerShapes.push_back(inner.get());
        UndoPatternAndShape snapshot(p);
        // The change: the inner shape taken out, a notch put on line 0.
        p->innerShapes.Clear(false);
        p->Lines[0]->attachedParameters.push_back(AttachedParameter{p->Lines[0], 0.5f});
        Line added;
        added.attachedParameters.push_back(AttachedParameter{&added, 0.25f});
        if (lineAdded) p->Lines.elements.insert(p->Lines.elements.begin(), &added);
        auto record = Record({snapshot}, {});
        record->Undo(&editor);
        EXPECT_EQ(p->innerShapes.size(), 1u);
        EXPECT_TRUE(p->Lines.elements[lineAdded ? 1 : 0]->attachedParameters.empty());
        // A line the snapshot does not list keeps its notches.
        EXPECT_EQ(added.attachedParameters.size(), 1u);
        record->Redo(&editor);
        EXPECT_TRUE(p->innerShapes.empty());
        EXPECT_EQ(p->Lines.elements[lineAdded ? 1 : 0]->attachedParameters.size(), 1u);
        record.reset();
        if (lineAdded) p->Lines.elements.erase(p->Lines.elements.begin());
        EXPECT_TRUE(editor.patterns.Contains(p));
    }
}

TEST_F(PatternEditorFrame, RecordExchangesShapeGeometry)
{
    Pattern* a = GarmentPattern(0, 0, 100, 100);
    Pattern* b = GarmentPattern(300, 0, 40, 40);
    std::vector<ShapeGeometrySnapshot> geometry(1);
    geometry[0].Capture(*a);
    const std::vector<Point*> ownPoints = a->Points.elements;
    const std::vector<Line*> ownLines = a->Lines.elements;
    a->Points.elements = b->Points.elements; // the rebuilt outline
    a->Lines.elements = b->Lines.elements;
    auto record = Record({}, std::move(geometry));
    EXPECT_EQ(record->StampUpdateLevel(), 7);
    EXPECT_EQ(a->UpdateLevel, 7);
    record->Undo(&editor);
    EXPECT_EQ(a->Points.elements, ownPoints);
    EXPECT_EQ(a->Lines.elements, ownLines);
    record->Redo(&editor);
    EXPECT_EQ(a->Points.elements, b->Points.elements);
    record->Undo(&editor);
    EXPECT_EQ(a->Lines.elements, ownLines);
    record.reset();
    a->UpdateGeometry(true);
}

TEST_F(PatternEditorFrame, RecordPointsTheBrowserAtTheFirstSelectedAndDumpsNothing)
{
    auto record = Record({}, {});
    ASSERT_FALSE(frame.browsed.empty());
    EXPECT_EQ(frame.browsed.back(), nullptr);
    Pattern* p = GarmentPattern(0, 0, 10, 10);
    SelectWhole(p);
    std::vector<SelectionSnapshot> after;
    p->CollectSelectionSnapshots(after);
    auto selected = Record({}, {}, ClothItems(), FabricLibrary(), SewingStylePropertyLibrary(), after);
    EXPECT_EQ(frame.browsed.back(), p);
    record->Redo(&editor);
    EXPECT_EQ(frame.browsed.back(), nullptr);
    EXPECT_FALSE(p->IsSelected());
    selected->Redo(&editor);
    EXPECT_EQ(frame.browsed.back(), p);
    EXPECT_TRUE(p->IsSelected());

    char buffer[256] = {};
    FILE* file = fmemopen(buffer, sizeof buffer - 1, "w");
    record->Dump(file);
    std::fclose(file);
    EXPECT_STREQ(buffer, "");
}

TEST_F(PatternEditorFrame, RecordDropsExactlyTheReferencesItHolds)
{
    Fabric* fabric = NewFabric(QStringLiteral("held"));
    SewingStyleProperty* style = AddStyle("held style");
    ++style->referenceCount; // the store's, as its default style
    ++style->referenceCount; // handed to the record
    Pattern* p = GarmentPattern(0, 0, 10, 10);
    ++p->referenceCount; // handed to the record
    ClothItems held;
    held.patterns.push_back(p);
    FabricLibrary fabrics;
    fabrics.push_back(fabric);
    SewingStylePropertyLibrary styles;
    styles.push_back(style);
    auto record = Record({}, {}, held, fabrics, styles);
    EXPECT_EQ(fabric->referenceCount, 1u);
    record.reset();
    EXPECT_EQ(fabric->referenceCount, 0u);
    EXPECT_EQ(style->referenceCount, 1u);
    EXPECT_EQ(p->referenceCount, 1u);
    EXPECT_TRUE(gLibrary.fabricList.Contains(fabric));
}

TEST_F(PatternEditorFrame, SelectionChangeAndBoxHandlePicks)
{
    PickedView3D view;
    frame.view3D = &view;
    editor.SelectionChanged();
    EXPECT_EQ(view.refreshes, 1);
    frame.view3D = nullptr;

    Pattern* p = GarmentPattern(0, 0, 100, 100);
    editor.camera.halfWidth = editor.camera.halfHeight = 100.0f; // 1 mm a view unit
    editor.SetToolMode(PatternEditor::TransformMode);
    SelectWhole(p);
    editor.RecentreTransformBox();
    // The pivot handle answers the first editable shape, far from any line.
    EXPECT_EQ(editor.PickShape(Vector2(50, 50), 1.0f, false, 8, &editor.camera), p);
    EXPECT_EQ(editor.transformBox.PressedHandle, BoundingRectangle::PivotHandle);
    // Without the handle flag the base pick finds nothing there.
    EXPECT_EQ(editor.PickShape(Vector2(50, 50), 1.0f, false, 5, &editor.camera), nullptr);
    EXPECT_EQ(editor.transformBox.PressedHandle, BoundingRectangle::NoHandle);
}

TEST_F(PatternEditorFrame, SeamPairAndThickLineUnderTheHover)
{
    Pattern* a = nullptr;
    SeamLinePair* pair = SewTwoGarmentPatterns(a);
    a->UpdateAll();
    EXPECT_EQ(editor.FindSeamLinePairAtHover(), nullptr); // nothing picked
    editor.pickedShape = a;
    a->HoveredLine = a->Lines[1];
    a->HoveredParameter = 0.5f;
    a->HoveredPosition = Vector2(100, 50);
    EXPECT_EQ(editor.FindSeamLinePairAtHover(), pair);
    EXPECT_EQ(editor.FindThickLineAtHover(), nullptr);
    a->HoveredLine = a->Lines[0];
    a->HoveredPosition = Vector2(50, 0);
    EXPECT_EQ(editor.FindSeamLinePairAtHover(), nullptr);
    a->HoveredLine = nullptr;
    EXPECT_EQ(RefreshSeamsAndThickLines(editor), 2);
    ClothItems empty;
    EXPECT_EQ(RefreshSeamsAndThickLines(empty), 0);
}

// The seam-pair commands of the pattern window change what both views draw
// (the 2D seam, the 3D threads' colour): each asks both to draw anew.
TEST_F(PatternEditorFrame, SeamPairFlagCommandsRedrawBothViews)
{
    Pattern* a = nullptr;
    SeamLinePair* pair = SewTwoGarmentPatterns(a);
    pair->Select();
    editor.pickedShape = a;
    VstTest::RecordingView3D view3D;
    VstTest::RecordingView2D view2D;
    frame.view3D = &view3D;
    frame.view2D = &view2D;
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"hide selected", [&] { editor.ShowSelectedSeamLines(false); }},
        {"show pattern's", [&] { editor.SetPatternSeamLinesVisible(true); }},
        {"deactivate selected", [&] { editor.SetSelectedSeamLinesActive(false); }},
        {"activate all", [&] { editor.ActivateAllSeamLines(); }},
        {"deactivate pattern's", [&] { editor.SetPatternSeamLinesActive(false); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        view3D.requests.clear();
        view2D.requests = 0;
        const int steps = editor.currentUndoIndex;
        command.run();
        ASSERT_EQ(editor.currentUndoIndex, steps + 1);
        EXPECT_EQ(view2D.requests, 1);
        EXPECT_EQ(view3D.requests, std::vector<bool>{false});
    }
    pair->Deselect();
    editor.pickedShape = nullptr;
    frame.view3D = nullptr;
    frame.view2D = nullptr;
}

} // namespace

// A size switch is one step whose undo and redo switch the garment back and
// forth, with or without the window; only the refresh needs the window.
TEST_F(PatternEditorFrame, UndoAndRedoOfASizeSwitchSwitchWithOrWithoutTheWindow)
{
    Pattern* p = GarmentPattern(0, 0, 100, 50);
    // Size 1 is twice as wide as size 0.
    for (Point* point : p->Points)
        point->sizePositions = {point->position, Vector2(point->position.x * 2, point->position.y)};
    editor.patterns.sizeNames = {"S", "L"};
    const auto width = [p] { return p->Points[1]->position.x - p->Points[0]->position.x; };
    for (bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow ? "with the window" : "without");
        editor.mainFrame = &frame;
        editor.ClearUndoStack();
        editor.SetCurrentSize(0, false);
        frame.browsed.clear();
        editor.SetCurrentSize(1, true);
        ASSERT_EQ(editor.undoStack.size(), 1u);
        EXPECT_FLOAT_EQ(width(), 200.0f);
        if (!withWindow) editor.mainFrame = nullptr;
        editor.Undo();
        EXPECT_EQ(editor.patterns.currentSize, 0);
        EXPECT_FLOAT_EQ(width(), 100.0f);
        editor.Redo();
        EXPECT_EQ(editor.patterns.currentSize, 1);
        EXPECT_FLOAT_EQ(width(), 200.0f);
        EXPECT_EQ(editor.undoStack.size(), 1u) << "neither pushes a step";
        EXPECT_EQ(frame.browsed.size(), withWindow ? 2u : 0u);
    }
    editor.mainFrame = &frame;
}
