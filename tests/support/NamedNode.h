// The first node of a name in a tree, in the pre-order the program walks
// trees in: for the suites that look nodes up by the names files give them.
// Header only, on the scene nodes.
#pragma once

#include "scene/Transformer3D.h"

#include <QString>

#include <vector>

namespace VstTest {

// The node of that name in the tree (pre-order), or null.
inline Sartorine::Transformer3D* FindNode(Sartorine::Transformer* root, const QString& name)
{
    std::vector<Sartorine::Transformer*> nodes;
    Sartorine::Transformer::CollectSubtree(root, nodes);
    for (Sartorine::Transformer* t : nodes)
        if (t->name == name) return dynamic_cast<Sartorine::Transformer3D*>(t);
    return nullptr;
}

} // namespace VstTest
