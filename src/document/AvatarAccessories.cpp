// COLLADA models for the avatar and the scene, accessories hung on the
// avatar's joints, scene props beside it, and the avatar's complete removal.
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "core/Utility.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/frame/MainFrameBase.h"
#include "document/AvatarLoading.h"
#include "document/AvatarLoadingSupport.h"
#include "document/ColladaLoader.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "models/ObjLoader.h"
#include "models/StlLoader.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"

#include <QCoreApplication>

#include <optional>
#include <vector>

namespace Sartorine {

using namespace AvatarLoadingSupport;

namespace {

// Reads a COLLADA tree, moves one known node of it onto a joint of the avatar's body model, and
// frees what remains. LoadAccessory drives this: LoadColladaModel finds the node,
// AttachAccessoryToJoint replaces what hung there before, and UnlistAttachedNodes has to run
// before DeleteNodeTree, or the new accessory would be freed with its source tree. Props take a
// shorter path: a fresh node gets the loaded tree or one render shape and goes under the scene
// root. Both paths work on the shared gLibrary, so an accessory needs an avatar loaded first,
// while a prop does not.
QString Tr(const char* text) { return QCoreApplication::translate("AvatarLoading", text); }

// The names a COLLADA file's accessory node may have, in the order they are
// looked for.
const char* const kAccessorySearch[] = {"ST_Hair",     "hair",     "ST_Earring", "ST_Glasses",
                                         "ST_Necklace", "ST_Watch", "ST_Bracelet", "ST_Ring",
                                         "shoes_l",     "shoes_r"};

// One row of the name table below. Several names may share a joint, and names that share one
// generally displace each other when loaded.
struct AccessoryJoint {
    const char* name;
    const char* joint; // null: the body model node
};

const AccessoryJoint kAccessoryJoints[] = {
    {"ST_Hair", "j_c_headTip"},      {"ST_Hair1", "j_c_headTip"},
    {"hair", "j_c_headTip"},         {"ST_Earring", "j_c_headTip"},
    {"ST_Glasses", "j_c_headTip"},   {"ST_Necklace", "j_c_neckB"},
    {"ST_Watch", "j_l_lowarmTw6"},   {"ST_Bracelet", "j_l_lowarm_middle"},
    {"ST_Ring", "j_lh_ringA"},       {"ST_Shoes", nullptr},
    {"shoes_l", nullptr},            {"shoes_r", nullptr},
};


// The body model node (the avatar root's last child) and all below it,
// parents first; empty without one.
std::vector<Transformer*> BodyModelNodes()
{
    std::vector<Transformer*> nodes;
    Transformer3D* root = gLibrary.avatar.root;
    if (root && !root->children.empty() && root->children[root->children.size() - 1])
        Transformer::CollectSubtree(root->children[root->children.size() - 1], nodes);
    return nodes;
}

// Takes out of the tree's child lists every node that now hangs elsewhere
// (an attached accessory stays listed in the tree it was read from), so the
// rest of the tree can be freed without it.
void UnlistAttachedNodes(Transformer* node, std::vector<Transformer3D*>& attached)
{
    std::vector<Transformer*>& list = node->children.elements;
    for (size_t i = 0; i < list.size();) {
        Transformer* child = list[i];
        // A parent pointer that names another node marks a child that was moved away. With shoes_l
        // now under the body model node, its old parent still lists it, but shoes_l's parent is
        // the body model node, so the entry goes.
        if (child && child->parent != node) {
            if (auto* n = dynamic_cast<Transformer3D*>(child)) attached.push_back(n);
            // The next element slides into index i, so the loop continues without counting up;
            // otherwise it would skip one child.
            list.erase(list.begin() + long(i));
            continue;
        }
        if (child) UnlistAttachedNodes(child, attached);
        ++i;
    }
}

// Frees a node with everything below it. Detaching comes before the delete so that no parent keeps
// a pointer to freed memory. Anything still in the child lists is freed too, even if it hangs
// elsewhere by now.
void DeleteNodeTree(Transformer3D* node)
{
    node->DeleteChildrenRecursive();
    node->DetachFromParent();
    delete node;
}

// Builds the name from the node's id, so id 12 gives "Scene Prop 12".
void SetPropName(Transformer3D* node)
{
    node->name = QStringLiteral("Scene Prop ") + QString::number(node->id);
}

// A prop node under the scene root holding one render shape.
Transformer3D* MakeShapeProp(SceneGraph& scene, MatShape* shape)
{
    auto* node = new Transformer3D;
    SetPropName(node);
    node->AddSceneObject(shape);
    gLibrary.matShapes.push_back(shape);
    scene.root->AddChild(node);
    return node;
}

} // namespace

// The match is exact and case-sensitive: "hair" counts, "Hair" does not.
bool IsHairName(const QString& name)
{
    return name == QLatin1String("ST_Hair") || name == QLatin1String("ST_Hair1") ||
           name == QLatin1String("hair");
}

bool IsShoeName(const QString& name)
{
    return name == QLatin1String("ST_Shoes") || name == QLatin1String("shoes_l") ||
           name == QLatin1String("shoes_r");
}

// Gives three answers: false for an unknown name, with joint left untouched; true with a joint
// name; true with an empty joint, which means the body model node itself. ST_Watch gives
// "j_l_lowarmTw6", shoes_l gives an empty string. Callers must test the result before reading
// joint.
bool AccessoryJointName(const QString& accessoryName, QString& joint)
{
    for (const AccessoryJoint& entry : kAccessoryJoints)
        if (accessoryName == QLatin1String(entry.name)) {
            joint = entry.joint ? QString::fromLatin1(entry.joint) : QString();
            return true;
        }
    return false;
}

// Loads the file and, given a parent, hangs the result: a whole model under parent, an accessory
// on the avatar's joint instead. Without a parent the tree is returned unattached. After an
// accessory load the returned root still lists the moved node, so the caller must unlist it before
// freeing the tree. Null means that nothing was loaded.
Transformer3D* LoadColladaModel(SceneGraph& scene, Transformer3D* parent, const QString& path,
                                bool asAvatar, float scale, bool asAccessory, bool* reported,
                                ColladaLoader* opened)
{
    // A reader of its own only without an opened one: making one sets up
    // the COLLADA element library.
    std::optional<ColladaLoader> own;
    if (!opened) own.emplace();
    ColladaLoader& loader = opened ? *opened : *own;
    Transformer3D* root = loader.Load(path, asAvatar, scale, asAccessory);
    if (reported) *reported = !root && !loader.failure.isEmpty();
    if (parent && root) {
        if (asAccessory) {
            std::vector<Transformer*> nodes;
            Transformer::CollectSubtree(root, nodes);
            Transformer3D* found = nullptr;
            // The outer loop runs over the nodes, so the first node in tree order with any known
            // name wins. If shoes_l comes before ST_Hair in the tree, shoes_l is taken, and only
            // that one node is attached.
            for (Transformer* node : nodes) {
                for (const char* name : kAccessorySearch)
                    if (node->name == QLatin1String(name)) {
                        found = dynamic_cast<Transformer3D*>(node);
                        break;
                    }
                if (found) break;
            }
            if (found) {
                // The rename comes before attaching, so a "hair" node is stored under the same
                // name as an ST_Hair one.
                if (found->name == QLatin1String("hair")) found->name = QStringLiteral("ST_Hair");
                AttachAccessoryToJoint(scene, found, path);
            }
        } else {
            parent->AddChild(root);
        }
        for (Controller* controller : gLibrary.controllers)
            if (auto* skin = dynamic_cast<SkinController*>(controller))
                skin->ApplySkinning(true, 0.0333f);
    }
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(Tr("Completed"), 100);
    return root;
}

void AttachAccessoryToJoint(SceneGraph&, Transformer3D* accessory, const QString& path)
{
    if (!accessory) return;
    const QString name = accessory->name;
    QString jointName;
    // This list is taken before the new accessory is attached, so a search by name below can only
    // find nodes already on the avatar.
    const std::vector<Transformer*> nodes = BodyModelNodes();
    Transformer* joint = nullptr;
    if (AccessoryJointName(name, jointName)) {
        // The front node is the body model node, since parents come first. For shoes_r the empty
        // joint becomes that node's name, and the loop below stops at its first step.
        if (jointName.isEmpty() && !nodes.empty()) jointName = nodes.front()->name;
        for (Transformer* node : nodes)
            if (node->name == jointName) {
                joint = node;
                break;
            }
    }
    auto* joint3D = dynamic_cast<Transformer3D*>(joint);
    // Reached for an unknown name, a missing joint or an avatar without a body model. Returning
    // here leaves the stored file paths and the earlier accessories as they were.
    if (!joint3D) {
        ShowMessageBoxOfKind(Tr("Invalid file - mismatched joint name"), 2);
        return;
    }
    if (IsHairName(name))
        gLibrary.hairFile.SetFilePath(path);
    else if (name == QLatin1String("shoes_l"))
        gLibrary.leftShoeFile.SetFilePath(path);
    else if (name == QLatin1String("shoes_r"))
        gLibrary.rightShoeFile.SetFilePath(path);

    // Both single shoes hang on the body model node, so clearing by joint would take the other
    // foot's shoe as well. They are matched by name instead: a new shoes_l removes the old shoes_l
    // and leaves shoes_r.
    if (name == QLatin1String("shoes_l") || name == QLatin1String("shoes_r")) {
        for (Transformer* node : nodes)
            if (node->name == name) {
                auto* earlier = dynamic_cast<Transformer3D*>(node);
                if (earlier && earlier->accessory) RemoveAccessory(earlier);
                // Removal frees nodes that the list may still point to, so the loop must not go on
                // after it.
                break;
            }
    } else {
        // Every removal changes the child list: look again from the start.
        for (bool removed = true; removed;) {
            removed = false;
            for (Transformer* child : joint3D->children) {
                auto* earlier = dynamic_cast<Transformer3D*>(child);
                if (earlier && earlier->accessory) {
                    RemoveAccessory(earlier);
                    removed = true;
                    break;
                }
            }
        }
    }
    accessory->accessory = true;
    // The placement read from the file is dropped; from here on the joint determines where the
    // accessory sits.
    accessory->SetLocalMatrix(Matrix4());
    joint3D->AddChild(accessory);
}

// Skins leave the cloth colliders and their nodes while those nodes still exist; only then is the
// tree freed and the library swept of what nothing refers to. With null, just the sweep and the
// outline rebuild run.
void RemoveAccessory(Transformer3D* accessory)
{
    std::vector<SkinController*> skins;
    if (accessory) CollectSkinControllers(accessory, skins);
    for (SkinController* skin : skins) {
        gLibrary.RemoveClothCollider(skin);
        if (auto* node = dynamic_cast<Transformer3D*>(skin->parent)) node->RemoveController(skin);
    }
    if (accessory) DeleteNodeTree(accessory);
    gLibrary.DeleteUnreferencedElements();
    RebuildAvatarOutline();
}

void LoadAccessory(SceneGraph& scene, const QString& path, float scale, bool autoScale, int axisX,
                   int axisY, int axisZ, bool negateX, bool negateY, bool negateZ)
{
    Avatar& avatar = gLibrary.avatar;
    if (!avatar.root) {
        ShowMessageBoxOfKind(Tr("Avatar not found."), 2);
        return;
    }
    const AvatarDisplay display;
    // Stays false for a file that is not .dae, so the message below appears. It turns true when
    // the loader has its own failure text, which keeps a second message from following.
    bool reported = false;
    Transformer3D* root =
        HasExtension(path, ".dae")
            ? LoadColladaModel(scene, avatar.root, path, true, scale, true, &reported)
            : nullptr;
    if (!root && !reported) {
        ShowMessageBoxOfKind(
            SupportRequestMessage(
                Tr("Failed to Load Accessory."),
                Tr(" In order to solve this problem quickly, please send us "
                   "the file at "),
                HasExtension(path, ".dae")
                    ? Tr("The COLLADA file holds no accessory that can be loaded.")
                    : Tr("Only COLLADA files (.dae) can be loaded as accessories.")),
            2);
    } else if (root) {
        // The attached accessory leaves the file's tree; the rest of it goes.
        std::vector<Transformer3D*> attached;
        UnlistAttachedNodes(root, attached);
        DeleteNodeTree(root);
        gLibrary.DeleteUnreferencedElements();
        // Empty when the file held no known node or its joint was not found; the avatar's stored
        // model parameters then stay unchanged.
        if (!attached.empty()) {
            AddSkinsToCloth(attached.front());
            gLibrary.SetModelParameter(ModelEntryAvatar,
                                       ModelParameter::Of(scale, autoScale, axisX, axisY, axisZ,
                                                          negateX, negateY, negateZ));
        }
    }
    RebuildAvatarOutline();
    display.Restore();
    if (STProgressManager* progress = StoreProgress()) progress->SetProgress(100);
}

Transformer3D* LoadSceneProp(SceneGraph& scene, const QString& path, float scale, bool autoScale,
                             int axisX, int axisY, int axisZ, bool negateX, bool negateY,
                             bool negateZ, MeshChoice choice, StlFileContent* ahead)
{
    Transformer3D* node = nullptr;
    const MeshReader reader =
        HasExtension(path, ".dae") ? MeshReader::None : MeshReaderFor(path, choice);
    if (HasExtension(path, ".dae")) {
        node = new Transformer3D;
        SetPropName(node);
        // The new node serves as parent and joins the scene only after success, so a failed load
        // can be freed without the scene having listed it.
        if (!LoadColladaModel(scene, node, path, false, scale, false)) {
            DeleteNodeTree(node);
            return nullptr;
        }
        scene.root->AddChild(node);
    } else if (reader == MeshReader::Obj) {
        const QString objPath = FindObjFile(path);
        if (objPath.isEmpty()) return nullptr;
        ObjLoader obj(objPath, scale, true, autoScale, axisX, axisY, axisZ, negateX, negateY,
                      negateZ, false);
        if (!obj.success || !Shape::IsBuildable(obj, false)) return nullptr;
        node = MakeShapeProp(scene, new MatShape(obj, 0));
    } else if (reader == MeshReader::Stl) {
        const std::unique_ptr<StlLoader> stl =
            ReadStl(path, ahead, scale, autoScale, axisX, axisY, axisZ, negateX, negateY, negateZ);
        if (!stl->success || !Shape::IsBuildable(stl->mesh)) return nullptr;
        node = MakeShapeProp(scene, new MatShape(stl->mesh));
    } else {
        return nullptr;
    }
    // Registration must come first, because the next line dereferences the library's entry for
    // this id. Failed loads return earlier and leave no entry.
    gLibrary.RegisterScenePropFile(node->id, path);
    gLibrary.sceneProps[node->id]->node = node;
    return node;
}

// The avatar removed with everything it brought: accessories first, then
// what Clear removes.
void Avatar::Unload()
{
    // Without a root nothing happens at all; Clear is not called either.
    if (!root) return;
    // A removed accessory takes its subtree along: only the outermost ones
    // are removed, each found before any is deleted.
    std::vector<Transformer3D*> outermost;
    std::vector<Transformer*> pending{root};
    while (!pending.empty()) {
        Transformer* node = pending.back();
        pending.pop_back();
        for (Transformer* child : node->children) {
            auto* n = dynamic_cast<Transformer3D*>(child);
            // The walk does not go below an accessory. One nested inside another is freed with the
            // outer one, and listing both would delete it twice.
            if (n && n->accessory)
                outermost.push_back(n);
            else if (child)
                pending.push_back(child);
        }
    }
    for (Transformer3D* accessory : outermost) RemoveAccessory(accessory);
    Clear();
}

// The motions are cleared here, outside Unload, so they go even when no avatar is loaded and
// Unload returns at once.
void MainFrameBase::RemoveAvatar()
{
    gLibrary.avatarMotion.ClearMotions();
    gLibrary.avatar.Unload();
}

} // namespace Sartorine
