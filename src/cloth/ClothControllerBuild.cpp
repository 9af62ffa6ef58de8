// ClothController: the build of the simulation data from the patterns (the
// particle and triangle tables, the merged mesh and its flat rest shape, the
// solver set-up and the first property pushes), the per-pattern solver
// triangle lists the pushes walk.
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "scene/SimulationProperties.h"
#include "sewing/ButtonHead.h"
#include "sewing/Piping.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Sartorine {

namespace {


// Takes the 3D vertex where the mesh has one, otherwise lays the 2D vertex flat at z = 0, so (3,
// 5) becomes (3, 5, 0). A vertex in neither mesh gives a default Vector3.
Vector3 PatternVertex3D(const Pattern& p, uint32_t v)
{
    if (p.Mesh3D::vertices && v < p.Mesh3D::vertexCount) return p.Mesh3D::vertices[v];
    if (v < p.Mesh2D::positions.size()) return Vector3(p.positions[v].x, p.positions[v].y, 0.0f);
    return Vector3();
}

} // namespace

// Null and unlisted patterns need no separate handling by callers that test for a negative result.
int ClothController::IndexOfPattern(const Pattern* pattern) const
{
    return pattern ? patterns.IndexOf(pattern) : -1;
}

// The lists are made on first request and kept, so a caller may ask for pattern after pattern
// without building them each time. Null is returned while there is no simulation data.
const PatternList::SolverTriangles* ClothController::GetPatternSolverTriangles(int patternIndex)
{
    if (!HasSimulationData()) return nullptr;
    if (!patterns.HasSolverTriangleLists()) {
        // Thickness and layer are written to the collision records too.
        const size_t records = std::min(triangles.size(), triangleRecords.size());
        patterns.BuildSolverTriangleLists(uint32_t(records));
    }
    return patterns.GetSolverTriangles(patternIndex);
}

