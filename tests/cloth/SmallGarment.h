// SmallGarment: hand-meshed grid patterns of the document in a bare cloth
// controller, with the controller's tables numbered the way the build numbers
// them (active patterns first, joined vertices sharing a particle), for the
// suites of the pins, the lines and the bending wings.
#pragma once

#include "cloth/ClothController.h"
#include "pattern/curves/Line.h"
#include "support/DocumentFixture.h"
#include "support/PatternGrid.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace VstTest {

class SmallGarment : public Document {
protected:
    void SetUp() override
    {
        Document::SetUp();
        fabric = NewFabric("SmallGarmentFabric");
        cloth = std::make_unique<ClothController>();
    }
    void TearDown() override
    {
        cloth.reset();
        for (SeamLinePair* pair : pairs) delete pair;
        pairs.clear();
        lines.clear();
        pins.clear();
        Document::TearDown();
    }

    // nx x ny cells of `cell` mm at origin, appended to the garment.
    template <class P = Pattern>
    P* Grid(uint32_t nx, uint32_t ny, float cell = 10.0f, Vector2 origin = Vector2())
    {
        auto* p = new P;
        p->SetFabric(fabric);
        gLibrary.patterns.push_back(p);
        MakePatternGrid(*p, nx, ny, cell, origin);
        p->ResetVertexFlags(true);
        cloth->patterns.push_back(p);
        return p;
    }

    // A sewn, activated pair on the two patterns' outlines.
    SeamLinePair* Sew(Pattern* a, std::vector<uint32_t> first, Pattern* b, std::vector<uint32_t> second)
    {
        auto* pair = new SeamLinePair;
        pair->firstLine.OwnerShape = a;
        pair->secondLine.OwnerShape = b;
        pair->firstLine.MeshVertexIndices = std::move(first);
        pair->secondLine.MeshVertexIndices = std::move(second);
        pair->sewn = true;
        pairs.push_back(pair);
        cloth->seamLinePairs.push_back(pair);
        return pair;
    }

    // A line over the mesh vertices, every step joined unless told.
    Line* AddLine(LineList& to, std::vector<uint32_t> vertices, std::vector<bool> flags = {})
    {
        lines.push_back(std::make_unique<Line>());
        Line* line = lines.back().get();
        if (flags.empty()) flags.assign(vertices.size(), true);
        line->meshVertices = std::move(vertices);
        line->meshVertexFlags = std::move(flags);
        to.push_back(line);
        return line;
    }

    Pin* AddPin(Pattern* p, int vertex)
    {
        pins.push_back(std::make_unique<Pin>());
        Pin* pin = pins.back().get();
        pin->vertex = vertex;
        p->pins.push_back(pin);
        return pin;
    }

    // The tables as the build fills them: active patterns' vertices in
    // order, a joined vertex taking its partner's particle; then frozen
    // patterns; triangles likewise. joins maps (pattern, vertex) to the
    // earlier pair it shares a particle with (also written as join sets).
    void Number(const std::map<std::pair<int, int>, std::pair<int, int>>& joins = {})
    {
        PatternList& list = cloth->patterns;
        list.ClearTables();
        list.UpdateIndices();
        int particle = 0, triangle = 0;
        for (bool frozenPass : {false, true})
            for (size_t i = 0; i < list.size(); ++i) {
                Pattern* p = list[i];
                if (frozenPass ? !p->frozen : !p->active) continue;
                for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) {
                    auto joined = joins.find({int(i), int(v)});
                    list.vertexMap[{int(i), int(v)}] =
                        joined != joins.end() ? list.vertexMap.at(joined->second) : particle++;
                }
                for (uint32_t t = 0; t < p->GetTriangleCount(); ++t) list.triangleMap[{int(i), int(t)}] = triangle++;
            }
        for (Pattern* p : list) p->firstJoinTable.assign(p->Mesh3D::vertexCount, {});
        for (const auto& [member, rep] : joins) {
            auto& repSet = list[size_t(rep.first)]->firstJoinTable[size_t(rep.second)];
            repSet.insert({rep.first, uint32_t(rep.second)});
            repSet.insert({member.first, uint32_t(member.second)});
            list[size_t(member.first)]->firstJoinTable[size_t(member.second)] = {
                {rep.first, uint32_t(rep.second)}};
        }
        for (Pattern* p : list) p->BuildEdgeTable(p->edgeTable, p->edgeTriangles, true);
    }

    int Particle(int pattern, int vertex) const
    {
        return cloth->patterns.GetParticleIndex(PatternList::MakeKey(pattern, vertex));
    }
    static int64_t Key(int pattern, int index) { return PatternList::MakeKey(pattern, index); }

    Fabric* fabric = nullptr;
    std::unique_ptr<ClothController> cloth;
    std::vector<SeamLinePair*> pairs;
    std::vector<std::unique_ptr<Line>> lines;
    std::vector<std::unique_ptr<Pin>> pins;
};

} // namespace VstTest
