/*
 * Builds the favourites box in code and turns its clicks into calls on the panel behind
 * FinderInterface. The favourites vector belongs to the caller and is held by reference, while a
 * row keeps a copy of its entry and its index in that vector, so rows and vector must stay in
 * step. A selection, rename or delete goes to the panel with that index; AddClicked instead
 * appends to the vector, rebuilds the rows here and then reports the new current favourite. Return
 * in a row's editor travels from FinderLineEdit through ItemInterface to CommitEdit. Add, Rename
 * and Delete first check whether the current row is being renamed.
 */
#include "app/browsers/FinderFavoriteList.h"

#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "app/dialogs/FileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

const char* const kDefaultColour = "#FFC44C";

// Strips the default spacing and margins so that the fixed pixel sizes used here hold. A given
// alignment packs the content into that corner at its own size; an empty one leaves the layout
// filling its widget. The concrete layout type is returned so that the call can wrap the new
// expression.
template <typename Layout>
Layout* Tight(Layout* layout, Qt::Alignment alignment)
{
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    if (alignment) layout->setAlignment(alignment);
    return layout;
}

// The context is spelled out because a free function has no tr() of its own. It has to match the
// context in the translation files, otherwise the English source text is shown.
QString Tr(const char* text) { return QCoreApplication::translate("FinderFavoriteList", text); }

} // namespace

// ---- FinderLineEdit ----

FinderLineEdit::FinderLineEdit(ItemInterface* item, QWidget* parent) : QLineEdit(parent), item(item) {}

// Return and Enter end the rename and are not passed to QLineEdit; other keys edit as usual.
// Nothing of the editor is touched after CommitEdit, because the panel may have replaced the row
// it sits in.
void FinderLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (item) item->CommitEdit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- FinderListWidgetItem ----

FinderListWidgetItem::FinderListWidgetItem(const FavoriteEntry& entry, FinderInterface* browser,
                                           int index, FinderFavoriteList* list)
    : QWidget(list),
      name(entry.name),
      folder(entry.folder),
      index(index),
      list(list),
      browser(browser)
{
    auto* column = Tight(new QVBoxLayout(this), Qt::AlignLeft | Qt::AlignTop);
    frame = new QFrame(this);
    // QLabel is itself a QFrame, so a plain QFrame rule would also colour the labels inside. The
    // object name limits the rule to this frame, and the selectors in ApplyLook must use the same
    // name.
    frame->setObjectName(QStringLiteral("FavoriteListWidgetItem"));
    frame->setStyleSheet(QStringLiteral("QFrame#FavoriteListWidgetItem {background-color: %1;}")
                             .arg(QStringLiteral("#2C2C2E")));
    frame->setFixedSize(240, 24);
    frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row = Tight(new QHBoxLayout(frame), Qt::AlignLeft | Qt::AlignVCenter);
    auto* indent = new QLabel(frame);
    indent->setFixedWidth(5);
    indent->setContentsMargins(0, 0, 0, 0);
    row->addWidget(indent);
    nameLabel = new QLabel(name, frame);
    nameLabel->setObjectName(QStringLiteral("FavoriteNameLabel"));
    row->addWidget(nameLabel);
    column->addWidget(frame);
    // Needs frame and nameLabel in place. New rows start with the plain look; BuildItems
    // highlights the current one afterwards.
    ApplyLook(false);
}

// Restyles the frame and whichever of label and editor exists. The default folders are the first
// ones by index: with a count of 3, rows 0 to 2 get the amber name and row 3 the grey one. Amber
// wins over the current colour, so a current default folder differs from its neighbours by bold
// type and the darker background.
void FinderListWidgetItem::ApplyLook(bool currentLook)
{
    const bool isDefault = browser && index < browser->GetDefaultFolderCount();
    const QString background = currentLook ? QStringLiteral("#1D1D1F") : QStringLiteral("#2C2C2E");
    const QString font = currentLook ? QStringLiteral("bold 11px") : QStringLiteral("11px");
    const QString colour = isDefault     ? QString::fromLatin1(kDefaultColour)
                           : currentLook ? QStringLiteral("#F5F5F9")
                                         : QStringLiteral("#969699");
    if (currentLook)
        frame->setStyleSheet(
            QStringLiteral("QFrame#FavoriteListWidgetItem {background-color : %1; border: none;}").arg(background));
    else
        frame->setStyleSheet(QStringLiteral("QFrame#FavoriteListWidgetItem {background-color : %1;}").arg(background));
    // One rule names both the label and the editor, so the same sheet fits the row in and out of
    // rename mode.
    const QString nameSheet =
        QStringLiteral("QLabel#FavoriteNameLabel, QLineEdit#FavoriteNameLineEdit {background-color : %1; "
                       "font: %2; color: %3") +
        (currentLook ? QStringLiteral(";}") : QStringLiteral("}"));
    const QString sheet = nameSheet.arg(background, font, colour);
    if (nameLabel) nameLabel->setStyleSheet(sheet);
    if (nameEditor) nameEditor->setStyleSheet(sheet);
}

