// SketchWidget: the sketch panel of the main window, five buttons over a list
// of thumbnails, one per sketch layer of the document store. The list is a
// view of the store's layers, rebuilt after every change; its items know
// their layer by element id only. GUI thread only.
#pragma once

#include <QListWidget>
#include <QListWidgetItem>
#include <QWidget>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QMenu;
class QPushButton;

namespace Sartorine {

class SketchEditor;
class SketchWidget;
class Vestoria;

// One thumbnail of the sketch list: the layer's picture and element id.
class ListWidgetSketchItem : public QListWidgetItem {
public:
    ListWidgetSketchItem(QListWidget* list, const QImage& thumbnail, int id);
    void SetThumbnail(const QImage& image);
    int id = 0;
};

class SketchListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit SketchListWidget(SketchWidget* parent);
    // Makes the item's layer current, in sketch mode.
    void ActivateSketch(QListWidgetItem* item);

    // Opens a context menu at a global position and answers the chosen entry
    // (null for none); tests install one that does not block.
    using MenuPresenter = std::function<QAction*(QMenu&, const QPoint&)>;
    static MenuPresenter SetMenuPresenter(MenuPresenter presenter);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private Q_SLOTS:
    void OnRefreshSelect();

private:
    SketchWidget* panel = nullptr;
};

class SketchWidget : public QWidget {
    Q_OBJECT
public:
    explicit SketchWidget(QWidget* mainWindow);

    void RefreshSketchList();
    void UpdateThumbnail(SketchEditor* layer);
    // Ends the current layer's editing, keeps its picture and leaves no layer
    // current; the mode switches leaving sketch mode call it.
    void CompleteCurrentSketch();
    // Selects the layer's item without activating it.
    void SelectSketchItem(const SketchEditor* layer);
    // The 100 x 100 picture of the 3D window; unchanged without one.
    void GrabViewThumbnail(QImage& image);
    SketchListWidget* List() const { return sketchList; }
    // The main window when its 3D view has its scene, otherwise null.
    Vestoria* View3DWindow() const;

public Q_SLOTS:
    void OnAddSketch();
    void OnDeleteSketch();
    void OnClear();
    void UnselectAll();
    void OnComplete();
    void OnPrint();

private:
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* pushButtonNewSketch = nullptr;
    QPushButton* pushButtonDeleteSketch = nullptr;
    QPushButton* pushButtonClearSketch = nullptr;
    QPushButton* pushButtonComplete = nullptr;
    QPushButton* pushButtonPrint = nullptr;
    QWidget* mainWindow = nullptr;
    SketchListWidget* sketchList = nullptr;
};

} // namespace Sartorine
