// Shape2D: the line properties of the selected outline lines, their writes
// into the running cloth, and the fold-rendering switch.
#include "pattern/shapes/Shape2D.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/GarmentLink.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/LineProperties.h"
#include "scene/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// The integer strengths of the getters and setters are multiplied by this for storage: 3 is stored
// as 3000000.
constexpr float kStrengthUnit = 1000000.0f;
// A length change over less than this total would give the lines huge ratios.
constexpr float kShortestRatioLength = 1e-5f;

// Millimetres per display unit.
float LinePropertyUnitFactor()
{
    // Used in both directions: Length divides by the factor and RatioForLength multiplies by it. A
    // unit outside the four cases gives 1, so values then pass through unscaled.
    switch (Drawing().displayUnit) {
    case 0: return 1000.0f;
    case 1: return 304.8f;
    case 2: return 25.4f;
    case 3: return 10.0f;
    default: return 1.0f;
    }
}

// Null when the owner is missing or is not a Pattern, so callers test the result before they use
// it.
Pattern* LinePropertyPattern(Shape2D& shape)
{
    return dynamic_cast<Pattern*>(shape.GetOwnerPattern());
}

const std::vector<Vector2>& MeshPositionsOf(Shape2D& shape)
{
    // The empty list is static because the function returns a reference, which must stay valid
    // after the call when there is no pattern.
    static const std::vector<Vector2> none;
    Pattern* pattern = LinePropertyPattern(shape);
    return pattern ? pattern->Mesh2D::positions : none;
}

// The ratio that makes the selected lines' total rest length `value`
// (display units); false when they are too short to be given one.
bool RatioForLength(Shape2D& shape, float value, float& ratio)
{
    // This total leaves out the ratios the lines already have, so the new ratio replaces the old
    // one and does not build on it. With factor 10, value 30 and a total of 200, the ratio is 300
    // / 200 = 1.5.
    const float total = shape.GetSelectedLinesLength();
    // Written as a negated comparison so that a NaN total is refused along with a short one.
    if (!(total > kShortestRatioLength)) return false;
    ratio = LinePropertyUnitFactor() * value / total;
    return true;
}

} // namespace

// Appends to `out` without clearing it, in the order of Lines. The setters that take one value per
// line depend on that order.
void Shape2D::CollectSelectedLines(std::vector<Line*>& out)
{
    Shape2D* twin = dynamic_cast<Shape2D*>(GetTwin());
    for (size_t i = 0; i < Lines.size(); ++i) {
        Line* line = Lines[i];
        if (!line) continue;
        // A line also counts as selected when the twin's line at the same index is. The twin may
        // have fewer lines, hence the bound, and it is this shape's own line that goes into the
        // list.
        const Line* other = twin && i < twin->Lines.size() ? twin->Lines[i] : nullptr;
        if (line->selected || (other && other->selected)) out.push_back(line);
    }
}

// Sums lengths under the world matrix without the lines' ratios, whereas LineProperties::Length
// multiplies each length by its ratio.
float Shape2D::GetSelectedLinesLength()
{
    std::vector<Line*> lines;
    CollectSelectedLines(lines);
    const Matrix3 world = GetWorldMatrix();
    float total = 0.0f;
    for (const Line* line : lines) total += line->GetLength(world);
    return total;
}

GarmentLink* Shape2D::CurrentSimulatingController()
{
    Pattern* pattern = LinePropertyPattern(*this);
    GarmentLink* controller = pattern ? pattern->clothController : nullptr;
    // Line properties reach the cloth only through a controller that belongs to the current
    // garment and already holds simulation data. In the other cases RefreshCloth passes the shape
    // over.
    if (!controller || controller != CurrentGarment() || !controller->HasSimulationData())
        return nullptr;
    return controller;
}

// Takes strengths in stored units and passes them on unscaled, unlike SetStrengthValues, which
// multiplies by kStrengthUnit.
void Shape2D::ApplyStrengthValues(std::vector<float> values)
{
    std::vector<Line*> lines;
    CollectSelectedLines(lines);
    if (values.size() < lines.size()) stAssert(false, "Shape2D", 7235);
    const std::vector<Vector2>& positions = MeshPositionsOf(*this);
    for (size_t i = 0; i < lines.size() && i < values.size(); ++i)
        lines[i]->SetStrength(positions, values[i], nullptr);
    values.clear();
    LineProperties::RefreshCloth({this});
}

// The values are factors, not percentages: 1.2 here is what SetRatioValues makes of 120. With a
// short list the remaining lines keep their ratio, and surplus values are ignored.
void Shape2D::ApplyRatioValues(std::vector<float> values)
{
    std::vector<Line*> lines;
    CollectSelectedLines(lines);
    const std::vector<Vector2>& positions = MeshPositionsOf(*this);
    for (size_t i = 0; i < lines.size() && i < values.size(); ++i)
        lines[i]->SetRatio(positions, values[i], nullptr);
    values.clear();
    LineProperties::RefreshCloth({this});
}

