// MirrorAmxPlacementPoints: a part's points for one of its placements.
#include "exchange/AmxFile.h"

#include <cmath>

namespace Sartorine {

float MirrorAmxPlacementPoints(PatternEditor* editor, std::vector<Vector2>& points,
                               const AmxPosition& placement)
{
    (void)editor;
    if (points.empty()) return 0.0f;
    if (placement.mirrored)
        for (Vector2& p : points) p.x = 2.0f * placement.axisStartX - p.x;
    return std::atan2(placement.axisEndY - placement.axisStartY, placement.axisEndX - placement.axisStartX);
}

} // namespace Sartorine
