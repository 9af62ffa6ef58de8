// ClothController: the build of the simulation data from the patterns (the
// particle and triangle tables, the merged mesh and its flat rest shape, the
// solver set-up and the first property pushes), the per-pattern solver
// triangle lists the pushes walk, and the hand-over of moved vertices.
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "scene/SimulationProperties.h"

#include <memory>

namespace Sartorine {

namespace {

bool IsSimulated(const Pattern* p) { return p && (p->active || p->frozen); }

Vector3 PatternVertex3D(const Pattern& p, uint32_t v)
{
    if (p.Mesh3D::vertices && v < p.Mesh3D::vertexCount) return p.Mesh3D::vertices[v];
    if (v < p.Mesh2D::positions.size()) return Vector3(p.positions[v].x, p.positions[v].y, 0.0f);
    return Vector3();
}

} // namespace

int ClothController::IndexOfPattern(const Pattern* pattern) const
{
    return pattern ? patterns.IndexOf(pattern) : -1;
}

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

void ClothController::BuildSimulationData(const std::vector<Mesh*>& colliderList)
{
    colliders = colliderList;
    bool any = false;
    for (const Pattern* p : patterns) any = any || IsSimulated(p);
    if (patterns.empty() || !any) return;

    patterns.ClearTables();
    patterns.UpdateIndices();
    for (Pattern* p : patterns)
        if (p) p->clothController = this;

    // Active patterns first, then the frozen ones as fixed geometry.
    int32_t particleCount = 0, triangleCounter = 0;
    auto enter = [&](bool frozenPass) {
        for (size_t i = 0; i < patterns.size(); ++i) {
            Pattern* p = patterns[i];
            if (!p || (frozenPass ? !p->frozen : !p->active)) continue;
            const int index = int(i);
            for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v)
                if (patterns.vertexMap.emplace(std::make_pair(index, int(v)), particleCount).second)
                    ++particleCount;
            const uint32_t count = p->GetTriangleCount();
            for (uint32_t t = 0; t < count; ++t)
                if (patterns.AddTriangleIndex(PatternList::MakeKey(index, int(t)), triangleCounter))
                    ++triangleCounter;
        }
    };
    enter(false);
    const uint32_t m = uint32_t(particleCount), clothTriangles = uint32_t(triangleCounter);
    enter(true);
    const uint32_t o = uint32_t(particleCount), t = uint32_t(triangleCounter);
    if (o == 0 || t == 0) {
        patterns.ClearTables();
        return;
    }

    std::vector<Vector3> positionsIn(o);
    for (const auto& [key, i] : patterns.vertexMap)
        positionsIn[size_t(i)] = PatternVertex3D(*patterns[size_t(key.first)], uint32_t(key.second));
    std::vector<uint32_t> corners(3 * size_t(t));
    for (const auto& [key, s] : patterns.triangleMap) {
        Pattern* p = patterns[size_t(key.first)];
        const int32_t* c = p->GetTriangleIndices() + 3 * size_t(key.second);
        for (int k = 0; k < 3; ++k) {
            const int32_t particle = patterns.GetParticleIndex(PatternList::MakeKey(key.first, c[k]));
            if (particle < 0) {
                stAssert(false, "ClothController", 1707);
                patterns.ClearTables();
                return;
            }
            corners[3 * size_t(s) + size_t(k)] = uint32_t(particle);
        }
    }
    const uint32_t d = CountRestVertices();
    std::vector<Vector3> restPositions(d);
    std::vector<uint32_t> restTriangles(3 * size_t(t));
    std::vector<float> grainAngles(d);
    BuildRestMesh(restPositions.data(), restTriangles.data(), grainAngles.data());
    const std::vector<int32_t> presence(clothTriangles, 1);

    DeforSartor::SetupInput in;
    in.clothVertexCount = m;
    in.vertexCount = o;
    in.positions = positionsIn.data();
    in.restVertexCount = d;
    in.restPositions = restPositions.data();
    in.clothTriangleCount = clothTriangles;
    in.triangleCount = t;
    in.triangles = corners.data();
    in.restTriangles = restTriangles.data();
    in.restGrainAngles = grainAngles.data();
    in.presenceWeights = presence.data();
    in.colliders = colliders;
    in.properties = gLibrary.simulationProperties.solver;
    ReleaseSimulationData();
    Setup(in);
    patterns.BuildSolverTriangleLists(uint32_t(std::min(triangles.size(), triangleRecords.size())));

