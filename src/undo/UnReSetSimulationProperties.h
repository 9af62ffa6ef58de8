// UnReSetSimulationProperties: undo record of a change that rewrites the
// simulation settings at once (a preset chosen, a .smp file loaded). Keeps
// the values of the other side and exchanges them with the settings' own on
// undo and redo, so whatever the change overwrote comes back, whichever
// preset name it left. The settings are not owned. Owned by the undo stack.
// GUI thread only.
#pragma once

#include "editor/UnReFunction.h"
#include "scene/SimulationProperties.h"

namespace Sartorine {

class UnReSetSimulationProperties : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReSetSimulationProperties"; }
    // The settings are changed already; `before` is what they held.
    UnReSetSimulationProperties(Editor2D* owner, SimulationProperties* target,
                                SimulationProperties::Values before);

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }

private:
    SimulationProperties* target = nullptr;
    SimulationProperties::Values other;
};

} // namespace Sartorine
