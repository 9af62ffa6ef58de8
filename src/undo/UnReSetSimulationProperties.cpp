/*
 * Trades the kept settings for the live ones on each undo, so a single stored set serves both
 * directions.
 */
#include "undo/UnReSetSimulationProperties.h"

#include <utility>

namespace Sartorine {

UnReSetSimulationProperties::UnReSetSimulationProperties(Editor2D* owner, SimulationProperties* target_,
                                                         SimulationProperties::Values before)
    : UnReFunctionCloth(owner), target(target_), other(std::move(before))
{
    refreshProperties = true;
}

void UnReSetSimulationProperties::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (!target) return;
    // Read before SetValues overwrites them, or the values for the opposite direction would be
    // lost.
    SimulationProperties::Values now = target->GetValues();
    target->SetValues(other);
    other = std::move(now);
}

} // namespace Sartorine
