// Vestoria: pictures of the 3D window. One grab that every capture shares,
// the screen image, the thumbnail, the screenshots with parts hidden, the
// automatic snapshots with their status file, the thumbnail look of a saved
// file kind and the print image. Every capture gives back each flag, mode,
// size and the overlay panels it changed.
#include <GL/glew.h>

#include "app/mainwindow/Vestoria.h"

#include "app/dialogs/PrintDialog.h"
#include "avatar/Avatar.h"
#include "cloth/ClothController.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "graphics/Image.h"
#include "graphics/Texture.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "tools/AvatarWindowGizmoAction.h"
#include "view/OverlayIcons.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QSaveFile>

namespace Sartorine {

namespace {

using Kind = MainFrameBase::FileKind;

// The thumbnail look of a file kind.
struct CaptureRow {
    Kind kind;
    int cameraMode; // 0 the default view at 3000 mm, 2 the camera as it is
    bool avatarShown;
    bool propsShown;
    // Compared with the avatar's present X-ray state, so a row with false also turns X-ray off for
    // the picture.
    bool xRay;
    bool garmentShown;
    int avatarDisplayMode; // -1: as it is
};

// One row for each kind that has a look of its own; other kinds are captured as the view stands.
// The Pose row, for example, takes the default view, shows avatar and props, hides the garment and
// sets display mode 2.
const CaptureRow kCaptureRows[] = {
    {Kind::Project, 2, true, true, false, true, -1},
    {Kind::ViewPicture, 2, true, true, false, true, -1},
    {Kind::PackedGarment, 0, false, false, false, true, -1},
    {Kind::StitchPreset, 0, false, false, false, true, -1},
    {Kind::Avatar, 0, true, true, false, false, -1},
    {Kind::Animation, 0, true, true, false, true, -1},
    {Kind::Pose, 0, true, true, false, false, 2},
    {Kind::Motion, 0, true, true, true, false, 2},
};

// Null for a kind without a row, which makes both PrepareViewForCapture and
// RestoreViewAfterCapture return without a change.
const CaptureRow* FindCaptureRow(int kind)
{
    for (const CaptureRow& row : kCaptureRows)
        if (int(row.kind) == kind) return &row;
    return nullptr;
}

constexpr float kDefaultEyeDistance = 3000.0f;
// The same display mode that the Pose and Motion rows ask for.
constexpr int kAvatarMonochrome = 2;

// Null without a current cloth controller or when that controller has no render node. Callers look
// the node up again for each use instead of keeping it across a capture or a save.
Transformer3D* GarmentNode()
{
    ClothController* cloth = gLibrary.currentClothController;
    return cloth ? cloth->renderNode : nullptr;
}

// The scene props' shown flags in library order; Set gives them back.
std::vector<bool> PropsShown()
{
    // An entry without a prop or node still adds a false, so that position i in the list stays
    // entry i in the library.
    std::vector<bool> shown;
    for (const auto& entry : gLibrary.sceneProps)
        shown.push_back(entry.second && entry.second->node && entry.second->node->shown);
    return shown;
}

// Flags are matched to props by position alone, so the order must be the one PropsShown read.
// Three flags for four props leave the fourth prop as it is.
void SetPropsShown(const std::vector<bool>& shown)
{
    std::size_t i = 0;
    for (const auto& entry : gLibrary.sceneProps) {
        if (i >= shown.size()) break;
        if (entry.second && entry.second->node) entry.second->node->shown = shown[i];
        // Counted for entries without a node too, or the flags after them would go to the wrong
        // props.
        ++i;
    }
}

void SetAllPropsShown(bool shown)
{
    for (const auto& entry : gLibrary.sceneProps)
        if (entry.second && entry.second->node) entry.second->node->shown = shown;
}

// QSaveFile writes beside the target and replaces it only on commit, so a failed save leaves an
// earlier picture intact. The suffix names the format: "shot.png" is saved as png.
bool SaveImageWhole(const QImage& image, const QString& path)
{
    if (image.isNull()) return false;
    QSaveFile out(path);
    const QByteArray format = QFileInfo(path).suffix().toLatin1();
    // The chain stops at the first failure, so the commit is reached only after the image was
    // written in full.
    return out.open(QIODevice::WriteOnly) &&
           image.save(&out, format.isEmpty() ? nullptr : format.constData()) && CommitWhole(out);
}

// The current 3D tool when it carries a gizmo.
AvatarWindowGizmoAction* GizmoTool(View3DBase* view)
{
    // A missing view, no current tool and a tool of another type all give null.
    return view ? dynamic_cast<AvatarWindowGizmoAction*>(view->currentAction) : nullptr;
}

} // namespace

void Vestoria::CreateOverlayPanels()
{
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    if (!scene) return;
    // Once: a second call keeps the panels made.
    for (const QPointer<BasePanel>& panel : scene->overlayPanels)
        if (panel) return;
    // Actions the window does not have are null and are taken out before the panels are built.
    const auto keep = [](QList<QAction*> actions) {
        actions.removeAll(nullptr);
        return actions;
    };
    const QList<QAction*> garment = keep({action_ShowCloth, action_ShowContactPoint,
                                          action_ShowClothSeamLine, actionShow_Seam_Spring,
                                          action_ShowClothFixedPoint});
    const QList<QAction*> avatar = keep({action_AvatarHide, action_ShowArrangement, action_ShowPan,
                                         actionX_Ray, actionShow_Measure, action_ShowAllPiping});
    // With no action left the slot stays null, and SetOverlayPanelsVisible skips it. Slots 0 and 1
    // hold the garment and avatar toggles, 2 and 3 their rendering style menus, one below the
    // other at x 10.
    if (!garment.isEmpty())
        scene->overlayPanels[0] = scene->CreateCheckIconPanel(garment, QPointF(10, 10), 0);
    if (!avatar.isEmpty())
        scene->overlayPanels[1] = scene->CreateCheckIconPanel(avatar, QPointF(10, 51), 1);
    // A missing menu and a menu without actions are treated alike: no panel is made.
    const auto group = [](QMenu* menu) {
        return menu && !menu->actions().isEmpty() ? menu : nullptr;
    };
    if (QMenu* menu = group(menu_Display_3DGarment_Rendering_Style))
        scene->overlayPanels[2] = scene->CreateIconGroup(menu, QPointF(10, 90), 0);
    if (QMenu* menu = group(menu_Display_Avatar_Rendering_Style))
        scene->overlayPanels[3] = scene->CreateIconGroup(menu, QPointF(10, 129), 1);
}

// Panels are QPointers, so one that was deleted elsewhere reads as null and is passed over.
void Vestoria::SetOverlayPanelsVisible(const bool& visible)
{
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    if (scene)
        for (const QPointer<BasePanel>& panel : scene->overlayPanels)
            if (panel) panel->SetShown(visible);
    if (View3DBase* view = GetView3D()) view->RequestRedraw(false);
}

void Vestoria::HideGizmoForCapture(bool& wasShown)
{
    // Another tool has no gizmo: wasShown stays as the caller set it.
    AvatarWindowGizmoAction* tool = GizmoTool(GetView3D());
    if (!tool) return;
    // The state is reported before the gizmo is hidden, so that the caller can show it again only
    // if it was visible.
    wasShown = tool->visibleForTool;
    if (wasShown) tool->ShowGizmo(false);
}

// Draws one frame off screen and returns it, or a null image when there is no scene, no context or
// no usable buffer. Callers must allow for the null image; SaveImageWhole and RenderThumbnail test
// for it.
QImage Vestoria::GrabView3D(bool withAlpha)
{
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    if (!scene || !view3D->context()) return QImage();
    // Drawing may be switched off at this moment, so it is forced on for the frame and the earlier
    // state is given back below.
    const bool wasRunning = IsDrawingEnabled();
    SetDrawingEnabled(true);
    scene->capturing = true;
    // The frame is drawn here and now into a buffer of the widget's size: a
    // widget repaint may be put off while the window's last frame is still
    // being composed, and would then hand back an older picture.
    const qreal ratio = view3D->devicePixelRatioF();
    // Widget sizes are in logical pixels and the buffer in device pixels: 800 by 600 at a ratio of
    // 1.5 gives 1200 by 900.
    const int w = int(view3D->width() * ratio), h = int(view3D->height() * ratio);
    QImage frame;
    view3D->makeCurrent();
    {
        // The inner block destroys the buffer while the context is still current, as freeing its
        // GL objects requires.
        QOpenGLFramebufferObject target(w, h, QOpenGLFramebufferObject::CombinedDepthStencil);
        if (target.isValid() && target.bind()) {
            glViewport(0, 0, w, h);
            scene->Draw(float(w), float(h));
            glFinish();
            // GL rows run from the bottom up; the argument true flips them into QImage's order.
            frame = target.toImage(true);
            target.release();
        }
    }
    view3D->doneCurrent();
    // Reached when the buffer failed too, so the capturing flag and the drawing state never stay
    // changed.
    scene->capturing = false;
    SetDrawingEnabled(wasRunning);
    if (frame.isNull()) return frame;
    return withAlpha ? frame.convertToFormat(QImage::Format_ARGB32)
                     : frame.convertToFormat(QImage::Format_RGB32);
}

bool Vestoria::SaveScreenImage(const QString& path)
{
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    if (!scene) return false;
    // A transparent clear colour keeps its alpha; a background picture
    // covers it unless the picture itself has one (32 bits a pixel).
    bool withAlpha = !(scene->backgroundShown || scene->clearColor[3] == 1.0f);
    if (scene->backgroundShown) {
        const Texture* texture = scene->backgroundTexture;
        // With a background shown the picture alone decides: a clear alpha of 0.5 behind a 24-bit
        // picture still saves without alpha, and so does a missing texture or image.
        withAlpha = texture && texture->image && texture->image->bitsPerPixel == 32;
    }
    const QImage image = GrabView3D(withAlpha);
    if (view3D) view3D->repaint();
    return SaveImageWhole(image, path);
}

// The size is a box to fit into, not the result: a 1200 by 900 grab asked for at 256 by 256
// becomes 256 by 192. The caller owns the new pixmap and gets null when the grab failed.
QPixmap* Vestoria::RenderThumbnail(const QSize& size)
{
    const QImage image = GrabView3D(false);
    if (image.isNull()) return nullptr;
    return new QPixmap(QPixmap::fromImage(
        image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation), Qt::AutoColor));
}

