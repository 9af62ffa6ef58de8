/*
 * Places 3D nodes and draws them with their attached objects through OpenGL. localMatrix is the
 * stored placement and worldMatrix a cached product with the parent's: SetLocalMatrix changes only
 * the former, and an update walks down from a node whose parent is already current. Since world
 * matrices are absolute, children are drawn outside their parent's matrix level. Pose requests
 * gather on a node until TakePoseMatrix turns them into one matrix, which it returns without
 * storing. Clones remember the id of their original in sourceId, by which nodes can later be
 * matched.
 */
#include <GL/glew.h>

#include "scene/Transformer3D.h"

#include "core/Failure.h"
#include "graphics/MatShape.h"
#include "graphics/glShader.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

#include <GL/glu.h>

#include <algorithm>
#include <cfloat>

namespace Sartorine {

// DrawContents gives nodes listed here the larger marker, even accessories.
std::vector<int> MarkedNodeIds;

namespace {

Matrix4 ToMatrix4(const Matrix3& m)
{
    Matrix4 r;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r(row, c) = m(row, c);
    return r;
}

Matrix4 RotationPart(const Matrix4& m)
{
    Matrix4 r;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r(row, c) = m(row, c);
    return r;
}

} // namespace

Transformer3D::Transformer3D() = default;

Transformer3D::Transformer3D(const QString& n) { name = n; }

Transformer3D::Transformer3D(const Transformer3D& other)
    : Transformer(other),
      localChanged(other.localChanged),
      worldMatrix(other.worldMatrix),
      poseLayers(other.poseLayers),
      poseMatrix(other.poseMatrix),
      poseDirect(other.poseDirect),
      posePending(other.posePending),
      poseSource(other.poseSource),
      posePriority(other.posePriority),
      displayList(other.displayList),
      showMarker(other.showMarker),
      accessory(other.accessory),
      sceneObjects(other.sceneObjects),
      controllers(other.controllers),
      localMatrix(other.localMatrix),
      listed(other.listed)
{
}

Transformer3D::~Transformer3D() { ReleaseAttachments(); }

// Elements 12 to 14 are the translation, so the offset is in world axes whatever the node's
// rotation.
void Transformer3D::Translate(const Vector3& offset, bool)
{
    Matrix4 world = worldMatrix;
    world[12] += offset.x;
    world[13] += offset.y;
    world[14] += offset.z;
    SetWorldMatrix(world);
}

// Scales along the axes of a conjugating matrix m: an axis of 0 to 2 changes that one, another
// value changes x and y and leaves z. m holds no translation, so the node keeps its position.
void Transformer3D::Scale(float factor, const Matrix3& frame, int axis)
{
    const Matrix4& w = worldMatrix;
    const Matrix4 m = ToMatrix4(frame).Multiply(InvertMatrix4(RotationPart(w)));
    Matrix4 s;
    if (axis >= 0 && axis <= 2) {
        s(axis, axis) = factor;
    } else {
        s(0, 0) = factor;
        s(1, 1) = factor;
    }
    SetWorldMatrix(w.Multiply(m).Multiply(s).Multiply(InvertMatrix4(m)));
}

// Shifts the center to the origin, rotates and shifts back. A node at (12, 0, 0) given a half turn
// round the z axis about (10, 0, 0) ends at (8, 0, 0).
void Transformer3D::RotateAboutCenter(const Vector3& axis, float angle, const Vector3& center, bool)
{
    Matrix4 r;
    AxisAngleToMatrix4(r, angle, axis);
    Matrix4 world = worldMatrix;
    world[12] -= center.x;
    world[13] -= center.y;
    world[14] -= center.z;
    world = r.Multiply(world);
    world[12] += center.x;
    world[13] += center.y;
    world[14] += center.z;
    SetWorldMatrix(world);
}

Vector3 Transformer3D::GetPosition() { return Vector3(worldMatrix[12], worldMatrix[13], worldMatrix[14]); }

Vector3 Transformer3D::GetAxis(int index)
{
    const int c = std::clamp(index, 0, 3);
    Vector3 v(worldMatrix(0, c), worldMatrix(1, c), worldMatrix(2, c));
    NormalizeVec3(v);
    return v;
}

Vector3 Transformer3D::TransformDirection(const Vector3& v)
{
    Vector3 r = worldMatrix.TransformDirection(v);
    NormalizeVec3(r);
    return r;
}

Matrix4 Transformer3D::GetMatrix() { return worldMatrix; }

void Transformer3D::CollectSelected(std::vector<Element*>& out)
{
    if (IsSelected()) out.push_back(this);
    for (SceneObject* object : sceneObjects)
        if (object) object->CollectSelected(out);
    for (Controller* controller : controllers)
        if (controller) controller->CollectSelected(out);
    for (Transformer* child : children)
        if (child) child->CollectSelected(out);
}

void Transformer3D::DrawDirect(int pass, cwc::glShader* program)
{
    for (Transformer* child : children)
        if (child) child->Draw(pass, program);
    glPushMatrix();
    glMultMatrixf(worldMatrix.Data());
    DrawContents(pass, program, false);
    glPopMatrix();
}

void Transformer3D::Draw(int pass, cwc::glShader* program)
{
    if (!shown) return;
    if (displayList == 0) {
        DrawDirect(pass, program);
        return;
    }
    // A compiled list carries fixed-function drawing only.
    if (Drawing().ShadersInUse(program)) {
        glUseProgram(0);
        CWC_CHECK_GL_CALL();
    }
    // The list holds what pass 0 drew, children included, and stands in for pass 2 as well; other
    // passes draw nothing from it.
    if (pass == 0 || pass == 2) glCallList(displayList);
    if (program) program->Use();
}

void Transformer3D::DrawWithMatrix(bool flag, void* data, bool flag2)
{
    if (!shown) return;
    for (Transformer* child : children)
        if (child) child->DrawWithMatrix(flag, data, flag2);
    glPushMatrix();
    glMultMatrixf(worldMatrix.Data());
    for (SceneObject* object : sceneObjects)
        if (object) object->DrawWithMatrix(flag, data, flag2);
    for (Controller* controller : controllers)
        if (controller) controller->DrawWithMatrix(flag, data, flag2);
    glPopMatrix();
}

void Transformer3D::DrawForPicking(bool flag)
{
    if (!shown) return;
    if (displayList != 0) {
        glCallList(displayList);
        return;
    }
    for (Transformer* child : children)
        if (child) child->DrawForPicking(flag);
    glPushMatrix();
    glMultMatrixf(worldMatrix.Data());
    DrawContents(0, nullptr, true);
    glPopMatrix();
}

void Transformer3D::DrawMarker(float size)
{
    // Scaled inside its own matrix level, so the scene objects drawn after
    // the marker keep the node's matrix.
    glPushMatrix();
    // The sphere list needs a unit radius for the scale by size to match the gluSphere calls,
    // which take size as the radius.
    if (Drawing().SphereList() != 0) {
        glScalef(size, size, size);
        glCallList(Drawing().sphereList);
    } else if (Drawing().quadric) {
        gluSphere(Drawing().quadric, size, 6, 4);
    } else {
        GLUquadric* quadric = gluNewQuadric();
        gluSphere(quadric, size, 6, 4);
        gluDeleteQuadric(quadric);
    }
    glPopMatrix();
}

void Transformer3D::DrawContents(int pass, cwc::glShader* program, bool picking)
{
    if (showMarker && pass != 4) {
        // The pushed groups cover the depth test, texture and lighting switches and the colour, so
        // the marker leaves them unchanged. The shader's light uniform is not among them and is
        // set back by hand below.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glDisable(GL_DEPTH_TEST);
        glLoadName(static_cast<GLuint>(id));
        // Counting down leaves unit 0 active at the end.
        for (int unit = cwc::TextureUnitCount - 1; unit >= 0; --unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glDisable(GL_TEXTURE_2D);
        }
        if (program) {
            if (Drawing().ShadersInUse(program)) program->SetUniform1i(cwc::UniformUseLight, 0);
            cwc::EncodeTextureUnitsInFog(program, 0, nullptr);
        }
        glDisable(GL_LIGHTING);
        const bool marked =
            std::find(MarkedNodeIds.begin(), MarkedNodeIds.end(), id) != MarkedNodeIds.end();
        if (marked) {
            if (IsSelected())
                glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
            else
                glColor4f(0.46666667f, 0.050980393f, 0.72156864f, 1.0f);
            DrawMarker(15.0f);
        } else if (!accessory) {
            if (IsSelected())
                glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
            else
                glColor4f(0.3f, 0.9f, 0.3f, 1.0f);
            DrawMarker(10.0f);
        }
        glPopAttrib();
        if (Drawing().ShadersInUse(program)) program->SetUniform1i(cwc::UniformUseLight, 1);
    }
    for (SceneObject* object : sceneObjects) {
        if (!object) continue;
        if (!picking) {
            object->Draw(pass, program);
            continue;
        }
        if (auto* shape = dynamic_cast<MatShape*>(object)) {
            if (!shape->meshes.empty() && dynamic_cast<PrintOverlayMatMesh*>(shape->meshes[0]))
                continue;
        }
        object->DrawForPicking(false);
    }
}

void Transformer3D::DeselectRecursive()
{
    selected = false;
    for (SceneObject* object : sceneObjects)
        if (object) object->Deselect();
    for (Controller* controller : controllers)
        if (controller) controller->Deselect();
    for (Transformer* child : children)
        if (child) child->DeselectRecursive();
}

// A change in an ancestor counts too, because this node's world matrix depends on each 3D node
// above it.
bool Transformer3D::IsWorldMatrixDirty()
{
    if (localChanged) return true;
    return parent ? parent->IsWorldMatrixDirty() : false;
}

void Transformer3D::ClearLocalChangedUpward(int reserved1, int reserved2, int reserved3)
{
    localChanged = false;
    if (parent) parent->ClearLocalChangedUpward(reserved1, reserved2, reserved3);
}

void Transformer3D::UpdateWorldMatrix() { UpdateWorldSubtree(GetParentWorldMatrix()); }

// The flag tells whether this call changed the matrix. The world matrices stay as they were until
// UpdateWorldMatrix runs.
void Transformer3D::SetLocalMatrix(const Matrix4& m)
{
    if (m == localMatrix) {
        localChanged = false;
        return;
    }
    localMatrix = m;
    localChanged = true;
}

// Solves parent world x local = world for the local matrix: with the parent at x 5 and a target of
// x 8, local x becomes 3 if neither is rotated or scaled. The parent's world matrix has to be
// current and invertible.
void Transformer3D::SetWorldMatrix(const Matrix4& world)
{
    SetLocalMatrix(InvertMatrix4(GetParentWorldMatrix()).Multiply(world));
    UpdateWorldMatrix();
}

Matrix4 Transformer3D::GetParentWorldMatrix() const
{
    if (const auto* up = dynamic_cast<const Transformer3D*>(parent)) return up->worldMatrix;
    return Matrix4::Identity();
}

void Transformer3D::UpdateWorldSubtree(const Matrix4& parentWorld)
{
    worldMatrix = parentWorld.Multiply(localMatrix);
    for (Transformer* child : children)
        if (auto* node = dynamic_cast<Transformer3D*>(child)) node->UpdateWorldSubtree(worldMatrix);
}

// Refreshes the ancestors first, root downwards, and then this node; unlike UpdateWorldMatrix it
// does not rely on the parent's cached matrix and does not touch the children.
void Transformer3D::ComputeWorldFromRoot()
{
    if (auto* up = dynamic_cast<Transformer3D*>(parent)) {
        up->ComputeWorldFromRoot();
        worldMatrix = up->worldMatrix.Multiply(localMatrix);
    } else {
        worldMatrix = localMatrix;
    }
}

// localMatrix is kept, so the next UpdateWorldMatrix brings the real placement back. Until then
// the children are placed as if this node sat unrotated at the origin.
void Transformer3D::ResetWorldToIdentity()
{
    worldMatrix = Matrix4::Identity();
    for (Transformer* child : children)
        if (auto* node = dynamic_cast<Transformer3D*>(child)) node->UpdateWorldSubtree(worldMatrix);
}

void Transformer3D::ClearLocalChangedInSubtree()
{
    localChanged = false;
    for (Transformer* child : children)
        if (auto* node = dynamic_cast<Transformer3D*>(child)) node->ClearLocalChangedInSubtree();
}

bool Transformer3D::AnyLocalChangedInSubtree()
{
    if (IsWorldMatrixDirty()) return true;
    for (Transformer* child : children)
        if (auto* node = dynamic_cast<Transformer3D*>(child))
            if (node->AnyLocalChangedInSubtree()) return true;
    return false;
}

void Transformer3D::AddSceneObject(SceneObject* object)
{
    if (!object) return;
    sceneObjects.push_back(object);
    object->parent = this;
    ++object->referenceCount;
}

void Transformer3D::AddController(Controller* controller)
{
    if (!controller) return;
    controllers.push_back(controller);
    controller->parent = this;
    ++controller->referenceCount;
}

namespace {

// Removes the first occurrence and drops the node's reference; nothing when
// absent.
template <typename List, typename T> void RemoveAttachment(List& list, T* item)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == item) {
            list.erase(it);
            // Parent is cleared before MinusRefer, because after giving up its reference the node
            // must not touch the item again.
            item->parent = nullptr;
            item->MinusRefer();
            return;
        }
    }
}

} // namespace

