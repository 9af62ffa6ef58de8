/*
 * Gives a stitch entry its element kind and a name made from its id.
 */
#include "sewing/SewingStyleStitchProperty.h"

namespace Sartorine {

SewingStyleStitchProperty::SewingStyleStitchProperty() { Init(); }

SewingStyleStitchProperty::~SewingStyleStitchProperty() = default;

void SewingStyleStitchProperty::Init()
{
    kind = KindStitchRecord;
    // Qualified because both base classes bring a name.
    Element::name = QStringLiteral("Stitch_%1").arg(id);
}

} // namespace Sartorine