void Vestoria::SaveScreenshot(const QString& path, int type)
{
    // MonochromeAvatar hides the garment as well as changing the avatar's display mode. The scene
    // props are hidden for each type but Everything.
    enum { WithoutAvatar = 0, MonochromeAvatar = 1, WithoutGarment = 2, Everything = 3 };
    View3DBase* view = GetView3D();
    SetOverlayPanelsVisible(false);
    std::vector<bool> props;
    if (type != Everything) {
        props = PropsShown();
        SetAllPropsShown(false);
    }
    Avatar& avatar = gLibrary.avatar;
    bool avatarShown = false;
    bool garmentShown = false;
    // Read once before the picture, so that hiding and giving back the garment follow the same
    // decision.
    const bool hadCloth = gLibrary.currentClothController != nullptr;
    // Kept before SetDisplayMode can change it; the restore needs the earlier mode.
    const int displayMode = avatar.displayMode;
    if (type == WithoutAvatar && avatar.root) {
        avatarShown = avatar.root->shown;
        avatar.root->shown = false;
        if (view) view->RequestRedraw(false);
    }
    if ((type == MonochromeAvatar || type == WithoutGarment) && hadCloth) {
        Transformer3D* node = GarmentNode();
        garmentShown = node && node->shown;
        if (node) node->shown = false;
        if (view) view->RequestRedraw(false);
    }
    if (type == MonochromeAvatar) avatar.SetDisplayMode(kAvatarMonochrome);

    // The result of the save is not used, so what was hidden is given back after a failed save
    // too.
    SaveImageWhole(GrabView3D(false), path);

    if (type != Everything) SetPropsShown(props);
    if (type == WithoutAvatar && avatar.root) {
        avatar.root->shown = avatarShown;
        if (view) view->RequestRedraw(false);
    }
    if ((type == MonochromeAvatar || type == WithoutGarment) && hadCloth) {
        // The node is fetched again because it may be null, in which case there is no flag to set.
        if (Transformer3D* node = GarmentNode()) node->shown = garmentShown;
        if (view) view->RequestRedraw(false);
    }
    if (type == MonochromeAvatar) avatar.SetDisplayMode(displayMode);
    if (view3D) view3D->repaint();
    SetOverlayPanelsVisible(true);
}

