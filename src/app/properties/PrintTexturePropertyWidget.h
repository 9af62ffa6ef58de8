// PrintTexturePropertyWidget: the property page of print textures. For now only the page base; the
// property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

namespace Sartorine {

class PrintTexturePropertyWidget : public PropertyEditorUtil {
public:
    explicit PrintTexturePropertyWidget(QWidget* parent) : PropertyEditorUtil(parent) {}
};

} // namespace Sartorine
