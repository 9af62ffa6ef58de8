// The button and button-hole tool: the hover, the layer dialog, and the
// placement through the cloth layers the eye ray crosses.
#include <GL/glew.h>

#include "tools/AvatarWindowButtonCreateAction.h"

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "editor/ClothItems.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "scene/Camera.h"
#include "sewing/ButtonHead.h"
#include "sewing/ButtonHole.h"
#include "sewing/CurrentButtonStyles.h"
#include "sewing/SewingStyleProperty.h"
#include "tools/DialogCreateButtonHeadHole.h"
#include "view/ViewSession.h"

#include <QCoreApplication>
#include <QOpenGLWidget>

#include <algorithm>

namespace Sartorine {

namespace {

// The last name of each complete record of a selection buffer.
template <typename F> void ForEachButtonPickName(int count, const uint32_t* buffer, F&& f)
{
    // A GL selection record is the number of names, two depths, then the names, so it takes 3 +
    // names words. With 2 names at word 0, the last name is at 0 + 3 + 2 - 1 = 4 and the next
    // record starts at 5. A record that would pass the buffer's end stops the walk, and a negative
    // count, GL's sign of overflow, gives no calls.
    int at = 0;
    for (int r = 0; r < count; ++r) {
        if (at + 3 > AvatarWindowPickingBase::kSelectionWords) return;
        const uint32_t names = buffer[at];
        if (names == 0 || at + 3 + int(names) > AvatarWindowPickingBase::kSelectionWords) return;
        f(buffer[at + 3 + int(names) - 1]);
        at += 3 + int(names);
    }
}

QString ButtonToolText(const char* text)
{
    return QCoreApplication::translate("AvatarWindowButtonCreateAction", text);
}

} // namespace

AvatarWindowButtonCreateAction::AvatarWindowButtonCreateAction(Camera* viewCamera, SceneGraph* scene,
                                                               int toolKind)
    : AvatarWindowCameraAction(viewCamera), AvatarWindowPickingBase(scene), kind(toolKind)
{
    ApplyToolRenderMode();
}

void AvatarWindowButtonCreateAction::Reset()
{
    // Both pointers are dropped so that no pattern is remembered across a reset. The hover's
    // triangle and weights may stay, as DrawOverlay does not read them while the pattern is null.
    pickedPattern = nullptr;
    hover.pattern = nullptr;
    ApplyToolRenderMode();
}

void AvatarWindowButtonCreateAction::DrawOverlay()
{
    if (!SessionCloth()) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    // The marker lies on the cloth itself, so equal depth has to pass; GL_LESS would reject it
    // there.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    glPointSize(7.0f);
    glLineWidth(3.0f);
    if (hover.pattern && hover.triangle >= 0) {
        Vector3 p;
        // The hover keeps a triangle and weights, not a position, so the marker follows the cloth
        // when its vertices move.
        hover.pattern->GetPointOnFace3D(&p, uint32_t(hover.triangle), hover.weights);
        glColor3f(1.0f, 0.0f, 0.0f);
        glBegin(GL_POINTS);
        glVertex3f(p.x, p.y, p.z);
        glEnd();
    }
    glPopAttrib();
}

void AvatarWindowButtonCreateAction::PickHover(const Vector2& pos)
{
    // Cleared first, so that every early return below means no hover.
    hover.pattern = nullptr;
    if (!camera) return;
    const float region[2] = {kPickRegion, kPickRegion};
    auto* pattern = dynamic_cast<Pattern*>(PickElement(pos, PickCloth, region, camera));
    if (!pattern) return;
    Vector3 eye, dir, uvt;
    EyeRay(*camera, pos, eye, dir);
    const int t = FabricShape2D::IntersectRayUV(pattern, eye, dir, uvt);
    // The pick covers a region around the cursor but the ray is a single line, so near an edge a
    // pattern can be picked that the ray misses.
    if (t < 0) return;
    hover.pattern = pattern;
    hover.triangle = t;
    // u and v weigh corners 1 and 2, and corner 0 gets the rest: u = 0.25 and v = 0.5 give 0.25,
    // 0.25 and 0.5, which sum to 1.
    hover.weights[0] = 1.0f - uvt.x - uvt.y;
    hover.weights[1] = uvt.x;
    hover.weights[2] = uvt.y;
}

bool AvatarWindowButtonCreateAction::MousePress(const Vector2& pos, const Points& points, bool doubleClick,
                                                bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    if (handled) return r;
    handled = true;
    const float region[2] = {kPickRegion, kPickRegion};
    auto* hit = camera ? dynamic_cast<Pattern*>(PickElement(pos, PickCloth, region, camera)) : nullptr;
    if (!hit) {
        hover.pattern = nullptr;
        pickedPattern = nullptr;
        return true;
    }
    pickedPattern = hit;
    // The dialog opens only when the press meets the pattern that the last hover marked; a press
    // on another pattern places nothing and drops the pick.
    if (hit == hover.pattern) {
        DialogCreateButtonHeadHole dialog(kind == ButtonKind);
        if (dialog.exec() == 1) {
            // The dialog's own event loop may have painted the other views:
            // the picks need the 3D view's context again.
            MainFrameBase* frame = MainFrame();
            View3DBase* view = frame ? frame->GetView3D() : nullptr;
            if (auto* widget = view ? dynamic_cast<QOpenGLWidget*>(static_cast<QWidget*>(view->GetWidget())) : nullptr)
                widget->makeCurrent();
            PlaceButtons(dialog.LayerCount(), pos);
        }
    } else {
        pickedPattern = nullptr;
    }
    cursor = kCursor;
    return true;
}

bool AvatarWindowButtonCreateAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseMove(pos, shift, ctrl, cursor);
    if (handled) return r;
    handled = true;
    PickHover(pos);
    cursor = kCursor;
    return true;
}

bool AvatarWindowButtonCreateAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseRelease(pos, points, cursor);
    if (handled) return r;
    handled = true;
    return true;
}

// Works in two steps: GL selection, with the triangle's index as its name, finds the triangles
// near the cursor, and an exact ray test then keeps those really crossed. Hits of all patterns
// share rayHits, so the caller clears it once, before the first pattern. The camera must not be
// null.
void AvatarWindowButtonCreateAction::CollectRayHits(Pattern* pattern, int x, int y, const Vector3& eye,
                                                    const Vector3& dir)
{
    const int32_t* corners = pattern->GetTriangleIndices();
    const Vector3* v = pattern->vertices.get();
    const uint32_t triangles = pattern->GetTriangleCount();
    const uint32_t vertexCount = pattern->Mesh3D::vertexCount;
    if (!corners || !v) return;
    camera->BeginSelectionPick(x, y, 2, 2, selectionBuffer);
    for (uint32_t t = 0; t < triangles; ++t) {
        // GL allows no name change between glBegin and glEnd, so each triangle gets its own pair.
        glLoadName(t);
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = uint32_t(corners[3 * size_t(t) + size_t(k)]);
            if (i < vertexCount) glVertex3f(v[i].x, v[i].y, v[i].z);
        }
        glEnd();
    }
    const int count = Camera::EndSelectionPick();
    const Mesh2D& flat = *pattern;
    ForEachButtonPickName(count, selectionBuffer, [&](uint32_t t) {
        if (t >= triangles) return;
        uint32_t c[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = uint32_t(corners[3 * size_t(t) + size_t(k)]);
            if (c[k] >= vertexCount) return;
        }
        float u = 0.0f, w = 0.0f, along = 0.0f;
        if (!v[c[0]].IntersectRayTriangle(v[c[1]], v[c[2]], eye, dir, u, w, along)) return;
        // One crossing of a layer: a ray through a shared edge or corner
        // meets every triangle around it at one distance.
        for (const auto& h : rayHits)
            if (h.first.pattern == pattern && std::fabs(h.second - along) < 0.01f) return;
        ParametricPoint point;
        const float weights[3] = {1.0f - u - w, u, w};
        // Set is used where the flat mesh has the triangle too: for t = 4, its last corner is
        // entry 14. Otherwise the fields are filled directly.
        if (3 * size_t(t) + 2 < flat.triangles.size())
            point.Set(pattern, int32_t(t), weights);
        else {
            point.pattern = pattern;
            point.triangle = int32_t(t);
            std::copy(weights, weights + 3, point.weights);
        }
        // After every hit not farther: ties keep their order of arrival.
        auto at = std::find_if(rayHits.begin(), rayHits.end(),
                               [along](const std::pair<ParametricPoint, float>& h) { return h.second > along; });
        // PlaceButtons relies on this order to measure the gaps and to take the nearest layers.
        rayHits.insert(at, {point, along});
    });
}

