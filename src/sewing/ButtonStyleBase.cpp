#include "sewing/ButtonStyleBase.h"

namespace Sartorine {

ButtonStyleBase::ButtonStyleBase() = default;

void ButtonStyleBase::DeselectAndClearFlagA()
{
    Deselect();
    styleFlagA = false;
}

void ButtonStyleBase::SetFlagA() { styleFlagA = true; }
bool ButtonStyleBase::GetFlagA() { return styleFlagA; }

} // namespace Sartorine
