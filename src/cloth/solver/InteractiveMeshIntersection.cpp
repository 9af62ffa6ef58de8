// InteractiveMesh: the intersection re-check, the tracing of crossings into
// intersection paths, their weights, directions and enclosed regions, and
// the marks they leave on proximities and collisions. Calling thread only.
#include "cloth/solver/InteractiveMesh.h"

#include "cloth/solver/CollisionGridInserts.h"
#include "cloth/solver/CollisionSearch.h"

#include <algorithm>

namespace Sartorine {

using CollisionSearch::BoxesOverlap;

namespace {

// A collision counts when its time lies within the step, 1 included. A later time, or one that is
// not a number, compares false and reads as no collision.
bool Found(float time)
{
    return time <= 1.0f;
}

} // namespace

// Files this mesh's edges for FindIntersections, which has to run after it on the same positions.
// The boxes of triangles and edges are refreshed here with the same 0.1 margin, since the search
// compares one with the other. Another mesh handed to FindIntersections brings its triangle boxes
// as they stand.
void InteractiveMesh::FillIntersectionEdgeGrid()
{
    // Allocated while the grid has no cells and then kept, sized from the edge count of that
    // moment: 300 edges ask for 600. The 1 keeps a mesh without edges from asking for none.
    if (intersectionEdgeGrid.CellCount() == 0)
        intersectionEdgeGrid.Allocate(std::max<uint32_t>(2 * edgeCount, 1), 40);
    // The cell size has to be set before the insertion below, which files the edges by it.
    intersectionEdgeGrid.cellSize = 2.0f * UpdateTriangleBoxes(0.1f);
    UpdateEdgeBoxes(0.1f);
    const uint32_t n = std::min<uint32_t>(edgeCount, uint32_t(edgeRecords.size()));
    MarkIncludedEdges(n);
    InsertCollisionEdges(intersectionEdgeGrid, n, edgeRecords.data(), edgeIncluded_.data());
}

// Re-checks the edges of this mesh against the triangles of the other, or against its own when
// none is given. Hits are gathered in recheckCrossings_ and handed to the triangles' lists in one
// go, after which everything derived from crossings is made anew.
void InteractiveMesh::FindIntersections(InteractiveMesh* other)
{
    // Without edges in the grid nothing is touched: the lists and paths of the last search stay as
    // they were.
    if (!intersectionEdgeGrid.Holds(Voxel::EdgeItems)) return;
    if (!other) other = this;
    ResetEdgeContactIds();
    recheckCrossings_.clear();
    const uint32_t nt = std::min<uint32_t>(other->triangleCount,
                                           uint32_t(other->triangleRecords.size()));
    const uint32_t ne = std::min<uint32_t>(edgeCount, uint32_t(edgeRecords.size()));
    // The ascending order matters: the contactId test below takes an id of f or more as already
    // met.
    for (uint32_t f = 0; f < nt; ++f) {
        InteractiveTriangle& tf = other->triangleRecords[f];
        const uint32_t* c = &other->indices[3 * size_t(f)];
        intersectionEdgeGrid.ForEachCell3D(tf.boxMin, tf.boxMax, [&](const uint32_t* items,
                                                                     uint32_t count) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t e = items[k];
                if (e >= ne) continue;
                InteractiveEdge& edge = edgeRecords[e];
                // An edge lying in several of the triangle's cells turns up several times. Its
                // contactId holds the last triangle it was met with: once an edge carries 4,
                // triangle 4 passes over it in the next cell and triangle 5 takes it again. This
                // rests on the reset before the loop.
                if (edge.contactId >= static_cast<int>(f)) continue;
                edge.contactId = static_cast<int>(f);
                // Within one mesh an edge that shares a corner with the triangle touches it there
                // and is no crossing. Between two meshes the indices name different vertices, so
                // equal numbers mean nothing.
                if (other == this &&
                    (c[0] == edge.vertex0 || c[1] == edge.vertex0 || c[2] == edge.vertex0 ||
                     c[0] == edge.vertex1 || c[1] == edge.vertex1 || c[2] == edge.vertex1))
                    continue;
                if (!BoxesOverlap(edge.boxMin, edge.boxMax, tf.boxMin, tf.boxMax)) continue;
                TriangleEdgeIntersection record;
                // The plane check is off here and on in TestCrossingAcross, so the re-check can
                // still record an edge almost parallel to the triangle.
                if (CrossingRecord(*this, e, *other, f, false, record))
                    recheckCrossings_.emplace_back(f, record);
            }
        });
    }
    // Every list of the other mesh is refilled, in the order found.
    other->intersectionLists_.Build(
        other->triangleRecords.size(),
        [this](auto&& visit) {
            for (const auto& found : recheckCrossings_) visit(found.first, found.second);
        },
        [other](size_t i) -> auto& { return other->triangleRecords[i].intersections; });
    // The order is fixed: the tracing builds the paths from the lists, and the three steps after
    // it go through the paths' items.
    BuildIntersectionPaths();
    SmoothPathDirections();
    MarkIntersectionRegions();
    DisableCrossingEdgeProximities();
}

