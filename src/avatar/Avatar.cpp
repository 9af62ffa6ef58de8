// Avatar: defaults and clearing, display mode and X-ray, the skin box centre,
// skin offset and friction, and the avatar's part of loading a model (first
// joint, rest pose, main skin).
#include <GL/glew.h>

#include "avatar/Avatar.h"

#include "avatar/SkinController.h"
#include "core/Failure.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "scene/Transformer3D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <map>

namespace Sartorine {

namespace {

std::vector<SkinController*> SkinsUnder(Transformer3D* root)
{
    // A null root gives an empty list, so callers can loop without a check of their own.
    std::vector<SkinController*> skins;
    if (root) CollectSkinControllers(root, skins);
    return skins;
}

// The skins' bounds joined without listing them: the shadow pass reads the
// centre every frame.
void JoinSkinBounds(Transformer3D* node, Vector3& lo, Vector3& hi, bool& any)
{
    for (Controller* controller : node->controllers)
        if (auto* skin = dynamic_cast<SkinController*>(controller)) {
            // The box only grows, so the caller must pass in an inverted one, as GetBoundingBox
            // does.
            lo = Vector3(std::min(lo.x, skin->boundsMin.x), std::min(lo.y, skin->boundsMin.y),
                         std::min(lo.z, skin->boundsMin.z));
            hi = Vector3(std::max(hi.x, skin->boundsMax.x), std::max(hi.y, skin->boundsMax.y),
                         std::max(hi.z, skin->boundsMax.z));
            any = true;
        }
    // A child that is not a Transformer3D ends the descent, and skins below it are not counted.
    for (Transformer* child : node->children)
        if (auto* sub = dynamic_cast<Transformer3D*>(child)) JoinSkinBounds(sub, lo, hi, any);
}

std::map<int, MatShape*> RenderShapesUnder(Transformer3D* root)
{
    std::map<int, MatShape*> shapes;
    if (root) root->CollectMatShapes(shapes, false);
    return shapes;
}

// Takes the pointer by reference so that the caller's member becomes null along with the deletion.
void DeleteTree(Transformer3D*& node)
{
    if (!node) return;
    node->DeleteChildrenRecursive();
    // Detaching comes before the delete so that no parent is left holding a dead child.
    node->DetachFromParent();
    delete node;
    node = nullptr;
}

} // namespace

Avatar::Avatar() { InitDefaults(); }

void Avatar::InitDefaults()
{
    // The pointers are dropped, not freed. Clear deletes both trees before it calls this; a call
    // with a loaded avatar would lose the owning pointers.
    root = nullptr;
    lastSkeletonRoot = nullptr;
    restPose = nullptr;
    displayMode = 1;
    mainSkinController = nullptr;
    bodyLengths.clear();
    skeletonRootIds.clear();
    modelRootIds.clear();
    bodyLengths = DefaultBodyLengths();
    bodyFatnesses = DefaultBodyFatnesses();
    morphProgress = 0.0f;
    morphSteps = 1.0f;
    morphing = false;
    measures.Clear(false);
}

void Avatar::Clear()
{
    if (!root) return;
    // The colliders must be unregistered while the tree still exists, because the skins are found
    // by walking it.
    for (SkinController* skin : SkinsUnder(root)) gLibrary.RemoveClothCollider(skin);
    DeleteTree(root);
    DeleteTree(restPose);
    gLibrary.DeleteUnreferencedElements();
    // This pointer refers to a skin of the deleted tree and must not outlive it.
    mainSkinController = nullptr;
    bodyMatrix.clear();
    bodySegments.clear();
    bodyLengths.clear();
    bodyFatnesses.clear();
    measures.Clear(false);
    ReleaseLoadedMeasures();
    gLibrary.DeletePansAndArrangements();
    // Puts the default length and fatness entries back into the lists emptied above, and resets
    // lastSkeletonRoot, which pointed into the deleted tree.
    InitDefaults();
    // An unset file is recorded as the literal text NULL, not as an empty path.
    const QString none = QStringLiteral("NULL");
    for (STFileInfo* record :
         {&gLibrary.avatarModelFile, &gLibrary.avatarSizeFile, &gLibrary.poseFile,
          &gLibrary.panFile, &gLibrary.arrangementFile, &gLibrary.hairFile,
          &gLibrary.leftShoeFile, &gLibrary.rightShoeFile, &gLibrary.measureFile})
        record->SetFilePath(none);
}

void Avatar::SetDisplayMode(int mode)
{
    // The mode is stored even without an avatar, but only shapes present now are changed; a model
    // loaded later needs another call.
    displayMode = mode;
    for (const auto& entry : RenderShapesUnder(root)) {
        MatShape* shape = entry.second;
        shape->polygonMode = mode == 1 || mode == 2 ? GL_FILL : GL_LINE;
        shape->textured = mode == 1;
    }
}

void Avatar::SetXRay(bool on)
{
    if (!root) return;
    // The root's marker flag doubles as the X-ray state that IsXRay reads, so it is set even when
    // the tree has no skins.
    root->showMarker = on;
    for (SkinController* skin : SkinsUnder(root))
        for (Transformer3D* joint : skin->jointNodes)
            if (joint) joint->showMarker = on;
    for (const auto& entry : RenderShapesUnder(root))
        for (MatMesh* mesh : entry.second->meshes) {
            if (!mesh || !mesh->material) continue;
            // The earlier draw mode is not remembered: a mesh in mode 1 goes to 2 when X-ray is
            // switched on and to 0 when it is switched off. Meshes in other modes are left alone
            // on switching off.
            if (on)
                mesh->drawMode = 2;
            else if (mesh->drawMode == 2)
                mesh->drawMode = 0;
        }
}

bool Avatar::IsXRay() const { return root && root->showMarker; }

void Avatar::BeginSizeTransition(const std::vector<float>& target, float steps)
{
    // The start values are captured here, so later steps blend from the body as it was when the
    // transition began.
    currentBody.CollectSizeValues(currentSizeValues);
    targetSizeValues = target;
    morphProgress = 0.0f;
    morphSteps = steps;
    // Without a root the values and step count are still stored, but no morph runs.
    morphing = root != nullptr;
}

Vector3 Avatar::GetBoundingBoxCenter() const
{
    // For a box from (-200, 0, -100) to (200, 1800, 100) the centre is (0, 900, 0).
    Vector3 lo, hi;
    return GetBoundingBox(lo, hi) ? (lo + hi) * 0.5f : Vector3();
}

bool Avatar::GetBoundingBox(Vector3& low, Vector3& high) const
{
    // Starting inverted lets the first skin replace both corners: min(FLT_MAX, -200) gives -200.
    // With no skin the corners stay inverted, so callers must test the result before using them.
    low = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
    high = Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    bool any = false;
    if (root) JoinSkinBounds(root, low, high, any);
    return any;
}

float Avatar::GetSkinOffset() const
{
    const std::vector<SkinController*> skins = SkinsUnder(root);
    return skins.empty() ? 0.0f : skins.front()->skinOffset;
}

void Avatar::SetSkinOffset(float offset)
{
    if (offset < 0.0f) return;
    // The offset goes through the controller's own setter, while the friction setters below write
    // plain fields. Zero is accepted by all three.
    for (SkinController* skin : SkinsUnder(root)) skin->SetSkinOffset(offset);
}

float Avatar::GetStaticFriction() const
{
    const std::vector<SkinController*> skins = SkinsUnder(root);
    return skins.empty() ? 0.0f : skins.front()->staticFriction;
}

void Avatar::SetStaticFriction(float value)
{
    if (value < 0.0f) return;
    for (SkinController* skin : SkinsUnder(root)) skin->staticFriction = value;
}

float Avatar::GetKineticFriction() const
{
    const std::vector<SkinController*> skins = SkinsUnder(root);
    return skins.empty() ? 0.0f : skins.front()->kineticFriction;
}

void Avatar::SetKineticFriction(float value)
{
    if (value < 0.0f) return;
    for (SkinController* skin : SkinsUnder(root)) skin->kineticFriction = value;
}

void Avatar::FindFirstJoint(Transformer3D* subtree, bool& found)
{
    // The caller must set found to false first, since a true value on entry ends the search at
    // once. The null test also covers children whose cast below fails.
    if (!subtree || found) return;
    if (subtree->kind == KindJoint) {
        lastSkeletonRoot = subtree;
        found = true;
        return;
    }
    for (Transformer* child : subtree->children) {
        // Stops the remaining siblings from being searched once a joint turned up in an earlier
        // branch.
        if (found) return;
        FindFirstJoint(dynamic_cast<Transformer3D*>(child), found);
    }
}

void Avatar::UpdateRestPose(Transformer3D* model, bool accessory)
{
    if (accessory) {
        if (!restPose || !model) return;
        Transformer3D* copy = nullptr;
        model->CloneHierarchy(copy);
        // The copy hangs directly under the rest pose's top node, wherever the accessory sits in
        // the live tree.
        restPose->AddChild(copy);
        // World matrices depend on the parent, so they are updated only after the copy is
        // attached.
        copy->UpdateWorldMatrix();
        return;
    }
    // The old copy goes before the root check, so without a root restPose ends up null. The model
    // argument plays no part in this branch, which copies everything under root.
    DeleteTree(restPose);
    if (!root) return;
    root->CloneHierarchy(restPose);
    restPose->UpdateWorldMatrix();
}

SkinController* Avatar::ChooseMainSkinController(const std::vector<SkinController*>& skins)
{
    // The strict comparison lets the first of equals win: joint counts 0, 50, 50 choose the second
    // skin.
    SkinController* best = nullptr;
    for (SkinController* skin : skins)
        if (skin && skin->jointCount > 0 && (!best || skin->jointCount > best->jointCount))
            best = skin;
    if (best) return best;
    // Reached only when no skin has joints, so best is still null here and vertex counts decide.
    // An empty list returns null.
    for (SkinController* skin : skins)
        if (skin && (!best || skin->vertexCount > best->vertexCount)) best = skin;
    return best;
}

void Avatar::SelectMainSkinController(Transformer3D* model)
{
    if (SkinController* chosen = ChooseMainSkinController(SkinsUnder(model)))
        mainSkinController = chosen;
}

MatShape* Avatar::FindMatShapeByVertexCount(uint32_t vertexCount) const
{
    // Vertex counts need not be unique; the map's order makes the lowest id win.
    for (const auto& entry : RenderShapesUnder(root))
        if (entry.second->shape && entry.second->shape->GetVertexCount() == vertexCount)
            return entry.second;
    return nullptr;
}

MatShape* Avatar::FindMainSkinShape() const
{
    if (!mainSkinController) return nullptr;
    // Compares shape pointers, not names or sizes, so an equal-looking copy of the shape does not
    // match.
    for (const auto& entry : RenderShapesUnder(root))
        if (entry.second->shape == mainSkinController->renderShape) return entry.second;
    return nullptr;
}

void Avatar::CollectSelectedMeasures(std::vector<Measure*>& out) const
{
    for (Measure* m : measures)
        if (m && m->IsSelected()) out.push_back(m);
}

float Avatar::GetWaistFatness() const
{
    // Index 5 needs at least six values; a shorter list reads as 0.
    return currentBody.fatnessValues.size() > 5 ? currentBody.fatnessValues[5] : 0.0f;
}

const BodyLength* Avatar::GetBodyLengths() const
{
    // The pointer leads into the vector's storage, so it must not be kept across Clear,
    // InitDefaults or another change to the entries.
    return bodyLengths.empty() ? nullptr : &bodyLengths.front();
}

} // namespace Sartorine
