// TwoPatternGarment: a fixture holding a cloth controller with two patterns
// of 2 and 1 3D vertices, which it owns. The garment suites build on it.
#pragma once

#include "cloth/ClothController.h"
#include "pattern/pieces/Pattern.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace VstTest {

class TwoPatternGarment : public ::testing::Test {
protected:
    TwoPatternGarment()
    {
        for (uint32_t n : {2u, 1u}) {
            auto* p = new Sartorine::Pattern;
            p->Mesh3D::vertexCount = n;
            p->vertices.reset(new Sartorine::Vector3[n]);
            cloth.patterns.push_back(p);
        }
    }
    ~TwoPatternGarment() override
    {
        for (Sartorine::Pattern* p : cloth.patterns) delete p;
    }

    Sartorine::ClothController cloth;
};

} // namespace VstTest
