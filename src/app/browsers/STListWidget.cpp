/*
 * Builds and runs a scrolling list of rows with a tick box, picture, name and delete button. A row
 * turns mouse and drop events into signals carrying its position; the slots of STListWidget change
 * that position into an entry key and call a virtual hook that changes the data. The slots that
 * add, copy, delete, fix or take a drop then rebuild the rows with Refresh. The vectors rows and
 * keys share one index and must change together. The form builders lay out the widgets,
 * ListRowsStyle gives the sheet shared by the rows, and ApplyStyle the part that follows a row's
 * state.
 */
#include "app/browsers/STListWidget.h"

#include "app/browsers/ListPresenters.h"
#include "app/mainwindow/Vestoria.h"
#include "view/DropPayload.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

const char* const kLineStyle =
    "background-image: url(%1); background-repeat: repeat-x; border: none;";
const char* const kLineImage = ":Vestoria/Resources/Common/img_line.png";
// ListRowsStyle replaces each "QPushButton" in this text with a narrower selector, so the word
// must stay in front of all three rules.
const char* const kDeleteStyle =
    "QPushButton {border-image: none; border-style:none; background-image: "
    "url(:Vestoria/Resources/Property/property_btn_del_none.png);} QPushButton:hover "
    "{background-repeat: no-repeat; background-image: "
    "url(:Vestoria/Resources/Property/property_btn_del_over.png); }QPushButton:pressed "
    "{background-repeat: no-repeat; background-image: "
    "url(:Vestoria/Resources/Property/property_btn_del_on.png); }";

// Plain ints, because the SelectItem signal carries the modifiers as an int.
constexpr int kShift = int(Qt::ShiftModifier);
constexpr int kCtrl = int(Qt::ControlModifier);

// Beyond 2 pixels in x or y a press becomes a drag.
QString ListRowLineStyle() { return QString::fromLatin1(kLineStyle).arg(QLatin1String(kLineImage)); }

QString ListRowDeleteButtonStyle() { return QLatin1String(kDeleteStyle); }

} // namespace

// Each axis is tested alone and the limit is exclusive: a move of (2, 2) is still a click, one of
// (2.5, 0) is a drag.
bool MovedBeyondClick(const QPointF& from, const QPointF& to)
{
    return std::fabs(to.x() - from.x()) > 2.0 || std::fabs(to.y() - from.y()) > 2.0;
}

// ---- STListItemWidget ----

STListItemWidget::STListItemWidget(QObject* list)
{
    // ListRowsStyle selects rows by this object name, so it must match the string the list's
    // constructor passes there.
    setObjectName(QStringLiteral("STListItemWidget"));
    resize(299, 47);
    setFixedHeight(47);
    // The row is built in two steps so that the tick box, added between Begin and Finish, stands
    // left of the picture. The name "frame" is the one the sheet in ApplyStyle selects.
    form = ListRowForm::Begin(this, "frame", QMargins(0, 3, 0, 0), QMargins(0, 0, 0, 0));
    fixCheck = new QCheckBox(form.frame);
    fixCheck->setObjectName(QStringLiteral("FixCheck"));
    fixCheck->setMinimumSize(10, 15);
    fixCheck->setMaximumHeight(15);
    fixCheck->setChecked(true);
    form.rowLayout->addWidget(fixCheck);
    form.Finish(QSize(75, 37), "Name", 20);
    form.nameLabel->setFixedHeight(30);

    setAcceptDrops(true);
    // The row's constant styles are the list's (ListRowsStyle), one sheet
    // for all rows.
    ApplyStyle(0, false);
    connect(fixCheck, &QCheckBox::clicked, this, &STListItemWidget::OnFixCheck);
    connect(form.deleteButton, &QPushButton::clicked, this, &STListItemWidget::OnDelete);
    // With a list of another type the row still works, but its signals are connected to nothing.
    if (auto* owner = qobject_cast<STListWidget*>(list)) {
        connect(this, &STListItemWidget::DropOnItem, owner, &STListWidget::OnDropOnItemEvent);
        connect(this, &STListItemWidget::FixItem, owner, &STListWidget::OnItemFix);
        connect(this, &STListItemWidget::SelectItem, owner, &STListWidget::OnSelectOnItem);
        connect(this, &STListItemWidget::DeleteItem, owner, &STListWidget::OnItemDelete);
        connect(this, &STListItemWidget::DeleteAllSelectedItem, owner,
                &STListWidget::OnDeleteAllSelectedItem);
        connect(this, &STListItemWidget::ResetItem, owner, &STListWidget::OnItemReset);
        connect(this, &STListItemWidget::StartDrag, owner, &STListWidget::OnStartDrag);
    }
}

