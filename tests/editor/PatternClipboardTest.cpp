// Copy and paste in the pattern window: whole patterns carry their prints
// into the clipboard and back into the garment, a selected print travels
// alone, the print copies share their source's texture, and pasted items
// get names nothing else uses.
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "support/DocumentFixture.h"
#include "support/GridMesh2D.h"
#include "support/PatternWindowBindings.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kClipboardLeft = ViewButtonLeft;

Texture* FrontTexture(PrintTexture* print)
{
    Material* front = print ? print->GetMaterial(0) : nullptr;
    return front ? front->FindTextureByType(0) : nullptr;
}

Vector2 WorldCentre(PrintTexture* print)
{
    print->UpdateBoundingBox(false);
    return print->Box.Centre();
}

class PatternClipboard : public VstTest::DocumentWithFrame<> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        editor.mainFrame = &frame;
        bindings = std::make_unique<VstTest::PatternWindowBindings>();
        editor.camera.halfWidth = editor.camera.halfHeight = 500.0f;
        editor.camera.viewport[2] = editor.camera.viewport[3] = 1000;
        fabric = NewFabric("ClipboardFabric");
        texture = new Texture;
        texture->Reset();
        gLibrary.textures.push_back(texture);
    }
    void TearDown() override
    {
        PatternEditor::SetInputState(0, 0);
        bindings.reset();
        editor.ResetEditState();
        editor.ClearUndoStack();
        VstTest::ReleaseEditorPatterns(editor);
        editor.mainFrame = nullptr;
        // The clipboard's copies share the garment's textures.
        editor.copiedPatterns.Clear(true);
        editor.copiedShapes.Clear(true);
        editor.copiedPrintTextures.Clear(true);
        DocumentWithFrame::TearDown();
        // The store's clear-out finds nothing still referenced.
        for (const VstTest::FailedCheck& failure : recorder.Failures())
            ADD_FAILURE() << failure.file << ":" << failure.line;
    }

    Pattern* GarmentPattern(float x, float y)
    {
        return VstTest::AddRectanglePattern(editor, fabric, x, y);
    }
    // A 40 x 20 print with the shared texture around the world point, its
    // image turned and moved off its centre.
    PrintTexture* TexturedPrint(Pattern* pattern, const Vector2& centre)
    {
        auto* print = new PrintTexture(pattern, 40, 20, centre);
        print->GetFabric()->front->SetTextureOfType(texture, 0);
        editor.AddPrintTextureWithUndo(pattern, print);
        EXPECT_TRUE(print->BindFrontTexture());
        print->grainAngle = 15.0f;
        print->textureOffset = Vector2(3.0f, 4.0f);
        return print;
    }
    void Click(const Vector2& at)
    {
        PatternEditor::SetInputState(0, 0);
        editor.MouseMove(0, at, Vector2(), false, cursor);
        PatternEditor::SetInputState(kClipboardLeft, 0);
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, false, screen);
        editor.MouseRelease(at);
        PatternEditor::SetInputState(0, 0);
    }
    void StartPaste()
    {
        editor.SetToolMode(PatternEditor::EditPatternMode);
        editor.SetToolMode(PatternEditor::PasteMode);
    }
    // The whole source copied and pasted symmetric by a click at (250, 80).
    void PasteSymmetric(Pattern& source)
    {
        source.SelectAllPointsAndLines();
        editor.CopySelection();
        StartPaste();
        editor.symmetricPaste = true;
        Click({250, 80});
    }

    std::unique_ptr<VstTest::PatternWindowBindings> bindings;
    Fabric* fabric = nullptr;
    Texture* texture = nullptr;
    int cursor = -1;
    VstTest::AssertRecorder recorder;
    VstTest::ScriptedMessages messages;
};

} // namespace

