// The avatar editor's picture lists: their rows and look, and the cursor
// they share over a row.
#include "app/avatareditor/AvatarEditorLists.h"

#include "app/avatareditor/DialogAvatarEditor.h"

#include <QFont>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace Sartorine {

namespace {

// Fills three picture lists from fixed tables and turns a press on a picture into a call on the
// editor. A table row becomes a list item holding its family tag and file path as item texts,
// which the editor reads back when it filters rows or loads a file. Presses go through one helper
// that selects the row first, then calls the editor's handler for that kind of list, and undoes
// the selection if the handler refuses. Row order matters: the editor stores row numbers in its
// settings and uses avatar row numbers as family numbers.
struct Row {
    // A whole resource path in the avatar table, but just a short code in the hair and shoe
    // tables; AddRows tells them apart by its prefix being empty or not.
    const char* icon;
    // Compared as a whole string with the editor's tags for a family, so a woman_west row shows
    // for the west woman and stays hidden for the east one.
    const char* family;
    const char* path;
};

// Rows 0 to 4 must keep the order of the editor's model name stems, and row 5 that of its sixth
// tag list. The tag etc matches no hair or shoe row, so filtering for it empties both accessory
// lists.
const Row kAvatarRows[] = {
    {":/Vestoria/Resources/Popup/pop_btn_img_avtstyle_01eWoman_none.png", "woman",
     "Model/Avatar/AVT/woman_east_V0_2_2.avt"},
    {":/Vestoria/Resources/Popup/pop_btn_img_avtstyle_02weWoman_none.png", "woman",
     "Model/Avatar/AVT/woman_west_V0_2_7.avt"},
    {":/Vestoria/Resources/Popup/pop_btn_img_avtstyle_03eMan_none.png", "man",
     "Model/Avatar/AVT/man_east_V0_1_8.avt"},
    {":/Vestoria/Resources/Popup/pop_btn_img_avtstyle_04wMan_none.png", "man",
     "Model/Avatar/AVT/man_west_V0_1_6.avt"},
    {":/Vestoria/Resources/Popup/pop_btn_img_avtstyle_05Kids_none.png", "kid",
     "Model/Avatar/AVT/kid_V0_1_3.avt"},
    {":/AvatarEditor/Avatar/Resources/Avatar_Editor/avatar/table.png", "etc",
     "Model/Avatar/Accessory/Body/Table_and_Box_for_Making_Bag/Table_and_Box_for_Making_Bag.obj"},
};

// Icon codes below are the tail of ":/Vestoria/Resources/Popup/pop_btn_img_avtstyle_hair_"
// (or "_shoes_") + code + "_none.png".
const Row kHairRows[] = {
    {"W08", "woman", "none"},
    {"W01", "woman",
     "Model/Avatar/Accessory/Hair/Woman_hair/woman_west_base_hair/woman_west_base_hair.dae"},
    {"W02", "woman",
     "Model/Avatar/Accessory/Hair/Woman_hair/woman_west_dress_hair/woman_west_dress.dae"},
    {"W03", "woman",
     "Model/Avatar/Accessory/Hair/Woman_hair/woman_east_base_hair/woman_east_base_hair.dae"},
    {"W04", "woman",
     "Model/Avatar/Accessory/Hair/Woman_hair/woman_east_bobbed_hair/woman_east_bobbed_hair.dae"},
    {"W06", "woman_west",
     "Model/Avatar/Accessory/Hair/Woman_hair/woman_west_shortcut_hair/woman_west_shortcut.dae"},
    {"W07", "woman_east",
     "Model/Avatar/Accessory/Hair/Woman_hair/woman_east_shortcut_hair/woman_east_shortcut.dae"},
    {"W05", "woman", "Model/Avatar/Accessory/Hair/Woman_hair/woman_banghair/woman_banghair.dae"},
    {"M06", "man", "none"},
    {"M01", "man", "Model/Avatar/Accessory/Hair/Man_hair/man_east_hair/man_east_hair.dae"},
    {"M02", "man_east",
     "Model/Avatar/Accessory/Hair/Man_hair/man_east_slicked/man_east_slickedhair.dae"},
    {"M04", "man_east",
     "Model/Avatar/Accessory/Hair/Man_hair/man_east_banghair/man_east_banghair.dae"},
    {"M03", "man_west",
     "Model/Avatar/Accessory/Hair/Man_hair/man_west_slicked/man_west_slickedhair.dae"},
    {"M05", "man_west",
     "Model/Avatar/Accessory/Hair/Man_hair/man_west_banghair/man_west_banghair.dae"},
    {"K02", "kid", "none"},
    {"K01", "kid", "Model/Avatar/Accessory/Hair/FemaleKids_Hair/hair/kids_hair.dae"},
};

// Row 7 has neither family nor model: every family filter hides it, and it
// keeps its place so the stored positions of the later rows hold.
const Row kShoesRows[] = {
    {"M04", "man", "none"},
    {"M01", "man", "Model/Avatar/Accessory/Shoes/Man_shoes/man_shoes_base/man_shoes_l.dae"},
    {"M03", "man",
     "Model/Avatar/Accessory/Shoes/Man_shoes/man_sports_shoes/man_sports_shoes_l.dae"},
    {"M02", "man", "Model/Avatar/Accessory/Shoes/Man_shoes/man_boots/man_boots_l.dae"},
    {"W06", "woman", "none"},
    {"W01", "woman", "Model/Avatar/Accessory/Shoes/Woman_shoes/woman_west_shose/shose_l.dae"},
    {"W05", "woman",
     "Model/Avatar/Accessory/Shoes/Woman_shoes/woman_shoes_sports/sports_shoes_l.dae"},
    {"W02", "", ""},
    {"W03", "woman",
     "Model/Avatar/Accessory/Shoes/Woman_shoes/woman_Gladiator_heels/"
     "woman_Gladiator_heels_shoes_l.dae"},
    {"W04", "woman",
     "Model/Avatar/Accessory/Shoes/Woman_shoes/platform_shoes/platform_shoes_l.dae"},
};

// N is deduced from the array, so a table can grow without a count to update. With the hair
// prefix, code W08 becomes a path ending in hair_W08_none.png.
template <size_t N> void AddRows(QListWidget* list, const Row (&rows)[N], const QString& iconPrefix)
{
    for (const Row& r : rows) {
        // Constructing the item with the list as parent appends it and hands it to the list to
        // delete, so row numbers equal table positions.
        auto* item = new QListWidgetItem(list);
        QIcon icon;
        const QString file = iconPrefix.isEmpty()
                                 ? QString::fromLatin1(r.icon)
                                 : iconPrefix + QLatin1String(r.icon) + QStringLiteral("_none.png");
        icon.addFile(file, QSize(), QIcon::Normal, QIcon::Off);
        item->setIcon(icon);
        item->setStatusTip(QLatin1String(r.family));
        item->setWhatsThis(QLatin1String(r.path));
    }
}

void CommonLook(QListWidget* list, const char* name)
{
    // The editor's style sheet picks out avatarListWidget by object name; a rename would drop that
    // list's own highlight placement.
    list->setObjectName(QLatin1String(name));
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    policy.setHeightForWidth(list->sizePolicy().hasHeightForWidth());
    list->setSizePolicy(policy);
    list->setMinimumSize(470, 128);
    list->setMaximumSize(16777215, 16777215);
    list->setFont(QFont(QStringLiteral("Tahoma"), 7));
    list->setLineWidth(0);
    list->setAutoScrollMargin(16);
    list->setMovement(QListView::Static);
    list->setFlow(QListView::LeftToRight);
    list->setResizeMode(QListView::Adjust);
    list->setSpacing(7);
    // Qt changes just the properties not yet set when the view mode changes, so the static
    // movement and left-to-right flow above survive it.
    list->setViewMode(QListView::IconMode);
    list->setBatchSize(100);
    // Rows must stay in table order, because the editor addresses and stores them by number.
    list->setSortingEnabled(false);
    list->setWhatsThis(QString());
}

void AccessoryLook(QListWidget* list, const char* name)
{
    CommonLook(list, name);
    list->setLayoutDirection(Qt::LeftToRight);
    list->setAlternatingRowColors(false);
    list->setSelectionBehavior(QAbstractItemView::SelectItems);
    list->setIconSize(QSize(80, 80));
    list->setTextElideMode(Qt::ElideMiddle);
    list->setWrapping(true);
}

// The hand over a row, the editor's plain cursor elsewhere.
void ShowRowCursor(QListWidget* list, const DialogAvatarEditor* editor, const QPoint& at)
{
    if (!editor) return;
    // itemAt gives null in the gaps between pictures, which brings back the plain cursor there.
    list->setCursor(list->itemAt(at) ? editor->handCursor : editor->normalCursor);
}

// The row under a press alone selected (a programmatic select would keep
// the others), then handed to the editor. A row the editor refuses gives the
// highlight back to the rows of what is still worn.
void ChooseRowAt(QListWidget* list, DialogAvatarEditor* editor, const QPoint& at,
                 bool (DialogAvatarEditor::*choose)(QListWidgetItem*))
{
    QListWidgetItem* item = list->itemAt(at);
    if (!item) return;
    QItemSelectionModel* selection = list->selectionModel();
    // Copied before the change, so a refusal can put back exactly what was selected, even if that
    // was nothing.
    const QItemSelection before = selection->selection();
    // Selected before the editor is called, because its hair and shoe handlers find the row to
    // store by looking for selected items.
    selection->select(list->model()->index(list->row(item), 0),
                      QItemSelectionModel::ClearAndSelect);
    if (editor && !(editor->*choose)(item))
        selection->select(before, QItemSelectionModel::ClearAndSelect);
}

} // namespace

