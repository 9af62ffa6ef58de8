/*
 * Lists a folder, decodes its picture files in parallel, then builds a grid of tiles three to a
 * row on the GUI thread, padded with filler tiles. Everything happens inside the FinderView
 * constructor: InitUI sets up the grid and Populate fills it from GetEntryList, so the tiles exist
 * when the constructor returns. Decoding has to finish before the first tile is made, because a
 * tile gets a pointer to its decoded picture. FinderStatus is independent of the view and shows
 * one file name.
 */
#include "app/browsers/FinderView.h"

#include "app/browsers/FinderIconProvider.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "files/OpenableFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace Sartorine {

namespace {

// Three rows of tiles at TileHeight: 3 * 113 = 339, which matches the nine cells that Populate
// lays out at least.
constexpr int kMinimumHeight = 339;

} // namespace

FinderView::FinderView(const QString& folderPath, FinderInterface* browser,
                       VestoriaInterface* mainWindow, QWidget* parent)
    : QWidget(parent),
      folderPath(folderPath),
      browser(browser),
      mainWindow(mainWindow)
{
    // Runs after the initialisers because Populate hands browser and mainWindow to each tile.
    InitUI(folderPath);
}

// The grid made the tiles children of this widget, so QWidget's destructor deletes them right
// after this, and Qt then drops the deferred deletions requested here.
FinderView::~FinderView() { ClearIcons(); }

void FinderView::InitUI(const QString& folder)
{
    m_iconProviders.clear();
    grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    Populate(folder);
}

// Entries are appended, so a caller's list keeps what it already held, and a refused folder leaves
// it untouched. The empty path needs its own test because QDir takes it for the current directory.
bool FinderView::GetEntryList(const QString& folder, QStringList& entries)
{
    const QDir dir(folder);
    if (folder.isEmpty() || dir.isRoot() || !dir.exists() || !QFileInfo(folder).isReadable())
        return false;
    QStringList names = dir.entryList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoSymLinks |
                                          QDir::Readable | QDir::NoDot,
                                      QDir::Name | QDir::DirsFirst);
    RemovePreviewImages(names);
    // Put in by hand so that it leads the list whatever the sort order; the loop below skips the
    // one the listing may contain.
    entries.append(QStringLiteral(".."));
    for (const QString& name : names) {
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        const QString extension = GetFileExtension(name);
        // A BVH motion shows: the library opens it as a motion.
        if (extension == QLatin1String("mpac") || extension == QLatin1String("mtl")) continue;
        // Compares without regard to case, so it also drops "Shirt.png" beside "shirt.zpac", which
        // the exact match in RemovePreviewImages lets through.
        if (extension == QLatin1String("png") &&
            names.contains(ReplaceFileExtension(name, QStringLiteral("zpac")), Qt::CaseInsensitive))
            continue;
        entries.append(name);
    }
    return true;
}

// Works in two passes: the packed names are collected first, since removing from the list while
// walking it would invalidate the loop's iterators.
void FinderView::RemovePreviewImages(QStringList& entries)
{
    QStringList packed;
    for (const QString& name : entries) {
        const QString extension = GetFileExtension(name).toLower();
        if (extension == QLatin1String("zpac") || extension == QLatin1String("zprj")) packed.append(name);
    }
    for (const QString& name : packed) {
        const QString preview = ReplaceFileExtension(name, QStringLiteral("png"));
        const int at = entries.indexOf(preview);
        if (at >= 0) entries.removeAt(at);
    }
}

