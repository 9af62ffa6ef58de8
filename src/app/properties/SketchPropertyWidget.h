// SketchPropertyWidget: the property page of sketches. For now only the page
// widget; the property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class SketchPropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit SketchPropertyWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