// Particles are numbered in a fixed order: active patterns, then seam neighbours, then frozen
// patterns. With 100, 4 and 50 of them, the cloth count is 104 and the total 154, so an index from
// 104 up is fixed geometry. The maps must be complete before springs, rest mesh and tacks are
// made, because all of these look up their numbers there. The pushes come after Setup, since they
// write into the tables it creates.
void ClothController::BuildSimulationData(const std::vector<Mesh*>& colliderList)
{
    // Stored before the early return, so the pin commands search the new bodies even when no
    // pattern is simulated.
    colliders = colliderList;
    bool any = false;
    for (const Pattern* p : patterns) any = any || (p && p->IsSimulated());
    if (patterns.empty() || !any) return;

    patterns.ClearTables();
    patterns.UpdateIndices();
    for (Pattern* p : patterns)
        if (p) p->clothController = this;
    // The joins must be current before particles are numbered, because they decide which vertices
    // share one.
    RebuildVertexJoins(true);

    // Seam neighbours: the triangles of an inactive pattern along a seam to
    // an active one, and their corners, simulated after the active patterns.
    std::vector<VertexPair> neighbourVertices;
    std::vector<std::pair<int, int>> neighbourTriangles;
    for (SeamLinePair* pair : seamLinePairs) {
        // The walk below indexes the second side by the length of the first, so it depends on the
        // IsPairSewable test made here.
        if (!pair || !pair->activate || !IsPairSewable(pair)) continue;
        Pattern* p1 = SeamLinePair::OwningPattern(pair->firstLine);
        Pattern* p2 = SeamLinePair::OwningPattern(pair->secondLine);
        const int i1 = IndexOfPattern(p1), i2 = IndexOfPattern(p2);
        // Only a seam between an active and an inactive pattern matters. With both active the
        // triangles are simulated anyway, and with both inactive nothing pulls on them.
        if (i1 < 0 || i2 < 0 || p1->active == p2->active) continue;
        const std::vector<uint32_t>& first = pair->firstLine.MeshVertexIndices;
        const std::vector<uint32_t>& second = pair->secondLine.MeshVertexIndices;
        // Written as l + 1 < size so that an empty side gives no pass instead of wrapping round; 5
        // vertices give 4 edges.
        for (size_t l = 0; l + 1 < first.size(); ++l) {
            const int t1 = FirstTriangleAtEdge(*p1, first[l], first[l + 1]);
            const int t2 = FirstTriangleAtEdge(*p2, second[l], second[l + 1]);
            if (t1 < 0 || t2 < 0) continue;
            // The active side is listed too. Its entries are already in the maps when these lists
            // are read, so they use up no new number.
            neighbourTriangles.emplace_back(i1, t1);
            neighbourTriangles.emplace_back(i2, t2);
            const int32_t* c1 = p1->GetTriangleIndices() + 3 * size_t(t1);
            const int32_t* c2 = p2->GetTriangleIndices() + 3 * size_t(t2);
            for (int k = 0; k < 3; ++k) {
                neighbourVertices.emplace_back(i1, uint32_t(c1[k]));
                neighbourVertices.emplace_back(i2, uint32_t(c2[k]));
            }
        }
    }

    // Active patterns: one particle per vertex group, met at its first member.
    int32_t m = 0, triangleCounter = 0;
    // The counter moves on only when the key was new, so a triangle listed twice keeps its first
    // number and the numbering has no gaps.
    auto addTriangles = [&](int index, const Pattern& p) {
        const uint32_t count = p.GetTriangleCount();
        for (uint32_t t = 0; t < count; ++t)
            if (patterns.AddTriangleIndex(PatternList::MakeKey(index, int(t)), triangleCounter))
                ++triangleCounter;
    };
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p || !p->active) continue;
        const int index = int(i);
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
            // A failed emplace means that the vertex got its number earlier through a vertex it is
            // joined to. If vertex 3 of pattern 0 is joined to vertex 9 of pattern 2 and m is 3,
            // both map to 3, and the later visit to vertex 9 ends here without using up a number.
            if (!patterns.vertexMap.emplace(std::make_pair(index, int(v)), m).second) continue;
            const std::set<VertexPair>* group = JoinSetOf(JoinedRepresentative({index, v}));
            // Members in inactive or frozen patterns get the number as well, so cloth sewn to them
            // shares the particle and does not need a spring.
            if (group && group->size() >= 2)
                for (const VertexPair& t : *group)
                    patterns.vertexMap.emplace(std::make_pair(t.first, int(t.second)), m);
            ++m;
        }
        addTriangles(index, *p);
    }
    // A neighbour corner that is joined to active cloth, or that was listed by the previous edge,
    // already has a number and is passed over.
    for (const VertexPair& v : neighbourVertices)
        if (patterns.vertexMap.emplace(std::make_pair(v.first, int(v.second)), m).second) ++m;
    for (const auto& [index, t] : neighbourTriangles)
        if (patterns.AddTriangleIndex(PatternList::MakeKey(index, t), triangleCounter))
            ++triangleCounter;
    // These counts must be taken before the frozen patterns are added, since they draw the line
    // between moving cloth and fixed geometry.
    const uint32_t clothVertices = uint32_t(m), clothTriangles = uint32_t(triangleCounter);
    // Frozen patterns: fixed geometry after the simulated particles.
    int32_t o = m;
    // A frozen vertex that already has a cloth number through a join or a seam neighbour keeps it,
    // so it lies below the fixed range and moves with the cloth.
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p || !p->frozen) continue;
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
            if (patterns.vertexMap.emplace(std::make_pair(int(i), int(v)), o).second) ++o;
        addTriangles(int(i), *p);
    }
    const uint32_t total = uint32_t(o), t = uint32_t(triangleCounter);
    // With nothing to simulate the tables are emptied again, so no half-made numbering is left
    // behind for look-ups.
    if (total == 0 || t == 0) {
        patterns.ClearTables();
        return;
    }
    // The maps are complete: the look-ups below read the flat arrays.
    patterns.BuildSolverTriangleLists(t);

    // Open seams become springs between the two sides' particles.
    std::vector<std::pair<VertexPair, VertexPair>> seamEnds, layeredEnds;
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        Pattern* p1 = SeamLinePair::OwningPattern(pair->firstLine);
        Pattern* p2 = SeamLinePair::OwningPattern(pair->secondLine);
        const int i1 = IndexOfPattern(p1), i2 = IndexOfPattern(p2);
        const bool bothListed = i1 >= 0 && i2 >= 0;
        if (pair->activate && bothListed && (p1->active || p2->active)) {
            pair->springIndices.clear();
            const bool connects = pair->ConnectsPatterns();
            // The two kinds of seam go into separate lists because they get different rest lengths
            // and take up separate stretches of the spring table.
            auto& ends = connects ? seamEnds : layeredEnds;
            const std::vector<uint32_t>& first = pair->firstLine.MeshVertexIndices;
            const std::vector<uint32_t>& second = pair->secondLine.MeshVertexIndices;
            // An unsewable pair gets no springs, but its old indices have been cleared and its
            // ribbon is still allocated.
            const size_t n = IsPairSewable(pair) ? first.size() : 0;
            for (size_t l = 0; l < n; ++l) {
                const VertexPair a{i1, first[l]}, b{i2, second[l]};
                // Vertices already merged into one particle need no spring. The test on pa and pb
                // below also rules out a spring from a particle to itself.
                if (JoinedRepresentative(a) == JoinedRepresentative(b)) continue;
                const int32_t pa = patterns.GetParticleIndex(PatternList::MakeKey(i1, int(a.second)));
                const int32_t pb = patterns.GetParticleIndex(PatternList::MakeKey(i2, int(b.second)));
                if (pa < 0 || pb < 0 || pa == pb) continue;
                // Holds the position in the pair's own list for now, because the spring table does
                // not exist yet. The base is added after Setup.
                pair->springIndices.push_back(int32_t(ends.size()));
                ends.emplace_back(a, b);
            }
        } else if (pair->activate) {
            // An activated pair that cannot act in this build must not keep indices from the
            // previous one, since they would be shifted and used below.
            pair->springIndices.clear();
            continue;
        }
        pair->AllocateRibbon();
    }

    // Sizes the rest arrays. The count has to agree with what BuildRestMesh writes, which does not
    // check the room it has.
    const uint32_t d = CountRestVertices();
    std::vector<Vector3> positionsIn(total);
    std::vector<uint32_t> corners(3 * size_t(t));
    std::vector<Vector3> restPositions(d);
    std::vector<uint32_t> restTriangles(3 * size_t(t));
    std::vector<float> grainAngles(d);
    SnapJoinedVertices();
    BuildRestMesh(restPositions.data(), restTriangles.data(), grainAngles.data());

    // Joined vertices share the index i, so one slot may be written several times. Reading the
    // anchor's position where there is one keeps the result from depending on which member comes
    // last.
    for (const auto& [key, i] : patterns.vertexMap) {
        const VertexPair v{key.first, uint32_t(key.second)};
        VertexPair anchor;
        const VertexPair from = FindGroupAnchor(v, anchor) ? anchor : v;
        positionsIn[size_t(i)] = PatternVertex3D(*patterns[size_t(from.first)], from.second);
    }
    // Turns each pattern triangle's corners into particle numbers and keeps their order, so
    // weights given on the pattern's triangle hold on the solver's triangle too.
    for (const auto& [key, s] : patterns.triangleMap) {
        Pattern* p = patterns[size_t(key.first)];
        const int32_t* c = p->GetTriangleIndices() + 3 * size_t(key.second);
        for (int k = 0; k < 3; ++k) {
            const int32_t particle = patterns.GetParticleIndex(PatternList::MakeKey(key.first, c[k]));
            // A corner without a particle would put a wrong index into the solver's triangles, so
            // the whole build is given up.
            if (particle < 0) {
                stAssert(false, "ClothController", 1707);
                patterns.ClearTables();
                return;
            }
            corners[3 * size_t(s) + size_t(k)] = uint32_t(particle);
        }
    }
    std::vector<uint32_t> seamPairs, layeredPairs;
    if (!SpringParticles(seamEnds, seamPairs, 1719) ||
        !SpringParticles(layeredEnds, layeredPairs, 1732)) {
        patterns.ClearTables();
        return;
    }
    // The pipings' cords come after the seams: the pairs' spring indices
    // count from the first seam spring.
    std::vector<float> seamRest(seamEnds.size(), 0.0f);
    AppendPipingCords(seamPairs, seamRest);
    // c1 is read after the cords were appended and so counts them with the seams: 40 seam springs
    // and 10 cord springs give 50.
    const uint32_t c1 = uint32_t(seamRest.size()), c2 = uint32_t(layeredEnds.size());
    // Open seams get rest length 0 and are pulled shut, while layered seams keep a length of 1
    // between their two sides.
    const std::vector<float> layeredRest(c2, 1.0f);
    const std::vector<int32_t> presence(clothTriangles, 1);

    // The input mostly holds bare pointers into the local vectors above. These must not be resized
    // from here until Setup returns.
    DeforSartor::SetupInput in;
    int32_t wingCount = 0;
    in.bendingWings = BuildBendingWings(wingCount);
    BuildTackSprings(in.tackSprings, in.solidTackSprings);
    in.clothVertexCount = clothVertices;
    in.vertexCount = total;
    in.positions = positionsIn.data();
    in.restVertexCount = d;
    in.restPositions = restPositions.data();
    in.clothTriangleCount = clothTriangles;
    in.triangleCount = t;
    in.triangles = corners.data();
    in.restTriangles = restTriangles.data();
    in.restGrainAngles = grainAngles.data();
    in.seamSpringCount = c1;
    in.seamPairs = seamPairs.data();
    in.seamRestLengths = seamRest.data();
    in.layeredSeamCount = c2;
    in.layeredSeamPairs = layeredPairs.data();
    in.layeredSeamRestLengths = layeredRest.data();
    in.presenceWeights = presence.data();
    in.colliders = colliders;
    in.properties = gLibrary.simulationProperties.solver;
    // The old data is dropped only when the new input is complete, so none of the failures above
    // reach this point.
    ReleaseSimulationData();
    Setup(in);
    // Built a second time because the first lists only had the map's count to go by. Now the
    // solver's tables exist, and the shorter of the two sets the limit, since the property pushes
    // write to both.
    patterns.BuildSolverTriangleLists(uint32_t(std::min(triangles.size(), triangleRecords.size())));

    for (Pattern* p : patterns)
        if (p && p->IsSimulated()) p->ApplyAllPropertiesToSolver(this);
    // Spring list positions become spring table indices.
    const int32_t seamBase = int32_t(springCount - c2 - c1), layeredBase = int32_t(springCount - c2);
    // Layered springs stand at the end of the table with the seams and cords just before them.
    // With 1000 springs, c1 = 50 and c2 = 6, the bases are 944 and 994, so position 3 becomes 947
    // or 997. Each activated pair had its list cleared and refilled above, so no index is shifted
    // twice.
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair || !pair->activate) continue;
        const int32_t base = pair->ConnectsPatterns() ? seamBase : layeredBase;
        for (int32_t& s : pair->springIndices) s += base;
    }
    seamDrawing = true;
    // These three need the solver's own tables, and the curved patterns write straight into its
    // bending wings, so they cannot run before Setup.
    ApplyCurvedPatternRestAngles();
    ApplyElasticLineRestLengths();
    AssignInternalLineBendingWings();
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair || !pair->activate) continue;
        pair->SetFoldAngle(pair->foldValue);
        pair->PushFoldStrength(this);
    }
    ReleaseSolidAttachments();
    for (Pattern* p : patterns) {
        if (!p) continue;
        // Held flags that do not fit the mesh (a mesh set without them) are
        // made afresh with the inactive ones.
        p->ResetVertexFlags(p->vertexFlagsA.size() != p->GetVertexCount());
        // Done after the reset, so that the value 1 is what stands for inactive patterns.
        if (!p->active) std::fill(p->vertexFlagsB.begin(), p->vertexFlagsB.end(), uint8_t(1));
    }
    UpdatePinConstraints();
    ApplySubLayers();
    // The edge tables and collapses are rebuilt by the next build.
    for (Pattern* p : patterns) {
        // Swapping with an empty vector gives the memory back, which clear alone need not do. From
        // here on FirstTriangleAtEdge finds no triangle until the tables are made again.
        if (!p) continue;
        p->edgeTable.buckets.clear();
        std::vector<std::vector<uint32_t>>().swap(p->edgeTriangles);
        std::vector<std::set<uint32_t>>().swap(p->mergeTable);
    }
}

