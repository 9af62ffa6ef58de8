/*
 * Builds the pattern page as folding groups of rows and refills them whenever the selection
 * changes. Registered rows get the kept selection in one loop in SetElements, while the line
 * length text, the fabric selector and the arrangement page are filled there by hand. The same
 * method then shows or hides groups by whether the selection holds patterns or 2D shapes.
 * Finishing a length or ratio edit runs SetElements again over the page's own list. The particle
 * distance row has a separate visibility flag, which the refill loop respects.
 */
#include "app/properties/PatternPropertyWidget.h"

#include "app/properties/ArrangementPropertyWidget.h"
#include "app/properties/FabricSelectorWidget.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinSlider.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/STSpinSlider.h"
#include "app/properties/STSpinbox.h"
#include "app/properties/ShapeRowValues.h"
#include "app/widgets/STEditor.h"
#include "app/widgets/STPropertyItem.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/curves/Line.h"
#include "pattern/shapes/Shape2D.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <limits>

namespace Sartorine {

namespace {

// The translation context is named outright: the class declares no Q_OBJECT, so its own tr() would
// look the texts up under QWidget, and the free helpers here have no tr() at all.
QString PatternPageText(const char* text) { return QCoreApplication::translate("PatternPropertyWidget", text); }

// Put together anew on each call because the unit comes from the library at that moment; with the
// unit "mm" and no translation it gives "Length (mm)".
QString LengthLabel() { return PatternPageText("Length") + QStringLiteral(" (") + gLibrary.GetUnitName() + QStringLiteral(")"); }

// "Mesh Type": the choice marks every pattern selected in the pattern
// editor for the next mesh build; the step keeps each one's own mark.
class PatternMeshTypeRow : public STComboBoxT<Pattern, int> {
public:
    PatternMeshTypeRow(const QString& text, QWidget* parent)
        : STComboBoxT<Pattern, int>(&Mesh2D::SetQuadModeOfSelected, &Mesh2D::IsQuadMesh,
                                    &Mesh2D::GetMeshTypeNames, text, parent, 7)
    {
    }

