// The sub-layer tool: linking two clicked patterns, flipping and selecting
// links, deleting the selected ones, and the drawing with the pending arrow.
#include <GL/glew.h>

#include "tools/SetSubLayerAction.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/Vector3.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "undo/UnReSubLayerRecords.h"

#include <algorithm>
#include <vector>

namespace Sartorine {

namespace {

constexpr float kShortArrow = 1e-5f;
// The display states of the tool's pattern drawing.
constexpr int kMarkedState = 8;
constexpr int kPlainState = 2;

// The order of the two patterns is ignored, so a link made the other way round also counts as a
// duplicate.
bool JoinsSamePatterns(const SubLayer& link, const Shape2D* a, const Shape2D* b)
{
    return (link.first == a && link.second == b) || (link.first == b && link.second == a);
}

} // namespace

// A null editor is kept after the check; the event and draw methods test for it before using it.
SetSubLayerAction::SetSubLayerAction(PatternEditor* owner) : editor(owner)
{
    if (!editor) stAssert(false, "SetSubLayerAction", 25);
}

SetSubLayerAction::~SetSubLayerAction() = default;

// A half width of 400 over an 800 pixel viewport turns n = 8 into 4 pattern units, so the reach on
// screen stays the same at every zoom. A viewport without width gives 0 instead of dividing by
// zero.
float SetSubLayerAction::Tolerance(const Camera& camera, float n)
{
    return camera.viewport[2] > 0 ? n * camera.halfWidth / float(camera.viewport[2]) : 0.0f;
}

// Reads the editor without a test, so callers must have returned already on a null one.
Pattern* SetSubLayerAction::PatternAt(const Vector2& point)
{
    return editor->patterns.PickPattern(point, Tolerance(editor->camera, kPickPixels), &editor->camera);
}

void SetSubLayerAction::MousePress(const Vector2& point, bool doubleClick, unsigned modifiers,
                                   int& cursorKind)
{
    (void)doubleClick, (void)modifiers;
    cursorKind = 0;
    currentPoint = point;
    if (!editor) return;
    const float tolerance = Tolerance(editor->camera, kPickPixels);
    // The links are tried only while no first pattern waits.
    if (firstPatternId == 0) {
        // Every link is deselected before the tests, so a press that misses them all also clears
        // the selection.
        for (SubLayer& link : editor->subLayers) link.selected = false;
        for (size_t i = 0; i < editor->subLayers.size(); ++i) {
            bool marker = false;
            SubLayer& link = editor->subLayers[i];
            // The first link hit in list order takes the press, and no pattern under it is looked
            // at.
            if (!link.HitTest(point, tolerance, false, editor->camera, marker)) continue;
            if (marker) {
                link.direction = !link.direction;
                // The undo step names the link by its index in the list and is added after the
                // flip.
                editor->AddUndo(new UnReToggleSubLayerDirection(editor, int32_t(i)));
            }
            firstPatternId = hoveredPatternId = 0;
            return;
        }
    }
    Pattern* hit = PatternAt(point);
    // Id 0 stands for no pattern. The waiting first pattern never counts as hovered, which the
    // test for a repeated click below relies on.
    hoveredPatternId = hit && int32_t(hit->id) != firstPatternId ? int32_t(hit->id) : 0;
    if (hit) {
        if (firstPatternId == 0) {
            firstPatternId = int32_t(hit->id);
            return;
        }
        // A second click on the waiting pattern itself leaves it waiting, rather than linking it
        // to itself or dropping it.
        if (hoveredPatternId == 0) return;
        // Only the id is kept between clicks, so the pattern is looked up again here. If the
        // lookup yields no Pattern, no link is made and the pending state is reset below.
        auto* first = dynamic_cast<Pattern*>(FindElementById(uint32_t(firstPatternId)));
        if (first && first != hit) {
            const bool linked = std::any_of(editor->subLayers.begin(), editor->subLayers.end(),
                                            [&](const SubLayer& l) { return JoinsSamePatterns(l, first, hit); });
            if (!linked) {
                // The list is copied before the new link goes in, because the undo step takes the
                // earlier state.
                std::vector<SubLayer> before = editor->subLayers;
                SubLayer link;
                link.first = hit;
                link.second = first;
                editor->subLayers.push_back(link);
                editor->AddUndo(new UnReChangeSubLayerList(editor, std::move(before)));
            }
        } else if (first == hit) {
            stAssert(false, "SetSubLayerAction", 123);
        }
    }
    // Reached after a new link, an already linked pair, a failed lookup or a click on empty space:
    // each ends the gesture.
    firstPatternId = hoveredPatternId = 0;
}

bool SetSubLayerAction::MouseMove(const Vector2& point, bool anyButtonDown, unsigned modifiers,
                                  int& cursorKind, bool& firstMove)
{
    (void)anyButtonDown, (void)modifiers, (void)firstMove;
    cursorKind = 0;
    // Kept even when nothing is hit, since Draw ends the pending arrow here while no second
    // pattern is hovered.
    currentPoint = point;
    if (!editor) return false;
    if (firstPatternId == 0) {
        // All hover flags are cleared first because the loop below returns at the first hit and
        // would leave later links marked.
        for (SubLayer& link : editor->subLayers) link.lineHovered = link.handleHovered = false;
        const float tolerance = Tolerance(editor->camera, kPickPixels);
        for (SubLayer& link : editor->subLayers) {
            bool marker = false;
            if (link.HitTest(point, tolerance, true, editor->camera, marker)) return true;
        }
    }
    Pattern* hit = PatternAt(point);
    hoveredPatternId = hit && int32_t(hit->id) != firstPatternId ? int32_t(hit->id) : 0;
    return true;
}

bool SetSubLayerAction::OnDelete()
{
    if (!editor) return true;
    // The copy serves both as the undo state and as the size to compare with: when nothing was
    // selected the sizes match and no empty step is added.
    std::vector<SubLayer> before = editor->subLayers;
    auto& links = editor->subLayers;
    links.erase(std::remove_if(links.begin(), links.end(), [](const SubLayer& l) { return l.selected; }),
                links.end());
    if (links.size() != before.size()) editor->AddUndo(new UnReChangeSubLayerList(editor, std::move(before)));
    return true;
}

void SetSubLayerAction::Draw()
{
    if (!editor) return;
    for (Pattern* p : editor->patterns) {
        if (!p) continue;
        const int32_t id = int32_t(p->id);
        // The test against 0 keeps a pattern whose id is 0 from being marked while no id is set.
        // The first pattern is drawn in red, the hovered one in green and the others in blue.
        if (id == firstPatternId && id != 0)
            p->Shape2D::Draw(kMarkedState, editor->displayFlags, Vector3(1, 0, 0), editor->toolMode);
        else if (id == hoveredPatternId && id != 0)
            p->Shape2D::Draw(kMarkedState, editor->displayFlags, Vector3(0, 1, 0), editor->toolMode);
        else
            p->Shape2D::Draw(kPlainState, editor->displayFlags, Vector3(0, 0, 1), editor->toolMode);
    }
    for (SubLayer& link : editor->subLayers) link.Draw(editor->camera);
    auto* first = firstPatternId ? dynamic_cast<Pattern*>(FindElementById(uint32_t(firstPatternId))) : nullptr;
    if (!first) return;
    // The box is refreshed before its centre is read, so the arrow starts from the pattern's
    // present place.
    first->UpdateBoundingBox(true);
    const Vector2 a = first->Box.Centre();
    Vector2 b = currentPoint;
    if (auto* hovered = hoveredPatternId ? dynamic_cast<Pattern*>(FindElementById(uint32_t(hoveredPatternId))) : nullptr) {
        hovered->UpdateBoundingBox(true);
        b = hovered->Box.Centre();
    }
    const Vector2 d = b - a;
    const float length = d.Length();
    // Guards the divisions by length below, for instance when the cursor lies on the centre. It
    // returns before the attributes are pushed, which keeps the GL stack balanced.
    if (length < kShortArrow) return;
    const float s = Tolerance(editor->camera, kArrowPixels);
    // Saves the enable flags, line width and colour changed below; the matrix has its own push and
    // pop.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f);
    glColor3f(0.9f, 0.1f, 0.1f);
    glBegin(GL_LINES);
    glVertex2f(a.x, a.y);
    glVertex2f(b.x, b.y);
    glEnd();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(a.x, a.y, 0.0f);
    // Turns the x axis along the arrow, so the head can be given in plain lengths: with length 100
    // and s 20 the tip is at (100, 0) and the base corners at (80, 10) and (80, -10).
    glRotatef(GetAngleDegrees2D(d.x / length, d.y / length), 0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(length, 0.0f);
    glVertex2f(length - s, s / 2.0f);
    glVertex2f(length - s, -s / 2.0f);
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

} // namespace Sartorine
