// ShapePropertyWidget: the property page of 2D shapes: the name, the total
// length of the selected outline lines, their elastic, strength, ratio and
// length, and the fold of inner shapes. Every edit is one undo step over the
// selected shapes and their mirrored twins. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

#include <vector>

namespace Sartorine {

class Element;
class Shape2D;
class STEditor;
template <class C, class T> class STCheckboxT;
template <class C, class T> class STCheckboxVT;
template <class C, class T> class STDoubleSpinboxVT;
template <class C, class T> class STEditorT;
template <class C, class T> class STSpinSliderT;
template <class C, class T> class STSpinSliderVT;

class ShapePropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit ShapePropertyWidget(QWidget* parent);

    void SetElements(const std::vector<Element*>& list) override;

    STEditorT<Element, QString>* name = nullptr;
    STEditor* lineLength = nullptr;
    STCheckboxVT<Shape2D, bool>* elastic = nullptr;
    STPropertyItem* elasticRow = nullptr;
    STSpinSliderVT<Shape2D, int>* strength = nullptr;
    STSpinSliderVT<Shape2D, int>* ratio = nullptr;
    STDoubleSpinboxVT<Shape2D, float>* length = nullptr;
    STPropertyItem* foldGroup = nullptr;
    STSpinSliderT<Shape2D, int>* foldStrength = nullptr;
    STSpinSliderT<Shape2D, int>* foldAngle = nullptr;
    STCheckboxT<Shape2D, bool>* foldRendering = nullptr;

private Q_SLOTS:
    // Every row shown anew: a length edit changes the ratios, a ratio edit
    // the length.
    void OnEditingFinished();

private:
    void SetupPage();
};

} // namespace Sartorine