void Transformer3D::RemoveSceneObject(SceneObject* object) { RemoveAttachment(sceneObjects, object); }

void Transformer3D::RemoveController(Controller* controller) { RemoveAttachment(controllers, controller); }

void Transformer3D::DetachChild(SceneObject* child)
{
    if (auto* controller = dynamic_cast<Controller*>(child))
        RemoveController(controller);
    else
        RemoveSceneObject(child);
}

void Transformer3D::ReleaseAttachments()
{
    for (SceneObject* object : sceneObjects)
        if (object) object->MinusRefer();
    for (Controller* controller : controllers)
        if (controller) controller->MinusRefer();
    sceneObjects.Clear(false);
    controllers.Clear(false);
}

// Records DrawDirect rather than Draw, so a hidden node compiles too. The matrices in force now
// are recorded as values: after a later move of the node or its children the list has to be
// compiled again. Needs a current GL context.
void Transformer3D::CompileDisplayList()
{
    if (displayList != 0) {
        glDeleteLists(displayList, 1);
        displayList = 0;
    }
    const GLuint list = glGenLists(1);
    if (list == 0) {
        stAssert(false, "Transformer3D.cpp", 110);
        return;
    }
    glNewList(list, GL_COMPILE);
    DrawDirect(0, nullptr);
    glEndList();
    displayList = list;
}

