// A garment drafted as a user drafts it: straight-sided pieces of one fabric
// added to the pattern editor, seams between whole outline lines, meshed
// and sewn by the 2D-to-3D sync's seam build, and the store's new garment
// made from them, simulating. The document store is initialised here and
// cleared by the destructor. Also the crinkle figure of a draped cloth.
// Header only, on the library; the drape suites and the drape benchmark
// share it.
#pragma once

#include "support/RecordingFrame.h"

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/SimulationProperties.h"
#include "sewing/SeamLinePair.h"

#include <cmath>
#include <vector>

namespace VstTest {

class DraftedGarment {
public:
    DraftedGarment()
    {
        Sartorine::gLibrary.Initialize();
        frame.view3D = &view3D;
        Sartorine::gLibrary.mainFrame = &frame;
        Sartorine::gLibrary.root.AddChild(&editor);
        fabric = new Sartorine::Fabric(QStringLiteral("DraftedFabric"));
        Sartorine::gLibrary.AddFabric(fabric, false);
    }
    ~DraftedGarment()
    {
        using namespace Sartorine;
        if (gLibrary.currentClothController) gLibrary.RemoveClothController(gLibrary.currentClothController);
        editor.ClearUndoStack();
        for (SeamLinePair* p : editor.seamLinePairs) --p->referenceCount;
        editor.seamLinePairs.Clear(false);
        for (Pattern* p : editor.patterns) {
            p->DetachFromParent();
            --p->referenceCount;
        }
        editor.patterns.Clear(false);
        editor.DetachFromParent();
        gLibrary.mainFrame = nullptr;
        gLibrary.ClearAll();
    }
    DraftedGarment(const DraftedGarment&) = delete;
    DraftedGarment& operator=(const DraftedGarment&) = delete;

    // A piece of straight lines through the outline's points, its particles
    // distance apart.
    Sartorine::Pattern* Add(const std::vector<Sartorine::Vector2>& outline, float distance)
    {
        using namespace Sartorine;
        auto* p = new Pattern(outline);
        p->SetFabric(fabric);
        p->particleDistance = distance;
        gLibrary.patterns.push_back(p);
        editor.patterns.push_back(p);
        editor.AddChild(p);
        ++p->referenceCount;
        p->UpdateAll();
        return p;
    }
    // Line lineA of a sewn to line lineB of b, each run from its start to
    // its end when forward, else from its end to its start.
    void Sew(Sartorine::Pattern* a, int lineA, bool forwardA, Sartorine::Pattern* b, int lineB, bool forwardB)
    {
        using namespace Sartorine;
        auto* pair = new SeamLinePair;
        const Vector3 colour(1, 0, 0);
        Line* la = a->Lines[size_t(lineA)];
        Line* lb = b->Lines[size_t(lineB)];
        pair->firstLine.SetWithColor(a, colour, la, la, forwardA ? 0.0f : 1.0f, forwardA ? 1.0f : 0.0f, forwardA);
        pair->secondLine.SetWithColor(b, colour, lb, lb, forwardB ? 0.0f : 1.0f, forwardB ? 1.0f : 0.0f, forwardB);
        gLibrary.seamLinePairs.push_back(pair);
        editor.seamLinePairs.push_back(pair);
        ++pair->referenceCount;
    }
    // Seams and meshes as the 2D-to-3D sync makes them.
    bool Sync() { return editor.ValidateAndBuildSeams(); }
    // The store's current garment, simulating.
    Sartorine::ClothController* MakeGarment(const std::vector<Sartorine::Mesh*>& colliders)
    {
        using namespace Sartorine;
        auto* g = new ClothController(editor, colliders, &gLibrary.simulationProperties.solver, 0,
                                      gLibrary.clothDisplayState);
        gLibrary.AddController(g);
        g->RebuildRenderShapes(true);
        g->SetSimulating(true);
        return g;
    }

    ThumbnailFrame frame;
    RecordingView3D view3D; // the avatar file poses its avatar through the view
    Sartorine::PatternEditor editor;
    Sartorine::Fabric* fabric = nullptr;
};

// The share of interior edges (two triangles) of the first triangles whose
// faces meet at more than 20 degrees.
inline double Crinkle(const Sartorine::DeforSartor& c, uint32_t triangleCount)
{
    using Sartorine::Vector3;
    auto normal = [&c](uint32_t t) {
        const uint32_t* k = &c.indices[3 * size_t(t)];
        const Vector3 n = (c.positions[k[1]] - c.positions[k[0]]).Cross(c.positions[k[2]] - c.positions[k[0]]);
        const float L = n.Length();
        return L > 0.0f ? n / L : n;
    };
    const float limit = std::cos(20.0f * 3.14159265f / 180.0f);
    long interior = 0, sharp = 0;
    for (uint32_t e = 0; e < c.edgeCount; ++e) {
        const std::vector<uint32_t>& t = c.edgeRecords[e].adjacentTriangles;
        if (t.size() != 2 || t[0] >= triangleCount || t[1] >= triangleCount) continue;
        ++interior;
        if (normal(t[0]).Dot(normal(t[1])) < limit) ++sharp;
    }
    return interior ? double(sharp) / double(interior) : 0.0;
}

} // namespace VstTest
