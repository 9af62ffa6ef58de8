// AvatarPropertyWidget: the property page of scene nodes and render shapes. For now only the page
// base; the property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class AvatarPropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit AvatarPropertyWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
