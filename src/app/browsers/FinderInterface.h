// FinderInterface: what the library browser's children (the favourites list
// and its rows, the folder view and its tiles) ask of the panel that holds
// them, so that none of them includes the panel. FavoriteEntry is one
// favourite folder as it crosses that interface. GUI thread only.
#pragma once

#include <QString>

namespace Sartorine {

struct FavoriteEntry {
    QString name;   // shown in the favourites list
    QString folder; // absolute, forward slashes
};

class FinderInterface {
public:
    virtual ~FinderInterface() = default;

    // Shows the shown folder again.
    virtual void RefreshFolder() = 0;
    // Makes the favourite current and shows its folder; false when the
    // request was not taken.
    virtual bool SelectFavorite(int index, const FavoriteEntry& entry) = 0;
    // Ends a pending rename without taking the typed name.
    virtual void EndFavoriteEdit() = 0;
    virtual void ShowFolder(const QString& folder) = 0;
    virtual void RenameFavorite(int index, const FavoriteEntry& entry) = 0;
    virtual void DeleteFavorite(int index) = 0;
    // The status strip and the tiles' selection follow a pressed tile.
    virtual void SelectFile(const QString& path) = 0;
    // Makes the entry current without rebuilding anything.
    virtual void SetCurrentFavorite(int index, const FavoriteEntry& entry) = 0;
    // The default folders head the favourites; they are neither renamed nor
    // deleted.
    virtual int GetDefaultFolderCount() = 0;
    // A path: its file name in the status strip; empty: the selected file's.
    virtual void ShowHoveredFile(const QString& path) = 0;
};

} // namespace Sartorine
