// ButtonStyleBase: the reusable description of a button head or button hole
// (a small model, its tie points and thumbnail), read from a preset file.
// ButtonHeadStyle and ButtonHoleStyle are the two kinds; the document store's
// style libraries own them. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "pattern/pieces/FabricShape2D.h"

namespace Sartorine {

class ButtonStyleBase : public FabricShape2D {
public:
    ButtonStyleBase();

    void DeselectAndClearFlagA() override;
    void SetFlagA() override;
    bool GetFlagA() override;

    bool styleFlagA = true;
    // Distance along the surface normal from a button's attachment point to
    // the style's origin, millimetres.
    float heightOffset = 0.0f;
};

class ButtonHeadStyle : public ButtonStyleBase {
public:
    ButtonHeadStyle() = default;
};

class ButtonHoleStyle : public ButtonStyleBase {
public:
    ButtonHoleStyle() = default;
};

class ButtonStyleBaseLibrary : public ElementVector<ButtonStyleBase*> {
public:
    explicit ButtonStyleBaseLibrary(bool owns = false) : ElementVector<ButtonStyleBase*>(owns) {}
};

class ButtonHeadStyleLibrary : public ButtonStyleBaseLibrary {
public:
    using ButtonStyleBaseLibrary::ButtonStyleBaseLibrary;
};

class ButtonHoleStyleLibrary : public ButtonStyleBaseLibrary {
public:
    using ButtonStyleBaseLibrary::ButtonStyleBaseLibrary;
};

} // namespace Sartorine