// With eightDirections the path is a folder and the name starts each file name; otherwise the path
// is the picture file itself. The given angle counts only for a single shot.
void Vestoria::SaveSnapshotImages(QString path, int width, int height, float angle,
                                  bool eightDirections, QString name, int distanceOffset,
                                  int heightOffset)
{
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    // The loop writes each file name into path, so the folder is copied first.
    const QString folder = path;
    // Both offsets are subtracted: a height offset of 100 and a distance offset of 500 put the eye
    // at y 820 and z 2500.
    const Vector3 eye(0.0f, 920.0f - float(heightOffset), 3000.0f - float(distanceOffset));
    const int shots = eightDirections ? 8 : 1;
    if (eightDirections) angle = 0.0f;
    int written = 0;
    for (int shot = 0; shot < shots; ++shot) {
        // The angle is written without trailing zeros, so the files end in _0.png, _45.png and so
        // on up to _315.png.
        if (eightDirections)
            path = folder + "/" + name + "_" + QString::number(angle, 'g', 6) + ".png";
        // A picture left from an earlier run must not pass for this one.
        QFile::remove(path);
        // Without a scene or camera no picture is counted, so the status file ends as "Failed".
        if (scene && scene->camera) {
            const QSize kept = view3D->size();
            view3D->resize(width, height);
            view3D->updateGeometry();
            Camera* camera = scene->camera;
            // Eye and orientation are set afresh for each shot, because the turn below is measured
            // from the front. Without this the turns would add up: 45, then 135 instead of 90.
            camera->SetEyePosition(eye);
            camera->SetOrientation(Vector3(0.0f, 1.0f, 0.0f), 0.0f);
            // The angle is in degrees and is converted here: 45 becomes about 0.785 radians about
            // the vertical axis through the origin.
            camera->RotateAroundPoint(angle * 3.1415927f / 180.0f, Vector3(0.0f, 0.0f, 0.0f),
                                      Vector3(0.0f, 1.0f, 0.0f));
            const QImage image = GrabView3D(true);
            // The widget gets its own size back before the file is written, so a failed save does
            // not leave it resized.
            view3D->resize(kept);
            view3D->repaint();
            if (SaveImageWhole(image, path)) ++written;
        }
        if (eightDirections) angle += 45.0f;
    }
    QSaveFile status(GetWorkingStatusFilePath());
    if (status.open(QIODevice::WriteOnly | QIODevice::Text)) {
        // One missing picture is enough for failure: 7 of 8 gives "Failed". The file is written
        // after the last shot, so "completed" means that each picture is already in place.
        status.write(written == shots ? "completed" : "Failed");
        CommitWhole(status);
    }
    if (scene) {
        // The scene's pending request is cleared and its fields go back to fixed values, whether
        // or not the pictures were written.
        scene->snapshotPending = false;
        scene->snapshotFolder.clear();
        scene->snapshotWidth = 600;
        scene->snapshotHeight = 800;
        scene->snapshotAngle = 0.0f;
        scene->snapshotAllAround = false;
        scene->snapshotExtra[0] = scene->snapshotExtra[1] = 0;
    }
}

