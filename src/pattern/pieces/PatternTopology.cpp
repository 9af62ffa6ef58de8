// Pattern: joined vertices, collapsed and degenerate triangles, the edge and
// neighbour tables of the mesh, and the corner queries the seam and cloth
// code walk the mesh with.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "core/Matrix3.h"

#include <cmath>
#include <utility>

namespace Sartorine {

namespace {

// The pair (first, second) as a side of the triangle, either way round.
bool HasSide(const uint32_t* c, uint32_t a, uint32_t b)
{
    for (int k = 0; k < 3; ++k) {
        const uint32_t p = c[k], q = c[(k + 1) % 3];
        if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
}

// The corner that is neither a nor b when (a, b) is a side, tested in the
// order (0, 1), (1, 2), (0, 2); false when it is not one.
bool ThirdCorner(const uint32_t c[3], uint32_t a, uint32_t b, uint32_t& third)
{
    // The third corner is written only on a match, and GetOppositeVertexOffset counts on that.
    // GetThirdVertex3D passes representatives, which can repeat, and then the test order decides:
    // with corners (5, 5, 7) the side (5, 7) matches the second test and gives 5.
    if ((a == c[0] && b == c[1]) || (a == c[1] && b == c[0])) {
        third = c[2];
        return true;
    }
    if ((a == c[1] && b == c[2]) || (a == c[2] && b == c[1])) {
        third = c[0];
        return true;
    }
    if ((a == c[0] && b == c[2]) || (a == c[2] && b == c[0])) {
        third = c[1];
        return true;
    }
    return false;
}

// Follows one link only, with no chain. The table is indexed by the vertex number alone, and a set
// counts as a link when it holds exactly one pair smaller than the vertex, the int being compared
// first. With the set {(1, 9)}, vertex (2, 7) becomes (1, 9); with {(2, 8)} it stays (2, 7).
std::pair<int, uint32_t> JoinedRepresentative(const std::vector<std::set<std::pair<int, uint32_t>>>& table,
                                              const std::pair<int, uint32_t>& vertex)
{
    if (vertex.second >= table.size()) return vertex;
    const std::set<std::pair<int, uint32_t>>& joined = table[vertex.second];
    if (joined.size() == 1 && *joined.begin() < vertex) return *joined.begin();
    return vertex;
}

} // namespace

// mergeTable is a union-find forest. A set with one member smaller than its own index is a link
// towards the root; any other set marks a root. The lookup shortens the links it followed, so it
// writes to the table and cannot be const.
uint32_t Pattern::GetVertexRepresentative(unsigned v)
{
    // No table means no joins, so each vertex stands for itself.
    if (mergeTable.empty()) return v;
    if (v >= mergeTable.size()) {
        ST_ASSERT(false);
        return v;
    }
    uint32_t root = v;
    for (;;) {
        // A link leads to a smaller index, so the walk must end and cannot leave the table. With 9
        // -> {6}, 6 -> {2} and 2 -> {2, 6, 9} the root of 9 is 2, and the set of 9 then becomes
        // {2}.
        const std::set<uint32_t>& s = mergeTable[root];
        if (s.size() != 1 || *s.begin() >= root) break;
        root = *s.begin();
    }
    // Every vertex passed on the way names the root from now on.
    for (uint32_t u = v; u != root;) {
        std::set<uint32_t>& s = mergeTable[u];
        // Copied before the set is cleared, because the walk still needs the old link to move on.
        const uint32_t up = *s.begin();
        if (up != root) {
            s.clear();
            s.insert(root);
        }
        u = up;
    }
    return root;
}

// Joins whole groups, not just two vertices: the smaller root stays root and gathers the members
// of both. The table must already cover both indices, since it is not grown here.
void Pattern::JoinVertices(unsigned a, unsigned b)
{
    if (a >= mergeTable.size() || b >= mergeTable.size()) {
        ST_ASSERT(false);
        return;
    }
    const uint32_t ra = GetVertexRepresentative(a);
    const uint32_t rb = GetVertexRepresentative(b);
    if (ra == rb) return;
    const uint32_t lo = std::min(ra, rb), hi = std::max(ra, rb);
    std::set<uint32_t>& low = mergeTable[lo];
    std::set<uint32_t>& high = mergeTable[hi];
    // The larger member list moves as a whole; the smaller one is spliced in.
    if (high.size() > low.size()) low.swap(high);
    low.merge(high);
    // With both roots inserted the set has at least two members, so it cannot be mistaken for a
    // link. Joining 4 and 9 from empty sets leaves {4, 9} at 4 and {4} at 9.
    low.insert(lo);
    low.insert(hi);
    // Members that merge left behind as duplicates go too, since the old root must hold nothing
    // but its link to the new one. Other members of its group still link to hi and reach lo
    // through it.
    high.clear();
    high.insert(lo);
}

// Collapsed means that joins made two corners of the 3D triangle one vertex, whatever their
// positions. The answer can change after each JoinVertices call.
bool Pattern::IsTriangleCollapsed(unsigned t)
{
    if (t >= GetTriangleCount()) {
        ST_ASSERT(false);
        return false;
    }
    const int32_t* c = GetTriangleIndices() + 3 * size_t(t);
    const uint32_t r0 = GetVertexRepresentative(uint32_t(c[0]));
    const uint32_t r1 = GetVertexRepresentative(uint32_t(c[1]));
    const uint32_t r2 = GetVertexRepresentative(uint32_t(c[2]));
    return r0 == r1 || r1 == r2 || r0 == r2;
}

bool Pattern::IsTriangleDegenerate2D(unsigned t) const
{
    if (!IsValidTriangle(t)) {
        ST_ASSERT(false);
        return false;
    }
    const uint32_t* c = triangles.data() + 3 * size_t(t);
    const Vector2 e1 = positions[c[1]] - positions[c[0]];
    const Vector2 e2 = positions[c[2]] - positions[c[0]];
    const float d = e1.x * e2.y - e2.x * e1.y;
    const float dx = e2.x - e1.x, dy = e1.y - e2.y;
    const float value = 0.5f * std::sqrt(dx * dx + dy * dy + d * d);
    return value < 0.005f;
}

// Lengths are measured on the 2D mesh, but the vertices handed back are 3D mesh indices, so corner
// k of a triangle must mean the same corner in both index arrays. The first edge under the limit
// wins, not the shortest, and the outputs stay untouched when there is none.
bool Pattern::FindShortEdge(unsigned t, unsigned* first, unsigned* second) const
{
    if (!IsValidTriangle(t) || t >= GetTriangleCount()) {
        ST_ASSERT(false);
        return false;
    }
    const int32_t* c3 = GetTriangleIndices() + 3 * size_t(t);
    const uint32_t* c = triangles.data() + 3 * size_t(t);
    const Vector2& p0 = positions[c[0]];
    const Vector2& p1 = positions[c[1]];
    const Vector2& p2 = positions[c[2]];
    const float limit = 0.1f;
    if ((p1 - p0).Length() < limit) {
        *first = uint32_t(c3[1]);
        *second = uint32_t(c3[0]);
        return true;
    }
    if ((p2 - p1).Length() < limit) {
        *first = uint32_t(c3[1]);
        *second = uint32_t(c3[2]);
        return true;
    }
    if ((p0 - p2).Length() < limit) {
        *first = uint32_t(c3[0]);
        *second = uint32_t(c3[2]);
        return true;
    }
    return false;
}

// Lists the 3D triangles around each vertex in ascending order, by raw index and without regard to
// joins. FindCommonTriangle reads these lists, so they must be rebuilt when the triangles change.
void Pattern::BuildVertexTriangleLists()
{
    // The lists keep their room across re-meshes of the pattern.
    const size_t vertices = GetVertexCount();
    if (vertexTriangles.size() > vertices) vertexTriangles.resize(vertices);
    for (std::vector<uint32_t>& around : vertexTriangles) around.clear();
    vertexTriangles.resize(vertices);
    const int32_t* c = GetTriangleIndices();
    const uint32_t n = GetTriangleCount();
    for (uint32_t t = 0; t < n; ++t)
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = uint32_t(c[3 * size_t(t) + size_t(k)]);
            // A negative index turns into a huge unsigned number, so one comparison catches both
            // ends of the range.
            if (v >= vertexTriangles.size()) {
                ST_ASSERT(false);
                continue;
            }
            vertexTriangles[v].push_back(t);
        }
}

std::pair<int, uint32_t> Pattern::GetParticleRepresentative(const std::pair<int, uint32_t>& vertex) const
{
    // Only firstJoinTable is consulted; joins recorded in mergeTable do not show here.
    return JoinedRepresentative(firstJoinTable, vertex);
}

std::pair<int, uint32_t> Pattern::GetJoinedVertexRepresentative(const std::pair<int, uint32_t>& vertex) const
{
    return JoinedRepresentative(secondJoinTable, vertex);
}

// Corners are compared by representative, so triangles joined only by a seam still share an edge.
// The results are representatives in the corner order of triangleA: (3, 5, 8) against (8, 9, 5)
// gives 5 and 8. Both triangles should have three distinct representatives, as a repeated one can
// match twice.
void Pattern::GetSharedEdge(int triangleA, int triangleB, int& first, int& second)
{
    const uint32_t n = GetTriangleCount();
    if (triangleA < 0 || triangleB < 0 || uint32_t(triangleA) >= n || uint32_t(triangleB) >= n) {
        ST_ASSERT(false);
        return;
    }
    const int32_t* a = GetTriangleIndices() + 3 * size_t(triangleA);
    const int32_t* b = GetTriangleIndices() + 3 * size_t(triangleB);
    int matches = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t ra = GetVertexRepresentative(uint32_t(a[i]));
        for (int j = 0; j < 3; ++j) {
            if (ra != GetVertexRepresentative(uint32_t(b[j]))) continue;
            if (matches++ == 0) {
                first = int(ra);
            } else {
                second = int(ra);
                return;
            }
        }
    }
    ST_ASSERT(false);
}

