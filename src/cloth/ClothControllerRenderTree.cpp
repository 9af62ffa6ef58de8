// The render node and its content: the whole rebuild of the render shapes,
// the release of what the old shapes alone used, and the display mode
// applied to every shape (polygon mode, textures, the thick flag).
#include "cloth/ClothController.h"

#include "core/Failure.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "graphics/Image.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"
#include "scene/Transformer3D.h"
#include "sewing/SeamLinePair.h"

#include <GL/gl.h>

#include <functional>
#include <set>

namespace Sartorine {

ClothController::DisplayModeStyle ClothController::StyleOfDisplayMode(int mode)
{
    switch (mode) {
    case 0:
    case 1: return {GL_FILL, true};
    case 3: return {GL_LINE, false};
    // The map modes draw the cloth themselves.
    case 5:
    case 6: return {0, false};
    // Mode 2, 7, 9 and any value outside the table: filled, untextured.
    default: return {GL_FILL, false};
    }
}

Transformer3D* ClothController::RebuildRenderShapes(bool refreshPatternMeshes)
{
    if (!renderNode) {
        renderNode = new Transformer3D;
        renderNode->name = QStringLiteral("Render Transformer");
    }
    std::set<MatShape*, std::less<MatShape*>> old;
    for (SceneObject* object : renderNode->sceneObjects)
        if (auto* shape = dynamic_cast<MatShape*>(object)) old.insert(shape);

    patterns.UpdateIndices();
    for (Pattern* pattern : patterns)
        if (pattern) BuildPatternRenderShape(pattern);
    for (SeamLinePair* pair : seamLinePairs)
        if (pair) BuildStitchRenderShapes(pair);
    for (SeamLinePair* pair : seamLinePairs)
        if (pair) BuildSeamThickRegionRenderShapes(pair);
    for (Pattern* pattern : patterns)
        if (pattern) BuildOuterLineStitchRenderShapes(pattern);

    ResourceLibrary& library = Resources();
    for (MatShape* shape : old) {
        renderNode->RemoveSceneObject(shape);
        library.matShapes.Remove(shape);
    }
    // One purge after all removals: the end state is the same as purging
    // after each, without a pass over every list per old shape.
    if (!old.empty()) {
        library.shapes.DeleteUnreferenced();
        library.materials.DeleteUnreferenced();
        library.textures.DeleteUnreferenced();
        library.images.DeleteUnreferenced();
    }

    // The strips' frames on the cloth read the draped positions through
    // the render shapes, which exist only now.
    PlaceUnplacedPipings();
    if (refreshPatternMeshes) RefreshPatternRenderMeshes();
    UpdateThicknessOffsets();
    ApplyDisplayMode();
    return renderNode;
}

void ClothController::RefreshRenderShapes()
{
    if (renderNode) RebuildRenderShapes(true);
}

void ClothController::ApplyDisplayMode()
{
    if (!renderNode) return;
    const DisplayModeStyle style = StyleOfDisplayMode(displayMode);
    if (displayMode >= 5 && displayMode <= 7) UpdateMapDisplay(colliders);
    for (SceneObject* object : renderNode->sceneObjects) {
        auto* shape = dynamic_cast<MatShape*>(object);
        ST_ASSERT(shape != nullptr);
        if (!shape) continue;
        shape->polygonMode = style.polygonMode;
        shape->textured = style.textured;
    }
    SetThickFlagOnRenderShapes(displayMode == 0);
}

void ClothController::SetThickFlagOnRenderShapes(bool thick)
{
    if (!renderNode) return;
    for (SceneObject* object : renderNode->sceneObjects) {
        auto* render = dynamic_cast<MatShape*>(object);
        ST_ASSERT(render != nullptr);
        if (auto* shape = render ? dynamic_cast<ClothShape*>(render->shape) : nullptr) shape->hasBackSide = thick;
    }
    if (HasRenderShapes()) UpdateRenderMeshes(patterns);
}

} // namespace Sartorine
