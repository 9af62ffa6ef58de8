// ShapePropertyWidget: the property page of 2D shapes. For now only the page base; the
// property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class ShapePropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit ShapePropertyWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
