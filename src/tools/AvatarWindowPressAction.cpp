// The seam press tool: the choice of patterns, the press through the garment
// and its blink.
#include <GL/glew.h>

#include "tools/AvatarWindowPressAction.h"

#include "cloth/ClothController.h"
#include "core/PerfCounter.h"
#include "core/ViewControlSettings.h"
#include "core/frame/View3DBase.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "scene/ColorScheme.h"
#include "view/ViewSession.h"

#include <QKeyEvent>

#include <algorithm>

namespace Sartorine {

namespace {

// Ticks divided by ticks per second. BlinkShowsSeams uses differences of this value and never its
// absolute size.
double PressClockSeconds() { return double(PerfCounter::Now()) / double(PerfCounter::Frequency()); }

// Compares addresses only and never reads through p, so a remembered pointer that is no longer in
// the garment's list gives false before the overlay touches it. Null gives false too.
bool PressIsGarmentPattern(const ClothController& cloth, const Pattern* p)
{
    return p && std::find(cloth.patterns.begin(), cloth.patterns.end(), p) != cloth.patterns.end();
}

} // namespace

AvatarWindowPressAction::AvatarWindowPressAction(Camera* viewCamera, SceneGraph* scene)
    : AvatarWindowCameraAction(viewCamera), AvatarWindowPickingBase(scene)
{
    capturedPatternIndex = capturedParticleIndex = handleId = -1;
    ApplyToolRenderMode();
}

void AvatarWindowPressAction::Reset()
{
    firstPattern = hoveredPattern = nullptr;
    blinkRestart = false;
    ApplyToolRenderMode();
}

// Stores one flag per slot of the garment's list, null slots included as 0, so that entry i always
// belongs to patterns[i] when the flags go back. Each call needs its RestorePatternFlags before
// the next one: a second call in between would record the first pattern's 0 as its real value.
// With no first pattern it only records.
void AvatarWindowPressAction::HideFirstPattern()
{
    keptShown.clear();
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    for (Pattern* p : cloth->patterns) {
        keptShown.push_back(p ? p->shownIn3D : 0);
        if (p && p == firstPattern) {
            p->shownIn3D = 0;
            // The pattern and its render shape each carry a visibility flag, so both are switched
            // off here and both are written on restore.
            if (MatShape* render = p->GetRenderShape()) render->shown = false;
        }
    }
}

// Puts the flags back by index, which holds only while the pattern list keeps its order between
// the two calls. The smaller of the two sizes bounds the loop if the lengths differ. Every render
// shape is rewritten, not just the hidden one: a kept 0 gives false, any other value true.
void AvatarWindowPressAction::RestorePatternFlags()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    const size_t n = std::min(keptShown.size(), cloth->patterns.size());
    for (size_t i = 0; i < n; ++i) {
        Pattern* p = cloth->patterns[i];
        if (!p) continue;
        p->shownIn3D = keptShown[i];
        if (MatShape* render = p->GetRenderShape()) render->shown = keptShown[i] != 0;
    }
}

// Picks with the first pattern out of the way, so that a click can reach a pattern lying behind
// it. The flags are put back before the result is looked at, so no path leaves the pattern hidden.
Pattern* AvatarWindowPressAction::PickPattern(const Vector2& pos)
{
    if (!camera) return nullptr;
    HideFirstPattern();
    const float region[2] = {kPickRegion, kPickRegion};
    Element* picked = PickElement(pos, PickCloth | PickAvatar, region, camera);
    RestorePatternFlags();
    // The pick mask also admits the avatar; whatever is not a Pattern becomes null here and counts
    // as a miss for the callers.
    return dynamic_cast<Pattern*>(picked);
}

// Runs from MouseRelease or KeyRelease once a first and at least one chosen pattern exist. Without
// a garment it returns early and the choice stays as it was.
void AvatarWindowPressAction::Apply()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    PatternList chosen;
    for (Pattern* p : chosenPatterns) chosen.push_back(p);
    cloth->SetSeamFoldsFromShape(firstPattern, chosen, pressedPairs);
    // Only a request: the start time is taken when the overlay next asks for the blink, so time
    // spent between the press and that frame does not shorten it.
    blinkRestart = true;
    firstPattern = nullptr;
    chosenPatterns.clear();
}

// Advances the choice by one step. For example, a press on A makes it the first pattern, a move
// over B, sewn to A, sets the hover, and a press there adds B to the chosen list, ready for the
// release. A press on empty space drops the whole choice.
bool AvatarWindowPressAction::MousePress(const Vector2& pos, const Points& points, bool doubleClick,
                                         bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    // When the navigation has taken the event, the choice and a running blink must stay untouched,
    // hence the return before any change.
    if (handled) return r;
    // A new press ends the blink.
    pressedPairs.elements.clear();
    Pattern* p = PickPattern(pos);
    if (!p) {
        hoveredPattern = firstPattern = nullptr;
        chosenPatterns.clear();
        return true;
    }
    if (!firstPattern) {
        firstPattern = p;
    } else if (hoveredPattern) {
        chosenPatterns.push_back(p);
    } else {
        // Not on a pattern sewn to the first: the choice starts over.
        firstPattern = nullptr;
        chosenPatterns.clear();
    }
    // The hover must be earned again by a mouse move. A further press without one finds it null
    // and falls into the branch that starts over.
    hoveredPattern = nullptr;
    handled = true;
    return true;
}

