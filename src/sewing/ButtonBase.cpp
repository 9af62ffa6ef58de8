// ButtonBase: its owned tacks.
#include "sewing/ButtonBase.h"

namespace Sartorine {

ButtonBase::~ButtonBase() { ClearTacks(); }

void ButtonBase::ClearTacks()
{
    for (Tack* t : tacks) delete t;
    tacks.clear();
}

} // namespace Sartorine