// Goes over the whole outline, whatever is selected.
void Shape2D::ResetElasticVertices(std::vector<DeforSartorSpring>* springs)
{
    for (const Line* line : Lines)
        if (line) line->ResetElasticSprings(springs);
}

void Shape2D::ApplyLinePropertiesToCloth(const std::vector<Vector2>& positions,
                                         std::vector<DeforSartorSpring>* springs)
{
    // Each setter is handed the value its line already holds, this time with the spring list, so
    // that stored properties are carried to the springs. Selection plays no part.
    for (Line* line : Lines) {
        if (!line) continue;
        line->SetElastic(line->elastic, springs);
        line->SetSeamTaping(positions, line->seamTaping, springs);
        line->SetRatio(positions, line->ratio, springs);
        line->SetStrength(positions, line->strength, springs);
    }
}

void Shape2D::SetFoldRenderingAnyKind(bool value)
{
    FoldRendering = value;
    // A cloth due to be rebuilt takes the value with its build.
    if (UpdateLevel == 7) return;
    // Simulation data is not asked for here, so this looks up the controller itself and does not
    // use CurrentSimulatingController.
    Pattern* pattern = LinePropertyPattern(*this);
    GarmentLink* controller = pattern ? pattern->clothController : nullptr;
    if (controller && controller == CurrentGarment()) controller->RefreshPatternRenderMeshes();
}

// For another kind of shape the call does nothing, and the flag is not even stored.
void Shape2D::SetFoldRendering(bool value)
{
    if (kind == KindShape2D) SetFoldRenderingAnyKind(value);
}

// These single-shape forms pass a list of one shape, so they follow the same rules for order,
// units and cloth refresh as the list functions below.
std::vector<bool> Shape2D::GetSelectedLineElastic() { return LineProperties::Elastic({this}); }
std::vector<int> Shape2D::GetSelectedLineStrength() { return LineProperties::Strength({this}); }
std::vector<float> Shape2D::GetSelectedLineLength() { return LineProperties::Length({this}); }
std::vector<int> Shape2D::GetSelectedLineRatio() { return LineProperties::Ratio({this}); }
void Shape2D::SetSelectedLineElastic(bool value) { LineProperties::SetElastic({this}, value); }
// `values` is a copy, which matters because the list function takes a reference and clears it. The
// caller's own vector stays as it was.
void Shape2D::SetSelectedLineElasticValues(std::vector<bool> values)
{
    LineProperties::SetElasticValues({this}, values);
}
void Shape2D::SetSelectedLineStrength(int value) { LineProperties::SetStrength({this}, value); }
void Shape2D::SetSelectedLineStrengthValues(std::vector<int> values)
{
    LineProperties::SetStrengthValues({this}, values);
}
void Shape2D::SetSelectedLineLength(float value) { LineProperties::SetLength({this}, value); }
void Shape2D::SetSelectedLineLengthValues(std::vector<float> values)
{
    LineProperties::SetLengthValues({this}, values);
}
void Shape2D::SetSelectedLineRatio(int percent) { LineProperties::SetRatio({this}, percent); }
void Shape2D::SetSelectedLineRatioValues(std::vector<int> percents)
{
    LineProperties::SetRatioValues({this}, percents);
}

