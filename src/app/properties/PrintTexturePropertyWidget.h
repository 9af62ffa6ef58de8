// PrintTexturePropertyWidget: the property page of print textures. For now only the page base; the
// property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class PrintTexturePropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit PrintTexturePropertyWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