// The pattern's copy holds a print of its own on the same texture, placed
// exactly as the source's; the paste moves it with its pattern, deleting the
// source leaves it whole, and undoing the paste lets it go.
TEST_F(PatternClipboard, PatternPastesWithItsPrint)
{
    Pattern* source = GarmentPattern(0, 0);
    source->name = "Front";
    PrintTexture* print = TexturedPrint(source, Vector2(50, 50));
    editor.ClearUndoStack();
    source->SelectAllPointsAndLines();
    print->SelectAllPointsAndLines();
    ASSERT_TRUE(print->IsSelected());
    editor.CopySelection();
    ASSERT_EQ(editor.copiedPatterns.size(), 1u);
    EXPECT_TRUE(editor.copiedPrintTextures.empty()) << "the print comes with its pattern only";
    Pattern* copied = editor.copiedPatterns[0];
    ASSERT_TRUE(copied->printTextures);
    ASSERT_EQ(copied->printTextures->size(), 1u);
    PrintTexture* inClipboard = copied->printTextures->at(0);
    EXPECT_NE(inClipboard, print);
    EXPECT_EQ(inClipboard->parent, copied);
    EXPECT_EQ(FrontTexture(inClipboard), texture);
    EXPECT_EQ(inClipboard->grainAngle, 15.0f);
    EXPECT_EQ(inClipboard->textureOffset.x, 3.0f);
    EXPECT_EQ(inClipboard->textureOffset.y, 4.0f);
    EXPECT_EQ(inClipboard->initialSize.x, 40.0f);

    StartPaste();
    Click({250, 80}); // the anchor, the pattern's centre, lands here
    EXPECT_EQ(editor.toolMode, int(PatternEditor::EditPatternMode));
    ASSERT_EQ(editor.patterns.size(), 2u);
    ASSERT_EQ(editor.undoStack.size(), 1u);
    Pattern* pasted = editor.patterns[1];
    ASSERT_EQ(pasted->printTextures->size(), 1u);
    PrintTexture* pastedPrint = pasted->printTextures->at(0);
    EXPECT_NE(pastedPrint, print);
    EXPECT_NE(pastedPrint, inClipboard);
    EXPECT_EQ(pastedPrint->parent, pasted);
    EXPECT_NE(pastedPrint->GetFabric(), print->GetFabric());
    EXPECT_EQ(FrontTexture(pastedPrint), texture);
    EXPECT_EQ(pastedPrint->grainAngle, 15.0f);
    const Vector2 moved = WorldCentre(pastedPrint) - WorldCentre(print);
    EXPECT_NEAR(moved.x, 200.0f, 1e-3f);
    EXPECT_NEAR(moved.y, 30.0f, 1e-3f);
    EXPECT_EQ(pasted->name, source->name + "_1");
    const int pastedId = pasted->GetId();
    const int pastedPrintId = pastedPrint->GetId();

    // The source goes; the pasted print keeps its place and its texture.
    editor.DeselectEverything();
    source->SelectAllPointsAndLines();
    print->SelectAllPointsAndLines();
    source->Select();
    editor.DeleteSelection();
    ASSERT_EQ(editor.patterns.size(), 1u);
    EXPECT_EQ(editor.patterns[0], pasted);
    EXPECT_EQ(pasted->printTextures->at(0), pastedPrint);
    EXPECT_EQ(FrontTexture(pastedPrint), texture);
    EXPECT_NEAR(WorldCentre(pastedPrint).x, 250.0f, 1e-3f);

    editor.Undo(); // the delete
    editor.Undo(); // the paste
    ASSERT_EQ(editor.patterns.size(), 1u);
    EXPECT_EQ(editor.patterns[0], source);
    editor.AddUndo(new UnReFunction(&editor)); // drops the undone paste
    EXPECT_FALSE(VstTest::IsAlive(pastedId));
    EXPECT_FALSE(VstTest::IsAlive(pastedPrintId));
    // The clipboard is untouched by all of it.
    EXPECT_EQ(FrontTexture(inClipboard), texture);
}

// Copies of two twins pasted together are twins again, the primary side's
// copy the primary; a twin pasted without its partner stays single.
TEST_F(PatternClipboard, PastedTwinsAreLinkedLikeTheirSources)
{
    Pattern* left = GarmentPattern(0, 0);
    Pattern* right = GarmentPattern(150, 0);
    right->LinkTwin(left);
    ASSERT_EQ(left->GetTwin(), right);
    left->SelectAllPointsAndLines();
    right->SelectAllPointsAndLines();
    editor.CopySelection();
    ASSERT_EQ(editor.copiedPatterns.size(), 2u);
    StartPaste();
    Click({125, 300});
    ASSERT_EQ(editor.patterns.size(), 4u);
    Pattern* leftCopy = editor.patterns[2];
    Pattern* rightCopy = editor.patterns[3];
    EXPECT_EQ(leftCopy->GetTwin(), rightCopy);
    EXPECT_EQ(rightCopy->GetTwin(), leftCopy);
    EXPECT_TRUE(rightCopy->primary);
    EXPECT_FALSE(leftCopy->primary);
    EXPECT_EQ(left->GetTwin(), right) << "the sources keep their link";

    editor.DeselectEverything();
    left->SelectAllPointsAndLines();
    editor.CopySelection();
    ASSERT_EQ(editor.copiedPatterns.size(), 1u);
    StartPaste();
    Click({50, -300});
    ASSERT_EQ(editor.patterns.size(), 5u);
    EXPECT_EQ(editor.patterns[4]->GetTwin(), nullptr);

    editor.Undo();
    editor.Undo();
    EXPECT_EQ(leftCopy->twinId, 0) << "undo unlinks the copies";
    EXPECT_EQ(left->GetTwin(), right);
    editor.Redo();
    EXPECT_EQ(leftCopy->GetTwin(), rightCopy);
}

