// The solver block of garment files before version 200 (text below 50,
// binary from 50), as the cloth controller hands it the file. A refused
// block leaves the solver empty; an accepted one must hold only finite
// numbers and indices inside their arrays.
#include "FuzzSupport.h"

#include "cloth/solver/DeforSartor.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

template <class T> void Put(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// No writer of the block is left in the program: two triangles sharing an
// edge, one wing and the six springs they name.
const char kText45[] = "VertexCount: 4\n0 0 0 1 0 0 0 1 0 1 1 0 \nTriangleCount: 2\n0 1 2 2 1 3 \n"
                       "Constraint: 1 0 0 0 12 0 0 0 4 0 0 0 0 0 0 0 \n"
                       "DeforSartorVertex: 0.5 0 0.5 0 0.5 0 0.5 0 \n"
                       "DeforSartorEdge: 0 0 0 0 0 \n"
                       "DeforSartorTriangle: 0.5 0.0004 1000 2000 300 0.01 0.9 0.95 0.7 2 2 0 0 2 0 1 2 "
                       "0.25 0.0004 1000 2000 300 0.01 0.9 0.95 0.7 2 2 0 0 2 1 3 4 \n"
                       "BendingWingCount: 1\n9 9 0.25 0 3 1 2 0 1 0 1 2 3 4 5 "
                       "1 1 1 1 1 1 0.5 0.5 0.5 0.5 0.5 0.5 0.1 1 \n"
                       "SpringCount: 6\nSeamSpringCount: 0\n"
                       "0 0 1 5 0.1 10 1 2000 0.5 0 1 2 5 0.1 10 1 2000 0.5 0 2 0 5 0.1 10 1 2000 0.5 "
                       "0 1 3 5 0.1 10 1 2000 0.5 0 3 2 5 0.1 10 1 2000 0.5 2 0 3 5 0.1 10 1 2000 0.5 \n";

std::string Binary(int version)
{
    std::string b;
    Put(b, uint32_t(4));
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f}) Put(b, v);
    Put(b, uint32_t(2));
    for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) Put(b, i);
    for (int32_t kind : {1, 12, 4, 0}) {
        Put(b, kind);
        Put(b, int32_t(0));
        Put(b, 0.0f);
        Put(b, 0.0f);
    }
    for (int i = 0; i < 4 + 5; ++i) Put(b, uint32_t(0));
    const uint32_t springs[2][3] = {{0, 1, 2}, {1, 3, 4}};
    for (const auto& edges : springs) {
        for (float v : {0.5f, 0.0004f, 1000.f, 2000.f, 300.f, 0.01f, 0.9f, 0.95f, 0.7f}) Put(b, v);
        Put(b, int32_t(2));
        for (float v : {2.f, 0.f, 0.f, 2.f}) Put(b, v);
        for (uint32_t s : edges) Put(b, s);
        if (version >= 66) Put(b, 0.2f);
        if (version >= 67) Put(b, 0.6f);
        if (version >= 73) Put(b, 3.0f);
    }
    Put(b, uint32_t(1));
    for (float v : {0.75f, 0.25f, 0.25f}) Put(b, v);
    for (int32_t i : {0, 3, 1, 2, 0, 1, 0, 1, 2, 3, 4, 5}) Put(b, i);
    for (int i = 0; i < 13; ++i) Put(b, 1.0f);
    Put(b, uint8_t(1));
    Put(b, uint32_t(6));
    const uint32_t ends[6][2] = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 2}, {0, 3}};
    for (const auto& e : ends) {
        Put(b, int32_t(0));
        Put(b, e[0]);
        Put(b, e[1]);
        for (float v : {5.0f, 0.1f, 10.0f}) Put(b, v);
        Put(b, uint8_t(1));
        Put(b, 2000.0f);
        Put(b, 0.5f);
        if (version >= 75) Put(b, uint8_t(0));
    }
    return b;
}

bool Below(int32_t value, uint32_t count) { return value >= 0 && uint32_t(value) < count; }

} // namespace

void VstFuzz::WriteSeeds()
{
    Seed("text-45", Versioned(45, kText45));
    for (int version : {60, 70, 199}) Seed("binary-" + std::to_string(version), Versioned(version, Binary(version)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input{data, size};
    const unsigned version = input.TakeU16() % 200;
    InputStream stream(input.data, input.size);
    DeforSartor solver;
    if (!solver.ReadStateText(stream.get(), int(version), {}, DeforSartorProperties())) {
        Require(solver.vertexCount == 0 && solver.triangles.empty() && solver.springs.empty() &&
                    solver.bendingWings.empty(),
                "a refused solver block left data in the solver");
        return 0;
    }
    const uint32_t n = solver.vertexCount, t = uint32_t(solver.triangles.size());
    const uint32_t springs = uint32_t(solver.springs.size());
    const char* what = "an accepted solver block holds an index past its array";
    for (const DeforSartorTriangle& tri : solver.triangles)
        for (uint32_t s : tri.edgeSprings) Require(s < springs, what);
    for (const BendingWing& w : solver.bendingWings) {
        for (int32_t v : {w.tip0, w.tip1, w.hinge0, w.hinge1}) Require(Below(v, n), what);
        Require(Below(w.triangle0, t) && Below(w.triangle1, t), what);
        for (int32_t s : w.springSlots) Require(Below(s, springs), what);
        RequireFinite({w.restAngle, w.lengthFactor, w.weftBlend, w.forceWeights[0], w.spareWeight},
                      "an accepted wing holds a non-finite number");
    }
    for (const DeforSartorSpring& s : solver.springs) Require(s.vertexA < n && s.vertexB < n, what);
    return 0;
}
