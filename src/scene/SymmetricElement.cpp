/*
 * Writes and clears the twin link between two shapes as a pair of element ids, so both sides have
 * to change together.
 */
#include "scene/SymmetricElement.h"

#include "core/Element.h"
#include "core/Failure.h"

namespace Sartorine {

void SymmetricElement::LinkTwin(SymmetricElement* other)
{
    auto* self = dynamic_cast<Element*>(this);
    auto* twin = other ? dynamic_cast<Element*>(other) : nullptr;
    if (!self || !twin) {
        ST_ASSERT(false);
        return;
    }
    twinId = twin->GetId();
    other->twinId = self->GetId();
    primary = true;
    other->primary = false;
}

void SymmetricElement::LinkPairs(const SymmetricPairs& pairs)
{
    for (const auto& pair : pairs)
        if (pair.first) pair.first->LinkTwin(pair.second);
}

// Goes by the twin the first element has now, not by pair.second. GetTwin runs before the ids it
// may depend on are zeroed.
void SymmetricElement::UnlinkPairs(const SymmetricPairs& pairs)
{
    for (const auto& pair : pairs) {
        if (!pair.first) continue;
        SymmetricElement* twin = pair.first->GetTwin();
        if (!twin) continue;
        pair.first->twinId = 0;
        twin->twinId = 0;
    }
}

} // namespace Sartorine
