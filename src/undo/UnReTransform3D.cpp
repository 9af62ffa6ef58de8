/*
 * Undoes and redoes 3D moves and turns by applying the stored change to the live objects again,
 * forwards or backwards. The cloth records take their moved set in the constructor and hand it to
 * the current cloth controller on later calls; the avatar records act on their target list
 * directly. Undo and Redo call SwapSyncFlag first, then change the geometry and finally let the 3D
 * view update its pick centre. The controller is looked up anew for each use, so no record keeps a
 * pointer to it.
 */
#include "undo/UnReTransform3D.h"

#include "avatar/Pan.h"
#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "editor/Editor2D.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "sewing/Pin.h"

namespace Sartorine {

namespace {

// Null both without a current garment and when the garment is of another type, so callers test the
// result before use.
ClothController* CurrentCloth() { return dynamic_cast<ClothController*>(CurrentGarment()); }

View3DBase* View3DOf(Editor2D* editor)
{
    // A null editor, or one without a main frame, gives null, which RefreshPickCenter takes as
    // nothing to do.
    return editor && editor->mainFrame ? editor->mainFrame->GetView3D() : nullptr;
}

// The picking tool's pivot follows what moved.
void RefreshPickCenter(Editor2D* editor)
{
    if (View3DBase* view = View3DOf(editor)) view->UpdatePickCenter();
}

bool IsClothTarget(Element* e) { return dynamic_cast<Pattern*>(e) || dynamic_cast<Pin*>(e); }

// The top of the editor's parents: the scene root it hangs under.
Transformer* SceneRootOf(Editor2D* editor)
{
    // Stops at the node that has no parent, which is the editor itself when it hangs under
    // nothing; a null editor gives null.
    Transformer* node = editor;
    while (node && node->parent) node = node->parent;
    return node;
}

// Undo turns the second first; redo the first first. A single turn's redo
// uses the second angle, which equals the first.
template <class TurnOne>
void ApplyTurns(const TurnParameters& t, bool undoing, TurnOne&& turn)
{
    if (undoing) {
        // Turns about different axes do not commute, so the inverse runs backwards. A record of 90
        // degrees about the first axis and 30 about the second is undone by -30 about the second,
        // then -90 about the first.
        if (t.twoRotations) turn(t.secondAxis, -t.secondAngle);
        turn(t.firstAxis, -t.firstAngle);
    } else if (t.twoRotations) {
        turn(t.firstAxis, t.firstAngle);
        turn(t.secondAxis, t.secondAngle);
    } else {
        turn(t.firstAxis, t.secondAngle);
    }
}

TurnParameters OneTurn(const Vector3& axis, float angle, const Vector3& centre)
{
    // The values go in by position, in the field order of TurnParameters. Reordering fields of the
    // same type there would still compile, but would mix up axes, centre or angles.
    return {axis, axis, centre, angle, angle, false};
}

TurnParameters TwoTurns(const Vector3& firstAxis, const Vector3& secondAxis, float firstAngle,
                        float secondAngle, const Vector3& centre)
{
    return {firstAxis, secondAxis, centre, firstAngle, secondAngle, true};
}

} // namespace

// Fills one of the two containers and notes in byParticles which one; Apply and Turn later choose
// the particle or the pattern call by that flag. A pin is tested first, so particleMode and
// rotation have no effect on it.
void MovedCloth::Capture(ClothController& cloth, Element* target, bool particleMode, bool rotation)
{
    // Both are emptied, so a second capture leaves nothing behind from the first.
    patterns.clear();
    particles.clear();
    if (auto* pin = dynamic_cast<Pin*>(target)) {
        byParticles = true;
        pin->CollectParticlesToMove(particles);
    } else if (particleMode) {
        byParticles = true;
        if (rotation)
            cloth.CollectSelectedVertices(particles);
        else
            cloth.CollectParticlesToMove(particles);
    } else {
        byParticles = false;
        cloth.CollectSelectedPatterns(patterns);
    }
}

// ---- UnReTranslateCloth

UnReTranslateCloth::UnReTranslateCloth(Editor2D* editor, Element* target_,
                                       std::vector<Element*> selectedElements_, const Vector3& offset_,
                                       bool particleMode_)
    : UnReFunctionCloth(editor),
      target(target_),
      particleMode(particleMode_ ? 1 : 0),
      selectedElements(std::move(selectedElements_)),
      offset(offset_)
{
    ClothController* cloth = CurrentCloth();
    if (!cloth) {
        ST_ASSERT(false);
        return;
    }
    moved.Capture(*cloth, target, particleMode != 0, false);
    cloth->RefreshPipingsAfterMove();
    // The editor is needed only for the redraws; the capture above is complete by now.
    if (!editor || !editor->mainFrame) return;
    if (View2DBase* view = editor->mainFrame->GetView2D()) view->RequestRedraw();
    if (View3DBase* view = editor->mainFrame->GetView3D()) view->RequestRedraw(false);
}

void UnReTranslateCloth::Undo(Editor2D* editor)
{
    // Comes before Apply and its early returns, so it runs once for each undo or redo even if
    // nothing moves.
    SwapSyncFlag(editor);
    Apply(editor, -offset);
}

void UnReTranslateCloth::Redo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    Apply(editor, offset);
}

