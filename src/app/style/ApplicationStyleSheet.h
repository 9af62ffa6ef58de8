// The application style sheet: the dark look of every panel, tab, menu,
// button, field, scroll bar, slider and tree, built from its pieces with
// their colours, gradients and fonts filled in. Pictures come from the
// compiled-in resources under ":Vestoria/Resources/". GUI thread only.
#pragma once

#include <QString>

namespace Sartorine {

// The whole sheet, its pieces joined in order.
QString BuildApplicationStyleSheet();

} // namespace Sartorine