// The state is 0 to 3: 2 is added for a deletable row and 1 for a selected one. State 3, deletable
// and selected, gives background #1E1E1F, colour #969699 and a bold font; state 0 gives #2C2C2E,
// #F5F5F9 and a normal one.
void STListItemWidget::ApplyStyle(int state, bool isHighlighted)
{
    // The sheet is parsed only when the look changes.
    if (state == rowState && isHighlighted == highlighted && form.frame->styleSheet().size()) return;
    rowState = state;
    highlighted = isHighlighted;
    static const char* const kBackground[] = {"#2C2C2E", "#1E1E1F", "#2C2C2E", "#1E1E1F"};
    static const char* const kFont[] = {"11px", "bold 11px", "11px", "bold 11px"};
    // The clamp keeps the index inside the two four-entry tables.
    const int s = std::clamp(state, 0, 3);
    QString colour = QLatin1String(s < 2 ? "#F5F5F9" : "#969699");
    QString font = QLatin1String(kFont[s]);
    // The highlight shows only on an undeletable, unselected row.
    if (s == 0 && highlighted) {
        colour = QStringLiteral("#FFC44C");
        font = QStringLiteral("bold 11px");
    }
    form.frame->setStyleSheet(QStringLiteral("QFrame#frame, QLabel, QPushButton, QWidget#widget, "
                                        "QCheckBox#FixCheck {background: %1; color: %2; font: "
                                        "%3; border: none;}")
                             .arg(QLatin1String(kBackground[s]), colour, font));
}

void STListItemWidget::Restyle() { ApplyStyle((notDeletable ? 0 : 2) + (selected ? 1 : 0), highlighted); }

void STListItemWidget::SetDeletable(bool deletable)
{
    notDeletable = !deletable;
    // Only the button is hidden; its fixed 20 by 20 holder keeps its place, so names line up
    // across rows.
    form.deleteButton->setVisible(deletable);
    Restyle();
}

void STListItemWidget::SetSelected(bool value)
{
    // This changes only how the row looks and what IsSelectedRow tells; the entry's own selection
    // is set through SetEntrySelected and ChangeSelection.
    selected = value;
    Restyle();
}

void STListItemWidget::SetHighlighted(bool value)
{
    highlighted = value;
    Restyle();
}

void STListItemWidget::SetFixChecked(bool checked)
{
    disconnect(fixCheck, &QCheckBox::clicked, this, &STListItemWidget::OnFixCheck);
    fixCheck->setChecked(checked);
    // Holds the state the list last set, apart from what a click has made of the box, so that
    // OnFixCheck can tell the fixed row from the others.
    fixChecked = checked;
    connect(fixCheck, &QCheckBox::clicked, this, &STListItemWidget::OnFixCheck);
}

void STListItemWidget::OnFixCheck(bool checked)
{
    if (checked) {
        // The list's slot rebuilds the rows while this signal is being sent. The row outlives it
        // because Refresh removes rows with deleteLater.
        Q_EMIT FixItem(position);
        return;
    }
    // The fixed entry is only replaced by fixing another one.
    if (fixChecked) SetFixChecked(true);
}

void STListItemWidget::OnDelete()
{
    // On a selected row the button deletes the whole selection, on an unselected one just that
    // row. OnDeleteAllSelectedItem ignores the position sent with the first signal.
    if (selected)
        Q_EMIT DeleteAllSelectedItem(position);
    else
        Q_EMIT DeleteItem(position);
}

void STListItemWidget::mousePressEvent(QMouseEvent* event)
{
    // A press alone selects nothing: whether it is a click or a drag is decided by the move or the
    // release that follows.
    pressed = true;
    pressPosition = event->localPos();
}

void STListItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed || !MovedBeyondClick(pressPosition, event->localPos())) return;
    // Cleared before the drag starts, so further moves do not start another one and the release is
    // not taken for a click.
    pressed = false;
    Q_EMIT StartDrag(position);
}

void STListItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed) return;
    pressed = false;
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    // Both values are taken before SelectItem is sent, because its slot runs the event loop and
    // may change the list meanwhile.
    const int at = position;
    const QPoint global = event->globalPos();
    // The right button selects too, so the row is already chosen when its menu opens.
    Q_EMIT SelectItem(at, int(event->modifiers()));
    if (button != Qt::RightButton) return;
    QMenu menu;
    QAction* reset = menu.addAction(tr("Reset"));
    // Reset goes to the row clicked, not to the whole selection. Any other result of the menu does
    // nothing.
    if (ListPresenters::RunMenu(menu, global) == reset) Q_EMIT ResetItem(at);
}

// The menu is opened on release, so this event is swallowed here; QWidget's own handler would pass
// it on to the parent.
void STListItemWidget::contextMenuEvent(QContextMenuEvent*) {}

// Any drag is accepted while it hovers; what it carries is first looked at on the drop.
void STListItemWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void STListItemWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void STListItemWidget::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void STListItemWidget::dropEvent(QDropEvent* event)
{
    // The event lives only during this call, so the connection has to stay a direct one. The slot
    // may rebuild the list, and deleteLater keeps this row alive for the next line.
    Q_EMIT DropOnItem(position, event);
    event->acceptProposedAction();
}

// ---- STListWidget ----

ListForm ListForm::Build(QWidget* owner, const char* context, const char* frameName,
                         const char* listName)
{
    // The form is a set of plain pointers into the tree built under the owner, which Qt's parent
    // links keep and delete. From top to bottom the frame holds the button row, a line and the
    // scroll area.
    ListForm form;
    owner->resize(361, 247);
    owner->setWindowTitle(QCoreApplication::translate(context, "Form"));
    auto* grid = new QGridLayout(owner);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(owner);
    frame->setObjectName(QLatin1String(frameName));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(0);
    auto* column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(0);
    // The left margin keeps the layout's default; only the top, right and bottom ones are set.
    buttons->setContentsMargins(buttons->contentsMargins().left(), 1, 1, 6);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    form.addButton = new QPushButton(QCoreApplication::translate(context, "ADD"), frame);
    form.addButton->setFixedSize(49, 23);
    form.addButton->setIcon(
        QIcon(QStringLiteral(":/Vestoria/Resources/Property/obj_txtbtn_icon_add_none.png")));
    form.copyButton = new QPushButton(QCoreApplication::translate(context, "COPY"), frame);
    form.copyButton->setFixedSize(55, 23);
    QIcon copyIcon(QStringLiteral(":/Vestoria/Resources/Property/obj_txtbtn_icon_copy_none.png"));
    // The second picture is the one shown while the button is disabled, that is, while no row is
    // selected.
    copyIcon.addFile(QStringLiteral(":/Vestoria/Resources/Property/obj_txtbtn_icon_copy_deact.png"),
                     QSize(), QIcon::Disabled);
    form.copyButton->setIcon(copyIcon);
    buttons->addWidget(form.addButton);
    buttons->addWidget(form.copyButton);
    column->addLayout(buttons);
    auto* lineRow = new QHBoxLayout();
    lineRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    lineRow->setSpacing(0);
    lineRow->setContentsMargins(0, 0, 8, 0);
    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(
        QStringLiteral("QFrame {border: none; background-image: url(%1); background-repeat: repeat-x;}")
            .arg(QLatin1String(kLineImage)));
    lineRow->addWidget(line);
    column->addLayout(lineRow);
    form.scrollArea = new QScrollArea(frame);
    form.scrollArea->setObjectName(QStringLiteral("scrollArea"));
    form.scrollArea->setWidgetResizable(true);
    form.scrollArea->setStyleSheet(QStringLiteral("background: %1; border: none;").arg("#2C2C2E"));
    // Made without a parent: setWidget below gives it to the scroll area, which then owns it.
    form.contents = new QWidget();
    form.contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    form.contents->setGeometry(0, 0, 358, 209);
    auto* contentsColumn = new QVBoxLayout(form.contents);
    contentsColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    contentsColumn->setSpacing(0);
    contentsColumn->setContentsMargins(0, 0, 8, 0);
    auto* bonnie = new QVBoxLayout();
    bonnie->setObjectName(QStringLiteral("bonnie"));
    bonnie->setSpacing(0);
    form.listLayout = new QVBoxLayout();
    form.listLayout->setObjectName(QLatin1String(listName));
    form.listLayout->setSpacing(0);
    form.listLayout->setContentsMargins(0, 0, 0, 0);
    bonnie->addLayout(form.listLayout);
    // The stretching spacer below the list layout takes the spare height, so a few rows stay at
    // the top instead of spreading out.
    bonnie->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    contentsColumn->addLayout(bonnie);
    form.scrollArea->setWidget(form.contents);
    column->addWidget(form.scrollArea);
    grid->addWidget(frame, 0, 0);
    form.addButton->setObjectName(QStringLiteral("addButton"));
    form.copyButton->setObjectName(QStringLiteral("copyButton"));
    return form;
}