// A point counts only if its pattern is simulated and still listed. BuildTackSprings uses this
// test both for counting and for filling, so the two passes agree.
bool ClothController::IsTackPointSimulated(const ParametricPoint& point) const
{
    return point.pattern && point.pattern->IsSimulated() && point.triangle >= 0 &&
           patterns.Contains(point.pattern);
}

// Swaps the pattern's triangle number for the solver's and copies the weights unchanged, which is
// right because the build keeps the corner order. On failure out is not written.
bool ClothController::TackPointOnSolver(const ParametricPoint& point, ::Sartorine::PointOnTriangle& out,
                                        int failureLine) const
{
    const int32_t s =
        patterns.GetTriangleIndex(PatternList::MakeKey(IndexOfPattern(point.pattern), point.triangle));
    if (s < 0) {
        stAssert(false, "ClothController", failureLine);
        return false;
    }
    out.triangle = uint32_t(s);
    for (int k = 0; k < 3; ++k) out.weights[k] = point.weights[k];
    return true;
}

// Each kind of tack is walked twice through the same lambda, first to count and then to fill, so
// the output is allocated once. The count is an upper limit, since a failed look-up drops its
// tack.
void ClothController::BuildTackSprings(std::vector<TackSpring>& tacks,
                                       std::vector<SolidTackSpring>& solidTacks) const
{
    // A tack counts when both its ends lie on simulated triangles; the
    // lists are read only as far as both sides reach.
    auto forEachClothTack = [&](auto visit) {
        for (Basting* basting : bastings) {
            const Tack* tack = dynamic_cast<const Tack*>(basting);
            if (!tack) continue;
            const size_t n = std::min(tack->firstEnds.size(), tack->secondEnds.size());
            for (size_t l = 0; l < n; ++l) visit(tack->firstEnds[l], tack->secondEnds[l], 1810, 1816, 1818);
        }
        // A button's tack gives one spring, from its first pair of ends, whereas a basting tack
        // gives one for each pair.
        for (Pattern* p : patterns) {
            const ButtonHead* button = dynamic_cast<const ButtonHead*>(p);
            if (!button) continue;
            for (const Tack* tack : button->tacks)
                if (tack && !tack->firstEnds.empty() && !tack->secondEnds.empty())
                    visit(tack->firstEnds[0], tack->secondEnds[0], 1847, 1850, 1852);
        }
    };
    size_t count = 0;
    forEachClothTack([&](const ParametricPoint& a, const ParametricPoint& b, int, int, int) {
        if (IsTackPointSimulated(a) && IsTackPointSimulated(b)) ++count;
    });
    tacks.clear();
    tacks.reserve(count);
    forEachClothTack([&](const ParametricPoint& a, const ParametricPoint& b, int noPattern, int firstLine,
                         int secondLine) {
        // An end without a pattern is reported, but an end on a pattern that is not simulated is
        // normal and is skipped silently.
        if (!a.pattern || !b.pattern) {
            stAssert(false, "ClothController", noPattern);
            return;
        }
        if (!IsTackPointSimulated(a) || !IsTackPointSimulated(b)) return;
        TackSpring spring;
        if (TackPointOnSolver(a, spring.first, firstLine) && TackPointOnSolver(b, spring.second, secondLine))
            tacks.push_back(spring);
    });

    auto forEachSolidTack = [&](auto visit) {
        for (Basting* basting : bastings) {
            const TackOnAvatar* tack = dynamic_cast<const TackOnAvatar*>(basting);
            if (!tack) continue;
            const size_t n = std::min(tack->avatarEnds.size(), tack->clothEnds.size());
            // An end on the avatar is tested against the current collider list, because it names
            // its body by position in that list.
            for (size_t l = 0; l < n; ++l)
                if (tack->avatarEnds[l].IsValidFor(colliders) && IsTackPointSimulated(tack->clothEnds[l]))
                    visit(tack->avatarEnds[l], tack->clothEnds[l]);
        }
    };
    count = 0;
    forEachSolidTack([&](const SolidParametricPoint&, const ParametricPoint&) { ++count; });
    solidTacks.clear();
    solidTacks.reserve(count);
    forEachSolidTack([&](const SolidParametricPoint& avatar, const ParametricPoint& cloth) {
        SolidTackSpring spring;
        // The avatar's triangle number is the body's own and goes in as it is; only the cloth end
        // has to be translated.
        spring.solidPoint.triangle = uint32_t(avatar.triangle);
        for (int k = 0; k < 3; ++k) spring.solidPoint.weights[k] = avatar.weights[k];
        spring.collider = avatar.collider;
        if (TackPointOnSolver(cloth, spring.clothPoint, 1897)) solidTacks.push_back(spring);
    });
}