// Marks the crossing visited, so that no trace takes it twice, and notes it as two indices: the
// triangle, then the place in that triangle's list. The lists must therefore keep their order for
// as long as the paths are in use.
void InteractiveMesh::AppendToPath(IntersectionPath& path, uint32_t triangle, uint32_t record)
{
    // Only the pair being traced takes items (BuildIntersectionPaths).
    triangleRecords[triangle].intersections[record].visited = true;
    // The path's address picks the buffer: tracedPaths_[1] gets the second one, any other path the
    // first.
    tracedItems_[&path == tracedPaths_[1] ? 1 : 0].emplace_back(triangle, record);
}

// A crossing not yet on a path starts a pair of paths, a and b, one for each of the two sheets
// that meet along the curve. The trace runs from the crossing to one end, then from the same
// crossing to the other, unless the first run came back to its start. The two paths of a pair stay
// next to each other, a at the even and b at the odd place, which MarkIntersectionRegions relies
// on.
void InteractiveMesh::BuildIntersectionPaths()
{
    intersectionLists_.ForEachEntry([](TriangleEdgeIntersection& r) { r.visited = false; });
    ClearPaths();
    ReservePaths(intersectionLists_.EntryCount());
    const uint32_t nt = std::min<uint32_t>(triangleCount, uint32_t(triangleRecords.size()));
    // The triangles with crossings, in order, as the lists keep them.
    intersectionLists_.ForEachFilled([&](size_t filled) {
        if (filled >= nt) return;
        const uint32_t t = uint32_t(filled);
        for (uint32_t r = 0; r < triangleRecords[t].intersections.size(); ++r) {
            const TriangleEdgeIntersection& record = triangleRecords[t].intersections[r];
            if (record.visited) continue;
            const std::vector<uint32_t>& sides = edgeRecords[record.edge].adjacentTriangles;
            // A path starts at an edge with one or two triangles, each being a direction to
            // follow. A crossing of another edge is left for a trace that reaches it; if none
            // does, it stays on no path and keeps the weight it was recorded with.
            if (sides.empty() || sides.size() > 2) continue;
            const size_t first = intersectionPaths.size();
            NewPath();
            NewPath();
            // The references are taken after both NewPath calls, as the second could move the path
            // made by the first.
            IntersectionPath& a = intersectionPaths[first];
            IntersectionPath& b = intersectionPaths[first + 1];
            tracedPaths_[0] = &a;
            tracedPaths_[1] = &b;
            for (uint32_t s = 0; s < sides.size(); ++s) {
                TraceIntersectionPath(t, r, sides[s], a, b, s);
                // Kind 0 means that the curve closed on itself, so the other direction would only
                // retrace it.
                if (a.endKinds[s] == 0) break;
            }
            // At a border edge the curve has no second direction: its start is itself an end. Kind
            // 1 goes to the path holding the border edge's crossing and 3 to its partner, as the
            // trace does at the borders it reaches.
            if (sides.size() == 1) {
                a.endKinds[1] = 1;
                b.endKinds[1] = 3;
            }
            StorePathItems(a, b);
        }
    });
    tracedPaths_[0] = tracedPaths_[1] = nullptr;
    RepointPaths();
    for (IntersectionPath& path : intersectionPaths) {
        const uint32_t k0 = path.endKinds[0], k1 = path.endKinds[1];
        // Closed curves, and paths with the same border kind at both ends, weigh 5 and the rest
        // 25: ends 1 and 1 give 5, ends 1 and 3 give 25. This replaces the weight from
        // CrossingRecordOfHit.
        const float value = (k0 == 0 || (k0 == 1 && k1 == 1) || (k0 == 3 && k1 == 3)) ? 5.0f : 25.0f;
        for (const auto& item : path.items)
            triangleRecords[item.first].intersections[item.second].weight = value;
    }
}

