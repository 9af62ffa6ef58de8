// SketchEditor: one sketch layer drawn over the 3D view (element kind 2,
// named "Sketch_<id>"): a 2D editor of its own with its shapes, comment notes,
// clipboard, thumbnail and the 3D camera placement it was drawn on. Owned by
// the document store's SketchEditorList; its node hangs under the store's
// "2D Sketch Design" node. SketchEditorList: that list. GUI thread only.
#pragma once

#include "core/Matrix4.h"
#include "core/SuperVector.h"
#include "core/Vector2.h"
#include "editor/Editor2D.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <vector>

namespace Sartorine {

class Camera;
class Comment;

// A comment note's graphics item in the 3D window belongs to the GUI. The
// core keeps the notes (editor/Comment.h) in its lists and reaches the items
// only through these operations, which the GUI installs. Without them a note
// has no item: showing it does nothing and the core deletes it itself.
struct CommentItemOps {
    // Makes the hidden item of a note the core has just made.
    void (*create)(Comment* comment) = nullptr;
    void (*setShown)(Comment* comment, bool shown) = nullptr;
    // The item follows the note's window place and size, and its text.
    void (*place)(Comment* comment) = nullptr;
    void (*setText)(Comment* comment) = nullptr;
    // Once per note and frame of the overlay: shows and places the item;
    // true while its text shows, when the outline is drawn around it.
    bool (*drawFrame)(Comment* comment) = nullptr;
    // The note's text dialog on the note; true when the user accepted it,
    // the note then holding the new text.
    bool (*editText)(Comment* comment) = nullptr;
    // Frees the note: its item and the note itself.
    void (*destroy)(Comment* comment) = nullptr;
};
void SetCommentItemOps(const CommentItemOps& ops);
const CommentItemOps& GetCommentItemOps();

// A list of notes frees its notes through CommentItemOps::destroy.
template <> SuperVector<Comment*>::~SuperVector();
template <> void SuperVector<Comment*>::Clear(bool deleteElements);

class CommentList : public SuperVector<Comment*> {
public:
    explicit CommentList(bool owns = false) : SuperVector<Comment*>(owns) {}
};

// Sketch tool modes (the editor's tool mode while it is a sketch).
enum SketchToolMode : int {
    SketchToolPaste = 17,
    SketchToolPolyPen = 22,
    SketchToolFreePen = 23,
    SketchToolComment = 24,
    SketchToolEdit = 25,
};

class SketchEditor : public Editor2D {
public:
    // A new blank sketch showing a copy of the thumbnail. With a 3D camera
    // the sketch keeps the camera's placement and its own camera takes the
    // camera's viewport size.
    SketchEditor(const QImage& thumbnail, Camera* camera3D, int toolMode);
    // A sketch read from its garment file record (see Read); readOk tells
    // whether the record was whole. A sketch whose record was refused is
    // blank and is only fit to be deleted.
    SketchEditor(FILE* file, unsigned version, Camera* camera3D, int toolMode);
    ~SketchEditor() override;

    // The sketch record of the garment file: the current shapes, the
    // thumbnail's format, size, byte count and bytes, the 3D camera matrix,
    // and from version 78 the current comments; from version 87 the
    // leaders' records name their comment's index. Write looks each
    // leader's comment up in the current comments first.
    bool Write(FILE* file);
    // Reads one record into a sketch under construction. Every count and
    // length is checked against the bytes left and the thumbnail's byte
    // count against its size and format; a damaged record gives false and
    // leaves the sketch as it was.
    bool Read(FILE* file, unsigned version, Camera* camera3D);

    // The shared start of the constructors.
    void InitDefaults();
    // The base reset, then no leader drawing and no preview copies.
    void ResetEditState() override;

    // The node's selection shows and hides the sketch.
    void Select() override { Show(false); }
    void Deselect() override { Hide(); }
    // Selects the node; in sketch mode the 3D camera goes back to the
    // placement the sketch was drawn on. The current notes become visible.
    void Show(bool flag);
    // Deselects the node and hides the current notes.
    void Hide();

    // Keeps a copy of the image and frees a pixel buffer read from a file.
    void SetThumbnail(const QImage& image);
    // Hides every current note (its item and its text widget).
    void HideComments();
    // Clears the selected flag of every current shape.
    void DeselectAll();
    // Replaces the clipboard with copies of the entirely selected current
    // shapes, in list order. Records nothing.
    void CopySelection();

    // A new note with its box's top-left corner at (x, y) in sketch
    // coordinates; a negative z puts it 0.1 above the top one. It becomes
    // the current comment and the last current note. Unless loading, the
    // addition is one step and the text dialog opens on the note: accepted,
    // the text change is a step of its own; cancelled, the note is deleted
    // again in a further step and null is answered.
    Comment* AddComment(const QString& text, float x, float y, float width, float height, float z,
                        bool loading);
    // The note's leaders deleted (their own step), then the note taken out
    // of the current notes in one step; a note not among them records
    // nothing.
    void DeleteComment(Comment* comment);
    // The text dialog on a note of this layer: accepted, one step with the
    // text from before.
    void EditCommentText(Comment* comment);
    // The largest stacking value of the current notes; 0 when there are
    // none or all lie below 0.
    float GetTopCommentZ() const;

