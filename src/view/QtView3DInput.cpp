// The 3D scene's mouse, wheel, key and drop events: each rewrites the held
// buttons and keys (ViewInputState) and hands the event to the current 3D
// tool through the view's forwarders. Sketch mode sends its keys to the
// current sketch layer and its plain mouse gestures (QtView3DSketch.cpp);
// there only the navigation bindings reach the view's tools.
#include "view/QtView3D.h"
#include "view/ViewShared.h"

#include "core/Failure.h"
#include "view/ValueDialogs.h"
#include "view/ToolFactory.h"
#include "scene/Camera.h"
#include "pattern/pieces/Pattern.h"
#include "graphics/Texture.h"
#include "cloth/ClothController.h"
#include "core/HeldKeys.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/FreeImageBitmap.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "editor/SketchEditor.h"
#include "files/OpenableFiles.h"
#include "pattern/pieces/PrintTexture.h"
#include "scene/DrawContext.h"
#include "view/DropPayload.h"
#include "view/QtView2D.h"
#include "view/View3DWidget.h"
#include "view/ViewSession.h"

#include <QCoreApplication>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>

#include <cmath>

namespace Sartorine {

namespace {

constexpr int kEditorTransformMode = 19;
constexpr int kThreeModifiers = ViewKeyCtrl | ViewKeyShift | ViewKeyAlt;

int ButtonBit(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return ViewButtonLeft;
    case Qt::MiddleButton: return ViewButtonMiddle;
    case Qt::RightButton: return ViewButtonRight;
    default: return 0;
    }
}

bool NavigationBindingHeld()
{
    GarmentStore* store = DocumentStore();
    const ViewControlSettings* b = store ? store->ViewControl() : nullptr;
    if (!b) return false;
    return b->IsPanningBindingPressed() ||
           IsInputBindingPressed(b->rotationKey1 | b->rotationKey2, b->rotationMouse) ||
           IsInputBindingPressed(b->zoomKey1 | b->zoomKey2, b->zoomMouse);
}

bool SketchMode() { return Drawing().workMode == ViewShared::kSketchWorkMode; }

Editor2D* CurrentSketch()
{
    GarmentStore* store = DocumentStore();
    return store ? store->CurrentSketchEditor() : nullptr;
}

// The keys a sketch editor sees both pressed and released.
bool IsSketchHeldKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down ||
           key == Qt::Key_Shift || key == Qt::Key_Control;
}

void MakePoints(const QGraphicsSceneMouseEvent* event, AvatarWindowAction::Points& points)
{
    points[0] = float(event->screenPos().x());
    points[1] = float(event->screenPos().y());
    points[2] = float(event->scenePos().x());
    points[3] = float(event->scenePos().y());
}

Vector2 WindowPoint(const QPointF& scene) { return Vector2(float(scene.x()), float(scene.y())); }

} // namespace

bool QtView3D::SceneTookEvent(QEvent* event)
{
    if (event->isAccepted()) return true;
    event->accept();
    return false;
}

void QtView3D::Redraw2D()
{
    if (View2DBase* view = mainFrame ? mainFrame->GetView2D() : nullptr) view->RequestRedraw();
}

bool QtView3D::GraphicWaiting() const
{
    PatternEditor* editor = DocumentEditorOfStore();
    if (!editor || editor->toolMode != ViewShared::kPrintTextureMode || !mainFrame) return false;
    auto* view2D = dynamic_cast<QtView2D*>(mainFrame->GetView2D());
    return view2D && !view2D->PrintTextureFile().isEmpty();
}

void QtView3D::MakeContextCurrent()
{
    if (widget && widget->context()) widget->makeCurrent();
}

