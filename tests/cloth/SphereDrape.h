// The sewn two-pattern garment on the sphere of the solver's drape scene,
// for the drape suite and the drawing suite: two rectangles meshed by the
// pattern mesher lie flat side by side, 50 mm above the sphere, with a 10 mm
// gap between their facing sides, which an activated seam that is not yet
// sewn joins. The garment is the store's, as the 3D view leaves it, with its
// render shapes.
#pragma once

#include "ClothControllerFixture.h"
#include "solver/ClothDropScene.h"

#include "document/Library.h"
#include "pattern/seams/SegmentSet.h"
#include "scene/Transformer3D.h"
#include "support/PatternMeshing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace VstTest {

class SphereDrape : public ClothGarment {
protected:
    static constexpr float kWidth = 250.0f;   // mm along x, each pattern
    static constexpr float kDepth = 400.0f;   // mm along z
    static constexpr float kGap = 10.0f;      // between the facing sides
    static constexpr float kHeight = 350.0f;  // the garment's plane, 50 above the top
    static constexpr float kDistance = 30.0f; // the mesher's particle distance

    void TearDown() override
    {
        // The store deletes the garment with its render node.
        if (garment) gLibrary.RemoveClothController(garment);
        ClothGarment::TearDown();
    }

    // A width x kDepth rectangle meshed by the mesher, laid flat at kHeight
    // with its 2D x along x from x0 and its 2D y along -z, facing up.
    Pattern* Rectangle(float x0, float width = kWidth)
    {
        auto* p = new Pattern(std::vector<Vector2>{{0, 0}, {width, 0}, {width, kDepth}, {0, kDepth}});
        p->SetFabric(fabric);
        p->particleDistance = distance;
        p->quadMode = quadMode;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        ++p->referenceCount;
        PrepareForMeshing(*p, sets);
        p->BuildMesh(false, false);
        Lay(p, x0);
        return p;
    }

    // Flat at kHeight, its 2D x along x from x0 and its 2D y along -z from
    // depth / 2.
    static void Lay(Pattern* p, float x0, float depth = kDepth)
    {
        p->ResetVertexFlags(true);
        Vector2 low(1e30f, 1e30f);
        for (const Vector2& q : p->positions) low = Vector2(std::min(low.x, q.x), std::min(low.y, q.y));
        for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
            const Vector2 q = p->positions[v] - low;
            p->vertices[v] = Vector3(x0 + q.x, kHeight, 0.5f * depth - q.y);
        }
    }

    // The vertices on the pattern's side at 2D x = side, along 2D y.
    static std::vector<uint32_t> Side(const Pattern* p, float side)
    {
        float low = 1e30f;
        for (const Vector2& q : p->positions) low = std::min(low, q.x);
        std::vector<uint32_t> out;
        for (uint32_t v = 0; v < p->Mesh2D::vertexCount; ++v)
            if (std::fabs(p->positions[v].x - low - side) < 1e-3f) out.push_back(v);
        std::sort(out.begin(), out.end(),
                  [p](uint32_t i, uint32_t j) { return p->positions[i].y < p->positions[j].y; });
        return out;
    }

    static std::vector<Vector3> Positions(const Pattern* p)
    {
        return std::vector<Vector3>(p->vertices.get(), p->vertices.get() + p->Mesh3D::vertexCount);
    }

    int ParticleOf(int pattern, uint32_t vertex) const
    {
        return garment->patterns.GetParticleIndex(PatternList::MakeKey(pattern, int(vertex)));
    }

    // Both rectangles, the seam between their facing sides, then the
    // garment on the sphere.
    void BuildSewnGarment()
    {
        left = Rectangle(-0.5f * kGap - kWidth);
        right = Rectangle(0.5f * kGap);
        leftSide = Side(left, kWidth);
        rightSide = Side(right, 0.0f);
        seam = Sew(left, leftSide, right, rightSide, false);
        NewGarmentOnSphere();
    }

    // The sphere and the new garment of the editor's items over it, owned
    // by the store, with its render shapes.
    void NewGarmentOnSphere()
    {
        BuildDropSphere(sphere);
        NewController({&sphere});
        garment = cloth.release();
        gLibrary.AddController(garment);
        garment->renderNode = new Transformer3D;
        garment->renderNode->name = QStringLiteral("Render Transformer");
        for (Pattern* p : garment->patterns) garment->BuildPatternRenderShape(p);
    }

    float distance = kDistance;
    bool quadMode = false; // the rectangles meshed quad-dominant
    SegmentSetList sets;
    SkinMesh sphere;
    ClothController* garment = nullptr;
    Pattern* left = nullptr;
    Pattern* right = nullptr;
    std::vector<uint32_t> leftSide, rightSide;
    SeamLinePair* seam = nullptr;
};

} // namespace VstTest
