// StitchPropertyWidget: the property page of topstitches. For now only the page
// widget; the property pages' own code fills it. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QWidget>

namespace Sartorine {

class StitchPropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    StitchPropertyWidget(QWidget* parent, int first, int second)
        : QWidget(parent),
          first(first),
          second(second)
    {
    }
    int First() const { return first; }
    int Second() const { return second; }

private:
    int first = 0;
    int second = 0;
};

} // namespace Sartorine
