// CurrentButtonStyles: the button head and button hole styles last chosen or
// added in the object browser, which the 3D button tool places. The document
// store installs the lookup when it is built; without one there is no current
// style. Tests may install their own. GUI thread only.
#pragma once

namespace Sartorine {

class ButtonHeadStyle;
class ButtonHoleStyle;

struct ButtonStylesLookup {
    ButtonHeadStyle* (*head)() = nullptr;
    ButtonHoleStyle* (*hole)() = nullptr;
};

// Answers the lookup installed before.
ButtonStylesLookup SetCurrentButtonStylesLookup(ButtonStylesLookup lookup);
// Null without a lookup or without a current style of the kind.
ButtonHeadStyle* CurrentButtonHeadStyle();
ButtonHoleStyle* CurrentButtonHoleStyle();

} // namespace Sartorine
