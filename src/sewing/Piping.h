// Piping: a cord sewn into seams (element kind 48), carried by a narrow strip
// pattern. Owned by the garment container's piping list. GUI thread only.
#pragma once

#include "core/Element.h"

namespace Sartorine {

class Pattern;

class Piping : public Element {
public:
    Piping() { kind = KindPiping; }

    Pattern* pattern = nullptr;
};

} // namespace Sartorine
