// MeshQuad: the quad remesher's index-based working mesh of one pattern
// piece, with its front heap, built from a triangulation and thrown away once
// its result is copied out. It owns its elements; dead ones stay in place so
// every index stays valid. Lengths in mm, angles in radians. One thread at a
// time; a failed internal check leaves through QuadMeshError.
#pragma once

#include "meshing/QuadStructures.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Sartorine {

// A front edge with its open triangle: the step of every walk along the front.
struct FrontSide {
    uint32_t edge = NoIndex;
    uint32_t triangle = NoIndex;
    bool operator==(const FrontSide& o) const { return edge == o.edge && triangle == o.triangle; }
};

// The quad being built on a front edge: [0] the base (the front edge), [1]
// the side at its end 1, [2] the top, [3] the side at its end 0; in this
// order they run round the quad.
struct QuadSides {
    uint32_t edge[4] = {NoIndex, NoIndex, NoIndex, NoIndex};
    uint32_t& operator[](uint32_t i) { return edge[i]; }
    uint32_t operator[](uint32_t i) const { return edge[i]; }
};

// First-in first-out queue of edge indices that keeps its storage.
class QuadEdgeQueue {
public:
    bool empty() const { return head_ == items_.size(); }
    size_t size() const { return items_.size() - head_; }
    void clear() { items_.clear(), head_ = 0; }
    void push(uint32_t e) { items_.push_back(e); }
    uint32_t pop()
    {
        const uint32_t e = items_[head_++];
        // Reclaim the consumed front once it outweighs what is left.
        if (head_ > 32 && head_ * 2 > items_.size()) {
            items_.erase(items_.begin(), items_.begin() + long(head_));
            head_ = 0;
        }
        return e;
    }
    uint32_t at(size_t i) const { return items_[head_ + i]; }

private:
    std::vector<uint32_t> items_;
    size_t head_ = 0;
};

// The vertices an element reached for change touches (a vertex itself, an
// edge's ends, a face's corners), their stamps moved on: whatever a walk
// round a vertex reads is such an element while it lies round it.
inline void QuadStampTouched(const QuadVertex&, size_t i, std::vector<uint32_t>& stamps)
{
    if (i < stamps.size()) ++stamps[i];
}
inline void QuadStampTouched(const QuadEdge& edge, size_t, std::vector<uint32_t>& stamps)
{
    for (uint32_t v : edge.vertex)
        if (v < stamps.size()) ++stamps[v];
}
inline void QuadStampTouched(const QuadFace& face, size_t, std::vector<uint32_t>& stamps)
{
    for (uint32_t v : face.vertex)
        if (v < stamps.size()) ++stamps[v];
}

// The mesh's vertices, edges or faces: a vector that notes which elements
// were reached for change (any non-const access; an added element counts)
// since the notes were last cleared, so that the level smoothing's lists are
// made again only round those; and that moves on the stamps of the vertices
// each such element touches, so that the front's loop steps are taken again
// only round those.
template <class T>
class QuadElementList : public std::vector<T> {
public:
    using Base = std::vector<T>;
    T& operator[](size_t i)
    {
        if (i < notes_.size()) notes_[i] = 1;
        T& element = Base::operator[](i);
        // No stamps before the first walk or smoothing that reads them.
        if (stamps_ && !stamps_->empty()) QuadStampTouched(element, i, *stamps_);
        return element;
    }
    void SetStamps(std::vector<uint32_t>* stamps) { stamps_ = stamps; }
    // Counts whatever moves or drops elements (every element noted).
    uint64_t BulkChanges() const { return bulkChanges_; }
    const T& operator[](size_t i) const { return Base::operator[](i); }
    T& at(size_t i)
    {
        (void)Base::at(i);
        return (*this)[i];
    }
    const T& at(size_t i) const { return Base::at(i); }
    T& front() { return (*this)[0]; }
    const T& front() const { return Base::front(); }
    T& back() { return (*this)[this->size() - 1]; }
    const T& back() const { return Base::back(); }
    typename Base::iterator begin() { return NoteEvery(), Base::begin(); }
    typename Base::iterator end() { return NoteEvery(), Base::end(); }
    typename Base::const_iterator begin() const { return Base::begin(); }
    typename Base::const_iterator end() const { return Base::end(); }
    T* data() { return NoteEvery(), Base::data(); }
    const T* data() const { return Base::data(); }
    // Whatever moves or drops elements notes them all.
    template <class... A>
    typename Base::iterator erase(A&&... a)
    {
        NoteEvery();
        return Base::erase(std::forward<A>(a)...);
    }
    template <class... A>
    typename Base::iterator insert(A&&... a)
    {
        NoteEvery();
        return Base::insert(std::forward<A>(a)...);
    }
    template <class... A>
    void resize(A&&... a)
    {
        NoteEvery();
        Base::resize(std::forward<A>(a)...);
    }
    void pop_back() { NoteEvery(), Base::pop_back(); }
    void clear() { NoteEvery(), Base::clear(); }
    // A change that no kept list depends on (a vertex's position).
    T& Unnoted(size_t i) { return Base::operator[](i); }
    bool Noted(size_t i) const { return everyNoted_ || i >= notes_.size() || notes_[i] != 0; }
    bool EveryNoted() const { return everyNoted_; }
    // Whether any of the n elements listed at ids is noted.
    bool AnyNoted(const uint32_t* ids, uint32_t n) const
    {
        if (everyNoted_) return true;
        const uint8_t* notes = notes_.data();
        const size_t size = notes_.size();
        for (uint32_t k = 0; k < n; ++k)
            if (ids[k] >= size || notes[ids[k]] != 0) return true;
        return false;
    }
    void ClearNotes()
    {
        notes_.assign(this->size(), 0);
        everyNoted_ = false;
    }

private:
    void NoteEvery() { everyNoted_ = true, ++bulkChanges_; }
    std::vector<uint8_t> notes_;
    bool everyNoted_ = true;
    std::vector<uint32_t>* stamps_ = nullptr;
    uint64_t bulkChanges_ = 0;
};

