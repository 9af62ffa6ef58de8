// FinderFavoriteList: the library panel's favourites: a title row with the
// Refresh, Add, Rename and Delete buttons above one row per favourite. The
// first rows are the default folders, drawn in amber, never renamed or
// deleted. A row (FinderListWidgetItem) makes its favourite current on a
// left press and can switch to an in-place name editor (FinderLineEdit),
// which stores the typed name on Return or Enter only. The list works on
// the panel's favourites and asks the panel for every change but Add; the
// panel builds a new list after each. GUI thread only.
#pragma once

#include "app/browsers/FinderInterface.h"

#include <QCursor>
#include <QLineEdit>
#include <QWidget>

#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Sartorine {

class FinderFavoriteList;

class ItemInterface {
public:
    virtual ~ItemInterface() = default;
    // Ends rename mode taking the typed name.
    virtual void CommitEdit() = 0;
};

class FinderLineEdit : public QLineEdit {
public:
    FinderLineEdit(ItemInterface* item, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ItemInterface* item = nullptr;
};

class FinderListWidgetItem : public QWidget, public ItemInterface {
public:
    FinderListWidgetItem(const FavoriteEntry& entry, FinderInterface* browser, int index,
                         FinderFavoriteList* list);

    void Highlight();
    void Unhighlight();
    void BeginRename();
    void CommitEdit() override;

    bool IsEditing() const { return editing; }
    bool IsCurrent() const { return current; }
    const QString& GetName() const { return name; }
    const QString& GetFolder() const { return folder; }
    QLabel* GetNameLabel() const { return nameLabel; }
    FinderLineEdit* GetNameEditor() const { return nameEditor; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ApplyLook(bool currentLook);

    QString name;
    QString folder;
    int index = 0;
    bool current = false;
    bool editing = false;
    FinderFavoriteList* list = nullptr;
    FinderInterface* browser = nullptr;
    QFrame* frame = nullptr;
    QHBoxLayout* row = nullptr;
    QLabel* nameLabel = nullptr;
    FinderLineEdit* nameEditor = nullptr;
};

class FinderFavoriteList : public QWidget {
    Q_OBJECT
public:
    FinderFavoriteList(std::vector<FavoriteEntry>& favorites, int currentIndex,
                       const FavoriteEntry& current, FinderInterface* browser, QWidget* parent);
    ~FinderFavoriteList() override;

    // The folder the Add dialog opens in; false when none is stored.
    static bool LoadAddPath(QString& path);
    static void SaveAddPath(const QString& path);

    const std::vector<FinderListWidgetItem*>& GetItems() const { return items; }
    FinderListWidgetItem* ItemAt(int index) const;
    int GetCurrentIndex() const { return currentIndex; }
    void SetCurrentIndex(int index) { currentIndex = index; }
    const FavoriteEntry& GetCurrentEntry() const { return currentEntry; }
    void SetCurrentEntry(const FavoriteEntry& entry) { currentEntry = entry; }
    const QCursor& GetNormalCursor() const { return normalCursor; }
    const QCursor& GetHandCursor() const { return handCursor; }
    QPushButton* GetButton(const char* objectName) const;

public Q_SLOTS:
    void RefreshClicked();
    void AddClicked();
    void RenameClicked();
    void DeleteClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildItems();
    void DeleteItems();
    bool CurrentRowEditing() const;

    std::vector<FinderListWidgetItem*> items;
    std::vector<FavoriteEntry>& favorites;
    int currentIndex = 0;
    FavoriteEntry currentEntry;
    FinderInterface* browser = nullptr;
    QVBoxLayout* rowsLayout = nullptr;
    QCursor normalCursor;
    QCursor handCursor;
};

} // namespace Sartorine
