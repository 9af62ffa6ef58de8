// ClothController: what pattern lines ask of the built cloth: the rest
// lengths of the springs along each line (shortened on elastic lines), the
// line values sent to those springs, the fold values of the wings across
// internal lines, and the sub-layer order of the patterns.
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"

#include <map>

namespace Sartorine {

namespace {

// The pattern's outline lines, then each inner shape's, shape by shape; the
// visitor learns whether the line is an outline line.
template <class Visit>
void VisitLines(Pattern& pattern, Visit&& visit)
{
    for (Line* line : pattern.Lines)
        if (line) visit(*line, true);
    for (Shape2D* shape : pattern.innerShapes) {
        if (!shape) continue;
        for (Line* line : shape->Lines)
            if (line) visit(*line, false);
    }
}


// Consecutive entries k - 1 and k of the line's vertex list that its flags
// mark as joined, as the particles of pattern i; both -1 when either has none.
template <class Visit>
void VisitLineSteps(const PatternList& patterns, int i, const Line& line, Visit&& visit)
{
    const std::vector<uint32_t>& mv = line.meshVertices;
    for (size_t k = 1; k < mv.size(); ++k) {
        if (k >= line.meshVertexFlags.size() || !line.meshVertexFlags[k]) continue;
        const int32_t c = patterns.GetParticleIndex(PatternList::MakeKey(i, int(mv[k - 1])));
        const int32_t d = patterns.GetParticleIndex(PatternList::MakeKey(i, int(mv[k])));
        if (c >= 0 && d >= 0) visit(k, uint32_t(c), uint32_t(d));
    }
}

} // namespace

void ClothController::ApplyElasticLineRestLengths()
{
    if (!HasSimulationData()) return;
    const uint32_t count = uint32_t(std::min<size_t>(springCount, springs.size()));
    // Built at the first joined line step: a garment without one needs no table.
    HashTable springTable;
    auto findSpring = [&](uint32_t c, uint32_t d, ElementInfo& found) {
        if (springTable.buckets.empty()) {
            springTable.Reset(std::max(count, 1u));
            for (uint32_t s = 0; s < count; ++s)
                springTable.Insert(springs[s].vertexA, springs[s].vertexB, int32_t(s));
        }
        return springTable.Find(c, d, found);
    };

    for (size_t pi = 0; pi < patterns.size(); ++pi) {
        Pattern* p = patterns[pi];
        if (!p) continue;
        const std::vector<Vector2>& flat = p->Mesh2D::positions;
        VisitLines(*p, [&](Line& line, bool outline) {
            line.springIndices.clear();
            if (!p->active) return;
            VisitLineSteps(patterns, int(pi), line, [&](size_t k, uint32_t c, uint32_t d) {
                ElementInfo found;
                if (!findSpring(c, d, found)) return;
                if (found.value < 0 || uint32_t(found.value) >= count) {
                    stAssert(false, "ClothController", outline ? 2594 : 2646);
                    return;
                }
                const uint32_t a = line.meshVertices[k - 1], b = line.meshVertices[k];
                if (a >= flat.size() || b >= flat.size()) return;
                float length = (flat[b] - flat[a]).Length();
                if (line.elastic) length *= line.ratio;
                line.springIndices.push_back(uint32_t(found.value));
                springs[size_t(found.value)].restLength = length;
            });
        });
    }
    ApplyLinePropertiesToSolver();
}

void ClothController::ApplyLinePropertiesToSolver()
{
    for (DeforSartorSpring& s : springs) s.elastic = false;
    // Every target reset before any is applied: a spring shared by two
    // elastic lines keeps the shorter one.
    for (Pattern* p : patterns) {
        if (!(p && p->IsSimulated())) continue;
        p->ResetElasticVertices(&springs);
        for (Shape2D* inner : p->innerShapes)
            if (inner) inner->ResetElasticVertices(&springs);
    }
    for (Pattern* p : patterns) {
        if (!(p && p->IsSimulated())) continue;
        const std::vector<Vector2>& flat = p->Mesh2D::positions;
        p->ApplyLinePropertiesToCloth(flat, &springs);
        for (Shape2D* inner : p->innerShapes)
            if (inner) inner->ApplyLinePropertiesToCloth(flat, &springs);
    }
}

void ClothController::AssignInternalLineBendingWings()
{
    const uint32_t wingCount = uint32_t(std::min<size_t>(bendingWingCount, bendingWings.size()));
    if (!HasSimulationData() || wingCount == 0) return;
    // The tables and the owners are built at the first joined step of an
    // internal line: most garments have none.
    HashTable wingTable, edgeTable;
    std::vector<int32_t> owner; // pattern of every solver triangle
    auto prepare = [&]() {
        if (!edgeTable.buckets.empty()) return;
        wingTable.Reset(wingCount);
        for (uint32_t w = 0; w < wingCount; ++w)
            wingTable.Insert(uint32_t(bendingWings[w].triangle0), uint32_t(bendingWings[w].triangle1),
                             int32_t(w));
        const uint32_t edges = uint32_t(std::min<size_t>(edgeCount, edgeRecords.size()));
        edgeTable.Reset(std::max(edges, 1u));
        for (uint32_t e = 0; e < edges; ++e)
            edgeTable.Insert(edgeRecords[e].vertex0, edgeRecords[e].vertex1, int32_t(e));
        owner.assign(triangleRecords.size(), -1);
        for (const auto& [key, s] : patterns.triangleMap)
            if (s >= 0 && size_t(s) < owner.size()) owner[size_t(s)] = key.first;
    };

    std::vector<uint32_t> collected;
    for (size_t fi = 0; fi < patterns.size(); ++fi) {
        Pattern* f = patterns[fi];
        if (!f) continue;
        for (Shape2D* shape : f->innerShapes) {
            if (!shape) continue;
            shape->BendingWingIndices.clear();
            if (!f->active || shape->IsHole) continue;
            for (Line* line : shape->Lines) {
                if (!line) continue;
                VisitLineSteps(patterns, int(fi), *line, [&](size_t, uint32_t a, uint32_t b) {
                    prepare();
                    ElementInfo found;
                    if (!edgeTable.Find(a, b, found)) return;
                    const InteractiveEdge& edge = edgeRecords[size_t(found.value)];
                    collected.clear();
                    for (uint32_t t : edge.adjacentTriangles) {
                        if (t >= triangleRecords.size() || triangleRecords[t].degenerate) {
                            stAssert(false, "ClothController", 2767);
                            return;
                        }
                        if (owner[t] == int32_t(fi)) collected.push_back(t);
                    }
                    for (size_t x = 0; x < collected.size(); ++x)
                        for (size_t y = x + 1; y < collected.size(); ++y) {
                            ElementInfo wing;
                            if (!wingTable.Find(collected[x], collected[y], wing)) continue;
                            shape->BendingWingIndices.push_back(wing.value);
                            bendingWings[size_t(wing.value)].lengthFactor = shape->FoldStrength;
                            bendingWings[size_t(wing.value)].restAngle = shape->FoldAngleSine;
                        }
                });
            }
        }
    }
}

void ClothController::ApplySubLayers()
{
    if (!HasSimulationData()) return;
    LayerOrder order;
    for (const SubLayer& layer : subLayers) {
        const int a = patterns.IndexOf(dynamic_cast<Pattern*>(layer.first));
        const int b = patterns.IndexOf(dynamic_cast<Pattern*>(layer.second));
        if (a >= 0 && b >= 0) order[a] = {b, layer.direction};
    }
    std::vector<uint32_t> triangleCounts;
    triangleCounts.reserve(patterns.size());
    for (const Pattern* p : patterns) triangleCounts.push_back(p ? p->GetTriangleCount() : 0);
    SetCollisionGroups(order, triangleCounts, patterns.triangleMap);
}

} // namespace Sartorine