// Follows the curve from one pair of triangles to the next. The crossing `current` is in the list
// of `crossed`, and `next` is a triangle beside its edge. The line the two triangles share goes on
// either through an edge of `crossed`, recorded in `next`, or through another edge of `next`,
// recorded in `crossed`. A step takes an unvisited record, which is then marked, so the walk
// cannot run for ever. `side` is the slot of endKinds that the end is written to.
void InteractiveMesh::TraceIntersectionPath(uint32_t startTriangle, uint32_t startRecord,
                                            uint32_t nextTriangle, IntersectionPath& a,
                                            IntersectionPath& b, uint32_t side)
{
    const uint32_t startEdge = triangleRecords[startTriangle].intersections[startRecord].edge;
    uint32_t crossed = startTriangle, current = startRecord, next = nextTriangle;
    IntersectionPath* pathA = &a;
    IntersectionPath* pathB = &b;
    bool firstPass = true;
    // pathA belongs to the triangle now crossed. The lambda reads the pointers as they are when it
    // is called, so the kinds land on the right path after swaps too.
    const auto end = [&](uint32_t kindA, uint32_t kindB) {
        pathA->endKinds[side] = kindA;
        pathB->endKinds[side] = kindB;
    };
    // Coming back to the start counts as closed in the first direction only. In the second it gets
    // 4, the kind of a lost trail; a closed curve is recognised by the 0 in slot 0.
    const uint32_t closedKind = side == 0 ? 0u : 4u;
    for (;;) {
        // The second direction begins at the crossing the first has already stored, so its first
        // pass adds nothing.
        if (!(firstPass && side != 0)) AppendToPath(*pathA, crossed, current);
        firstPass = false;

        const uint32_t* cc = &indices[3 * size_t(crossed)];
        const uint32_t* cn = &indices[3 * size_t(next)];
        // Once the two triangles share a corner, the curve runs out at that vertex. The vertex is
        // noted on both paths, two per path at most, for MarkIntersectionRegions to close the
        // outline there. The current crossing was stored above, so it is not lost.
        for (int i = 0; i < 3; ++i) {
            if (cc[i] != cn[0] && cc[i] != cn[1] && cc[i] != cn[2]) continue;
            for (IntersectionPath* path : {pathA, pathB})
                if (path->endVertexCount < 2) path->endVertices[path->endVertexCount++] = cc[i];
            end(2, 2);
            return;
        }

        const InteractiveTriangle& tc = triangleRecords[crossed];
        const InteractiveTriangle& tn = triangleRecords[next];
        // An edge of the crossed triangle passing through the next one.
        int foundInNext = -1;
        for (uint32_t r = 0; r < tn.intersections.size() && foundInNext < 0; ++r) {
            const TriangleEdgeIntersection& record = tn.intersections[r];
            for (int j = 0; j < 3; ++j) {
                // The start is already visited, so the test below would pass over it. It is
                // recognised by its place and edge before that test.
                if (next == startTriangle && r == startRecord && tc.edges[j] == startEdge) {
                    end(closedKind, closedKind);
                    return;
                }
                if (!record.visited && record.edge == tc.edges[j]) {
                    foundInNext = static_cast<int>(r);
                    break;
                }
            }
        }
        if (foundInNext >= 0) {
            const uint32_t edge = tn.intersections[foundInNext].edge;
            const std::vector<uint32_t>& around = edgeRecords[edge].adjacentTriangles;
            // The curve runs off the border of the sheet `crossed` is in. The last crossing sits
            // in the list of `next`, so pathB takes it, and kind 1 with it.
            if (around.size() == 1) {
                end(3, 1);
                AppendToPath(*pathB, next, static_cast<uint32_t>(foundInNext));
                return;
            }
            const auto other = std::find_if(around.begin(), around.end(),
                                            [crossed](uint32_t t) { return t != crossed; });
            if (other == around.end()) {
                end(4, 4);
                return;
            }
            const uint32_t newNext = *other;
            // The record found lies in `next`, so the roles change: `next` becomes the crossed
            // triangle, and the triangle beyond the edge the new `next`. With crossed 3 and next
            // 8, going over an edge between 3 and 5, the pair becomes crossed 8 and next 5.
            // Swapping the paths keeps each with its own sheet.
            crossed = next;
            next = newNext;
            current = static_cast<uint32_t>(foundInNext);
            std::swap(pathA, pathB);
            continue;
        }

        // Another edge of the next triangle passing through the crossed one.
        if (tc.intersections.empty()) {
            end(4, 4);
            return;
        }
        const uint32_t currentEdge = tc.intersections[current].edge;
        int foundInCrossed = -1;
        for (uint32_t i = 0; i < tc.intersections.size() && foundInCrossed < 0; ++i) {
            const TriangleEdgeIntersection& record = tc.intersections[i];
            for (int j = 0; j < 3; ++j) {
                // On the first pass the start is also the current crossing and its edge belongs to
                // `next`, so without the comparison with currentEdge the walk would take itself
                // for closed at once.
                if (crossed == startTriangle && i == startRecord && tn.edges[j] != currentEdge &&
                    tn.edges[j] == startEdge) {
                    end(closedKind, closedKind);
                    return;
                }
                if (!record.visited && record.edge == tn.edges[j]) {
                    foundInCrossed = static_cast<int>(i);
                    break;
                }
            }
        }
        // Neither triangle has an unvisited crossing to go on with, so both paths end with the
        // trail lost.
        if (foundInCrossed < 0) {
            end(4, 4);
            return;
        }
        const uint32_t edge = tc.intersections[foundInCrossed].edge;
        const std::vector<uint32_t>& around = edgeRecords[edge].adjacentTriangles;
        // The border of the other sheet: here the last crossing lies in `crossed`, so the kinds
        // are the reverse of the case above.
        if (around.size() == 1) {
            end(1, 3);
            AppendToPath(*pathA, crossed, static_cast<uint32_t>(foundInCrossed));
            return;
        }
        const auto other =
            std::find_if(around.begin(), around.end(), [next](uint32_t t) { return t != next; });
        if (other == around.end()) {
            end(4, 4);
            return;
        }
        // The crossed triangle stays and `next` moves over the edge, so the paths are not swapped:
        // crossed 8 with next 5 becomes crossed 8 with, say, next 6.
        next = *other;
        current = static_cast<uint32_t>(foundInCrossed);
    }
}

