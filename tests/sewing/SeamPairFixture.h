// Seam pairs on the square test patterns (four 100 mm lines each, 400 mm
// round), the document store initialised per test, and a cloth controller
// whose simulation data count as built, with a row of bending wings.
#pragma once

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "pattern/seams/SeamTestSupport.h"
#include "sewing/SeamLinePair.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace SeamPairTest {

using namespace Sartorine;

// The stretch from (line a, t) to (line b, u) of the shape.
inline SeamLine Stretch(Shape2D& shape, int a, float t, int b, float u, bool forward = true)
{
    SeamLine line;
    line.Set(&shape, shape.Lines[size_t(a)], shape.Lines[size_t(b)], t, u, forward);
    return line;
}

class SeamPairs : public ::testing::Test {
protected:
    void SetUp() override { gLibrary.Initialize(); }
    void TearDown() override
    {
        pairs.clear();
        // The patterns hold references on the library's fabric.
        garmentStore.reset();
        gLibrary.currentClothController = nullptr;
        gLibrary.ClearAll();
    }

    // A pair owned by the test.
    SeamLinePair& AddPair(const SeamLine& a, const SeamLine& b)
    {
        pairs.push_back(std::make_unique<SeamLinePair>(a, b));
        return *pairs.back();
    }

    // The controller becomes current with built simulation data and `wings`
    // bending wings of rest angle 0.25 and strength 2.
    void BuildSolver(size_t wings)
    {
        const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const uint32_t i[3] = {0, 1, 2};
        cloth.Setup(3, p, 1, i);
        cloth.patterns.vertexMap = {{{0, 0}, 0}};
        cloth.patterns.triangleMap = {{{0, 0}, 0}};
        BendingWing wing;
        wing.restAngle = 0.25f;
        wing.lengthFactor = 2.0f;
        cloth.bendingWings.assign(wings, wing);
        cloth.bendingWingCount = uint32_t(wings);
        gLibrary.currentClothController = &cloth;
    }

    std::unique_ptr<VstTest::Garment> garmentStore = std::make_unique<VstTest::Garment>();
    VstTest::Garment& garment = *garmentStore;
    ClothController cloth;
    std::vector<std::unique_ptr<SeamLinePair>> pairs;
};

} // namespace SeamPairTest
