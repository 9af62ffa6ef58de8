// The 3D scene's garment: the cloth controller made anew from the pattern
// editor by the 2D-to-3D sync and by undo, and taken out for a new garment;
// the patterns laid out again in front of the avatar or on their
// arrangement points.
#include "view/QtView3D.h"

#include "avatar/Arrangement.h"
#include "cloth/ClothController.h"
#include "core/Element.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/frame/MainFrameBase.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/ButtonHead.h"
#include "view/ToolFactory.h"
#include "view/ViewSession.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "files/GarmentFile.h"
#include "files/GarmentFileSession.h"
#include "scene/Transformer3D.h"

#include <vector>

namespace Sartorine {

// Takes the session's current cloth out and makes no new one. Each step is guarded on its own, so
// with no session, store or main frame the remaining steps still run.
void QtView3D::ClearClothController()
{
    // Ends a drag in progress first, so that later mouse moves do not go on dragging cloth that is
    // about to go.
    ClearMouseButtons();
    if (GarmentFileSession* session = FileSession())
        if (ClothController* cloth = session->CurrentCloth()) session->RemoveCloth(cloth);
    if (GarmentStore* store = DocumentStore()) {
        store->RefreshSketchEditors();
        store->DeleteUnreferencedElements();
    }
    if (mainFrame) mainFrame->RefreshObjectBrowser(nullptr);
}

// Replaces the session's cloth with one built from the editor's patterns. Without an editor or a
// session it returns before touching anything, so the old cloth stays.
void QtView3D::RebuildClothController(PatternEditor* editor)
{
    GarmentFileSession* session = FileSession();
    if (!editor || !session) return;
    ClearMouseButtons();
    editor->RenumberChildren();

    // The new garment collides with what the old one did.
    ClothController* old = session->CurrentCloth();
    std::vector<Mesh*> colliders;
    if (old)
        colliders = old->colliders;
    else
        CollectColliders(this, colliders);
    // Carries the old garment's visibility over: only an old cloth whose render node is hidden
    // gives false. It is read here, like the colliders, because old must not be used once it is
    // removed.
    const bool shown = !old || !old->renderNode || old->renderNode->shown;
    if (old) session->RemoveCloth(old);

    // An editor without patterns leaves the session without a replacement for the old cloth; the
    // refreshes below still run.
    if (!editor->patterns.empty()) {
        auto* cloth = new ClothController(*editor, colliders, &session->SolverProperties(), 0,
                                          session->ClothDisplay());
        session->AddCloth(cloth);
        if (root) root->AddController(cloth);
        Transformer3D* node = cloth->RebuildRenderShapes(true);
        // A node that already has a parent is not added a second time.
        if (root && node && !node->parent) root->AddChild(node);
        if (node) node->shown = shown;
        if (root) root->UpdateWorldMatrix();
    }
    RefreshPickedPattern();
    if (mainFrame) mainFrame->RefreshSceneTreeFromSelection();
}

// The four slots below differ only in these flags: selectedOnly limits the work to selected
// patterns, resetTo2D first discards their placement and arrangement values.
void QtView3D::RearrangePatterns(bool selectedOnly, bool resetTo2D)
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    // Must come before the seams and patterns change, so that undo gets the shape from before the
    // command.
    cloth->PushClothShapeUndo();
    if (selectedOnly)
        cloth->DisableSeamsOfSelectedPatterns();
    else
        cloth->DisableAllSeams();
    for (Pattern* pattern : cloth->patterns) {
        if (!pattern || (selectedOnly && !pattern->IsSelected())) continue;
        // Frozen and inactive patterns keep their place, and so do their buttons.
        if (pattern->frozen || !pattern->active) continue;
        if (pattern->IsInClothController()) {
            pattern->draped = 0;
            if (resetTo2D) {
                pattern->ResetPlacementInFrontOfAvatar();
                pattern->arrangement.InitDefaults();
            }
            pattern->ApplyArrangement(resetTo2D);
        }
        // Buttons follow once their pattern has its new place.
        for (ButtonHead* head : pattern->buttons)
            if (head) head->PlaceOnPattern(false);
    }
    // Kept in a local because the flag is cleared below, before the function ends.
    const bool staged = preStages.active;
    // Asked before SetSimulating(false), which would make this test fail.
    if (cloth->IsSimulating() && staged)
        if (STProgressManager* progress = StoreProgress(); progress && progress->IsActive())
            progress->End();
    cloth->SetSimulating(false);
    UpdatePickCenter();
    if (staged) cloth->ReenableSeams();
    preStages.active = false;
    preStages.counter = 0;
    cloth->UpdatePinConstraints();
    if (cloth->HasRenderShapes()) cloth->UpdateRenderMeshes();
    int id = 0;
    ToolFactory* tools = GetToolFactory();
    // An id of 0 counts as nothing picked, and the property display is then left alone.
    if (currentAction && tools && tools->PickedId(currentAction, id) && id != 0)
        if (Element* picked = FindElementById(unsigned(id)); picked && mainFrame)
            mainFrame->ShowElementProperties(picked);
    RequestRedraw(false);
}

void QtView3D::OnResetTo2DArrangementForAllPatterns() { RearrangePatterns(false, true); }
void QtView3D::OnRearrangeAllPatterns() { RearrangePatterns(false, false); }
void QtView3D::OnResetTo2DArrangementForSelectedPatterns() { RearrangePatterns(true, true); }
void QtView3D::OnRearrangeSelectedPatterns() { RearrangePatterns(true, false); }

} // namespace Sartorine
