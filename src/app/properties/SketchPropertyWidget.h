// SketchPropertyWidget: the property page of sketches. For now only the page
// widget; the property pages' own code fills it. GUI thread only.
#pragma once

#include <QWidget>

namespace Sartorine {

class SketchPropertyWidget : public QWidget {
    Q_OBJECT
public:
    explicit SketchPropertyWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
