// ArrangementPropertyWidget: the "Arrangement" part of the pattern page,
// which places the selected patterns around the avatar: the arrangement point
// they copy, and, while the first of them has a point, its shape style, the
// group's mean position and offset (all moved by one amount, their spread
// kept) and the orientation. Every edit is one undo step on every selected
// pattern (the twins too, except for the group rows); the steps keep the
// patterns' own values, so undo puts them back exactly. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

#include <vector>

namespace Sartorine {

class Pattern;
class PatternList;
class STPropertyItem;
class STSubPropertyItemT;
template <class C, class T> class STComboBoxT;
template <class C, class T> class STSpinSlider;
template <class C, class T> class STSpinSliderT;
template <class L, class T> class STSpinSliderListT;

class ArrangementPropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit ArrangementPropertyWidget(QWidget* parent);
    ~ArrangementPropertyWidget() override;

    void SetElements(const std::vector<Element*>& elements) override;

    STComboBoxT<Pattern, int>* pointName = nullptr;
    STComboBoxT<Pattern, int>* shapeStyle = nullptr;
    STSpinSliderListT<PatternList, int>* positionX = nullptr;
    STSpinSliderListT<PatternList, int>* positionY = nullptr;
    STSpinSliderListT<PatternList, int>* offset = nullptr;
    STSpinSliderT<Pattern, int>* orientation = nullptr;

    const std::vector<STPropertyItem*>& DependentRows() const { return dependentRows; }

private:
    void SetupUi();

    std::vector<STSubPropertyItemT*> listRows;
    std::vector<STPropertyItem*> dependentRows;
};

} // namespace Sartorine
