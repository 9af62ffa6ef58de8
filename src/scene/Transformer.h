// Transformer: a node of the scene tree (element kind 3). Keeps its child
// nodes in drawing order (the last child is on top, picking asks it first) and
// passes drawing, picking, selection and update requests down the tree. The
// child list does not own the children: a tree is torn down explicitly with
// DeleteChildrenRecursive. GUI thread only.
#pragma once

#include "core/SceneObject.h"
#include "core/SuperVector.h"
#include "core/Vector2.h"

#include <QString>

#include <map>
#include <vector>

namespace Sartorine {

class Camera;
class Transformer2D;

class Transformer : public SceneObject {
public:
    Transformer();
    Transformer(const Transformer& other);
    Transformer& operator=(const Transformer& other);
    ~Transformer() override;

    // This node as a 2D node, or null: every world matrix asks it of each
    // parent up the chain, where a cast searched all the parent's bases.
    virtual const Transformer2D* AsTransformer2D() const { return nullptr; }

    Element* FindById(int id) override;
    void CollectSelected(std::vector<Element*>& out) override;
    Transformer* GetOwnerPattern() override;
    void DetachFromParent() override;

    virtual void RenumberChildren();
    virtual Transformer* PickShape(const Vector2& position, float tolerance, bool wholeShape,
                                   int flags, Camera* camera);
    virtual Transformer* PickNearestShape(const Vector2& position, float tolerance,
                                          float* distance, Camera* camera);
    virtual Transformer* PickNearestPoint(const Vector2& position, float tolerance,
                                          float* distance, Camera* camera);
    virtual void SelectExclusive(bool selectAncestors, bool deselectSiblings, bool deselectSubtree);
    virtual void DeselectOutsideSubtree();
    virtual void DeselectRecursive();
    virtual bool IsWorldMatrixDirty();
    // The three values mean nothing to a node; they pass up to the root unchanged.
    virtual void ClearLocalChangedUpward(int reserved1, int reserved2, int reserved3);
    virtual void UpdateWorldMatrix();
    virtual void UpdateAll();
    virtual void CollectSubtreeWithSelection(std::vector<Transformer*>& nodes,
                                             std::vector<bool>& selectedBits);

    void AddChild(Transformer* child);
    void RemoveChild(Transformer* child);
    int GetIndexInParent() const;
    bool ContainsInSubtree(const Transformer* node) const;
    static bool IsDescendantOf(const Transformer* start, const Transformer* ancestor,
                               const Transformer* excluded);
    bool HasSelectionInSubtree();
    Transformer* FindDeepestSelected(int& depth);
    void SelectOnly();
    bool ReorderSelectedChildren(int mode);
    void DeleteChildrenRecursive();
    void DeleteChildLights();
    static void CollectSubtree(Transformer* node, std::vector<Transformer*>& out);
    static void BuildNameMap(Transformer* node, std::map<QString, Transformer*>& out);

    SuperVector<Transformer*> children;
    int index = 0;
    int sourceId = 0;
};

} // namespace Sartorine
