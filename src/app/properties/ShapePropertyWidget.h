// ShapePropertyWidget: the property page of 2D shapes. For now only the page base; the
// property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

namespace Sartorine {

class ShapePropertyWidget : public PropertyEditorUtil {
public:
    explicit ShapePropertyWidget(QWidget* parent) : PropertyEditorUtil(parent) {}
};

} // namespace Sartorine
