// DecorStitchWidget: the property page of decorative stitches. For now only the page
// widget; the property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class DecorStitchWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit DecorStitchWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