void FinderView::Populate(const QString& folder)
{
    QStringList entries;
    if (!GetEntryList(folder, entries) || entries.isEmpty()) return;
    // Comes after the listing has succeeded, so a folder that can't be shown leaves existing tiles
    // alone.
    ClearIcons();
    const int n = entries.size();
    // Rounds up to whole rows with at least three of them: 4 entries give 9 cells, 10 entries give
    // 12. Cells from n on become filler tiles with an empty path.
    const int cells = std::max(9, (n + 2) / 3 * 3);
    // The pictures are decoded side by side first; each tile takes its own.
    std::vector<int> pictures;
    // Holds indices into entries rather than names, so that each result lands in the slot of its
    // own entry. The isFile test keeps out a folder named like a picture.
    for (int k = 0; k < n; ++k)
        if (IsImageFileExtension(GetFileExtension(entries[k]).toLower()) &&
            QFileInfo(folder + QStringLiteral("/") + entries[k]).isFile())
            pictures.push_back(k);
    std::vector<FinderIconProvider::DecodedPicture> decoded(static_cast<size_t>(n));
    // The slots are allocated before the parallel loop and each iteration writes a different one,
    // so no lock is needed. Dynamic scheduling hands out one picture at a time because decoding
    // times differ. Tiles are widgets and stay out of this loop.
    const int pictureCount = int(pictures.size());
#pragma omp parallel for schedule(dynamic, 1) if (pictureCount > 1)
    for (int i = 0; i < pictureCount; ++i) {
        const int k = pictures[size_t(i)];
        decoded[size_t(k)] = FinderIconProvider::DecodePicture(folder + QStringLiteral("/") + entries[k]);
    }
    std::vector<bool> isPicture(static_cast<size_t>(n), false);
    for (int k : pictures) isPicture[size_t(k)] = true;
    STProgressManager* progress = StoreProgress();
    int reported = -1;
    for (int k = 0; k < cells; ++k) {
        const QString path = k < n ? folder + QStringLiteral("/") + entries[k] : QString();
        // The pointer refers to a local vector that must not be resized while the tiles are built;
        // a tile may use it only during its construction.
        auto* tile = new FinderIconProvider(path, browser, mainWindow,
                                            k < n && isPicture[size_t(k)] ? &decoded[size_t(k)] : nullptr);
        if (progress) {
            // With 9 cells the reports run 0, 11, 22 and so on up to 88. With 300 cells the first
            // three tiles all give 0 and make one report.
            const int percent = std::min(100, int(double(k) * (100.0 / double(cells))));
            // Only a change is worth a report: each one repaints the bar.
            if (percent != reported) {
                progress->SetProgress(percent);
                reported = percent;
            }
            // Lets the bar repaint during a long build, while leaving out user input keeps clicks
            // and keys away from the half-filled grid. Without a progress manager no events are
            // handled here.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (k % 3 == 2) tile->m_isLastColumn = true;
        tile->UpdateFrameStyle(1);
        // Cell 7 goes to row 2, column 1. Adding the tile also makes this widget its parent, which
        // the tile's constructor was not given.
        grid->addWidget(tile, k / 3, k % 3);
        m_iconProviders.push_back(tile);
    }
}

// The list is emptied at once, but the tiles themselves live on until the event loop handles their
// deletion.
void FinderView::ClearIcons()
{
    for (FinderIconProvider* tile : m_iconProviders) tile->deleteLater();
    m_iconProviders.clear();
}

FinderStatus::FinderStatus(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(269);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* frame = new QFrame(this);
    auto* inner = new QVBoxLayout(frame);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label = new QLabel(frame);
    label->setObjectName(QStringLiteral("FinderStatusFileNameLabel"));
    label->setContentsMargins(2, 5, 2, 5);
    label->setFixedHeight(36);
    label->setFixedWidth(269);
    label->setWordWrap(true);
    inner->addWidget(label);
    column->addWidget(frame);
    // The closing brace is joined on after arg has filled in the first rule's values; the second
    // rule adds the background.
    setStyleSheet(QStringLiteral("QWidget, QFrame, QLabel#FinderStatusFileNameLabel {border-top: none; "
                                 "border-top-width: 0px; border-left: none; border-left-width: 0px;"
                                 "border-bottom-width: 1px; border-bottom-color: %1; "
                                 "border-style: solid;font: %2; color: %3;")
                      .arg(QStringLiteral("#0C0C0D"), QStringLiteral("11px"), QStringLiteral("#F5F5F9")) +
                  QStringLiteral("}") +
                  QStringLiteral("QWidget {background-color: %1;}").arg(QStringLiteral("#2C2C2E")));
}

void FinderStatus::SetFileName(const QString& name)
{
    text = name;
    label->setText(name);
    // Paints immediately instead of waiting for the event loop, so the new name shows even if the
    // caller stays busy.
    repaint();
}

} // namespace Sartorine
