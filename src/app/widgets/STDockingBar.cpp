// STDockingBar, its entries and their vertical push buttons: tucking a panel
// away, bringing it back and the separator rule.
#include "app/widgets/STDockingBar.h"

#include "app/widgets/STDockWidget.h"
#include "document/Library.h"

#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace Sartorine {

namespace {

// A vertical entry's text runs from top to bottom inside the 27-pixel column.
constexpr int kVerticalColumn = 27;

// Names are compared without regard to case. A dock not in the table gets a null icon, and its
// entry then shows text alone.
QIcon EntryIcon(const QString& dockName)
{
    struct Entry {
        const char* dock;
        const char* picture;
    };
    static const Entry entries[] = {
        {"ObjectBrowser", ":Vestoria/Resources/HideBar/hidebar_btn_obj_none.png"},
        {"Library", ":Vestoria/Resources/HideBar/hidebar_btn_lib_none.png"},
        {"WindowSketchList", ":Vestoria/Resources/HideBar/hidebar_btn_obj_none.png"},
        {"PropertyEditor", ":Vestoria/Resources/HideBar/hidebar_btn_pro_none.png"},
    };
    for (const Entry& e : entries)
        if (dockName.compare(QLatin1String(e.dock), Qt::CaseInsensitive) == 0)
            return QIcon(QLatin1String(e.picture));
    return QIcon();
}

} // namespace

STPushButton::STPushButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
    Init();
}

// Resets the button to a plain horizontal one with no dock, so the dock and the vertical
// orientation have to be assigned after this call. The object name set here is what the style
// sheet in STDockingButton::Init selects.
void STPushButton::Init()
{
    setObjectName(QStringLiteral("STPushButton"));
    orientation = Horizontal;
    flipped = false;
    dock = nullptr;
}

// The padding is added before the swap: a base hint of 60 by 20 becomes 70 by 35, and a vertical
// button then asks for 35 by 70.
QSize STPushButton::sizeHint() const
{
    const QSize size = QPushButton::sizeHint() + QSize(10, 15);
    return orientation == Vertical ? size.transposed() : size;
}

// Turns the painter and lets the style draw an ordinary horizontal button. In the unflipped
// vertical case the point (0, 0) lands at (27, 0) and (50, 0) at (27, 50), so text runs downwards.
// When flipped it starts at the bottom left and runs upwards.
void STPushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (orientation == Horizontal && flipped) {
        painter.rotate(180);
        painter.translate(-width(), -height());
    } else if (orientation == Vertical && flipped) {
        painter.rotate(-90);
        painter.translate(-height(), 0);
    } else if (orientation == Vertical) {
        painter.rotate(90);
        painter.translate(0, -kVerticalColumn);
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws in the turned coordinates, so a widget of 25 by 70 has to be described to it
    // as 70 by 25.
    if (orientation == Vertical) option.rect.setSize(option.rect.size().transposed());
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

STDockingButton::STDockingButton() : QWidget(nullptr) {}

// Needs button to be set already, as it is used without a check. It also creates the layout that
// AddSeparator inserts into, so the order is button, Init, AddSeparator.
void STDockingButton::Init()
{
    layout = new QVBoxLayout(this);
    layout->setSpacing(7);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button, 0);
    button->orientation = STPushButton::Vertical;
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    button->flipped = false;
    button->setStyleSheet(QStringLiteral("QPushButton#STPushButton {border-image: none; border-width: 0px; "
                                         "background: transparent; font: %1; color: %2; border-style: none;}"
                                         "QPushButton#STPushButton:hover {color: %3;}"
                                         "QPushButton#STPushButton:pressed {padding: 0px 0px 0px 0px;}")
                              .arg(QLatin1String("bold 11px"), QLatin1String("#969699"),
                                   QLatin1String("#FFC44C")));
}

void STDockingButton::AddSeparator()
{
    separator = new QLabel(this);
    separator->setFixedHeight(2);
    separator->setStyleSheet(QStringLiteral(
        "border-image: url(:Vestoria/Resources/HideBar/hidebar_img_bar.png) 1; border-width: 1px;"));
    layout->insertWidget(0, separator);
}

QString STDockingButton::GetText() const
{
    return button ? button->text() : QString();
}