// Gives the crossings of a path one shared direction, the normalized mean of their own, each
// counting the same whatever its weight. An empty path is passed over, which also keeps the
// division from a count of zero.
void InteractiveMesh::SmoothPathDirections()
{
    for (const IntersectionPath& path : intersectionPaths) {
        if (path.items.empty()) continue;
        Vector3 mean;
        for (const auto& item : path.items)
            mean += triangleRecords[item.first].intersections[item.second].direction;
        mean /= static_cast<float>(path.items.size());
        NormalizeVec3(mean);
        for (const auto& item : path.items)
            triangleRecords[item.first].intersections[item.second].direction = mean;
    }
}

// Zeroes the entries the lists name and no others, so the cost follows the last walk and not the
// size of the mesh. This holds as long as code that makes an entry nonzero also lists it, as
// addMark, giveSide and the end of WalkRegion do.
void InteractiveMesh::ClearRegionWork(bool inside, bool sides, bool marks)
{
    if (inside) {
        for (uint32_t v : insideVertices_) vertexInside_[v] = 0;
        insideVertices_.clear();
    }
    if (sides) {
        for (uint32_t v : sidedVertices_) vertexSides_[v] = 0;
        sidedVertices_.clear();
    }
    if (marks) {
        for (uint32_t e : markedEdges_) edgeMarks_[e] = 0;
        markedEdges_.clear();
    }
}