// Marks the row current and takes the keyboard focus. Only this row changes: code that moves the
// mark has to call Unhighlight on the old row itself, as AddClicked does.
void FinderListWidgetItem::Highlight()
{
    current = true;
    ApplyLook(true);
    setFocus(Qt::ActiveWindowFocusReason);
    setEnabled(true);
    setAutoFillBackground(true);
    repaint();
}

void FinderListWidgetItem::Unhighlight()
{
    current = false;
    ApplyLook(false);
    setAutoFillBackground(true);
    repaint();
}

// Puts an editor holding the present name where the label was. nameLabel is cleared at once,
// because deleteLater frees the label only when control is back in the event loop, and ApplyLook
// must not style it any more.
void FinderListWidgetItem::BeginRename()
{
    editing = true;
    if (nameLabel) {
        row->removeWidget(nameLabel);
        nameLabel->deleteLater();
        nameLabel = nullptr;
    }
    nameEditor = new FinderLineEdit(this, frame);
    nameEditor->setObjectName(QStringLiteral("FavoriteNameLineEdit"));
    nameEditor->setText(name);
    row->addWidget(nameEditor);
    // The new editor has no style sheet yet, so the look is applied again, keeping the row's
    // current or plain state.
    ApplyLook(current);
}

// Takes the typed text as it stands and sends it with the unchanged folder. The flag and the name
// are set before the panel is called, since the row cannot be relied on after that.
void FinderListWidgetItem::CommitEdit()
{
    editing = false;
    if (nameEditor) name = nameEditor->text();
    // The panel builds a new list: this row is gone afterwards.
    if (browser) browser->RenameFavorite(index, FavoriteEntry{name, folder});
}

// The row takes the press and does not pass it on, so the list's own mousePressEvent does not run
// for a click on a row.
void FinderListWidgetItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const STProgressManager* progress = StoreProgress();
    // While a progress is active a click is dropped, so the folder cannot be switched in the
    // middle of a running job.
    if (progress && progress->IsActive()) return;
    // The row is highlighted only when the panel reports true; a refused selection leaves the look
    // as it was.
    if (browser && browser->SelectFavorite(index, FavoriteEntry{name, folder})) Highlight();
}

void FinderListWidgetItem::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (list) setCursor(list->GetHandCursor());
}

void FinderListWidgetItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (list) setCursor(list->GetNormalCursor());
}

// ---- FinderFavoriteList ----