    // Reads every target's old mark, then writes the new one to all, then records one undo step
    // holding the old marks. The row stays disconnected from the emit until the views are redrawn,
    // so signals raised on the way do not come back in as another choice.
    void OnCurrentIndexChanged(int index) override
    {
        // Qt reports -1 when a combo box has no current entry; that is not a choice, so nothing is
        // written.
        if (index < 0) return;
        SetConnected(false);
        Q_EMIT STCurrentIndexChanged(index);
        PatternEditor* editor = gLibrary.GetPatternEditor();
        // The targets come from the editor's selection, not from the page's list; without an
        // editor the list stays empty and both loops do nothing.
        std::vector<Pattern*> targets;
        if (editor) editor->AppendSelectedPatterns(targets);
        std::vector<int> before;
        before.reserve(targets.size());
        bool changed = false;
        for (Pattern* p : targets) {
            before.push_back(p->GetMeshBuildType());
            // Any non-zero index counts as mark 1. With old marks 0 and 1 and index 1, the first
            // pattern differs and a step is due; with 1 and 1 nothing differs and no step is
            // recorded, though the setter below still runs.
            changed = changed || before.back() != (index != 0 ? 1 : 0);
        }
        for (Pattern* p : targets) p->SetMeshType(index);
        // A change can only be found among targets the editor supplied, so the editor is not null
        // here. The old marks are moved into the step, so they must not be read after this.
        if (changed && recordUndo)
            editor->AddUndo(new UnReSetParameter<Pattern, int>(
                editor, targets, std::move(before), static_cast<int (Pattern::*)() const>(&Mesh2D::GetMeshBuildType),
                &Mesh2D::SetMeshType, updateLevel));
        RedrawViews();
        SetConnected(true);
    }
};

STDoubleSpinboxT<Pattern, float>* PatternPageRealRow(void (Pattern::*setter)(float), float (Pattern::*getter)() const,
                                         const char* label, bool zeroAllowed, int decimals, double minimum,
                                         double maximum, QWidget* parent)
{
    auto* row = new STDoubleSpinboxT<Pattern, float>(setter, getter, zeroAllowed, PatternPageText(label), parent);
    // The object name is the untranslated label, so a lookup by name works in every language.
    row->setObjectName(QLatin1String(label));
    // Changing decimals or range can round or clamp the value and signal it, so the row is
    // disconnected while its box is set up.
    row->SetConnected(false);
    row->doubleSpinBox->setDecimals(decimals);
    row->doubleSpinBox->setRange(minimum, maximum);
    row->SetConnected(true);
    return row;
}

} // namespace

// The order of the calls is the order of the rows on the page. The last argument of the Add calls
// tells whether the row is registered, that is, whether the loop in SetElements hands it the
// selection.
PatternPropertyWidget::PatternPropertyWidget(QWidget* parent) : QWidget(parent)
{
    SetupPageUi(this, PatternPageText("PatternProperty"), true);
    setWindowFlags(Qt::FramelessWindowHint);

    name = new STEditorT<Element, QString>(&Element::SetName, &Element::GetName, PatternPageText("Name"), this);
    AddPropertyItem(name, baseLayout, true);

    foldGroup = AddGroup(PatternPageText("Fold"));
    foldStrength = new STSpinSliderT<Shape2D, int>(&Shape2D::SetFoldStrengthUi, &Shape2D::GetFoldStrengthUi,
                                                   PatternPageText("Fold Strength"), this);
    foldStrength->setObjectName(QStringLiteral("Fold Strength"));
    foldStrength->SetRange(0, 100);
    foldStrength->valueCollector = &ShapeRowValues::FoldStrength;
    AddSubPropertyItem(foldGroup, foldStrength, true);
    foldAngle = new STSpinSliderT<Shape2D, int>(&Shape2D::SetFoldAngleUi, &Shape2D::GetFoldAngleUi,
                                                PatternPageText("Fold Angle"), this);
    foldAngle->setObjectName(QStringLiteral("Fold Angle"));
    foldAngle->SetRange(0, 360);
    foldAngle->valueCollector = &ShapeRowValues::FoldAngle;
    AddSubPropertyItem(foldGroup, foldAngle, true);
    foldRendering = new STCheckboxT<Shape2D, bool>(&Shape2D::SetFoldRendering,
                                                   &Shape2D::GetFoldRendering, PatternPageText("Fold Rendering"),
                                                   this);
    AddSubPropertyItem(foldGroup, foldRendering, true);

    selectedLineGroup = AddGroup(PatternPageText("Selected Line"));
    lineLength = new STEditor(PatternPageText("Line Length"), this);
    lineLength->setObjectName(QStringLiteral("Line Length"));
    lineLength->SetReadOnly(true);
    lineLength->lineEdit->setStyleSheet(QStringLiteral("color: %1;").arg(QStringLiteral("#FFC44C")));
    // Not registered: this is a plain read-only editor with no getter bound to it, so SetElements
    // writes its text itself.
    AddSubPropertyItem(selectedLineGroup, lineLength, false);
    elastic = new STCheckboxVT<Shape2D, bool>(&Shape2D::GetSelectedLineElastic, &Shape2D::SetSelectedLineElastic,
                                              &Shape2D::SetSelectedLineElasticValues, PatternPageText("Elastic"),
                                              this);
    elastic->valueCollector = &ShapeRowValues::LineElastic;
    // The returned item is kept as the parent of the strength, ratio and length rows, which nest
    // under Elastic rather than directly under the group.
    elasticRow = AddSubPropertyItem(selectedLineGroup, elastic, true);
    strength = new STSpinSliderVT<Shape2D, int>(&Shape2D::GetSelectedLineStrength,
                                                &Shape2D::SetSelectedLineStrength,
                                                &Shape2D::SetSelectedLineStrengthValues, PatternPageText("Strength"),
                                                this);
    strength->setObjectName(QStringLiteral("Strength"));
    strength->SetRange(1, 100);
    strength->valueCollector = &ShapeRowValues::LineStrength;
    AddSubPropertyItem(elasticRow, strength, true);
    ratio = new STSpinSliderVT<Shape2D, int>(&Shape2D::GetSelectedLineRatio, &Shape2D::SetSelectedLineRatio,
                                             &Shape2D::SetSelectedLineRatioValues, PatternPageText("Ratio"), this);
    ratio->setObjectName(QStringLiteral("Ratio"));
    ratio->SetRange(0, 200);
    ratio->valueCollector = &ShapeRowValues::LineRatio;
    ratio->lineRatio = true;
    AddSubPropertyItem(elasticRow, ratio, true);
    length = new STDoubleSpinboxVT<Shape2D, float>(&Shape2D::GetSelectedLineLength, &Shape2D::SetSelectedLineLength,
                                                   &Shape2D::SetSelectedLineLengthValues, LengthLabel(), this);
    length->setObjectName(QStringLiteral("Length"));
    length->SetConnected(false);
    // The setter takes a float, so the upper bound is the largest float; a length cannot go below
    // zero.
    length->doubleSpinBox->setRange(0.0, double(std::numeric_limits<float>::max()));
    length->SetConnected(true);
    AddSubPropertyItem(elasticRow, length, true);
    // Length and ratio describe the same lines, so finishing either refills the page. The two rows
    // are listened to through different signals: stEditingFinished for the length, editingFinished
    // for the ratio.
    QObject::connect(length, &STPropertyWidget::stEditingFinished, this, [this] { OnEditingFinished(); });
    QObject::connect(ratio, &STPropertyWidget::editingFinished, this, [this] { OnEditingFinished(); });

    simulationGroup = AddGroup(PatternPageText("Simulation Property"));
    particleDistance = PatternPageRealRow(&Pattern::SetParticleDistance, &Pattern::GetParticleDistance,
                               "Particle Distance (mm)", false, 1, 1.0, 700.0, this);
    particleDistance->updateLevel = 7;
    // The item around the row is kept so that SetParticleDistanceVisible can hide the whole row,
    // not just the editor in it.
    particleDistanceItem = AddSubPropertyItem(simulationGroup, particleDistance, true);
    layer = new STSpinboxT<Pattern, int>(&Pattern::SetLayer, &Pattern::GetLayer, PatternPageText("Layer"), this);
    layer->setObjectName(QStringLiteral("Layer"));
    AddSubPropertyItem(simulationGroup, layer, true);
    shrinkageWeft = PatternPageRealRow(&Pattern::SetShrinkageWeft, &Pattern::GetShrinkageWeft, "Shrinkage Weft", true, 2, 0.01,
                            10.0, this);
    AddSubPropertyItem(simulationGroup, shrinkageWeft, true);
    shrinkageWarp = PatternPageRealRow(&Pattern::SetShrinkageWarp, &Pattern::GetShrinkageWarp, "Shrinkage Warp", true, 2, 0.01,
                            10.0, this);
    AddSubPropertyItem(simulationGroup, shrinkageWarp, true);
    const double most = double(std::numeric_limits<float>::max());
    // The values are millimetres whatever the display unit: so is the least.
    simulationThickness = PatternPageRealRow(&Pattern::SetSimulationThickness, &Pattern::GetSimulationThickness,
                                  "Thickness - Simulation (mm)", true, 2, 0.1, most, this);
    AddSubPropertyItem(simulationGroup, simulationThickness, true);
    renderingThickness = PatternPageRealRow(&Pattern::SetRenderingThickness, &Pattern::GetRenderingThickness,
                                 "Thickness - Rendering (mm)", true, 2, 0.1, most, this);
    AddSubPropertyItem(simulationGroup, renderingThickness, true);
    pressure = new STDoubleSpinSliderT<Pattern, float>(&Pattern::GetPressure, &Pattern::SetPressure,
                                                       PatternPageText("Pressure"), QString(), this, 12);
    pressure->setObjectName(QStringLiteral("Pressure"));
    pressure->SetDecimals(2);
    pressure->SetConnected(false);
    // Slider and spin box show one value, so both get the same range of -100 to 100; a narrower
    // one would clamp what the other can set.
    pressure->hSlider->setRange(-100, 100);
    pressure->hSlider->setPageStep(20);
    pressure->spinBox->setRange(-100, 100);
    pressure->SetConnected(true);
    AddSubPropertyItem(simulationGroup, pressure, true);

    fabricGroup = AddGroup(PatternPageText("Fabric"));
    // Not a registered row: the page hands it the selection itself.
    fabricSelector = new FabricSelectorWidget(this);
    AddSubPropertyItem(fabricGroup, fabricSelector, false);
    grainDirection = PatternPageRealRow(&Pattern::SetGrainDirection, &Pattern::GetGrainDirection, "Grain Direction", true, 2,
                             -360.0, 360.0, this);
    AddSubPropertyItem(fabricGroup, grainDirection, true);

    arrangementGroup = AddGroup(PatternPageText("Arrangement"));
    // Built in its group's box: moved there built, it would be restyled whole.
    arrangementPage = new ArrangementPropertyWidget(arrangementGroup->SubParent());
    arrangementGroup->AddSubWidget(arrangementPage);

    miscGroup = AddGroup(PatternPageText("Misc."));
    meshType = new PatternMeshTypeRow(PatternPageText("Mesh Type"), this);
    meshType->setObjectName(QStringLiteral("Mesh Type"));
    AddSubPropertyItem(miscGroup, meshType, true);
    // Bound to a getter only, so there is nothing to write; it is still registered, so the count
    // is read again with each selection. The vertex count works the same way.
    faceCount = new STEditorT<Pattern, QString>(&Pattern::GetFaceCountText, PatternPageText("Face Count"), this);
    faceCount->SetReadOnly(true);
    AddSubPropertyItem(miscGroup, faceCount, true);
    vertexCount =
        new STEditorT<Pattern, QString>(&Pattern::GetVertexCountText, PatternPageText("Vertex Count"), this);
    vertexCount->SetReadOnly(true);
    AddSubPropertyItem(miscGroup, vertexCount, true);

    for (STPropertyItem* group : {foldGroup, selectedLineGroup, simulationGroup, fabricGroup, arrangementGroup})
        group->ShowSubItem(true);
    // The mesh group starts folded, unlike the five groups above.
    miscGroup->ShowSubItem(false);
    AddSpacer(baseLayout);
}

// KeepShownElements returns the element that leads the page, or null, in which case all rows are
// left as they were. From there on the page's own list is used, not the argument.
void PatternPropertyWidget::SetElements(const std::vector<Element*>& list)
{
    Element* first = KeepShownElements(this, list);
    if (!first) return;
    for (STSubPropertyItemT* row : registered) {
        // A row the main window switched off stays hidden.
        if (row == particleDistance && !particleDistanceVisible) continue;
        row->SetElements(elements);
    }
    lineLength->SetTextSilently(GetSelectedLinesLengthText(elements));
    // The display unit may have changed since the last fill.
    length->label->setText(LengthLabel());
    fabricSelector->SetElements(elements);
    // One pattern or one 2D shape anywhere in the list is enough to show its groups. For a shape
    // followed by a pattern, the first pass sets the shape flag and the second the pattern flag,
    // so both sets appear; for a shape alone, the four pattern groups are hidden. A null entry is
    // passed over: the cast yields null and the kind is read only after a check.
    bool anyPattern = dynamic_cast<Pattern*>(first) != nullptr;
    bool anyFoldShape = false;
    for (Element* element : elements) {
        anyPattern = anyPattern || dynamic_cast<Pattern*>(element);
        anyFoldShape = anyFoldShape || (element && element->kind == KindShape2D);
    }
    for (STPropertyItem* group : {fabricGroup, arrangementGroup, simulationGroup, miscGroup})
        group->setVisible(anyPattern);
    // Without a pattern the arrangement page is not refilled; it keeps its former list while its
    // group is hidden.
    if (anyPattern) arrangementPage->SetElements(elements);
    foldGroup->setVisible(anyFoldShape);
}

void PatternPropertyWidget::OnEditingFinished()
{
    // A local copy, because SetElements renews the page's list and must not be reading its
    // argument from that same list.
    const std::vector<Element*> kept = PageElements();
    SetElements(kept);
}

// The flag is stored first, since later calls of SetElements consult it. While the row is off they
// skip it, so it may still hold an older selection; switching it on therefore hands it the current
// one, and switching it off needs no refill.
void PatternPropertyWidget::SetParticleDistanceVisible(bool visible)
{
    particleDistanceVisible = visible;
    particleDistanceItem->setVisible(visible);
    // The page's list may hold a pattern freed since it was shown (a New,
    // a replacing open): only the live ones go on.
    const std::vector<Element*> live = PageElements();
    if (visible && !live.empty()) particleDistance->SetElements(live);
}

} // namespace Sartorine
