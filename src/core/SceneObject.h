// SceneObject: an element that can hang in the scene tree, under a parent
// node that holds a reference to it. GUI thread only.
#pragma once

#include "core/Element.h"

namespace cwc {
class glShader;
}

namespace Sartorine {

class SceneObject : public Element {
public:
    SceneObject() = default;
    SceneObject(const SceneObject& other) = default;
    SceneObject& operator=(const SceneObject& other) = default;

    virtual void Draw(int pass, cwc::glShader* shader);
    virtual void DrawWithMatrix(bool flag, void* data, bool flag2);
    virtual void DrawForPicking(bool flag);
    // Leaves the parent through the parent's DetachChild; defined beside the
    // nodes (scene/Transformer.cpp), which know what the parent is.
    virtual void DetachFromParent();
    // The parent's side of a detach: a node drops the child from whichever of
    // its lists holds it. Nothing by default.
    virtual void DetachChild(SceneObject* child);

    Transformer* parent = nullptr;
    Transformer* owner = nullptr;
    bool shown = true;
};

} // namespace Sartorine
