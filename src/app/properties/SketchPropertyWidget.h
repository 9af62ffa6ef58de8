// SketchPropertyWidget: the property page of sketch mode: the id, name and
// (for a mesh) primitive type of the selected elements, and the stroke of
// sketch shapes: thickness, colour and line type. Every stroke edit is one
// undo step over the shapes and their mirrored twins; nothing is recorded
// without a shape. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

#include <vector>

namespace Sartorine {

class Element;
class MatMesh;
class Shape2D;
class STPropertyItem;
template <class C, class T> class STComboBoxT;
template <class C, class T> class STDoubleSpinboxT;
template <class C, class T> class STEditColorT;
template <class C, class T> class STEditorT;

class SketchPropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit SketchPropertyWidget(QWidget* parent);

    void SetElements(const std::vector<Element*>& list) override;

    STPropertyItem* basicInfoGroup = nullptr;
    STEditorT<Element, QString>* id = nullptr;
    STEditorT<Element, QString>* name = nullptr;
    STEditorT<MatMesh, QString>* type = nullptr;
    STPropertyItem* strokeGroup = nullptr;
    STDoubleSpinboxT<Shape2D, float>* thickness = nullptr;
    STEditColorT<Shape2D, QColor>* color = nullptr;
    STComboBoxT<Shape2D, int>* lineType = nullptr;

private:
    void SetupPage();
    // The thickness range in the display unit of the moment: 1 mm, what the
    // stroke keeps at least, to 10 mm.
    void SetThicknessRange();
};

} // namespace Sartorine
