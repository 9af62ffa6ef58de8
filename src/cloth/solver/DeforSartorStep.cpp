// DeforSartor step passes around the solve: the prediction of displacements,
// the external and inertia forces with the mass and drag blocks, the
// integration and the contact-state update.
#include "cloth/solver/DeforSartor.h"

#include <algorithm>
#include <cmath>
#include <omp.h>

namespace Sartorine {

namespace {

// Each vertex reads the colliders and writes only its own state.
inline void PrepareVertex(DeforSartor& s, int64_t i, float h)
{
    // Moves a vertex held on a collider to its place on that collider, then sets the displacement
    // the solve starts from. A constrained vertex without a collider keeps its position.
    const DeforSartorVertex& record = s.vertices[size_t(i)];
    if (s.constraintKinds[i] != 0 && record.solid) {
        Mesh* C = record.solid;
        if (record.onSolidTriangle) {
            const std::vector<VertexSolidTriangleCollision>& contacts =
                s.vertexRecords[i].solidContacts;
            // Without a contact the position and normal stay as they are.
            if (!contacts.empty()) {
                const VertexSolidTriangleCollision& contact = contacts.front();
                s.constraintNormals[i] = C->faceNormals[contact.triangle];
                s.positions[i] =
                    C->PointOnTriangle(record.solidTriangle, contact.weights[0], contact.weights[1],
                                       contact.weights[2], s.vertexRecords[i].halfThickness);
            }
        } else {
            // In this branch solidTriangle is used as a vertex index of the collider. The stored
            // normal and offset are in that vertex's frame, so the cloth vertex follows when the
            // collider turns.
            Vector3 a1, a2, a3;
            C->GetVertexFrame(record.solidTriangle, a1, a2, a3);
            const Vector3& l = record.localNormal;
            const Vector3& o = record.localOffset;
            s.constraintNormals[i] = a1 * l.x + a2 * l.y + a3 * l.z;
            s.positions[i] =
                a1 * o.x + a2 * o.y + a3 * o.z + C->GetVertexPosition(record.solidTriangle);
        }
    }
    // A constrained vertex gets exactly the displacement that leads to its position. A free one
    // gets the displacement for which IntegrateVertex would return its present velocity: with h =
    // 0.01, velocity 100 and previous displacement 1, the guess is 1/3 + 2/3 = 1.
    if (s.constraintKinds[i] != 0)
        s.displacements[i] = s.positions[i] - s.previousPositions[i];
    else
        s.displacements[i] =
            s.previousDisplacements[i] * 0.3333333f + s.velocities[i] * (0.6666666f * h);
}

} // namespace

void DeforSartor::PrepareDisplacements()
{
    const int64_t n = clothVertexCount;
    const float h = timeStep;
#pragma omp parallel for schedule(static) if (RunsInParallel())
    for (int64_t i = 0; i < n; ++i) PrepareVertex(*this, i, h);
}

void DeforSartor::InitializeSystem(bool gravityOn, bool prepareFirst)
{
    // Cleared before the threads start, because they only ever set it to true.
    systemPressed_ = false;
#pragma omp parallel if (RunsInParallel())
    InitializeVertices(gravityOn, prepareFirst);
    // Runs after the region has ended, when every vertex row is complete.
    FinishInitialization();
}

// Meant to be called by each thread of a team, which shares the loops. Neither loop waits at its
// end, so the caller must let the team finish before FinishInitialization adds to the rows.
void DeforSartor::InitializeVertices(bool gravityOn, bool prepareFirst)
{
    const int64_t n = clothVertexCount;
    const float h = timeStep;
    const float c = airDamping;
    const Vector3 g = gravity;
    const WindProperties w = wind;
#pragma omp for schedule(static) nowait
    for (int64_t i = 0; i < n; ++i) {
        // A vertex's forces read only its own prepared state.
        if (prepareFirst) PrepareVertex(*this, i, h);
        const float m = masses[i];
        const Vector3 v = velocities[i];
        const Vector3 nrm = vertexNormals[i];
        Vector3 b = gravityOn ? g * m : Vector3();
        if (w.active) {
            Vector3 d = positions[i] - w.position;
            Vector3 F;
            if (w.type) {
                NormalizeVec3(d);
                const float s = w.currentStrength /
                                (std::fabs(d.Dot(w.currentDirection)) * w.decay * 0.001f + 1.0f);
                F = w.currentDirection * s;
            } else {
                // Must be taken before d is normalized. With decay 1, a distance of 1000 halves
                // the strength: 1000 * 0.001 + 1 = 2.
                const float L = d.Length();
                NormalizeVec3(d);
                const float s = w.currentStrength / (L * w.decay * 0.001f + 1.0f);
                F = d * s;
            }
            // Only the wind's part along the vertex normal pushes the cloth; the drag below
            // likewise acts along the normal alone.
            b += nrm * F.Dot(nrm);
        }
        b -= nrm * (v.Dot(nrm) * m * c);
        Block6 D;
        // The blocks carry a factor of 4h²/9. It turns the inertia coefficient 9/(4h²) into plain
        // m, and the drag's 3/(2h) into 2h/3. The right-hand side built here is still without that
        // factor.
        D.AddIdentity(m);
        D.AddOuter(0.6666666f * h * m * c, nrm);
        diagonalBlocks[i] = D;
        // This line and the next hold the history part of the second-order backward difference,
        // moved to the right: 0.75/h² on the displacement, 2/h and -0.5/h on the velocities.
        b += previousDisplacements[i] * ((0.75f / (h * h)) * m);
        b += (v * 4.0f - previousVelocities[i]) * ((0.5f / h) * m);
        rightHandSide[i] = b;
    }
    // Pressure is rare: looked for here, applied in triangle order after the
    // region's end.
#pragma omp for schedule(static) nowait
    for (int32_t j = 0; j < clothTriangleCount; ++j)
        if (triangles[j].pressure * triangles[j].restArea != 0.0f) {
#pragma omp atomic write
            // Several threads may get here at once, hence the atomic write.
            systemPressed_ = true;
        }
}

// Triangles and tacks add to corners they share with others, so this runs on one thread: no two
// writes collide, and the sums keep a fixed order.
void DeforSartor::FinishInitialization()
{
    const float h = timeStep;
    const bool pressed = systemPressed_;
    for (int32_t j = 0; pressed && j < clothTriangleCount; ++j) {
        const float p = triangles[j].pressure * triangles[j].restArea;
        if (p == 0.0f) continue;
        const Vector3 f = faceNormals[j] * p;
        for (int k = 0; k < 3; ++k) rightHandSide[indices[3 * j + k]] += f;
    }
    for (const SolidTackSpring& tack : solidTackSprings) {
        // A tack whose collider index is not in the list is skipped.
        if (tack.collider < 0 || size_t(tack.collider) >= colliders.size()) continue;
        const Mesh* C = colliders[size_t(tack.collider)];
        const uint32_t* sc = &C->indices[3 * tack.solidPoint.triangle];
        const uint32_t* cc = &indices[3 * tack.clothPoint.triangle];
        // The anchor uses the collider's current positions, the cloth point those from before the
        // step.
        Vector3 anchor, s;
        for (int k = 0; k < 3; ++k) {
            anchor += C->positions[sc[k]] * tack.solidPoint.weights[k];
            s += previousPositions[cc[k]] * tack.clothPoint.weights[k];
        }
        Vector3 u = anchor - s;
        const float L = u.Length();
        // Two points that nearly coincide give no direction; the x axis stands in and the division
        // by almost zero is avoided.
        u = L < 1e-5f ? Vector3(1, 0, 0) : u / L;
        // Positive beyond the half thickness, so it pulls the cloth in; negative when closer, so
        // it pushes out. L = 3 with half thickness 0.5 gives 2.5 * 5000000.
        const float f = (L - triangleRecords[tack.clothPoint.triangle].halfThickness) * 5000000.0f;
        for (int k = 0; k < 3; ++k) rightHandSide[cc[k]] += u * (f * tack.clothPoint.weights[k]);
        for (int k = 0; k < 3; ++k) {
            // Uses the same 4h²/9 factor as the mass blocks. The two parts add up to N along u and
            // leave 0.2 N across it.
            const float N = tack.clothPoint.weights[k] * 0.4444444f * h * h * 5000000.0f;
            Block6& D = diagonalBlocks[cc[k]];
            D.AddOuter(N * 0.8f, u);
            D.AddIdentity(N * 0.2f);
        }
    }
}

namespace {

inline void IntegrateVertex(DeforSartor& s, int64_t i, float h)
{
    s.positions[i] = s.previousPositions[i] + s.displacements[i];
    // Needs the previous step's displacement, so it must run before that history is overwritten.
    s.velocities[i] = (s.displacements[i] * 1.5f - s.previousDisplacements[i] * 0.5f) / h;
}

} // namespace

// Leaves the history arrays alone; UpdateContactStatesShared advances them when it integrates.
void DeforSartor::Integrate()
{
    const int64_t n = clothVertexCount;
    const float h = timeStep;
#pragma omp parallel for schedule(static) if (RunsInParallel())
    for (int64_t i = 0; i < n; ++i) IntegrateVertex(*this, i, h);
}

void DeforSartor::UpdateContactStates(bool integrateFirst)
{
    PrepareContactStates();
#pragma omp parallel if (RunsInParallel())
    UpdateContactStatesShared(integrateFirst);
}

void DeforSartor::PrepareContactStates()
{
    // Rows past the cloth vertices get no matrix product below, so their residual is the
    // right-hand side itself.
    for (uint32_t v = uint32_t(clothVertexCount); v < vertexCount; ++v)
        matrixProducts[v] = rightHandSide[v];
}

// Every thread of the team must call this, as it contains shared loops and a barrier. A run gives
// the calling thread its own range of rows; without one the rows are divided here.
void DeforSartor::UpdateContactStatesShared(bool integrateFirst, const uint32_t* run)
{
    const int64_t n = clothVertexCount;
    const int64_t N = vertexCount;
    const int64_t T = clothTriangleCount;
    const float h = timeStep;
    const Vector3* x = displacements.data();
    // The tests below read neither positions nor velocities nor the
    // history: no barrier after the integration.
    auto integrate = [&](int64_t i) {
        // Integration comes first because it reads previousDisplacements, replaced two lines down.
        // Vertices past the cloth only have their history copied.
        if (i < n) IntegrateVertex(*this, i, h);
        previousVelocities[size_t(i)] = velocities[size_t(i)];
        previousDisplacements[size_t(i)] = displacements[size_t(i)];
    };
    if (integrateFirst && run) {
        // The team's runs must together reach N, or some vertices keep stale history.
        for (int64_t i = run[0]; i < std::min<int64_t>(N, run[1]); ++i) integrate(i);
    } else if (integrateFirst) {
#pragma omp for schedule(static) nowait
        for (int64_t i = 0; i < N; ++i) integrate(i);
    }
    // A vertex's test reads only its own residual, and no product reads
    // the states: one loop, over groups of rows for the grouped product.
    constexpr int64_t rows = BlockSparseMatrix::GroupRows;
    auto test = [&](uint32_t i, const Vector3& coupling) {
        // The residual b - Ax, stored for every cloth row, including free and fixed vertices whose
        // state does not change here.
        matrixProducts[i] = rightHandSide[i] - diagonalBlocks[i].Apply(x[i]) - coupling;
        const int32_t kind = constraintKinds[i];
        if (kind == FixedConstraint) return;
        DeforSartorVertex& record = vertices[i];
        const Vector3& m = constraintNormals[i];
        const Vector3& b = rightHandSide[i];
        const Vector3& q = matrixProducts[i];
        if (kind & HeldConstraintBit) {
            if (!record.solid) return;
            const Vector3 t = b - m * b.Dot(m);
            // -q.Dot(m) is the force pressing the vertex onto the collider. At 10 with friction
            // 0.5 the limit is 5, so a tangential force of 6 starts it sliding.
            if (t.Length() > -q.Dot(m) * record.solid->staticFriction)
                constraintKinds[i] = SlidingConstraint;
        } else if (kind == SlidingConstraint) {
            const float f = q.Dot(m);
            // A residual along the outward normal means the collider would have to pull, so the
            // vertex is freed and forgets its collider.
            if (f > 0.0f) {
                record.solid = nullptr;
                constraintKinds[i] = 0;
            } else if (record.solid && !vertexRecords[i].incidentTriangles.empty()) {
                const Vector3 t = b - m * b.Dot(m);
                // The mean of cloth and collider friction, with the first incident triangle
                // speaking for the cloth. For f = -10 and frictions 0.2 and 0.4 the limit is 3, so
                // a tangential force of 2 makes the vertex stick.
                const float mu = (triangles[vertexRecords[i].incidentTriangles[0]].friction +
                                  record.solid->kineticFriction) * 0.5f;
                if (t.Length() < -f * mu) constraintKinds[i] = StickingConstraint;
            }
        }
    };
    // Each thread takes a run of whole groups: the product then goes eight
    // rows at a time where the CPU has the lanes, with the bits of four.
    // The solve's run keeps a thread on the rows its own update wrote.
    const int64_t groups = (n + rows - 1) / rows;
    const int64_t threads = omp_get_num_threads(), thread = omp_get_thread_num();
    // Rounding by groups leaves no gap or overlap. With groups of 4, ten rows and two threads, the
    // ranges are 0 to 4 and 4 to 12, the latter cut to 10 below.
    const int64_t from = run ? run[0] : groups * thread / threads * rows;
    const int64_t to = run ? run[1] : groups * (thread + 1) / threads * rows;
    ForEachCouplingProduct(uint32_t(std::min(n, from)), uint32_t(std::min(n, to)), x, test);
    // The triangles below read the corners' kinds.
#pragma omp barrier
#pragma omp for schedule(static) nowait
    for (int64_t t = 0; t < T; ++t) {
        // The flag is only ever cleared here: one free corner is enough to end the triangle's
        // contact.
        if (!triangles[t].touchesCollider) continue;
        const uint32_t* c = &indices[3 * t];
        if (constraintKinds[c[0]] == 0 || constraintKinds[c[1]] == 0 || constraintKinds[c[2]] == 0)
            triangles[t].touchesCollider = false;
    }
}

} // namespace Sartorine