void QtView3D::PlaceWaitingGraphic(const Vector2& pos)
{
    ToolFactory* factory = GetToolFactory();
    Element* picked = currentAction && factory
                          ? factory->PickElement(currentAction, pos, ViewShared::kPickCloth)
                          : nullptr;
    PatternEditor* editor = DocumentEditorOfStore();
    auto* view2D = mainFrame ? dynamic_cast<QtView2D*>(mainFrame->GetView2D()) : nullptr;
    auto* shape = dynamic_cast<Shape2D*>(picked);
    if (!shape || !editor || !view2D) return;
    const QString file = view2D->PrintTextureFile();
    mainFrame->StopViewTimer();
    // The picture's physical size; 1 x 1 mm when it cannot be read.
    float width = 1.0f, height = 1.0f;
    {
        Texture image;
        if (!image.LoadImage(file, QString()) || !image.GetPhysicalSize(width, height))
            width = height = 1.0f;
    }
    ClothController* cloth = Session() ? Session()->CurrentCloth() : nullptr;
    if (!cloth) {
        stAssert(false, "QtView3D", 367);
    } else {
        // The pattern point under the cursor first: the dialog previews there.
        const int viewHeight = camera ? camera->viewport[3] : 0;
        const Vector2 at =
            cloth->WindowPointToPattern2D(pos, viewHeight, dynamic_cast<Pattern*>(shape));
        if (Dialogs().AskRectangle(widget, editor,
                                   QCoreApplication::translate("QtView3D", "Add Graphic"), true, &at,
                                   width, height)) {
            editor->AddPrintTexture(shape, file, width, height, at, true);
            mainFrame->ShowElementProperties(shape);
        }
    }
    mainFrame->StartViewTimer();
    if (editor->toolMode != kEditorTransformMode) editor->SetToolMode(kEditorTransformMode);
    SetActionMode(0);
    mainFrame->CheckToolAction(kEditorTransformMode);
    RequestRedraw(false);
}

// ---- Mouse ----

void QtView3D::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (mainFrame) mainFrame->FocusView3D();
    QGraphicsScene::mousePressEvent(event);
    if (SceneTookEvent(event)) return;
    MakeContextCurrent();
    pressPending = true;
    HeldButtonState = ButtonBit(event->button());
    if (event->button() == Qt::LeftButton) leftButtonDown = true;
    if (event->button() == Qt::MiddleButton) middleButtonDown = true;
    if (event->button() == Qt::RightButton) rightButtonDown = true;
    ViewShared::CaptureModifiers(event->modifiers());
    AvatarWindowAction::Points points;
    MakePoints(event, points);
    const Vector2 pos = WindowPoint(event->scenePos());
    if (SketchMode()) {
        // Plain left presses draw in the sketch; the navigation bindings
        // move the camera.
        if (NavigationBindingHeld())
            MousePress(pos, points);
        else if (event->button() == Qt::LeftButton)
            SketchMousePress(pos, false);
    } else if (GraphicWaiting()) {
        PlaceWaitingGraphic(pos);
        return;
    } else {
        MousePress(pos, points);
    }
    RequestRedraw(false);
    UpdateCursor();
}

void QtView3D::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (SceneTookEvent(event)) return;
    // As for a press: the second press of a double click comes only here,
    // and its release must find its button pressed (a quick second right
    // click opens its menu too).
    HeldButtonState = ButtonBit(event->button());
    if (event->button() == Qt::LeftButton) leftButtonDown = true;
    if (event->button() == Qt::MiddleButton) middleButtonDown = true;
    if (event->button() == Qt::RightButton) rightButtonDown = true;
    ViewShared::CaptureModifiers(event->modifiers());
    // Sketch mode's double click belongs to the sketch editor.
    if (SketchMode()) {
        if (!NavigationBindingHeld()) {
            SketchMousePress(WindowPoint(event->scenePos()), true);
            RequestRedraw(false);
        }
        return;
    }
    MakeContextCurrent();
    doubleClicked = true;
    AvatarWindowAction::Points points;
    MakePoints(event, points);
    MousePress(WindowPoint(event->scenePos()), points);
}

void QtView3D::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseMoveEvent(event);
    if (SceneTookEvent(event)) return;
    const QPointF now = event->scenePos(), before = event->lastScenePos();
    if (std::abs(now.x() - before.x()) <= ViewShared::kSamePosition &&
        std::abs(now.y() - before.y()) <= ViewShared::kSamePosition)
        return;
    // Hand jitter after a click never reaches the tool.
    if (pressPending && (event->buttons() & Qt::LeftButton)) {
        const QPointF down = event->buttonDownScreenPos(Qt::LeftButton);
        const QPointF screen = event->screenPos();
        if (std::abs(screen.x() - down.x()) <= ViewShared::kClickPixels &&
            std::abs(screen.y() - down.y()) <= ViewShared::kClickPixels)
            return;
        pressPending = false;
    }
    // A button whose press the view did not take, or whose drag Escape or a
    // dialog ended, drags nothing.
    int held = ViewShared::ButtonBits(event->buttons());
    if (!leftButtonDown && !doubleClicked) held &= ~ViewButtonLeft;
    if (!middleButtonDown) held &= ~ViewButtonMiddle;
    if (!rightButtonDown) held &= ~ViewButtonRight;
    HeldButtonState = held;
    ViewShared::CaptureModifiers(event->modifiers());
    if (SketchMode() && !NavigationBindingHeld()) {
        MakeContextCurrent();
        SketchMouseMove(WindowPoint(now), WindowPoint(before), held != 0);
        UpdateCursor();
        return;
    }
    // Moving the camera completes the sketch drawn over the old view.
    if (SketchMode() && CurrentSketch() && mainFrame) mainFrame->CompleteSketchFromView();
    MakeContextCurrent();
    MouseMove(WindowPoint(now));
    UpdateCursor();
}

