// PropertyEditorWidget: the property page of general elements (lights, seams, measures,
// arrangements). For now only the page base; the property pages' own code fills it. GUI thread
// only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class PropertyEditorWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit PropertyEditorWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