// Finds the patterns near the cursor, collects where the eye ray crosses them, keeps the front
// stack of close layers and makes one button or hole through them. The attachment points and the
// facing flags are the input for both kinds.
void AvatarWindowButtonCreateAction::PlaceButtons(int layerCount, const Vector2& cursor)
{
    if (!camera) return;
    Vector3 eye, dir;
    EyeRay(*camera, cursor, eye, dir);
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    // A trim needs a layer and a style: without them there is nothing to
    // make, and the user is told rather than left guessing.
    ButtonHeadStyle* headStyle = kind == ButtonKind ? CurrentButtonHeadStyle() : nullptr;
    ButtonHoleStyle* holeStyle = kind == ButtonKind ? nullptr : CurrentButtonHoleStyle();
    if (layerCount < 1) {
        ShowMessageBox(ButtonToolText("Choose at least one layer."));
        return;
    }
    if (!headStyle && !holeStyle) {
        ShowMessageBox(ButtonToolText("Choose a button style first."));
        return;
    }

    const int x = int(cursor.x);
    // Cursor rows count from the top and GL's from the bottom: in a viewport 600 high, row 100
    // becomes 500.
    const int y = camera->viewport[3] - int(cursor.y);
    candidates.clear();
    const float region[2] = {2.0f, 2.0f};
    // Every layer counts, the ones turned away from the eye too.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const int count = RenderForPicking(x, y, PickCloth, region, camera);
    ForEachButtonPickName(count, selectionBuffer, [&](uint32_t name) {
        auto* pattern = dynamic_cast<Pattern*>(FindElementById(name));
        // Button heads and pipings can be picked as patterns too, but they do not count as layers
        // to attach to.
        if (!pattern || dynamic_cast<ButtonHead*>(pattern) || dynamic_cast<PipingPattern*>(pattern)) return;
        if (std::find(candidates.begin(), candidates.end(), pattern) == candidates.end())
            candidates.push_back(pattern);
    });
    rayHits.clear();
    // CollectRayHits overwrites selectionBuffer, so the names had to be turned into candidates
    // first. The attributes are popped after it, as its own picks need culling off as well.
    for (Pattern* pattern : candidates) CollectRayHits(pattern, x, y, eye, dir);
    glPopAttrib();
    candidates.clear();
    if (rayHits.empty()) return;

    // The stack ends at the first gap wider than kLayerGap, so cloth farther behind is left out.
    // Hits at d, d + kLayerGap / 2 and d + 3 * kLayerGap give a stack of 2, and a request for 3
    // layers then gets 2.
    size_t stack = 1;
    while (stack < rayHits.size() && rayHits[stack].second - rayHits[stack - 1].second <= kLayerGap) ++stack;
    const size_t n = std::min(size_t(layerCount), stack);
    attachmentPoints.clear();
    backFacing.clear();
    for (size_t i = 0; i < n; ++i) {
        const ParametricPoint& p = rayHits[i].first;
        attachmentPoints.push_back(p);
        const int32_t* corners = p.pattern->GetTriangleIndices();
        const Vector3* v = p.pattern->vertices.get();
        const size_t at = 3 * size_t(p.triangle);
        const Vector3& a = v[corners[at]];
        Vector3 normal = (v[corners[at + 1]] - a).Cross(v[corners[at + 2]] - a);
        const float length = normal.Length();
        // A triangle with almost no area has no usable normal; a fixed one avoids dividing by a
        // length near zero.
        normal = length < 1e-5f ? Vector3(1.0f, 0.0f, 0.0f) : normal / length;
        // Entry i belongs to attachment point i. With dir (0, 0, -1), a normal of (0, 0, 1) gives
        // a product of -1 and the flag 0, facing the eye; an edge-on triangle gives 0 and the flag
        // 1.
        backFacing.push_back(normal.Dot(dir) >= 0.0f ? 1 : 0);
    }
    rayHits.clear();

    if (headStyle) {
        PatternEditor* editor = DocumentEditorOfStore();
        if (!editor) return;
        auto* head = new ButtonHead(headStyle, attachmentPoints, backFacing);
        // A folded pattern can hold several of the attachment points, so the search keeps the head
        // from entering one list twice.
        for (const ParametricPoint& p : attachmentPoints)
            if (std::find(p.pattern->buttons.begin(), p.pattern->buttons.end(), head) == p.pattern->buttons.end())
                p.pattern->buttons.push_back(head);
        head->RebuildTacks();
        ClothItems items;
        items.patterns.push_back(head);
        editor->ChangePatternsWithUndo(items, FabricLibrary(), SewingStylePropertyLibrary(), {});
    } else {
        if (!Editing()) return;
        // The hole hands itself to the pattern editor as a print.
        new ButtonHole(holeStyle, attachmentPoints, backFacing);
    }
    if (MainFrameBase* frame = MainFrame()) frame->RefreshSelectionViews(nullptr);
}

} // namespace Sartorine
