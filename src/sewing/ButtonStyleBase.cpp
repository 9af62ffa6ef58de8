#include "sewing/ButtonStyleBase.h"

namespace Sartorine {

// Every style owns a fabric of its own.
ButtonStyleBase::ButtonStyleBase() : FabricShape2D(0, 0, 1) {}

void ButtonStyleBase::DeselectAndClearFlagA()
{
    Deselect();
    styleFlagA = false;
}

void ButtonStyleBase::SetFlagA() { styleFlagA = true; }
bool ButtonStyleBase::GetFlagA() { return styleFlagA; }

} // namespace Sartorine