// Works in passes: number each distinct side, list the triangles on each number, then drop sides
// that only collapsed triangles had. Triangles (0, 1, 2) and (2, 1, 3) give five edges; side (2,
// 1) gets number 1 and the list {0, 1}.
void Pattern::BuildEdgeTable(HashTable& table, std::vector<std::vector<uint32_t>>& lists, bool useRepresentatives)
{
    const uint32_t n = GetTriangleCount();
    const int32_t* c = GetTriangleIndices();
    table.buckets.clear();
    // Three sides per triangle is the upper limit, reached when no side is shared.
    table.Reset(3 * n);
    auto corners = [&](uint32_t t, uint32_t out[3]) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = uint32_t(c[3 * size_t(t) + size_t(k)]);
            out[k] = useRepresentatives ? GetVertexRepresentative(v) : v;
        }
    };
    int32_t next = 0;
    ElementInfo found;
    uint32_t v[3];
    for (uint32_t t = 0; t < n; ++t) {
        corners(t, v);
        // The second and third sides run the other way round in the next pass, so the lookups
        // depend on the table treating (a, b) and (b, a) as one key.
        const uint32_t sides[3][2] = {{v[0], v[1]}, {v[2], v[1]}, {v[2], v[0]}};
        for (const auto& side : sides)
            if (side[0] != side[1] && !table.Find(side[0], side[1], found)) table.Insert(side[0], side[1], next++);
    }
    lists.clear();
    lists.resize(size_t(next));
    for (uint32_t t = 0; t < n; ++t) {
        corners(t, v);
        // A collapsed triangle has no area to border on others, so it is listed on no edge, though
        // its remaining side was numbered above.
        if (useRepresentatives && (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])) continue;
        const uint32_t sides[3][2] = {{v[0], v[1]}, {v[1], v[2]}, {v[2], v[0]}};
        for (const auto& side : sides) {
            if (!table.Find(side[0], side[1], found)) {
                ST_ASSERT(false);
                continue;
            }
            lists[size_t(found.value)].push_back(t);
        }
    }
    // With raw indices no triangle was skipped, so each numbered side has at least one triangle.
    // Otherwise removed sides leave their empty lists behind, which keeps the numbers of the other
    // edges valid.
    if (!useRepresentatives) return;
    // Sides only skipped triangles had leave the table.
    for (uint32_t t = 0; t < n; ++t) {
        corners(t, v);
        const uint32_t sides[3][2] = {{v[0], v[1]}, {v[1], v[2]}, {v[2], v[0]}};
        for (const auto& side : sides)
            if (table.Find(side[0], side[1], found) && lists[size_t(found.value)].empty())
                table.Remove(side[0], side[1]);
    }
}

