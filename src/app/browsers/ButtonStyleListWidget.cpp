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
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(5, 0, 5, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame_ButtonStyle"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 2, 0, 2);
    rowLayout = new QHBoxLayout();
    rowLayout->setObjectName(QStringLiteral("horizontalLayout"));
    rowLayout->setSpacing(0);
    rowLayout->setContentsMargins(5, rowLayout->contentsMargins().top(), 5, rowLayout->contentsMargins().bottom());
    checkBox = new QCheckBox(frame);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    checkBox->setFixedSize(15, 15);
    checkBox->setChecked(true);
    picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("textureImage"));
    picture->setFixedSize(37, 37);
    picture->setScaledContents(true);
    spacerBefore = new QSpacerItem(10, 37, QSizePolicy::Fixed, QSizePolicy::Minimum);
    nameLabel = new QLabel(frame);
    nameLabel->setObjectName(QStringLiteral("name"));
    nameLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    nameLabel->setMinimumSize(0, 37);
    nameLabel->setMaximumSize(16777215, 30);
    spacerAfter = new QSpacerItem(10, 37, QSizePolicy::Fixed, QSizePolicy::Minimum);
    deleteHolder = new QWidget(frame);
    deleteHolder->setObjectName(QStringLiteral("widget"));
    deleteHolder->setFixedSize(20, 20);
    auto* holderGrid = new QGridLayout(deleteHolder);
    holderGrid->setObjectName(QStringLiteral("gridLayout_2"));
    holderGrid->setSpacing(0);
    holderGrid->setContentsMargins(0, 0, 0, 0);
    auto* deleteButton = new QPushButton(deleteHolder);
    deleteButton->setObjectName(QStringLiteral("pushButtonDelete"));
    deleteButton->setFixedSize(19, 19);
    deleteButton->setIconSize(QSize(19, 19));
    holderGrid->addWidget(deleteButton, 0, 0);
    rowLayout->addWidget(checkBox);
    rowLayout->addItem(new QSpacerItem(10, 37, QSizePolicy::Fixed, QSizePolicy::Minimum));
    rowLayout->addWidget(picture);
    rowLayout->addItem(spacerBefore);
    rowLayout->addWidget(nameLabel);
    rowLayout->addItem(spacerAfter);
    rowLayout->addWidget(deleteHolder);
    column->addLayout(rowLayout);
    grid->addWidget(frame, 0, 0);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(line, 1, 0);
    // The row's constant styles are the list's (ListRowsStyle).
    setAcceptDrops(true);
    // The styles carry no thumbnail yet: the picture stays empty.
    if (ButtonStyleBase* style = GetStyle()) nameLabel->setText(style->name);
    FitNameWidth();
    deleteButton->hide();
    connect(deleteButton, &QPushButton::clicked, this, &ButtonStyleItemWidget::OnDelete);
    connect(checkBox, &QCheckBox::clicked, this, &ButtonStyleItemWidget::OnCheck);
}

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

void ButtonStyleItemWidget::FitNameWidth()
{
    if (!list) return;
    const QMargins margins = rowLayout->contentsMargins();
    const int used = margins.left() + margins.right() + picture->width() + spacerBefore->sizeHint().width() +
                     spacerAfter->sizeHint().width() + deleteHolder->width();
    nameLabel->setMaximumWidth(std::max(0, list->width() - used));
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
    return position >= 0 && size_t(position) < rows.size() ? rows[size_t(position)] : nullptr;
}

void ButtonStyleListWidget::OnAdd()
{
    const QString preset = GetApplicationFolder() +
                           (heads ? QStringLiteral("Model/Cloth/Trim/ButtonHead/BasicButtonHeadStyle.btn")
                                  : QStringLiteral("Model/Cloth/Trim/ButtonHole/testButtonHole.bth"));
    // The styles' preset reader is not part of the program yet.
    if (QFileInfo(preset).isFile()) ShowMessageBox(tr("This command is not available yet."));
    RefreshItems();
}

void ButtonStyleListWidget::RefreshItems()
{
    for (ButtonStyleItemWidget* row : rows) {
        listLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows.clear();
    const ButtonStyleBaseLibrary& styles =
        heads ? static_cast<const ButtonStyleBaseLibrary&>(gLibrary.buttonHeadStyleList)
              : static_cast<const ButtonStyleBaseLibrary&>(gLibrary.buttonHoleStyleList);
    const ButtonStyleBase* current = heads ? static_cast<const ButtonStyleBase*>(gLibrary.currentButtonHeadStyle)
                                           : static_cast<const ButtonStyleBase*>(gLibrary.currentButtonHoleStyle);
    for (ButtonStyleBase* style : styles) {
        if (!style) continue;
        auto* row = new ButtonStyleItemWidget(this, mainWindow, style->GetId());
        // Only the current style's box is checked, not every one.
        row->CheckBox()->setChecked(style == current);
        listLayout->addWidget(row);
        rows.push_back(row);
    }
}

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
        const bool chosen = row == clicked;
        row->CheckBox()->setChecked(chosen);
        if (chosen && heads) gLibrary.currentButtonHeadStyle = dynamic_cast<ButtonHeadStyle*>(style);
    }
}

void ButtonStyleListWidget::FitToOwnerWidth()
{
    if (!owner) return;
    const QMargins margins = owner->contentsMargins();
    setMaximumWidth(std::max(0, owner->width() - margins.left() - margins.right()));
}

void ButtonStyleListWidget::resizeEvent(QResizeEvent* event)
{
    FitToOwnerWidth();
    for (ButtonStyleItemWidget* row : rows) row->FitNameWidth();
    QWidget::resizeEvent(event);
}

void ButtonStyleListWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void ButtonStyleListWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void ButtonStyleListWidget::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

} // namespace Sartorine
