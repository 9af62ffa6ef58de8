// The box and lasso tools of the 3D window: the hover highlight, the Q key,
// the overlays, the band from press to release and the visibility test of
// the particles the band holds.
#include <GL/glew.h>

#include "tools/AvatarWindowEditClothWindowAction.h"
#include "tools/AvatarActionSupport.h"

#include "avatar/Avatar.h"
#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"
#include "sewing/Pin.h"
#include "undo/UnReSelection.h"
#include "view/ViewSession.h"

#include <QKeyEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLWidget>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

constexpr int kUntexturedFill = 9;

// Window x, y and depth of a world point as gluProject gives them; false
// for a point on the eye plane.
bool Project(const double* modelView, const double* projection, const int* viewport,
             const Vector3& p, double& x, double& y, double& z)
{
    double e[4], c[4];
    for (int r = 0; r < 4; ++r)
        e[r] = modelView[r] * p.x + modelView[4 + r] * p.y + modelView[8 + r] * p.z + modelView[12 + r];
    for (int r = 0; r < 4; ++r)
        c[r] = projection[r] * e[0] + projection[4 + r] * e[1] + projection[8 + r] * e[2] +
               projection[12 + r] * e[3];
    if (c[3] == 0.0) return false;
    const double nx = c[0] / c[3], ny = c[1] / c[3], nz = c[2] / c[3];
    x = viewport[0] + (nx * 0.5 + 0.5) * viewport[2];
    y = viewport[1] + (ny * 0.5 + 0.5) * viewport[3];
    z = nz * 0.5 + 0.5;
    return true;
}

} // namespace

// ---- The edit-cloth tool ----

AvatarWindowEditClothAction::AvatarWindowEditClothAction(Camera* viewCamera, SceneGraph* scene,
                                                         int pinMode_, int gizmoMode)
    : AvatarWindowGizmoAction(viewCamera, scene, gizmoMode), pinMode(pinMode_)
{
}

void AvatarWindowEditClothAction::DrawOverlay()
{
    AvatarWindowGizmoAction::DrawOverlay();
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    DrawSelectionOutlines(*cloth);
    // Lighting goes off inside, under its own push.
    cloth->DrawEditOverlay();
    glFlush();
}

bool AvatarWindowEditClothAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    const bool result = AvatarWindowGizmoAction::MouseMove(pos, shift, ctrl, cursor);
    if (!handled && !IsToolDrag() && camera)
        HoverClothVertex(Vector2(pos.x, float(camera->viewport[3]) - pos.y), camera);
    return result;
}

bool AvatarWindowEditClothAction::KeyPress(QKeyEvent* event, int& cursor)
{
    // The gizmo tool's press hides the gizmo on Ctrl+Z.
    const bool result = AvatarWindowGizmoAction::KeyPress(event, cursor);
    if (handled || !event || event->key() != AvatarActions::kKeyQ) return result;
    handled = true;
    ClothController* cloth = SessionCloth();
    if (!cloth) return result;
    Element* picked = GetPickedElement();
    if (dynamic_cast<Pattern*>(picked)) {
        std::set<ClothController::VertexPair> particles;
        cloth->CollectSelectedVertices(particles);
        if (particles.empty()) return result;
        cloth->ClearClothSelection();
        cloth->CreatePinsForSelection(particles);
        if (Pin* pin = cloth->FindPinAtParticle(*particles.begin())) SetPickedId(pin->id);
        return true;
    }
    if (dynamic_cast<Pin*>(picked)) {
        cloth->DeleteSelectedPins();
        return true;
    }
    return result;
}

bool AvatarWindowEditClothAction::KeyRelease(QKeyEvent* event, int& cursor)
{
    const bool result = AvatarWindowGizmoAction::KeyRelease(event, cursor);
    if (event && event->key() == AvatarActions::kKeyQ) handled = true;
    return result;
}

// ---- The window tool ----

