// STTabWidget: a one-page tab container in which the property pages show a
// page under a tab. It owns its tab widget through the widget tree. GUI
// thread only.
#pragma once

#include <QWidget>

class QTabWidget;
class QVBoxLayout;

namespace Sartorine {

class STTabWidget : public QWidget {
public:
    // Without a parent; a given page becomes the tab titled title.
    explicit STTabWidget(QWidget* page = nullptr, const QString& title = QString());

    QTabWidget* TabWidget() const { return tabWidget; }

private:
    QTabWidget* tabWidget = nullptr;
    QVBoxLayout* baseLayout = nullptr;
};

} // namespace Sartorine
