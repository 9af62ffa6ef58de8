// OutlineProximity: the pair searches behind the outline proximity tests, on
// plain segment arrays. Small inputs are compared pair by pair; larger ones
// go through an edge grid that visits only pairs whose boxes come within the
// tolerance, and still report the pair the pairwise order meets first.
// Stateless; any thread.
#pragma once

#include "core/Vector2.h"

#include <vector>

namespace Sartorine {

// Points and lines closer than this (mm) are too close; exactly this passes.
constexpr float kOutlineCloseness = 0.1f;

// One outline line seen as its chord.
struct ProximitySegment {
    Vector2 start;
    Vector2 end;
    bool straight = true;
};

// Which pair a search met first: (first, second) in the order the tests take
// them; step 1 or 2 of the outline test (the line test has only step 1).
struct ClosePair {
    int first = -1;
    int second = -1;
    int step = 0;
};

enum class ProximitySearch { Auto, Pairwise, Grid };

// Step 1: two start points closer than the tolerance (every pair i < j).
// Step 2: two straight lines i < j that come closer (the start of one near
// the other line, with the shared corner of neighbouring lines left out).
bool FindClosePointsOrLines(const std::vector<ProximitySegment>& lines, ClosePair* pair,
                            ProximitySearch search = ProximitySearch::Auto);
// A straight line of `a` and a straight line of `b` with an end of either
// closer than the tolerance to the other; crossings are not looked for.
bool FindLinesCloseTo(const std::vector<ProximitySegment>& a,
                      const std::vector<ProximitySegment>& b, ClosePair* pair,
                      ProximitySearch search = ProximitySearch::Auto);

} // namespace Sartorine
