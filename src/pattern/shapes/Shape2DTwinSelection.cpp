/*
 * Tells whether a shape and its twin have a point or a line selected at the same place, pairing
 * their lists by index.
 */
#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/shapes/Shape2D.h"

namespace Sartorine {

bool Shape2D::SelectionOverlapsTwin(const Shape2D& twin) const
{
    // Mirrored shapes are built point for point.
    if (Points.size() != twin.Points.size() || Lines.size() != twin.Lines.size()) {
        stAssert(false, "Source/Shape2D/Shape2D", 11000);
        return false;
    }
    // An entry counts only with its partner: point 2 selected here and point 3 there are no
    // overlap.
    for (size_t i = 0; i < Points.size(); ++i)
        if (Points[i] && twin.Points[i] && Points[i]->selected && twin.Points[i]->selected)
            return true;
    for (size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i] && twin.Lines[i] && Lines[i]->selected && twin.Lines[i]->selected) return true;
    return false;
}

} // namespace Sartorine