// Keeps the present look in captureLook, then applies the row's look. There is one such record, so
// each call needs its RestoreViewAfterCapture, with the same kind, before the next call; a second
// call in between would keep the capture's look as the user's.
void Vestoria::PrepareViewForCapture(int fileKind)
{
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    const CaptureRow* row = FindCaptureRow(fileKind);
    if (!scene || !row) return;
    CaptureLook& look = captureLook;
    Avatar& avatar = gLibrary.avatar;
    // The restore goes by this kept mode when it decides whether the camera has to be set back.
    look.cameraMode = row->cameraMode;
    look.avatarShown = avatar.root && avatar.root->shown;
    // Every kind's garment flag is kept, a project's and a packed
    // garment's too: a garment the user hid is hidden again afterwards.
    Transformer3D* garment = GarmentNode();
    // Remembers whether a garment node existed at all, since garmentShown is false both for a
    // hidden garment and for none.
    look.garmentSeen = garment != nullptr;
    look.garmentShown = garment && garment->shown;
    look.propsShown = PropsShown();
    look.xRay = avatar.IsXRay();
    // Mode 2 leaves the camera alone, so nothing of it is kept. For the others the matrix and the
    // target point are both needed, as the reset replaces the view.
    if (row->cameraMode != 2 && scene->camera) {
        look.cameraView = scene->camera->localMatrix;
        look.cameraTarget = scene->camera->targetPoint;
        if (row->cameraMode == 0) {
            scene->camera->ResetToDefaultView(kDefaultEyeDistance);
            scene->RequestRedraw(false);
        }
    }
    if (avatar.root) {
        if (avatar.root->shown != row->avatarShown) {
            avatar.root->shown = row->avatarShown;
            scene->RequestRedraw(false);
        }
        if (avatar.IsXRay() != row->xRay) avatar.SetXRay(row->xRay);
    }
    if (Transformer3D* node = GarmentNode()) {
        if (node->shown != row->garmentShown) {
            node->shown = row->garmentShown;
            scene->RequestRedraw(false);
        }
    }
    SetAllPropsShown(row->propsShown);
    look.avatarDisplayMode = avatar.displayMode;
    // A row value of -1 fails the first test and leaves the display mode as it is.
    if (row->avatarDisplayMode >= 0 && avatar.displayMode != row->avatarDisplayMode)
        avatar.SetDisplayMode(row->avatarDisplayMode);
    // Set to false first, because HideGizmoForCapture does not touch the value when the current
    // tool has no gizmo.
    look.gizmoShown = false;
    HideGizmoForCapture(look.gizmoShown);
    view3D->repaint();
}