AvatarWindowEditClothWindowAction::AvatarWindowEditClothWindowAction(Camera* viewCamera,
                                                                     ClothController*,
                                                                     SceneGraph* scene,
                                                                     int pinMode_, int gizmoMode)
    : AvatarWindowEditClothAction(viewCamera, scene, pinMode_, gizmoMode)
{
    band.Clear();
    ApplyToolRenderMode();
}

AvatarWindowEditClothWindowAction::~AvatarWindowEditClothWindowAction() = default;

void AvatarWindowEditClothWindowAction::Reset()
{
    band.Clear();
    ApplyToolRenderMode();
}

void AvatarWindowEditClothWindowAction::ApplyToolRenderMode()
{
    ApplyRenderModeOfTool(kUntexturedFill);
}

bool AvatarWindowEditClothWindowAction::UpdateCursor(int& cursor) const
{
    int row = (pinMode == PinParticles ? 2 : 0) + (band.IsLasso() ? 1 : 0);
    if (hoverFlag) row = pinMode == PinParticles ? 5 : 4;
    const int column = shiftHeld ? (ctrlHeld ? 3 : 2) : (ctrlHeld ? 1 : 0);
    const int next = kCursorRows[row][column];
    const bool changed = cursor != next;
    cursor = next;
    return changed;
}

