// PlacementOnFabricAction: the pattern window's tool in the placement-on-fabric
// work mode. It shows one fabric of the document's fabric library (the
// current fabric, by library position) with the pieces cut from it laid where
// their texture placement puts them; moving or turning a piece there moves
// its texture origin and grain, not the piece. The pattern editor owns it and
// is reached through EditingState, so this layer stays below the editor.
// Coordinates are placement coordinates (mm, texture frame). GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"
#include "pattern/pieces/PatternWindowPickingAction.h"
#include "pattern/shapes/Shape2D.h"

#include <memory>
#include <vector>

namespace Sartorine {

class Camera;
class EditingState;
class Fabric;
class Pattern;
class PatternList;

// The box around the selected pieces on the fabric, with its rotation handle.
class BoundingRectangleForPlacementOnFabric {
public:
    virtual ~BoundingRectangleForPlacementOnFabric() = default;

    // The box of every placement outline point of the patterns; with none it
    // is left inverted (minimum above maximum).
    void Fit(const PatternList& patterns);
    // kRotationHandle when the position (placement coordinates) is on the
    // rotation handle above the box, else -1; stored as the handle under the
    // mouse.
    int HitTest(const Vector2& position, const Camera& camera);
    // The box grown by 40 pixels, dashed in the colour over grey, with the
    // rotation handle on its stick above the top edge.
    void Draw(const Camera& camera, const Vector3& colour, float size) const;

    float maxX = 0.0f, maxY = 0.0f, minX = 0.0f, minY = 0.0f;
    // -1 for none, kRotationHandle for the handle.
    int handleAtPress = -1;
    int handleUnderMouse = -1;

    static constexpr int kRotationHandle = 8;

private:
    std::vector<Vector2> outline; // kept between fits
};

class PlacementOnFabricAction : public PatternWindowPickingAction {
public:
    // A null editor fails the internal check; the tool is then inert.
    explicit PlacementOnFabricAction(EditingState* editor);
    ~PlacementOnFabricAction() override;
    PlacementOnFabricAction(const PlacementOnFabricAction&) = delete;
    PlacementOnFabricAction& operator=(const PlacementOnFabricAction&) = delete;

    // The current fabric becomes the first fabric of the library, in library
    // order, that is in use and has a colour texture on its front face; 0
    // when none qualifies.
    void SelectFirstTexturedFabric();
    // The library fabric at the current position, or null.
    Fabric* CurrentFabric() const;
    // Whether that fabric has a colour texture to lay patterns on.
    bool CurrentFabricHasTexture() const;
    // The editor's patterns cut from the current fabric, in the editor's
    // order; none when that fabric has no colour texture to lay them on.
    void CollectFabricPatterns(PatternList& out) const;
    // Appends the selected ones of CollectFabricPatterns.
    void CollectSelectedFabricPatterns(PatternList& out) const;
    // The piece of the current fabric under the position, the one drawn on
    // top first; a selected piece also by its rotation handle.
    Pattern* PickPattern(const Vector2& position);
    // Only the piece under the position keeps its hover highlight; the cursor
    // becomes the move-and-rotate one over the rotation handle.
    void UpdateHover(const Vector2& position, int& cursorKind);

    // The pattern window's input, in placement coordinates. A press picks
    // and selects a piece (or starts a selection box) as one selection step;
    // a drag shows the selected pieces' outlines moved or turned; the
    // release moves or turns their textures the other way, so that on the
    // fabric they lie where they were dropped, as one undo step. Keys are
    // the base's: taken, nothing done.
    void MousePress(const Vector2& point, bool doubleClick, unsigned modifiers,
                    int& cursorKind) override;
    bool MouseMove(const Vector2& point, bool anyButtonDown, unsigned modifiers, int& cursorKind,
                   bool& firstMove) override;
    void MouseRelease(const Vector2& point, const Vector2& drag) override;
    // The fabric's tiles, its pieces, the dragged outlines, the selection's
    // box, the rubber band and the drag's guide.
    void Draw() override;

    // The preview list holds one straight-lined outline per selected piece
    // of the fabric; a picked piece is needed.
    void BuildPreviewShapes();
    void ResetPreviewMatrices();
    // The pieces of the fabric wholly inside the box become selected (added
    // to the selection or replacing it); one selection step when it changed.
    void SelectInBox(bool additive);
    void DrawFabricTiles(Fabric* fabric);
    void DrawSelectionBox() const;
    void DrawConstraintGuide() const;
    // Whole tiles of a texture size that cover up to 10000 mm.
    static float TileExtent(float size);

    // The gesture under way is dropped: picks, hover, box and previews.
    void DropGesture();
    // The same when the picked or hovered piece is among the patterns.
    void ForgetPatterns(const PatternList& gone);
    // The box around the fabric's selected pieces, refitted wherever the
    // selection or those pieces change, so the mouse never waits for a paint.
    void FitSelectionBox();

    static constexpr int kRotateCursor = 10;
    static constexpr int kBoxCursor = 13;

    // The last event's point and keys are the base's.
    bool boxSelecting = false;
    Vector2 boxStart, boxEnd;

    EditingState* editor = nullptr;
    // Position of the current fabric in the document's fabric library.
    int fabricIndex = 0;
    Pattern* pickedPattern = nullptr;
    Pattern* hoveredPattern = nullptr;
    // Outlines of the selected pieces being dragged (owned).
    Shape2DList previewShapes{true};
    BoundingRectangleForPlacementOnFabric selectionBox;

private:
    // The turn of a drag (degrees) and its offset, Shift snapping or
    // constraining them.
    float DragAngle(bool shift) const;
    Vector2 DragOffset(bool shift) const;
    // Moves or turns the selected pieces' textures by the drag; one step.
    void ApplyDrag();
    // Whether the fabric's selected pieces (fabricPatterns as last
    // collected) are still those the box was fitted to.
    bool IsFittedSelection() const;

    // Kept between mouse events so that picking allocates nothing.
    std::unique_ptr<PatternList> fabricPatterns;
    std::unique_ptr<PatternList> selectedPatterns;
    std::vector<Vector2> outline;
};

} // namespace Sartorine
