// PatternEditor: the delete-texture command of the pattern window, which
// takes the colour textures off the fabrics of the selection.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "editor/GarmentStore.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"

#include <vector>

namespace Sartorine {

void PatternEditor::DeleteSelectedTextures()
{
    // (shape, face): every used face of a selected pattern's fabric, then
    // the front of each selected print.
    std::vector<FabricShape2D*> shapes;
    std::vector<int> faces;
    for (Pattern* pattern : patterns) {
        if (!pattern || !pattern->IsSelected()) continue;
        Fabric* fabric = pattern->GetFabric();
        // Without a fabric only the front is listed (and reported below).
        for (int face = 0; face < 3; ++face) {
            const bool used = face == 0 || (fabric && (face == 1 ? !fabric->IsBackSameAsFront()
                                                                 : !fabric->IsSideSameAsFront()));
            if (!used) continue;
            shapes.push_back(pattern);
            faces.push_back(face);
        }
    }
    for (Pattern* pattern : patterns) {
        if (!pattern || !pattern->printTextures) continue;
        for (PrintTexture* print : *pattern->printTextures)
            if (print && print->IsSelected()) {
                shapes.push_back(print);
                faces.push_back(0);
            }
    }
    std::vector<Fabric*> fabrics;
    std::vector<int> fabricFaces;
    for (size_t i = 0; i < shapes.size(); ++i) {
        Fabric* fabric = shapes[i]->GetFabric();
        if (!fabric) {
            stAssert(false, "PatternEditor.cpp", 12001);
            continue;
        }
        fabrics.push_back(fabric);
        fabricFaces.push_back(faces[i]);
    }
    if (fabrics.empty()) return;
    if (GarmentStore* store = DocumentStore()) store->RemoveFaceTextures(fabrics, fabricFaces);
}

} // namespace Sartorine