void QtView3D::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    if (SceneTookEvent(event)) return;
    const Qt::MouseButton button = event->button();
    // A release whose press went elsewhere (a graphics item) reaches no tool.
    if ((button == Qt::LeftButton && !leftButtonDown && !doubleClicked) ||
        (button == Qt::RightButton && !rightButtonDown) ||
        (button == Qt::MiddleButton && !middleButtonDown)) {
        ClearMouseButtons();
        return;
    }
    AvatarWindowAction::Points points;
    MakePoints(event, points);
    const Vector2 pos = WindowPoint(event->scenePos());
    MakeContextCurrent();
    // In sketch mode a release reaches the current layer (a right click
    // that did not turn the camera opens its menu); a drag that navigated
    // has completed the layer, and ends as navigation.
    if (!SketchMode())
        MouseRelease(pos, points);
    else if (CurrentSketch())
        SketchMouseRelease(pos);
    else if (NavigationBindingHeld())
        MouseRelease(pos, points);
    // After the dispatch, so release handlers still see the drag's buttons.
    HeldButtonState &= ~ButtonBit(button);
    if (button == Qt::LeftButton) leftButtonDown = doubleClicked = false;
    if (button == Qt::MiddleButton) middleButtonDown = false;
    if (button == Qt::RightButton) rightButtonDown = false;
    int released = ViewShared::ModifierBits(event->modifiers());
    if (HeldKeys.IsHeld(Qt::Key_Space)) released |= ViewKeySpace;
    HeldKeyState &= ~released;
}

void QtView3D::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    QGraphicsScene::wheelEvent(event);
    if (SceneTookEvent(event)) return;
    ViewShared::CaptureModifiers(event->modifiers());
    Wheel(float(event->delta()));
}

// ---- Keys ----

void QtView3D::SketchKeyPress(QKeyEvent* event)
{
    Editor2D* sketch = CurrentSketch();
    if (!sketch) return;
    const int key = event->key();
    if (IsSketchHeldKey(key) || key == Qt::Key_Y) {
        event->accept();
        sketch->KeyPress(key);
        RequestRedraw(false);
    } else if (key == Qt::Key_Escape) {
        event->accept();
        GarmentStore* store = DocumentStore();
        auto* layer = dynamic_cast<SketchEditor*>(sketch);
        if (sketch->toolMode == SketchToolPaste && store)
            store->SetSketchToolMode(SketchToolEdit);
        else if (layer && layer->leaderDrawing && store)
            store->SetSketchToolMode(layer->savedToolMode);
        else
            sketch->ResetEditState();
        RequestRedraw(false);
    } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        event->accept();
    }
    UpdateCursor();
}

void QtView3D::keyPressEvent(QKeyEvent* event)
{
    // Key events come accepted; the scene ignores those no item takes.
    event->ignore();
    QGraphicsScene::keyPressEvent(event);
    if (event->isAccepted()) return;
    ViewShared::CaptureModifiers(event->modifiers());
    if (SketchMode()) {
        SketchKeyPress(event);
        return;
    }
    doubleClicked = false;
    if (currentAction) {
        currentAction->handled = false;
        if (currentAction->KeyPress(event, cursorKind)) {
            event->accept();
            RequestRedraw(false);
            Redraw2D();
        }
    }
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        event->accept();
        ClearMouseButtons();
        if (PatternEditor* editor = DocumentEditorOfStore()) editor->CancelCurrentTool();
        RequestRedraw(false);
        Redraw2D();
    } else if ((HeldKeyState & kThreeModifiers) == kThreeModifiers && mainFrame) {
        if (key == Qt::Key_T) {
            event->accept();
            mainFrame->OpenAccessoryFileMaker();
        } else if (key == Qt::Key_M) {
            event->accept();
            mainFrame->OnFileSaveAvatarDisableExportOBJ();
        }
    }
    UpdateCursor();
}

