// Arrangement: an arrangement point on the avatar (element kind 41) where
// pattern pieces are placed. Listed by the document store's arrangement
// lists; embedded in every pattern. GUI thread only.
#pragma once

#include "core/Element.h"

namespace Sartorine {

class Arrangement : public Element {
public:
    Arrangement();

    void InitDefaults();
};

} // namespace Sartorine
