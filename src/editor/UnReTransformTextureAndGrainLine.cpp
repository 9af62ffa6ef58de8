/*
 * Exchanges the texture offset, grain angle and, for scaled or flipped textures, the fabric face
 * size of a set of shapes with the values kept from the other side of the command. The lists run
 * in parallel, one entry per shape. Offsets and angles belong to a shape, but a size belongs to a
 * fabric face that several shapes may share, so sizes get a pass of their own. The solver's grain
 * and the property page are refreshed last, from the exchanged values.
 */
#include "editor/UnReTransformTextureAndGrainLine.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/Editor2D.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/FabricShape2D.h"
#include "pattern/pieces/Pattern.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Sartorine {

UnReTransformTextureAndGrainLine::UnReTransformTextureAndGrainLine(
    Editor2D* editor, std::vector<FabricShape2D*> shapeList, std::vector<Vector2> offsetList,
    std::vector<Vector2> sizeList, std::vector<float> angleList, std::vector<int> faceList)
    : UnReFunctionCloth(editor)
{
    const size_t n = shapeList.size();
    const bool consistent = faceList.size() == n && offsetList.size() == n &&
                            angleList.size() == n && (sizeList.empty() || sizeList.size() == n);
    // Returning before the moves leaves all lists empty, so a later undo finds nothing to exchange
    // and cannot index past a short list.
    if (!consistent) {
        stAssert(false, "UnReTransformTextureAndGrainLine.cpp", 1);
        return;
    }
    shapes = std::move(shapeList);
    faces = std::move(faceList);
    offsets = std::move(offsetList);
    sizes = std::move(sizeList);
    angles = std::move(angleList);
    if (!sizes.empty())
        for (FabricShape2D* shape : shapes) {
            Fabric* fabric = shape ? shape->GetFabric() : nullptr;
            // Listed once, so that a fabric shared by many shapes is applied to its patterns a
            // single time per step.
            if (fabric && std::find(fabrics.begin(), fabrics.end(), fabric) == fabrics.end())
                fabrics.push_back(fabric);
        }
    RefreshSolverGrain();
    ShowFirstShape(editor);
}

void UnReTransformTextureAndGrainLine::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    for (size_t i = 0; i < shapes.size(); ++i) {
        FabricShape2D* shape = shapes[i];
        // Entries for another face skip the offset and angle; they take part in the size exchange
        // below.
        if (!shape || faces[i] != 0) continue;
        std::swap(shape->textureOffset, offsets[i]);
        const float live = shape->grainAngle;
        shape->grainAngle = FabricShape2D::ReduceGrainAngle(angles[i]);
        angles[i] = live;
        // With sizes recorded, the fabrics are applied to their patterns further down instead.
        if (fabrics.empty()) shape->BuildRenderMeshes(faces[i]);
    }
    // Shapes sharing a fabric face stored the same size: that face is
    // exchanged once, by its first entry, so redo finds the command's value
    // again instead of a second exchange taking it back.
    if (!sizes.empty()) {
        // (fabric, face) and the entry that exchanged it.
        std::vector<std::pair<std::pair<Fabric*, int>, size_t>> done;
        for (size_t i = 0; i < shapes.size(); ++i) {
            Fabric* fabric = shapes[i] ? shapes[i]->GetFabric() : nullptr;
            if (!fabric) continue;
            const std::pair<Fabric*, int> key(fabric, faces[i]);
            auto first = std::find_if(done.begin(), done.end(),
                                      [&](const auto& entry) { return entry.first == key; });
            if (first != done.end()) {
                // Two shapes on one face, stored size 10, live size 20: the first entry sets 10
                // and keeps 20, the second copies that 20. Redo then sets 20 through the first
                // entry.
                sizes[i] = sizes[first->second];
                continue;
            }
            done.emplace_back(key, i);
            const Vector2 live = fabric->GetFaceTextureSize(faces[i]);
            fabric->SetFaceTextureSize(faces[i], sizes[i]);
            sizes[i] = live;
        }
    }
    for (Fabric* fabric : fabrics) fabric->ApplyToPatterns();
    RefreshSolverGrain();
    ShowFirstShape(editor);
}

void UnReTransformTextureAndGrainLine::RefreshSolverGrain()
{
    // The kind is tested first because the static cast itself checks nothing.
    for (FabricShape2D* shape : shapes)
        if (shape && shape->GetKind() == KindPattern)
            static_cast<Pattern*>(shape)->UpdateSolverGrainDirections();
}

// The page shows the grain angle and texture values just exchanged.
void UnReTransformTextureAndGrainLine::ShowFirstShape(Editor2D* editor) const
{
    if (editor && editor->mainFrame)
        editor->mainFrame->ShowElementProperties(shapes.empty() ? nullptr : shapes.front());
}

} // namespace Sartorine