class MeshQuad {
public:
    MeshQuad()
    {
        vertices.SetStamps(&vertexStamps_);
        edges.SetStamps(&vertexStamps_);
        faces.SetStamps(&vertexStamps_);
    }
    MeshQuad(const MeshQuad&) = delete;
    MeshQuad& operator=(const MeshQuad&) = delete;
    virtual ~MeshQuad() = default;

    // --- Filling -----------------------------------------------------------
    uint32_t AddVertex(float x, float y);
    // A triangle of three counter-clockwise corners, entered in their face sets.
    uint32_t AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Edges of every face (numbered by smaller then larger end), their faces,
    // the segments (pairs of vertex indices) as boundary edges and L.
    void BuildEdges(uint32_t segmentCount, const int* segments);
    // Every alive boundary edge onto the front at level 0, classified.
    void InitFront();
    // Narrow chords between front vertices promoted to boundary, small
    // triangle pairs at the front made into quads.
    void PrepareFront();

    // --- Accessors ---------------------------------------------------------
    QuadVertex& GetVertex(uint32_t i);
    const QuadVertex& GetVertex(uint32_t i) const;
    QuadFace& GetFace(uint32_t i);
    const QuadFace& GetFace(uint32_t i) const;
    // The first edge of a's ascending set whose other end is b, or NoIndex.
    uint32_t FindEdge(uint32_t a, uint32_t b) const;
    // The other end of e at v, NoIndex when v is no end of e.
    uint32_t OtherEnd(uint32_t e, uint32_t v) const;

    // --- Queries and navigation (read-only) --------------------------------
    bool IsFrontEdge(uint32_t e) const;
    bool IsBoundaryEdge(uint32_t e) const;
    bool IsBoundaryVertex(uint32_t v) const;
    bool IsFrontVertex(uint32_t v) const;
    bool IsFrontQuad(uint32_t f) const;
    bool IsBetweenQuads(uint32_t e) const;
    bool IsSurroundedByQuads(uint32_t v) const;
    uint32_t SharedVertex(uint32_t e1, uint32_t e2) const;
    uint32_t FaceIntoVertex(uint32_t v, uint32_t e) const;
    uint32_t FaceOutOfVertex(uint32_t v, uint32_t e) const;
    uint32_t OtherSideAtVertex(uint32_t v, uint32_t e) const;
    uint32_t FaceAcross(uint32_t face, uint32_t side) const;
    uint32_t OpenTriangle(uint32_t e) const;
    uint32_t NextEdgeAroundVertex(uint32_t v, uint32_t e, bool leaving) const;
    // The turn of NextFrontSideWithFan round d, walked again edge by edge with
    // NextEdgeAroundVertex, checked against its end at (in face), length
    // turned and fan (tests: while checkFrontShortcuts, counted in frontFanTurns).
    void CheckFanTurn(FrontSide side, uint32_t dir, uint32_t d, uint32_t at, uint32_t face,
                      uint32_t turned, const uint32_t* fan) const;
    uint32_t NextFrontEdgeAroundVertex(uint32_t v, uint32_t e, uint32_t dir) const;
    FrontSide NextFrontSide(FrontSide side, uint32_t dir) const;
    // NextFrontSide, the edges its turn round the corner passed into fan
    // (room for kFanRoom) in order, the answer last; fanCount is NoIndex
    // when the answer did not come from that turn or the room ran out.
    static constexpr uint32_t kFanRoom = 16;
    FrontSide NextFrontSideWithFan(FrontSide side, uint32_t dir, uint32_t* fan,
                                   uint32_t& fanCount) const;
    // An edge that does not end at v fails the check.
    float AngleBetweenEdges(uint32_t v, uint32_t e1, uint32_t e2) const;
    // The far ends of e1 and e2 from v, checked as that angle checks them.
    void FarEndsAt(uint32_t v, uint32_t e1, uint32_t e2, uint32_t& c, uint32_t& d) const;
    float FrontAngle(uint32_t e1, uint32_t e2, uint32_t dir) const;
    // 10000000 for a face that is neither an alive triangle nor quad.
    float CornerAngle(uint32_t face, uint32_t corner) const;
    float EdgeLength(uint32_t e) const;
    float TriangleArea(uint32_t face) const;
    bool IntersectEdge(const float p[2], const float q[2], uint32_t e, float out[2]) const;