// A print selected on its own is copied baked into the window's frame and
// pasted into the pattern under the click, moved by the paste offset; its
// image is centred on it again at the shared texture's size.
TEST_F(PatternClipboard, SelectedPrintPastesOntoThePatternUnderTheClick)
{
    Pattern* source = GarmentPattern(0, 0);
    Pattern* target = GarmentPattern(300, 0);
    source->Shape2D::Translate(Vector2(10, 0)); // the print's frame is not the window's
    PrintTexture* print = TexturedPrint(source, Vector2(50, 50));
    texture->sizeU = 80.0f;
    texture->sizeV = 60.0f;
    editor.DeselectEverything();
    print->Select();
    editor.CopySelection();
    EXPECT_TRUE(editor.copiedPatterns.empty());
    ASSERT_EQ(editor.copiedPrintTextures.size(), 1u);
    PrintTexture* copied = editor.copiedPrintTextures[0];
    EXPECT_EQ(copied->parent, nullptr);
    EXPECT_EQ(copied->matrix, Matrix3::Identity());
    EXPECT_NEAR(WorldCentre(copied).x, WorldCentre(print).x, 1e-3f);
    EXPECT_EQ(FrontTexture(copied), texture);

    // A curved piece's prints stay out of the clipboard.
    {
        CurvedPattern curved;
        auto* onCurved = new PrintTexture(&curved, 10, 10, Vector2());
        curved.AddChild(onCurved);
        curved.printTextures->push_back(onCurved);
        onCurved->Select();
        editor.patterns.push_back(&curved);
        editor.CopySelection();
        editor.patterns.Remove(&curved);
        ASSERT_EQ(editor.copiedPrintTextures.size(), 1u);
        EXPECT_NEAR(WorldCentre(editor.copiedPrintTextures[0]).x, WorldCentre(print).x, 1e-3f);
    }
    editor.CopySelection();
    ASSERT_EQ(editor.copiedPrintTextures.size(), 1u);
    copied = editor.copiedPrintTextures[0];

    // Outside every pattern: a message and nothing pasted.
    StartPaste();
    Click({700, 700});
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Please click on the inside of a Pattern.");
    EXPECT_EQ(editor.toolMode, int(PatternEditor::EditPatternMode));
    const size_t steps = editor.undoStack.size();

    StartPaste();
    Click({350, 40});
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    ASSERT_EQ(target->printTextures->size(), 1u);
    PrintTexture* pasted = target->printTextures->at(0);
    EXPECT_EQ(pasted->parent, target);
    EXPECT_TRUE(pasted->IsSelected());
    EXPECT_EQ(FrontTexture(pasted), texture);
    EXPECT_NEAR(WorldCentre(pasted).x, 350.0f, 1e-3f);
    EXPECT_NEAR(WorldCentre(pasted).y, 40.0f, 1e-3f);
    // Re-centred at the size the shared image keeps, grain 0.
    EXPECT_EQ(pasted->grainAngle, 0.0f);
    EXPECT_EQ(texture->sizeU, 80.0f);
    EXPECT_EQ(texture->sizeV, 60.0f);
    const Vector2 local = TransformPoint2D(pasted->GetInverseWorldMatrix(), Vector2(350, 40));
    EXPECT_NEAR(pasted->textureOffset.x, local.x - 40.0f, 1e-3f);
    EXPECT_NEAR(pasted->textureOffset.y, local.y - 30.0f, 1e-3f);
    EXPECT_EQ(pasted->name, print->name + "_1");
    // The source print is left as it was.
    ASSERT_EQ(source->printTextures->size(), 1u);
    EXPECT_EQ(source->printTextures->at(0), print);

    editor.Undo();
    EXPECT_TRUE(target->printTextures->empty());
}

