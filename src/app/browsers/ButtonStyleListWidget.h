// ButtonStyleListWidget: the object browser's list of button head (head
// flag set) or button hole styles: ADD and COPY over one row
// (ButtonStyleItemWidget) per style of the store's shown list, each a check
// box, the thumbnail and the name. Checking a head row makes its style the
// current head style. Rows know their style by element id only and are made
// again by every RefreshItems. GUI thread only.
#pragma once

#include "app/browsers/STListWidget.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace Sartorine {

class ButtonStyleBase;
class ButtonStyleListWidget;
class Vestoria;

class ButtonStyleItemWidget : public QWidget {
    Q_OBJECT
public:
    ButtonStyleItemWidget(ButtonStyleListWidget* list, Vestoria* mainWindow, int styleId);

    // Null when the style is gone.
    ButtonStyleBase* GetStyle() const;
    int Index() const { return index; }
    void FitNameWidth();
    QCheckBox* CheckBox() const { return checkBox; }
    QLabel* NameLabel() const { return form.nameLabel; }

public Q_SLOTS:
    void OnDelete();
    void OnCheck();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void contextMenuEvent(QContextMenuEvent*) override {}
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent*) override {}

private:
    ListRowForm form;
    QCheckBox* checkBox = nullptr;

    ButtonStyleListWidget* list = nullptr;
    Vestoria* mainWindow = nullptr;
    int styleId = 0;
    int index = 0;
};

class ButtonStyleListWidget : public QWidget {
    Q_OBJECT
public:
    ButtonStyleListWidget(QWidget* owner, Vestoria* mainWindow, bool heads);

    bool IsHeadList() const { return heads; }
    void RefreshItems();
    // The styles of the rows that exist and are selected, in row order.
    std::vector<ButtonStyleBase*> CollectSelectedStyles() const;
    void OnItemChecked(ButtonStyleItemWidget* row);
    void FitToOwnerWidth();

    int RowCount() const { return int(rows.size()); }
    ButtonStyleItemWidget* Row(int position) const;
    QPushButton* AddButton() const { return addButton; }
    QPushButton* CopyButton() const { return copyButton; }

public Q_SLOTS:
    void OnAdd();
    // Button styles are not copied.
    void OnCopy() {}

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent*) override {}

private:
    QPushButton* addButton = nullptr;
    QPushButton* copyButton = nullptr;
    QWidget* contents = nullptr;
    QVBoxLayout* listLayout = nullptr;
    std::vector<ButtonStyleItemWidget*> rows;
    QWidget* owner = nullptr;
    Vestoria* mainWindow = nullptr;
    bool heads = true;
};

} // namespace Sartorine
