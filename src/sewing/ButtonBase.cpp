// ButtonBase: its style reference, attachment records and owned tacks.
#include "sewing/ButtonBase.h"

#include "core/Failure.h"
#include "sewing/ButtonStyleBase.h"

namespace Sartorine {

ButtonAttachment::ButtonAttachment(const ParametricPoint& picked, int32_t side_)
    : points{picked, picked, picked}, mainPoint(picked), side(side_)
{
}

const ParametricPoint& ButtonAttachment::GetPoint(unsigned index) const
{
    ST_ASSERT(index < 3);
    return index < 3 ? points[index] : points[0];
}

ButtonBase::~ButtonBase()
{
    ClearTacks();
    SetStyle(nullptr);
}

void ButtonBase::SetStyle(ButtonStyleBase* newStyle)
{
    if (newStyle == style) return;
    if (newStyle) ++newStyle->referenceCount;
    if (style) style->MinusRefer();
    style = newStyle;
}

void ButtonBase::ClearTacks()
{
    for (Tack* t : tacks) delete t;
    tacks.clear();
}

} // namespace Sartorine
