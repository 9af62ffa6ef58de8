// ElementRows: the rows of the object browser's element lists (fabrics,
// sewing styles, button styles): one row per element, holding its id under
// ElementRole, labelled with its name. A row never keeps the element itself:
// the document may free it at any change, so every read looks the id up in
// the element id map, and a row whose element is gone reads as null and is
// dropped at the next selection sync. GUI thread only.
#pragma once

#include <QListWidget>

#include <vector>

namespace Sartorine {

class Element;

namespace ElementRows {

constexpr int ElementRole = Qt::UserRole;

void Add(QListWidget* list, Element* element);
// The row's live element; null outside the list or when it is gone.
Element* At(const QListWidget* list, int row);
// -1 for an element without a row.
int RowOf(const QListWidget* list, const Element* element);
// The rows made again, selected as their elements are; the list's signals
// blocked and its updates off meanwhile.
void Rebuild(QListWidget* list, const std::vector<Element*>& elements);
// Rows whose element is gone dropped; row selection brought in line with the
// elements'; the clicked element's row made current unless the list has the
// focus. Returns the selected elements in row order.
std::vector<Element*> SyncSelected(QListWidget* list, const Element* clicked);

} // namespace ElementRows
} // namespace Sartorine
