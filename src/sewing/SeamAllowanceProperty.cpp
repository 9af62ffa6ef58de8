#include "sewing/SeamAllowanceProperty.h"

namespace Sartorine {

SeamAllowanceProperty::SeamAllowanceProperty()
{
    kind = KindSeamAllowanceProperty;
    name = QStringLiteral("None");
}

} // namespace Sartorine
