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
    virtual void DetachFromParent();

    Transformer* parent = nullptr;
    Transformer* owner = nullptr;
    bool shown = true;
};

} // namespace Sartorine