    // --- Move limits ------------------------------------------------------
    // How far v may go along the unit direction u, as signed distances
    // (lowest, highest), before a face round it folds over; +-10000000 where
    // nothing limits it.
    void MoveLimits(uint32_t v, const float u[2], float out[2]) const;
    // MoveLimits' highest limit (out[1]) wherever it is at most 0.01 L
    // beyond `length`; else some limit also beyond that. The faces whose
    // sides all lie well beyond are not cut.
    float ForwardMoveLimit(uint32_t v, const float u[2], float length) const;
    void MoveLimitsInTriangle(uint32_t v, uint32_t f, const float d[2], float out[2]) const;
    void MoveLimitsInQuad(uint32_t v, uint32_t f, const float d[2], float out[2]) const;

    // --- Front heap --------------------------------------------------------
    bool FrontPrecedes(uint32_t a, uint32_t b) const;
    // FrontPrecedes as one number, smaller first: level, state descending, index.
    uint64_t FrontKey(uint32_t e) const;
    // The key kept for e in the heap made its edge's again, e left where it
    // is: for a level or state changed with no move (a killed edge), so that
    // every comparison sees the edge as it is.
    void KeepFrontKey(uint32_t e);
    void PushFront(uint32_t e);
    uint32_t PopFront();
    void RepositionInFront(uint32_t e);
    void UpdateFrontState(uint32_t e);
    // The same, the steps it took from {e, OpenTriangle(e)} to its
    // neighbours (by dir) into next; left as they were when e is off the front.
    void UpdateFrontState(uint32_t e, FrontSide next[2]);
    void SetFrontLevel(uint32_t e, uint32_t level);
    void PostponeFrontEdge(uint32_t e);
    void RemoveFromFront(uint32_t e);
    // The added edge replaces the removed one on the front, the triangle
    // beside it giving the walk's side; the neighbours are judged again.
    void HandFrontOver(uint32_t removed, uint32_t added, uint32_t triangle);
    void SiftUp(uint32_t p, bool compare);
    void SiftDown(uint32_t p);
    void SwapFrontEntries(uint32_t i, uint32_t j);
    void SwapWithParent(uint32_t i);
    void SwapWithChild(uint32_t i, uint32_t which);

    // --- Forming faces -----------------------------------------------------
    // The face bounded by the edges (in order around it) in place of the
    // triangles they enclose, or NoIndex with nothing changed.
    uint32_t FormQuad(const uint32_t edges[4]);
    uint32_t FormTriangle(const uint32_t edges[3]);

    // --- Swaps and edge recovery ------------------------------------------
    bool CanSwapEdge(uint32_t e) const;
    // The other diagonal of the two triangles on e; e and both faces keep
    // their indices. False with nothing changed when refused.
    bool SwapEdge(uint32_t e);
    // The edges the segment a-b crosses, in order, into queue; true when the
    // walk reached a face with b as a corner. May nudge vertices off the
    // segment, so a run that failed may succeed when repeated.
    bool CollectCrossedEdges(uint32_t a, uint32_t b, QuadEdgeQueue& queue);
    // n: the unit left normal of a-b; x: the front edge in the way.
    bool PushFrontVertexAside(uint32_t a, uint32_t b, const float n[2], uint32_t x);
    // Swaps the queued edges until one joins a and b (ea ends at a, eb at b);
    // that edge, or NoIndex.
    uint32_t SwapUntilJoined(QuadEdgeQueue& queue, uint32_t ea, uint32_t eb, uint32_t a, uint32_t b);
    // The top edge between the far ends of q[3] and q[1] into q[2].
    bool RecoverTopEdge(QuadSides& q);
    // The edge joining the far ends of two front edges with a common vertex,
    // with the triangle of the three formed; NoIndex when it cannot be.
    uint32_t CloseCornerTriangle(uint32_t a, uint32_t b);

    // --- Vertex moves and smoothing ---------------------------------------
    void SmoothVertex(uint32_t v, bool includeFront);
    void SmoothFrontVertex(uint32_t v);
    // What SmoothFrontVertex asks before it moves v: alive, on the front, off
    // the boundary, in three faces or more.
    bool IsFrontInteriorVertex(uint32_t v) const;
    void SmoothFrontQuadCorners(uint32_t f);
    void FinishLevel();
    // FinishLevel's last part: every edge on the front or in the heap judged again.
    void JudgeFrontAgain();
    // SmoothVertex(v, includeFront) for every vertex in order, on flat lists.
    void SmoothEveryVertex(bool includeFront);
    void SmoothAllVertices();
    // Where a and b may meet when the edge between them collapses; out is
    // (0, 0) when they may not.
    bool MergePosition(uint32_t a, uint32_t b, float out[2]) const;

    // --- Low valence, split, rotation -------------------------------------
    bool RemoveLowValenceNeighbours(uint32_t e);
    bool RemoveLowValenceVertex(uint32_t v);
    // The quad f into two triangles along the diagonal from its corner c.
    void SplitQuad(uint32_t f, uint32_t c);
    // Corner (and side) k moves to place k + shift.
    void RotateFace(uint32_t f, uint32_t shift);

