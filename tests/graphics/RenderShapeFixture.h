// Render shapes over small triangle shapes for the render-mesh tests: the
// document store initialised per test and cleared after it, an optional node
// the render shapes hang under and an optional garment (cloth controller and
// patterns). Restores the held keys and the 3D tool mode.
#pragma once

#include "cloth/ClothController.h"
#include "core/ViewControlSettings.h"
#include "document/Library.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Transformer3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VstTest {

using namespace Sartorine;

class RenderShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        savedKeys = HeldKeyState;
        savedTool = gLibrary.actionMode3D;
    }
    void TearDown() override
    {
        HeldKeyState = savedKeys;
        gLibrary.actionMode3D = savedTool;
        for (MatShape* s : gLibrary.matShapes)
            if (s) s->parent = nullptr;
        if (cloth) cloth->patterns.Clear(false);
        gLibrary.currentClothController = nullptr;
        gLibrary.ClearAll();
    }

    // Triangles over the positions (3 floats each); texture coordinates,
    // when asked, start at 0.
    template <typename S = Shape>
    S* NewShape(const std::vector<float>& positions, const std::vector<std::vector<uint32_t>>& lists,
                bool texCoords = true)
    {
        const uint32_t n = uint32_t(positions.size() / 3);
        std::vector<float> uv(size_t(n) * 2, 0.0f);
        std::vector<int> counts;
        std::vector<const uint32_t*> arrays;
        for (const auto& l : lists) {
            counts.push_back(int(l.size()));
            arrays.push_back(l.data());
        }
        S* s = MakeShape<S>(n, positions.data(), texCoords ? uv.data() : nullptr, counts, arrays);
        gLibrary.shapes.push_back(s);
        return s;
    }

    MatShape* NewMatShape(Shape* shape, bool clothFlag = false, bool print = false,
                          const std::vector<Material*>* materials = nullptr)
    {
        auto* m = new MatShape(clothFlag, print, shape, materials);
        gLibrary.matShapes.push_back(m);
        m->parent = &node;
        return m;
    }

    // One triangle in the z = 0 plane, counter-clockwise seen from +z.
    MatShape* OneTriangle(bool texCoords = true)
    {
        return NewMatShape(NewShape({0, 0, 0, 10, 0, 0, 0, 10, 0}, {{0, 1, 2}}, texCoords));
    }

    ClothController* Garment()
    {
        if (!cloth) {
            cloth = new ClothController;
            gLibrary.controllers.push_back(cloth);
            gLibrary.currentClothController = cloth;
        }
        return cloth;
    }

    // A pattern of the garment whose render shape is the given one, with the
    // given number of 2D triangles.
    Pattern* PatternOf(MatShape* render, int triangles = 1)
    {
        auto* p = new Pattern;
        gLibrary.patterns.push_back(p);
        Garment()->patterns.push_back(p);
        // As the controller's build links its patterns.
        p->clothController = cloth;
        p->renderShapeId = render->id;
        p->Mesh2D::triangles.assign(size_t(3 * triangles), 0);
        p->Mesh2D::triangleCount = uint32_t(triangles);
        render->shape->controller = cloth;
        return p;
    }

    Transformer3D node;
    ClothController* cloth = nullptr;
    int savedKeys = 0;
    int savedTool = 0;

private:
    template <typename S>
    static S* MakeShape(uint32_t n, const float* p, const float* uv, const std::vector<int>& counts,
                        const std::vector<const uint32_t*>& arrays);
};

template <>
inline Shape* RenderShapes::MakeShape<Shape>(uint32_t n, const float* p, const float* uv,
                                             const std::vector<int>& counts,
                                             const std::vector<const uint32_t*>& arrays)
{
    auto* s = new Shape;
    s->InitFromArrays(n, p, nullptr, uv, nullptr, nullptr, nullptr, counts, arrays);
    return s;
}

template <>
inline ClothShape* RenderShapes::MakeShape<ClothShape>(uint32_t n, const float* p, const float* uv,
                                                       const std::vector<int>& counts,
                                                       const std::vector<const uint32_t*>& arrays)
{
    return new ClothShape(n, p, nullptr, uv, nullptr, nullptr, nullptr, counts, {}, arrays, nullptr);
}

} // namespace VstTest