void AvatarWindowEditClothWindowAction::DrawRegion()
{
    if (!camera) return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const int* v = camera->viewport;
    glOrtho(v[0], v[0] + v[2], v[1], v[1] + v[3], -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const auto& colours = pinMode == PinParticles ? kPinBand : kSelectBand;
    band.Draw(Vector3(colours[0][0], colours[0][1], colours[0][2]),
              Vector3(colours[1][0], colours[1][1], colours[1][2]));
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void AvatarWindowEditClothWindowAction::DrawOverlay()
{
    AvatarWindowEditClothAction::DrawOverlay();
    DrawRegion();
}

bool AvatarWindowEditClothWindowAction::MousePress(const Vector2& pos, const Points& points,
                                                   bool doubleClick, bool shift, bool ctrl,
                                                   int& cursor)
{
    const bool result =
        AvatarWindowGizmoAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    // A press on a hovered vertex only picks it.
    if (handled || !SessionCloth() || !IsEditingEvent() || hoverFlag || !camera) return result;
    bandDrag = true;
    band.Start(Vector2(pos.x, float(camera->viewport[3]) - pos.y));
    handled = true;
    return true;
}

bool AvatarWindowEditClothWindowAction::MouseMove(const Vector2& pos, bool shift, bool ctrl,
                                                  int& cursor)
{
    const bool result = AvatarWindowEditClothAction::MouseMove(pos, shift, ctrl, cursor);
    if (handled || !SessionCloth()) return result;
    if (!IsEditingEvent()) {
        UpdateCursor(cursor);
        return result;
    }
    if (hoverFlag) return result;
    handled = true;
    if (band.IsEmpty() || !camera) return result;
    // A lasso keeps the point only more than a pixel from its last one.
    band.Drag(Vector2(pos.x, float(camera->viewport[3]) - pos.y));
    return true;
}

bool AvatarWindowEditClothWindowAction::MouseRelease(const Vector2& pos, const Points& points,
                                                     int& cursor)
{
    const bool result = AvatarWindowGizmoAction::MouseRelease(pos, points, cursor);
    ClothController* cloth = SessionCloth();
    if (!cloth) return result;
    if (handled) {
        UpdateCursor(cursor);
    } else if (IsEditingEvent() && !hoverFlag && cloth->HasRenderShapes() && cloth->renderNode &&
               cloth->renderNode->shown) {
        ApplyBand(*cloth);
        UpdateCursor(cursor);
        handled = true;
    }
    band.Clear();
    return true;
}

void AvatarWindowEditClothWindowAction::ApplyBand(ClothController& cloth)
{
    const bool selecting = pinMode == SelectParticles;
    std::vector<SelectionSnapshot> before, after;
    if (selecting) AvatarActions::CollectSelection(before);
    std::set<Particle> particles;
    if (!band.IsEmpty() && camera) {
        MainFrameBase* frame = MainFrame();
        View3DBase* view = frame ? frame->GetView3D() : nullptr;
        if (auto* widget = view ? dynamic_cast<QOpenGLWidget*>(static_cast<QWidget*>(view->GetWidget()))
                                : nullptr)
            widget->makeCurrent();
        // The projection skips the patterns not shown: their lists must not
        // keep the points of an earlier release.
        for (std::vector<Vector2>& list : projected) list.clear();
        cloth.ProjectParticlesToWindow(projected, *camera);
        band.SelectPoints(projected, particles);
        FilterVisibleParticles(particles);
    }
    if (!particles.empty()) {
        if (!selecting) {
            if (shiftHeld == ctrlHeld) {
                cloth.KeepParticlesByPinned(false, particles);
                cloth.CreatePinsForSelection(particles);
            } else if (shiftHeld) {
                cloth.TogglePinsForSelection(particles);
            } else {
                cloth.KeepParticlesByPinned(true, particles);
                cloth.RemovePinsOfSelection(particles);
            }
        } else {
            for (const Particle& particle : particles) {
                Pattern* p = cloth.ListedPattern(particle.first);
                if (!p || p->IsVertexPinned(particle.second)) continue;
                if (shiftHeld && ctrlHeld)
                    cloth.SelectParticle(particle);
                else if (ctrlHeld)
                    cloth.DeselectParticle(particle);
                else if (p->IsParticleSelected(particle.second))
                    cloth.DeselectParticle(particle);
                else
                    cloth.SelectParticle(particle);
            }
        }
    }
    if (selecting) {
        AvatarActions::CollectSelection(after);
        PatternEditor* editor = DocumentEditorOfStore();
        if (editor && !IsSameSelection(before, after))
            editor->AddUndo(new UnReSelection(editor, before, after));
    }
    UpdatePickCenter(nullptr);
    PickFirstSelected();
}

bool AvatarWindowEditClothWindowAction::KeyPress(QKeyEvent* event, int& cursor)
{
    const bool result = AvatarWindowEditClothAction::KeyPress(event, cursor);
    if (handled || !event) return result;
    if (event->key() == Qt::Key_Escape) {
        handled = true;
        Reset();
        return true;
    }
    return UpdateCursor(cursor);
}

bool AvatarWindowEditClothWindowAction::KeyRelease(QKeyEvent* event, int& cursor)
{
    AvatarWindowAction::KeyRelease(event, cursor);
    if (handled || !event) return false;
    if (event->key() == AvatarActions::kKeyQ) {
        handled = true;
        return false;
    }
    return UpdateCursor(cursor);
}

// ---- Which particles can be seen ----

void AvatarWindowEditClothWindowAction::DrawDepthPasses(ClothController& cloth,
                                                        const double* projection,
                                                        const double* modelView,
                                                        const double* region)
{
    auto forShownPatterns = [&cloth](auto draw) {
        for (Pattern* p : cloth.patterns) {
            MatShape* render = p ? p->GetRenderShape() : nullptr;
            if (render && render->shown) draw(*render);
        }
    };
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    glPolygonMode(GL_FRONT, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    forShownPatterns([](MatShape& render) { render.DrawPlainGeometry(false); });
    if (Transformer3D* avatar = AvatarActions::ShownAvatarRoot()) avatar->DrawForPicking(false);
    glPopAttrib();
    // Particles on a silhouette find their own depth on the edges: front
    // faces as lines, back faces filled as the frame's state leaves them.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
    forShownPatterns(
        [&](MatShape& render) { render.DrawPlainEdges(projection, modelView, region); });
    glPopAttrib();
}

void AvatarWindowEditClothWindowAction::FilterVisibleParticles(std::set<Particle>& particles)
{
    ClothController* cloth = SessionCloth();
    if (!cloth || !camera || band.IsEmpty()) return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) return;
    const int* v = camera->viewport;
    const int vx = v[0], vy = v[1], w = v[2], h = v[3];
    if (w <= 0 || h <= 0) return;
    // The view's own buffer may be multisampled, where depth cannot be
    // read: the passes go to a single-sample buffer of the viewport's size.
    const QSize size(vx + w, vy + h);
    if (!depthTarget || depthTarget->size() != size)
        depthTarget = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::Depth);
    if (!depthTarget->isValid()) {
        depthTarget.reset();
        return;
    }
    // The band's bounds within the viewport, one pixel wider each side.
    Vector2 lo, hi;
    band.GetBounds(&lo, &hi);
    const int x0 = int(std::max(lo.x, float(vx))), y0 = int(std::max(lo.y, float(vy)));
    const int x1 = int(std::min(hi.x, float(vx + w))) + 1;
    const int y1 = int(std::min(hi.y, float(vy + h))) + 1;
    const int columns = x1 - x0 + 3, rows = y1 - y0 + 3;
    depthBlock.assign(size_t(std::max(columns, 0)) * size_t(std::max(rows, 0)), 1.0f);
    // Only the part inside the buffer is read; the rest stays far.
    const int rx0 = std::max(x0 - 1, 0), ry0 = std::max(y0 - 1, 0);
    const int rx1 = std::min(x1 + 1, size.width() - 1), ry1 = std::min(y1 + 1, size.height() - 1);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    depthTarget->bind();
    glPushAttrib(GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT |
                 GL_SCISSOR_BIT);
    // Only the read region is cleared and drawn: a small band costs little.
    glEnable(GL_SCISSOR_TEST);
    glScissor(rx0, ry0, std::max(rx1 - rx0 + 1, 0), std::max(ry1 - ry0 + 1, 0));
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glViewport(vx, vy, w, h);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    camera->ApplyProjection(false);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    camera->ApplyViewMatrix(false, false, false);
    double modelView[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // The scissor box in normalised device coordinates, two pixels wider:
    // edges wholly beyond it are not drawn at all.
    const double margin = 2.0;
    const double region[4] = {
        2.0 * (rx0 - margin - vx) / w - 1.0, 2.0 * (ry0 - margin - vy) / h - 1.0,
        2.0 * (rx1 + 1 + margin - vx) / w - 1.0, 2.0 * (ry1 + 1 + margin - vy) / h - 1.0};
    DrawDepthPasses(*cloth, projection, modelView, region);

    if (columns > 0 && rows > 0 && rx1 >= rx0 && ry1 >= ry0) {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, columns);
        float* first = depthBlock.data() + size_t(ry0 - (y0 - 1)) * size_t(columns) + size_t(rx0 - (x0 - 1));
        glReadPixels(rx0, ry0, rx1 - rx0 + 1, ry1 - ry0 + 1, GL_DEPTH_COMPONENT, GL_FLOAT, first);
        glPopClientAttrib();
    }
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    const double tolerance = double(kDepthUnits) / std::ldexp(1.0, bits);

    for (auto it = particles.begin(); it != particles.end();) {
        Pattern* p = cloth->ListedPattern(it->first);
        double px = 0.0, py = 0.0, z = 0.0;
        const bool known = p && p->Mesh3D::vertices && it->second < p->Mesh3D::vertexCount &&
                           Project(modelView, projection, v, p->Mesh3D::vertices[it->second], px, py, z);
        bool keep = false;
        if (known && px >= vx && px <= vx + w && py >= vy && py <= vy + h && px >= x0 && px <= x1 &&
            py >= y0 && py <= y1) {
            const int cx = int(px) - (x0 - 1), cy = int(py) - (y0 - 1);
            if (cx < 1 || cy < 1 || cx + 1 >= columns || cy + 1 >= rows) {
                stAssert(false, "AvatarWindowEditClothWindowAction", 182);
            } else {
                const float* centre = depthBlock.data() + size_t(cy) * size_t(columns) + size_t(cx);
                float low = *centre, high = *centre;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const float d = centre[dy * columns + dx];
                        low = std::min(low, d);
                        high = std::max(high, d);
                    }
                keep = std::fabs(double(*centre) - z) < tolerance ||
                       (double(low) - tolerance < z && z < double(high) + tolerance);
            }
        }
        if (keep) ++it;
        else it = particles.erase(it);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

} // namespace Sartorine
