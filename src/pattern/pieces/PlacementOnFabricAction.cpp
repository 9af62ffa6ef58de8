#include "pattern/pieces/PlacementOnFabricAction.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "graphics/Material.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "scene/Camera.h"

#include <cmath>
#include <limits>
#include <vector>

namespace Sartorine {

namespace {

constexpr int kColourTexture = 0;

bool HasColourTexture(Fabric* fabric)
{
    const Material* front = fabric ? fabric->GetMaterial(0) : nullptr;
    return front && front->FindTextureByType(kColourTexture);
}

} // namespace

void BoundingRectangleForPlacementOnFabric::Fit(const PatternList& patterns)
{
    constexpr float kBig = std::numeric_limits<float>::max();
    minX = minY = kBig;
    maxX = maxY = -kBig;
    std::vector<Vector2> outline;
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        outline.clear();
        pattern->CollectFabricOutline(outline);
        for (const Vector2& p : outline) {
            if (p.x < minX) minX = p.x;
            if (p.x > maxX) maxX = p.x;
            if (p.y < minY) minY = p.y;
            if (p.y > maxY) maxY = p.y;
        }
    }
}

int BoundingRectangleForPlacementOnFabric::HitTest(const Vector2& position, const Camera& camera)
{
    // The handle sits 60 pixels above the box grown by 40; it answers within
    // 12 pixels.
    const float pixel = camera.GetHalfPixelSize();
    const Vector2 handle((minX + maxX) * 0.5f, maxY + (40.0f + 60.0f) * pixel);
    const float reach = 12.0f * pixel;
    const bool on = std::fabs(position.x - handle.x) < reach && std::fabs(position.y - handle.y) < reach;
    handleUnderMouse = on ? kRotationHandle : -1;
    return handleUnderMouse;
}

PlacementOnFabricAction::PlacementOnFabricAction(EditingState* owner)
    : fabricPatterns(std::make_unique<PatternList>())
{
    ST_ASSERT(owner);
    SelectFirstTexturedFabric();
    editor = owner;
}

PlacementOnFabricAction::~PlacementOnFabricAction() { previewShapes.Clear(true); }

void PlacementOnFabricAction::SelectFirstTexturedFabric()
{
    fabricIndex = 0;
    FabricLibrary* fabrics = DocumentFabrics();
    if (!fabrics) return;
    for (int i = 0; i < fabrics->Count(); ++i) {
        Fabric* fabric = (*fabrics)[size_t(i)];
        if (fabric && fabric->inUse && HasColourTexture(fabric)) {
            fabricIndex = i;
            return;
        }
    }
}

Fabric* PlacementOnFabricAction::CurrentFabric() const
{
    FabricLibrary* fabrics = DocumentFabrics();
    if (!fabrics || fabricIndex < 0 || fabricIndex >= fabrics->Count()) return nullptr;
    return (*fabrics)[size_t(fabricIndex)];
}

void PlacementOnFabricAction::CollectFabricPatterns(PatternList& out) const
{
    out.Clear(false);
    Fabric* fabric = CurrentFabric();
    if (!editor || !HasColourTexture(fabric)) return;
    for (Pattern* pattern : editor->EditedPatterns())
        if (pattern && pattern->GetFabric() == fabric) out.push_back(pattern);
}

void PlacementOnFabricAction::CollectSelectedFabricPatterns(PatternList& out) const
{
    PatternList onFabric;
    CollectFabricPatterns(onFabric);
    for (Pattern* pattern : onFabric)
        if (pattern->selected) out.push_back(pattern);
}

Pattern* PlacementOnFabricAction::PickPattern(const Vector2& position)
{
    CollectFabricPatterns(*fabricPatterns);
    for (int i = fabricPatterns->Count() - 1; i >= 0; --i) {
        Pattern* pattern = (*fabricPatterns)[size_t(i)];
        selectionBox.handleUnderMouse = -1;
        if (pattern->selected &&
            selectionBox.HitTest(position, editor->EditingCamera()) ==
                BoundingRectangleForPlacementOnFabric::kRotationHandle)
            return pattern;
        pattern->CollectFabricOutline(outline);
        if (IsPointInPolygon2D(outline, position)) return pattern;
    }
    return nullptr;
}

void PlacementOnFabricAction::UpdateHover(const Vector2& position, int& cursorKind)
{
    CollectFabricPatterns(*fabricPatterns);
    for (Pattern* pattern : *fabricPatterns) pattern->HoverHighlight = false;
    hoveredPattern = PickPattern(position);
    if (!hoveredPattern) return;
    hoveredPattern->HoverHighlight = true;
    if (selectionBox.handleUnderMouse == BoundingRectangleForPlacementOnFabric::kRotationHandle)
        cursorKind = kRotateCursor;
}

} // namespace Sartorine
