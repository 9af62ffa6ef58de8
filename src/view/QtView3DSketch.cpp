// Sketch mode in the 3D view: the four sketch tools, the sketch delete
// command and the hand-off of plain mouse gestures to the current sketch
// layer, whose coordinates are 3000 units high whatever the window.
#include "view/QtView3D.h"

#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/SketchEditor.h"
#include "scene/Camera.h"

#include <algorithm>

namespace Sartorine {

namespace {

SketchEditor* ViewCurrentSketchLayer()
{
    GarmentStore* store = DocumentStore();
    return store ? dynamic_cast<SketchEditor*>(store->CurrentSketchEditor()) : nullptr;
}

// A new note: 200 by 100 pixels, placed so that it and its controls
// (223 by 137) fit in the view.
constexpr float kSketchNoteWidth = 200.0f;
constexpr float kSketchNoteHeight = 100.0f;
constexpr int kSketchNoteMarginRight = 223;
constexpr int kSketchNoteMarginDown = 137;

} // namespace

void QtView3D::SetSketchTool(int mode)
{
    if (GarmentStore* store = DocumentStore()) store->SetSketchToolMode(mode);
    RequestRedraw(false);
}

void QtView3D::OnFreePen() { SetSketchTool(SketchToolFreePen); }
void QtView3D::OnPolyPen() { SetSketchTool(SketchToolPolyPen); }
void QtView3D::OnSketchEdit() { SetSketchTool(SketchToolEdit); }
void QtView3D::OnComment() { SetSketchTool(SketchToolComment); }

void QtView3D::OnDeleteSketchShape()
{
    if (SketchEditor* layer = ViewCurrentSketchLayer()) layer->DeleteSelection();
    RequestRedraw(false);
}

void QtView3D::SketchMousePress(const Vector2& pos, bool doubleClick)
{
    GarmentStore* store = DocumentStore();
    if (!doubleClick && !ViewCurrentSketchLayer() && store &&
        store->SketchToolMode() != SketchToolEdit && mainFrame)
        mainFrame->AddSketchFromView();
    SketchEditor* layer = ViewCurrentSketchLayer();
    if (!layer) return;
    const int height = camera ? camera->viewport[3] : 0;
    if (camera) layer->FitCamera(camera->viewport[2], height);
    int cursor = cursorKind;
    layer->MousePress(layer->WindowToSketch(pos.x, pos.y, height), cursor, doubleClick, pos.x,
                      pos.y);
    cursorKind = cursor;
}

void QtView3D::SketchMouseMove(const Vector2& pos, const Vector2& before, bool anyButton)
{
    SketchEditor* layer = ViewCurrentSketchLayer();
    if (!layer) {
        cursorKind = 0;
        return;
    }
    const int height = camera ? camera->viewport[3] : 0;
    const Vector2 now = layer->WindowToSketch(pos.x, pos.y, height);
    const Vector2 then = layer->WindowToSketch(before.x, before.y, height);
    int cursor = cursorKind;
    if (layer->MouseMove(int(pos.y), now, now - then, anyButton, cursor)) RequestRedraw(false);
    cursorKind = cursor;
}

void QtView3D::SketchMouseRelease(const Vector2& pos)
{
    SketchEditor* layer = ViewCurrentSketchLayer();
    if (!layer) return;
    const int width = camera ? camera->viewport[2] : 0;
    const int height = camera ? camera->viewport[3] : 0;
    layer->FitCamera(width, height);
    // A note made here keeps its whole box inside the view.
    Vector2 at = pos;
    at.x = std::min(at.x, float(width - kSketchNoteMarginRight));
    if (at.y > float(height - kSketchNoteMarginDown)) at.y = float(height - kSketchNoteMarginDown);
    const Vector2 point = layer->WindowToSketch(at.x, at.y, height);
    if (layer->toolMode == SketchToolComment && layer->drawnPoints.size() == 4)
        layer->AddComment(QString(), point.x, point.y, kSketchNoteWidth, kSketchNoteHeight, -1.0f,
                          false);
    layer->MouseRelease(point, at.x, at.y);
    RequestRedraw(false);
}

} // namespace Sartorine
