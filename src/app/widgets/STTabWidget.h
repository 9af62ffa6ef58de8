// STTabWidget: a one-page tab container in which the property pages show a
// page under a tab. It owns its tab widget through the widget tree. GUI
// thread only.
#pragma once

#include <QWidget>

#include <vector>

class QTabWidget;
class QVBoxLayout;

namespace Sartorine {

class Element;

class STTabWidget : public QWidget {
public:
    // Without a parent; a given page becomes the tab titled title.
    explicit STTabWidget(QWidget* page = nullptr, const QString& title = QString());

    QTabWidget* TabWidget() const { return tabWidget; }
    // The widget the tab pages sit in: a page built in it is not moved (and
    // restyled whole) when it becomes a tab.
    QWidget* PageParent() const;
    // Every tab page that is a property page gets the list, in tab order.
    void SetElements(const std::vector<Element*>& elements);

private:
    QTabWidget* tabWidget = nullptr;
    QVBoxLayout* baseLayout = nullptr;
};

} // namespace Sartorine