void InteractiveMesh::SizeRegionWork()
{
    // Work arrays keep their size; the walks clear only what they touched.
    // Each list names an entry at most once, so it never outgrows its room.
    if (edgeMarks_.size() != edgeRecords.size()) {
        edgeMarks_.assign(edgeRecords.size(), 0);
        markedEdges_.clear();
        markedEdges_.reserve(edgeRecords.size());
    }
    // vertexSides_ answers for the size of vertexInside_ too. A change of size drops the lists
    // along with the contents, as an old index could lie past the new end.
    if (vertexSides_.size() != vertexRecords.size()) {
        vertexSides_.assign(vertexRecords.size(), 0);
        vertexInside_.assign(vertexRecords.size(), 0);
        sidedVertices_.clear();
        insideVertices_.clear();
        sidedVertices_.reserve(vertexRecords.size());
        insideVertices_.reserve(vertexRecords.size());
    }
}

// Finds the vertices a curve encloses and flags the proximities among them. The two paths of a
// closed curve are walked one by one, and what the even one finds is kept for its odd partner. A
// curve between two vertices is a single outline made of both paths, so the even one just leaves
// its marks and the walk waits for the odd. The flagging is done at the odd path in both cases.
void InteractiveMesh::MarkIntersectionRegions()
{
    vertexProximityLists_.ForEachEntry([](VertexTriangleProximity& p) { p.insideRegion = false; });
    SizeRegionWork();
    ClearRegionWork(true, true, true);
    // A count rather than a flag: an edge crossed twice has its ends on the same side again, so
    // the walk treats an even count as open and an odd one as a wall.
    const auto addMark = [this](uint32_t e) {
        if (edgeMarks_[e] == 0) markedEdges_.push_back(e);
        ++edgeMarks_[e];
    };

    for (uint32_t l = 0; l < intersectionPaths.size(); ++l) {
        IntersectionPath& path = intersectionPaths[l];
        const bool odd = (l % 2) == 1;
        if (path.endKinds[0] == 0) {
            if (!odd) ClearRegionWork(true, false, false);
            // A closed path of one or two crossings is not walked. The inside list was emptied at
            // the even path before this test, so nothing lingers from the previous pair.
            if (path.items.size() < 3) continue;
            ClearRegionWork(false, true, true);
            for (const auto& item : path.items)
                addMark(triangleRecords[item.first].intersections[item.second].edge);
        } else if (path.endKinds[0] == 2 && path.endKinds[1] == 2 && path.endVertexCount == 2 &&
                   path.endVertices[0] != path.endVertices[1]) {
            if (!odd) {
                ClearRegionWork(false, false, true);
                for (const auto& item : path.items)
                    addMark(triangleRecords[item.first].intersections[item.second].edge);
                continue;
            }
            ClearRegionWork(true, true, false);
            for (const auto& item : path.items)
                addMark(triangleRecords[item.first].intersections[item.second].edge);
            // The crossed edges stop short of the two end vertices, so the edges around these are
            // marked as well; otherwise the walk could slip through an end of the curve.
            for (int k = 0; k < 2; ++k)
                for (uint32_t e : vertexRecords[path.endVertices[k]].incidentEdges) addMark(e);
        } else {
            continue;
        }
        WalkRegion(l);

        if (!odd) continue;
        // Asked again after the walk, because WalkRegion changes the kinds to 5 when its walkers
        // meet, and such a path flags nothing here.
        const bool closed = path.endKinds[0] == 0;
        const bool vertexEnded = path.endKinds[0] == 2 && path.endKinds[1] == 2 &&
                                 path.endVertexCount == 2 &&
                                 path.endVertices[0] != path.endVertices[1];
        if (!closed && !vertexEnded) continue;
        for (uint32_t v : insideVertices_)
            for (VertexTriangleProximity& p : vertexRecords[v].proximities) {
                const uint32_t* c = &indices[3 * size_t(p.triangle)];
                // One corner inside is enough, as the vertex itself is inside already.
                if (vertexInside_[c[0]] || vertexInside_[c[1]] || vertexInside_[c[2]])
                    p.insideRegion = true;
            }
        for (uint32_t v : insideVertices_)
            for (uint32_t e : vertexRecords[v].incidentEdges) {
                InteractiveEdge& edge = edgeRecords[e];
                // An edge with both ends inside is handled once, from vertex0.
                if (v != edge.vertex0 && vertexInside_[edge.vertex0]) continue;
                // At least three of the pair's four ends have to be inside: 2 + 1 flags it, 1 + 1
                // does not.
                const int i = vertexInside_[edge.vertex0] + vertexInside_[edge.vertex1];
                for (EdgeEdgeProximity& p : edge.proximities) {
                    const InteractiveEdge& o = edgeRecords[p.otherEdge];
                    const int j = vertexInside_[o.vertex0] + vertexInside_[o.vertex1];
                    if (i + j > 2) p.insideRegion = true;
                }
            }
    }
}