ListRowForm ListRowForm::Begin(QWidget* row, const char* frameName, const QMargins& gridMargins,
                               const QMargins& columnMargins)
{
    // Leaves rowLayout empty so that the caller can put its own widgets first; Finish then appends
    // the parts the rows share. A thin line lies below the frame in the grid's second row.
    ListRowForm form;
    auto* grid = new QGridLayout(row);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->setContentsMargins(gridMargins);
    form.frame = new QFrame(row);
    form.frame->setObjectName(QLatin1String(frameName));
    form.frame->setFrameShape(QFrame::StyledPanel);
    form.frame->setFrameShadow(QFrame::Raised);
    auto* column = new QVBoxLayout(form.frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(columnMargins);
    form.rowLayout = new QHBoxLayout();
    form.rowLayout->setObjectName(QStringLiteral("horizontalLayout"));
    form.rowLayout->setSpacing(0);
    form.rowLayout->setContentsMargins(5, 0, 5, 0);
    column->addLayout(form.rowLayout);
    grid->addWidget(form.frame, 0, 0);
    auto* line = new QFrame(row);
    // ListRowsStyle draws the line image through this name.
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(line, 1, 0);
    return form;
}

void ListRowForm::Finish(QSize pictureSize, const char* nameObject, int spacerHeight)
{
    // Begin must have run first, since frame and rowLayout come from it.
    picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("textureImage"));
    picture->setFixedSize(pictureSize);
    // The label's size is fixed, so a picture of any size is stretched to fit it, without regard
    // to its proportions.
    picture->setScaledContents(true);
    spacerBefore = new QSpacerItem(10, spacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum);
    nameLabel = new QLabel(frame);
    nameLabel->setObjectName(QLatin1String(nameObject));
    spacerAfter = new QSpacerItem(10, spacerHeight, QSizePolicy::Fixed, QSizePolicy::Minimum);
    deleteHolder = new QWidget(frame);
    deleteHolder->setObjectName(QStringLiteral("widget"));
    deleteHolder->setFixedSize(20, 20);
    auto* holderGrid = new QGridLayout(deleteHolder);
    holderGrid->setObjectName(QStringLiteral("gridLayout_2"));
    holderGrid->setSpacing(0);
    holderGrid->setContentsMargins(0, 0, 0, 0);
    deleteButton = new QPushButton(deleteHolder);
    deleteButton->setObjectName(QStringLiteral("pushButtonDelete"));
    deleteButton->setFixedSize(19, 19);
    deleteButton->setIconSize(QSize(19, 19));
    holderGrid->addWidget(deleteButton, 0, 0);
    rowLayout->addWidget(picture);
    rowLayout->addItem(spacerBefore);
    rowLayout->addWidget(nameLabel);
    rowLayout->addItem(spacerAfter);
    rowLayout->addWidget(deleteHolder);
}

// The width left for the name once the fixed parts are taken off. For a picture 75 wide these are
// 75 + 10 + 10 + 20 + 5 + 5 = 125, so a list 300 wide leaves 175. A list narrower than the parts
// gives 0, never a negative width.
int ListRowForm::NameRoom(int listWidth) const
{
    const QMargins margins = rowLayout->contentsMargins();
    const int used = picture->width() + spacerBefore->sizeHint().width() + spacerAfter->sizeHint().width() +
                     deleteHolder->width() + margins.left() + margins.right();
    return std::max(0, listWidth - used);
}

