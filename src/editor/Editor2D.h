// Editor2D: base of the 2D editors (the pattern editor and sketch layers): a
// garment container and a 2D scene node whose children are the editor's
// shapes. Owns its undo stack and the transform centres of its selection.
// GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "editor/ClothItems.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Transformer2D.h"
#include "scene/Camera.h"

#include <cstdio>
#include <vector>

namespace Sartorine {

class MainFrameBase;
class UnReFunction;

class Editor2D : public ClothItems, public Transformer2D {
public:
    Editor2D();
    ~Editor2D() override;

    // Pushes a record above the current position (dropping any records
    // above it) and takes ownership of it.
    virtual void AddUndo(UnReFunction* record);
    // Drops the gesture under way: picks, hover, rubber band, drawn points,
    // guides and preview copies (which are not deleted).
    virtual void ResetEditState();
    // The shared start of every editor: interaction state cleared, no main
    // frame, nothing to undo. The undo stack must be empty.
    void Initialize();
    void ClearUndoStack();
    // The transform mode of the box handle pressed last (0 for none).
    int GetHandleMode() const { return BoundingRectangle::ModeOfHandle(transformBox.PressedHandle); }
    // Writes the undo history: header line, then "[i] " and each record's dump.
    void DumpUndoStack(FILE* file) const;
    // Appends the editor's patterns that answer as selected, in garment order.
    void AppendSelectedPatterns(std::vector<Pattern*>& out);

    std::vector<UnReFunction*> undoStack;
    int currentUndoIndex = -1;
    Vector2 rotationCenter;
    Vector2 scalingCenter;

    Camera camera;    // the view camera, orthographic in the 2D windows
    int toolMode = 0; // set by the owner
    MainFrameBase* mainFrame = nullptr;
    Shape2D* pickedShape = nullptr;  // under the mouse at the last press
    Shape2D* hoveredShape = nullptr; // under the mouse now
    Vector2 currentPoint;
    bool rubberBand = false;
    bool mouseDown = false;
    bool nudging = false;
    bool curvePointKey = false; // drawn points become curve points
    std::vector<Vector2> drawnPoints;
    std::vector<int> drawnPointKinds; // 0 corner, 2 curve point
    std::vector<Vector2> guideLines;  // two end points per line
    Shape2DList previewShapes;        // copies of the dragged shapes; not owned
    // Fitted to the selection and drawn in the transform tool.
    BoundingRectangle transformBox;
};

} // namespace Sartorine
