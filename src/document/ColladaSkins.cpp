// ColladaLoader: skin controllers, the binding of their joints to the scene's
// nodes, and the skin step that gives every other render shape a rigid skin
// and binds accessories to the current avatar.
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "document/ColladaLoaderDom.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "scene/Transformer3D.h"

#include <QCoreApplication>

#include <cstring>
#include <limits>

namespace Sartorine {

using namespace Collada;

namespace {

// Builds skins from the document's controllers, ties their joints to scene nodes and gives rigid
// or accessory skins to shapes that have none. CreateController needs the geometry's shape in
// shapeTable and records its result in controllerTable, from which FindController serves
// instances; BindJoints then resolves the joint names stored during creation. SkinStep works on
// the finished node tree and passes over shapes that already have a controller. Problems inside a
// skin do not remove it but clear its ready flag, so a non-null SkinController may still be
// unusable.
template <class Inputs>
auto InputOf(const Inputs& inputs, const char* semantic) -> decltype(&*inputs[0])
{
    for (size_t i = 0; i < inputs.getCount(); ++i)
        if (inputs[i]->getSemantic() && std::strcmp(inputs[i]->getSemantic(), semantic) == 0)
            return &*inputs[i];
    return nullptr;
}

} // namespace

// Returns null only for failures before a skin exists. Once the shape is found, the result is
// registered even if its data turns out bad, so callers should look at ready as well as at the
// pointer.
SkinController* ColladaLoader::Impl::CreateController(domController* controller)
{
    if (!controller) {
        Log("Null Controller\n");
        return nullptr;
    }
    domSkin* skin = controller->getSkin();
    if (!skin) {
        Log("Controller type not supported\n");
        return nullptr;
    }
    daeElement* source = Resolve(skin->getSource());
    if (!source) {
        Log(" Failed to load skin\n");
        return nullptr;
    }
    auto* geometry = daeSafeCast<domGeometry>(source);
    if (!geometry) {
        Log(" Failed to locate geometry ");
        return nullptr;
    }
    // Only geometry that has already been loaded is found here, so shapes must be created before
    // controllers.
    const auto it = shapeTable.find(geometry);
    if (it == shapeTable.end()) {
        Log(" Failed to load geometry\n ");
        return nullptr;
    }
    SkinController* s = CreateSkinController(controller, skin, it->second);
    gLibrary.AddController(s);
    controllerTable[controller] = s;
    return s;
}

SkinController* ColladaLoader::Impl::CreateSkinController(domController* controller, domSkin* skin,
                                                          Shape* shape)
{
    auto* s = new SkinController;
    s->name = QString::fromUtf8(controller->getId() ? controller->getId() : "");
    // Ends construction early but still hands back the object, marked as not ready, with whatever
    // was filled in so far.
    auto fail = [&](const char* text) {
        Log("%s", text);
        s->ready = false;
        return s;
    };
    // The bind shape matrix is applied to the shape itself, and before InitFromShape, so that the
    // skin starts from positions already in bind space.
    if (skin->getBind_shape_matrix() && skin->getBind_shape_matrix()->getValue().getCount() == 16)
        shape->Transform(ReadMatrix(&skin->getBind_shape_matrix()->getValue()[0]));
    if (!s->InitFromShape(shape)) return fail("Fail to make the Skin Controller\n");

    domSkin::domJoints* joints = skin->getJoints();
    domSkin::domVertex_weights* weights = skin->getVertex_weights();
    if (!joints || !weights) return fail("Source not found in Skin Controller\n");
    for (size_t i = 0; i < joints->getInput_array().getCount(); ++i) {
        const char* semantic = joints->getInput_array()[i]->getSemantic();
        // An extra semantic is only reported; the skin is still built from the inputs it knows.
        if (!semantic || (std::strcmp(semantic, "JOINT") != 0 && std::strcmp(semantic, "INV_BIND_MATRIX") != 0))
            Log("Skin Controller Source not supported\n");
    }
    domInputLocal* jointInput = InputOf(joints->getInput_array(), "JOINT");
    domInputLocal* matrixInput = InputOf(joints->getInput_array(), "INV_BIND_MATRIX");
    domInputLocalOffset* weightInput = InputOf(weights->getInput_array(), "WEIGHT");
    auto* jointSource = jointInput ? ResolveAs<domSource>(jointInput->getSource()) : nullptr;
    auto* matrixSource = matrixInput ? ResolveAs<domSource>(matrixInput->getSource()) : nullptr;
    auto* weightSource = weightInput ? ResolveAs<domSource>(weightInput->getSource()) : nullptr;
    if (!jointSource || !matrixSource || !weightSource) return fail("Source not found in Skin Controller\n");

    s->jointNames.clear();
    // The kind of array decides how BindJoints will search: names are treated as SIDs below a
    // skeleton node, IDREFs as document-wide ids.
    if (domName_array* names = jointSource->getName_array()) {
        s->jointNamesAreSids = true;
        for (size_t i = 0; i < names->getValue().getCount(); ++i)
            s->jointNames << QString::fromUtf8(names->getValue()[i]);
    } else if (domIDREF_array* ids = jointSource->getIDREF_array()) {
        s->jointNamesAreSids = false;
        for (size_t i = 0; i < ids->getValue().getCount(); ++i)
            s->jointNames << QString::fromUtf8(ids->getValue()[i].getID());
    } else {
        return fail("Joint Name Array not Found in Skin Controller\n");
    }
    s->jointCount = uint32_t(s->jointNames.size());
    if (s->jointCount == 0) return fail("Error: Wrong Skin Controller Joint Count\n");

    domFloat_array* matrices = matrixSource->getFloat_array();
    const FloatSpan matrixValues = matrices ? FloatsOf(matrices->getValue()) : FloatSpan();
    // The division rounds down, so up to 15 surplus floats are tolerated: two joints accept 32 to
    // 47 values, while 31 give 1 and fail.
    if (!matrices || matrixValues.getCount() / 16 != s->jointCount)
        return fail("Wrong InverseBindMatrix Count in Skin Controller\n");
    s->inverseBindMatrices.resize(s->jointCount);
    for (uint32_t j = 0; j < s->jointCount; ++j)
        s->inverseBindMatrices[j] = ReadMatrix(&matrixValues[size_t(j) * 16]);

    if (weights->getCount() != s->vertexCount)
        return fail("Inconsistent vertex count between Skin Controller and Shape\n");
    domFloat_array* weightArray = weightSource->getFloat_array();
    if (!weights->getVcount() || !weights->getV() || weights->getVcount()->getValue().getCount() == 0 ||
        weights->getV()->getValue().getCount() == 0 || !weightArray)
        return fail("Wrong JointWeight in Skin Controller\n");

    // The pair layout follows the inputs' offsets.
    domUint largest = 0;
    for (size_t i = 0; i < weights->getInput_array().getCount(); ++i)
        largest = std::max(largest, weights->getInput_array()[i]->getOffset());
    domInputLocalOffset* jointOffsetInput = InputOf(weights->getInput_array(), "JOINT");
    // One influence takes as many integers as the largest offset plus one: JOINT at 0 and WEIGHT
    // at 1 give 2. Since all offsets get the same limit, jointAt and weightAt stay below stride,
    // and stride is at least 1, which the division below needs.
    const size_t stride = size_t(std::min<domUint>(largest, 64)) + 1;
    const size_t jointAt = jointOffsetInput ? size_t(std::min<domUint>(jointOffsetInput->getOffset(), 64)) : 0;
    const size_t weightAt = size_t(std::min<domUint>(weightInput->getOffset(), 64));
    const UIntSpan vcount = UIntsOf(weights->getVcount()->getValue());
    const IntSpan v = IntsOf(weights->getV()->getValue());
    const FloatSpan w = FloatsOf(weightArray->getValue());

    s->jointWeights.clear();
    s->jointInfluences.clear();
    s->jointWeights.reserve(s->vertexCount);
    // Only a reservation, held to the smaller of the influences <v> can contain and eight per
    // vertex, so that bad counts do not cause a huge allocation.
    s->jointInfluences.reserve(std::min<size_t>(v.getCount() / stride, size_t(s->vertexCount) * 8));
    std::vector<uint32_t> jointList;
    std::vector<float> weightList;
    // k runs through <v> across all vertices. With stride 2, vcount "2 1" and v "0 0 1 1 2 2",
    // vertex 0 reads at 0 and 2, and vertex 1 at 4.
    size_t k = 0;
    bool dropped = false, clamped = false;
    for (uint32_t i = 0; i < s->vertexCount; ++i) {
        // A vertex beyond the end of vcount gets no influences, but is still appended below so
        // that the weights stay aligned with the vertices.
        const size_t n = i < vcount.getCount() ? size_t(vcount[i]) : 0;
        jointList.clear();
        weightList.clear();
        for (size_t c = 0; c < n; ++c, k += stride) {
            // One test covers both reads that follow. It also stops a count far larger than <v>
            // from looping on; k then stays put, so later vertices with influences stop here too.
            if (k + stride > v.getCount()) {
                dropped = true;
                break;
            }
            const domInt joint = v[k + jointAt];
            const domInt weight = v[k + weightAt];
            // A joint of -1 is legal and stands for the bind shape itself; anything lower is
            // dropped. The continue still advances k, so the next pair is read from the right
            // place.
            if (weight < 0 || size_t(weight) >= w.getCount() || joint < -1) {
                dropped = true;
                continue;
            }
            uint32_t j = SkinController::kBindShapeJoint;
            if (joint >= 0) {
                // A joint index past the end is tied to the last joint rather than dropped: with
                // 20 joints, 25 becomes 19. The earlier check for zero joints keeps this limit
                // from going negative.
                j = uint32_t(std::min<domInt>(joint, domInt(s->jointCount) - 1));
                if (domInt(j) != joint) clamped = true;
            }
            jointList.push_back(j);
            weightList.push_back(float(w[size_t(weight)]));
        }
        s->AppendJointWeight(int32_t(jointList.size()), jointList.data(), weightList.data());
    }
    if (clamped) Log("Out of bound in JointIndex in Skin Controller\n");
    if (dropped) Log("Influence beyond the weights or <v> in Skin Controller\n");
    return s;
}

SkinController* ColladaLoader::Impl::FindController(domInstance_controller* instance)
{
    auto* controller = ResolveAs<domController>(instance->getUrl());
    if (!controller) {
        Log(" Failed to locate domInstance (%s) \n ", instance->getUrl().originalStr().c_str());
        return nullptr;
    }
    const auto it = controllerTable.find(controller);
    if (it == controllerTable.end()) {
        Log(" Failed to load domInstance(%s) \n ", instance->getUrl().originalStr().c_str());
        return nullptr;
    }
    return it->second;
}

// Finds a scene node for each joint name, skeleton by skeleton, and clears ready if any joint
// stays unbound. It never sets ready, so a skin that failed during creation remains failed.
void ColladaLoader::Impl::BindJoints(domInstance_controller* instance, SkinController* skin,
                                     const Transformer3D* near, domVisual_scene* scene)
{
    skin->jointNodes.assign(skin->jointCount, nullptr);
    // The inverse bind matrices take the file's world to the joints: what
    // no joint holds stays in that world, turned with the scene's root.
    skin->bindFrame = loader.root;
    // A name not found as a SID is tried as a node id, then as a node name.
    auto byIdOrName = [&](const std::string& name) -> Transformer3D* {
        for (daeElement* e : dae.getDatabase()->idLookup(name))
            if (daeSafeCast<domNode>(e))
                if (Transformer3D* t = NodeOf(e, near)) return t;
        // The name index is built at first need from nodeTable. emplace keeps the first entry, so
        // when nodes share a name the later ones are ignored.
        if (nodesByName.empty())
            for (const auto& entry : nodeTable) {
                const auto* node = static_cast<const domNode*>(entry.first);
                if (node->getName()) nodesByName.emplace(node->getName(), entry.first);
            }
        const auto it = nodesByName.find(name);
        return it == nodesByName.end() ? nullptr : NodeOf(it->second, near);
    };
    auto bindFrom = [&](daeElement* start) {
        for (uint32_t j = 0; j < skin->jointCount; ++j) {
            // Joints bound from an earlier skeleton are kept, and later skeletons only fill gaps.
            // A joint logged as missing for one skeleton may therefore still be bound by the next.
            if (skin->jointNodes[j]) continue;
            const std::string name = skin->jointNames[int(j)].toUtf8().toStdString();
            Transformer3D* t = nullptr;
            if (skin->jointNamesAreSids) {
                daeElement* e = daeSIDResolver(start, name.c_str()).getElement();
                if (daeSafeCast<domNode>(e)) t = NodeOf(e, near);
            } else {
                daeIDRef ref(name.c_str());
                ref.setContainer(start);
                daeElement* e = ref.getElement();
                if (daeSafeCast<domNode>(e)) t = NodeOf(e, near);
            }
            if (!t) t = byIdOrName(name);
            if (t)
                skin->jointNodes[j] = t;
            else
                Log(skin->jointNamesAreSids ? "Joint not found with SID (%s) in Skin Controller\n"
                                            : "Joint not found with ID (%s) in Skin Controller\n",
                    name.c_str());
        }
    };
    const auto& skeletons = instance->getSkeleton_array();
    for (size_t i = 0; i < skeletons.getCount(); ++i) {
        daeElement* node = Resolve(skeletons[i]->getValue());
        if (!node) continue;
        Transformer3D* t = NodeOf(node, near);
        // A skeleton node without a transformer falls back to the scene root, so the list holds an
        // entry for each skeleton that resolves.
        skin->skeletonRoots.push_back(t ? t : loader.root);
        bindFrom(node);
    }
    if (skeletons.getCount() == 0 && scene) {
        // Several exporters write no <skeleton>: the scene's nodes stand in.
        skin->skeletonRoots.push_back(loader.root);
        for (size_t i = 0; i < scene->getNode_array().getCount(); ++i) bindFrom(scene->getNode_array()[i]);
    }
    for (Transformer3D* t : skin->jointNodes)
        if (!t) skin->ready = false;
}

// Returns false only in accessory mode, when the first top-level node is neither a rigid kind nor
// a shoe, or when the accessory map cannot be read. Skins attached to earlier shapes in the loop
// stay attached.
bool ColladaLoader::Impl::SkinStep(bool accessoryMode)
{
    Transformer3D* top = loader.root;
    auto* first = top->children.empty() ? nullptr : dynamic_cast<Transformer3D*>(top->children[0]);
    const QString firstName = first ? first->name : QString();
    // Outside accessory mode all shapes get a rigid skin; within it, the name of the first
    // top-level node decides for the whole document.
    const bool rigid = !accessoryMode || firstName == QLatin1String("ST_Hair") ||
                       firstName == QLatin1String("ST_Earring") ||
                       firstName == QLatin1String("ST_Glasses") || firstName == QLatin1String("hair");
    std::map<int, MatShape*> objects;
    top->CollectMatShapes(objects, false);
    for (const auto& entry : objects) {
        MatShape* object = entry.second;
        if (!object->shape || object->shape->controller) continue;
        auto* node = dynamic_cast<Transformer3D*>(object->parent);
        ST_ASSERT(node);
        if (!node) continue;
        auto* skin = new SkinController;
        if (!rigid) {
            const bool left = firstName == QLatin1String("shoes_l");
            if (!left && firstName != QLatin1String("shoes_r")) {
                // Until the AddController calls at the end of the loop body nobody else holds the
                // skin, so each early return has to delete it.
                delete skin;
                return false;
            }
            skin->accessoryMode = true;
            if (STProgressManager* progress = StoreProgress())
                progress->SetProgressText(QCoreApplication::translate("ColladaLoader", "Loading Acc Map"), 78);
            if (!skin->ReadAccessoryMap(path)) {
                delete skin;
                return false;
            }
            const QString ankle = left ? QStringLiteral("j_l_ankle") : QStringLiteral("j_r_ankle");
            // Searches below the model's first child, not that child itself, and returns null for
            // an empty model.
            auto findAnkle = [&](Transformer3D* model) -> Transformer3D* {
                if (!model || model->children.empty()) return nullptr;
                std::vector<Transformer*> nodes;
                for (Transformer* child : model->children[0]->children) Transformer::CollectSubtree(child, nodes);
                for (Transformer* t : nodes)
                    if (t->name == ankle)
                        if (auto* n = dynamic_cast<Transformer3D*>(t)) return n;
                return nullptr;
            };
            // The id comes from the avatar's current tree, while the matrix below comes from the
            // rest pose, so the current pose does not affect the offsets.
            if (Transformer3D* a = findAnkle(gLibrary.avatar.root)) skin->accessoryNodeId = a->id;
            Transformer3D* bindAnkle = findAnkle(gLibrary.avatar.restPose);
            const float* p = object->shape->GetPositions();
            const uint32_t n = object->shape->GetVertexCount();
            skin->accessoryLocalPositions.resize(n);
            Matrix4 toAnkle;
            if (bindAnkle && first) {
                // Both world matrices are brought up to date before they are read on the next
                // line.
                bindAnkle->ComputeWorldFromRoot();
                first->ComputeWorldFromRoot();
                // Takes a point from the accessory's frame to the world and then into the ankle's
                // frame. With pure translations, an ankle at (0, 10, 0) and an accessory at (0,
                // 12, 0) put the accessory's origin at (0, 2, 0).
                toAnkle = InvertMatrix4(bindAnkle->worldMatrix).Multiply(first->worldMatrix);
            }
            for (uint32_t i = 0; i < n; ++i)
                skin->accessoryLocalPositions[i] = toAnkle.TransformPoint(Vector3(p[3 * i], p[3 * i + 1], p[3 * i + 2]));
        }
        // Runs last, after the accessory fields are filled, so the build sees the complete skin in
        // both modes.
        skin->BuildFromSkinData(object);
        node->AddController(skin);
        gLibrary.AddController(skin);
    }
    return true;
}

} // namespace Sartorine
