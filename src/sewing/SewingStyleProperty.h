// SewingStyleProperty: a sewing style (element kind 42), held by the document
// store's sewing-style libraries. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/SuperVector.h"

namespace Sartorine {

class SewingStyleProperty : public Element {
public:
    SewingStyleProperty();
};

class SewingStylePropertyLibrary : public ElementPointerLibrary<SewingStyleProperty> {
public:
    explicit SewingStylePropertyLibrary(bool owns = false)
        : ElementPointerLibrary<SewingStyleProperty>(owns)
    {
    }
};

} // namespace Sartorine
