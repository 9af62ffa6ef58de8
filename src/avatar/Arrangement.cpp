#include "avatar/Arrangement.h"

namespace Sartorine {

Arrangement::Arrangement() { InitDefaults(); }

void Arrangement::InitDefaults()
{
    kind = KindArrangement;
    name = QStringLiteral("Arrangement Point");
}

} // namespace Sartorine