FinderFavoriteList::FinderFavoriteList(std::vector<FavoriteEntry>& favorites, int currentIndex,
                                       const FavoriteEntry& current, FinderInterface* browser,
                                       QWidget* parent)
    : QWidget(parent),
      favorites(favorites),
      currentIndex(currentIndex),
      currentEntry(current),
      browser(browser)
{
    // Taken before a row sets any cursor, so that leaveEvent can put back the one the list started
    // with.
    normalCursor = cursor();
    handCursor = QCursor(QPixmap(QStringLiteral(":/Vestoria/Resources/Cursors/Hand_Select.png")), 0, 0);

    setFixedSize(269, 255);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* outer = Tight(new QVBoxLayout(this), Qt::AlignLeft | Qt::AlignTop);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setObjectName(QStringLiteral("FavoriteListFrame"));
    frame->setStyleSheet(QStringLiteral("QFrame#FavoriteListFrame {background-color: %1;}").arg(QStringLiteral("#2C2C2E")));
    auto* frameLayout = Tight(new QVBoxLayout(frame), Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(frame);

    auto* body = new QWidget(frame);
    body->setContentsMargins(10, 10, 0, 5);
    auto* bodyLayout = Tight(new QVBoxLayout(body), Qt::AlignLeft | Qt::AlignTop);
    bodyLayout->setContentsMargins(0, 0, 1, 0);
    frameLayout->addWidget(body);

    auto* title = new QWidget(body);
    title->setFixedHeight(24);
    auto* titleRow = Tight(new QHBoxLayout(title), Qt::AlignLeft | Qt::AlignTop);
    auto* icon = new QLabel(title);
    icon->setPixmap(QPixmap(QStringLiteral(":Vestoria/Resources/Library/library_img_file_tav_S.png")));
    icon->setContentsMargins(0, 0, 3, 0);
    titleRow->addWidget(icon);
    auto* titleLabel = new QLabel(QStringLiteral("FAVORITES LIST"), title);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleLabel->setObjectName(QStringLiteral("FavoriteTitleLabel"));
    titleLabel->setStyleSheet(QStringLiteral("QLabel#FavoriteTitleLabel {font-size: 10px; color: #747477; }"));
    titleRow->addWidget(titleLabel);
    titleRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding));
    // Pairs each button's object name with its slot. GetButton finds the buttons by these names,
    // so a renamed entry also needs its callers changed.
    struct ButtonSlot {
        const char* name;
        void (FinderFavoriteList::*slot)();
    };
    static const ButtonSlot buttons[] = {{"FinderButtonRefresh", &FinderFavoriteList::RefreshClicked},
                                         {"FinderButtonAdd", &FinderFavoriteList::AddClicked},
                                         {"FinderButtonRename", &FinderFavoriteList::RenameClicked},
                                         {"FinderButtonDelete", &FinderFavoriteList::DeleteClicked}};
    for (const ButtonSlot& b : buttons) {
        auto* button = new QPushButton(title);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFixedSize(20, 19);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, b.slot);
        titleRow->addWidget(button);
    }
    bodyLayout->addWidget(title);

    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("FavoriteListScrollArea"));
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setContentsMargins(0, 10, 0, 0);
    scroll->setFixedHeight(220);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#FavoriteListScrollArea {background-color: %1; border: none;}")
                              .arg(QStringLiteral("#2C2C2E")));
    auto* rows = new QWidget(scroll);
    rowsLayout = Tight(new QVBoxLayout(rows), Qt::AlignLeft | Qt::AlignTop);
    // Has to come before the fill is switched off below: setWidget turns the widget's
    // autoFillBackground on.
    scroll->setWidget(rows);
    // The scroll area fills its content with the palette's window colour
    // (light grey while the window is inactive); the rows show the list's
    // own dark background through instead.
    rows->setAutoFillBackground(false);
    scroll->setWidgetResizable(true);
    bodyLayout->addWidget(scroll);

    BuildItems();
}

// The rows are children and go with the list.
FinderFavoriteList::~FinderFavoriteList() = default;

QPushButton* FinderFavoriteList::GetButton(const char* objectName) const
{
    // Gives null for a name that no button below the list carries.
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

// Null for an index outside the rows, negative ones included, so currentIndex can be passed
// without a check.
FinderListWidgetItem* FinderFavoriteList::ItemAt(int index) const
{
    return index >= 0 && index < int(items.size()) ? items[size_t(index)] : nullptr;
}

// Appends one row per favourite and numbers it by its place in the vector. The items must be empty
// beforehand, or row numbers and places in items would drift apart; AddClicked calls DeleteItems
// first.
void FinderFavoriteList::BuildItems()
{
    for (size_t i = 0; i < favorites.size(); ++i) {
        auto* item = new FinderListWidgetItem(favorites[i], browser, int(i), this);
        rowsLayout->addWidget(item);
        items.push_back(item);
    }
    if (FinderListWidgetItem* item = ItemAt(currentIndex)) item->Highlight();
}

void FinderFavoriteList::DeleteItems()
{
    for (FinderListWidgetItem* item : items) {
        rowsLayout->removeWidget(item);
        // deleteLater keeps the widget alive until the event loop runs, so without hiding it the
        // old row could still show beside the new ones.
        item->hide();
        item->deleteLater();
    }
    items.clear();
}

// Add, Rename and Delete ask this first: during a rename their click goes to the panel as a rename
// and does nothing else.
bool FinderFavoriteList::CurrentRowEditing() const
{
    const FinderListWidgetItem* item = ItemAt(currentIndex);
    return item && item->IsEditing();
}

// Overwrites path in either case; with nothing stored it comes back empty together with false.
bool FinderFavoriteList::LoadAddPath(QString& path)
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    path = settings.value(QStringLiteral("favoriteAddPath")).toString();
    return !path.isEmpty();
}

