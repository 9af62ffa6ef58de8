// EditingState: what the garment model reads of the pattern editor: its
// garment items, the seam its sewing tools are building, tool mode and sync
// flag, and the grain-line tool's angle it sets; the model hands it the
// prints it makes (button holes). The placement-on-fabric tool drives the
// editor's gesture and records its steps through it. The pattern editor implements it;
// Editing() finds the document's editor through the lookup the document
// store installs when it is built (SetEditingLookup), and answers null
// without a store or an editor. Tests may install their own. GUI thread only.
#pragma once

#include "core/Vector2.h"

#include <vector>

namespace Sartorine {

class Camera;
class FabricShape2D;
class Pattern;
class PatternList;
class PrintTexture;
class SeamLinePairList;
class SelectionSnapshot;
class StitchShape2D;

class EditingState {
public:
    // The editor's garment items.
    virtual PatternList& EditedPatterns() = 0;
    virtual SeamLinePairList& EditedSeamPairs() = 0;
    // The pairs the sewing tools are building, not yet in the garment.
    virtual SeamLinePairList& SewingSeamPairs() = 0;
    // True while a sewing tool holds its first picked shape and has placed
    // at least one segment.
    virtual bool IsBuildingSeam() const = 0;
    virtual int EditingToolMode() const = 0;
    // True while the 2D-to-3D synchronisation is on.
    virtual bool IsSyncing() const = 0;
    // The pattern window's orthographic camera (handle sizes in pixels).
    virtual const Camera& EditingCamera() const = 0;
    // The grain-line tool's angle: the last grain direction set on a pattern.
    virtual void SetGrainLineToolAngle(float angle) = 0;
    // Empties out, then appends side 0 of every seam-line stitch pair whose
    // seam line 0 lies on the pattern and side 1 of every pair whose seam
    // line 1 does.
    virtual void CollectSeamStitchShapes(const Pattern* pattern,
                                         std::vector<StitchShape2D*>& out) = 0;
    // The print joins the pattern's prints, selected alone; one undo step.
    virtual void AddPrintTextureWithUndo(Pattern* pattern, PrintTexture* print) = 0;

    // The gesture under way in the pattern window: the press and current
    // points (after snapping), the drag offset constrained to the nearest
    // guide direction from the anchor (which fills the guide, pairs of end
    // points), and its end (picks, guide and previews dropped).
    virtual Vector2 EditingPressPoint() const = 0;
    virtual Vector2 EditingCurrentPoint() const = 0;
    virtual Vector2 ConstrainDragOffset(const Vector2& anchor) = 0;
    virtual const std::vector<Vector2>& DragGuide() const = 0;
    virtual void EndEditingGesture() = 0;
    // The document's selection, and the undo steps of the window's tools.
    virtual void CollectDocumentSelection(std::vector<SelectionSnapshot>& out) = 0;
    virtual void DeselectAllElements() = 0;
    virtual void AddSelectionStep(const std::vector<SelectionSnapshot>& before,
                                  const std::vector<SelectionSnapshot>& after) = 0;
    // The lists hold the values from before the change, one entry per shape
    // (the texture sizes may be empty).
    virtual void AddTextureTransformStep(std::vector<FabricShape2D*> shapes,
                                         std::vector<Vector2> offsets,
                                         std::vector<Vector2> sizes, std::vector<float> angles,
                                         std::vector<int> faces) = 0;

protected:
    ~EditingState() = default;
};

// Installs the lookup Editing() asks; null makes it answer null.
void SetEditingLookup(EditingState* (*lookup)());
EditingState* Editing();

} // namespace Sartorine
