// SewingStyleStitchProperty: a stitch look with an element identity (kind 28,
// named "Stitch_<id>"), the entry type of a multi-stitch property's stitch
// list, which owns it. GUI thread only.
#pragma once

#include "core/Element.h"
#include "sewing/StitchProperty.h"

namespace Sartorine {

class SewingStyleStitchProperty : public StitchProperty, public Element {
public:
    SewingStyleStitchProperty();
    ~SewingStyleStitchProperty() override;

    // Kind 28 and the name made of the element id.
    void Init();

    using StitchProperty::GetMaterial;
};

} // namespace Sartorine
