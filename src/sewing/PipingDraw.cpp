#include "sewing/Piping.h"

#include "pattern/seams/ParametricLine.h"

namespace Sartorine {

namespace {

const Vector3 kSelectedBand(0.067f, 0.773f, 0.894f);
const Vector3 kCord(0.267f, 0.561f, 1.0f);

} // namespace

void Piping::Draw2D()
{
    if (hidden) return;
    if (IsSelected())
        for (const ParametricLine* s : Stretches)
            if (s) s->Draw2D(3.0f, 3.0f, kSelectedBand, kSelectedBand, 3.0f, kSelectedBand, 0.6f);
    for (const ParametricLine* s : Stretches)
        if (s) s->Draw2D(1.0f, 1.0f, kCord, kCord, 1.0f, kCord, 1.0f);
}

} // namespace Sartorine
