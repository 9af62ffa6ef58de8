// Sketch mode in the 3D view: the four sketch tools, the sketch delete
// command and the hand-off of plain mouse gestures to the current sketch
// layer, whose coordinates are 3000 units high whatever the window.
#include "view/QtView3D.h"

#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/SketchEditor.h"
#include "scene/Camera.h"

namespace Sartorine {

namespace {

SketchEditor* ViewCurrentSketchLayer()
{
    GarmentStore* store = DocumentStore();
    return store ? dynamic_cast<SketchEditor*>(store->CurrentSketchEditor()) : nullptr;
}

} // namespace

void QtView3D::SetSketchTool(int mode)
{
    if (GarmentStore* store = DocumentStore()) store->SetSketchToolMode(mode);
    RequestRedraw(false);
}

void QtView3D::OnFreePen() { SetSketchTool(SketchToolFreePen); }
void QtView3D::OnPolyPen() { SetSketchTool(SketchToolPolyPen); }
void QtView3D::OnSketchEdit() { SetSketchTool(SketchToolEdit); }
// The notes' window items and their text editor are not there yet.
void QtView3D::OnComment() { NotAvailableYet(); }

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
    const int height = camera ? camera->viewport[3] : 0;
    layer->MouseRelease(layer->WindowToSketch(pos.x, pos.y, height), pos.x, pos.y);
    RequestRedraw(false);
}

} // namespace Sartorine
