// SelectTreeCtrl: a tree of the object browser (scene, arrangement points,
// bounding volumes) or the measure tree. For now only the widget and the
// slots the main window connects; the browsers' own code fills them.
// GUI thread only.
#pragma once

#include <QTreeWidget>

namespace Sartorine {

class SelectTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    SelectTreeCtrl(QWidget* parent, QWidget* mainWindow)
        : QTreeWidget(parent),
          mainWindow(mainWindow)
    {
    }

public Q_SLOTS:
    void OnAdd() {}
    void OnDelete() {}
    void OnSave() {}
    void OnLoad() {}
    void OnAddPan() {}
    void OnDeletePan() {}
    void OnSavePan() {}
    void OnLoadPan() {}
    void OnFitPan() {}
    void OnSaveMeasure() {}
    void OnLoadMeasure() {}
    void OnDeleteMeasure() {}
    void OnFittingMeasure() {}
    void OnTreeCtrlSortIndicatorChanged(int, Qt::SortOrder) {}

private:
    QWidget* mainWindow = nullptr;
};

} // namespace Sartorine
