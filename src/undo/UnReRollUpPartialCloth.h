// The undo record of rolling up part of the cloth: the rolled-up particles,
// the picked particle and the particles' positions of the other side. Each
// application selects the particles and exchanges positions and pick with
// the live ones, so the record is its own inverse. Level 0. GUI thread only.
#pragma once

#include "core/Vector3.h"
#include "editor/UnReFunction.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Sartorine {

class UnReRollUpPartialCloth : public UnReFunctionCloth {
public:
    using Particle = std::pair<int, uint32_t>;

    explicit UnReRollUpPartialCloth(Editor2D* owner) : UnReFunctionCloth(owner) {}

    const char* ClassName() const override { return "UnReRollUpPartialCloth"; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;

    std::vector<Particle> particles; // ascending, each once
    std::pair<int, int> pickedParticle{-1, -1};
    std::vector<Vector3> storedPositions; // one per particle, in their order

private:
    void Exchange();
};

} // namespace Sartorine
