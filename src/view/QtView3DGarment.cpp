// The 3D scene's garment: the cloth controller made anew from the pattern
// editor by the 2D-to-3D sync and by undo, and taken out for a new garment.
#include "view/QtView3D.h"

#include "cloth/ClothController.h"
#include "core/frame/MainFrameBase.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "files/GarmentFile.h"
#include "files/GarmentFileSession.h"
#include "scene/Transformer3D.h"

#include <vector>

namespace Sartorine {

void QtView3D::ClearClothController()
{
    ClearMouseButtons();
    if (GarmentFileSession* session = FileSession())
        if (ClothController* cloth = session->CurrentCloth()) session->RemoveCloth(cloth);
    if (GarmentStore* store = DocumentStore()) {
        store->RefreshSketchEditors();
        store->DeleteUnreferencedElements();
    }
    if (mainFrame) mainFrame->RefreshObjectBrowser(nullptr);
}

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
    const bool shown = !old || !old->renderNode || old->renderNode->shown;
    if (old) session->RemoveCloth(old);

    if (!editor->patterns.empty()) {
        auto* cloth = new ClothController(*editor, colliders, &session->SolverProperties(), 0,
                                          session->ClothDisplay());
        session->AddCloth(cloth);
        if (root) root->AddController(cloth);
        Transformer3D* node = cloth->RebuildRenderShapes(true);
        if (root && node && !node->parent) root->AddChild(node);
        if (node) node->shown = shown;
        if (root) root->UpdateWorldMatrix();
    }
    RefreshPickedPattern();
    if (mainFrame) mainFrame->RefreshSceneTreeFromSelection();
}

} // namespace Sartorine
