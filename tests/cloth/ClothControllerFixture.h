// Small hand-meshed garments for the cloth controller suites: grid patterns
// of the document, seam pairs between their vertices, and a controller made
// the way the 3D view makes a new garment.
#pragma once

#include "cloth/ClothController.h"
#include "pattern/curves/Segment.h"
#include "support/CoveredSeamPair.h"
#include "support/DocumentFixture.h"
#include "support/PatternGrid.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VstTest {

class ClothGarment : public Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        fabric = NewFabric("ClothGarmentFabric");
    }
    void TearDown() override
    {
        cloth.reset();
        // The editor's references, as its lists would hold them.
        for (Pattern* p : editor.patterns) --p->referenceCount;
        for (SeamLinePair* p : editor.seamLinePairs) --p->referenceCount;
        editor.seamLinePairs.Clear(false);
        Document::TearDown();
    }

    // nx x ny cells of `cell` mm at origin, in the editor's list.
    Pattern* Grid(uint32_t nx, uint32_t ny, float cell, Vector2 origin)
    {
        return MeshGrid(AddPattern(fabric), nx, ny, cell, origin);
    }
    // The same for a pattern of a derived kind (a piping's strip, a curved
    // piece).
    template <class Kind> Kind* GridOf(uint32_t nx, uint32_t ny, float cell, Vector2 origin)
    {
        auto* p = new Kind;
        p->SetFabric(fabric);
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        MeshGrid(p, nx, ny, cell, origin);
        return p;
    }
    Pattern* MeshGrid(Pattern* p, uint32_t nx, uint32_t ny, float cell, Vector2 origin)
    {
        ++p->referenceCount;
        MakePatternGrid(*p, nx, ny, cell, origin);
        // As the meshing leaves them: held, inactive and pin flags.
        p->ResetVertexFlags(true);
        return p;
    }

    size_t UndoSteps() const { return editor.undoStack.size(); }
    template <class Record> Record* LastUndoStep() const
    {
        return editor.undoStack.empty() ? nullptr : dynamic_cast<Record*>(editor.undoStack.back());
    }

    // One covered segment per side through the vertices, in seam direction.
    Segment* Covering(Pattern* p, const std::vector<uint32_t>& vertices)
    {
        return MakeCoveringSegment(p, vertices, segments);
    }

    // A pair on the two patterns' outlines whose sides cover the vertices;
    // the new controller makes its vertex lists from them.
    SeamLinePair* Sew(Pattern* a, std::vector<uint32_t> first, Pattern* b,
                      std::vector<uint32_t> second, bool sewn)
    {
        SeamLinePair* pair = MakeCoveredSeamPair(a, std::move(first), b, std::move(second), sewn, segments);
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
        return pair;
    }

    // The new garment from the editor's items, without building.
    ClothController& NewController(const std::vector<Mesh*>& colliders = {})
    {
        cloth = std::make_unique<ClothController>(editor, colliders, nullptr, 0,
                                                  gLibrary.clothDisplayState);
        return *cloth;
    }
    ClothController& Build(const std::vector<Mesh*>& colliders = {})
    {
        if (!cloth) NewController(colliders);
        cloth->BuildSimulationData(colliders);
        return *cloth;
    }

    int Particle(int pattern, int vertex) const
    {
        return cloth->patterns.GetParticleIndex(PatternList::MakeKey(pattern, vertex));
    }
    int SolverTriangle(int pattern, int triangle) const
    {
        return cloth->patterns.GetTriangleIndex(PatternList::MakeKey(pattern, triangle));
    }

    Fabric* fabric = nullptr;
    std::vector<std::unique_ptr<Segment>> segments;
    std::unique_ptr<ClothController> cloth;
};

} // namespace VstTest
