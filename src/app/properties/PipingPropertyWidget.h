// PipingPropertyWidget: the property page of pipings. For now only the page base; the
// property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class PipingPropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit PipingPropertyWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
