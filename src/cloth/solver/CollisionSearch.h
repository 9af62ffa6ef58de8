// What the collision searches share: the box test of candidate pairs, the
// normalised vector they build records from and the block size of their
// parallel query loops.
#pragma once

#include "core/Vector3.h"

#include <cstdint>

namespace Sartorine {
namespace CollisionSearch {

// Query items per block of a parallel pair loop: small enough to balance
// dense regions, large enough that the block table stays small.
constexpr int64_t kQueriesPerChunk = 64;

// All six comparisons, without early exits: the pair loops run this on
// every candidate and its outcome is too irregular for branches.
inline bool BoxesOverlap(const Vector3& aMin, const Vector3& aMax, const Vector3& bMin,
                         const Vector3& bMax)
{
    return !((bMin.x > aMax.x) | (aMin.x > bMax.x) | (bMin.y > aMax.y) | (aMin.y > bMax.y) |
             (bMin.z > aMax.z) | (aMin.z > bMax.z));
}

inline Vector3 UnitOr(Vector3 v)
{
    NormalizeVec3(v);
    return v;
}

} // namespace CollisionSearch
} // namespace Sartorine