// Lower priority values win: after source 7 asked with 2, its request with 3 is dropped and one
// with 1 or 2 replaces it. A different source takes over whatever its priority. Direct requests
// use poseMatrix; the others fill layers.
void Transformer3D::RequestPose(unsigned layer, const Matrix4& m, bool direct, int source,
                                float priority)
{
    if (source == poseSource && priority > posePriority) return;
    posePriority = priority;
    posePending = true;
    poseSource = source;
    if (direct) {
        poseMatrix = m;
        poseDirect = true;
        return;
    }
    poseDirect = false;
    if (layer < poseLayers.size()) {
        poseLayers[layer] = m;
        return;
    }
    // Fills skipped layers with the identity: one layer present and layer 3 asked gives two
    // identities and then m, four in all.
    poseLayers.resize(layer, Matrix4::Identity());
    poseLayers.push_back(m);
}

// Ends the request round, so the next request is accepted at any finite priority. A direct pose is
// given out once, after which localMatrix is returned; layers are kept and multiplied again at
// each call, layer 0 leftmost.
Matrix4 Transformer3D::TakePoseMatrix()
{
    const bool pending = posePending;
    posePending = false;
    posePriority = FLT_MAX;
    poseSource = 0;
    if (poseDirect) return pending ? poseMatrix : localMatrix;
    if (poseLayers.empty()) return localMatrix;
    Matrix4 product;
    for (const Matrix4& layerMatrix : poseLayers) product = product.Multiply(layerMatrix);
    return product;
}

