// PipingPropertyWidget: the property page of pipings: the name, the line
// length (read only), the cord's width and the strip's particle distance,
// the hide switch, the strips' fabric and its opacity. Every edit is one
// undo step over the selected pipings. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class FabricSelectorWidget;
class Piping;
class STEditor;
template <class C, class T> class STCheckboxT;
template <class C, class T> class STDoubleSpinboxT;
template <class C, class T> class STEditorT;
template <class C, class T> class STSpinSliderT;

class PipingPropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit PipingPropertyWidget(QWidget* parent);

    void SetElements(const std::vector<Element*>& list) override;

    STEditorT<Element, QString>* name = nullptr;
    STEditor* lineLength = nullptr;
    STDoubleSpinboxT<Piping, float>* width = nullptr;
    STDoubleSpinboxT<Piping, float>* particleDistance = nullptr;
    STCheckboxT<Piping, bool>* hide = nullptr;
    FabricSelectorWidget* fabricSelector = nullptr;
    STSpinSliderT<Piping, int>* opacity = nullptr;
};

} // namespace Sartorine
