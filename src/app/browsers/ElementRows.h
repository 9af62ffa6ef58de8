// ElementRows: the rows of the object browser's element lists (fabrics,
// sewing styles, button styles): one row per element, holding it under
// ElementRole, labelled with its name. GUI thread only.
#pragma once

#include <QListWidget>

#include <vector>

namespace Sartorine {

class Element;

namespace ElementRows {

constexpr int ElementRole = Qt::UserRole;

void Add(QListWidget* list, Element* element);
// Null outside the list.
Element* At(const QListWidget* list, int row);
// -1 for an element without a row.
int RowOf(const QListWidget* list, const Element* element);
// The rows made again, selected as their elements are; the list's signals
// blocked and its updates off meanwhile.
void Rebuild(QListWidget* list, const std::vector<Element*>& elements);
// Row selection brought in line with the elements'; the clicked element's row
// made current unless the list has the focus. Returns the selected elements
// in row order.
std::vector<Element*> SyncSelected(QListWidget* list, const Element* clicked);

} // namespace ElementRows
} // namespace Sartorine
