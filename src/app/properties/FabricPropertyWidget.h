// FabricPropertyWidget: the property page of fabrics. For now only the page base; the
// property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

namespace Sartorine {

class FabricPropertyWidget : public PropertyEditorUtil {
public:
    explicit FabricPropertyWidget(QWidget* parent) : PropertyEditorUtil(parent) {}
};

} // namespace Sartorine