// Pastes refused for what the clipboard holds: a message, no step, no new
// item, and the remembered mode again.
TEST_F(PatternClipboard, RefusedPastesSayWhyAndChangeNothing)
{
    struct Case {
        const char* name;
        bool copyPattern;
        bool copyPrint;
        bool mirrored;
        bool symmetric;
        const char* message;
    };
    const Case cases[] = {
        {"empty clipboard", false, false, false, false, "Please copy a pattern or shape first."},
        {"symmetric without patterns", false, true, false, true,
         "You MUST select pattern for symmetric copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Pattern* p = GarmentPattern(0, 0);
        PrintTexture* print = TexturedPrint(p, Vector2(50, 50));
        editor.DeselectEverything();
        if (c.copyPattern) {
            p->SelectAllPointsAndLines();
            print->SelectAllPointsAndLines();
        }
        if (c.copyPrint) print->Select();
        editor.CopySelection();
        const size_t steps = editor.undoStack.size();
        StartPaste();
        editor.mirroredPaste = c.mirrored;
        editor.symmetricPaste = c.symmetric;
        const size_t shown = messages.Shown().size();
        Click({50, 50});
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text, c.message);
        EXPECT_EQ(editor.undoStack.size(), steps);
        EXPECT_EQ(editor.patterns.size(), 1u);
        EXPECT_EQ(p->printTextures->size(), 1u);
        EXPECT_EQ(editor.toolMode, int(PatternEditor::EditPatternMode));
    }
}

namespace {

// The pattern's 2D mesh, a 2 x 2 grid over its square, and a 3D mesh
// bulging out of the plane, so that every vertex is told apart.
void GiveMeshes(Pattern& p, const Vector2& corner)
{
    VstTest::FillGridMesh(p, 2, 50.0f);
    for (Vector2& v : p.positions) v = v + corner;
    p.Mesh3D::vertices.reset(new Vector3[p.positions.size()]);
    p.Mesh3D::vertexCount = uint32_t(p.positions.size());
    for (size_t i = 0; i < p.positions.size(); ++i)
        p.Mesh3D::vertices[i] = Vector3(p.positions[i].x, p.positions[i].y, 0.01f * float(i * i) + 3.0f);
}

Vector2 ShapeWorldPoint(Shape2D* shape, size_t i)
{
    return TransformPoint2D(shape->GetWorldMatrix(), shape->Points[i]->position);
}

} // namespace

// A mirrored paste: the source's outline mirrored about the copied
// patterns' box centre and moved by the pointer's offset, its 3D mesh
// mirrored the same way vertex by vertex; each paste gets a name of its own.
TEST_F(PatternClipboard, MirroredPasteMirrorsOutlineAndMesh)
{
    Pattern* source = GarmentPattern(0, 0);
    source->name = "Front";
    GiveMeshes(*source, Vector2());
    source->SelectAllPointsAndLines();
    editor.CopySelection();
    ASSERT_EQ(editor.copiedPatterns.size(), 1u);
    const size_t steps = editor.undoStack.size();

    for (int paste = 0; paste < 2; ++paste) {
        SCOPED_TRACE(paste);
        StartPaste();
        editor.mirroredPaste = true;
        Click({250, 80}); // the box centre (50, 50) lands here: offset (200, 30)
        ASSERT_EQ(editor.patterns.size(), size_t(2 + paste));
        EXPECT_EQ(editor.undoStack.size(), steps + 1 + paste);
        Pattern* pasted = editor.patterns[size_t(1 + paste)];
        EXPECT_EQ(pasted->name, paste == 0 ? "Front_1" : "Front_2");
        EXPECT_EQ(pasted->GetTwin(), nullptr) << "a mirrored paste makes no twin";
        ASSERT_EQ(pasted->Points.size(), source->Points.size());
        for (size_t i = 0; i < source->Points.size(); ++i) {
            const Vector2 from = ShapeWorldPoint(source, i);
            const Vector2 to = ShapeWorldPoint(pasted, i);
            EXPECT_NEAR(to.x, 300.0f - from.x, 1e-3f) << i;
            EXPECT_NEAR(to.y, from.y + 30.0f, 1e-3f) << i;
        }
        ASSERT_EQ(pasted->Mesh3D::vertexCount, source->Mesh3D::vertexCount);
        for (uint32_t i = 0; i < source->Mesh3D::vertexCount; ++i) {
            const Vector3& from = source->Mesh3D::vertices[i];
            const Vector3& to = pasted->Mesh3D::vertices[i];
            EXPECT_NEAR(to.x, 300.0f - from.x, 1e-3f) << i;
            EXPECT_NEAR(to.y, from.y + 30.0f, 1e-3f) << i;
            EXPECT_NEAR(to.z, from.z, 1e-5f) << i;
        }
    }
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(editor.patterns.size(), 1u);
}

