/*
 * Passes requests down the scene tree by recursion: a node answers for itself and asks its
 * children, skipping null slots. Selection and ownership also climb through parent, so AddChild
 * and RemoveChild keep the list and that pointer in step. Drawing order lives in the list itself,
 * while index is a sort key that RenumberChildren fills and ReorderSelectedChildren permutes
 * before sorting. Deleting a node leaves its children alive, so a tree has to be emptied with
 * DeleteChildrenRecursive first.
 */
#include "scene/Transformer.h"

#include "core/Controller.h"
#include "core/Failure.h"
#include "document/Library.h"
#include "scene/Camera.h"
#include "scene/Transformer3D.h"

#include <algorithm>
#include <cfloat>

namespace Sartorine {

Transformer::Transformer()
{
    kind = KindTransformer;
    parent = nullptr;
    owner = nullptr;
    shown = true;
}

Transformer::Transformer(const Transformer& other)
    : SceneObject(other), children(other.children), index(other.index), sourceId(other.sourceId)
{
    children.ownsElements = other.children.ownsElements;
}

Transformer& Transformer::operator=(const Transformer& other)
{
    if (this == &other) return *this;
    SceneObject::operator=(other);
    children = other.children;
    children.ownsElements = other.children.ownsElements;
    index = other.index;
    sourceId = other.sourceId;
    return *this;
}

// The child list never deletes here, whatever its flag says: children are
// torn down only through DeleteChildrenRecursive.
Transformer::~Transformer() { children.ownsElements = false; }

// Climbs from start itself, by parent where there is one and by owner otherwise, until a pattern
// turns up. A chain that ends, or meets an element that is no SceneObject, gives null.
Transformer* Element::FindOwnerPattern(Element* start)
{
    Element* e = start;
    while (e && e->kind != KindPattern) {
        auto* object = dynamic_cast<SceneObject*>(e);
        if (!object) return nullptr;
        e = object->parent ? object->parent : object->owner;
    }
    return static_cast<Transformer*>(e);
}

// Searches depth first and returns the first match: this node, then on a 3D node its scene objects
// and controllers, then the children.
Element* Transformer::FindById(int wanted)
{
    if (id == wanted) return this;
    if (auto* node = dynamic_cast<Transformer3D*>(this)) {
        for (SceneObject* object : node->sceneObjects) {
            if (!object) continue;
            if (Element* found = object->FindById(wanted)) return found;
        }
        for (Controller* controller : node->controllers)
            if (controller && controller->id == wanted) return controller;
    }
    for (Transformer* child : children) {
        if (!child) continue;
        if (Element* found = child->FindById(wanted)) return found;
    }
    return nullptr;
}

void Transformer::CollectSelected(std::vector<Element*>& out)
{
    if (IsSelected()) out.push_back(this);
    for (Transformer* child : children)
        if (child) child->CollectSelected(out);
}

Transformer* Transformer::GetOwnerPattern()
{
    if (kind == KindPattern) return this;
    Element* start = parent ? parent : owner;
    return start ? FindOwnerPattern(start) : nullptr;
}

// The core declares this; its body lives with the nodes because only a node
// knows how to be a parent.
void SceneObject::DetachFromParent()
{
    if (parent) parent->DetachChild(this);
}

// RemoveChild clears parent when it finds this node in the list; the line after it covers a list
// that did not hold it. Owner keeps its value, so GetOwnerPattern can still climb through it.
void Transformer::DetachFromParent()
{
    if (!parent) return;
    parent->RemoveChild(this);
    parent = nullptr;
}

void Transformer::RenumberChildren()
{
    // Null slots use up a number: node, null, node become 0 and 2.
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i]) continue;
        children[i]->index = static_cast<int>(i);
        children[i]->RenumberChildren();
    }
}

Transformer* Transformer::PickShape(const Vector2& position, float tolerance, bool wholeShape,
                                    int flags, Camera* camera)
{
    for (size_t i = children.size(); i-- > 0;) {
        if (!children[i]) continue;
        if (Transformer* hit = children[i]->PickShape(position, tolerance, wholeShape, flags, camera))
            return hit;
    }
    return nullptr;
}

