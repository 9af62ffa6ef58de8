// Garments that the window's suites write with the program's own writers and
// open again: meshed rectangular panels of the document's editor, and the
// release of whatever garment the opens left in the store.
#pragma once

#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/GarmentFile.h"
#include "pattern/pieces/ClothFileInfo.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SegmentSet.h"
#include "sewing/SeamLinePair.h"
#include "support/DocumentFixture.h"
#include "support/PatternMeshing.h"

#include <functional>

namespace VstTest {

// A w x h panel of the editor cut from the fabric and meshed; place puts
// each mesh vertex (given its 2D position) into 3D.
inline Sartorine::Pattern*
AddMeshedPanel(Sartorine::PatternEditor& editor, Sartorine::Fabric* fabric,
               Sartorine::SegmentSetList& sets, float w, float h, float particleDistance,
               const std::function<Sartorine::Vector3(Sartorine::Vector2)>& place)
{
    using namespace Sartorine;
    auto* p = new Pattern(std::vector<Vector2>{{0, 0}, {w, 0}, {w, h}, {0, h}});
    p->SetFabric(fabric);
    p->particleDistance = particleDistance;
    gLibrary.patterns.push_back(p);
    editor.patterns.AddPattern(p, &editor);
    PrepareForMeshing(*p, sets);
    p->BuildMesh(false, false);
    p->ResetVertexFlags(true);
    for (uint32_t v = 0; v < p->Mesh3D::vertexCount; ++v) p->vertices[v] = place(p->positions[v]);
    return p;
}

// A seam joining the first pattern's outline line 1 (its right side) to the
// second's line 3 (its left side) whole, in the store and the editor.
inline Sartorine::SeamLinePair* SewSideToSide(Sartorine::PatternEditor& editor, Sartorine::Pattern* left,
                                              Sartorine::Pattern* right)
{
    using namespace Sartorine;
    auto* seam = new SeamLinePair;
    seam->firstLine.Set(left, left->Lines[1], left->Lines[1], 0.0f, 1.0f, true);
    seam->secondLine.Set(right, right->Lines[3], right->Lines[3], 0.0f, 1.0f, true);
    gLibrary.seamLinePairs.push_back(seam);
    editor.seamLinePairs.push_back(seam);
    ++seam->referenceCount;
    return seam;
}

// The references that the loaded garment's controller, records and lists
// hold go before the store deletes its items.
inline void ReleaseLoadedGarment(Sartorine::PatternEditor& editor, Sartorine::SegmentSetList& sets)
{
    using namespace Sartorine;
    ReleaseSpareGarment(editor);
    for (Pattern* p : gLibrary.patterns)
        if (p) p->ClearSegments();
    sets.Clear(true);
    editor.ClearUndoStack();
    if (gLibrary.currentClothController)
        gLibrary.RemoveClothController(gLibrary.currentClothController);
    // Off the editor's node as well as its lists, as File > New takes them:
    // the store frees them at its next purge, and a node still listing them
    // would be walked after that (the next step's record, the scene tree).
    for (Pattern* p : gLibrary.patterns) {
        if (!p) continue;
        p->DetachFromParent();
        while (p->referenceCount > 0) p->MinusRefer();
    }
    for (SeamLinePair* pair : gLibrary.seamLinePairs)
        while (pair && pair->referenceCount > 0) pair->MinusRefer();
    editor.ClothItems::Reset(false);
    GarmentHistory().clear();
}

} // namespace VstTest