    for (Pattern* p : patterns)
        if (IsSimulated(p)) p->ApplyAllPropertiesToSolver(this);
    BindSeamPairFolds();
    ReleaseSolidAttachments();
}

uint32_t ClothController::CountRestVertices() const
{
    uint32_t d = 0;
    for (const auto& entry : patterns.vertexMap) {
        const Pattern* p = patterns[size_t(entry.first.first)];
        if (p && !dynamic_cast<const CurvedPattern*>(p)) ++d;
    }
    for (const Pattern* p : patterns)
        if (IsSimulated(p) && dynamic_cast<const CurvedPattern*>(p)) d += p->Mesh2D::vertexCount;
    return d;
}

void ClothController::BuildRestMesh(Vector3* restPositions, uint32_t* restTriangles,
                                    float* grainAngles)
{
    // Rest vertices are not shared: each pattern keeps its own flat shape.
    std::map<std::pair<int, int>, uint32_t> rest;
    uint32_t next = 0;
    for (const auto& entry : patterns.vertexMap) {
        Pattern* p = patterns[size_t(entry.first.first)];
        if (!p || dynamic_cast<CurvedPattern*>(p)) continue;
        const uint32_t v = uint32_t(entry.first.second);
        const Vector2 q = v < p->Mesh2D::positions.size() ? p->Mesh2D::positions[v] : Vector2();
        rest[entry.first] = next;
        restPositions[next] = Vector3(q.x, q.y, 1.0f);
        if (grainAngles) grainAngles[next] = p->GetWorldRotation() + p->grainAngle;
        ++next;
    }
    for (size_t j = 0; j < patterns.size(); ++j) {
        Pattern* p = patterns[j];
        if (!IsSimulated(p) || !dynamic_cast<CurvedPattern*>(p)) continue;
        for (uint32_t k = 0; k < p->Mesh2D::vertexCount; ++k) {
            const Vector2 q = k < p->Mesh2D::positions.size() ? p->Mesh2D::positions[k] : Vector2();
            rest[{int(j), int(k)}] = next;
            restPositions[next] = Vector3(q.x, q.y, 1.0f);
            if (grainAngles) grainAngles[next] = 0.0f;
            ++next;
        }
    }
    for (const auto& [key, s] : patterns.triangleMap) {
        Pattern* p = patterns[size_t(key.first)];
        for (int k = 0; k < 3; ++k) {
            const uint32_t corner = p->Mesh2D::triangles[3 * size_t(key.second) + size_t(k)];
            auto it = rest.find({key.first, int(corner)});
            if (it == rest.end()) {
                stAssert(false, "ClothController", 1283);
                restTriangles[3 * size_t(s) + size_t(k)] = 0;
                continue;
            }
            restTriangles[3 * size_t(s) + size_t(k)] = it->second;
        }
    }
}

void ClothController::RefreshRestMesh()
{
    if (!HasSimulationData()) return;
    const uint32_t d = CountRestVertices();
    std::vector<Vector3> restPositions(d);
    std::vector<float> grainAngles(d);
    std::vector<uint32_t> restTriangles(3 * size_t(triangleCount));
    if (patterns.triangleMap.size() > triangleCount) return;
    BuildRestMesh(restPositions.data(), restTriangles.data(), grainAngles.data());
    UpdateBendingBlends(restPositions.data(), restTriangles.data(), grainAngles.data());
}

void ClothController::PushPatternPositions(uint32_t patternIndex, bool resetConstraint,
                                           bool refreshCollision)
{
    if (!HasSimulationData()) return;
    SyncPatternVerticesToCloth(patternIndex, resetConstraint);
    if (!refreshCollision || running) return;
    const int p = int(patternIndex);
    for (auto it = patterns.vertexMap.lower_bound({p, INT_MIN});
         it != patterns.vertexMap.end() && it->first.first == p; ++it)
        if (it->second >= 0) UpdateNormalsAroundVertex(uint32_t(it->second));
}

} // namespace Sartorine