namespace {

// Asks every child in order; a strictly nearer hit replaces the best, so the
// first of equal distances stays.
template <typename Ask>
Transformer* PickNearest(const SuperVector<Transformer*>& children, float* distance, Ask ask)
{
    float best = FLT_MAX;
    Transformer* bestHit = nullptr;
    for (Transformer* child : children) {
        if (!child) continue;
        float d = FLT_MAX;
        Transformer* hit = ask(child, &d);
        // A hit counts only if the child also wrote a distance below FLT_MAX. Distances 4, 2, 2
        // pick the second child; no hit at all reports FLT_MAX.
        if (hit && d < best) {
            best = d;
            bestHit = hit;
        }
    }
    if (distance) *distance = best;
    return bestHit;
}

} // namespace

Transformer* Transformer::PickNearestShape(const Vector2& position, float tolerance,
                                           float* distance, Camera* camera)
{
    return PickNearest(children, distance, [&](Transformer* child, float* d) {
        return child->PickNearestShape(position, tolerance, d, camera);
    });
}

Transformer* Transformer::PickNearestPoint(const Vector2& position, float tolerance,
                                           float* distance, Camera* camera)
{
    return PickNearest(children, distance, [&](Transformer* child, float* d) {
        return child->PickNearestPoint(position, tolerance, d, camera);
    });
}

// The order matters: DeselectRecursive clears this node too, so Select has to follow it. Going up,
// deselectSubtree is passed as false, because true would clear the node just selected.
void Transformer::SelectExclusive(bool selectAncestors, bool deselectSiblings, bool deselectSubtree)
{
    if (deselectSiblings && parent) {
        for (Transformer* sibling : parent->children)
            if (sibling && sibling != this) sibling->DeselectRecursive();
    }
    if (deselectSubtree) DeselectRecursive();
    Select();
    if (selectAncestors && parent) parent->SelectExclusive(true, deselectSiblings, false);
}

// Climbs to the root, clearing each ancestor and the subtrees beside the path; this node and what
// lies below it keep their selection.
void Transformer::DeselectOutsideSubtree()
{
    if (!parent) return;
    parent->Deselect();
    for (Transformer* sibling : parent->children)
        if (sibling && sibling != this) sibling->DeselectRecursive();
    parent->DeselectOutsideSubtree();
}

void Transformer::DeselectRecursive()
{
    Deselect();
    for (Transformer* child : children)
        if (child) child->DeselectRecursive();
}

bool Transformer::IsWorldMatrixDirty() { return false; }

void Transformer::ClearLocalChangedUpward(int reserved1, int reserved2, int reserved3)
{
    if (parent) parent->ClearLocalChangedUpward(reserved1, reserved2, reserved3);
}

void Transformer::UpdateWorldMatrix() {}

void Transformer::UpdateAll()
{
    for (Transformer* child : children)
        if (child) child->UpdateAll();
}

void Transformer::CollectSubtreeWithSelection(std::vector<Transformer*>& nodes,
                                              std::vector<bool>& selectedBits)
{
    nodes.push_back(this);
    selectedBits.push_back(IsSelected());
    for (Transformer* child : children)
        if (child) child->CollectSubtreeWithSelection(nodes, selectedBits);
}

// Appends, which puts the child on top. The parent must be set before the updates, since a 3D
// child reads its parent's world matrix there. The child is not taken out of an earlier parent's
// list, so detach it first.
void Transformer::AddChild(Transformer* child)
{
    if (!child) return;
    children.push_back(child);
    child->parent = this;
    child->owner = this;
    child->UpdateAll();
    child->UpdateWorldMatrix();
}

void Transformer::RemoveChild(Transformer* child)
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it == child) {
            children.erase(it);
            child->parent = nullptr;
            return;
        }
    }
}

int Transformer::GetIndexInParent() const
{
    if (!parent) return 0;
    const int at = parent->children.IndexOf(this);
    if (at < 0) {
        stAssert(false, "Transformer.cpp", 79);
        return 0;
    }
    return at;
}

bool Transformer::ContainsInSubtree(const Transformer* node) const
{
    if (node == this) return true;
    for (const Transformer* child : children)
        if (child && child->ContainsInSubtree(node)) return true;
    return false;
}

bool Transformer::IsDescendantOf(const Transformer* start, const Transformer* ancestor,
                                 const Transformer* excluded)
{
    for (const Transformer* node = start; node; node = node->parent) {
        if (node == ancestor) return true;
        if (node == excluded) return false;
    }
    return false;
}

bool Transformer::HasSelectionInSubtree()
{
    if (IsSelected()) return true;
    for (Transformer* child : children)
        if (child && child->HasSelectionInSubtree()) return true;
    return false;
}

