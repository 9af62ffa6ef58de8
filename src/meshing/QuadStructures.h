// The elements of the quad remesher's working mesh (vertex, edge, face), the
// remesher's own failed-check exception and its small 2D geometry helpers.
// Elements refer to each other by 32-bit indices into the MeshQuad's vectors;
// dead ones stay in place. Plain data with no virtual members, so that the
// arrays the walks read stay dense: any one thread may own a mesh.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <utility>

namespace Sartorine {

// "No vertex, edge, face, level or heap position" in every index field.
constexpr uint32_t NoIndex = 10000000;

// A failed internal check of the remesher. The check has written the bug
// report (on the GUI thread; elsewhere the catcher writes it with
// WriteReport); the whole remeshing is left, and the piece keeps its
// triangulation. Never a bad index handed back to a caller.
class QuadMeshError : public std::exception {
public:
    QuadMeshError(const char* sourceFile, int line);
    // "quad remesher internal check failed at <file>:<line>"
    const char* what() const noexcept override { return what_; }
    const char* File() const { return file_; }
    int Line() const { return line_; }
    // Writes the report of this check; GUI thread only.
    void WriteReport() const;

private:
    const char* file_;
    int line_;
    char what_[160];
};

[[noreturn]] void FailQuadCheck(const char* sourceFile, int line);

#define QUAD_CHECK(cond)                                                                          \
    do {                                                                                          \
        if (!(cond)) ::Sartorine::FailQuadCheck(__FILE__, __LINE__);                              \
    } while (0)

// A small set of element ids held as an ascending array, in the order a
// std::set<uint32_t> iterates. Up to N members live in place, so the edges
// and faces round a vertex of most meshes sit in the vertex itself; a set
// that outgrows them moves to the heap and keeps that room. While on the
// heap, the first two slots hold the pointer.
template <uint32_t N> class QuadIdSet {
    static_assert(N >= 2 && N < 0xffff, "room for the heap pointer");

public:
    using value_type = uint32_t;
    using const_iterator = const uint32_t*;
    using iterator = const_iterator;

    QuadIdSet() = default;
    QuadIdSet(std::initializer_list<uint32_t> members) { *this = members; }
    QuadIdSet(const QuadIdSet& other) { *this = other; }
    QuadIdSet(QuadIdSet&& other) noexcept { *this = std::move(other); }
    ~QuadIdSet() { Release(); }
    QuadIdSet& operator=(const QuadIdSet& other)
    {
        if (this == &other) return *this;
        size_ = 0;
        Reserve(other.size_);
        std::copy(other.begin(), other.end(), Data());
        size_ = other.size_;
        return *this;
    }
    QuadIdSet& operator=(QuadIdSet&& other) noexcept
    {
        if (this == &other) return *this;
        Release();
        size_ = other.size_, capacity_ = other.capacity_;
        // The heap pointer's two slots, or the members in place.
        std::copy(other.local_, other.local_ + (capacity_ > N ? sizeof(uint32_t*) / 4 : size_), local_);
        other.size_ = 0, other.capacity_ = N;
        return *this;
    }
    QuadIdSet& operator=(std::initializer_list<uint32_t> members)
    {
        clear();
        for (uint32_t m : members) insert(m);
        return *this;
    }

    // False when v is already there.
    bool insert(uint32_t v)
    {
        uint32_t* data = Data();
        uint32_t at = size_;
        while (at > 0 && data[at - 1] > v) --at;
        if (at > 0 && data[at - 1] == v) return false;
        if (size_ == capacity_) data = Grow();
        for (uint32_t k = size_; k > at; --k) data[k] = data[k - 1];
        data[at] = v;
        ++size_;
        return true;
    }
    size_t erase(uint32_t v)
    {
        uint32_t* data = Data();
        for (uint32_t k = 0; k < size_; ++k) {
            if (data[k] < v) continue;
            if (data[k] > v) return 0;
            for (uint32_t j = k + 1; j < size_; ++j) data[j - 1] = data[j];
            --size_;
            return 1;
        }
        return 0;
    }
    size_t count(uint32_t v) const
    {
        for (uint32_t x : *this)
            if (x >= v) return x == v ? 1 : 0;
        return 0;
    }
    void clear() { size_ = 0; }

    const uint32_t* begin() const { return Data(); }
    const uint32_t* end() const { return Data() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool OnHeap() const { return capacity_ > N; }

    bool operator==(const QuadIdSet& other) const
    {
        return size_ == other.size_ && std::equal(begin(), end(), other.begin());
    }
    bool operator!=(const QuadIdSet& other) const { return !(*this == other); }

private:
    uint32_t* Heap() const
    {
        uint32_t* p;
        std::memcpy(&p, local_, sizeof p);
        return p;
    }
    uint32_t* Data() { return capacity_ > N ? Heap() : local_; }
    const uint32_t* Data() const { return capacity_ > N ? Heap() : local_; }
    void Release()
    {
        if (capacity_ > N) delete[] Heap();
        capacity_ = N;
    }
    // Room for at least n members; the members are not kept.
    void Reserve(uint32_t n)
    {
        if (n <= capacity_) return;
        Release();
        uint32_t* p = new uint32_t[n];
        std::memcpy(local_, &p, sizeof p);
        capacity_ = n;
    }
    uint32_t* Grow()
    {
        QUAD_CHECK(capacity_ < 0x8000);
        const uint32_t room = 2 * capacity_;
        uint32_t* p = new uint32_t[room];
        const uint32_t* old = Data();
        std::copy(old, old + size_, p);
        Release();
        std::memcpy(local_, &p, sizeof p);
        capacity_ = room;
        return p;
    }

    uint16_t size_ = 0, capacity_ = N;
    uint32_t local_[N];
};

class QuadVertex {
public:
    QuadVertex() = default;
    QuadVertex(float x, float y) : position{x, y} {}

    float GetPosition(uint32_t i) const;
    void SetPosition(uint32_t i, float value);
    uint32_t GetEdge(uint32_t n) const;
    uint32_t GetFace(uint32_t n) const;
    void AddEdge(uint32_t e);
    void AddFace(uint32_t f);

    // The sets' room in place: the edges and faces round nearly every
    // vertex of a triangulation and of the mesh as it turns to quads.
    static constexpr uint32_t kInPlace = 8;
    float position[2] = {0.0f, 0.0f}; // mm
    QuadIdSet<kInPlace> faces;
    QuadIdSet<kInPlace> edges;
    bool alive = true;
};

class QuadEdge {
public:
    QuadEdge() = default;
    QuadEdge(uint32_t a, uint32_t b) : vertex{a, b} {}
    QuadEdge(const QuadEdge&) = default;
    QuadEdge& operator=(const QuadEdge&) = default;
    ~QuadEdge() = default;

    uint32_t GetVertex(uint32_t i) const;
    uint32_t GetFace(uint32_t i) const;
    void SetFace(uint32_t i, uint32_t f);
    bool Kill();
    bool ReplaceFace(uint32_t oldFace, uint32_t newFace);

    uint32_t vertex[2] = {NoIndex, NoIndex};
    uint32_t face[2] = {NoIndex, NoIndex};
    int32_t state = 0;
    // Compared as unsigned, so NoIndex (not on the front) sorts after every level.
    uint32_t level = NoIndex;
    bool boundary = false;
    bool alive = true;
    uint32_t heapPos = NoIndex;
};

class QuadFace {
public:
    QuadFace() = default;
    QuadFace(const QuadFace&) = default;
    QuadFace& operator=(const QuadFace&) = default;
    ~QuadFace() = default;

    uint32_t GetVertex(uint32_t i) const;
    uint32_t GetEdge(uint32_t i) const;
    void SetVertex(uint32_t i, uint32_t v);
    void SetEdge(uint32_t i, uint32_t e);
    bool ReplaceVertex(uint32_t oldVertex, uint32_t newVertex);
    bool ReplaceEdge(uint32_t oldEdge, uint32_t newEdge);
    // Inline: asked for every face round every vertex of every smoothing pass.
    bool IsTriangle() const
    {
        return alive && vertex[0] != NoIndex && vertex[1] != NoIndex && vertex[2] != NoIndex &&
               vertex[3] == NoIndex;
    }
    bool IsQuad() const
    {
        return alive && vertex[0] != NoIndex && vertex[1] != NoIndex && vertex[2] != NoIndex &&
               vertex[3] != NoIndex;
    }
    // 3 or 4 corners (a dead face counts its set corners).
    uint32_t CornerCount() const { return vertex[3] == NoIndex ? 3u : 4u; }

    uint32_t vertex[4] = {NoIndex, NoIndex, NoIndex, NoIndex}; // counter-clockwise
    uint32_t edge[4] = {NoIndex, NoIndex, NoIndex, NoIndex};   // side k: vertex k to k + 1
    bool closed = false;
    bool alive = true;
};

// The length of (x, y) as glibc's hypotf gives it for finite arguments: the
// double square root of the exact double sum of squares, rounded once to
// float. Inline, it spares the smoothing passes a library call per length
// and keeps their results to the bit.
inline float QuadHypot(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) return std::hypot(x, y);
    const double a = x, b = y;
    return float(std::sqrt(a * a + b * b));
}

// The remesher's own geometry, apart from the vector helpers of the same
// names elsewhere.
namespace QuadGeometry {

// The direction from apex to p as AngleAt takes it: unit, or as it is when
// its length is at most 1e-5.
inline void DirectionAt(const float apex[2], const float p[2], float u[2])
{
    u[0] = p[0] - apex[0], u[1] = p[1] - apex[1];
    const float lu = std::sqrt(u[0] * u[0] + u[1] * u[1]);
    if (lu > 1e-5f) u[0] /= lu, u[1] /= lu;
}

// The cosine AngleBetweenDirections takes its angle from.
inline float CosineBetweenDirections(const float u[2], const float v[2])
{
    return u[0] * v[0] + u[1] * v[1];
}

// AngleBetweenDirections of two directions whose cosine is c.
inline float AngleFromCosine(float c)
{
    // One float step below the float nearest pi, as every angle test expects.
    if (std::fabs(c + 1.0f) < 1e-5f) return 3.1415925f;
    if (std::fabs(c - 1.0f) < 1e-5f) return 0.0f;
    return std::acos(c);
}

// AngleAt between two directions DirectionAt gave, to the bit: a turn of
// angles round one apex takes each direction once.
inline float AngleBetweenDirections(const float u[2], const float v[2])
{
    return AngleFromCosine(CosineBetweenDirections(u, v));
}

// How far AngleBoundsFromCosine's bounds may lie from the angle: the
// polynomial in float lies within 6.8e-5 of the library's acos at every
// float cosine in [-1, 1], which leaves room for the rounding of a float
// sum of up to 16 such angles.
constexpr float kAngleBoundSlack = 1e-4f;

// lo <= AngleFromCosine(c) <= hi, each within kAngleBoundSlack of it,
// without acos: enough to tell a sum of angles from a threshold it is not
// near. For a cosine outside [-1, 1] or NaN (a NaN angle), 0 and infinity.
inline void AngleBoundsFromCosine(float c, float& lo, float& hi)
{
    if (std::fabs(c + 1.0f) < 1e-5f) {
        lo = hi = 3.1415925f;
        return;
    }
    if (std::fabs(c - 1.0f) < 1e-5f) {
        lo = hi = 0.0f;
        return;
    }
    const float x = std::fabs(c);
    if (!(x <= 1.0f)) {
        lo = 0.0f, hi = INFINITY;
        return;
    }
    // acos x = sqrt(1 - x) (a0 + a1 x + a2 x^2 + a3 x^3) within 5e-5 on
    // [0, 1] (Abramowitz and Stegun 4.4.45); acos(-x) = pi - acos x.
    const float r = std::sqrt(1.0f - x) *
                    (1.5707288f + x * (-0.2121144f + x * (0.0742610f + x * -0.0187293f)));
    const float a = c < 0.0f ? 3.14159265f - r : r;
    lo = a - kAngleBoundSlack, hi = a + kAngleBoundSlack;
}

// Unsigned angle at apex between the directions to p and q, radians. A
// direction of length at most 1e-5 is used as it is (so p = apex gives pi/2).
// Inline: every front state sums a turn of them.
inline float AngleAt(const float apex[2], const float p[2], const float q[2])
{
    float u[2], v[2];
    DirectionAt(apex, p, u);
    DirectionAt(apex, q, v);
    return AngleBetweenDirections(u, v);
}

// Segment p1-p2 against q1-q2, ends included; false for parallel (out
// untouched). out is written whenever the lines meet.
bool IntersectSegments(const float p1[2], const float p2[2], const float q1[2], const float q2[2],
                       float out[2]);
// The segments cross at a point that is none of their four ends.
bool SegmentsCross(const float p1[2], const float p2[2], const float q1[2], const float q2[2]);

} // namespace QuadGeometry

} // namespace Sartorine