    // --- Side edges and edge split ----------------------------------------
    // q[1] and q[3] for the base q[0].
    void DefineSideEdges(QuadSides& q);
    // Edge b split at p into two, its two triangles into four; the edge that
    // joins a to the new vertex (NoIndex when a is no corner round b or when
    // refused: a quad beside b, or b on the boundary).
    uint32_t SplitEdge(uint32_t a, uint32_t b, const float p[2]);
    bool KeepsLoopsEven(uint32_t e, uint32_t s, uint32_t count);
    // Front edges on the chain from one of a, b through e to the other; 0
    // when e is no front edge, NoIndex when not found (limited: past 3 edges).
    uint32_t FrontChainLength(uint32_t a, uint32_t b, uint32_t e, bool unlimited) const;
    // FrontLoopLength(e, true), the ends of the loop's sides kept as walked.
    uint32_t RecordFrontLoop(uint32_t e);
    // FrontChainLength(a, b, e, true) read off that record while it holds
    // (walked afresh when it does not).
    uint32_t RecordedChainLength(uint32_t a, uint32_t b, uint32_t e);
    // Every answer off the record, and every loop step taken off the table
    // of steps, checked against the walk (tests; the steps counted while
    // checked).
    bool checkLoopRecords = false;
    uint64_t loopRecordUses = 0, loopTableSteps = 0;
    // Every front state summed off the turn of its step to the neighbour
    // checked against FrontAngle's own walk, every step along the front the
    // judgement round a new face takes from one it made, and every step
    // taken off a corner's two front edges, against a fresh step (tests; the
    // last counted only while checked).
    bool checkFrontShortcuts = false;
    uint64_t frontAngleShortcuts = 0, frontStepShortcuts = 0;
    // Of the angle sums off a step's turn, those the bounds on each angle
    // left open, summed with acos (counted always).
    uint64_t frontAnglesSummed = 0;
    mutable uint64_t frontTurnShortcuts = 0, frontFanTurns = 0;
    // Level ends whose judgement of the front took its edges off the heap
    // (counted while checked against the scan of every edge).
    uint64_t frontJudgementsListed = 0;
    // Pops that found every key kept in the heap equal to its edge's (counted
    // while checked).
    uint64_t frontKeyChecks = 0;

    // --- Small loops and the front after a quad ---------------------------
    // Edges of e's front loop; NoIndex off the front or, limited, past 4.
    uint32_t FrontLoopLength(uint32_t e, bool unlimited) const;
    bool CloseSmallLoop(uint32_t e);
    void UpdateFrontAfterQuad(const QuadSides& q);
    void SmoothAroundNewFace();
    // The main step's quad: the judgements UpdateFrontAfterQuad owes the
    // edges round it wait, and SmoothAroundNewFace, which judges most of
    // them again before anything reads a state, makes only the ones it does
    // not judge, on the positions they would have seen (false: each made at
    // once, as a reference).
    bool judgeAroundQuadOnce = true;
    // Judgements so spared, and those made late (the latter checked against
    // one made at once while checkFrontShortcuts).
    uint64_t judgementsSpared = 0, judgementsMadeLate = 0;

    // --- Splits and seams -------------------------------------------------
    // The long front edge first, the short one beside it second.
    bool SplitForSeam(uint32_t longEdge, uint32_t shortEdge);
    void SplitLongFrontEdge(uint32_t longEdge, uint32_t shortEdge, uint32_t x);
    bool SplitForTransition(uint32_t longEdge, uint32_t shortEdge);
    void SplitLongFrontEdgeAndQuad(uint32_t longEdge, uint32_t shortEdge);
    bool SeamFrontEdges(uint32_t a, uint32_t b);
    // Corner k + 2 of quad f merged into corner k, which goes to p.
    void CollapseQuad(uint32_t f, uint32_t k, const float p[2]);
    void MoveVertex(uint32_t from, uint32_t to);

    // --- The main step ------------------------------------------------------
    // One step on the first front edge: the edge taken, or NoIndex.
    uint32_t AdvanceFront();
    bool FindSeamNeighbour(uint32_t e, uint32_t& out) const;
    bool FindTransitionNeighbour(uint32_t e, uint32_t& out) const;
    // An edge that keeps failing is dropped after this many postponements.
    static constexpr uint32_t kPostponeBound = 16;

    // --- Clean-up and compaction --------------------------------------------
    void CleanUp();
    bool RemoveDoublets();
    bool RemoveValence3Pairs();
    // ends: the edge's; farEnds: the far ends of a's first, b's first, a's
    // second and b's second spokes; choice 0 joins the first pair.
    bool ReplaceValence3Pair(uint32_t edge, const uint32_t ends[2], const uint32_t farEnds[4],
                             const uint32_t spokes[4], uint32_t choice,
                             const uint32_t thirdFaces[2]);
    bool CollapseQuads();
    bool TryCollapseQuad(uint32_t face, uint32_t corner);
    // Dead elements dropped, the rest renumbered in their relative order.
    void Compact();