// Pairs up all triangles that share an edge and records each pair both ways: an edge list {4, 7,
// 9} gives 4-7, 4-9 and 7-9. edgeTriangles must already describe the current triangles.
void Pattern::BuildTriangleNeighbours()
{
    triangleNeighbours.clear();
    triangleNeighbours.resize(GetTriangleCount());
    for (const std::vector<uint32_t>& list : edgeTriangles)
        for (size_t j = 0; j < list.size(); ++j)
            for (size_t k = j + 1; k < list.size(); ++k) {
                if (list[j] >= triangleNeighbours.size() || list[k] >= triangleNeighbours.size()) {
                    ST_ASSERT(false);
                    continue;
                }
                triangleNeighbours[list[j]].push_back(list[k]);
                triangleNeighbours[list[k]].push_back(list[j]);
            }
    // One neighbour per side makes three at most; more means that some edge has over two
    // triangles.
    for (const std::vector<uint32_t>& neighbours : triangleNeighbours)
        if (neighbours.size() > 3) ST_ASSERT(false);
}

// The candidates come from the neighbour table, but a and b are compared with raw 2D mesh indices,
// not representatives. The result is -1 when no neighbour has that side.
int Pattern::FindNeighbourAcrossEdge(unsigned triangle, int a, int b) const
{
    if (triangle >= triangleNeighbours.size()) return -1;
    for (uint32_t n : triangleNeighbours[triangle])
        if (IsValidTriangle(n) && HasSide(triangles.data() + 3 * size_t(n), uint32_t(a), uint32_t(b))) return int(n);
    return -1;
}

