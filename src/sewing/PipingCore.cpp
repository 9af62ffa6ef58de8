// Piping: the cord inside the strip, as pairs of strip vertices across the
// tube for the cloth build to join by springs.
#include "sewing/Piping.h"

#include "core/Vector2.h"
#include "pattern/pieces/PipingPattern.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

void Piping::CordCorePairs(std::vector<std::pair<uint32_t, uint32_t>>& pairs,
                           std::vector<float>& restLengths) const
{
    pairs.clear();
    restLengths.clear();
    if (!pattern) return;
    const PipingPattern& strip = *pattern;
    const float c = strip.circumference;
    const uint32_t n = std::min<uint32_t>(strip.Mesh2D::vertexCount, uint32_t(strip.positions.size()));
    if (n < 2 || !(c > 0.0f) || !std::isfinite(c)) return;
    const float r = c / 6.2831855f;
    // Round the cord a vertex sits at angle 2 pi (y + C/2) / C; its partners
    // are the vertices nearest to the point straight across, searched among
    // those within a particle distance along the cord.
    const float reach = std::max(strip.particleDistance, 0.25f * c);
    std::vector<uint32_t> byX(n);
    for (uint32_t v = 0; v < n; ++v) byX[v] = v;
    const Vector2* q = strip.positions.data();
    std::sort(byX.begin(), byX.end(), [q](uint32_t a, uint32_t b) {
        return q[a].x != q[b].x ? q[a].x < q[b].x : a < b;
    });
    auto angleOf = [&](uint32_t v) { return 2.0f * kPipingPi * (q[v].y + 0.5f * c) / c; };
    // Apart round the cord, 0 to pi.
    auto apart = [&](float a, float b) {
        float d = std::fmod(std::fabs(a - b), 2.0f * kPipingPi);
        return d > kPipingPi ? 2.0f * kPipingPi - d : d;
    };
    for (size_t i = 0; i < byX.size(); ++i) {
        const uint32_t v = byX[i];
        const float av = angleOf(v);
        // One partner behind and one ahead along the cord: a single spring
        // lets the far side swing along the seam onto it; two that cross
        // brace it.
        uint32_t best[2] = {v, v};
        float bestCost[2] = {0.0f, 0.0f};
        auto consider = [&](uint32_t w) {
            // Only partners across the tube, more than a third of the way
            // round: nearer ones the strip holds itself, and a strip three
            // cells round is a prism its own edges keep, whose flat widths
            // (arcs, not the round cord's chords) a core would fight.
            const float turn = apart(av, angleOf(w));
            if (turn < 2.0f * kPipingPi / 3.0f + 0.05f) return;
            const float dx = q[w].x - q[v].x;
            const float off = r * (kPipingPi - turn);
            const float cost = dx * dx + off * off;
            const int k = dx < 0.0f || (dx == 0.0f && w < v) ? 0 : 1;
            if (best[k] == v || cost < bestCost[k] || (cost == bestCost[k] && w < best[k])) {
                best[k] = w;
                bestCost[k] = cost;
            }
        };
        for (size_t j = i; j-- > 0 && q[byX[j]].x >= q[v].x - reach;) consider(byX[j]);
        for (size_t j = i + 1; j < byX.size() && q[byX[j]].x <= q[v].x + reach; ++j) consider(byX[j]);
        for (uint32_t w : best)
            if (w != v) pairs.emplace_back(std::min(v, w), std::max(v, w));
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    restLengths.reserve(pairs.size());
    for (const auto& [a, b] : pairs) {
        const float dx = q[b].x - q[a].x;
        const float chord = 2.0f * r * std::sin(0.5f * apart(angleOf(a), angleOf(b)));
        restLengths.push_back(std::sqrt(dx * dx + chord * chord));
    }
}

} // namespace Sartorine