namespace LineProperties {

namespace {

// A null shape gives an empty list, so the loops over SelectedOf need no null test of their own.
std::vector<Line*> SelectedOf(Shape2D* shape)
{
    std::vector<Line*> lines;
    if (shape) shape->CollectSelectedLines(lines);
    return lines;
}

// Writes `write(shape, line, value)` over each shape's selected lines, one
// value per line taken from the front.
template <class T, class Write>
void WriteFromFront(const Shapes& shapes, const std::vector<T>& values, Write&& write)
{
    // The position runs on from shape to shape. If the first shape has 2 selected lines and the
    // second 3, they take values 0 to 1 and 2 to 4.
    size_t at = 0;
    for (Shape2D* shape : shapes) {
        const std::vector<Line*> lines = SelectedOf(shape);
        for (Line* line : lines) {
            if (at >= values.size()) return;
            write(*shape, *line, values[at++]);
        }
    }
}

// Returns one flat list in shape order, then line order. WriteFromFront consumes values in the
// same order, so a list read here can be written back.
template <class T, class Read>
std::vector<T> ReadAll(const Shapes& shapes, Read&& read)
{
    std::vector<T> out;
    for (Shape2D* shape : shapes)
        for (const Line* line : SelectedOf(shape)) out.push_back(read(*line));
    return out;
}

void WriteRatio(Shape2D& shape, Line& line, float ratio)
{
    line.SetRatio(MeshPositionsOf(shape), ratio, nullptr);
}

void WriteStrength(Shape2D& shape, Line& line, float stored)
{
    line.SetStrength(MeshPositionsOf(shape), stored, nullptr);
}

// One shape's length value: every selected line takes the ratio that makes
// their total rest length the value; nothing over too short a total.
void WriteLength(Shape2D& shape, float value)
{
    // The selected lines share one ratio. Lengths of 100 and 300 with a target of 500 at factor 1
    // give 1.25, so they become 125 and 375.
    float ratio = 0.0f;
    if (!RatioForLength(shape, value, ratio)) return;
    for (Line* line : SelectedOf(&shape)) WriteRatio(shape, *line, ratio);
}

} // namespace

std::vector<bool> Elastic(const Shapes& shapes)
{
    return ReadAll<bool>(shapes, [](const Line& l) { return l.elastic; });
}

std::vector<int> Strength(const Shapes& shapes)
{
    // The conversion drops the fraction: a stored 2500000 reads as 2.
    return ReadAll<int>(shapes, [](const Line& l) { return int(l.strength / kStrengthUnit); });
}

int RatioPercent(float ratio) { return int(std::lround(double(ratio) * 100.0)); }

std::vector<int> Ratio(const Shapes& shapes)
{
    return ReadAll<int>(shapes, [](const Line& l) { return RatioPercent(l.ratio); });
}

std::vector<float> Length(const Shapes& shapes)
{
    std::vector<float> out;
    const float factor = LinePropertyUnitFactor();
    for (Shape2D* shape : shapes) {
        const std::vector<Line*> lines = SelectedOf(shape);
        // Shapes without a selected line add no entry, so the result can be shorter than `shapes`.
        // SetLengthValues skips shapes by the same test to stay in step.
        if (lines.empty()) continue;
        const Matrix3 world = shape->GetWorldMatrix();
        float total = 0.0f;
        // With lengths 100 and 300 and ratios 1.5 and 1.0 the total is 450, which factor 10 turns
        // into 45.
        for (const Line* line : lines) total += line->GetLength(world) * line->ratio;
        out.push_back(total / factor);
    }
    return out;
}

void SetElastic(const Shapes& shapes, bool value)
{
    for (Shape2D* shape : shapes)
        for (Line* line : SelectedOf(shape)) line->SetElastic(value, nullptr);
    // The refresh comes after the whole write, so a controller shared by several shapes is
    // refreshed once and sees the final values.
    RefreshCloth(shapes);
}

void SetElasticValues(const Shapes& shapes, std::vector<bool>& values)
{
    WriteFromFront(shapes, values, [](Shape2D&, Line& line, bool v) { line.SetElastic(v, nullptr); });
    // The caller's list comes back empty, as it does from the other setters that take a list by
    // reference.
    values.clear();
    RefreshCloth(shapes);
}

void SetStrength(const Shapes& shapes, int value)
{
    for (Shape2D* shape : shapes)
        for (Line* line : SelectedOf(shape)) WriteStrength(*shape, *line, float(value) * kStrengthUnit);
    RefreshCloth(shapes);
}

void SetStrengthValues(const Shapes& shapes, std::vector<int>& values)
{
    size_t wanted = 0;
    // The number needed is counted over all shapes first, since one list serves them together.
    for (Shape2D* shape : shapes) wanted += SelectedOf(shape).size();
    if (values.size() < wanted) stAssert(false, "Shape2D", 7235);
    WriteFromFront(shapes, values, [](Shape2D& shape, Line& line, int v) {
        WriteStrength(shape, line, float(v) * kStrengthUnit);
    });
    values.clear();
    RefreshCloth(shapes);
}

void SetRatio(const Shapes& shapes, int percent)
{
    for (Shape2D* shape : shapes)
        for (Line* line : SelectedOf(shape)) WriteRatio(*shape, *line, float(percent) / 100.0f);
    RefreshCloth(shapes);
}

void SetRatioValues(const Shapes& shapes, std::vector<int>& percents)
{
    WriteFromFront(shapes, percents, [](Shape2D& shape, Line& line, int p) {
        WriteRatio(shape, line, float(p) / 100.0f);
    });
    percents.clear();
    RefreshCloth(shapes);
}

// The value is the total for each shape separately; it is not divided among the shapes.
void SetLength(const Shapes& shapes, float value)
{
    for (Shape2D* shape : shapes)
        if (shape) WriteLength(*shape, value);
    RefreshCloth(shapes);
}

void SetLengthValues(const Shapes& shapes, std::vector<float>& values)
{
    // One value per shape with a selected line, as Length reads them.
    size_t at = 0;
    for (Shape2D* shape : shapes) {
        if (!shape || SelectedOf(shape).empty()) continue;
        // Leaves the loop rather than the function, so the values already written still reach the
        // cloth.
        if (at >= values.size()) break;
        // A value is used up even when the shape's lines are too short to take it, which keeps
        // later values with their own shapes.
        WriteLength(*shape, values[at++]);
    }
    values.clear();
    RefreshCloth(shapes);
}

// The setters end here. It finds each shape's controller and skips those in `done`, so shapes on
// the same garment cause one reapplication.
void RefreshCloth(const Shapes& shapes)
{
    std::vector<GarmentLink*> done;
    for (Shape2D* shape : shapes) {
        GarmentLink* controller = shape ? shape->CurrentSimulatingController() : nullptr;
        if (!controller || std::find(done.begin(), done.end(), controller) != done.end()) continue;
        controller->ReapplyLineProperties();
        done.push_back(controller);
    }
}

} // namespace LineProperties

} // namespace Sartorine