// Gives the third corner in a frame with its origin at a and its x axis towards b; y is a distance
// and so never negative. For a = (0, 0), b = (10, 0) and a third corner at (4, -3) the result is
// (4, 3).
void Pattern::GetOppositeVertexOffset(Vector2* out, unsigned triangle, unsigned a, unsigned b) const
{
    if (!IsValidTriangle(triangle) || a >= positions.size() || b >= positions.size()) {
        ST_ASSERT(false);
        return;
    }
    // When (a, b) is no side of the triangle, b itself is measured, which gives the edge length
    // and a y of about zero.
    uint32_t c = b;
    ThirdCorner(triangles.data() + 3 * size_t(triangle), a, b, c);
    Vector2 e = positions[b] - positions[a];
    const float length = e.Length();
    // An edge too short to give a direction uses the x axis, which avoids dividing by zero.
    e = length < 1e-5f ? Vector2(1.0f, 0.0f) : e / length;
    const Vector2 d = positions[c] - positions[a];
    out->x = d.Dot(e);
    out->y = (d - out->x * e).Length();
}

// The failure value 0 is also an ordinary vertex number, so callers must pass a real side of a
// valid triangle.
uint32_t Pattern::GetThirdVertex(unsigned t, unsigned a, unsigned b) const
{
    uint32_t third = 0;
    if (!IsValidTriangle(t) || !ThirdCorner(triangles.data() + 3 * size_t(t), a, b, third)) {
        ST_ASSERT(false);
        return 0;
    }
    return third;
}