// After Cut the copied pattern's source is gone: the clipboard's copy, the
// source as it was copied, is mirrored in its place.
TEST_F(PatternClipboard, MirroredPasteAfterCutMirrorsTheClipboardCopy)
{
    Pattern* source = GarmentPattern(0, 0);
    GiveMeshes(*source, Vector2());
    std::vector<Vector2> outline;
    for (size_t i = 0; i < source->Points.size(); ++i)
        outline.push_back(ShapeWorldPoint(source, i));
    std::vector<Vector3> mesh(source->Mesh3D::vertices.get(),
                              source->Mesh3D::vertices.get() + source->Mesh3D::vertexCount);
    source->SelectAllPointsAndLines();
    editor.CopySelection();
    source->Select();
    editor.DeleteSelection(); // the Cut's second half
    ASSERT_TRUE(editor.patterns.empty());

    StartPaste();
    editor.mirroredPaste = true;
    Click({250, 80});
    ASSERT_EQ(editor.patterns.size(), 1u);
    Pattern* pasted = editor.patterns[0];
    ASSERT_EQ(pasted->Points.size(), outline.size());
    for (size_t i = 0; i < outline.size(); ++i) {
        EXPECT_NEAR(ShapeWorldPoint(pasted, i).x, 300.0f - outline[i].x, 1e-3f) << i;
        EXPECT_NEAR(ShapeWorldPoint(pasted, i).y, outline[i].y + 30.0f, 1e-3f) << i;
    }
    ASSERT_EQ(pasted->Mesh3D::vertexCount, uint32_t(mesh.size()));
    for (size_t i = 0; i < mesh.size(); ++i)
        EXPECT_NEAR(pasted->Mesh3D::vertices[i].x, 300.0f - mesh[i].x, 1e-3f) << i;

    // The symmetric paste has nothing to be the twin of and refuses.
    const size_t shown = messages.Shown().size();
    StartPaste();
    editor.symmetricPaste = true;
    Click({250, 80});
    ASSERT_EQ(messages.Shown().size(), shown + 1);
    EXPECT_EQ(messages.Shown().back().text, "You MUST select pattern only for symmetric copy.");
    EXPECT_EQ(editor.patterns.size(), 1u);
    editor.Undo(); // the paste
    editor.Undo(); // the Cut: the source is back in the garment
    EXPECT_EQ(editor.patterns.size(), 1u);
    EXPECT_EQ(editor.patterns[0], source);
}

// A symmetric paste makes the mirrored copy its source's twin, undone and
// redone with the paste.
TEST_F(PatternClipboard, SymmetricPasteMakesTheSourcesTwin)
{
    Pattern* source = GarmentPattern(0, 0);
    GiveMeshes(*source, Vector2());
    PasteSymmetric(*source);
    ASSERT_EQ(editor.patterns.size(), 2u);
    Pattern* twin = editor.patterns[1];
    EXPECT_EQ(source->GetTwin(), twin);
    EXPECT_EQ(twin->GetTwin(), source);
    EXPECT_NEAR(ShapeWorldPoint(twin, 0).x, 300.0f - ShapeWorldPoint(source, 0).x, 1e-3f);
    EXPECT_NEAR(twin->Mesh3D::vertices[4].x, 300.0f - source->Mesh3D::vertices[4].x, 1e-3f);
    EXPECT_EQ(editor.toolMode, int(PatternEditor::EditPatternMode));
    const size_t afterPaste = editor.undoStack.size();

    // A corner of the source dragged 10 mm right: the twin's moves left.
    editor.SetToolMode(PatternEditor::EditPatternMode);
    Click({0.5f, 0.5f});
    ASSERT_TRUE(source->Points[0]->selected);
    const size_t steps = editor.undoStack.size();
    PatternEditor::SetInputState(kClipboardLeft, 0);
    const float screen[2] = {0.0f, 0.0f};
    editor.MousePress(0, Vector2(0, 0), cursor, false, screen);
    editor.MouseMove(0, Vector2(5, 0), Vector2(), true, cursor);
    editor.MouseMove(0, Vector2(10, 0), Vector2(), true, cursor);
    editor.MouseRelease(Vector2(10, 0));
    PatternEditor::SetInputState(0, 0);
    EXPECT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_NEAR(ShapeWorldPoint(source, 0).x, 10.0f, 1e-3f);
    EXPECT_NEAR(ShapeWorldPoint(twin, 0).x, 300.0f - 10.0f, 1e-3f) << "the twin follows, mirrored";
    editor.Undo();
    EXPECT_NEAR(ShapeWorldPoint(twin, 0).x, 300.0f, 1e-3f);
    for (size_t i = afterPaste; i < steps; ++i) editor.Undo(); // the click's selection

    editor.Undo();
    EXPECT_EQ(source->GetTwin(), nullptr);
    editor.Redo();
    EXPECT_EQ(source->GetTwin(), twin);
}