    QuadElementList<QuadVertex> vertices;
    QuadElementList<QuadFace> faces;
    QuadElementList<QuadEdge> edges;
    float meanBoundaryLength = 0.0f; // L, the scale of every length tolerance
    std::vector<uint32_t> front;     // binary heap of edge indices
    uint32_t currentLevel = 0;
    uint32_t boundaryEdgeCount = 0;
    // The whole-mesh smoothing keeps its lists between passes (false: made
    // afresh every pass, as a reference).
    bool keepFlatLists = true;
    // Every neighbour the level change's front smoothing smooths off the
    // lists checked against SmoothVertex itself, and every vertex it passes
    // by off them against the walk (tests; smoothings counted while checked).
    bool checkListedSmoothing = false;
    uint64_t listedSmoothings = 0;
    // Every list the whole-mesh smoothing keeps by its vertex's stamp
    // checked against the notes of the vertex, its edges and faces (tests;
    // counted while checked).
    bool checkKeptLists = false;
    uint64_t keptListChecks = 0;

private:
    const QuadEdge& EdgeAt(uint32_t e) const;
    uint32_t FormFace(const uint32_t* bounding, uint32_t n);
    // FrontAngle, where e2 is known to be NextFrontEdgeAroundVertex(foundAt,
    // e1, dir) (NoIndex: not known, checked).
    float FrontAngleFound(uint32_t e1, uint32_t e2, uint32_t dir, uint32_t foundAt) const;
    // Postpones e, or drops it from the front once it has failed too often.
    void PostponeOrDrop(uint32_t e);

    // The judgements of the front edges round the main step's new quad
    // while they wait (see judgeAroundQuadOnce): the edges, the state each
    // got when judged at once (checked only), and every vertex move since,
    // its position before it; a swap makes them all at once, before it
    // changes what they would have seen.
    struct QuadMoveNote {
        uint32_t vertex;
        float position[2];
    };
    bool deferJudgements_ = false, judgementsWait_ = false;
    uint64_t swapsBeforeWait_ = 0;
    std::vector<uint32_t> waitingJudgements_;
    std::vector<int32_t> waitingStates_;
    std::vector<QuadMoveNote> movesSinceWait_, movesUndone_;
    void NoteMove(uint32_t v)
    {
        if (!judgementsWait_) return;
        // Read through a const view: a read is no change to the smoothing lists.
        const float* at = static_cast<const MeshQuad&>(*this).GetVertex(v).position;
        movesSinceWait_.push_back({v, {at[0], at[1]}});
    }
    // The waiting judgements but the n listed at skip, made on the positions
    // as they were when the judgements began to wait; none wait after.
    void MakeWaitingJudgements(const uint32_t* skip, uint32_t n);

    // Kept between calls so that a step allocates nothing once warm.
    std::vector<uint32_t> faceStamp_;
    uint32_t stamp_ = 0;
    std::vector<uint32_t> queue_;
    std::vector<uint32_t> region_;
    std::vector<uint32_t> scratch_;
    QuadEdgeQueue crossed_;
    std::vector<uint32_t> around_;
    std::vector<uint8_t> postponed_;
    std::vector<uint32_t> spareEdges_;
    std::vector<uint32_t> spareFaces_;
    std::vector<uint32_t> judgeList_;
    // FrontKey of each heap entry as it was put or last repositioned, beside
    // front, so that a sift compares numbers in one array rather than
    // reading two edges a step.
    std::vector<uint64_t> frontKeys_;
    // The front loop last counted by DefineSideEdges, from its base edge:
    // the start and end vertex of each side in walking order.
    std::vector<uint32_t> loopStarts_, loopEnds_;
    uint32_t loopRecordEdge_ = NoIndex;
    // RecordFrontLoop's step from each front edge along its open triangle,
    // with the ends of that side: good while the triangle is the same and
    // the stamp of the vertex it turns round (the side's end) has not moved
    // on, as every change round that vertex moves it; all dropped when a
    // list moves or drops elements.
    struct QuadLoopStep {
        uint32_t triangle = NoIndex, start = NoIndex, end = NoIndex;
        uint32_t nextEdge = NoIndex, nextTriangle = NoIndex, stamp = 0;
    };
    std::vector<QuadLoopStep> loopSteps_;
    std::vector<uint32_t> vertexStamps_;
    uint64_t loopStepsBulk_ = ~uint64_t(0);
    uint32_t loopRecordEdgeCount_ = 0;
    uint64_t loopRecordSwaps_ = 0;
    // The level smoothing's flat lists, kept so that a level allocates
    // nothing once warm.
    // A face round a vertex: its corners after the vertex, counter-clockwise;
    // a triangle's third is NoIndex, a broken face's first kBroken. Twelve
    // bytes, as a pass streams several of them a move.
    struct QuadFlatFace {
        static constexpr uint32_t kBroken = 0xffffffffu;
        uint32_t corner[3] = {kBroken, NoIndex, NoIndex};
        bool Broken() const { return corner[0] == kBroken; }
        bool Triangle() const { return corner[2] == NoIndex; }
    };
    // Every vertex's position as the whole-mesh smoothing moves it, x then
    // y: as the vertex holds it wherever the vertex's stamp is as its lists
    // were last made or kept, since a vertex reached for change moves its
    // stamp on and every move the smoothing makes through Unnoted writes
    // both (KeepFlatPosition). A pass reads the vertices only for the lists
    // it makes again and writes back only what it moves.
    std::vector<float> flatPositions_;
    // v's position, just moved without a note, into flatPositions_.
    void KeepFlatPosition(uint32_t v)
    {
        if (2 * size_t(v) + 1 >= flatPositions_.size()) return;
        const float* at = vertices.Unnoted(v).position;
        flatPositions_[2 * size_t(v)] = at[0], flatPositions_[2 * size_t(v) + 1] = at[1];
    }
    std::vector<uint8_t> flatGate_;
    // IsFrontInteriorVertex of each vertex as the lists were made; good
    // while no swap has changed the topology since (swaps are counted).
    std::vector<uint8_t> flatFrontGate_;
    uint64_t swapCount_ = 0;
    // Vertex moves of the smoothing, counted so that a smoothing that moved
    // nothing is known to have changed nothing.
    uint64_t moveCount_ = 0;
    // The level change's front smoothing is under way: until a swap the
    // lists the level's smoothing has just made still hold.
    bool listedSmoothing_ = false;
    // SmoothVertex's move of v from p towards m (along u, f away) once the
    // forward limit is known: all the way, short of the limit, or not at all.
    void MoveWithinLimit(uint32_t v, const float p[2], const float m[2], const float u[2], float f,
                         float limit);
    // SmoothVertex(v, false) on those lists, the positions as they are now.
    void SmoothVertexOffLists(uint32_t v);
    // SmoothVertex(v, false), off the lists while they hold.
    void SmoothNeighbour(uint32_t v);
    // The lists of the four corners round the edge just swapped made again,
    // so that they hold once more (nothing else lists what a swap changes).
    void ListAfterSwap(uint32_t e);
    // ForwardMoveLimit on v's faces as the lists hold them.
    float ForwardLimitOffLists(uint32_t v, const float u[2], float length) const;

