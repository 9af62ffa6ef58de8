/*
 * Shows the library's button head or button hole styles as rows with check boxes, and keeps those
 * boxes exclusive. RefreshItems drops the old rows and builds new ones from the library; the
 * constructor does not call it, so a new list is empty until it runs. A row stores an element id
 * and looks its style up through GetStyle. A click goes from the row's OnCheck to the list's
 * OnItemChecked, which resets the boxes and, for heads, the library's current style. OnAdd puts a
 * preset into the library first and then rebuilds the rows from it.
 */
#include "app/browsers/ButtonStyleListWidget.h"

#include "app/browsers/STListWidget.h"
#include "app/mainwindow/Vestoria.h"
#include "core/Element.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "sewing/ButtonStyleBase.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

namespace Sartorine {

// ---- ButtonStyleItemWidget ----

ButtonStyleItemWidget::ButtonStyleItemWidget(ButtonStyleListWidget* list, Vestoria* mainWindow, int styleId)
    : QWidget(list),
      list(list),
      mainWindow(mainWindow),
      styleId(styleId),
      index(list ? list->RowCount() : 0)
{
    setObjectName(QStringLiteral("ButtonStyleItemWidget"));
    resize(267, 48);
    form = ListRowForm::Begin(this, "frame_ButtonStyle", QMargins(5, 0, 5, 0), QMargins(0, 2, 0, 2));
    checkBox = new QCheckBox(form.frame);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    checkBox->setFixedSize(15, 15);
    checkBox->setChecked(true);
    // The box and its spacer enter the row layout before Finish runs, so they stand ahead of
    // anything Finish appends to it.
    form.rowLayout->addWidget(checkBox);
    form.rowLayout->addItem(new QSpacerItem(10, 37, QSizePolicy::Fixed, QSizePolicy::Minimum));
    form.Finish(QSize(37, 37), "name", 37);
    form.nameLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    form.nameLabel->setMinimumSize(0, 37);
    form.nameLabel->setMaximumSize(16777215, 30);
    // The row's constant styles are the list's (ListRowsStyle).
    setAcceptDrops(true);
    form.picture->setScaledContents(true);
    // A row whose style is gone stays without text and picture. A style without a thumbnail gets
    // an empty pixmap, because thumbnail is a pointer that may be null.
    if (ButtonStyleBase* style = GetStyle()) {
        form.picture->setPixmap(style->thumbnail ? *style->thumbnail : QPixmap());
        form.nameLabel->setText(style->name);
    }
    FitNameWidth();
    form.deleteButton->hide();
    connect(form.deleteButton, &QPushButton::clicked, this, &ButtonStyleItemWidget::OnDelete);
    // The signal is clicked and not toggled: Qt sends clicked for the user's action but not for
    // setChecked, so OnItemChecked can set the boxes of all rows without being called again.
    connect(checkBox, &QCheckBox::clicked, this, &ButtonStyleItemWidget::OnCheck);
}

// Ids of zero or less give null before the conversion to unsigned, where -1 would turn into a very
// large id. The cast also gives null when the id belongs to an element that is no button style.
ButtonStyleBase* ButtonStyleItemWidget::GetStyle() const
{
    return dynamic_cast<ButtonStyleBase*>(styleId > 0 ? FindElementById(unsigned(styleId)) : nullptr);
}

// Styles are not removed from these lists.
void ButtonStyleItemWidget::OnDelete() {}

void ButtonStyleItemWidget::OnCheck()
{
    if (list) list->OnItemChecked(this);
}

// The check box and its spacer are not counted.
void ButtonStyleItemWidget::FitNameWidth()
{
    if (list) form.nameLabel->setMaximumWidth(form.NameRoom(list->width()));
}

void ButtonStyleItemWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ButtonStyleItemWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void ButtonStyleItemWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void ButtonStyleItemWidget::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

// ---- ButtonStyleListWidget ----

ButtonStyleListWidget::ButtonStyleListWidget(QWidget* owner, Vestoria* mainWindow, bool heads)
    : QWidget(owner),
      owner(owner),
      mainWindow(mainWindow),
      heads(heads)
{
    setObjectName(QStringLiteral("ButtonStyleListWidget"));
    const ListForm form =
        ListForm::Build(this, "ButtonStyleListWidget", "frame_ButtonStyleListWidget", "ButtonStyleList");
    addButton = form.addButton;
    copyButton = form.copyButton;
    contents = form.contents;
    listLayout = form.listLayout;
    contents->setStyleSheet(ListRowsStyle("ButtonStyleItemWidget"));
    setAcceptDrops(true);
    FitToOwnerWidth();
    connect(addButton, &QPushButton::clicked, this, &ButtonStyleListWidget::OnAdd);
    connect(copyButton, &QPushButton::clicked, this, &ButtonStyleListWidget::OnCopy);
}

ButtonStyleItemWidget* ButtonStyleListWidget::Row(int position) const
{
    // The sign is tested before the conversion to size_t, since a negative position would wrap
    // round to a huge one. Outside the list the result is null.
    return position >= 0 && size_t(position) < rows.size() ? rows[size_t(position)] : nullptr;
}

void ButtonStyleListWidget::OnAdd()
{
    const QString preset = GetApplicationFolder() +
                           (heads ? QStringLiteral("Model/Cloth/Trim/ButtonHead/BasicButtonHeadStyle.btn")
                                  : QStringLiteral("Model/Cloth/Trim/ButtonHole/testButtonHole.bth"));
    // Without the program's preset there is nothing to add, and nothing to say.
    if (QFileInfo(preset).isFile()) {
        // One branch is cast to the base class because the two new expressions have unrelated
        // pointer types, which the conditional operator cannot join by itself.
        ButtonStyleBase* style = heads ? static_cast<ButtonStyleBase*>(new ButtonHeadStyle(preset))
                                       : new ButtonHoleStyle(preset);
        // A style that could not be read never reaches the library, so it is deleted here. The
        // refusal flag has to be fetched before that.
        if (!style->IsRead()) {
            // An empty style would be offered as a button; a newer file has
            // been reported by the reader already.
            const bool reported = style->WasRefusedAsNewer();
            delete style;
            if (!reported) ShowMessageBox(tr("Failed to load - corrupted File."));
        } else if (heads) {
            gLibrary.AddButtonHeadStyle(style);
        } else {
            gLibrary.AddButtonHoleStyle(style);
        }
    }
    RefreshItems();
}

void ButtonStyleListWidget::RefreshItems()
{
    // Rows are hidden at once but freed later by the event loop, so a refresh started from a row's
    // own handler does not destroy the widget that is still running.
    for (ButtonStyleItemWidget* row : rows) {
        listLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // This must come before the new rows are made: each takes its index from RowCount in its
    // constructor, so the first gets 0 and the next 1.
    rows.clear();
    const ButtonStyleBaseLibrary& styles =
        heads ? static_cast<const ButtonStyleBaseLibrary&>(gLibrary.buttonHeadStyleList)
              : static_cast<const ButtonStyleBaseLibrary&>(gLibrary.buttonHoleStyleList);
    const ButtonStyleBase* current = heads ? static_cast<const ButtonStyleBase*>(gLibrary.currentButtonHeadStyle)
                                           : static_cast<const ButtonStyleBase*>(gLibrary.currentButtonHoleStyle);
    for (ButtonStyleBase* style : styles) {
        // Null entries get no row, so a row's position can differ from the library's: for A, null,
        // B the row of B is 1.
        if (!style) continue;
        auto* row = new ButtonStyleItemWidget(this, mainWindow, style->GetId());
        // Only the current style's box is checked, not every one.
        row->CheckBox()->setChecked(style == current);
        listLayout->addWidget(row);
        rows.push_back(row);
    }
}

// Selected here means the element's own selection flag, not the check box of the row.
std::vector<ButtonStyleBase*> ButtonStyleListWidget::CollectSelectedStyles() const
{
    std::vector<ButtonStyleBase*> out;
    for (const ButtonStyleItemWidget* row : rows)
        if (ButtonStyleBase* style = row->GetStyle(); style && style->IsSelected()) out.push_back(style);
    return out;
}

void ButtonStyleListWidget::OnItemChecked(ButtonStyleItemWidget* clicked)
{
    for (ButtonStyleItemWidget* row : rows) {
        ButtonStyleBase* style = row->GetStyle();
        if (!style) continue;
        // Qt has already flipped the clicked box. Clicking the checked one would leave none
        // checked, so it is set again here.
        const bool chosen = row == clicked;
        row->CheckBox()->setChecked(chosen);
        if (chosen && heads) gLibrary.currentButtonHeadStyle = dynamic_cast<ButtonHeadStyle*>(style);
    }
}

void ButtonStyleListWidget::FitToOwnerWidth()
{
    if (!owner) return;
    const QMargins margins = owner->contentsMargins();
    // An owner 300 wide with margins of 9 on both sides allows 282. Margins wider than the owner
    // give 0, as Qt takes no negative maximum.
    setMaximumWidth(std::max(0, owner->width() - margins.left() - margins.right()));
}

void ButtonStyleListWidget::resizeEvent(QResizeEvent* event)
{
    // The list's own limit is set first because FitNameWidth measures the names against the list's
    // width.
    FitToOwnerWidth();
    for (ButtonStyleItemWidget* row : rows) row->FitNameWidth();
    QWidget::resizeEvent(event);
}

void ButtonStyleListWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void ButtonStyleListWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void ButtonStyleListWidget::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

} // namespace Sartorine