// A scale by a box handle of a pattern with a twin: the twin's preview copy
// (what the drag and the scale dialog draw) is the mirror of the pattern's,
// and stands where the scale then puts the twin.
TEST_F(PatternClipboard, ATwinsScalePreviewIsTheMirrorOfThePatternsAndWhereTheScalePutsIt)
{
    Pattern* source = GarmentPattern(0, 0);
    PasteSymmetric(*source);
    ASSERT_EQ(editor.patterns.size(), 2u);
    Pattern* twin = editor.patterns[1];
    ASSERT_EQ(source->GetTwin(), twin);
    editor.SetToolMode(PatternEditor::EditPatternMode);
    gLibrary.DeselectAll();
    source->Select();
    source->SelectAllPointsAndLines();
    // The twin as pasted: mirrored across x = mirrorX / 2, raised by rise.
    const float mirrorX = ShapeWorldPoint(source, 0).x + ShapeWorldPoint(twin, 0).x;
    const float rise = ShapeWorldPoint(twin, 0).y - ShapeWorldPoint(source, 0).y;
    // About the pattern's first corner, half as large again.
    const Vector2 anchor = ShapeWorldPoint(source, 0);
    const Vector2 factors(1.5f, 1.5f);
    const int kind = 4;
    editor.dragPivot = anchor;
    editor.BeginTransformPreview();
    editor.ApplyScaleToShapes(kind, 0, editor.previewShapes.elements, factors, anchor, true);
    const auto copyOf = [&](Shape2D* of) -> Shape2D* {
        for (Shape2D* copy : editor.previewShapes)
            if (copy && copy->GetLinkedSource() == of) return copy;
        return nullptr;
    };
    Shape2D* ownCopy = copyOf(source);
    Shape2D* twinCopy = copyOf(twin);
    ASSERT_NE(ownCopy, nullptr);
    ASSERT_NE(twinCopy, nullptr);
    std::vector<Vector2> previewed;
    for (size_t i = 0; i < twinCopy->Points.size(); ++i) {
        SCOPED_TRACE(i);
        previewed.push_back(ShapeWorldPoint(twinCopy, i));
        EXPECT_NEAR(previewed[i].x, mirrorX - ShapeWorldPoint(ownCopy, i).x, 1e-2f);
        EXPECT_NEAR(previewed[i].y, ShapeWorldPoint(ownCopy, i).y + rise, 1e-2f);
    }
    editor.ResetEditState();
    editor.ClearPreviewCopies();
    editor.ScaleSelectedShapes(kind, factors, &anchor);
    ASSERT_EQ(twin->Points.size(), previewed.size());
    for (size_t i = 0; i < previewed.size(); ++i)
        EXPECT_NEAR((ShapeWorldPoint(twin, i) - previewed[i]).Length(), 0.0f, 1e-2f) << i;
    EXPECT_NEAR(ShapeWorldPoint(source, 0).x, anchor.x, 1e-2f) << "the anchor stays";
}