// Takes the signed move: for an offset of (10, 0, 0) Undo passes (-10, 0, 0) and Redo (10, 0, 0).
// selectedElements only decides whether there is anything to do and target is only checked for its
// kind; what moves comes from the captured set.
void UnReTranslateCloth::Apply(Editor2D* editor, const Vector3& by)
{
    if (selectedElements.empty()) return;
    ClothController* cloth = CurrentCloth();
    if (!cloth) {
        ST_ASSERT(false);
        return;
    }
    if (auto* pin = dynamic_cast<Pin*>(target)) {
        // A pin is accepted only while it has an owner pattern.
        if (!pin->OwnerPattern()) {
            ST_ASSERT(false);
            return;
        }
    } else if (!dynamic_cast<Pattern*>(target)) {
        ST_ASSERT(false);
        return;
    }
    if (moved.byParticles) {
        // The move drops welded partners from the set it is given.
        std::set<MovedCloth::Particle> particles = moved.particles;
        cloth->TranslateParticles(by, particles);
    } else {
        cloth->TranslatePatterns(by, moved.patterns);
    }
    cloth->RefreshPipingsAfterMove();
    RefreshPickCenter(editor);
}

// ---- UnReTranslateAvatar

UnReTranslateAvatar::UnReTranslateAvatar(Editor2D* editor, std::vector<Element*> targets_,
                                         const Vector3& startPosition)
    : UnReFunctionAvatar(editor), targets(std::move(targets_)), storedPosition(startPosition)
{
}

void UnReTranslateAvatar::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // Also keeps the division by the target count below from dividing by zero.
    if (targets.empty()) return;
    Vector3 mean;
    for (Element* e : targets) mean += e->GetPosition();
    mean /= float(targets.size());
    // All targets shift by the same vector, so their arrangement is kept. With a stored position
    // of (0, 0, 0) and a mean of (5, 0, 0) they move by (-5, 0, 0) and (5, 0, 0) is stored, which
    // the next call moves them back to. The member may change only after the loop, which reads it.
    for (Element* e : targets) e->Translate(storedPosition - mean, false);
    storedPosition = mean;
    RefreshPickCenter(editor);
}

// ---- UnReRotateCloth

UnReRotateCloth::UnReRotateCloth(Editor2D* editor, std::vector<Element*> targets_, const Vector3& axis,
                                 float angle, const Vector3& centre, bool particleMode_)
    : UnReFunctionCloth(editor),
      particleMode(particleMode_),
      targets(std::move(targets_)),
      turn(OneTurn(axis, angle, centre))
{
    Capture();
}

UnReRotateCloth::UnReRotateCloth(Editor2D* editor, std::vector<Element*> targets_,
                                 const Vector3& firstAxis, const Vector3& secondAxis, float firstAngle,
                                 float secondAngle, const Vector3& centre, bool particleMode_)
    : UnReFunctionCloth(editor),
      particleMode(particleMode_),
      targets(std::move(targets_)),
      turn(TwoTurns(firstAxis, secondAxis, firstAngle, secondAngle, centre))
{
    Capture();
}

