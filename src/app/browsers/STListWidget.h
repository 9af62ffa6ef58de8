// STListWidget: the program's list of named entries (the sewing styles):
// ADD and COPY over a scrolling column of rows, each row a fix box, a
// picture, the name and a delete button. The list owns no data: it asks its
// second base, STListWidgetInterface, for what it shows and hands it every
// user action. Entries are known by the model's entry key; rows by their
// position, the two differing as soon as an entry is hidden. Menus and drags
// run through ListPresenters. GUI thread only.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QCheckBox;
class QDropEvent;
class QFrame;
class QImage;
class QMargins;
class QSize;
class QLabel;
class QPixmap;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QHBoxLayout;
class QVBoxLayout;

namespace Sartorine {

class Element;
class Vestoria;

// The list's form (also the fabric list's): ADD and COPY over a line and
// a scroll area whose contents hold the rows' layout.
struct ListForm {
    QPushButton* addButton = nullptr;
    QPushButton* copyButton = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* contents = nullptr;
    QVBoxLayout* listLayout = nullptr;
    // Texts translated in the context; frame and rows' layout named.
    static ListForm Build(QWidget* owner, const char* context, const char* frameName,
                          const char* listName);
};
// A row's form: the named frame over the separator line "line" in the
// row's grid, and in the frame's row layout "horizontalLayout" (margins 5
// left and right) the leading widgets the caller adds, the picture
// "textureImage", a 10-pixel spacer, the name label, another spacer and
// the holder "widget" of the delete button "pushButtonDelete".
struct ListRowForm {
    QFrame* frame = nullptr;
    QHBoxLayout* rowLayout = nullptr;
    QLabel* picture = nullptr;
    QSpacerItem* spacerBefore = nullptr;
    QLabel* nameLabel = nullptr;
    QSpacerItem* spacerAfter = nullptr;
    QWidget* deleteHolder = nullptr;
    QPushButton* deleteButton = nullptr;
    // The grid and the frame; gridMargins and columnMargins those of the
    // row's grid and of the frame's column.
    static ListRowForm Begin(QWidget* row, const char* frameName, const QMargins& gridMargins,
                             const QMargins& columnMargins);
    // Picture, name and delete button after the leading widgets.
    void Finish(QSize pictureSize, const char* nameObject, int spacerHeight);
    // The label's width that leaves room for the rest of the row in a list
    // of the width.
    int NameRoom(int listWidth) const;
};

// The sheet of a list's contents styling all its rows (object name given)
// alike: their buttons, line and delete button.
QString ListRowsStyle(const char* rowName);
// A press moved beyond 2 pixels in x or y starts a drag.
bool MovedBeyondClick(const QPointF& from, const QPointF& to);

// What a model gives the list; every body here is the empty base.
class STListWidgetInterface {
public:
    virtual ~STListWidgetInterface() = default;
    // Called by owners, never by the list.
    virtual void ReloadEntries() {}
    virtual void RefreshPictures() {}
    virtual void RefreshNames() {}
    virtual std::vector<Element*> GetSelectedElements() { return {}; }
    virtual void AddNewEntry() {}
    // The user's actions. Keys the model does not have (-1 for a position
    // without row) are to be ignored.
    virtual void DropFiles(const QStringList& /*paths*/) {}
    virtual void DropFileOnItem(const QString& /*path*/, int /*position*/) {}
    virtual void AddEntry() {}
    virtual void CopyEntries(const std::vector<int>& /*keys*/) {}
    virtual void FixEntry(int /*key*/) {}
    virtual void DeleteEntry(int /*key*/) {}
    virtual void DeleteEntries(const std::vector<int>& /*keys*/) {}
    virtual void ResetEntry(int /*key*/) {}
    virtual void SetEntrySelected(int /*key*/, bool /*selected*/) {}
    virtual void ChangeSelection(const std::vector<int>& /*before*/, const std::vector<int>& /*after*/,
                                 bool /*flag*/)
    {
    }
    // The queries of a rebuild.
    virtual int GetEntryCount() { return 0; }
    virtual bool IsEntryShown(int /*key*/) { return false; }
    virtual bool IsEntrySelected(int /*key*/) { return false; }
    virtual bool IsEntryFixed(int /*key*/) { return false; }
    virtual bool IsEntryHighlighted(int /*key*/) { return false; }
    virtual QString GetEntryName(int /*key*/) { return QStringLiteral("ST_ITEM_WIDGET"); }
    // Not owned by the list.
    virtual const QPixmap* GetEntryPixmap(int /*key*/) { return nullptr; }
    virtual const QImage* GetEntryImage(int /*key*/) { return nullptr; }
    virtual bool IsEntryDeletable(int /*key*/) { return false; }
    virtual void OnRefreshed() {}
};

class STListItemWidget : public QWidget {
    Q_OBJECT
public:
    // With a list, the row's signals go to the list's slots.
    explicit STListItemWidget(QObject* list);