AvatarListWidget::AvatarListWidget(QWidget* parent, DialogAvatarEditor* editor)
    : QListWidget(parent)
{
    // Without tracking, Qt sends move events just while a button is held, and the cursor would not
    // follow a hover.
    setMouseTracking(true);
    this->editor = editor;
    SetupItems();
}

// Appends rows without clearing, so a second call would double them and break the match between
// rows and families.
void AvatarListWidget::SetupItems()
{
    AddRows(this, kAvatarRows, QString());
    CommonLook(this, "avatarListWidget");
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setDefaultDropAction(Qt::TargetMoveAction);
    setIconSize(QSize(80, 81));
    setTextElideMode(Qt::ElideRight);
    setLayoutMode(QListView::SinglePass);
}

void AvatarListWidget::mousePressEvent(QMouseEvent* event)
{
    ChooseRowAt(this, editor, event->pos(), &DialogAvatarEditor::OnSelectAvatar);
}

// Qt sends the second press of a double click here instead of to mousePressEvent; the empty body
// keeps it from loading the same avatar twice.
void AvatarListWidget::mouseDoubleClickEvent(QMouseEvent*) {}

void AvatarListWidget::mouseMoveEvent(QMouseEvent* event)
{
    ShowRowCursor(this, editor, event->pos());
}