// On entry depth is the depth of this node; it changes only when a descendant is returned, and
// then holds that node's depth. With depth 0, a selected child at 1 and a selected grandchild at
// 2, the grandchild wins and depth becomes 2. Equal depths keep the earlier child, and this node
// is the answer only if nothing below it is selected.
Transformer* Transformer::FindDeepestSelected(int& depth)
{
    Transformer* best = nullptr;
    int bestDepth = 0;
    for (Transformer* child : children) {
        if (!child) continue;
        int childDepth = depth + 1;
        Transformer* found = child->FindDeepestSelected(childDepth);
        if (found && (!best || childDepth > bestDepth)) {
            best = found;
            bestDepth = childDepth;
        }
    }
    if (best) {
        depth = bestDepth;
        return best;
    }
    return IsSelected() ? this : nullptr;
}

void Transformer::SelectOnly()
{
    gLibrary.DeselectAll();
    SelectExclusive(false, true, true);
}

// Moves the selected children by permuting the index keys and sorting by them: 0 is one step
// towards the end (the top), 1 to the end, 2 one step towards the front, other values to the
// front. Descendants are reordered with the same mode.
bool Transformer::ReorderSelectedChildren(int mode)
{
    // The keys must match the list positions before they are swapped.
    RenumberChildren();
    std::vector<Transformer*>& list = children.elements;
    const size_t n = list.size();
    auto selectedAt = [&](size_t i) { return list[i] && list[i]->IsSelected(); };
    switch (mode) {
    case 0:
        // Runs from the top so that a selected block moves as one. With A and B selected in A B C,
        // B swaps keys with C (2 and 1), then A with C (1 and 0), giving C A B.
        for (size_t i = n; i-- > 0;) {
            if (!selectedAt(i)) continue;
            for (size_t j = i + 1; j < n; ++j) {
                if (list[j] && !selectedAt(j)) {
                    std::swap(list[i]->index, list[j]->index);
                    break;
                }
            }
        }
        break;
    case 1: {
        int next = 0;
        for (size_t i = 0; i < n; ++i)
            if (list[i] && !selectedAt(i)) list[i]->index = next++;
        for (size_t i = 0; i < n; ++i)
            if (selectedAt(i)) list[i]->index = next++;
        break;
    }
    case 2:
        for (size_t i = 0; i < n; ++i) {
            if (!selectedAt(i)) continue;
            for (size_t j = i; j-- > 0;) {
                if (list[j] && !selectedAt(j)) {
                    std::swap(list[i]->index, list[j]->index);
                    break;
                }
            }
        }
        break;
    default: {
        int next = 0;
        for (size_t i = 0; i < n; ++i)
            if (selectedAt(i)) list[i]->index = next++;
        for (size_t i = 0; i < n; ++i)
            if (list[i] && !selectedAt(i)) list[i]->index = next++;
        break;
    }
    }
    // Null slots keep their place at the front; real nodes sort by their key.
    std::stable_sort(list.begin(), list.end(), [](const Transformer* a, const Transformer* b) {
        if (!a || !b) return !a && b;
        return a->index < b->index;
    });
    for (Transformer* child : list)
        if (child) child->ReorderSelectedChildren(mode);
    return true;
}

// Empties the lower levels first, because a child's destructor does not delete its own children.
// This node itself stays.
void Transformer::DeleteChildrenRecursive()
{
    for (Transformer* child : children)
        if (child) child->DeleteChildrenRecursive();
    children.Clear(true);
}

void Transformer::DeleteChildLights()
{
    size_t out = 0;
    std::vector<Transformer*>& list = children.elements;
    for (size_t i = 0; i < list.size(); ++i) {
        Transformer* child = list[i];
        if (child && child->kind == KindLight) {
            // Cleared before the delete, so the list never points at a freed light. Later children
            // close the gap: X, light, Y become X, Y.
            list[i] = nullptr;
            delete child;
            continue;
        }
        list[out++] = child;
    }
    list.resize(out);
}

void Transformer::CollectSubtree(Transformer* node, std::vector<Transformer*>& out)
{
    if (!node) return;
    out.push_back(node);
    for (Transformer* child : node->children) CollectSubtree(child, out);
}

// Names that agree after the conversion to the local 8-bit encoding share a key, and the node
// visited last, parents before children, replaces the earlier.
void Transformer::BuildNameMap(Transformer* node, std::map<QString, Transformer*>& out)
{
    if (!node) return;
    out[QString::fromLocal8Bit(node->name.toLocal8Bit())] = node;
    for (Transformer* child : node->children) BuildNameMap(child, out);
}

} // namespace Sartorine
