#include "sewing/CurrentButtonStyles.h"

namespace Sartorine {

namespace {
// Constant-initialised: the store may install its lookup from its own static
// constructor whatever the order of initialisation.
ButtonStylesLookup installedButtonStyles;
} // namespace

ButtonStylesLookup SetCurrentButtonStylesLookup(ButtonStylesLookup lookup)
{
    const ButtonStylesLookup before = installedButtonStyles;
    installedButtonStyles = lookup;
    return before;
}

ButtonHeadStyle* CurrentButtonHeadStyle()
{
    return installedButtonStyles.head ? installedButtonStyles.head() : nullptr;
}

ButtonHoleStyle* CurrentButtonHoleStyle()
{
    return installedButtonStyles.hole ? installedButtonStyles.hole() : nullptr;
}

} // namespace Sartorine
