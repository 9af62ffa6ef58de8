// The base-polyline stroke: the press that starts it, the hover point and
// the samples of the drag, the release that resolves every sample on the
// cloth and cuts the chain into polylines, and the overlay.
#include <GL/glew.h>

#include "tools/AvatarWindowCreateBasePolylineAction.h"

#include "cloth/ClothController.h"
#include "core/Element.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "scene/Camera.h"
#include "view/ViewSession.h"

#include <limits>

namespace Sartorine {

namespace {

// A run needs this many points to become a polyline.
constexpr size_t kRunPoints = 3;

} // namespace

// The tool gathers plain window points while the mouse is down and turns them into cloth points
// only at the release, so nothing in the document is created during the drag.
AvatarWindowCreateBasePolylineAction::AvatarWindowCreateBasePolylineAction(Camera* viewCamera,
                                                                           SceneGraph* scene)
    : AvatarWindowCameraAction(viewCamera), AvatarWindowPickingBase(scene)
{
}

AvatarWindowCreateBasePolylineAction::~AvatarWindowCreateBasePolylineAction() = default;

// Only the stroke and the hover pattern need clearing: the triangle and weights are read solely
// while hoverPattern is set, and the release refills its two working lists before it reads them.
void AvatarWindowCreateBasePolylineAction::Reset()
{
    stroke.clear();
    hoverPattern = nullptr;
}

// Reports the key as consumed without calling the base, so the arrow keys start no camera flight
// in this mode.
bool AvatarWindowCreateBasePolylineAction::KeyPress(QKeyEvent* event, int& cursor)
{
    (void)event, (void)cursor;
    return true;
}

bool AvatarWindowCreateBasePolylineAction::KeyRelease(QKeyEvent* event, int& cursor)
{
    (void)event, (void)cursor;
    return true;
}

bool AvatarWindowCreateBasePolylineAction::MousePress(const Vector2& pos, const Points& points,
                                                      bool doubleClick, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    // A press taken by pan or orbit must not start a stroke, so the old samples are left as they
    // are and no sync is asked for.
    if (handled) return r;
    if (!IsToolDrag()) return false;
    cursor = kStrokeCursor;
    // The stroke binds to the cloth as the patterns are now.
    PatternEditor* editor = DocumentEditorOfStore();
    if (editor && !editor->syncFlag)
        if (ViewSession* session = Session()) session->StartSync(false, true, false);
    stroke.clear();
    stroke.push_back(pos);
    return true;
}

// The base's result is dropped on purpose of the flow: hover and sampling run whether or not the
// camera moved, and the move is reported as consumed in every case.
bool AvatarWindowCreateBasePolylineAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    AvatarWindowCameraAction::MouseMove(pos, shift, ctrl, cursor);
    // Cleared before the pick, so a move off the cloth, or a ray that misses the picked pattern,
    // leaves no stale point for DrawOverlay.
    hoverPattern = nullptr;
    if (camera) {
        const float region[2] = {kPickRegion, kPickRegion};
        // The region pick only names the pattern; the ray cast below finds the triangle and the
        // weights within it, and may still miss because the pick accepts a region around the
        // cursor.
        if (auto* pattern = dynamic_cast<Pattern*>(PickElement(pos, PickCloth, region, camera))) {
            Vector3 eye, dir, uvt;
            EyeRay(*camera, pos, eye, dir);
            const int t = FabricShape2D::IntersectRayUV(pattern, eye, dir, uvt);
            if (t >= 0) {
                hoverPattern = pattern;
                hoverTriangle = t;
                // The ray gives the weights of the second and third corners and the first takes
                // the rest, so the three sum to 1: (0.2, 0.3) becomes 0.5, 0.2, 0.3.
                hoverWeights[0] = 1.0f - uvt.x - uvt.y;
                hoverWeights[1] = uvt.x;
                hoverWeights[2] = uvt.y;
            }
        }
    }
    if (IsToolDrag()) {
        cursor = kStrokeCursor;
        stroke.push_back(pos);
    }
    return true;
}