void UnReRotateCloth::Capture()
{
    ClothController* cloth = CurrentCloth();
    // The first target alone decides between pin, particle and pattern capture. Without a
    // controller or targets the moved set stays empty and byParticles false.
    if (cloth && !targets.empty()) moved.Capture(*cloth, targets.front(), particleMode, true);
}

bool UnReRotateCloth::Turn(const Vector3& axis, float angle)
{
    // Reads the front without a test, so the target list must not be empty; Apply checks that
    // before it gets here.
    if (!IsClothTarget(targets.front())) {
        ST_ASSERT(false);
        return false;
    }
    ClothController* cloth = CurrentCloth();
    // A missing cloth counts as success, not as a failed check: nothing turns, but Apply still
    // refreshes the pick centre.
    if (!cloth) return true;
    if (moved.byParticles) {
        Matrix4 rotation;
        // Writes only the upper-left 3x3 block; the other elements keep what the Matrix4
        // constructor gave them.
        AxisAngleToMatrix4(rotation, angle, axis);
        cloth->RotateParticles(rotation, turn.centre, moved.particles);
    } else {
        cloth->RotatePatterns(axis, angle, turn.centre, moved.patterns);
    }
    return true;
}

void UnReRotateCloth::Undo(Editor2D* editor) { Apply(editor, true); }
void UnReRotateCloth::Redo(Editor2D* editor) { Apply(editor, false); }

void UnReRotateCloth::Apply(Editor2D* editor, bool undoing)
{
    SwapSyncFlag(editor);
    if (targets.empty()) return;
    bool ok = true;
    // The short circuit skips the second turn once the first has failed, and the return below then
    // leaves motion and pick centre alone.
    ApplyTurns(turn, undoing, [&](const Vector3& axis, float angle) { ok = ok && Turn(axis, angle); });
    if (!ok) return;
    // Done once, after both turns of a double rotation.
    if (ClothController* cloth = CurrentCloth()) cloth->ResetMotion();
    RefreshPickCenter(editor);
}

// ---- UnReRotateAvatar

UnReRotateAvatar::UnReRotateAvatar(Editor2D* editor, std::vector<Element*> targets_, const Vector3& axis,
                                   float angle, const Vector3& centre)
    : UnReFunctionAvatar(editor), targets(std::move(targets_)), turn(OneTurn(axis, angle, centre))
{
}

UnReRotateAvatar::UnReRotateAvatar(Editor2D* editor, std::vector<Element*> targets_,
                                   const Vector3& firstAxis, const Vector3& secondAxis,
                                   float firstAngle, float secondAngle, const Vector3& centre)
    : UnReFunctionAvatar(editor),
      targets(std::move(targets_)),
      turn(TwoTurns(firstAxis, secondAxis, firstAngle, secondAngle, centre))
{
}

void UnReRotateAvatar::Undo(Editor2D* editor) { Apply(editor, true); }
void UnReRotateAvatar::Redo(Editor2D* editor) { Apply(editor, false); }

void UnReRotateAvatar::Apply(Editor2D* editor, bool undoing)
{
    SwapSyncFlag(editor);
    if (targets.empty()) return;
    // Only undo asks whether a target is still in the scene.
    Transformer* root = undoing ? SceneRootOf(editor) : nullptr;
    for (Element* e : targets) {
        // A pan passes without a lookup; another target must be found by its id under the scene
        // root. Without a root, undo therefore turns pans only, while redo turns every target.
        if (undoing && !dynamic_cast<Pan*>(e) && !(root && root->FindById(e->id))) continue;
        // Each target gets its complete sequence of turns before the next one starts, all with the
        // one stored centre.
        ApplyTurns(turn, undoing, [&](const Vector3& axis, float angle) {
            e->RotateAboutCenter(axis, angle, turn.centre, false);
        });
    }
    RefreshPickCenter(editor);
}

} // namespace Sartorine