// Accessories are left out, but their descendants are still visited. MarkDescendantsOfIds walks in
// the same order, so its bit i belongs to node i here.
void Transformer3D::CollectNodes(std::vector<Transformer3D*>& out)
{
    if (!accessory) out.push_back(this);
    for (Transformer* child : children)
        if (auto* node = dynamic_cast<Transformer3D*>(child)) node->CollectNodes(out);
}

// The listed flag decides only about a node's own shapes, not its descendants'. Of two shapes with
// one id the later visited stays.
void Transformer3D::CollectMatShapes(std::map<int, MatShape*>& out, bool listedOnly)
{
    if (!listedOnly || listed) {
        for (SceneObject* object : sceneObjects)
            if (auto* shape = dynamic_cast<MatShape*>(object)) out[shape->id] = shape;
    }
    for (Transformer* child : children)
        if (auto* node = dynamic_cast<Transformer3D*>(child)) node->CollectMatShapes(out, listedOnly);
}

// A matching node passes the mark on but does not get it itself: in a chain A, B, C with B's id
// given, the bits are false, false, true. With useOwnId false a clone is matched by the id of its
// original.
void Transformer3D::MarkDescendantsOfIds(std::vector<bool>& bits, const std::vector<int>& ids,
                                         bool inherited, bool useOwnId)
{
    if (!accessory) bits.push_back(inherited);
    const int key = useOwnId ? id : sourceId;
    const bool matched = std::find(ids.begin(), ids.end(), key) != ids.end();
    const bool passOn = matched || inherited;
    for (Transformer* child : children)
        if (auto* node = dynamic_cast<Transformer3D*>(child))
            node->MarkDescendantsOfIds(bits, ids, passOn, useOwnId);
}

