// Joint: a skeleton joint node (element kind 4), as the model readers make
// them. A plain 3D node otherwise; the avatar tells its skeleton apart from
// the rest of a model by this kind. GUI thread only.
#pragma once

#include "scene/Transformer3D.h"

namespace Sartorine {

class Joint : public Transformer3D {
public:
    Joint();
    explicit Joint(const QString& name);
};

} // namespace Sartorine
