/*
 * Stacks a favourites list, a scrolling folder view and a status strip in a fixed-width column. A
 * change of folder or favourite discards the affected widgets and builds new ones; the current
 * index, name and folder and the shown folder carry the state across. ClearView raises busy and
 * BuildView lowers it, so that requests arriving while events are processed in between are refused
 * by the methods that test it. An open edit in the favourites list goes first: selecting a
 * favourite, a folder or a file then only ends the edit. The default folders lead the favourites,
 * and only the entries after them are stored.
 */
#include "app/browsers/ThumbnailExplorer.h"

#include "app/browsers/FinderFavoriteList.h"
#include "app/browsers/FinderIconProvider.h"
#include "app/browsers/FinderView.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

struct DefaultFolder {
    const char* name;
    const char* folder;
};
// The first row is the favourite shown at start and after a deletion. The number of rows has to
// agree with defaultFolderCount, which SaveFavorites and DeleteFavorite use to tell these entries
// from the user's.
const DefaultFolder DefaultFolderTable[] = {{"Garment", "Model/Cloth"},
                                            {"Avatar", "Model/Avatar/AVT"},
                                            {"Pose", "Model/Avatar/Pose"},
                                            {"Motion", "Model/Avatar/Motion"},
                                            {"Shoulder Pad", "Model/ShoulderPad"}};

// Each favourite is a row of the list, built at start: a store that claims
// tens of thousands (a damaged one) kept the program from starting. More
// than any list of folders a user keeps.
constexpr int kMostStoredFavorites = 256;

} // namespace

ThumbnailExplorer::ThumbnailExplorer(VestoriaInterface* mainWindow, QWidget* parent)
    : QWidget(parent),
      mainWindow(mainWindow)
{
    // Must come before BuildLayout, which builds the list and view from the favourites and current
    // folder set here.
    LoadFavorites();
    BuildLayout();
}

ThumbnailExplorer::~ThumbnailExplorer()
{
    // Saved before favorites.clear(): an emptied list would fail the size test in SaveFavorites
    // and nothing would be written.
    SaveFavorites();
    RemoveFavoriteList();
    ClearView();
    favorites.clear();
}

void ThumbnailExplorer::LoadFavorites()
{
    // The folder is appended with no separator in between, so GetApplicationFolder() has to end
    // with one.
    for (const DefaultFolder& d : DefaultFolderTable)
        favorites.push_back({QString::fromLatin1(d.name), GetApplicationFolder() + QString::fromLatin1(d.folder)});
    int stored = 0;
    {
        QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Favorite"));
        settings.beginGroup(QStringLiteral("List"));
        stored = settings.beginReadArray(QStringLiteral("favorite_list"));
        // With 300 stored entries, indexes 0 to 255 are read and the message below names 300 and
        // 256.
        for (int i = 0; i < stored && i < kMostStoredFavorites; ++i) {
            settings.setArrayIndex(i);
            favorites.push_back({settings.value(QStringLiteral("key")).toString(),
                                 settings.value(QStringLiteral("value")).toString()});
        }
        settings.endArray();
        settings.endGroup();
    }
    // The block above has closed its QSettings by now, so SaveFavorites opens the store on its
    // own.
    if (stored == 0) SaveFavorites();
    if (stored > kMostStoredFavorites)
        ShowMessageBox(tr("The favourites store lists %1 folders; only the first %2 are read.")
                           .arg(stored)
                           .arg(kMostStoredFavorites));
    // Index 0 exists even with an empty store, because the default folders were added first.
    currentName = favorites[0].name;
    currentFolder = favorites[0].folder;
    shownFolder = currentFolder;
}

void ThumbnailExplorer::SaveFavorites()
{
    // Keeps the array size below from going negative when the defaults are not loaded.
    if (int(favorites.size()) < defaultFolderCount) return;
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Favorite"));
    settings.beginGroup(QStringLiteral("List"));
    // An array written shorter keeps the old elements past its end: clear it.
    settings.remove(QStringLiteral("favorite_list"));
    settings.beginWriteArray(QStringLiteral("favorite_list"), int(favorites.size()) - defaultFolderCount);
    // Array indexes start at 0 after the defaults: with 5 defaults and 7 favourites the size is 2,
    // and favourites 5 and 6 go to indexes 0 and 1.
    for (size_t i = size_t(defaultFolderCount); i < favorites.size(); ++i) {
        settings.setArrayIndex(int(i) - defaultFolderCount);
        settings.setValue(QStringLiteral("key"), favorites[i].name);
        settings.setValue(QStringLiteral("value"), favorites[i].folder);
    }
    settings.endArray();
    settings.endGroup();
    settings.sync();
}

