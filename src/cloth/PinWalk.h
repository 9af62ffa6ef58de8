// The order the cloth walks a pattern's pins in: its own list, then the pin
// lists of its outline lines in order.
#pragma once

#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/Pin.h"

namespace Sartorine {

template <class Visit>
void ForEachPin(Pattern& p, Visit&& visit)
{
    for (Pin* pin : p.pins)
        if (pin) visit(*pin);
    for (Line* line : p.Lines)
        if (line)
            for (Pin* pin : line->pins)
                if (pin) visit(*pin);
}

} // namespace Sartorine
