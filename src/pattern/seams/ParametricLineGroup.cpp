#include "pattern/seams/ParametricLineGroup.h"

#include "pattern/seams/ParametricLine.h"

namespace Sartorine {

ParametricLineGroup::~ParametricLineGroup() { ClearStretches(); }

void ParametricLineGroup::ClearStretches()
{
    for (ParametricLine* s : Stretches) delete s;
    Stretches.clear();
    Fractions.clear();
}

float ParametricLineGroup::GetTotalLength() const
{
    float total = 0.0f;
    for (const ParametricLine* s : Stretches)
        if (s && s->IsValid()) total += s->GetLength();
    return total;
}

void ParametricLineGroup::UpdateFractions()
{
    Fractions.assign(Stretches.size() + 1, 0.0f);
    const float total = GetTotalLength();
    for (size_t i = 0; i < Stretches.size(); ++i) {
        const ParametricLine* s = Stretches[i];
        const float length = s && s->IsValid() ? s->GetLength() : 0.0f;
        Fractions[i + 1] = Fractions[i] + (total > 0.0f ? length / total : 0.0f);
    }
    Fractions.back() = 1.0f;
}

uint32_t ParametricLineGroup::FindLineIndex(float x) const
{
    for (size_t i = 0; i < Stretches.size() && i + 1 < Fractions.size(); ++i)
        if (x <= Fractions[i + 1]) return uint32_t(i);
    return 0;
}

} // namespace Sartorine