QString ListRowsStyle(const char* rowName)
{
    // The row's name in front limits each rule to buttons and lines inside such rows.
    const QString row = QStringLiteral("QWidget#%1").arg(QLatin1String(rowName));
    // The replacement turns "QPushButton:hover" into "QWidget#STListItemWidget
    // QPushButton#pushButtonDelete:hover" for that row name. The added object name makes these
    // rules more specific than the general button rule before them, so the delete images win.
    return QStringLiteral("%1 QPushButton {border-image: none; border-style:none;} %1 QFrame#line {%2} ")
               .arg(row, ListRowLineStyle()) +
           ListRowDeleteButtonStyle().replace(QLatin1String("QPushButton"), row + " QPushButton#pushButtonDelete");
}

// The list stays empty here: a base constructor cannot reach the hooks of the derived class, so
// the rows come with the first Refresh. The container gives the width that limits the list and may
// be null.
STListWidget::STListWidget(QWidget* container, Vestoria* mainWindow)
    : container(container),
      mainWindow(mainWindow)
{
    if (objectName().isEmpty()) setObjectName(QStringLiteral("ListWidget"));
    const ListForm form = ListForm::Build(this, "STListWidget", "frame_Widget", "List");
    addButton = form.addButton;
    copyButton = form.copyButton;
    contents = form.contents;
    listLayout = form.listLayout;
    contents->setStyleSheet(ListRowsStyle("STListItemWidget"));
    setAcceptDrops(true);
    UpdateWidths();
    connect(addButton, &QPushButton::clicked, this, &STListWidget::OnAdd);
    connect(copyButton, &QPushButton::clicked, this, &STListWidget::OnCopy);
    // Copying needs a selected row, and there is none yet.
    copyButton->setEnabled(false);
}

void STListWidget::Refresh()
{
    // Refresh often runs inside a signal sent by one of these rows. Deleting that row at once
    // would return into a destroyed object, hence deleteLater, and hide keeps it out of sight
    // until then. The keys are erased along with the rows to keep both vectors aligned.
    while (!rows.empty()) {
        listLayout->removeWidget(rows.front());
        rows.front()->hide();
        rows.front()->deleteLater();
        rows.erase(rows.begin());
        keys.erase(keys.begin());
    }
    const int count = GetEntryCount();
    // Hidden entries get no row, so positions have no gaps while keys may: with four entries and
    // key 1 hidden, keys is {0, 2, 3} and position 1 means key 2.
    for (int key = 0; key < count; ++key)
        if (IsEntryShown(key)) AddItemForEntry(key);
    // The first row is settled after the loop, overriding what AddItemForEntry set: while the
    // first entry is protected its delete button stays hidden, even if the entry itself is
    // deletable.
    if (!rows.empty()) rows.front()->SetDeletable(!firstEntryProtected && IsEntryDeletable(keys.front()));
    copyButton->setEnabled(HasSelectedItem());
    OnRefreshed();
}

void STListWidget::AddItemForEntry(int key)
{
    auto* row = new STListItemWidget(this);
    // The count before the push is the index the row and its key get in the two vectors.
    row->SetPosition(int(rows.size()));
    listLayout->addWidget(row);
    // The row must be in the vector before the setters below, which find it by position.
    rows.push_back(row);
    keys.push_back(key);
    const int position = row->Position();
    SetItemFixCheckVisible(fixBoxesShown, position);
    SetItemName(GetEntryName(key), position);
    // An image handle is not read: the row shows an empty picture.
    if (GetEntryImage(key))
        SetItemPixmap(nullptr, position);
    else
        SetItemPixmap(GetEntryPixmap(key), position);
    SetItemDeletable(IsEntryDeletable(key), position);
    SetItemSelected(IsEntrySelected(key), position);
    SetItemHighlighted(IsEntryHighlighted(key), position);
    const bool fixed = IsEntryFixed(key);
    // Kept so that OnItemFix can untick this row when another one is fixed.
    if (fixed) fixedItemPosition = position;
    SetItemFixChecked(fixed, position);
    UpdateWidths();
}

void STListWidget::SetItemName(const QString& name, int position)
{
    if (STListItemWidget* row = Row(position)) row->NameLabel()->setText(name);
}

