// SewingStylePropertyWidget: the property page of sewing styles. For now only the page
// widget; the property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

namespace Sartorine {

class SewingStylePropertyWidget : public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit SewingStylePropertyWidget(QWidget* parent) : PropertyEditorUtil(parent) {}
};

} // namespace Sartorine