void ClothController::ApplyCurvedPatternRestAngles()
{
    for (Pattern* p : patterns) {
        // Piping strips take their rest shape from the piping that owns them, and the continue
        // keeps them out of the cached angles below.
        if (auto* strip = dynamic_cast<PipingPattern*>(p)) {
            for (Piping* piping : pipings)
                if (piping && piping->pattern == strip) piping->SetTubeRestShape(*this);
            continue;
        }
        CurvedPattern* curved = dynamic_cast<CurvedPattern*>(p);
        if (!curved) continue;
        if (!curved->active || !curved->keepShape) continue;
        // The angles are measured once and reused by later builds, so the pattern returns to the
        // shape it first had and not to whatever the cloth has been bent into since.
        if (curved->cachedRestAngles.empty()) {
            if (curved->bendingWingIndices.empty()) {
                stAssert(false, "ClothController", 1302);
                continue;
            }
            // A wing index outside the table still adds a 0, so that angle k goes on belonging to
            // index k.
            for (int32_t w : curved->bendingWingIndices)
                curved->cachedRestAngles.push_back(
                    w >= 0 && uint32_t(w) < bendingWings.size() ? ComputeBendingAngle(bendingWings[size_t(w)])
                                                                 : 0.0f);
        }
        // The cache may come from a build with a different number of wings: 12 angles and 10
        // indices set 10 wings.
        const size_t n = std::min(curved->cachedRestAngles.size(), curved->bendingWingIndices.size());
        for (size_t k = 0; k < n; ++k) {
            const int32_t w = curved->bendingWingIndices[k];
            if (w >= 0 && uint32_t(w) < bendingWings.size())
                bendingWings[size_t(w)].restAngle = curved->cachedRestAngles[k];
        }
    }
}