// The symmetric paste's refusals, in the order they are tested; each says
// why, records nothing, adds nothing and links nothing.
TEST_F(PatternClipboard, SymmetricPasteRefusalsChangeNothing)
{
    enum Setup { NoPattern, TwinnedInnerShape, SourceGone, SourceHasTwin };
    struct Case {
        const char* name;
        Setup setup;
        const char* message;
    };
    const Case cases[] = {
        {"no copied pattern", NoPattern, "You MUST select pattern for symmetric copy"},
        {"a copied inner shape of a twin", TwinnedInnerShape,
         "This pattern has already been symmetrized. Please remove symmetry and try again."},
        {"source cut", SourceGone, "You MUST select pattern only for symmetric copy."},
        {"source already a twin", SourceHasTwin, "Copied pattern already has symmetric pattern."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Pattern* p = GarmentPattern(0, 0);
        Pattern* left = GarmentPattern(300, 0);
        Pattern* right = GarmentPattern(450, 0);
        right->LinkTwin(left);
        // The twin receives a copy of its own.
        editor.AddInnerShapeWithUndo(
            left, new Shape2D({{320, 20}, {350, 20}, {320, 40}}, std::vector<int>(3, 0), nullptr, true, false));
        ASSERT_EQ(right->innerShapes.size(), 1u);
        ASSERT_NE(left->innerShapes[0]->GetTwin(), nullptr);
        editor.DeselectEverything();
        switch (c.setup) {
        case NoPattern: left->innerShapes[0]->SelectAllPointsAndLines(); break;
        case TwinnedInnerShape:
            p->SelectAllPointsAndLines();
            left->innerShapes[0]->SelectAllPointsAndLines();
            break;
        case SourceGone: p->SelectAllPointsAndLines(); break;
        case SourceHasTwin:
            left->SelectAllPointsAndLines();
            left->innerShapes[0]->SelectAllPointsAndLines();
            break;
        }
        editor.CopySelection();
        if (c.setup == SourceGone) {
            editor.DeselectEverything();
            p->SelectAllPointsAndLines();
            p->Select();
            editor.DeleteSelection();
            ASSERT_EQ(editor.patterns.size(), 2u);
        }
        const size_t steps = editor.undoStack.size();
        const size_t count = editor.patterns.size();
        StartPaste();
        editor.symmetricPaste = true;
        const size_t shown = messages.Shown().size();
        Click({100, 300});
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().text, c.message);
        EXPECT_EQ(editor.undoStack.size(), steps);
        EXPECT_EQ(editor.patterns.size(), count);
        EXPECT_EQ(left->GetTwin(), right);
        if (c.setup != SourceGone) EXPECT_EQ(p->GetTwin(), nullptr);
        EXPECT_EQ(editor.toolMode, int(PatternEditor::EditPatternMode));
        if (c.setup == SourceGone) editor.Undo(); // the Cut
    }
}

// A selected inner shape goes into the pattern under the click, mirrored
// about its own box when asked, as one step.
TEST_F(PatternClipboard, InnerShapePastesMirroredIntoTheClickedPattern)
{
    Pattern* source = GarmentPattern(0, 0);
    Pattern* target = GarmentPattern(300, 0);
    auto* corner = new Shape2D({{20, 20}, {50, 20}, {20, 40}}, std::vector<int>(3, 0), nullptr, true, false);
    editor.AddInnerShapeWithUndo(source, corner);
    editor.DeselectEverything();
    corner->SelectAllPointsAndLines();
    editor.CopySelection();
    EXPECT_TRUE(editor.copiedPatterns.empty());
    ASSERT_EQ(editor.copiedShapes.size(), 1u);
    const size_t steps = editor.undoStack.size();

    StartPaste();
    editor.mirroredPaste = true;
    Click({350, 50}); // the box centre (35, 30) lands here
    ASSERT_EQ(editor.undoStack.size(), steps + 1);
    ASSERT_EQ(target->innerShapes.size(), 1u);
    Shape2D* pasted = target->innerShapes[0];
    EXPECT_EQ(pasted->parent, target);
    ASSERT_EQ(pasted->Points.size(), 3u);
    const Vector2 rightAngle = TransformPoint2D(pasted->GetWorldMatrix(), pasted->Points[0]->position);
    EXPECT_NEAR(rightAngle.x, 365.0f, 1e-3f);
    EXPECT_NEAR(rightAngle.y, 40.0f, 1e-3f);
    const Vector2 tip = TransformPoint2D(pasted->GetWorldMatrix(), pasted->Points[1]->position);
    EXPECT_NEAR(tip.x, 335.0f, 1e-3f);
    EXPECT_EQ(source->innerShapes.size(), 1u);
    editor.Undo();
    EXPECT_TRUE(target->innerShapes.empty());
}

