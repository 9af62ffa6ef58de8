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
    // the current comment and the last current note. The steps of a call
    // that is not loading (its undo step and the text dialog) are not built:
    // such a call adds the note as loading does.
    Comment* AddComment(const QString& text, float x, float y, float width, float height, float z,
                        bool loading);
    // The largest stacking value of the current notes; 0 when there are
    // none or all lie below 0.
    float GetTopCommentZ() const;

    Shape2DList allShapes{true}; // read from a file; every shape is released with the sketch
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
};

class SketchEditorList : public TransformerVector<SketchEditor*> {
public:
    explicit SketchEditorList(bool owns = false) : TransformerVector<SketchEditor*>(owns) {}
};

} // namespace Sartorine
