// PatternEditor: the pattern window's texture commands on the fabrics of
// the selection: flip and delete.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "editor/GarmentStore.h"
#include "editor/UnReTransformTextureAndGrainLine.h"
#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"

#include <algorithm>
#include <vector>

namespace Sartorine {

namespace {

// Front, a separate back, a separate side.
bool IsUsedFace(Fabric& fabric, int face)
{
    // The front counts as used without asking the fabric; a back or side that repeats the front is
    // left out, so its texture isn't handled twice.
    return face == 0 || (face == 1 ? !fabric.IsBackSameAsFront() : !fabric.IsSideSameAsFront());
}

bool FaceHasTexture(Fabric& fabric, int face)
{
    Material* material = fabric.GetMaterial(face);
    return material && material->FindTextureByType(0);
}

// The selected patterns and prints, whose fabrics the flip acts on.
std::vector<FabricShape2D*> SelectedFabricShapes(const PatternList& patterns)
{
    std::vector<FabricShape2D*> selected;
    // Each pattern is followed by its prints, and a selected print counts even if its pattern is
    // not selected.
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        if (pattern->IsSelected()) selected.push_back(pattern);
        if (pattern->printTextures)
            for (PrintTexture* print : *pattern->printTextures)
                if (print && print->IsSelected()) selected.push_back(print);
    }
    return selected;
}

} // namespace

// Applies the same tests as FlipFabricTexture, so a false result means that the flip would do
// nothing.
bool PatternEditor::SelectionHasFabricTexture()
{
    for (FabricShape2D* shape : SelectedFabricShapes(patterns))
        if (Fabric* fabric = shape->GetFabric())
            for (int face = 0; face < 3; ++face)
                if (IsUsedFace(*fabric, face) && FaceHasTexture(*fabric, face)) return true;
    return false;
}

void PatternEditor::FlipFabricTexture(bool horizontal)
{
    // Two passes: the first notes the values of every shape and face before anything changes, the
    // second flips the fabrics. In one pass a second shape on the same fabric would note a size
    // already flipped.
    const std::vector<FabricShape2D*> selected = SelectedFabricShapes(patterns);
    std::vector<FabricShape2D*> shapes;
    std::vector<int> faces;
    std::vector<Vector2> offsets, sizes;
    std::vector<float> angles;
    std::vector<Fabric*> fabrics;
    for (FabricShape2D* shape : selected) {
        Fabric* fabric = shape->GetFabric();
        if (!fabric) continue;
        for (int face = 0; face < 3; ++face) {
            if (!IsUsedFace(*fabric, face) || !FaceHasTexture(*fabric, face)) continue;
            shapes.push_back(shape);
            faces.push_back(face);
            offsets.push_back(shape->textureOffset);
            sizes.push_back(fabric->GetFaceTextureSize(face));
            angles.push_back(shape->grainAngle);
            // Two shapes on one fabric would otherwise negate the size twice and cancel the flip.
            if (std::find(fabrics.begin(), fabrics.end(), fabric) == fabrics.end())
                fabrics.push_back(fabric);
        }
    }
    if (shapes.empty()) return;
    // A fabric shared by several shapes is flipped once.
    for (Fabric* fabric : fabrics) {
        for (int face = 0; face < 3; ++face) {
            if (!IsUsedFace(*fabric, face) || !FaceHasTexture(*fabric, face)) continue;
            // The sign holds the flip: a horizontal flip turns 200 by 100 into -200 by 100, and a
            // second one turns it back.
            Vector2 size = fabric->GetFaceTextureSize(face);
            (horizontal ? size.x : size.y) *= -1.0f;
            fabric->SetFaceTextureSize(face, size);
        }
        // Called once per fabric, after all its faces have their new sizes.
        fabric->ApplyToPatterns();
    }
    // The record is given the sizes from before the flip, although the fabrics already hold the
    // new ones.
    AddUndo(new UnReTransformTextureAndGrainLine(this, std::move(shapes), std::move(offsets),
                                                 std::move(sizes), std::move(angles),
                                                 std::move(faces)));
}

void PatternEditor::DeleteSelectedTextures()
{
    // (shape, face): every used face of a selected pattern's fabric, then
    // the front of each selected print.
    std::vector<FabricShape2D*> shapes;
    std::vector<int> faces;
    for (Pattern* pattern : patterns) {
        if (!pattern || !pattern->IsSelected()) continue;
        // Faces are listed without asking whether they have a texture, unlike in the flip.
        Fabric* fabric = pattern->GetFabric();
        // Without a fabric only the front is listed (and reported below).
        for (int face = 0; face < 3; ++face) {
            if (face > 0 && (!fabric || !IsUsedFace(*fabric, face))) continue;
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
    // Turns the shapes into pairs of fabric and face at equal indices. A fabric shared by several
    // shapes can appear more than once.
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
    // The removal is left to the store; without a store nothing happens.
    if (GarmentStore* store = DocumentStore()) store->RemoveFaceTextures(fabrics, fabricFaces);
}

} // namespace Sartorine
