// A seam pair between two patterns made straight from vertex lists, as the
// seam build leaves it: each side one covered segment through its vertices
// in seam direction, from which a new cloth controller makes the pair's
// vertex lists. The caller lists and references the pair; the segments are
// kept in its list. Header only, on the library alone.
#pragma once

#include "pattern/curves/Segment.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <memory>
#include <vector>

namespace VstTest {

inline Sartorine::Segment* MakeCoveringSegment(Sartorine::Pattern* p, const std::vector<uint32_t>& vertices,
                                               std::vector<std::unique_ptr<Sartorine::Segment>>& segments)
{
    segments.push_back(std::make_unique<Sartorine::Segment>(0.0f, 1.0f, true, p, p, true, false, 1.0f));
    Sartorine::Segment* s = segments.back().get();
    s->MeshPointIndices.assign(vertices.begin(), vertices.end());
    return s;
}

inline Sartorine::SeamLinePair* MakeCoveredSeamPair(Sartorine::Pattern* a, std::vector<uint32_t> first,
                                                    Sartorine::Pattern* b, std::vector<uint32_t> second,
                                                    bool sewn,
                                                    std::vector<std::unique_ptr<Sartorine::Segment>>& segments)
{
    using namespace Sartorine;
    auto* pair = new SeamLinePair;
    pair->firstLine.OwnerShape = a;
    pair->secondLine.OwnerShape = b;
    pair->firstLine.Forward = pair->secondLine.Forward = true;
    pair->firstLine.CoveredSegments = {MakeCoveringSegment(a, first, segments)};
    pair->secondLine.CoveredSegments = {MakeCoveringSegment(b, second, segments)};
    pair->firstLine.MeshVertexIndices = std::move(first);
    pair->secondLine.MeshVertexIndices = std::move(second);
    pair->sewn = sewn;
    return pair;
}

} // namespace VstTest