    uint64_t flatSwapCount_ = ~uint64_t(0);
    // The lists as last made: per vertex what it is, its neighbours and its
    // faces' corners, each a range of a pool; while checkKeptLists, its edge
    // then face ids too (to see whether one was reached since), in a range of
    // their own, apart from what a pass reads. A list that holds keeps its
    // place; one made again gets fresh room at its pool's end, and the pools
    // are packed once the room given up outweighs the lists held.
    // A triangle whose two other corners are both among the vertex's
    // neighbours is listed after them in the neighbours' pool, as the two
    // corners' places in the vertex's list (low half first): four bytes
    // where a face takes twelve. Other faces are listed as faces.
    struct QuadFlatRange {
        uint32_t neighbours = 0;
        uint16_t neighbourCount = 0, triangleCount = 0;
        uint32_t faces = 0, faceCount = 0;
    };
    // count NoIndex: made without the check, so no ids.
    struct QuadIdRange {
        uint32_t ids = 0, count = NoIndex, edgeCount = 0;
    };
    // v's lists made at the pools' ends; what they say of v.
    // The neighbours go to the pool's end, then triangleCount triangles.
    uint8_t MakeFlatLists(uint32_t v, uint32_t edgeCount, uint32_t faceCount, uint32_t& edgeIds,
                          uint32_t& triangleCount);
    // v's lists made again in fresh room at the pools' ends, its range and
    // reading set from them.
    void RelistVertex(uint32_t v, uint32_t edgeCount, uint32_t faceCount);
    uint32_t keptCount_ = 0;
    std::vector<uint8_t> keptInfo_;
    std::vector<QuadIdRange> keptIdRanges_;
    std::vector<QuadFlatRange> keptRanges_;
    // Each vertex's stamp as its lists were last made or kept.
    std::vector<uint32_t> keptStamps_;
    std::vector<uint32_t> keptIds_, keptNeighbours_, packIds_, packNeighbours_;
    // The vertices whose lists a pass makes again, in index order.
    std::vector<uint32_t> relisted_;
    std::vector<QuadFlatFace> keptFaces_, packFaces_;
    // MakeFlatLists' triangles as places, before they join the pool.
    std::vector<uint32_t> flatTriangles_;
};

// The accessors and the element queries every walk and smoothing pass asks
// for, inline so that a pass is not a chain of calls. An index past the end
// fails the check out of line, reported at the mesh's own source.
[[noreturn]] void FailQuadIndexCheck();

inline QuadVertex& MeshQuad::GetVertex(uint32_t i)
{
    if (i >= vertices.size()) FailQuadIndexCheck();
    return vertices[i];
}

inline const QuadVertex& MeshQuad::GetVertex(uint32_t i) const
{
    if (i >= vertices.size()) FailQuadIndexCheck();
    return vertices[i];
}

inline QuadFace& MeshQuad::GetFace(uint32_t i)
{
    if (i >= faces.size()) FailQuadIndexCheck();
    return faces[i];
}

