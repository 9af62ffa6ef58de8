// SelectionSnapshot: what was selected on one element, kept by undo records to
// put a selection back after geometry was rebuilt. Holds the element by
// pointer and id, so a snapshot of a destroyed element restores nothing.
// Copied by value; GUI thread only.
#pragma once

#include <map>
#include <vector>

namespace Sartorine {

class Element;

class SelectionSnapshot {
public:
    explicit SelectionSnapshot(Element* element = nullptr);
    ~SelectionSnapshot();

    // The element while the id map still holds this pointer under its id.
    Element* GetElement() const;
    void Restore() const;

    Element* element = nullptr;
    int elementId = 0;
    std::vector<bool> pointBits;
    std::vector<bool> lineBits;
    std::vector<std::vector<bool>> controlPointBits;
    std::map<int, int> particleMarks;
};

// Shapes, patterns and pins restore more than their own flag; their modules
// install the restorer for their kind here.
using SelectionRestorer = void (*)(Element* element, const SelectionSnapshot& snapshot);
void SetSelectionRestorer(int kind, SelectionRestorer restorer);

// Whether two selection lists name the same live elements in the same order
// with the same selected points, lines, control points and particles. Entries
// are compared by position; two entries whose elements are both gone count as
// the same element. Bit lists are read over the first entry's lengths; a
// second entry with a shorter list differs. Linear; reads both lists only.
bool IsSameSelection(const std::vector<SelectionSnapshot>& first,
                     const std::vector<SelectionSnapshot>& second);

} // namespace Sartorine