// The bar starts hidden, and an empty widget replaces the usual title bar. The expanding spacer
// stays the last layout item and pushes the entries to the top, so the layout count is the number
// of entries plus one.
STDockingBar::STDockingBar() : QDockWidget(nullptr)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedWidth(25);
    setFeatures(DockWidgetVerticalTitleBar);
    setContentsMargins(0, 0, 0, 0);
    hide();
    setTitleBarWidget(new QWidget(this));
    contents = new QWidget(this);
    contents->setObjectName(QStringLiteral("dockingBarContents"));
    setWidget(contents);
    setStyleSheet(QStringLiteral(
        "QWidget#dockingBarContents {border-image : url(:Vestoria/Resources/HideBar/hidebar_img_bg.png) "
        "10 0 10 0;border-top: 10px; border-bottom: 10px; border-left: 0px; border-right: 0px; "
        "border-style: solid; border-color: transparent; margin-left: 1px;}"));
    layout = new QVBoxLayout(contents);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 10, 0, 0);
    spacer = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout->addItem(spacer);
}

void STDockingBar::AddDock(STDockWidget* dock)
{
    if (!dock) return;
    dock->hide();
    auto* entry = new STDockingButton();
    entry->button = new STPushButton(EntryIcon(dock->objectName()), dock->GetTitleText().toUpper(), entry);
    entry->button->Init();
    // Set after the button's Init, which would clear it again.
    entry->button->dock = dock;
    entry->Init();
    minimumSizes.insert(dock->objectName(), dock->minimumSize());
    // A count above 1 means an entry is already there besides the spacer, so the first entry gets
    // no line above it.
    if (layout->count() > 1) entry->AddSeparator();
    // The last index is the spacer's, so the entry goes in just before it: with two entries and
    // the spacer the count is 3 and the new entry takes index 2.
    layout->insertWidget(layout->count() - 1, entry, 0);
    connect(entry->button, &QPushButton::clicked, this, &STDockingBar::OnDockingButtonClicked);
    entries.append(entry);
    if (!entries.isEmpty()) show();
    update();
}

// Works only as a slot: the sender is the title bar and its parent the dock to tuck away. Called
// directly, it has no sender and does nothing.
void STDockingBar::OnCreateDockingWidget()
{
    const QObject* titleBar = sender();
    if (!titleBar) return;
    if (auto* dock = qobject_cast<STDockWidget*>(titleBar->parent())) AddDock(dock);
}

void STDockingBar::OnDockingButtonClicked()
{
    // STPushButton has no Q_OBJECT macro, so qobject_cast cannot be used on it.
    auto* button = dynamic_cast<STPushButton*>(sender());
    if (!button || !button->dock) return;
    STDockWidget* dock = button->dock;
    // Keeps the returning panel from being squeezed: one last 250 wide is shown with a minimum of
    // 220. The minimum size remembered by AddDock then replaces this temporary one.
    dock->setMinimumWidth(dock->width() - 30);
    dock->show();
    dock->SetHiddenInMode(gLibrary.workMode, false);
    const auto remembered = minimumSizes.constFind(dock->objectName());
    if (remembered != minimumSizes.constEnd()) dock->setMinimumSize(*remembered);
    // With the dock cleared, a further click before the button is deleted stops at the check
    // above. Deletion is deferred because the button is still emitting the signal being handled.
    button->dock = nullptr;
    if (auto* entry = dynamic_cast<STDockingButton*>(button->parentWidget())) TakeEntry(entry);
    button->deleteLater();
    TidyTop();
}

// Matches by title, ignoring case because AddDock stores it in upper case. If two entries share a
// title, the earlier one goes.
void STDockingBar::RemoveDock(STDockWidget* dock)
{
    const QString title = dock ? dock->GetTitleText() : QString();
    for (STDockingButton* entry : entries)
        if (entry->GetText().compare(title, Qt::CaseInsensitive) == 0) {
            TakeEntry(entry);
            // TakeEntry has just changed the list being walked, so the loop must not continue.
            break;
        }
    TidyTop();
}

void STDockingBar::RemoveAll()
{
    while (!entries.isEmpty()) TakeEntry(entries.last());
    TidyTop();
}

// close() only hides the entry, which stays a child of the contents widget. Callers follow up with
// TidyTop, since the entry taken may have been the first or the last one left.
void STDockingBar::TakeEntry(STDockingButton* entry)
{
    layout->removeWidget(entry);
    entries.removeOne(entry);
    entry->close();
}

// When the first entry goes, the next one moves up and its separator would be left hanging at the
// top. The separator pointer is kept, and hiding it again on a later call changes nothing. With no
// entries left the bar hides itself.
void STDockingBar::TidyTop()
{
    if (!entries.isEmpty()) {
        STDockingButton* top = entries.first();
        if (top->separator) {
            top->layout->removeWidget(top->separator);
            top->separator->hide();
        }
    } else {
        hide();
    }
    update();
}

} // namespace Sartorine