void FinderFavoriteList::SaveAddPath(const QString& path)
{
    // An empty path is ignored, so it cannot wipe out the folder stored earlier.
    if (path.isEmpty()) return;
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    settings.setValue(QStringLiteral("favoriteAddPath"), path);
    settings.sync();
}

// Reached by presses that no row or button takes, such as one on the title or the free space below
// the rows.
void FinderFavoriteList::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (browser) browser->EndFavoriteEdit();
}

void FinderFavoriteList::RefreshClicked()
{
    if (browser) browser->RefreshFolder();
}

// Works in two stages: up to the checks on the chosen folder the favourites are untouched, and
// after them the vector, the rows and the panel's current favourite are brought up to date in that
// order. The new row opens in rename mode with the folder's own name filled in.
void FinderFavoriteList::AddClicked()
{
    if (CurrentRowEditing()) {
        // Sends the entry the list holds, not the text in the editor; only Return or Enter stores
        // typed text.
        browser->RenameFavorite(currentIndex, currentEntry);
        return;
    }
    QString start;
    if (!LoadAddPath(start)) {
        // On first use no folder is stored, so the dialog starts in the application's Model
        // folder, which is remembered straight away.
        start = GetApplicationFolder() + QStringLiteral("Model/");
        SaveAddPath(start);
    }
    const QString chosen = ToForwardSlashes(FileDialog::GetExistingDirectory(this, Tr("Select  Folder"), start));
    const QFileInfo info(chosen);
    // Covers a cancelled dialog, which gives an empty path, as well as a drive or file system root
    // and a folder that cannot be read. In these cases the list stays as it is.
    if (chosen.isEmpty() || !info.isDir() || QDir(chosen).isRoot() || !info.isReadable()) return;
    DeleteItems();
    // Trailing slashes are cut so that the last part is the folder's name: /work/cloth/ is stored
    // as /work/cloth and shown as cloth.
    QString folder = chosen;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    favorites.push_back(FavoriteEntry{GetFileName(folder), folder});
    SaveAddPath(GetDirectoryPath(folder));
    // BuildItems still highlights the old current row, so it is unmarked before the mark moves.
    // With four favourites and row 1 current, five rows are built, row 1 is highlighted and
    // unmarked again, and currentIndex becomes 4.
    const int oldIndex = currentIndex;
    BuildItems();
    if (FinderListWidgetItem* old = ItemAt(oldIndex)) old->Unhighlight();
    currentIndex = int(items.size()) - 1;
    FinderListWidgetItem* added = items.back();
    added->Highlight();
    added->BeginRename();
    if (browser) browser->SetCurrentFavorite(currentIndex, favorites.back());
}

void FinderFavoriteList::RenameClicked()
{
    if (CurrentRowEditing()) {
        browser->RenameFavorite(currentIndex, currentEntry);
        return;
    }
    // The default folders fill the first places, so comparing the index with their count is enough
    // to refuse them.
    if (browser && currentIndex < browser->GetDefaultFolderCount()) {
        ShowMessageBoxOfKind(Tr("Default folders cannot be renamed."), 0);
        return;
    }
    if (FinderListWidgetItem* item = ItemAt(currentIndex)) item->BeginRename();
}

void FinderFavoriteList::DeleteClicked()
{
    if (CurrentRowEditing()) {
        browser->RenameFavorite(currentIndex, currentEntry);
        return;
    }
    if (browser && currentIndex < browser->GetDefaultFolderCount()) {
        ShowMessageBoxOfKind(Tr("Default folders cannot be deleted."), 0);
        return;
    }
    // The rows are not touched here. After an OK the panel removes the favourite and builds a new
    // list; any other answer changes nothing.
    DialogMessageBox question(Tr("Do you want to delete favorite?"), 3, nullptr, QString());
    question.exec();
    if (question.GetResultCode() == MessageResultOk && browser) browser->DeleteFavorite(currentIndex);
}

} // namespace Sartorine
