// Steps the undo records of the store's lists share: putting a selection
// back, asking the views to redraw and refreshing the window's list panels.
// They reach the window through MainFrame() and do nothing without one.
// GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"

#include <vector>

namespace Sartorine {

class Element;

void RestoreSelection(const std::vector<SelectionSnapshot>& selection);
Element* FirstAliveElement(const std::vector<SelectionSnapshot>& selection);
void RequestRedraw3D();
void RequestRedrawBoth();
// The window's panel that lists elements of the kind: the fabric list or the
// sewing-style panel; other kinds have none.
void RefreshListPanel(int kind);

} // namespace Sartorine