inline const QuadFace& MeshQuad::GetFace(uint32_t i) const
{
    if (i >= faces.size()) FailQuadIndexCheck();
    return faces[i];
}

inline const QuadEdge& MeshQuad::EdgeAt(uint32_t e) const
{
    if (e >= edges.size()) FailQuadIndexCheck();
    return edges[e];
}

inline uint32_t MeshQuad::OtherEnd(uint32_t e, uint32_t v) const
{
    const QuadEdge& edge = EdgeAt(e);
    if (edge.vertex[0] == v) return edge.vertex[1];
    if (edge.vertex[1] == v) return edge.vertex[0];
    return NoIndex;
}

inline bool MeshQuad::IsFrontEdge(uint32_t e) const
{
    const QuadEdge& edge = EdgeAt(e);
    return edge.alive && edge.level != NoIndex;
}

inline bool MeshQuad::IsBoundaryEdge(uint32_t e) const
{
    const QuadEdge& edge = EdgeAt(e);
    return edge.alive && edge.boundary;
}

inline bool MeshQuad::IsBoundaryVertex(uint32_t v) const
{
    const QuadVertex& vertex = GetVertex(v);
    if (!vertex.alive) return false;
    for (uint32_t e : vertex.edges)
        if (IsBoundaryEdge(e)) return true;
    return false;
}

inline bool MeshQuad::IsFrontVertex(uint32_t v) const
{
    const QuadVertex& vertex = GetVertex(v);
    if (!vertex.alive) return false;
    for (uint32_t e : vertex.edges)
        if (IsFrontEdge(e)) return true;
    return false;
}

inline void MeshQuad::FarEndsAt(uint32_t v, uint32_t e1, uint32_t e2, uint32_t& c,
                                uint32_t& d) const
{
    c = OtherEnd(e1, v), d = OtherEnd(e2, v);
    QUAD_CHECK(c != NoIndex && d != NoIndex);
    (void)GetVertex(v), (void)GetVertex(c), (void)GetVertex(d);
}

inline float MeshQuad::AngleBetweenEdges(uint32_t v, uint32_t e1, uint32_t e2) const
{
    uint32_t c, d;
    FarEndsAt(v, e1, e2, c, d);
    return QuadGeometry::AngleAt(vertices[v].position, vertices[c].position, vertices[d].position);
}

// The walks along the front and round a vertex, asked for by every front
// step, state update and loop count: inline, so that a walk is not a chain
// of calls.
inline uint32_t QuadSlotOf(const uint32_t (&slots)[4], uint32_t value)
{
    for (uint32_t k = 0; k < 4; ++k)
        if (slots[k] == value) return k;
    return NoIndex;
}

inline uint32_t MeshQuad::FaceIntoVertex(uint32_t v, uint32_t e) const
{
    const QuadEdge& edge = EdgeAt(e);
    const uint32_t f = edge.face[0];
    QUAD_CHECK(f != NoIndex);
    const QuadFace& face = GetFace(f);
    const uint32_t a = QuadSlotOf(face.vertex, v);
    QUAD_CHECK(a != NoIndex && a < face.CornerCount());
    const uint32_t before = face.vertex[a == 0 ? face.CornerCount() - 1 : a - 1];
    if (before == edge.vertex[0] || before == edge.vertex[1]) return f;
    return edge.face[1];
}

inline uint32_t MeshQuad::FaceOutOfVertex(uint32_t v, uint32_t e) const
{
    const QuadEdge& edge = EdgeAt(e);
    return edge.face[0] != FaceIntoVertex(v, e) ? edge.face[0] : edge.face[1];
}

inline uint32_t MeshQuad::OpenTriangle(uint32_t e) const
{
    const QuadEdge& edge = EdgeAt(e);
    const auto blocked = [this](uint32_t f) {
        if (f == NoIndex) return true;
        const QuadFace& face = GetFace(f);
        return !face.IsTriangle() || face.closed;
    };
    const bool b0 = blocked(edge.face[0]), b1 = blocked(edge.face[1]);
    if (b0 && b1) return NoIndex;
    if (b0) return edge.face[1];
    if (b1) return edge.face[0];
    return FaceIntoVertex(edge.vertex[0], e);
}

inline uint32_t MeshQuad::NextEdgeAroundVertex(uint32_t v, uint32_t e, bool leaving) const
{
    const uint32_t f = leaving ? FaceOutOfVertex(v, e) : FaceIntoVertex(v, e);
    if (f == NoIndex) return NoIndex;
    const QuadFace& face = GetFace(f);
    if (!face.IsTriangle()) return NoIndex;
    const uint32_t d = QuadSlotOf(face.vertex, v);
    QUAD_CHECK(d < 3);
    return leaving ? face.edge[(d + 2) % 3] : face.edge[d];
}

inline uint32_t MeshQuad::NextFrontEdgeAroundVertex(uint32_t v, uint32_t e, uint32_t dir) const
{
    QUAD_CHECK(IsFrontEdge(e));
    uint32_t at = e;
    // Around an inner vertex the walk comes back to e, a front edge.
    for (size_t steps = 0; steps <= edges.size(); ++steps) {
        at = NextEdgeAroundVertex(v, at, dir != 0);
        if (at == NoIndex || IsFrontEdge(at)) return at;
    }
    QUAD_CHECK(false);
    return NoIndex;
}