void STListWidget::SetItemPixmap(const QPixmap* pixmap, int position)
{
    // A null pixmap clears the label, so no earlier picture remains.
    if (STListItemWidget* row = Row(position)) row->Picture()->setPixmap(pixmap ? *pixmap : QPixmap());
}

void STListWidget::SetItemDeletable(bool deletable, int position)
{
    if (STListItemWidget* row = Row(position)) row->SetDeletable(deletable);
}

void STListWidget::SetItemFixCheckVisible(bool visible, int position)
{
    if (STListItemWidget* row = Row(position)) row->FixCheck()->setVisible(visible);
}

void STListWidget::SetItemHighlighted(bool highlighted, int position)
{
    if (STListItemWidget* row = Row(position)) row->SetHighlighted(highlighted);
}

void STListWidget::SetItemSelected(bool selected, int position)
{
    if (STListItemWidget* row = Row(position)) row->SetSelected(selected);
}

void STListWidget::SetItemFixChecked(bool checked, int position)
{
    if (STListItemWidget* row = Row(position)) row->SetFixChecked(checked);
}

// Gives -1 for a position without a row, and the hooks may receive that value as a key.
int STListWidget::EntryKeyAt(int position) const { return HasItem(position) ? keys[size_t(position)] : -1; }

// The reverse of EntryKeyAt: -1 for an entry that has no row, such as a hidden one.
int STListWidget::IndexOfEntry(int key) const
{
    const auto found = std::find(keys.begin(), keys.end(), key);
    return found == keys.end() ? -1 : int(found - keys.begin());
}

bool STListWidget::HasItem(int position) const { return position >= 0 && size_t(position) < rows.size(); }

bool STListWidget::HasSelectedItem() const
{
    // This asks the rows, not the entries, so it is right only once the rows have been marked or
    // rebuilt.
    return std::any_of(rows.begin(), rows.end(), [](const STListItemWidget* row) { return row->IsSelectedRow(); });
}

std::vector<int> STListWidget::GetSelectedItemPositions() const
{
    // The order is that of the rows from top to bottom, not the order in which they were clicked.
    std::vector<int> positions;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->IsSelectedRow()) positions.push_back(int(i));
    return positions;
}

// Slots pass on keys rather than positions because positions change when the rows are rebuilt.
std::vector<int> STListWidget::SelectedKeys() const
{
    std::vector<int> out;
    for (int position : GetSelectedItemPositions()) out.push_back(EntryKeyAt(position));
    return out;
}

void STListWidget::UpdateWidths()
{
    for (STListItemWidget* row : rows) row->NameLabel()->setMaximumWidth(row->Form().NameRoom(width()));
    // Without a container only the name labels are limited.
    if (!container) return;
    const QMargins outer = container->contentsMargins();
    // A container 300 wide with margins of 4 on both sides limits the list to 292. The bound of 0
    // matters because Qt does not accept negative maximum sizes.
    setMaximumWidth(std::max(0, container->width() - outer.left() - outer.right()));
    const QMargins inner = contents->contentsMargins();
    contents->setMaximumWidth(std::max(0, width() - inner.left() - inner.right()));
}

void STListWidget::RestyleAll()
{
    for (STListItemWidget* row : rows) row->SetSelected(row->IsSelectedRow());
}

