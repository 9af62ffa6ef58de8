// Vestoria: the texture refresh, which brings the fabrics, their icons and
// list thumbnails, the property page and both views up to date with the
// picture files changed on disk since they were loaded.
#include "app/mainwindow/Vestoria.h"

#include "core/SelectionSnapshot.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "view/View3DWidget.h"

#include <QPixmap>

#include <vector>

namespace Sartorine {

namespace {

bool TextureRefreshShows(const Material* material, const Image* image)
{
    const Texture* texture = material ? material->FindTextureByType(0) : nullptr;
    return texture && texture->image == image;
}

} // namespace

void Vestoria::OnRefreshTextures()
{
    // Pictures become textures as they are read, in the 3D view's context
    // (which the 2D view shares); without it no texture could be made.
    if (view3D && view3D->context()) view3D->makeCurrent();
    std::vector<Image*> changed;
    gLibrary.images.ReloadChangedImages(changed);
    const auto redraw = [this] {
        if (View2DBase* view = GetView2D()) view->RequestRedraw();
        if (View3DBase* view = GetView3D()) view->RequestRedraw(false);
    };
    redraw();
    for (const Image* image : changed)
        for (Fabric* fabric : gLibrary.fabricLibrary) {
            if (!fabric) continue;
            // A face without its own material shows the front one.
            for (int face = 0; face < 3; ++face)
                if (Material* material = fabric->GetMaterial(face);
                    TextureRefreshShows(material, image))
                    material->RefreshDerivedTextures();
            if (!TextureRefreshShows(fabric->front, image)) continue;
            Texture* texture = fabric->front->FindTextureByType(0);
            texture->ForgetThumbnail();
            fabric->UpdateThumbnail();
            RefreshFabricThumbnail(fabric);
        }
    if (changed.empty()) return;
    std::vector<SelectionSnapshot> selection;
    CollectSelectedElements(selection);
    std::vector<Element*> elements;
    elements.reserve(selection.size());
    for (const SelectionSnapshot& entry : selection)
        if (Element* element = entry.GetElement()) elements.push_back(element);
    ChangePropertyWidget(elements, Is2DSceneFocused());
    redraw();
}

} // namespace Sartorine
