// The sizing author's model reads: a COLLADA body read for its skinned
// vertices, and the body segments taken from a model's body skin.
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "core/StoreHooks.h"
#include "document/AvatarLoading.h"
#include "document/ColladaLoader.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"

#include <QCoreApplication>

namespace Sartorine {

namespace {

Transformer3D* ReadSampleModel(const QString& path, const char* progressText)
{
    ShowStoreProgress(QCoreApplication::translate("Avatar", progressText), 10);
    if (path.right(4).compare(QLatin1String(".dae"), Qt::CaseInsensitive) != 0) return nullptr;
    ColladaLoader loader;
    loader.takeAnimation = false;
    Transformer3D* tree = loader.Load(path, false, 1.0f, false);
    if (!tree) return nullptr;
    ShowStoreProgress(70);
    tree->UpdateWorldMatrix();
    return tree;
}

} // namespace

Transformer3D* LoadColladaBody(const QString& path)
{
    return ReadSampleModel(path, "Loading Body");
}

bool Avatar::LoadBodySegments(const QString& path)
{
    Transformer3D* tree = ReadSampleModel(path, "Loading Body Segment");
    if (!tree) return false;
    std::vector<SkinController*> skins;
    CollectSkinControllers(tree, skins);
    const SkinController* body = nullptr;
    for (const SkinController* skin : skins)
        if (skin->parent && skin->parent->name == QLatin1String("bodyShape_skin")) {
            body = skin;
            break;
        }
    if (body) {
        bodySegments.clear();
        BuildBodySegments(body);
    }
    // The model's skins leave the garment's collision and their nodes, so
    // the purge frees them with the tree.
    for (SkinController* skin : skins) {
        gLibrary.RemoveClothCollider(skin);
        if (auto* node = dynamic_cast<Transformer3D*>(skin->parent)) node->RemoveController(skin);
    }
    tree->DeleteChildrenRecursive();
    tree->DetachFromParent();
    delete tree;
    gLibrary.DeleteUnreferencedElements();
    return body != nullptr;
}

} // namespace Sartorine
