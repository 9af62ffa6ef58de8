// FabricListWidget: the object browser's fabric tab: one row
// (FabricItemWidget) per live fabric of the document, with its thumbnail and
// name, ADD and COPY above. Rows are rebuilt from the store by every Refresh
// and know their fabric by element id only (a row whose fabric is gone does
// nothing); the selection lives in the fabrics' own flags. Clicks select
// with plain, Ctrl and Shift, a drag carries the fabric's place in the
// store's list, dropped fabric files and pictures make or retexture fabrics;
// every change is one undo step. Menus and drags run through ListPresenters.
// GUI thread only.
#pragma once

#include "app/browsers/STListWidget.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace Sartorine {

class Element;
class Fabric;
class FabricListWidget;
class Vestoria;

class FabricItemWidget : public QWidget {
    Q_OBJECT
public:
    FabricItemWidget(FabricListWidget* list, Vestoria* mainWindow, int fabricElementId);

    // Null when the fabric is gone.
    Fabric* GetFabric() const;
    int Position() const { return position; }
    int FabricElementId() const { return fabricElementId; }
    void RememberSelection();
    void UpdateNameWidth();
    // Colours by the fabric's in-use, selected and selected-pattern flags.
    void ApplyState(bool inUse, bool selected, bool patternSelected);
    // As the colours last showed it.
    bool ShownSelected() const { return shownSelected; }

    QFrame* Frame() const { return form.frame; }
    QLabel* Picture() const { return form.picture; }
    QLabel* NameLabel() const { return form.nameLabel; }
    QPushButton* DeleteButton() const { return form.deleteButton; }

public Q_SLOTS:
    void OnDeleteFabric();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Select(Qt::KeyboardModifiers modifiers);

    ListRowForm form;

    FabricListWidget* list = nullptr;
    Vestoria* mainWindow = nullptr;
    int position = -1;
    int fabricElementId = 0;
    QPointF pressPosition;
    bool pressed = false;
    bool shownSelected = false;
    int shownLook = -1;
    // The selection at the last press or release, by id.
    std::vector<int> rememberedSelection;
};

class FabricListWidget : public QWidget {
    Q_OBJECT
public:
    FabricListWidget(QWidget* parent, Vestoria* mainWindow);

    void Refresh();
    void UpdateItems();
    void RefreshNames();
    void RefreshName(const Fabric* fabric);
    void RefreshThumbnails();
    void RefreshThumbnail(const Fabric* fabric);
    // The row's fabric; null outside the list or when it is gone.
    Fabric* FabricAt(int position) const;
    // -1 for a fabric without a row.
    int IndexOfFabric(const Fabric* fabric) const;
    // UpdateItems, then the selected fabrics in row order.
    std::vector<Element*> GetSelectedFabrics();
    void DeleteSelectedUnusedFabrics();

    int RowCount() const { return int(rows.size()); }
    FabricItemWidget* Row(int position) const;
    // Where a Shift click's range starts; -1 for none.
    int Anchor() const { return anchor; }
    void SetAnchor(int position) { anchor = position; }
    QPushButton* AddButton() const { return addButton; }
    QPushButton* CopyButton() const { return copyButton; }
    QWidget* Container() const { return container; }
    // In the placement-on-fabric mode the list takes no drops and adds
    // nothing.
    bool InPlacementMode() const;

public Q_SLOTS:
    void OnAddFabric();
    void OnCopyFabric();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void UpdateCopyButton();
    void MarkHighlightedFabrics();
    void UpdateMaximumWidth();
    void UpdateItemWidths();

    QPushButton* addButton = nullptr;
    QPushButton* copyButton = nullptr;
    QWidget* contents = nullptr;
    QVBoxLayout* listLayout = nullptr;

    QWidget* container = nullptr;
    Vestoria* mainWindow = nullptr;
    int anchor = -1;
    std::vector<FabricItemWidget*> rows;
};

} // namespace Sartorine