inline FrontSide MeshQuad::NextFrontSide(FrontSide side, uint32_t dir) const
{
    uint32_t fanCount;
    // A corner with two front edges: the turn round it, whichever way it
    // goes, ends at the other one, so the loop walks need not turn (the
    // walk with its fan stays for the angle sums).
    QUAD_CHECK(dir <= 1);
    QUAD_CHECK(IsFrontEdge(side.edge));
    const QuadFace& t = GetFace(side.triangle);
    QUAD_CHECK(t.IsTriangle());
    const uint32_t c = QuadSlotOf(t.edge, side.edge);
    QUAD_CHECK(c < 3);
    const uint32_t d = dir == 0 ? t.vertex[c] : t.vertex[(c + 1) % 3];
    uint32_t other = NoIndex, frontEdges = 0;
    bool found = false;
    for (uint32_t x : GetVertex(d).edges) {
        if (!IsFrontEdge(x)) continue;
        if (++frontEdges > 2) break;
        if (x == side.edge)
            found = true;
        else
            other = x;
    }
    if (frontEdges == 2 && found) {
        const uint32_t tri = dir == 0 ? FaceIntoVertex(d, other) : FaceOutOfVertex(d, other);
        QUAD_CHECK(tri != NoIndex);
        const FrontSide next{other, tri};
        if (checkFrontShortcuts) {
            ++frontTurnShortcuts;
            QUAD_CHECK(next == NextFrontSideWithFan(side, dir, nullptr, fanCount));
        }
        return next;
    }
    return NextFrontSideWithFan(side, dir, nullptr, fanCount);
}

inline FrontSide MeshQuad::NextFrontSideWithFan(FrontSide side, uint32_t dir, uint32_t* fan,
                                                uint32_t& fanCount) const
{
    fanCount = NoIndex;
    QUAD_CHECK(dir <= 1);
    QUAD_CHECK(IsFrontEdge(side.edge));
    QUAD_CHECK(GetFace(side.triangle).IsTriangle());
    const QuadFace& t = GetFace(side.triangle);
    const uint32_t c = QuadSlotOf(t.edge, side.edge);
    QUAD_CHECK(c < 3);
    const uint32_t d = dir == 0 ? t.vertex[c] : t.vertex[(c + 1) % 3];
    (void)GetVertex(d);
    // Round d from side.edge first: another front edge met there means d
    // has two or more, so the count below would lead to the same walk. Only
    // a walk that comes back, stops or runs on goes the long way. The turn
    // goes from face to face across the edges it passes, starting in
    // side.triangle, where side.edge leaves d (dir 0) or comes into it: the
    // faces NextEdgeAroundVertex would find again at every step.
    {
        uint32_t at = side.edge, face = side.triangle, slot = dir == 0 ? c : (c + 1) % 3;
        uint32_t turned = 0;
        for (size_t steps = 0; steps <= edges.size(); ++steps) {
            at = dir == 0 ? faces[face].edge[(slot + 2) % 3] : faces[face].edge[slot];
            if (fan && turned < kFanRoom) fan[turned] = at;
            ++turned;
            const QuadEdge& x = EdgeAt(at);
            if (x.alive && x.level != NoIndex) break;
            const uint32_t across = x.face[0] == face ? x.face[1] : x.face[0];
            if (across == NoIndex || !GetFace(across).IsTriangle()) {
                at = NoIndex;
                if (fan && turned < kFanRoom) fan[turned] = at;
                ++turned;
                break;
            }
            face = across;
            slot = QuadSlotOf(faces[face].vertex, d);
            QUAD_CHECK(slot < 3);
        }
        if (checkFrontShortcuts) CheckFanTurn(side, dir, d, at, face, turned, fan);
        if (at != NoIndex && at != side.edge && IsFrontEdge(at)) {
            if (turned <= kFanRoom) fanCount = turned;
            return {at, face};
        }
    }
    // Whether side.edge is d's only front edge: counting stops at two.
    uint32_t frontEdges = 0;
    for (uint32_t e : GetVertex(d).edges)
        if (IsFrontEdge(e) && ++frontEdges == 2) break;
    const QuadEdge& edge = EdgeAt(side.edge);
    if (frontEdges == 1) {
        QUAD_CHECK(edge.face[0] == side.triangle || edge.face[1] == side.triangle);
        const uint32_t other = edge.face[0] == side.triangle ? edge.face[1] : edge.face[0];
        QUAD_CHECK(other != NoIndex);
        return {side.edge, other};
    }
    const uint32_t f = NextFrontEdgeAroundVertex(d, side.edge, 1 - dir);
    QUAD_CHECK(f != NoIndex);
    const uint32_t tri = dir == 0 ? FaceIntoVertex(d, f) : FaceOutOfVertex(d, f);
    QUAD_CHECK(tri != NoIndex);
    return {f, tri};
}

} // namespace Sartorine
