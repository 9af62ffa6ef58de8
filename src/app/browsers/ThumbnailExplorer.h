// ThumbnailExplorer: the library dock's panel, a 270-pixel column of the
// favourites list, the scroll area with the shown folder's tiles and the
// status strip. It owns the favourites (five default folders of the
// application folder, then the user's, kept in the settings store) and is
// the FinderInterface its children ask for every change. Each change of
// folder throws the view away and builds a new one; widgets it replaces are
// deleted later, never at once, and a request arriving while a view is being
// rebuilt is dropped. GUI thread only.
#pragma once

#include "app/browsers/FinderInterface.h"

#include <QString>
#include <QWidget>

#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace Sartorine {

class FinderFavoriteList;
class FinderStatus;
class FinderView;
class VestoriaInterface;

class ThumbnailExplorer : public QWidget, public FinderInterface {
    Q_OBJECT
public:
    ThumbnailExplorer(VestoriaInterface* mainWindow, QWidget* parent);
    ~ThumbnailExplorer() override;

    void RefreshFolder() override;
    bool SelectFavorite(int index, const FavoriteEntry& entry) override;
    void EndFavoriteEdit() override;
    void ShowFolder(const QString& folder) override;
    void RenameFavorite(int index, const FavoriteEntry& entry) override;
    void DeleteFavorite(int index) override;
    void SelectFile(const QString& path) override;
    void SetCurrentFavorite(int index, const FavoriteEntry& entry) override;
    int GetDefaultFolderCount() override { return defaultFolderCount; }
    void ShowHoveredFile(const QString& path) override;

    // The folder the view shows.
    const QString& GetCurrentFolder() const { return shownFolder; }
    const std::vector<FavoriteEntry>& GetFavorites() const { return favorites; }
    int GetCurrentIndex() const { return currentIndex; }
    FinderFavoriteList* GetFavoriteList() const { return favoriteList; }
    FinderView* GetView() const { return view; }
    FinderStatus* GetStatus() const { return status; }
    bool IsBusy() const { return busy; }

private:
    void LoadFavorites();
    void SaveFavorites();
    void BuildLayout();
    void BuildFavoriteList();
    void BuildView();
    void ClearView();
    void BuildStatus();
    void RemoveStatus();
    void RemoveFavoriteList();
    void RebuildAll();
    bool CancelFavoriteEdit();
    void ShowShownFolder();

    bool busy = false;
    VestoriaInterface* mainWindow = nullptr;
    std::vector<FavoriteEntry> favorites;
    QString currentName;
    QString currentFolder;
    QString shownFolder;
    int currentIndex = 0;
    QString selectedFileName;
    QVBoxLayout* layout = nullptr;
    FinderFavoriteList* favoriteList = nullptr;
    QScrollArea* scrollArea = nullptr;
    FinderView* view = nullptr;
    FinderStatus* status = nullptr;
    int defaultFolderCount = 5;
};

} // namespace Sartorine
