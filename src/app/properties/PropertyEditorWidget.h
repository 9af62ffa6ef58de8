// PropertyEditorWidget: the property page of general elements (lights, seams, measures,
// arrangements). For now only the page base; the property pages' own code fills it. GUI thread
// only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

namespace Sartorine {

class PropertyEditorWidget : public PropertyEditorUtil {
public:
    explicit PropertyEditorWidget(QWidget* parent) : PropertyEditorUtil(parent) {}
};

} // namespace Sartorine
