/*
 * Exchanges whole matrices between the shapes and the record, then refreshes what depends on them,
 * such as a pattern's prints or a fabric shape's texture coordinates and render meshes. Entry i
 * and otherMatrices[i] belong together, so the two lists must keep the same length and order.
 */
#include "undo/UnReScaling.h"

#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/FabricShape2D.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "undo/UnReTranslation.h"

#include <utility>

namespace Sartorine {

namespace {

constexpr int kLevel = 6;

FabricShape2D* AsPrint(Shape2D* shape)
{
    return shape && shape->kind == KindPrintTexture ? dynamic_cast<FabricShape2D*>(shape) : nullptr;
}

} // namespace

bool UnReScaling::HasFaceTexture(FabricShape2D* print) const
{
    // A null print or one without a fabric gives false, which lets callers follow GetFabric()
    // without testing it again. A face without its own material falls back to material 0.
    Fabric* fabric = print ? print->GetFabric() : nullptr;
    if (!fabric) return false;
    Material* material = fabric->GetMaterial(face);
    if (!material) material = fabric->GetMaterial(0);
    return material && material->FindTextureByType(0);
}

UnReScaling::UnReScaling(Editor2D* editor, std::vector<ShapePointLine> entries_, int face_)
    : UnReFunctionCloth(editor),
      entries(std::move(entries_)),
      face(face_)
{
    otherMatrices.reserve(entries.size());
    for (const ShapePointLine& entry : entries) {
        // An entry without a shape still gets a default matrix, since skipping it would shift the
        // later matrices onto the wrong entries.
        otherMatrices.push_back(entry.shape ? entry.shape->matrix : Matrix3());
        FabricShape2D* print = AsPrint(entry.shape);
        if (HasFaceTexture(print)) printTextureSizes[print] = print->GetFabric()->GetFaceTextureSize(face);
    }
    ShowFirstEntry(editor, entries);
}

void UnReScaling::Undo(Editor2D* editor) { Exchange(editor); }
void UnReScaling::Redo(Editor2D* editor) { Exchange(editor); }

void UnReScaling::Exchange(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < entries.size(); ++i) {
        Shape2D* shape = entries[i].shape;
        if (!shape) continue;
        std::swap(shape->matrix, otherMatrices[i]);
        shape->UpdateGeometry(true);
        if (auto* pattern = dynamic_cast<Pattern*>(shape)) {
            // The prints stay where they were on the sheet.
            if (pattern->printTextures && !pattern->printTextures->empty()) {
                // After the swap pattern->matrix is the new transform N and otherMatrices[i] the
                // old one O. With keep as the inverse of N times O, N times keep times print
                // equals O times print. For plain scales, O = 2, N = 1 and a print at 3 give keep
                // 2 and print 6, so the scale on the sheet stays 6.
                const Matrix3 keep = InvertMatrix3(pattern->matrix).Multiply(otherMatrices[i]);
                for (PrintTexture* print : *pattern->printTextures)
                    if (print) print->matrix = keep.Multiply(print->matrix);
                pattern->UpdateBoundingBox(true);
            }
        }
        if (auto* fabricShape = dynamic_cast<FabricShape2D*>(shape)) {
            auto stored = printTextureSizes.find(fabricShape);
            // A shape has no stored size if it had no face texture at construction; the second
            // test leaves the size alone when the texture has gone since.
            if (stored != printTextureSizes.end() && HasFaceTexture(fabricShape)) {
                Fabric* fabric = fabricShape->GetFabric();
                const Vector2 shown = fabric->GetFaceTextureSize(face);
                fabric->SetFaceTextureSize(face, stored->second);
                stored->second = shown;
            }
            fabricShape->UpdateTextureCoordinates();
            fabricShape->BuildRenderMeshes(face);
        }
        shape->UpdateGeometry(true);
    }
}

int UnReScaling::StampUpdateLevel()
{
    // Levels are only raised: a shape at 2 goes to 6, one at 7 stays at 7.
    for (const ShapePointLine& entry : entries)
        if (entry.shape) entry.shape->UpdateLevel = std::max(entry.shape->UpdateLevel, kLevel);
    return kLevel;
}

void UnReScaling::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    std::fprintf(file, "- shapePointLineListSize: %d\n", static_cast<int>(entries.size()));
}

} // namespace Sartorine