// Follows the stored corner order and wraps round: in (4, 7, 9) the vertex after 9 is 4.
// FlipNormal reverses that order.
uint32_t Pattern::GetNextVertex(unsigned t, unsigned v) const
{
    if (IsValidTriangle(t)) {
        const uint32_t* c = triangles.data() + 3 * size_t(t);
        for (int k = 0; k < 3; ++k)
            if (c[k] == v) return c[(k + 1) % 3];
    }
    ST_ASSERT(false);
    return 0;
}

// Only the triangle's corners are turned into representatives here, so a and b must already be
// representatives.
uint32_t Pattern::GetThirdVertex3D(unsigned t, unsigned a, unsigned b)
{
    uint32_t third = 0;
    if (t < GetTriangleCount()) {
        const int32_t* c = GetTriangleIndices() + 3 * size_t(t);
        const uint32_t r[3] = {GetVertexRepresentative(uint32_t(c[0])), GetVertexRepresentative(uint32_t(c[1])),
                               GetVertexRepresentative(uint32_t(c[2]))};
        if (ThirdCorner(r, a, b, third)) return third;
    }
    ST_ASSERT(false);
    return 0;
}

// Unlike GetThirdVertex3D it accepts any member of a joined group for v. A vertex not in the
// triangle yields the representative of the first corner, without an assertion.
uint32_t Pattern::GetNextVertex3D(unsigned t, unsigned v)
{
    if (t >= GetTriangleCount()) {
        ST_ASSERT(false);
        return 0;
    }
    const int32_t* c = GetTriangleIndices() + 3 * size_t(t);
    const uint32_t rv = GetVertexRepresentative(v);
    for (int k = 0; k < 3; ++k)
        if (GetVertexRepresentative(uint32_t(c[k])) == rv) return GetVertexRepresentative(uint32_t(c[(k + 1) % 3]));
    return GetVertexRepresentative(uint32_t(c[0]));
}

// Needs the lists of BuildVertexTriangleLists. When several triangles hold both vertices, the
// first in the list of v is returned.
uint32_t Pattern::FindCommonTriangle(unsigned v, unsigned w) const
{
    if (v < vertexTriangles.size() && w < vertexTriangles.size())
        for (uint32_t t : vertexTriangles[v])
            for (uint32_t u : vertexTriangles[w])
                if (t == u) return t;
    ST_ASSERT(false);
    return 0;
}

void Pattern::FlipNormal()
{
    if (GetVertexCount() == 0) {
        ST_ASSERT(false);
        return;
    }
    // The old matrix is kept because the 2D mesh is carried along by the difference between the
    // new and the old one.
    const Matrix3 kept = matrix;
    // The box must be current before its centre serves as the mirror axis, or the piece would
    // shift sideways as it flips.
    UpdateBoundingBox(true);
    Scale(Vector2(-1.0f, 1.0f), GetBoxCentre());
    UpdateGeometry(true);
    UpdateBoundingBox(true);
    const Matrix3 change = matrix.Multiply(InvertMatrix3(kept));
    for (Vector2& v : positions) v = TransformPoint2D(change, v);
    // Corner 0 stays and the other two change places, (4, 7, 9) becoming (4, 9, 7), which reverses
    // the winding. The 3D indices below get the same swap so that corners still correspond between
    // the meshes. Triangle numbers do not change, so tables that hold them keep their meaning.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
    if (Mesh3D::triangleIndices)
        for (uint32_t t = 0; t < Mesh3D::triangleCount; ++t)
            std::swap(Mesh3D::triangleIndices[3 * size_t(t) + 1], Mesh3D::triangleIndices[3 * size_t(t) + 2]);
}

} // namespace Sartorine