void ThumbnailExplorer::BuildLayout()
{
    layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BuildFavoriteList();
    BuildView();
    BuildStatus();
    setLayout(layout);
    setStyleSheet(QStringLiteral("QScrollArea#ThumbnailExplorerScrollArea {background-color: %1; "
                                 "font-size: %2; color: %3;background-image: "
                                 "url(:Vestoria/Resources/Library/library_img_bg.png); "
                                 "background-repeat: repeat-y; background-position: top left; }")
                      .arg(QStringLiteral("#2C2C2E"), QStringLiteral("11px"), QStringLiteral("#969699")));
    setFixedWidth(270);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ThumbnailExplorer::BuildFavoriteList()
{
    favoriteList = new FinderFavoriteList(favorites, currentIndex, FavoriteEntry{currentName, currentFolder},
                                          this, this);
    // Position 0 puts the list back on top when it alone is rebuilt, as SelectFile does with the
    // view and strip still in place.
    layout->insertWidget(0, favoriteList);
}

// Builds from shownFolder, so callers set that first. Lowering busy at the end completes what
// ClearView began.
void ThumbnailExplorer::BuildView()
{
    scrollArea = new QScrollArea(this);
    scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollArea->setObjectName(QStringLiteral("ThumbnailExplorerScrollArea"));
    scrollArea->setMinimumSize(270, 339);
    scrollArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    STProgressManager* progress = StoreProgress();
    if (progress) {
        progress->Begin(true);
        progress->SetProgressText(QStringLiteral("Refreshing Library"), 0);
    }
    view = new FinderView(shownFolder, this, mainWindow, this);
    if (progress) progress->End();
    scrollArea->setWidget(view);
    // The status strip, when there is one, stays below the view.
    const int at = status ? layout->indexOf(status) : -1;
    // RebuildAll, ShowShownFolder and ShowFolder remove the strip beforehand, so for them the view
    // is appended and BuildStatus then adds the strip under it.
    if (at >= 0)
        layout->insertWidget(at, scrollArea);
    else
        layout->addWidget(scrollArea);
    busy = false;
}

// Except at destruction, BuildView has to follow: until then busy makes SelectFavorite, ShowFolder
// and RebuildAll return at once. The pointers are nulled here because deleteLater frees the
// widgets only later.
void ThumbnailExplorer::ClearView()
{
    busy = true;
    if (scrollArea) {
        layout->removeWidget(scrollArea);
        scrollArea->hide();
        if (view) view->deleteLater();
        scrollArea->deleteLater();
    }
    view = nullptr;
    scrollArea = nullptr;
}

void ThumbnailExplorer::BuildStatus()
{
    status = new FinderStatus(this);
    layout->addWidget(status);
}

void ThumbnailExplorer::RemoveStatus()
{
    if (!status) return;
    layout->removeWidget(status);
    status->hide();
    status->deleteLater();
    status = nullptr;
}

// Deletion is deferred so that a row whose own event led here is not destroyed while its handler
// is still running.
void ThumbnailExplorer::RemoveFavoriteList()
{
    if (!favoriteList) return;
    layout->removeWidget(favoriteList);
    favoriteList->hide();
    favoriteList->deleteLater();
    favoriteList = nullptr;
}

void ThumbnailExplorer::RebuildAll()
{
    if (busy) return;
    RemoveStatus();
    RemoveFavoriteList();
    ClearView();
    // Lets the hidden widgets disappear from the screen before the possibly slow folder view is
    // built. User input can arrive here too, while busy is set and the widget pointers are null.
    QCoreApplication::processEvents();
    BuildFavoriteList();
    BuildView();
    BuildStatus();
}

// Returns true when an edit was open, with the current entry and shown folder reset to the stored
// favourite. It touches no widget: the caller must rebuild the list to remove the editor. The size
// test covers an index left beyond the end of the favourites.
bool ThumbnailExplorer::CancelFavoriteEdit()
{
    const FinderListWidgetItem* row = favoriteList ? favoriteList->ItemAt(currentIndex) : nullptr;
    if (!row || !row->IsEditing() || currentIndex >= int(favorites.size())) return false;
    currentName = favorites[size_t(currentIndex)].name;
    currentFolder = favorites[size_t(currentIndex)].folder;
    shownFolder = currentFolder;
    return true;
}

void ThumbnailExplorer::ShowShownFolder()
{
    RemoveStatus();
    ClearView();
    QCoreApplication::processEvents();
    BuildView();
    BuildStatus();
}

// With an edit open this ends the edit and shows the current favourite's folder instead.
void ThumbnailExplorer::RefreshFolder() { ShowFolder(shownFolder); }

// False means only that a rebuild was under way. True also covers a click spent on ending an edit,
// in which case the requested index is not selected.
bool ThumbnailExplorer::SelectFavorite(int index, const FavoriteEntry& entry)
{
    if (busy) return false;
    if (CancelFavoriteEdit()) {
        SaveFavorites();
        RebuildAll();
        return true;
    }
    // Uses the old currentIndex, so it has to run before the assignment below.
    if (FinderListWidgetItem* old = favoriteList->ItemAt(currentIndex)) old->Unhighlight();
    currentIndex = index;
    favoriteList->SetCurrentIndex(index);
    if (FinderListWidgetItem* row = favoriteList->ItemAt(index)) {
        favoriteList->SetCurrentEntry({row->GetName(), row->GetFolder()});
        row->Highlight();
    }
    currentName = entry.name;
    currentFolder = entry.folder;
    shownFolder = currentFolder;
    ShowShownFolder();
    return true;
}

void ThumbnailExplorer::EndFavoriteEdit()
{
    if (!CancelFavoriteEdit()) return;
    SaveFavorites();
    RebuildAll();
}

// Changes shownFolder but not currentFolder, so the view can show a folder other than the
// favourite's own. When an edit was open the requested folder is dropped.
void ThumbnailExplorer::ShowFolder(const QString& folder)
{
    if (busy) return;
    if (CancelFavoriteEdit()) {
        SaveFavorites();
        RebuildAll();
    } else {
        RemoveStatus();
        ClearView();
        QCoreApplication::processEvents();
        shownFolder = folder;
        BuildView();
        BuildStatus();
    }
    repaint();
}

void ThumbnailExplorer::RenameFavorite(int index, const FavoriteEntry& entry)
{
    if (index < 0 || index >= int(favorites.size())) return;
    currentIndex = index;
    favoriteList->SetCurrentIndex(index);
    if (FinderListWidgetItem* row = favoriteList->ItemAt(index))
        favoriteList->SetCurrentEntry({row->GetName(), row->GetFolder()});
    // The vector is updated before the save and the rebuild, since both read the entry from it.
    favorites[size_t(index)] = entry;
    SaveFavorites();
    currentName = favorites[size_t(index)].name;
    currentFolder = favorites[size_t(index)].folder;
    shownFolder = currentFolder;
    RebuildAll();
}

void ThumbnailExplorer::DeleteFavorite(int index)
{
    // The default folders cannot be deleted: with 5 of them and 7 favourites, index 4 is refused
    // and 5 and 6 are accepted.
    if (index < defaultFolderCount || index >= int(favorites.size())) return;
    favorites.erase(favorites.begin() + index);
    SaveFavorites();
    // Entries after the erased one move down by one, so an old index could name another favourite;
    // the selection returns to the first.
    currentIndex = 0;
    currentName = favorites[0].name;
    currentFolder = favorites[0].folder;
    shownFolder = currentFolder;
    RebuildAll();
}

void ThumbnailExplorer::SelectFile(const QString& path)
{
    if (CancelFavoriteEdit()) {
        SaveFavorites();
        RemoveFavoriteList();
        QCoreApplication::processEvents();
        BuildFavoriteList();
        return;
    }
    selectedFileName = GetFileName(path);
    if (status) status->SetFileName(selectedFileName);
    if (!view) return;
    // Clears the mark on every tile, including the one for this path; marking the chosen tile is
    // left to the caller.
    for (FinderIconProvider* tile : view->m_iconProviders) {
        tile->m_isSelected = false;
        tile->UpdateFrameStyle(1);
        tile->repaint();
    }
}

// Records the favourite without rebuilding the view or changing shownFolder. With no list present
// the state is still kept, and BuildFavoriteList hands it to the next one.
void ThumbnailExplorer::SetCurrentFavorite(int index, const FavoriteEntry& entry)
{
    currentIndex = index;
    currentName = entry.name;
    currentFolder = entry.folder;
    if (!favoriteList) return;
    favoriteList->SetCurrentIndex(index);
    if (FinderListWidgetItem* row = favoriteList->ItemAt(index))
        favoriteList->SetCurrentEntry({row->GetName(), row->GetFolder()});
}

// An empty path brings back the selected file's name. Ignored while the strip is removed during a
// rebuild.
void ThumbnailExplorer::ShowHoveredFile(const QString& path)
{
    if (!status) return;
    status->SetFileName(path.isEmpty() ? selectedFileName : GetFileName(path));
}

} // namespace Sartorine