// After the texture tool rescaled a print's image, a copy centres the image
// at the size the shared texture keeps; the source and its texture are left
// as they were.
TEST_F(PatternClipboard, RescaledPrintCopiesCentredAtItsKeptSize)
{
    Pattern* source = GarmentPattern(0, 0);
    source->Shape2D::Translate(Vector2(10, 0));
    PrintTexture* print = TexturedPrint(source, Vector2(50, 50));
    texture->sizeU = 90.0f;
    texture->sizeV = 70.0f;
    ASSERT_NE(print->initialSize.x, texture->sizeU);

    PrintTexture copy(*print, Vector2(5, 7), nullptr);
    EXPECT_EQ(FrontTexture(&copy), texture);
    EXPECT_EQ(texture->sizeU, 90.0f);
    EXPECT_EQ(texture->sizeV, 70.0f);
    EXPECT_EQ(copy.grainAngle, 0.0f);
    const Vector2 centre = TransformPoint2D(copy.GetInverseWorldMatrix(), WorldCentre(&copy));
    EXPECT_NEAR(copy.textureOffset.x, centre.x - 45.0f, 1e-3f);
    EXPECT_NEAR(copy.textureOffset.y, centre.y - 35.0f, 1e-3f);
    EXPECT_EQ(print->grainAngle, 15.0f);
    EXPECT_EQ(print->textureOffset.x, 3.0f);
    EXPECT_EQ(print->textureOffset.y, 4.0f);
}

// The reset of a print's image: the size it was made with, else the
// picture's own; the image centred on the print; grain 0.
TEST_F(PatternClipboard, ResetCentresTheImageAtItsSize)
{
    auto* image = new Image;
    image->width = 300;
    image->height = 100;
    image->dotsPerMetre = 2000; // 2 pixels a millimetre
    gLibrary.images.push_back(image);
    texture->SetImage(image);

    PrintTexture made(nullptr, 100, 50, Vector2(10, 20));
    made.GetFabric()->front->SetTextureOfType(texture, 0);
    made.grainAngle = 30.0f;
    ASSERT_TRUE(made.BindFrontTexture());
    EXPECT_EQ(made.grainAngle, 0.0f);
    EXPECT_EQ(texture->sizeU, 100.0f);
    EXPECT_EQ(texture->sizeV, 50.0f);
    EXPECT_NEAR(made.textureOffset.x, -40.0f, 1e-4f);
    EXPECT_NEAR(made.textureOffset.y, -5.0f, 1e-4f);

    // As read from a file: no size of its own, so the picture's.
    made.initialSize = Vector2();
    made.ResetTextureTransform(0, texture);
    EXPECT_EQ(texture->sizeU, 150.0f);
    EXPECT_EQ(texture->sizeV, 50.0f);
    EXPECT_NEAR(made.textureOffset.x, 10.0f - 75.0f, 1e-4f);

    // Without a colour texture nothing is bound or reset.
    PrintTexture plain(nullptr, 10, 10, Vector2());
    plain.grainAngle = 5.0f;
    EXPECT_FALSE(plain.BindFrontTexture());
    EXPECT_EQ(plain.grainAngle, 5.0f);
}

TEST_F(PatternClipboard, UniqueNamesNumberOnFromTheNamesInUse)
{
    struct Case {
        const char* source;
        std::vector<const char*> present;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"Front", {"Front"}, "Front_1"},
        {"Front", {"Front", "Front_1"}, "Front_2"},
        {"Front", {"Front", "Front2"}, "Front3"},
        {"Front3", {"Front3"}, "Front4"},
        {"Front_1", {"Front_1"}, "Front_2"},
        {"Front", {"Front_3"}, "Front_4"},
        {"Front", {"Back", "Front-2", "FrontLeft2"}, "Front_1"},
        {"", {"7"}, "8"},
        {"", {"Front"}, "_1"},
        {"12", {"12"}, "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<QString> present;
        for (const char* n : c.present) present.push_back(n);
        EXPECT_EQ(editor.MakeUniqueName(c.source, present), c.result);
    }
    // Names in the garment count like those chosen in the same paste, the
    // prints' and inner shapes' with the patterns'.
    Pattern* p = GarmentPattern(0, 0);
    p->name = "Sleeve";
    auto* print = new PrintTexture(p, 10, 10, Vector2(50, 50));
    print->name = "Sleeve_4";
    editor.AddPrintTextureWithUndo(p, print);
    EXPECT_EQ(editor.MakeUniqueName("Sleeve", {}), "Sleeve_5");
    EXPECT_EQ(editor.MakeUniqueName("Sleeve", {"Sleeve_5"}), "Sleeve_6");
}
