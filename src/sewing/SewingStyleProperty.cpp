#include "sewing/SewingStyleProperty.h"

namespace Sartorine {

SewingStyleProperty::SewingStyleProperty() { kind = KindSewingStyleProperty; }

} // namespace Sartorine
