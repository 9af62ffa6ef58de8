// AvatarPropertyWidget: the property page of scene nodes and render shapes. For now only the page
// base; the property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

namespace Sartorine {

class AvatarPropertyWidget : public PropertyEditorUtil {
public:
    explicit AvatarPropertyWidget(QWidget* parent) : PropertyEditorUtil(parent) {}
};

} // namespace Sartorine
