// The render shape of a pattern as the cloth controller builds it outside the
// thick display: a MatShape over a ClothShape of one layer, whose positions
// are the pattern's own 3D vertices. For the suites that draw on a pattern's
// simulated positions without a controller.
#pragma once

#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "pattern/pieces/Pattern.h"

namespace VstTest {

struct OneLayerRenderShape {
    explicit OneLayerRenderShape(Sartorine::Pattern& pattern)
        : shape(3, kZeros, nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {}, {kTriangle}, &pattern),
          render(&shape)
    {
        pattern.renderShapeId = render.id;
    }
    static constexpr float kZeros[9] = {};
    static constexpr uint32_t kTriangle[3] = {0, 1, 2};
    Sartorine::ClothShape shape;
    Sartorine::MatShape render;
};

} // namespace VstTest
