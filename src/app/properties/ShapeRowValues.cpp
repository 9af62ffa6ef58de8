#include "app/properties/ShapeRowValues.h"

#include "pattern/curves/Line.h"
#include "pattern/shapes/LineProperties.h"
#include "pattern/shapes/Shape2D.h"

namespace Sartorine {

namespace ShapeRowValues {

// The fold rows are mixed by the values the internal shapes show, and only
// when the selection starts with one: a pattern before an inner shape never
// makes them mixed.
template <int (Shape2D::*Shown)() const>
void CollectShownFoldValues(STPropertyWidgetT<Shape2D, int>*, std::set<int>& values,
                            const std::vector<Element*>& elements)
{
    auto* first = elements.empty() ? nullptr : dynamic_cast<Shape2D*>(elements.front());
    if (!first || first->kind != KindShape2D) return;
    for (Element* element : elements)
        if (auto* shape = dynamic_cast<Shape2D*>(element))
            if (shape->kind == KindShape2D) values.insert((shape->*Shown)());
}
void FoldStrength(STPropertyWidgetT<Shape2D, int>* row, std::set<int>& values,
                  const std::vector<Element*>& elements)
{
    CollectShownFoldValues<&Shape2D::GetFoldStrengthUi>(row, values, elements);
}
void FoldAngle(STPropertyWidgetT<Shape2D, int>* row, std::set<int>& values,
               const std::vector<Element*>& elements)
{
    CollectShownFoldValues<&Shape2D::GetFoldAngleUi>(row, values, elements);
}

// The line rows are mixed by the lines selected in the shapes themselves,
// and only when the first shape has one.
bool FirstShapeHasSelectedLine(const std::vector<Element*>& elements)
{
    auto* first = elements.empty() ? nullptr : dynamic_cast<Shape2D*>(elements.front());
    if (!first) return false;
    for (const Line* line : first->Lines)
        if (line && line->selected) return true;
    return false;
}
template <class T, class Value>
void CollectSelectedLineValues(std::set<T>& values, const std::vector<Element*>& elements,
                               Value value)
{
    if (!FirstShapeHasSelectedLine(elements)) return;
    for (Element* element : elements)
        if (auto* shape = dynamic_cast<Shape2D*>(element))
            for (const Line* line : shape->Lines)
                if (line && line->selected) values.insert(value(*line));
}
void LineElastic(STPropertyWidgetT<Shape2D, bool>*, std::set<bool>& values,
                 const std::vector<Element*>& elements)
{
    CollectSelectedLineValues(values, elements, [](const Line& line) { return line.elastic; });
}
void LineStrength(STPropertyWidgetT<Shape2D, int>*, std::set<int>& values,
                  const std::vector<Element*>& elements)
{
    std::set<float> strengths;
    CollectSelectedLineValues(strengths, elements, [](const Line& line) { return line.strength; });
    for (float s : strengths) values.insert(int(s / 1000000.0f));
}
void LineRatio(STPropertyWidgetT<Shape2D, int>*, std::set<int>& values,
               const std::vector<Element*>& elements)
{
    CollectSelectedLineValues(values, elements,
                              [](const Line& line) { return LineProperties::RatioPercent(line.ratio); });
}

} // namespace ShapeRowValues

} // namespace Sartorine