void Transformer3D::MarkDescendantsOfId(std::vector<bool>& bits, int wanted, bool inherited,
                                        bool useOwnId)
{
    MarkDescendantsOfIds(bits, std::vector<int>{wanted}, inherited, useOwnId);
}

// Only ever clears same, so the caller sets it to true first. Child counts are compared, not names
// or matrices, and an accessory in a counts as having no children.
void Transformer3D::CompareHierarchy(Transformer3D* a, Transformer3D* b, bool& same)
{
    if (!a || !b) return;
    const size_t n = a->accessory ? 0 : a->children.size();
    if (n != b->children.size()) {
        same = false;
        return;
    }
    for (size_t i = 0; i < n; ++i)
        CompareHierarchy(dynamic_cast<Transformer3D*>(a->children[i]),
                         dynamic_cast<Transformer3D*>(b->children[i]), same);
}

// Pairs children by position. World matrices are not updated here; UpdateWorldMatrix on the top
// node does it afterwards.
void Transformer3D::CopyLocalMatricesFrom(Transformer3D* source)
{
    if (!source) return;
    SetLocalMatrix(source->localMatrix);
    if (children.size() < source->children.size()) stAssert(false, "Transformer3D.cpp", 608);
    // Only the children both hierarchies have: a shorter target is reported,
    // never read past its end.
    const size_t n = std::min(children.size(), source->children.size());
    for (size_t i = 0; i < n; ++i) {
        auto* mine = dynamic_cast<Transformer3D*>(children[i]);
        auto* theirs = dynamic_cast<Transformer3D*>(source->children[i]);
        if (mine && theirs) mine->CopyLocalMatricesFrom(theirs);
    }
}

// An accessory is skipped with its whole subtree. The local matrix is set before AddChild, which
// works out the copy's world matrix from it.
void Transformer3D::CloneChildrenInto(Transformer3D* clone)
{
    for (Transformer* child : children) {
        auto* node = dynamic_cast<Transformer3D*>(child);
        if (!node || node->accessory) continue;
        auto* copy = new Transformer3D(node->name);
        copy->SetLocalMatrix(node->localMatrix);
        copy->sourceId = node->id;
        clone->AddChild(copy);
        node->CloneChildrenInto(copy);
    }
}

// Brings an existing clone up to date without new nodes, pairing the k-th child that is no
// accessory with the clone's k-th child. False means the trees differ in shape; nodes visited
// before that are already changed, so the clone has to be built anew to match.
bool Transformer3D::RefreshClone(Transformer3D& clone)
{
    clone.name = name;
    clone.localMatrix = localMatrix;
    // As SetLocalMatrix leaves a new node.
    clone.localChanged = !(localMatrix == Matrix4::Identity());
    clone.sourceId = id;
    size_t k = 0;
    for (Transformer* child : children) {
        auto* node = dynamic_cast<Transformer3D*>(child);
        if (!node || node->accessory) continue;
        auto* copy =
            k < clone.children.size() ? dynamic_cast<Transformer3D*>(clone.children[k]) : nullptr;
        if (!copy || !node->RefreshClone(*copy)) return false;
        ++k;
    }
    return k == clone.children.size();
}

// Overwrites the pointer without deleting what it held; the new tree belongs to the caller. The
// root's world matrix is worked out when the clone is added to a parent or updated.
void Transformer3D::CloneHierarchy(Transformer3D*& clone)
{
    clone = new Transformer3D(name);
    clone->SetLocalMatrix(localMatrix);
    clone->sourceId = id;
    CloneChildrenInto(clone);
}

namespace {

QString Transformer3DMatrixRowText(const Matrix4& m, int row)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(double(m(row, 0)), 0, 'f', 3)
        .arg(double(m(row, 1)), 0, 'f', 3)
        .arg(double(m(row, 2)), 0, 'f', 3)
        .arg(double(m(row, 3)), 0, 'f', 3);
}

} // namespace

QString Transformer3D::GetMatrixRow0Text() const { return Transformer3DMatrixRowText(localMatrix, 0); }
QString Transformer3D::GetMatrixRow1Text() const { return Transformer3DMatrixRowText(localMatrix, 1); }
QString Transformer3D::GetMatrixRow2Text() const { return Transformer3DMatrixRowText(localMatrix, 2); }

} // namespace Sartorine