void Vestoria::RestoreViewAfterCapture(int fileKind)
{
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    // The same test as in PrepareViewForCapture: a kind for which nothing was kept must not have
    // an old record applied to it.
    if (!scene || !FindCaptureRow(fileKind)) return;
    const CaptureLook& look = captureLook;
    Avatar& avatar = gLibrary.avatar;
    if (look.cameraMode != 2 && scene->camera) {
        scene->camera->SetLocalMatrix(look.cameraView);
        scene->camera->targetPoint = look.cameraTarget;
    }
    if (avatar.root) {
        if (avatar.root->shown != look.avatarShown) avatar.root->shown = look.avatarShown;
        if (avatar.IsXRay() != look.xRay) avatar.SetXRay(look.xRay);
    }
    // A garment the save itself brought into 3D (a project's garment file
    // builds it) keeps its own flag: no flag was kept for it.
    if (Transformer3D* node = look.garmentSeen ? GarmentNode() : nullptr)
        if (node->shown != look.garmentShown) node->shown = look.garmentShown;
    // The flags go back by position, so the props must still be in the order they had when they
    // were kept.
    SetPropsShown(look.propsShown);
    if (avatar.displayMode != look.avatarDisplayMode) avatar.SetDisplayMode(look.avatarDisplayMode);
    // Only a gizmo that was hidden for the capture comes back, and only if the current tool still
    // has one.
    if (look.gizmoShown)
        if (AvatarWindowGizmoAction* tool = GizmoTool(GetView3D())) tool->ShowGizmo(true);
    scene->RequestRedraw(false);
    view3D->repaint();
}

