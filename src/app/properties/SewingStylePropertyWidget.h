// SewingStylePropertyWidget: the property page of sewing styles. For now only the page
// widget; the property pages' own code fills it. GUI thread only.
#pragma once

#include <QWidget>

namespace Sartorine {

class SewingStylePropertyWidget : public QWidget {
    Q_OBJECT
public:
    explicit SewingStylePropertyWidget(QWidget* parent) : QWidget(parent) {}
};

} // namespace Sartorine
