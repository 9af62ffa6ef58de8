#include "pattern/pieces/PatternPhysicalProperty.h"

namespace Sartorine {

bool PatternPhysicalProperty::IsEqual(const PatternPhysicalProperty& o) const
{
    return density == o.density && stretchWeft == o.stretchWeft && stretchWarp == o.stretchWarp &&
           shear == o.shear && bendingWeft == o.bendingWeft && bendingWarp == o.bendingWarp &&
           bucklingRatioWeft == o.bucklingRatioWeft && bucklingRatioWarp == o.bucklingRatioWarp &&
           internalDamping == o.internalDamping && friction == o.friction &&
           bucklingStiffnessWeft == o.bucklingStiffnessWeft &&
           bucklingStiffnessWarp == o.bucklingStiffnessWarp;
}

} // namespace Sartorine
