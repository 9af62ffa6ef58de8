/*
 * Looks up the shown avatar and the selection for the 3D actions, giving null or an empty list
 * when there is no session or store.
 */
#include "tools/AvatarActionSupport.h"

#include "avatar/Avatar.h"
#include "core/SelectionSnapshot.h"
#include "editor/GarmentStore.h"
#include "scene/Transformer3D.h"
#include "view/ViewSession.h"

namespace Sartorine {
namespace AvatarActions {

Transformer3D* ShownAvatarRoot()
{
    ViewSession* session = Session();
    Transformer3D* root = session ? session->SceneAvatar().root : nullptr;
    return root && root->shown ? root : nullptr;
}

void CollectSelection(std::vector<SelectionSnapshot>& out)
{
    // Cleared first, so that a reused vector keeps no old entries when there is no store.
    out.clear();
    if (GarmentStore* store = DocumentStore()) store->CollectSelection(out);
}

} // namespace AvatarActions
} // namespace Sartorine
