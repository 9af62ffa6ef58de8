// SewingStylePropertyWidget: the property page of sewing styles. For now only the page
// widget; the property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class SewingStylePropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    explicit SewingStylePropertyWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
