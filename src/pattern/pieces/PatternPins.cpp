// Pattern: the particle selection and the selection of its pins.
#include "pattern/pieces/Pattern.h"

#include "pattern/curves/Line.h"

namespace Sartorine {

void Pattern::ClearParticleSelection()
{
    selectedParticles.clear();
    for (Pin* pin : pins)
        if (pin) pin->Deselect();
    for (Line* line : Lines)
        if (line)
            for (Pin* pin : line->pins)
                if (pin) pin->Deselect();
    pickedFace = -1;
}

} // namespace Sartorine
