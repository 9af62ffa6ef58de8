// PatternPropertyWidget: the property page of patterns and the 2D shapes in
// them: the name, the fold of internal shapes, the selected outline lines'
// total length and elastic values, the pattern's simulation values, its fabric and grain, its
// arrangement on the avatar and its mesh. Every row writes all selected
// objects (and their mirrored twins) as one undo step. The main window shows
// or hides the "Particle Distance (mm)" row by its mode. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

#include <vector>

namespace Sartorine {

class ArrangementPropertyWidget;
class Element;
class FabricSelectorWidget;
class Pattern;
class Shape2D;
class STEditor;
template <class C, class T> class STCheckboxT;
template <class C, class T> class STCheckboxVT;
template <class C, class T> class STDoubleSpinboxVT;
template <class C, class T> class STSpinSliderVT;
template <class C, class T> class STComboBoxT;
template <class C, class T> class STDoubleSpinboxT;
template <class C, class T> class STDoubleSpinSliderT;
template <class C, class T> class STEditorT;
template <class C, class T> class STSpinboxT;
template <class C, class T> class STSpinSliderT;

class PatternPropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit PatternPropertyWidget(QWidget* parent);

    void SetElements(const std::vector<Element*>& list) override;
    FabricSelectorWidget* FabricSelector() const { return fabricSelector; }
    ArrangementPropertyWidget* ArrangementPage() const { return arrangementPage; }
    // The main window's switch of the "Particle Distance (mm)" row: a row
    // switched off stays hidden whatever the selection.
    void SetParticleDistanceVisible(bool visible);
    bool IsParticleDistanceVisible() const { return particleDistanceVisible; }
    STPropertyItem* ParticleDistanceItem() const { return particleDistanceItem; }

    STEditorT<Element, QString>* name = nullptr;
    STSpinSliderT<Shape2D, int>* foldStrength = nullptr;
    STSpinSliderT<Shape2D, int>* foldAngle = nullptr;
    STCheckboxT<Shape2D, bool>* foldRendering = nullptr;
    STEditor* lineLength = nullptr;
    STCheckboxVT<Shape2D, bool>* elastic = nullptr;
    STSpinSliderVT<Shape2D, int>* strength = nullptr;
    STSpinSliderVT<Shape2D, int>* ratio = nullptr;
    STDoubleSpinboxVT<Shape2D, float>* length = nullptr;
    STPropertyItem* elasticRow = nullptr;
    STDoubleSpinboxT<Pattern, float>* particleDistance = nullptr;
    STSpinboxT<Pattern, int>* layer = nullptr;
    STDoubleSpinboxT<Pattern, float>* shrinkageWeft = nullptr;
    STDoubleSpinboxT<Pattern, float>* shrinkageWarp = nullptr;
    STDoubleSpinboxT<Pattern, float>* simulationThickness = nullptr;
    STDoubleSpinboxT<Pattern, float>* renderingThickness = nullptr;
    STDoubleSpinSliderT<Pattern, float>* pressure = nullptr;
    STDoubleSpinboxT<Pattern, float>* grainDirection = nullptr;
    STComboBoxT<Pattern, int>* meshType = nullptr;
    STEditorT<Pattern, QString>* faceCount = nullptr;
    STEditorT<Pattern, QString>* vertexCount = nullptr;

    STPropertyItem* foldGroup = nullptr;
    STPropertyItem* selectedLineGroup = nullptr;
    STPropertyItem* simulationGroup = nullptr;
    STPropertyItem* fabricGroup = nullptr;
    STPropertyItem* arrangementGroup = nullptr;
    STPropertyItem* miscGroup = nullptr;

private:
    // Every row shown anew: a length edit changes the ratios, a ratio edit
    // the lengths.
    void OnEditingFinished();

    ArrangementPropertyWidget* arrangementPage = nullptr;
    FabricSelectorWidget* fabricSelector = nullptr;
    STPropertyItem* particleDistanceItem = nullptr;
    bool particleDistanceVisible = true;
};

} // namespace Sartorine
