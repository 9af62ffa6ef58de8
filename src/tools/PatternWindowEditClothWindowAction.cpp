/*
 * Selects or pins cloth particles in the pattern window, either by a click on one particle or by a
 * box or lasso. Mouse moves look for a particle under the cursor and leave the result in the
 * tool's hover flag and in the pattern's hoverFlag and hoveredVertex. A press reads these to
 * decide between picking that particle and starting the band, and the release applies the band as
 * the modifier keys ask. Selection changes are compared as snapshots taken before and after, and
 * go to the editor as undo steps when they differ.
 */
#include "tools/PatternWindowEditClothWindowAction.h"

#include "cloth/ClothController.h"
#include "core/Element.h"
#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "core/ViewControlSettings.h"
#include "core/frame/AvatarWindowAction.h"
#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "sewing/Pin.h"
#include "tools/AvatarWindowPickingBase.h"
#include "undo/UnReSelection.h"
#include "view/ViewSession.h"

#include <GL/glew.h>

#include <QOpenGLContext>

#include <cfloat>

namespace Sartorine {

namespace {

constexpr int kPickRegion = 8;       // pixels of the hover pick
constexpr float kClothHoverPixels = 6.0f; // the particle lies this near the cursor
constexpr float kCrowdPixels = 20.0f; // a runner-up this near makes the pick ambiguous
constexpr int kMeshLines = 2;         // display flag of the particle display
constexpr int kPinDrawCode = 10, kSelectDrawCode = 9, kOtherDrawCode = 3;

// Cursor codes of the pattern window's table: the plain image of each row;
// the row's Ctrl, Shift and both images follow as +2, +3 and +1.
constexpr int kCursorHoverPin = 83, kCursorHoverSelect = 71;
constexpr int kCursorPinLasso = 79, kCursorPinBox = 75;
constexpr int kCursorSelectLasso = 67, kCursorSelectBox = 63;

void CollectSelection(std::vector<SelectionSnapshot>& out)
{
    // Cleared first, so without a store both snapshots of a comparison are empty and count as the
    // same.
    out.clear();
    if (GarmentStore* store = DocumentStore()) store->CollectSelection(out);
}

} // namespace

PatternWindowEditClothWindowAction::PatternWindowEditClothWindowAction(bool lasso, int32_t mode,
                                                                       Camera* viewCamera,
                                                                       PatternEditor* owner)
    : band(lasso ? SelectingTool3D::Lasso : SelectingTool3D::Box), pinMode(mode),
      camera(viewCamera), editor(owner)
{
}

// A hovered particle outranks the band's shape, because a press would then pick it. The test for
// both keys must come first, as the single tests would match too. Pinning by lasso with Ctrl held
// gives 79 + 2 = 81.
int PatternWindowEditClothWindowAction::CursorCode() const
{
    const bool pin = pinMode == PinParticles;
    int base = 0;
    if (hover)
        base = pin ? kCursorHoverPin : kCursorHoverSelect;
    else if (pin)
        base = band.IsLasso() ? kCursorPinLasso : kCursorPinBox;
    else
        base = band.IsLasso() ? kCursorSelectLasso : kCursorSelectBox;
    if (shiftHeld && ctrlHeld) return base + 1;
    if (ctrlHeld) return base + 2;
    if (shiftHeld) return base + 3;
    return base;
}

void PatternWindowEditClothWindowAction::MousePress(const Vector2& point, bool doubleClick,
                                                    unsigned keys, int& cursor)
{
    // 1.
    shiftHeld = (keys & unsigned(ViewKeyShift)) != 0;
    ctrlHeld = (keys & unsigned(ViewKeyCtrl)) != 0;
    // 2. A plain press deselects everything as one step.
    std::vector<SelectionSnapshot> after;
    // With a modifier or on a double click the selection stays; it is still read into after,
    // because step 4 judges the band by its first element.
    if (!shiftHeld && !ctrlHeld && !doubleClick) {
        std::vector<SelectionSnapshot> before;
        CollectSelection(before);
        if (GarmentStore* store = DocumentStore()) store->DeselectAll();
        CollectSelection(after);
        // Without a change there is nothing to undo, and without an editor nowhere to record it;
        // the object browser is then refreshed if something is still selected.
        if (IsSameSelection(before, after) || !editor) {
            MainFrameBase* frame = MainFrame();
            Element* first = after.empty() ? nullptr : after.front().GetElement();
            if (frame && first) frame->RefreshObjectBrowser(first);
        } else {
            editor->AddUndo(new UnReSelection(editor, before, after));
        }
    } else {
        CollectSelection(after);
    }
    ClothController* cloth = SessionCloth();
    // 3. A press on the hovered particle picks it.
    if (hover) {
        // HoverParticle clears the flags of the patterns before it sets one, so the first flagged
        // pattern is the hovered one.
        Pattern* hovered = nullptr;
        if (editor)
            for (Pattern* p : editor->patterns)
                if (p && p->hoverFlag) {
                    hovered = p;
                    break;
                }
        if (!hovered || !camera) return;
        const Matrix4 c = InvertRigidMatrix4(camera->localMatrix);
        const float eyeZ = c[14];
        // The 2D pick reads the vertex under x and y of its first point: the
        // point itself, not the eye of the ray through it, which lies over
        // the view's centre.
        const Vector3 at(point.x, point.y, eyeZ);
        if (pinMode == SelectParticles) {
            // WorldToWindow counts y from the bottom while EyeRay is given it from the top, hence
            // the flip by the viewport height.
            const Vector2 w = camera->WorldToWindow(Vector3(point.x, point.y, 1.0f));
            Vector3 eye, dir;
            AvatarWindowPickingBase::EyeRay(*camera, Vector2(w.x, float(camera->viewport[3]) - w.y),
                                            eye, dir);
            // Snapshots are taken anew, so a plain press that drops an old selection and picks a
            // particle leaves two undo steps: the deselection and the pick.
            std::vector<SelectionSnapshot> before;
            CollectSelection(before);
            hovered->SelectByPick(at, dir, doubleClick, false);
            CollectSelection(after);
            if (editor && !IsSameSelection(before, after))
                editor->AddUndo(new UnReSelection(editor, before, after));
        } else if (cloth) {
            // A double click does not advance the counter, so it works under the number its first
            // click set.
            if (!doubleClick) PinGroupCounter += 1;
            hovered->SelectByPick(at, Vector3(0.0f, 0.0f, -1.0f), doubleClick, false);
        }
        return;
    }
    // 4. Otherwise the band starts, unless the selection is of the other
    // kind.
    Element* first = after.empty() ? nullptr : after.front().GetElement();
    // An empty selection fits both modes. The test matters mostly for presses with Shift or Ctrl,
    // which keep the old selection: a selected pin refuses a selecting band, and a selected
    // pattern refuses a pinning one.
    const bool fits = !first || (pinMode == SelectParticles && dynamic_cast<Pattern*>(first)) ||
                      (pinMode == PinParticles && dynamic_cast<Pin*>(first));
    if (!fits) return;
    // A plain band starts afresh, whereas with Shift or Ctrl held the marked particles stay for
    // the release to change.
    if (!shiftHeld && !ctrlHeld && cloth) {
        cloth->ClearClothSelection();
        PinGroupCounter += 1;
    }
    // The earlier returns leave the caller's cursor as it was.
    band.Start(point);
    cursor = CursorCode();
}

bool PatternWindowEditClothWindowAction::MouseMove(const Vector2& point, bool anyButtonHeld,
                                                   unsigned /*keys*/, int& cursor,
                                                   bool& /*editorFlag*/)
{
    // 1.
    band.Drag(point);
    // 2.
    if (!anyButtonHeld) {
        // While a button is down the keys stay as the press saw them, so letting go of Shift in
        // the middle of a drag does not change what the release does.
        shiftHeld = (HeldKeyState & ViewKeyShift) != 0;
        ctrlHeld = (HeldKeyState & ViewKeyCtrl) != 0;
    }
    // 3. The cursor after the hover pick, so that it shows this point's
    // state rather than the last one's.
    const bool redraw = HoverParticle(point);
    cursor = CursorCode();
    return redraw;
}

// Narrows the search in stages: the pattern by a GL pick, its nearest vertex by distance, then
// tests that can reject that vertex. The result tells the caller whether to redraw.
bool PatternWindowEditClothWindowAction::HoverParticle(const Vector2& point)
{
    // 1.
    if (!editor || !camera) {
        hover = false;
        return false;
    }
    const Vector2 w = camera->WorldToWindow(Vector3(point.x, point.y, 1.0f));
    // 2. The pattern under the cursor, nearest first.
    int picked = -1;
    // The GL pick needs a current context; without one picked stays -1 and nothing is hovered.
    if (QOpenGLContext::currentContext()) {
        camera->BeginSelectionPick(int(w.x), int(w.y), kPickRegion, kPickRegion, selectionBuffer);
        editor->DrawPatternsForPicking();
        picked = Camera::NearestSelectionHit(Camera::EndSelectionPick(), selectionBuffer);
    }
    // 3.
    hover = false;
    for (Pattern* p : editor->patterns)
        if (p) p->hoverFlag = 0;
    // The picked name serves as an index into editor->patterns, so it is checked against the list
    // before use.
    if (picked < 0 || size_t(picked) >= editor->patterns.size()) return true;
    Pattern* pattern = editor->patterns[size_t(picked)];
    if (!pattern || !pattern->active) return true;
    // 4. The nearest vertex, and the one it displaced in the scan.
    const std::vector<Vector2>& positions = pattern->Mesh2D::positions;
    if (positions.empty()) return false;
    int nearest = -1, runnerUp = -1;
    float nearestDistance = FLT_MAX;
    for (size_t i = 0; i < positions.size(); ++i) {
        const float d = (positions[i] - point).Length();
        if (d < nearestDistance) {
            // The old nearest must be saved before it is overwritten. Distances of 9, 4 and 6 give
            // vertex 1 as nearest and vertex 0 as runner-up; the third does not enter, since it
            // displaced nothing.
            runnerUp = nearest;
            nearest = int(i);
            nearestDistance = d;
        }
    }
    // 5.
    const auto pixelsFromCursor = [&](int vertex) {
        const Vector2& p = positions[size_t(vertex)];
        return (camera->WorldToWindow(Vector3(p.x, p.y, 1.0f)) - w).Length();
    };
    if (pixelsFromCursor(nearest) > kClothHoverPixels) return true;
    // A nearest vertex 4 pixels away is turned down if the runner-up is at 15 and accepted if it
    // is at 25.
    if (runnerUp >= 0 && pixelsFromCursor(runnerUp) <= kCrowdPixels) return true;
    // A vertex whose pin is attached cannot be hovered, and so not clicked; one with an unattached
    // pin can.
    if (pattern->IsVertexPinned(uint32_t(nearest))) {
        const Pin* pin = pattern->FindPinAtVertex(nearest);
        if (pin && pin->attached) return true;
    }
    // 6.
    if (!AvatarWindowAction::IsToolDrag()) {
        hover = true;
        pattern->hoverFlag = 1;
        pattern->hoveredVertex = nearest;
    }
    return true;
}

// Files the points under the cloth's own pattern index, not the editor's order, so the keys the
// band returns can go straight to the cloth's pin calls and look up patternsByIndex. The two lists
// are members and keep their length between calls, which is why stale entries are emptied first.
void PatternWindowEditClothWindowAction::CollectParticlesInBand(
    ClothController& cloth, int checkLine, std::set<SelectingTool3D::PointKey>& out)
{
    for (auto& points : pointsByIndex) points.clear();
    std::fill(patternsByIndex.begin(), patternsByIndex.end(), nullptr);
    if (editor) {
        for (Pattern* p : editor->patterns) {
            // Patterns skipped here contribute no points, so the band passes over them even where
            // it covers them.
            if (!p || dynamic_cast<CurvedPattern*>(p) || !p->active || !p->IsInClothController())
                continue;
            const int index = cloth.IndexOfPattern(p);
            if (index < 0) {
                stAssert(false, "PatternWindowEditClothWindowAction", checkLine);
                continue;
            }
            // Both lists grow together and must stay equally long, as one size check serves both.
            // Index 4 in lists of 2 makes them 5 long and leaves gaps with no points and a null
            // pattern.
            if (size_t(index) >= pointsByIndex.size()) {
                pointsByIndex.resize(size_t(index) + 1);
                patternsByIndex.resize(size_t(index) + 1, nullptr);
            }
            pointsByIndex[size_t(index)] = p->Mesh2D::positions;
            patternsByIndex[size_t(index)] = p;
        }
    }
    band.SelectPoints(pointsByIndex, out);
}

void PatternWindowEditClothWindowAction::MouseRelease(const Vector2& /*point*/,
                                                      const Vector2& /*drag*/)
{
    // 1.
    if (band.IsEmpty()) return;
    band.UpdateBoxPolygon();
    ClothController* cloth = SessionCloth();
    std::set<SelectingTool3D::PointKey> inside;
    if (cloth && pinMode == PinParticles) {
        // 2.
        CollectParticlesInBand(*cloth, 276, inside);
        // Shift and Ctrl together act like no key at all; this case comes first because the single
        // tests below would catch it.
        if (shiftHeld && ctrlHeld)
            cloth->CreatePinsForSelection(inside);
        else if (shiftHeld)
            cloth->TogglePinsForSelection(inside);
        else if (ctrlHeld)
            cloth->RemovePinsOfSelection(inside);
        else
            cloth->CreatePinsForSelection(inside);
    } else if (cloth) {
        // 3. Pinned particles are never selected; each pattern's share goes
        // in as one set (marking is per vertex, so the result is the same).
        std::vector<SelectionSnapshot> before, after;
        CollectSelection(before);
        CollectParticlesInBand(*cloth, 233, inside);
        std::set<uint32_t> vertices;
        auto pending = inside.begin();
        // Relies on the set being ordered by pattern index first: keys (2, 5), (2, 9) and (4, 1)
        // are handled as two runs, one for pattern 2 and one for pattern 4.
        while (pending != inside.end()) {
            const int index = pending->first;
            vertices.clear();
            // The iterator moves on past pinned vertices too, otherwise the loop would not end.
            // The vertices of a run arrive in ascending order, which makes the end a good
            // insertion hint.
            for (; pending != inside.end() && pending->first == index; ++pending)
                if (!cloth->IsVertexPinned(*pending)) vertices.insert(vertices.end(), pending->second);
            Pattern* pattern = patternsByIndex[size_t(index)];
            if (!pattern || vertices.empty()) continue;
            // Shift and Ctrl cancel each other here as well and fall through to marking. A plain
            // press has already cleared the cloth selection, so marking then replaces it, while
            // with both keys held it adds to it.
            if (ctrlHeld && !shiftHeld)
                pattern->UnmarkParticles(vertices);
            else if (shiftHeld && !ctrlHeld)
                pattern->ToggleParticles(vertices);
            else
                pattern->MarkParticles(vertices);
        }
        CollectSelection(after);
        // One undo step covers the whole band, however many patterns it touched.
        if (editor && !IsSameSelection(before, after))
            editor->AddUndo(new UnReSelection(editor, before, after));
    }
    // 4.
    band.Clear();
}

// Lets the cursor follow the modifiers while the mouse rests. During a tool drag they keep their
// values, for the same reason as in MouseMove.
void PatternWindowEditClothWindowAction::KeyChanged(int& cursor)
{
    if (!AvatarWindowAction::IsToolDrag()) {
        shiftHeld = (HeldKeyState & ViewKeyShift) != 0;
        ctrlHeld = (HeldKeyState & ViewKeyCtrl) != 0;
    }
    cursor = CursorCode();
}

void PatternWindowEditClothWindowAction::KeyPress(int /*key*/, int& cursor) { KeyChanged(cursor); }
void PatternWindowEditClothWindowAction::KeyRelease(int /*key*/, int& cursor) { KeyChanged(cursor); }

void PatternWindowEditClothWindowAction::Draw()
{
    if (!editor || !camera) return;
    ClothController* cloth = SessionCloth();
    // 1.
    const int inCloth = pinMode == PinParticles ? kPinDrawCode : kSelectDrawCode;
    for (Pattern* p : editor->patterns) {
        if (!p) continue;
        // Without a cloth, or for a pattern that is not in it, the other draw code is used, so
        // such patterns do not get the tool's own.
        const bool listed = cloth && p->IsInClothController();
        // The mesh lines are added for this call alone; the editor's own display flags are not
        // changed.
        p->Draw(editor->displayFlags | kMeshLines, editor->syncFlag,
                listed ? inCloth : kOtherDrawCode, *camera);
    }
    // 2.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    // With lighting on, the band's plain colours would not come out as given. The push and pop
    // around it give the caller back its lighting switch and current colour.
    glDisable(GL_LIGHTING);
    if (pinMode == PinParticles)
        band.Draw(Vector3(0.8f, 0.0f, 0.0f), Vector3(0.2f, 0.0f, 0.0f));
    else
        band.Draw(Vector3(0.8f, 0.8f, 0.8f), Vector3(0.2f, 0.2f, 0.2f));
    glPopAttrib();
    // 3.
    for (Pattern* p : editor->patterns)
        if (p && !p->selectedParticles.empty()) p->DrawSelectedParticles();
    // 4.
    editor->DrawPickedPatternVertices();
}

} // namespace Sartorine
