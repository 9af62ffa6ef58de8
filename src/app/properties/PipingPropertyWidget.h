// PipingPropertyWidget: the property page of pipings. For now only the page base; the
// property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

namespace Sartorine {

class PipingPropertyWidget : public PropertyEditorUtil {
public:
    explicit PipingPropertyWidget(QWidget* parent) : PropertyEditorUtil(parent) {}
};

} // namespace Sartorine
