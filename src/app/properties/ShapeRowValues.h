// ShapeRowValues: how the shape rows of the pattern and shape pages tell
// mixed values: the fold rows by the values the inner shapes show, the
// per-line rows by the lines selected in the shapes themselves. Each is a
// row's value collector. GUI thread only.
#pragma once

#include "app/properties/STPropertyWidgetT.h"

#include <set>
#include <vector>

namespace Sartorine {

class Element;
class Shape2D;

namespace ShapeRowValues {

void FoldStrength(STPropertyWidgetT<Shape2D, int>* row, std::set<int>& values,
                  const std::vector<Element*>& elements);
void FoldAngle(STPropertyWidgetT<Shape2D, int>* row, std::set<int>& values,
               const std::vector<Element*>& elements);
void LineElastic(STPropertyWidgetT<Shape2D, bool>* row, std::set<bool>& values,
                 const std::vector<Element*>& elements);
void LineStrength(STPropertyWidgetT<Shape2D, int>* row, std::set<int>& values,
                  const std::vector<Element*>& elements);
void LineRatio(STPropertyWidgetT<Shape2D, int>* row, std::set<int>& values,
               const std::vector<Element*>& elements);

} // namespace ShapeRowValues

} // namespace Sartorine