// Draws into the caller's image, which must not be null. Camera matrix, target point and widget
// geometry are kept first and set back at the end.
void Vestoria::RenderPrintImage(bool threeViews, QImage& image)
{
    QtView3D* scene = view3D ? view3D->Scene() : nullptr;
    if (!scene || !scene->camera || image.isNull()) return;
    Camera* camera = scene->camera;
    const Matrix4 keptView = camera->localMatrix;
    const Vector3 keptTarget = camera->targetPoint;
    const QRect keptGeometry = view3D->geometry();
    // Integer division: an image 1000 wide gives views of 333, drawn at 0, 333 and 666, and its
    // last column keeps the caller's fill.
    const int viewWidth = threeViews ? image.width() / 3 : image.width();
    view3D->setGeometry(keptGeometry.x(), keptGeometry.y(), viewWidth, keptGeometry.height());
    view3D->repaint();

    QPainter painter(&image);
    if (threeViews) {
        // About the avatar, else the garment, else the origin.
        Vector3 centre;
        if (gLibrary.avatar.root)
            centre = gLibrary.avatar.GetBoundingBoxCenter();
        else if (ClothController* cloth = gLibrary.currentClothController)
            centre = cloth->GarmentCentre();
        // Measured once before the first view moves the camera, so that all three views stand
        // equally far away.
        const float distance = camera->DistanceToEye(centre);
        const int third = image.width() / 3;
        for (int view = 0; view < 3; ++view) {
            // From left to right the image holds the default view, the back and the left side.
            if (view == 0) camera->ResetToDefaultView(distance);
            if (view == 1) camera->SetBackView(distance);
            if (view == 2) camera->SetLeftView(distance);
            const QImage shot = GrabView3D(false);
            painter.drawImage(view * third, 0,
                              shot.scaled(third, image.height(), Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation));
        }
    } else {
        // A single view is drawn at its own size from the top left corner, without scaling.
        painter.drawImage(0, 0, GrabView3D(false));
    }
    painter.end();
    camera->SetLocalMatrix(keptView);
    camera->targetPoint = keptTarget;
    view3D->setGeometry(keptGeometry);
    view3D->repaint();
}

// The printer is made on first use and then shared by later prints, so settings made on it remain
// for the next one.
QPrinter& Vestoria::Printer()
{
    if (!printer) printer = std::make_shared<QPrinter>(QPrinter::ScreenResolution);
    return *printer;
}

void Vestoria::PrintWindowImage(bool threeViews)
{
    SetOverlayPanelsVisible(false);
    QPrinter& paper = Printer();
    // When the dialog does not return true nothing is drawn or printed, and the overlay panels
    // still come back below.
    if (view3D && view3D->Scene() && PrintDialog::Run(paper, this)) {
        QImage image(view3D->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        RenderPrintImage(threeViews, image);
        // The paper's width first; a picture then taller than the paper
        // goes down to its height.
        const QRect page = paper.pageLayout().paintRectPixels(paper.resolution());
        // An 800 by 600 picture on a 600 by 400 page first becomes 600 by 450, which is too tall,
        // and then 533 by 400. The second scaling starts from the full image again, so the picture
        // is not smoothed twice.
        QImage fitted = image.scaledToWidth(page.width(), Qt::SmoothTransformation);
        if (fitted.height() > page.height())
            fitted = image.scaledToHeight(page.height(), Qt::SmoothTransformation);
        QPainter painter(&paper);
        painter.drawImage(0, 0, fitted);
        painter.end();
    }
    SetOverlayPanelsVisible(true);
}

// The flag chooses between three views and the single current one; the overload without an
// argument prints three.
void Vestoria::OnPrintOn3D(bool threeD) { PrintWindowImage(threeD); }
void Vestoria::OnPrintOn3D() { PrintWindowImage(true); }

} // namespace Sartorine