// Two walkers leave the ends of a crossed edge, one on each side of the curve, and step by turns
// to an unclaimed neighbour over open edges. The first to find none is taken to be on the enclosed
// side, and the vertices claimed for its side become the inside ones. A walker moves one vertex a
// round and does not back up.
void InteractiveMesh::WalkRegion(uint32_t l)
{
    IntersectionPath& path = intersectionPaths[l];
    int start = -1;
    for (const auto& item : path.items) {
        const uint32_t e = triangleRecords[item.first].intersections[item.second].edge;
        if (edgeMarks_[e] % 2 == 1) {
            start = static_cast<int>(e);
            break;
        }
    }
    // Without an edge of odd count there are no two sides to start from, and nothing is added.
    if (start < 0) return;
    const auto giveSide = [this](uint32_t v, uint8_t side) {
        if (vertexSides_[v] == 0) sidedVertices_.push_back(v);
        vertexSides_[v] = side;
    };
    int64_t walker[2] = {edgeRecords[start].vertex0, edgeRecords[start].vertex1};
    giveSide(uint32_t(walker[0]), 1);
    giveSide(uint32_t(walker[1]), 2);
    for (;;) {
        // Looked at before the next steps, walker 0 first: when both get stuck in the same round,
        // side 1 is taken. A vertex already inside from the partner path is not listed a second
        // time.
        for (int k = 0; k < 2; ++k) {
            if (walker[k] >= 0) continue;
            const uint8_t side = static_cast<uint8_t>(k + 1);
            for (uint32_t v : sidedVertices_)
                if (vertexSides_[v] == side && !vertexInside_[v]) {
                    vertexInside_[v] = 1;
                    insideVertices_.push_back(v);
                }
            return;
        }
        for (int k = 0; k < 2; ++k) {
            const uint8_t mine = static_cast<uint8_t>(k + 1), theirs = static_cast<uint8_t>(2 - k);
            const uint32_t v = static_cast<uint32_t>(walker[k]);
            // The walker counts as stuck until a step is found; the top of the loop reads -1 as
            // the end of the walk.
            walker[k] = -1;
            for (uint32_t e : vertexRecords[v].incidentEdges) {
                if (edgeMarks_[e] % 2 != 0) continue;
                const InteractiveEdge& edge = edgeRecords[e];
                const uint32_t w = edge.vertex0 == v ? edge.vertex1 : edge.vertex0;
                if (vertexSides_[w] == 0) {
                    giveSide(w, mine);
                    walker[k] = w;
                    break;
                }
                if (vertexSides_[w] == theirs) {
                    // The walkers met: the curve encloses nothing. This
                    // walker stops here, holding nothing.
                    path.endKinds[0] = path.endKinds[1] = 5;
                    break;
                }
            }
        }
    }
}

