// The usage marks of the sewing-style list: the style library's own marks,
// made again on every refresh.
#include "app/browsers/STElementListWidgetT.h"

#include "sewing/SewingStyleProperty.h"

namespace Sartorine {

void MarkSewingStylesInUse(ElementPointerLibrary<SewingStyleProperty>& library)
{
    library.MarkUsedStyles();
    library.MarkSelectedStyles();
}

} // namespace Sartorine
