// FabricPropertyWidget: the property page of fabrics, laid out by the page
// builder; its rows come with the fabric page's own code. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class FabricPropertyWidget : public QWidget, public PropertyEditorUtil {
public:
    explicit FabricPropertyWidget(QWidget* parent) : QWidget(parent)
    {
        SetupPageUi(this, tr("FabricProperty"), true);
        AddSpacer(BaseLayout());
    }
};

} // namespace Sartorine