bool AvatarWindowPressAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseMove(pos, shift, ctrl, cursor);
    if (handled) return r;
    handled = true;
    Pattern* p = PickPattern(pos);
    if (firstPattern) {
        ClothController* cloth = SessionCloth();
        // Before the first choice any pattern may be hovered; afterwards only one sewn to the
        // first. MousePress reads this result as its permission to add a pattern.
        hoveredPattern = cloth && p && cloth->AreSewnTogether(firstPattern, p) ? p : nullptr;
    } else {
        hoveredPattern = p;
    }
    cursor = kCursor;
    return true;
}

bool AvatarWindowPressAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseRelease(pos, points, cursor);
    if (handled) return r;
    // The release of the very first click finds the chosen list empty and does nothing. With Shift
    // down the list is left to grow, and KeyRelease applies it.
    if (firstPattern && !chosenPatterns.empty() && (HeldKeyState & ViewKeyShift) == 0) Apply();
    handled = true;
    return true;
}

bool AvatarWindowPressAction::KeyRelease(QKeyEvent* event, int& cursor)
{
    AvatarWindowAction::KeyRelease(event, cursor);
    if (event && event->key() == Qt::Key_Shift && firstPattern && !chosenPatterns.empty()) {
        Apply();
        return true;
    }
    return false;
}

void AvatarWindowPressAction::DrawScene(View3DBase* view, int width, int height)
{
    if (!view) return;
    HideFirstPattern();
    view->RenderScene(unsigned(width), unsigned(height), false);
    RestorePatternFlags();
}

// Answers for the current frame and also moves the blink on, so it changes state: it takes the
// start time on the first call after a press and empties the list at the end, which makes
// NeedsRedraw false.
bool AvatarWindowPressAction::BlinkShowsSeams()
{
    if (pressedPairs.empty()) return false;
    double elapsed = 0.0;
    if (blinkRestart) {
        blinkStart = PressClockSeconds();
        blinkRestart = false;
    } else {
        elapsed = PressClockSeconds() - blinkStart;
    }
    if (elapsed > kBlinkEnd) {
        pressedPairs.elements.clear();
        return false;
    }
    // At 0.1 s the seams show, at 0.3 s they are hidden, at 0.7 s they show again, and at 1.2 s
    // the check above has already ended the blink. Exactly 0.2 and 0.5 count as hidden.
    return elapsed < kBlinkShown || elapsed > kBlinkHidden;
}

void AvatarWindowPressAction::DrawOverlay()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    // 1. The pressed seams, blinking.
    if (BlinkShowsSeams()) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glUseProgram(0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_LIGHTING);
        for (SeamLinePair* pair : pressedPairs) {
            if (!pair) continue;
            pair->firstLine.DrawOnPattern3D(2, true);
            pair->secondLine.DrawOnPattern3D(2, true);
        }
        glPopAttrib();
    }
    // 2. The first pattern's outline: the scene left its cloth out.
    if (PressIsGarmentPattern(*cloth, firstPattern)) {
        if (MatShape* render = firstPattern->GetRenderShape()) {
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glUseProgram(0);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDisable(GL_LIGHTING);
            glLineWidth(2.0f);
            if (render->shape) firstPattern->DrawSelectionOutline3D(true);
            glPopAttrib();
        }
    }
    // 3. The chosen patterns filled green, once there are two or more.
    if (chosenPatterns.size() >= 2) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glUseProgram(0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative offsets pull the fill towards the viewer, so it does not fight for depth with
        // the same cloth surface already drawn by the scene.
        glPolygonOffset(-2.5f, -10.0f);
        glColor4f(0.1f, 1.0f, 0.1f, 0.5f);
        // Walks the garment's own list and matches by address, so only pointers found in the
        // garment are used for drawing.
        for (Pattern* p : cloth->patterns)
            for (Pattern* chosen : chosenPatterns)
                if (p && p == chosen)
                    if (MatShape* render = p->GetRenderShape()) render->DrawPlainGeometry(false);
        glPopAttrib();
    }
    // 4. The hovered pattern's wireframe.
    if (PressIsGarmentPattern(*cloth, hoveredPattern)) {
        if (MatShape* render = hoveredPattern->GetRenderShape()) {
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glUseProgram(0);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glEnable(GL_POLYGON_OFFSET_LINE);
            // Slightly stronger than the offset of the green fill, so the wireframe stays in front
            // when a hovered pattern is also filled. It needs the LINE variant of the offset
            // because the polygons are drawn as lines.
            glPolygonOffset(-2.6f, -11.0f);
            glColor4f(HighlightColor.x, HighlightColor.y, HighlightColor.z, 0.5f);
            render->DrawPlainGeometry(false);
            glPopAttrib();
        }
    }
}

} // namespace Sartorine
