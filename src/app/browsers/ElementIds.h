// ElementIds: element lists a widget keeps across changes of the document,
// kept as ids. The document frees elements at any change (an avatar
// replaced, a garment closed, an undo), so a widget holds the ids and looks
// them up in the element id map when it reads them; a freed element is then
// simply missing. GUI thread only.
#pragma once

#include "core/Element.h"

#include <vector>

namespace Sartorine::ElementIds {

inline std::vector<int> Of(const std::vector<Element*>& elements)
{
    std::vector<int> ids;
    ids.reserve(elements.size());
    for (const Element* element : elements)
        if (element) ids.push_back(element->GetId());
    return ids;
}

// The live elements of the ids, in their order.
inline std::vector<Element*> Live(const std::vector<int>& ids)
{
    std::vector<Element*> elements;
    elements.reserve(ids.size());
    for (int id : ids)
        if (Element* element = id > 0 ? FindElementById(unsigned(id)) : nullptr)
            elements.push_back(element);
    return elements;
}

} // namespace Sartorine::ElementIds
