#include "pattern/pieces/PlacementOnFabricAction.h"

#include "core/Failure.h"
#include "graphics/Material.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"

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

PlacementOnFabricAction::PlacementOnFabricAction(EditingState* owner)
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

} // namespace Sartorine
