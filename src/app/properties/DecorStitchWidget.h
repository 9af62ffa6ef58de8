// DecorStitchWidget: the property page of decorative stitches. For now only the page
// widget; the property pages' own code fills it. GUI thread only.
#pragma once

#include <QWidget>

namespace Sartorine {

class DecorStitchWidget : public QWidget {
    Q_OBJECT
public:
    explicit DecorStitchWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