// Looks the edge up by the representatives of its two vertices, so joined copies of a vertex lead
// to the same edge. Returns -1 when the edge or its triangles are not known.
int ClothController::FirstTriangleAtEdge(Pattern& p, uint32_t a, uint32_t b)
{
    ElementInfo found;
    if (!p.edgeTable.Find(p.GetVertexRepresentative(a), p.GetVertexRepresentative(b), found))
        return -1;
    if (found.value < 0 || size_t(found.value) >= p.edgeTriangles.size()) return -1;
    const std::vector<uint32_t>& list = p.edgeTriangles[size_t(found.value)];
    return list.empty() ? -1 : int(list.front());
}

// Writes the particles of pair j to out[2j] and out[2j + 1], so pair 3 fills 6 and 7. On failure
// out is only partly filled and must be thrown away; an empty list succeeds.
bool ClothController::SpringParticles(const std::vector<std::pair<VertexPair, VertexPair>>& ends,
                                      std::vector<uint32_t>& out, int failureLine) const
{
    out.resize(2 * ends.size());
    for (size_t j = 0; j < ends.size(); ++j) {
        const VertexPair* e[2] = {&ends[j].first, &ends[j].second};
        for (int k = 0; k < 2; ++k) {
            const int32_t i = patterns.GetParticleIndex(PatternList::MakeKey(e[k]->first, int(e[k]->second)));
            if (i < 0) {
                stAssert(false, "ClothController", failureLine);
                return false;
            }
            out[2 * j + size_t(k)] = uint32_t(i);
        }
    }
    return true;
}