void QtView3D::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
    QGraphicsScene::keyReleaseEvent(event);
    if (event->isAccepted()) return;
    ViewShared::CaptureModifiers(event->modifiers());
    if (SketchMode()) {
        Editor2D* sketch = CurrentSketch();
        if (sketch && IsSketchHeldKey(event->key())) {
            event->accept();
            sketch->KeyRelease(event->key());
            RequestRedraw(false);
        }
        return;
    }
    PatternEditor* editor = DocumentEditorOfStore();
    if (event->key() == Qt::Key_Shift && editor &&
        (editor->toolMode == 5 || editor->toolMode == 6)) {
        event->accept();
        editor->KeyRelease(event->key());
        RequestRedraw(false);
        return;
    }
    if (currentAction) {
        currentAction->handled = false;
        currentAction->KeyRelease(event, cursorKind);
    }
    RequestRedraw(false);
}

// ---- Drops ----

void QtView3D::dragEnterEvent(QGraphicsSceneDragDropEvent* event) { dragMoveEvent(event); }

void QtView3D::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    // Only what a drop would use is offered the drop.
    // The scene event's acceptProposedAction sets the action only.
    const DropPayload::Kind kind =
        event->mimeData() ? DropPayload::Read(*event->mimeData()).kind : DropPayload::None;
    if (kind != DropPayload::None && kind != DropPayload::SewingStyleNumber) {
        event->acceptProposedAction();
        event->accept();
    } else {
        event->ignore();
    }
}

void QtView3D::dragLeaveEvent(QGraphicsSceneDragDropEvent* event) { event->accept(); }

void QtView3D::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    event->ignore();
    STProgressManager* progress = StoreProgress();
    if (progress && progress->IsActive()) return;
    if (!event->mimeData()) return;
    const DropPayload payload = DropPayload::Read(*event->mimeData());
    if (payload.kind == DropPayload::None || payload.kind == DropPayload::SewingStyleNumber) return;
    MakeContextCurrent();
    Element* target = PickDropTarget(float(event->scenePos().x()), float(event->scenePos().y()));
    const bool placement = Drawing().workMode == ViewShared::kPlacementWorkMode;
    const bool printTarget = dynamic_cast<PrintTexture*>(target) != nullptr;
    ViewSession* session = Session();

    // A fabric or a picture dropped beside every pattern says what it needs,
    // as the pattern window does; the drop is still taken and changes nothing.
    const auto besidePatterns = [&](const char* text) {
        if (!target) ShowMessageBox(QCoreApplication::translate("QtView3D", text));
        return !target;
    };
    if (payload.kind == DropPayload::File) {
        const QString& path = payload.path;
        const QString extension = payload.Extension();
        const bool image = payload.IsImageFile();
        if (payload.RefusedInPlacement("QtView3D")) return;
        if (payload.IsFabricFile()) {
            if (printTarget) return;
            PatternEditor* editor = DocumentEditorOfStore();
            // A file the reader refuses has said why and changed nothing.
            if (!besidePatterns("Fabric must be placed on patterns.") && editor &&
                editor->LoadFabricFileOntoSelection(target, path)) {
                RequestRedraw(false);
                Redraw2D();
            }
        } else if (!image) {
            if (IsOpenableFileExtension(extension) && mainFrame) mainFrame->OpenFilePath(path);
        } else if (!besidePatterns("Texture must be placed on patterns.") && session &&
                   session->DropImageFile(target, path)) {
            RequestRedraw(false);
            Redraw2D();
        }
    } else if (!placement && session) {
        // A number outside the store's fabrics is ignored, not looked up.
        const bool known = payload.fabric >= 0 && payload.fabric < session->FabricCount();
        Fabric* fabric = known ? session->GetFabric(payload.fabric) : nullptr;
        PatternEditor* editor = DocumentEditorOfStore();
        if (fabric && !besidePatterns("Fabric must be placed on patterns.") && !printTarget && editor) {
            editor->AssignFabricToSelection(target, fabric);
            RequestRedraw(false);
            Redraw2D();
        }
    }
    if (mainFrame) mainFrame->RefreshAfterLoad();
    event->acceptProposedAction();
    event->accept();
}

} // namespace Sartorine
