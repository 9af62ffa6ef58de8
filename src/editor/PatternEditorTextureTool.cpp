// PatternEditor: the texture tool (mode 11) and the grain-line tool (mode
// 37): the press picks the pattern and places the boxes, a drag moves, turns
// or scales the fabric texture, the release records it as one step.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/SmallHelpers.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/UnReTransformTextureAndGrainLine.h"
#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"

#include <cmath>

namespace Sartorine {

namespace {

// Turns mouse input into changes of the fabric texture and the grain line. The press settles the
// selection, places the boxes and saves the starting values of the shapes a drag may change; the
// move applies the whole change since the press; the release rebuilds the meshes and records one
// undo step with the saved values. The saved lists run in parallel, one entry per shape and face,
// and the later steps rely on the press having filled them. During a turn or a scaling
// textureGizmo keeps the state of the press while referenceGizmo follows the pointer.
bool ShiftHeld() { return (HeldKeyState & ViewKeyShift) != 0; }

// Shorter drags record nothing (mm).
constexpr float kMinimumTextureDrag = 0.01f;

// Front, a separate back, a separate side.
bool IsUsedFace(Fabric& fabric, int face)
{
    return face == 0 || (face == 1 ? !fabric.IsBackSameAsFront() : !fabric.IsSideSameAsFront());
}

bool FaceHasTexture(Fabric* fabric, int face)
{
    Material* material = fabric ? fabric->GetMaterial(face) : nullptr;
    return material && material->FindTextureByType(0);
}

void PlaceBox(TextureEdit& box, const Vector2& position)
{
    // Only the position is written; a turn or scale held in the other matrix elements stays.
    box.matrix.m[6] = position.x;
    box.matrix.m[7] = position.y;
}

} // namespace

// The grain-line tool accepts patterns only, with or without a fabric, while the texture tool also
// accepts other fabric shapes but needs a texture on the front face. A null selection passes
// through both casts as null.
FabricShape2D* PatternEditor::TextureToolTarget()
{
    Shape2D* shape = GetPatternOfSelection();
    if (toolMode == EditGrainLineMode) return dynamic_cast<Pattern*>(shape);
    auto* fabricShape = dynamic_cast<FabricShape2D*>(shape);
    return fabricShape && FaceHasTexture(fabricShape->GetFabric(), 0) ? fabricShape : nullptr;
}

int PatternEditor::TextureCursor(int handle, float a) const
{
    if (handle == TextureEdit::RingHandle) return CursorMoveRotate;
    if (handle == TextureEdit::NoHandle)
        return toolMode == EditGrainLineMode ? CursorSelvageSelect : CursorTextureSelect;
    // The angle is expected in degrees from 0 to 360, cut into sectors of 45 centred on the
    // multiples of 45. Opposite sectors share a cursor: 10 and 200 give the horizontal one, 100
    // the vertical one, and 130 falls through to the last line.
    if (a >= 337.5f || a < 22.5f || (a >= 157.5f && a < 202.5f)) return CursorResizeHorizontal;
    if ((a >= 22.5f && a < 67.5f) || (a >= 202.5f && a < 247.5f)) return CursorResizeBottomLeft;
    if ((a >= 67.5f && a < 112.5f) || (a >= 247.5f && a < 292.5f)) return CursorResizeVertical;
    return CursorResizeTopLeft;
}

void PatternEditor::SaveTextureState(FabricShape2D* target, int handle)
{
    std::vector<FabricShape2D*>& shapes = textureShapesScratch;
    // Without a target nothing is saved: a release finds no stale entries.
    if (!target) {
        shapes.clear();
    } else if (handle >= TextureEdit::RingHandle) {
        // Moves and turns act on the selected shapes. The handles below the ring scale the
        // fabric's texture size, which other shapes can share, so the store's related elements are
        // saved instead.
        CollectSelectedFabricShapes(shapes, target);
    } else if (GarmentStore* store = DocumentStore()) {
        store->CollectRelatedElements(target, shapes);
    } else {
        shapes.clear();
    }
    savedTextureShapes.clear();
    savedTextureFaces.clear();
    savedTextureOffsets.clear();
    savedTextureSizes.clear();
    savedGrainAngles.clear();
    const bool grainLine = toolMode == EditGrainLineMode;
    for (FabricShape2D* shape : shapes) {
        if (!shape || (grainLine && !dynamic_cast<Pattern*>(shape))) continue;
        Fabric* fabric = shape->GetFabric();
        for (int face = 0; face < 3; ++face) {
            // The grain-line tool saves all three faces even without a fabric, with a size of 1 by
            // 1 as filler. The texture tool saves a face only if it is used and textured, so a
            // shape with a textured front and a separate textured back has two entries with the
            // same offset and angle.
            if (!grainLine && (!fabric || !IsUsedFace(*fabric, face) || !FaceHasTexture(fabric, face)))
                continue;
            savedTextureShapes.push_back(shape);
            savedTextureFaces.push_back(face);
            savedTextureOffsets.push_back(shape->textureOffset);
            savedTextureSizes.push_back(fabric ? fabric->GetFaceTextureSize(face) : Vector2(1, 1));
            savedGrainAngles.push_back(shape->grainAngle);
        }
    }
}

// The result -1 tells the callers that the shape was not saved at the press and has to be left
// alone.
int PatternEditor::SavedTextureEntry(const FabricShape2D* shape, int face) const
{
    for (size_t i = 0; i < savedTextureShapes.size(); ++i)
        if (savedTextureShapes[i] == shape && savedTextureFaces[i] == face) return int(i);
    return -1;
}

void PatternEditor::PressTextureTool(int& cursorKind)
{
    // Must come before the selection changes below, since FinishSelectionStep gets it as the
    // earlier state.
    TakeSelectionSnapshot(selectionBefore);
    // Without a picked shape no box is shown: the press takes no handle.
    const int hit = pickedShape ? textureGizmo.PickHandle(pressPoint)
                                : (textureGizmo.activeHandle = TextureEdit::NoHandle);
    if (hit == TextureEdit::NoHandle) pickedShape = PickWithMask(pressPoint, PickLinesInside, true);
    const bool shift = ShiftHeld();
    if (Shape2D* shape = GetPatternOfSelection()) {
        rubberBand = false;
        // A plain press on an already selected pattern changes nothing, so a drag can act on
        // several selected shapes.
        if (!shape->IsSelected()) {
            if (!shift) DeselectEverything();
            shape->SelectExclusive(false, !shift, true);
        } else if (shift) {
            // Deselected, the pattern is no longer the one the tool works on.
            shape->DeselectRecursive();
            pickedShape = nullptr;
        }
    } else {
        StartRubberBand();
    }

    const int handle = textureGizmo.activeHandle;
    FabricShape2D* target = TextureToolTarget();
    if (!target) {
        textureGizmoInUse = false;
    } else {
        if (handle == TextureEdit::NoHandle) {
            textureGizmo.angle = target->grainAngle + target->GetWorldRotation();
            PlaceBox(textureGizmo, pressPoint);
            textureGizmoInUse = false;
        } else {
            textureGizmoInUse = true;
        }
        // The reference box starts as a copy with scale 1, so its later angle and scale measure
        // the change since the press. The start angle is read from it and so has to come last.
        referenceGizmo.angle = textureGizmo.angle;
        PlaceBox(referenceGizmo, textureGizmo.GetCentre());
        referenceGizmo.scaleX = referenceGizmo.scaleY = 1.0f;
        textureStartAngle = referenceGizmo.GetScreenAngle(pressPoint);
    }
    cursorKind = TextureCursor(handle, textureGizmo.GetScreenAngle(pressPoint));
    // Saved after the selection is settled, so that the lists cover the shapes a drag will touch.
    SaveTextureState(target, handle);
    FinishSelectionStep(selectionBefore, true);
    if (mainFrame) mainFrame->RefreshFabricList();
}

bool PatternEditor::MoveTextureTool(int& cursorKind)
{
    if (rubberBand) {
        rubberBandEnd = currentPoint;
        return true;
    }
    FabricShape2D* target = TextureToolTarget();
    if (!target) return false;
    // Only the left button alone drags. Otherwise the pointer just hovers and updates the active
    // handle that the cursor shows.
    if (HeldButtonState == ViewButtonLeft)
        DragTextureHandle(target, currentPoint, textureStartAngle, textureGizmo.activeHandle, 0);
    else
        textureGizmo.PickHandle(currentPoint);
    const int handle = textureGizmo.activeHandle;
    // The grain-line box answers the ring for every handle.
    if (toolMode == EditGrainLineMode && handle < TextureEdit::RingHandle)
        stAssert(false, "PatternEditor.cpp", 5084);
    cursorKind = TextureCursor(handle, textureGizmo.GetScreenAngle(currentPoint));
    return true;
}

void PatternEditor::ReleaseTextureTool(const Vector2& drag)
{
    FabricShape2D* target = rubberBand ? nullptr : TextureToolTarget();
    if (rubberBand) {
        SelectPatternsInRectangle(ShiftHeld());
    } else if (target && drag.Length() > kMinimumTextureDrag && !savedTextureShapes.empty()) {
        // The record gets the values saved at the press, while the shapes already carry the
        // dragged ones. An empty list, as after a press without a target, records nothing.
        for (size_t i = 0; i < savedTextureShapes.size(); ++i)
            savedTextureShapes[i]->BuildRenderMeshes(savedTextureFaces[i]);
        AddUndo(new UnReTransformTextureAndGrainLine(this, savedTextureShapes, savedTextureOffsets,
                                                     savedTextureSizes, savedGrainAngles,
                                                     savedTextureFaces));
    }
    // The shown box takes over the angle and place the reference reached, so the next drag starts
    // from there.
    if (target && textureGizmo.activeHandle != TextureEdit::NoHandle) {
        textureGizmo.angle = referenceGizmo.angle;
        PlaceBox(textureGizmo, referenceGizmo.GetCentre());
    }
    textureGizmoInUse = false;
    rubberBand = false;
}

void PatternEditor::DragTextureHandle(FabricShape2D* pattern, const Vector2& point,
                                      float startAngle, int handle, int face)
{
    if (!pattern) return;
    std::vector<FabricShape2D*>& shapes = textureShapesScratch;
    if (handle == TextureEdit::NoHandle) {
        PlaceBox(textureGizmo, currentPoint);
        CollectSelectedFabricShapes(shapes, pattern);
        for (FabricShape2D* shape : shapes) shape->SetTextureOrigin(point, face);
        return;
    }
    if (handle == TextureEdit::RingHandle) {
        float d = referenceGizmo.GetScreenAngle(point);
        // With Shift the turn since the press is snapped, not the absolute angle.
        if (toolMode == EditGrainLineMode && ShiftHeld())
            d = startAngle + SnapAngleTo45(d - startAngle, 5.0f);
        referenceGizmo.angle = d - startAngle + textureGizmo.angle;
        const Vector2 boxCentre = textureGizmo.GetCentre();
        CollectSelectedFabricShapes(shapes, pattern);
        for (FabricShape2D* shape : shapes) {
            if (toolMode != EditGrainLineMode && !FaceHasTexture(shape->GetFabric(), 0)) continue;
            // Each shape turns from its own grain angle at the press.
            const int entry = SavedTextureEntry(shape, toolMode == EditGrainLineMode ? 0 : face);
            if (entry < 0) continue;
            const Vector2 pivot = shape == pattern ? boxCentre : shape->GetBoxCentre();
            // RotateTexture takes the step still missing. With a saved angle of 10, a start of 30,
            // the pointer at 50 and the shape now at 25, the step is 50 + 10 - 30 - 25 = 5, which
            // ends at 30, the saved 10 plus the turn of 20. Repeated moves therefore don't add up.
            shape->RotateTexture(d + savedGrainAngles[size_t(entry)] - startAngle - shape->grainAngle,
                                 pivot);
        }
        return;
    }
    if (handle < 0 || handle > 7) return;
    referenceGizmo.ScaleByHandle(handle, point);
    PlaceFabricTexture(pattern, Vector2(referenceGizmo.scaleX, referenceGizmo.scaleY));
}

void PatternEditor::PlaceFabricTexture(FabricShape2D* pattern, const Vector2& factors)
{
    if (!pattern) return;
    Fabric* fabric = pattern->GetFabric();
    const int entry = SavedTextureEntry(pattern, 0);
    if (!fabric || entry < 0 || !FaceHasTexture(fabric, 0)) return;
    const Vector2 now = fabric->GetFaceTextureSize(0);
    const Vector2 saved = savedTextureSizes[size_t(entry)];
    // ResizeTexture gets a difference. With a saved width of 100, a factor of 1.5 and a width now
    // of 120 it gets 30, which leads to 150 however many moves came before.
    pattern->ResizeTexture(Vector2(saved.x * factors.x - now.x, saved.y * factors.y - now.y),
                           textureGizmo.GetCentre());
}

Vector2 PatternEditor::GetTextureScalePercent(FabricShape2D* pattern, Vector2& savedSize)
{
    savedSize = Vector2();
    Fabric* fabric = pattern ? pattern->GetFabric() : nullptr;
    const int entry = SavedTextureEntry(pattern, 0);
    if (!fabric || entry < 0 || !FaceHasTexture(fabric, 0)) return Vector2();
    savedSize = savedTextureSizes[size_t(entry)];
    // A saved size of zero has no percentage.
    if (savedSize.x == 0.0f || savedSize.y == 0.0f) return Vector2();
    const Vector2 now = fabric->GetFaceTextureSize(0);
    return Vector2(now.x / savedSize.x * 100.0f, now.y / savedSize.y * 100.0f);
}

void PatternEditor::RecordTextureTransformUndo(FabricShape2D* pattern)
{
    GarmentStore* store = DocumentStore();
    if (!pattern || !store) return;
    std::vector<FabricShape2D*>& related = textureShapesScratch;
    store->CollectRelatedElements(pattern, related);
    std::vector<FabricShape2D*> shapes;
    std::vector<int> faces;
    for (FabricShape2D* shape : related) {
        Fabric* fabric = shape ? shape->GetFabric() : nullptr;
        if (!fabric) {
            stAssert(false, "PatternEditor.cpp", 22663);
            continue;
        }
        for (int face = 0; face < 3; ++face) {
            if (!IsUsedFace(*fabric, face) || !FaceHasTexture(fabric, face)) continue;
            shapes.push_back(shape);
            faces.push_back(face);
            shape->BuildRenderMeshes(face);
        }
    }
    // The saved lists are passed on entry by entry, so this list has to match them in length and
    // in order; only the length is tested here.
    if (shapes.size() != savedTextureOffsets.size()) {
        // The shapes changed since the press: the saved values fit no record.
        stAssert(false, "PatternEditor.cpp", 22663);
        return;
    }
    AddUndo(new UnReTransformTextureAndGrainLine(this, std::move(shapes), savedTextureOffsets,
                                                 savedTextureSizes, savedGrainAngles,
                                                 std::move(faces)));
}

} // namespace Sartorine
