// STElementListWidgetT: a list of the document's elements of one type (the
// sewing styles), over the store's list of them, which it does not own. For
// now only the widget; the browsers' own code fills it. GUI thread only.
#pragma once

#include <QListWidget>

namespace Sartorine {

template <typename ElementType, typename Store> class STElementListWidgetT : public QListWidget {
public:
    STElementListWidgetT(QWidget* parent, QWidget* mainWindow, Store* store)
        : QListWidget(parent),
          mainWindow(mainWindow),
          store(store)
    {
    }
    Store* GetStore() const { return store; }

private:
    QWidget* mainWindow = nullptr;
    Store* store = nullptr;
};

} // namespace Sartorine