    // --- The layer's own undo stack (SketchEditorShapes.cpp): never synced
    // to the garment, never restoring a selection of the pattern editor's.
    // The push drops what lies above the current record and appends.
    void AddUndo(UnReFunction* record) override;
    // Refused while a mouse action is under way or with nothing to undo
    // (redo); the property panel refreshes when the record asks, and the
    // edit state is reset.
    void Undo() override;
    void Redo() override;

    // --- Shapes (SketchEditorShapes.cpp)
    // The shapes join the layer (its list and node) in one undo step; the
    // sketch takes them over. Nothing is selected afterwards, while the
    // step's after-selection names them.
    void AddShapesWithUndo(const std::vector<Shape2D*>& added);
    void AddShapeWithUndo(Shape2D* shape);
    // The drawn points as a closed outline; as an open polyline ending at
    // the press point (a leader line of the current note while one is
    // drawn); as a freehand stroke of straight segments.
    void AddInnerShapeFromDrawing(Shape2D* picked) override;
    void AddInnerShapeFromDrawingWithCorner(Shape2D* picked) override;
    void FinishFreehandStroke();
    // While a polyline is drawn, takes back its last click. Otherwise
    // removes the entirely selected shapes and those that would keep too
    // few points, and deletes the selected points of the others (the
    // outline joined again), in one undo step when anything went.
    void DeleteSelection();
    // The selected current shapes.
    void GetEditablePatternsWithSymmetry(std::vector<Shape2D*>& out) override;
    void GetSelectedPatterns(std::vector<Shape2D*>& out);
    // The shape selected whole: its node, every point and every line.
    static void SelectWhole(Shape2D* shape);
    // The document's selection cleared without hiding this layer, whose
    // node's selection is its being shown.
    void DeselectEverythingKeepShown();

    // --- Mouse (SketchEditorMouse.cpp). Points are sketch coordinates.
    // A window point (y from the top) of a view viewHeight pixels high.
    Vector2 WindowToSketch(float x, float y, int viewHeight) const;
    // 8 w / W: four pixels of the sketch camera.
    float SketchPickRadius() const;
    // The current shapes in drawing order, with the layer's own radius
    // whatever is passed: a leader answers only at its tip (and never with
    // clearHover), any other shape at a point or line, with mask bit 16 also
    // inside. Every tested shape's hover is reset.
    Transformer* PickShape(const Vector2& point, float tolerance, bool clearHover, int mask,
                           Camera* camera) override;
    void MousePress(const Vector2& point, int& cursor, bool doubleClick, float windowX,
                    float windowY);
    // True when the view must redraw.
    bool MouseMove(int windowY, const Vector2& point, const Vector2& delta, bool anyButton,
                   int& cursor);
    // The context-menu code (0 none; 2 space, 17 shape, 18 point, 19 line),
    // the menu opened at the window point.
    int MouseRelease(const Vector2& point, float windowX, float windowY);
    void UpdateHover(const Vector2& point, int& cursor, bool shift);
    // Select all in sketch mode: every current shape whole, one selection
    // step when that changed the selection.
    void SelectAllShapes();
    void SelectInRectangle(bool shift);
    // Preview copies of the selected shapes, which the drag moves while the
    // shapes stay until the release.
    void BeginTransformPreview() override;
    void PreviewDrag(const Vector2& delta);
    // One record per selected shape of the points the move takes.
    void ApplyDragToShapes(std::vector<ShapePointLine>& records, const Vector2& delta);
    // The move of a drag: current minus press point, along the nearest of
    // the four guide directions with Shift, along the outline lines at the
    // picked point with Control alone.
    Vector2 DragDelta();
    // The drawing of the layer over the 3D view, after the scene and before
    // the heads-up display (SketchEditorDraw.cpp). Leaves the GL state as
    // it found it.
    void DrawOverlay(int width, int height);
    // The sketch camera over a view of width by height pixels, 3000 units
    // high: what the overlay draws with and the view's events convert by.
    void FitCamera(int width, int height);
    // Every leader's first point at its note's centre and its second where
    // the line from the tip to the centre leaves the box; a tip inside its
    // box hides the leader.
    void UpdateLeaderLines();

    // Every shape the layer ever held (read, drawn, pasted), also those only
    // undo records name; released with the sketch.
    Shape2DList allShapes{true};
    Shape2DList shapes;          // the current shapes in drawing order
    CommentList allComments{true};
    CommentList comments; // the current notes
    Shape2DList clipboard{true};
    Vector2 pasteOffset;
    QImage thumbnail;
    Comment* currentComment = nullptr;
    bool leaderDrawing = false;
    int savedToolMode = SketchToolFreePen; // to return to after a leader line
    Matrix4 cameraMatrix;                  // the 3D camera's local matrix at creation
    Camera* camera3D = nullptr;            // not owned
    QByteArray pixelBuffer;                // thumbnail bytes read from a file
    bool readOk = true;                    // the file constructor's record was whole
    // The preview copies a drag moves (previewShapes only lists them).
    std::vector<std::unique_ptr<Shape2D>> previewCopies;
};

class SketchEditorList : public TransformerVector<SketchEditor*> {
public:
    explicit SketchEditorList(bool owns = false) : TransformerVector<SketchEditor*>(owns) {}
};

} // namespace Sartorine
