/*
 * Loads a preset file onto the first selected fabric, or saves that fabric's values to one. Both
 * commands pick the fabric through the same helper, and loading fills a local property first, so a
 * failed read never reaches the fabric.
 */
#include "document/FabricPresetCommands.h"

#include "document/Library.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PatternPhysicalProperty.h"

#include <vector>

namespace Sartorine {

namespace {

Fabric* FirstSelectedFabric()
{
    std::vector<Element*> selected;
    gLibrary.CollectSelectedFabrics(selected);
    return selected.empty() ? nullptr : static_cast<Fabric*>(selected.front());
}

} // namespace

bool LoadPresetOntoSelectedFabric(const QString& path)
{
    Fabric* fabric = FirstSelectedFabric();
    if (!fabric) return false;
    PatternPhysicalProperty preset;
    if (!LoadPhysicalPropertyPreset(preset, path)) return false;
    fabric->SetPhysicalProperty(preset);
    return true;
}

bool SaveSelectedFabricPreset(const QString& path)
{
    Fabric* fabric = FirstSelectedFabric();
    return fabric && SavePhysicalPropertyPreset(fabric->GetPhysicalProperty(), path);
}

} // namespace Sartorine