// Flat patterns count one rest vertex for each mapped vertex, not for each particle: two of 100
// vertices joined at 10 give 190 particles but 200 rest vertices. Curved patterns count their
// whole 2D mesh instead. Any change here must be matched in BuildRestMesh.
uint32_t ClothController::CountRestVertices() const
{
    uint32_t d = 0;
    for (const auto& entry : patterns.vertexMap) {
        const Pattern* p = patterns[size_t(entry.first.first)];
        if (p && !dynamic_cast<const CurvedPattern*>(p)) ++d;
    }
    for (const Pattern* p : patterns)
        if (p && p->IsSimulated() && dynamic_cast<const CurvedPattern*>(p)) d += p->Mesh2D::vertexCount;
    return d;
}

// Hands out rest numbers in two passes, flat patterns first and curved ones second, and then
// translates the triangles through the table of those numbers. grainAngles may be null; the other
// two arrays must have room for CountRestVertices entries and for three corners per triangle.
void ClothController::BuildRestMesh(Vector3* restPositions, uint32_t* restTriangles,
                                    float* grainAngles)
{
    // Rest vertices are not shared: each pattern keeps its own flat shape.
    // Per pattern, per 2D vertex its rest index (-1 for none).
    std::vector<std::vector<int32_t>> rest(patterns.size());
    std::vector<uint8_t> curved(patterns.size(), 0);
    std::vector<float> grain(patterns.size(), 0.0f);
    for (size_t j = 0; j < patterns.size(); ++j) {
        Pattern* p = patterns[j];
        if (!p) continue;
        rest[j].assign(p->Mesh2D::positions.size(), -1);
        curved[j] = dynamic_cast<CurvedPattern*>(p) ? 1 : 0;
        // The grain follows the pattern's rotation on the plane: a rotation of 0.5 and a grain
        // angle of 0.2 give 0.7. Curved patterns keep 0.
        if (!curved[j]) grain[j] = p->GetWorldRotation() + p->grainAngle;
    }
    uint32_t next = 0;
    // On a flat pattern a vertex has the same number in the 3D and the 2D mesh, so the map's key
    // serves to read the 2D position.
    for (const auto& entry : patterns.vertexMap) {
        const size_t j = size_t(entry.first.first);
        Pattern* p = patterns[j];
        if (!p || curved[j]) continue;
        const uint32_t v = uint32_t(entry.first.second);
        const Vector2 q = v < p->Mesh2D::positions.size() ? p->Mesh2D::positions[v] : Vector2();
        if (v < rest[j].size()) rest[j][v] = int32_t(next);
        restPositions[next] = Vector3(q.x, q.y, 1.0f);
        if (grainAngles) grainAngles[next] = grain[j];
        ++next;
    }
    // A curved pattern's 2D mesh has its own vertex count, so its vertices are walked directly and
    // not through the map.
    for (size_t j = 0; j < patterns.size(); ++j) {
        Pattern* p = patterns[j];
        if (!(p && p->IsSimulated()) || !curved[j]) continue;
        for (uint32_t k = 0; k < p->Mesh2D::vertexCount; ++k) {
            const Vector2 q = k < p->Mesh2D::positions.size() ? p->Mesh2D::positions[k] : Vector2();
            if (k < rest[j].size()) rest[j][k] = int32_t(next);
            restPositions[next] = Vector3(q.x, q.y, 1.0f);
            if (grainAngles) grainAngles[next] = 0.0f;
            ++next;
        }
    }
    for (const auto& [key, s] : patterns.triangleMap) {
        const std::vector<int32_t>& own = rest[size_t(key.first)];
        const std::vector<uint32_t>& corners = patterns[size_t(key.first)]->Mesh2D::triangles;
        for (int k = 0; k < 3; ++k) {
            const size_t at = 3 * size_t(key.second) + size_t(k);
            // A position past the end becomes UINT32_MAX, which fails the next range test and so
            // ends in the same check as a vertex without a rest number.
            const uint32_t corner = at < corners.size() ? corners[at] : UINT32_MAX;
            const int32_t r = corner < own.size() ? own[corner] : -1;
            if (r < 0) {
                stAssert(false, "ClothController", 1283);
                // The corner falls back to rest vertex 0 after the check, and the remaining
                // corners are still filled in.
                restTriangles[3 * size_t(s) + size_t(k)] = 0;
                continue;
            }
            restTriangles[3 * size_t(s) + size_t(k)] = uint32_t(r);
        }
    }
}

// Makes the rest shape afresh from the patterns' present 2D meshes under the existing numbering
// and passes it to the solver, without a new Setup. Particle positions are not touched.
void ClothController::RefreshRestMesh()
{
    if (!HasSimulationData()) return;
    const uint32_t d = CountRestVertices();
    std::vector<Vector3> restPositions(d);
    std::vector<float> grainAngles(d);
    std::vector<uint32_t> restTriangles(3 * size_t(triangleCount));
    // More mapped triangles than the solver has would make BuildRestMesh write past restTriangles,
    // which is sized by triangleCount, so the refresh is dropped.
    if (patterns.triangleMap.size() > triangleCount) return;
    BuildRestMesh(restPositions.data(), restTriangles.data(), grainAngles.data());
    UpdateBendingBlends(restPositions.data(), restTriangles.data(), grainAngles.data());
}

} // namespace Sartorine
