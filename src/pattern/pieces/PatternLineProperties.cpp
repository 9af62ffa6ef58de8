// Pattern: the line properties of its selected lines and those of its inner
// shapes, and the readers of its property page.
#include "pattern/pieces/Pattern.h"

#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "pattern/shapes/LineProperties.h"

namespace Sartorine {

namespace {

// The pattern, then its inner shapes in list order.
LineProperties::Shapes PatternAndInnerShapes(Pattern& pattern)
{
    // Every getter and setter below takes its shapes from here, so they all walk them in the same
    // order. A list of values read by a getter and given back to a setter relies on that order and
    // on the inner shapes not changing in between.
    LineProperties::Shapes shapes{&pattern};
    for (Shape2D* inner : pattern.innerShapes)
        if (inner) shapes.push_back(inner);
    return shapes;
}

} // namespace

void Pattern::ClearLineMeshData()
{
    // The qualified call reaches the base version for the pattern's own lines; without the
    // qualifier the function would call itself.
    Shape2D::ClearLineMeshData();
    for (Shape2D* inner : innerShapes)
        if (inner) inner->ClearLineMeshData();
}

std::vector<bool> Pattern::GetSelectedLineElastic()
{
    // The shape list is built anew for each call and holds plain pointers, so it must not be kept
    // after the inner shapes change.
    return LineProperties::Elastic(PatternAndInnerShapes(*this));
}

std::vector<int> Pattern::GetSelectedLineStrength()
{
    return LineProperties::Strength(PatternAndInnerShapes(*this));
}

std::vector<float> Pattern::GetSelectedLineLength()
{
    return LineProperties::Length(PatternAndInnerShapes(*this));
}

std::vector<int> Pattern::GetSelectedLineRatio()
{
    return LineProperties::Ratio(PatternAndInnerShapes(*this));
}

void Pattern::SetSelectedLineElastic(bool value)
{
    // One value goes to the whole selection, while the setters that end in Values pass a list.
    LineProperties::SetElastic(PatternAndInnerShapes(*this), value);
}

void Pattern::SetSelectedLineElasticValues(std::vector<bool> values)
{
    LineProperties::SetElasticValues(PatternAndInnerShapes(*this), values);
}

void Pattern::SetSelectedLineStrength(int value)
{
    LineProperties::SetStrength(PatternAndInnerShapes(*this), value);
}

void Pattern::SetSelectedLineStrengthValues(std::vector<int> values)
{
    LineProperties::SetStrengthValues(PatternAndInnerShapes(*this), values);
}

void Pattern::SetSelectedLineLength(float value)
{
    LineProperties::SetLength(PatternAndInnerShapes(*this), value);
}

void Pattern::SetSelectedLineLengthValues(std::vector<float> values)
{
    LineProperties::SetLengthValues(PatternAndInnerShapes(*this), values);
}

void Pattern::SetSelectedLineRatio(int percent)
{
    LineProperties::SetRatio(PatternAndInnerShapes(*this), percent);
}

void Pattern::SetSelectedLineRatioValues(std::vector<int> percents)
{
    LineProperties::SetRatioValues(PatternAndInnerShapes(*this), percents);
}

QString Pattern::GetFaceCountText() const
{
    // Quads are counted if there are any, triangles otherwise: 100 quads made of 200 triangles
    // give 100, and a mesh of 240 triangles without quads gives 240.
    return QString::number(Mesh2D::quadCount != 0 ? Mesh2D::quadCount : Mesh2D::triangleCount);
}

QString Pattern::GetVertexCountText() const { return QString::number(Mesh2D::vertexCount); }

QString Pattern::GetElementTypeText() const
{
    // GetRenderShape is not a const method, hence the cast.
    MatShape* render = const_cast<Pattern*>(this)->GetRenderShape();
    Shape* shape = render ? render->shape : nullptr;
    // The first mesh alone decides the text, which is empty when the render shape, its shape or
    // that mesh is missing.
    if (!shape || shape->meshes.empty() || !shape->meshes[0]) return QString();
    return IndexedMesh::GetModeName(shape->meshes[0]->mode);
}

} // namespace Sartorine
