/*
 * Widens the edge boxes in place and averages the widened extents, so a second call widens them
 * again.
 */
#include "pattern/seams/LineEdgeList.h"

namespace Sartorine {

float LineEdgeList::AverageExtent(float tolerance)
{
    if (empty()) return 0.0f;
    const float grow = tolerance + 1e-5f;
    float sum = 0.0f;
    for (LineEdge& e : *this) {
        e.boxMin = e.boxMin - Vector2(grow, grow);
        e.boxMax = e.boxMax + Vector2(grow, grow);
        // A 10 by 4 box with tolerance 1 adds about 18.
        sum += (e.boxMax.x - e.boxMin.x) + (e.boxMax.y - e.boxMin.y);
    }
    return sum / static_cast<float>(size());
}

} // namespace Sartorine
