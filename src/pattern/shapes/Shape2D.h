// Shape2D: the 2D outline element of the pattern window (element kind 17 for
// inner shapes, internal lines and holes; patterns set 15). A 2D scene node
// whose children are further shapes. Shape2DList: a list of shapes, not owning
// unless its holder says so. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "scene/Transformer2D.h"

namespace Sartorine {

class Shape2D : public Transformer2D {
public:
    Shape2D();
};

class Shape2DList : public TransformerVector<Shape2D*> {
public:
    explicit Shape2DList(bool owns = false) : TransformerVector<Shape2D*>(owns) {}
};

} // namespace Sartorine