// Uses ray casts alone, not the region pick of the hover, so a sample lands exactly under its
// window point or nowhere. On false, out is left untouched.
bool AvatarWindowCreateBasePolylineAction::ResolveSample(ClothController& cloth, const Vector2& pos,
                                                         ParametricPoint& out) const
{
    if (!camera) return false;
    Vector3 eye, dir;
    EyeRay(*camera, pos, eye, dir);
    // Every pattern the cloth draws competes; the nearest along the ray
    // wins, an equal one keeps the earlier pattern. Each cast runs through
    // the pattern's triangle tree, refitted when the cloth moved.
    float best = std::numeric_limits<float>::infinity();
    Pattern* host = nullptr;
    int32_t triangle = -1;
    Vector3 hit;
    for (Pattern* p : cloth.patterns) {
        // Hidden patterns and those without 3D vertices cannot catch the stroke, so a sample
        // passes through them to whatever shown pattern lies behind.
        if (!p || !p->shownIn3D || !p->Mesh3D::vertices) continue;
        Vector3 uvt;
        const int t = FabricShape2D::IntersectRayUV(p, eye, dir, uvt);
        if (t >= 0 && uvt.z < best) {
            best = uvt.z;
            host = p;
            triangle = t;
            hit = uvt;
        }
    }
    if (!host) return false;
    const float weights[3] = {1.0f - hit.x - hit.y, hit.x, hit.y};
    out.Set(host, triangle, weights);
    return true;
}

// Walks the points once, with start at the head of the current run. For patterns A A A B B A A A A
// it makes [0, 3) and [5, 9); the two points on B are too few and are dropped, and the A runs on
// either side stay separate. The polylines are allocated here and left to the caller.
void AvatarWindowCreateBasePolylineAction::CutIntoPolylines(const std::vector<ParametricPoint>& points,
                                                            std::vector<ParametricBasePolyline*>& out)
{
    size_t start = 0;
    // Going one step past the last point closes the final run in the same branch as the others. An
    // empty list never enters the loop.
    for (size_t i = 1; i <= points.size(); ++i) {
        if (i < points.size() && points[i].pattern == points[start].pattern) continue;
        if (i - start >= kRunPoints)
            out.push_back(new ParametricBasePolyline(
                std::vector<ParametricPoint>(points.begin() + long(start), points.begin() + long(i))));
        start = i;
    }
}

bool AvatarWindowCreateBasePolylineAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    (void)pos, (void)points;
    // Set before any early return, so the release counts as handled even when the stroke makes
    // nothing.
    handled = true;
    cursor = kStrokeCursor;
    // Taking the samples out first empties the drawn stroke on every path below, while the swap
    // lets both lists keep their storage.
    releasedStroke.swap(stroke);
    stroke.clear();
    ClothController* cloth = SessionCloth();
    PatternEditor* editor = DocumentEditorOfStore();
    if (!IsToolDrag() || !cloth || !editor) return false;
    editor->patterns.UpdateIndices();
    chain.clear();
    // Samples are resolved with the camera and cloth as they stand at the release. Those that miss
    // leave no gap in the chain: A, miss, A, A still yields one run of three.
    for (const Vector2& s : releasedStroke) {
        ParametricPoint point;
        if (ResolveSample(*cloth, s, point)) chain.push_back(point);
    }
    // Fewer than two hits returns false. Two hits return true although they are too few for a run
    // and create nothing.
    if (chain.size() < 2) return false;
    std::vector<ParametricBasePolyline*> made;
    CutIntoPolylines(chain, made);
    // Runs all too short make nothing, and record nothing.
    if (!made.empty()) editor->AddBasePolylinesWithUndo(made);
    return true;
}

void AvatarWindowCreateBasePolylineAction::DrawOverlay()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPointSize(6.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    if (hoverPattern) {
        Vector3 at;
        // The position is worked out at each draw from the triangle and weights, so the point
        // follows the cloth when it moves between two mouse moves.
        hoverPattern->GetPointOnFace3D(&at, unsigned(hoverTriangle), hoverWeights);
        glBegin(GL_POINTS);
        glVertex3f(at.x, at.y, at.z);
        glEnd();
    }
    glLineWidth(2.0f);
    GLint viewport[4] = {0, 0, 100, 100};
    if (camera)
        for (int k = 0; k < 4; ++k) viewport[k] = camera->viewport[k];
    // The attribute push does not save matrices, so the projection and the model view are pushed
    // here and popped separately below; each pop must match its push and run in the same matrix
    // mode.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_STRIP);
    // Window points count y from the top and this projection from the bottom: in a viewport 600
    // high, y = 50 is drawn at 550.
    for (const Vector2& s : stroke) glVertex2f(s.x, float(viewport[3]) - s.y);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

} // namespace Sartorine
