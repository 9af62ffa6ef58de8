/*
 * Builds and tears down a sketch layer and manages its comment notes, reaching a note's on-screen
 * item only through an installed table of callbacks. A note sits in two lists: allComments owns it
 * until the sketch dies, while comments holds the ones now current and owns nothing. Adding or
 * deleting a note therefore changes the current list and pushes an undo record with the list from
 * before, and the note itself stays alive for those records. Showing or hiding the layer passes
 * over the current notes alone.
 */
#include "editor/SketchEditor.h"

#include "core/frame/MainFrameBase.h"
#include "editor/Comment.h"
#include "editor/UnReCommentRecords.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

#include <algorithm>
#include <unordered_set>

namespace Sartorine {

namespace {

// The table is built on the first call, with every callback null, so it can be used at any point
// of start-up. Callers test each callback before using it.
CommentItemOps& InstalledCommentOps()
{
    static CommentItemOps ops;
    return ops;
}

// Each slot is nulled before its note is freed, so a callback that walks the same list meets null
// and not a freed note. The list keeps its length; Clear empties it afterwards.
void DestroyComments(std::vector<Comment*>& list)
{
    const CommentItemOps& ops = InstalledCommentOps();
    for (Comment*& c : list) {
        Comment* doomed = c;
        c = nullptr;
        if (!doomed) continue;
        if (ops.destroy)
            ops.destroy(doomed);
        else
            delete doomed;
    }
}

void SetCommentsShown(const CommentList& list, bool shown)
{
    const CommentItemOps& ops = InstalledCommentOps();
    if (!ops.setShown) return;
    for (Comment* c : list)
        if (c) ops.setShown(c, shown);
}

// The sketch layer's camera keeps 3000 units of height whatever the window.
constexpr float kSketchHalfHeight = 1500.0f;

} // namespace

void SetCommentItemOps(const CommentItemOps& ops) { InstalledCommentOps() = ops; }
const CommentItemOps& GetCommentItemOps() { return InstalledCommentOps(); }

template <> SuperVector<Comment*>::~SuperVector()
{
    if (ownsElements) DestroyComments(elements);
}

// An owning list frees its notes even when false is passed; a list that owns nothing frees them
// only on true.
template <> void SuperVector<Comment*>::Clear(bool deleteElements)
{
    if (deleteElements || ownsElements) DestroyComments(elements);
    elements.clear();
}

SketchEditor::SketchEditor(const QImage& image, Camera* camera3DIn, int mode)
{
    InitDefaults();
    thumbnail = image.copy();
    if (camera3DIn) {
        cameraMatrix = camera3DIn->localMatrix;
        camera3D = camera3DIn;
        camera.projectionMode = ProjectionOrthoKeepHeight;
        camera.SetViewport(0, 0, camera3DIn->viewport[2], camera3DIn->viewport[3]);
        camera.ApplyProjection(true);
    }
    // Takes the free pen set by InitDefaults, not the mode passed in. That one is assigned after
    // the reset, so it stands whatever the reset does.
    savedToolMode = toolMode;
    ResetEditState();
    toolMode = mode;
}

SketchEditor::SketchEditor(FILE* file, unsigned version, Camera* camera3DIn, int mode)
{
    readOk = Read(file, version, camera3DIn);
    ResetEditState();
    toolMode = mode;
}

SketchEditor::~SketchEditor()
{
    // Undo records may name the shapes: they go first.
    ClearUndoStack();
    previewShapes.Clear(false);
    DropPreviewLiveShapes();
    // Every shape the layer holds, shown or only named by the records that
    // were just dropped, is in allShapes and goes with that list; a child
    // hung on the node some other way goes here.
    std::unordered_set<const Transformer*> held;
    for (const Shape2D* s : allShapes) held.insert(s);
    for (Transformer*& child : children.elements) {
        Transformer* doomed = child;
        child = nullptr;
        if (doomed && !held.count(doomed)) delete doomed;
    }
    // allShapes is destroyed before the base class, so the node must not still list shapes by
    // then.
    children.elements.clear();
    thumbnail = QImage();
    pixelBuffer.clear();
}

void SketchEditor::InitDefaults()
{
    Editor2D::Initialize();
    mainFrame = MainFrame();
    name = QStringLiteral("Sketch_%1").arg(id);
    kind = KindSketchEditor;
    camera.projectionMode = ProjectionOrthoKeepHeight;
    camera.halfHeight = kSketchHalfHeight;
    // The width follows the viewport's shape: 1200 by 800 pixels gives 1200 * 1500 / 800 = 2250.
    camera.halfWidth = static_cast<float>(camera.viewport[2]) * kSketchHalfHeight /
                       static_cast<float>(camera.viewport[3]);
    toolMode = SketchToolFreePen;
    camera3D = nullptr;
    cameraMatrix = Matrix4::Identity();
    thumbnail = QImage();
    pixelBuffer.clear();
    pasteOffset = Vector2();
    currentComment = nullptr;
    leaderDrawing = false;
}

void SketchEditor::ResetEditState()
{
    Editor2D::ResetEditState();
    leaderDrawing = false;
    // The list lets go of the preview shapes without deleting them, because previewCopies owns
    // them and frees them below.
    previewShapes.Clear(false);
    DropPreviewLiveShapes();
    previewCopies.clear();
}

void SketchEditor::Show(bool)
{
    selected = true;
    if (Drawing().workMode == 2 && camera3D) camera3D->SetLocalMatrix(cameraMatrix);
    SetCommentsShown(comments, true);
}

void SketchEditor::Hide()
{
    selected = false;
    SetCommentsShown(comments, false);
}

void SketchEditor::SetThumbnail(const QImage& image)
{
    // The deep copy is made before pixelBuffer is emptied, so an image that still reads from that
    // buffer is copied in time.
    thumbnail = image.copy();
    pixelBuffer.clear();
}

void SketchEditor::HideComments() { SetCommentsShown(comments, false); }

void SketchEditor::DeselectAll()
{
    for (Shape2D* shape : shapes)
        if (shape) shape->Deselect();
}

Comment* SketchEditor::AddComment(const QString& text, float x, float y, float width,
                                  float height, float z, bool loading)
{
    // With the top note at 0.3 the new one gets 0.4; with no notes it gets 0.1.
    if (z < 0.0f) z = GetTopCommentZ() + 0.1f;
    // Taken before the new note is appended. This list does not own its notes, so its end frees
    // none.
    CommentList before;
    before.elements = comments.elements;
    auto* comment = new Comment(this, text, x, y, width, height, z);
    allComments.push_back(comment);
    comments.push_back(comment);
    currentComment = comment;
    if (const CommentItemOps& ops = InstalledCommentOps(); ops.create) ops.create(comment);
    if (loading) return comment;
    AddUndo(new UnReAddCommentList(this, before, comment));
    const QString textBefore = comment->text;
    const CommentItemOps& ops = InstalledCommentOps();
    // Without an editText callback the new note counts as cancelled and is deleted again.
    if (ops.editText && ops.editText(comment)) {
        AddUndo(new UnReChangeTextComment(this, comment, textBefore));
        return comment;
    }
    // A note whose text was never given goes again.
    DeleteComment(comment);
    currentComment = nullptr;
    return nullptr;
}

void SketchEditor::DeleteComment(Comment* comment)
{
    if (!comment) return;
    // Clears the selection so that DeleteSelection below takes only this note's leaders.
    DeselectEverythingKeepShown();
    bool leaders = false;
    for (Shape2D* shape : shapes)
        if (shape && shape->IsCommentLeader && shape->Comment == comment) {
            SelectWhole(shape);
            leaders = true;
        }
    if (leaders) {
        const int mode = toolMode;
        // The delete takes shapes, not a click of the poly pen.
        if (toolMode == SketchToolPolyPen) toolMode = SketchToolEdit;
        DeleteSelection();
        toolMode = mode;
    }
    const auto at = std::find(comments.elements.begin(), comments.elements.end(), comment);
    if (at == comments.elements.end()) return;
    CommentList before;
    before.elements = comments.elements;
    // Only the current list drops the note; allComments still holds it, so undo records can go on
    // naming it.
    comments.elements.erase(at);
    if (const CommentItemOps& ops = InstalledCommentOps(); ops.setShown) ops.setShown(comment, false);
    if (currentComment == comment) currentComment = nullptr;
    AddUndo(new UnReDeleteCommentList(this, before));
}

void SketchEditor::EditCommentText(Comment* comment)
{
    const CommentItemOps& ops = InstalledCommentOps();
    if (!comment || !ops.editText) return;
    // Copied before the dialog runs, since an accepted dialog leaves the new text in the note.
    const QString textBefore = comment->text;
    if (ops.editText(comment)) AddUndo(new UnReChangeTextComment(this, comment, textBefore));
}

float SketchEditor::GetTopCommentZ() const
{
    // Starting from 0 means notes at -2 and -1 give 0, not -1.
    float top = 0.0f;
    for (const Comment* c : comments)
        if (c && c->z > top) top = c->z;
    return top;
}

} // namespace Sartorine
