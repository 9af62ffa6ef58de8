// Transformer3D: a node of the 3D side of the scene tree (joints, cameras,
// lights, bounding volumes, imported models). Carries a local and a cached
// world matrix, and holds one reference on each scene object and controller
// attached to it; the document store deletes what nobody references. Draws its
// subtree with OpenGL, optionally from a display list. GUI thread only; the
// skinning loops read world matrices but never change a node.
#pragma once

#include "core/Controller.h"
#include "core/Matrix4.h"

#include <QString>
#include "scene/Transformer.h"

#include <map>
#include <vector>

namespace Sartorine {

class MatShape;

// Ids of the nodes the avatar's motion and picking code marks; their markers
// are drawn larger.
extern std::vector<int> MarkedNodeIds;

class Transformer3D : public Transformer {
public:
    Transformer3D();
    explicit Transformer3D(const QString& name);
    // Memberwise, attachments included, without raising reference counts:
    // only for temporary copies of nodes that carry no attachments.
    Transformer3D(const Transformer3D& other);
    ~Transformer3D() override;

    void Translate(const Vector3& offset, bool particlesOnly = false) override;
    void Scale(float factor, const Matrix3& frame, int axis) override;
    void RotateAboutCenter(const Vector3& axis, float angle, const Vector3& center,
                           bool particlesOnly = false) override;
    Vector3 GetPosition() override;
    Vector3 GetAxis(int index) override;
    Vector3 TransformDirection(const Vector3& v) override;
    Matrix4 GetMatrix() override;
    void CollectSelected(std::vector<Element*>& out) override;
    void Draw(int pass, cwc::glShader* program) override;
    void DrawWithMatrix(bool flag, void* data, bool flag2) override;
    void DrawForPicking(bool flag) override;
    void DeselectRecursive() override;
    bool IsWorldMatrixDirty() override;
    void ClearLocalChangedUpward(int reserved1, int reserved2, int reserved3) override;
    void UpdateWorldMatrix() override;
    virtual void SetLocalMatrix(const Matrix4& m);
    // Row 0, 1 or 2 of the local matrix, "%1 %2 %3 %4", three decimals.
    QString GetMatrixRow0Text() const;
    QString GetMatrixRow1Text() const;
    QString GetMatrixRow2Text() const;
    virtual void DrawContents(int pass, cwc::glShader* program, bool picking);

    void SetWorldMatrix(const Matrix4& world);
    Matrix4 GetParentWorldMatrix() const;
    void UpdateWorldSubtree(const Matrix4& parentWorld);
    void ComputeWorldFromRoot();
    void ResetWorldToIdentity();
    void ClearLocalChangedInSubtree();
    bool AnyLocalChangedInSubtree();

    void AddSceneObject(SceneObject* object);
    void AddController(Controller* controller);
    void RemoveSceneObject(SceneObject* object);
    void RemoveController(Controller* controller);
    // A controller leaves the controllers, any other object the scene objects.
    void DetachChild(SceneObject* child) override;
    void ReleaseAttachments();

    void CompileDisplayList();
    void RequestPose(unsigned layer, const Matrix4& m, bool direct, int source, float priority);
    Matrix4 TakePoseMatrix();

    void CollectNodes(std::vector<Transformer3D*>& out);
    void CollectMatShapes(std::map<int, MatShape*>& out, bool listedOnly);
    void MarkDescendantsOfIds(std::vector<bool>& bits, const std::vector<int>& ids, bool inherited,
                              bool useOwnId);
    void MarkDescendantsOfId(std::vector<bool>& bits, int wanted, bool inherited, bool useOwnId);
    static void CompareHierarchy(Transformer3D* a, Transformer3D* b, bool& same);
    void CopyLocalMatricesFrom(Transformer3D* source);
    void CloneHierarchy(Transformer3D*& clone);
    // Writes into `clone`, made by CloneHierarchy earlier, what a new clone
    // would hold, while its nodes still match this tree's; false, with the
    // clone partly written, once they do not.
    bool RefreshClone(Transformer3D& clone);

    bool localChanged = true;
    Matrix4 worldMatrix;
    std::vector<Matrix4> poseLayers;
    Matrix4 poseMatrix;
    bool poseDirect = true;
    bool posePending = false;
    int poseSource = 0;
    float posePriority = 3.4028235e38f;
    unsigned displayList = 0;
    bool showMarker = false;
    bool accessory = false;
    SceneObjectVector<SceneObject*> sceneObjects;
    ControllerLibrary controllers;
    Matrix4 localMatrix;
    bool listed = true;

private:
    void DrawDirect(int pass, cwc::glShader* program);
    void DrawMarker(float size);
    void CloneChildrenInto(Transformer3D* clone);
};

} // namespace Sartorine