HairListWidget::HairListWidget(QWidget* parent, DialogAvatarEditor* editor) : QListWidget(parent)
{
    setMouseTracking(true);
    m_pAvatarEditor = editor;
    AddRows(this, kHairRows,
            QStringLiteral(":/Vestoria/Resources/Popup/pop_btn_img_avtstyle_hair_"));
    AccessoryLook(this, "hairListWidget");
}

void HairListWidget::mousePressEvent(QMouseEvent* event)
{
    ChooseRowAt(this, m_pAvatarEditor, event->pos(), &DialogAvatarEditor::OnSelectHair);
}

void HairListWidget::mouseDoubleClickEvent(QMouseEvent*) {}

void HairListWidget::mouseMoveEvent(QMouseEvent* event)
{
    ShowRowCursor(this, m_pAvatarEditor, event->pos());
}

ShoesListWidget::ShoesListWidget(QWidget* parent, DialogAvatarEditor* editor) : QListWidget(parent)
{
    setMouseTracking(true);
    m_pAvatarEditor = editor;
    AddRows(this, kShoesRows,
            QStringLiteral(":/Vestoria/Resources/Popup/pop_btn_img_avtstyle_shoes_"));
    AccessoryLook(this, "shoesListWidget");
}

// A shoe row names the left shoe's file; the editor derives the right one from it.
void ShoesListWidget::mousePressEvent(QMouseEvent* event)
{
    ChooseRowAt(this, m_pAvatarEditor, event->pos(), &DialogAvatarEditor::OnSelectShoes);
}

void ShoesListWidget::mouseDoubleClickEvent(QMouseEvent*) {}

void ShoesListWidget::mouseMoveEvent(QMouseEvent* event)
{
    ShowRowCursor(this, m_pAvatarEditor, event->pos());
}

} // namespace Sartorine
