/*
 * Assigns stored material copies back onto the live materials, then refreshes the fabrics that use
 * them. The constructor copies the live materials as the second side, so it must run after the
 * change, with the earlier state passed in as the first.
 */
#include "undo/UnReSetMaterialParameter.h"

#include "core/frame/MainFrameBase.h"
#include "pattern/pieces/Fabric.h"
#include "document/Library.h"
#include "editor/Editor2D.h"

namespace Sartorine {

UnReSetMaterialParameter::UnReSetMaterialParameter(Editor2D* owner, std::vector<Material*> live,
                                                   std::vector<std::unique_ptr<Material>> before,
                                                   int level)
    : UnReFunctionCloth(owner),
      materials(std::move(live)),
      firstCopies(std::move(before)),
      updateLevel(level)
{
    refreshProperties = true;
    for (Material* m : materials) secondCopies.push_back(std::make_unique<Material>(*m));
}

void UnReSetMaterialParameter::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < materials.size() && i < firstCopies.size(); ++i) {
        const Material temporary(*firstCopies[i]);
        *materials[i] = temporary;
    }
    // After the swap firstCopies holds the side to apply next, so the same code serves undo and
    // redo.
    std::swap(firstCopies, secondCopies);
    std::vector<Fabric*> fabrics;
    gLibrary.CollectFabricsOfMaterials(materials, fabrics);
    for (Fabric* f : fabrics) f->UpdateThumbnail();
    if (MainFrameBase* frame = editor ? MainFrame() : nullptr) frame->RebuildFabricList();
}

} // namespace Sartorine