void STListWidget::OnSelectOnItem(int position, int modifiers)
{
    // Read before the rows are cleared below; ChangeSelection needs it as the state before the
    // click.
    const std::vector<int> old = SelectedKeys();
    // Only Shift alone and Ctrl alone count; any combination is plain.
    const int held = modifiers & int(Qt::KeyboardModifierMask);
    if (held == kShift && !old.empty() && anchor >= 0) {
        std::vector<int> range;
        // The range runs either way: with the anchor at 4, a Shift click on 2 takes positions 2, 3
        // and 4. The anchor is not moved, so the next Shift click measures from the same row.
        for (int p = std::min(anchor, position); p <= std::max(anchor, position); ++p)
            range.push_back(EntryKeyAt(p));
        ChangeSelection(old, range, true);
        return;
    }
    std::vector<int> chosen;
    if (held == kCtrl) {
        anchor = position;
        chosen = old;
        // The key is appended even if its row is already selected, so chosen may hold it twice.
        chosen.push_back(EntryKeyAt(position));
    } else {
        chosen = {EntryKeyAt(position)};
        // A Shift click with nothing selected or no anchor ends up here and chooses one row, but
        // leaves the anchor as it was. Ctrl and Shift together count as a plain click and move it.
        if (held != kShift) anchor = position;
    }
    // Both the rows and their entries are cleared, without an undo step; old still holds what was
    // selected.
    for (size_t p = 0; p < rows.size(); ++p) {
        rows[p]->SetSelected(false);
        SetEntrySelected(keys[p], false);
    }
    // Only the rows are marked here. The entries are selected by ChangeSelection, which can record
    // the change.
    for (size_t p = 0; p < rows.size(); ++p)
        if (std::find(chosen.begin(), chosen.end(), keys[p]) != chosen.end()) rows[p]->SetSelected(true);
    // Lets the new marking be painted before ChangeSelection does its work. User input stays
    // queued, so a second click cannot start while this one is half done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ChangeSelection(old, chosen, true);
    copyButton->setEnabled(HasSelectedItem());
}

void STListWidget::OnItemFix(int position)
{
    // The boxes are switched at once for the user to see. The Refresh at the end reads the entries
    // again, so if FixEntry refuses, the boxes return to the real state.
    SetItemFixChecked(false, fixedItemPosition);
    SetItemFixChecked(true, position);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FixEntry(EntryKeyAt(position));
    Refresh();
}

void STListWidget::OnItemDelete(int position)
{
    // The selection's delete button does not pass here; this guards the single delete of the first
    // row.
    if (firstEntryProtected && position == 0) return;
    DeleteEntry(EntryKeyAt(position));
    Refresh();
}

void STListWidget::OnDeleteAllSelectedItem(int)
{
    // The keys are collected before any entry changes, and the hook gets them in one call so that
    // it can treat them as one change.
    DeleteEntries(SelectedKeys());
    Refresh();
}

void STListWidget::OnAdd()
{
    AddEntry();
    Refresh();
    // The next Shift click measures from the last row. An empty list gives -1, which
    // OnSelectOnItem treats as no anchor.
    anchor = RowCount() - 1;
}

void STListWidget::OnCopy()
{
    CopyEntries(SelectedKeys());
    Refresh();
    anchor = RowCount() - 1;
}

void STListWidget::OnItemReset(int position) { ResetEntry(EntryKeyAt(position)); }

void STListWidget::OnStartDrag(int position)
{
    auto* data = new QMimeData();
    // The entry's key as decimal text, under the format the views read for
    // the list's kind (the kind's own number when it has none).
    const QString format = dragFormat.isEmpty() ? QString::number(kindCode) : dragFormat;
    // The key and not the position is sent, as hidden entries make the two differ: a row with key
    // 12 sends the text "12".
    data->setData(format, QByteArray::number(EntryKeyAt(position)));
    ListPresenters::RunDrag(this, data);
}

void STListWidget::OnDropOnItemEvent(int position, QDropEvent* event)
{
    const QStringList paths = event && event->mimeData() ? DropPayload::LocalFiles(*event->mimeData()) : QStringList();
    // A missing event, missing data or a drop without local files all end here as an empty list,
    // and the rows are left alone.
    if (paths.isEmpty()) return;
    // One row takes one file, so further paths are ignored; a drop on the list itself passes on
    // all of them.
    DropFileOnItem(paths.front(), position);
    Refresh();
}

// The room for names depends on the list's width, so the limits are worked out again at each
// resize.
void STListWidget::resizeEvent(QResizeEvent*) { UpdateWidths(); }

void STListWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void STListWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void STListWidget::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void STListWidget::dropEvent(QDropEvent* event)
{
    // Without data the hook gets an empty list and decides for itself; the rows are rebuilt in
    // either case.
    DropFiles(event->mimeData() ? DropPayload::LocalFiles(*event->mimeData()) : QStringList());
    Refresh();
    event->acceptProposedAction();
}

void ShowElementProperties(Vestoria* mainWindow, const std::vector<Element*>& elements)
{
    // An empty selection leaves the properties as they are shown instead of clearing them.
    if (mainWindow && !elements.empty()) mainWindow->ShowPropertiesAndRedraw(elements);
}

} // namespace Sartorine