namespace {

bool NamesTheSame(const VertexTriangleProximity& p, const VertexTriangleCollision& hit)
{
    return p.triangle == hit.triangle;
}

bool NamesTheSame(const EdgeEdgeProximity& p, const EdgeEdgeCollision& hit)
{
    return p.otherEdge == hit.otherEdge;
}

// A listed record's earliest collision is handled when one of its
// proximities inside an intersection region names the same triangle or edge.
template <class Record>
void MarkInsideRegions(std::vector<Record>& records, const std::vector<uint32_t>& listed)
{
    for (const uint32_t i : listed) {
        Record& record = records[i];
        auto& hit = record.earliestCollision;
        if (!Found(hit.time)) continue;
        // Assigned either way, so a mark from an earlier call is withdrawn when no proximity
        // supports it any more.
        hit.handled = std::any_of(
            record.proximities.begin(), record.proximities.end(),
            [&hit](const auto& p) { return p.insideRegion && NamesTheSame(p, hit); });
    }
}

} // namespace

// ListCollisions comes first, as the marking goes through collidedVertices_ and collidedEdges_.
void InteractiveMesh::MarkCollisionsInIntersections()
{
    ListCollisions();
    MarkListedCollisionsInIntersections();
}

// Expects the collision lists to be current. The region pass has to come first: it overwrites
// `handled`, while the two passes after it can only set it to true.
void InteractiveMesh::MarkListedCollisionsInIntersections()
{
    MarkInsideRegions(vertexRecords, collidedVertices_);
    MarkInsideRegions(edgeRecords, collidedEdges_);
    // Then a crossing edge's ends whose collision names the crossed triangle.
    const uint32_t nt = std::min<uint32_t>(triangleCount, uint32_t(triangleRecords.size()));
    intersectionLists_.ForEachFilled([&](size_t t) {
        if (t >= nt) return;
        for (const TriangleEdgeIntersection& r : triangleRecords[t].intersections) {
            const InteractiveEdge& edge = edgeRecords[r.edge];
            for (uint32_t v : {edge.vertex0, edge.vertex1}) {
                VertexTriangleCollision& hit = vertexRecords[v].earliestCollision;
                if (Found(hit.time) && hit.triangle == uint32_t(t)) hit.handled = true;
            }
        }
    });
    // Last, each crossing edge on a path against the three edges of the triangle it passes
    // through. Either edge of a pair may hold the collision with the other, so both are asked.
    for (const IntersectionPath& path : intersectionPaths)
        for (const auto& item : path.items) {
            const uint32_t crossing = triangleRecords[item.first].intersections[item.second].edge;
            for (uint32_t side : triangleRecords[item.first].edges) {
                if (edgeRecords[side].earliestCollision.otherEdge == crossing)
                    edgeRecords[side].earliestCollision.handled = true;
                if (edgeRecords[crossing].earliestCollision.otherEdge == side)
                    edgeRecords[crossing].earliestCollision.handled = true;
            }
        }
}

// The search files a near edge pair under one of its two edges, so the request goes to both.
// Crossings that are on no path are not covered.
void InteractiveMesh::DisableCrossingEdgeProximities()
{
    for (const IntersectionPath& path : intersectionPaths)
        for (const auto& item : path.items) {
            const uint32_t crossing = triangleRecords[item.first].intersections[item.second].edge;
            for (uint32_t side : triangleRecords[item.first].edges) {
                edgeRecords[side].DisableProximityWith(crossing);
                edgeRecords[crossing].DisableProximityWith(side);
            }
        }
}

} // namespace Sartorine