    // State 0..3: (deletable ? 2 : 0) + (selected ? 1 : 0).
    void ApplyStyle(int state, bool highlighted);
    void SetDeletable(bool deletable);
    void SetSelected(bool selected);
    void SetHighlighted(bool highlighted);
    // Without emitting anything.
    void SetFixChecked(bool checked);
    void SetPosition(int value) { position = value; }

    int Position() const { return position; }
    int State() const { return rowState; }
    bool IsSelectedRow() const { return selected; }
    bool IsFixChecked() const { return fixChecked; }
    QCheckBox* FixCheck() const { return fixCheck; }
    QLabel* Picture() const { return form.picture; }
    QLabel* NameLabel() const { return form.nameLabel; }
    QPushButton* DeleteButton() const { return form.deleteButton; }
    QFrame* Frame() const { return form.frame; }
    const ListRowForm& Form() const { return form; }

Q_SIGNALS:
    void SelectItem(int position, int modifiers);
    void DeleteItem(int position);
    void DeleteAllSelectedItem(int position);
    void ResetItem(int position);
    void StartDrag(int position);
    void DropOnItem(int position, QDropEvent* event);
    void FixItem(int position);

public Q_SLOTS:
    void OnFixCheck(bool checked);
    void OnDelete();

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
    void Restyle();

    ListRowForm form;
    QCheckBox* fixCheck = nullptr;

    int rowState = 0;
    bool highlighted = false;
    bool notDeletable = true;
    bool selected = false;
    bool fixChecked = false;
    int position = -1;
    bool pressed = false;
    QPointF pressPosition;
};

class STListWidget : public QWidget, public STListWidgetInterface {
    Q_OBJECT
public:
    STListWidget(QWidget* container, Vestoria* mainWindow);

    void Refresh();
    void AddItemForEntry(int key);
    void SetItemName(const QString& name, int position);
    void SetItemPixmap(const QPixmap* pixmap, int position);
    void SetItemDeletable(bool deletable, int position);
    void SetItemFixCheckVisible(bool visible, int position);
    void SetItemHighlighted(bool highlighted, int position);
    void SetItemSelected(bool selected, int position);
    void SetItemFixChecked(bool checked, int position);
    // -1 when the position holds no row.
    int EntryKeyAt(int position) const;
    // The first position showing the key, -1 when none.
    int IndexOfEntry(int key) const;
    bool HasItem(int position) const;
    bool HasSelectedItem() const;
    std::vector<int> GetSelectedItemPositions() const;
    void UpdateWidths();

    int RowCount() const { return int(rows.size()); }
    STListItemWidget* Row(int position) const { return HasItem(position) ? rows[size_t(position)] : nullptr; }
    int Anchor() const { return anchor; }
    int KindCode() const { return kindCode; }
    QPushButton* AddButton() const { return addButton; }
    QPushButton* CopyButton() const { return copyButton; }
    Vestoria* MainWindow() const { return mainWindow; }

public Q_SLOTS:
    void OnAdd();
    void OnCopy();
    void OnItemFix(int position);
    void OnItemDelete(int position);
    void OnDeleteAllSelectedItem(int position);
    void OnItemReset(int position);
    void OnDropOnItemEvent(int position, QDropEvent* event);
    void OnSelectOnItem(int position, int modifiers);
    void OnStartDrag(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Set by a derived class's constructor.
    int kindCode = 0;
    bool firstEntryProtected = false;
    bool fixBoxesShown = true;
    // The MIME format of the rows' drags; empty: the kind code in decimal.
    QString dragFormat;

private:
    std::vector<int> SelectedKeys() const;
    void RestyleAll();

    QPushButton* addButton = nullptr;
    QPushButton* copyButton = nullptr;
    QWidget* contents = nullptr;
    QVBoxLayout* listLayout = nullptr;

    QWidget* container = nullptr;
    Vestoria* mainWindow = nullptr;
    // Where a Shift click's range starts; -1 for none (until the first
    // plain or Ctrl click, Add or Copy).
    int anchor = -1;
    int fixedItemPosition = 0;
    std::vector<STListItemWidget*> rows;
    std::vector<int> keys;
};

// The property page of the elements, and both views redrawn; nothing
// without a main window or elements.
void ShowElementProperties(Vestoria* mainWindow, const std::vector<Element*>& elements);

} // namespace Sartorine
