/*
 * Builds a property row and folds its sub-rows. InitLayout creates all parts, AddWidget places the
 * editor and ties its signals to ShowSubItem, and AddSubWidget fills the box below. Folding always
 * goes through ShowSubItem, whether an icon press or an editor's signal asks for it. Two flags
 * steer it: hasSubItems, without which it does nothing, and colorRow, which keeps the icons out of
 * it.
 */
#include "app/widgets/STPropertyItem.h"

#include "app/properties/STSubPropertyItemT.h"
#include "app/widgets/STEditColor.h"
#include "app/widgets/STRadioButton.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>
#include <QVBoxLayout>

namespace Sartorine {

namespace {
// Every row shows the same two pictures: looked up by name, since loading
// one by its file name asks the file's time for the cache key each time.
QPixmap RowPicture(const char* picture)
{
    const QString name = QLatin1String(picture);
    QPixmap pixmap;
    // The cache may drop an entry when it is full, so a miss can happen again later; the picture
    // is then loaded anew, and the local pixmap is valid whether or not the insert succeeded.
    if (!QPixmapCache::find(name, &pixmap)) {
        pixmap.load(name);
        QPixmapCache::insert(name, pixmap);
    }
    return pixmap;
}

// A null picture makes an empty label of the same 19 by 19 pixels: it keeps the icon column's
// width in rows with nothing to unfold, so their editors line up with the others.
QLabel* IconLabel(QWidget* parent, const char* name, const char* picture)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(19, 19);
    label->setIndent(0);
    if (picture) label->setPixmap(RowPicture(picture));
    return label;
}
} // namespace

STPropertyItem::STPropertyItem() : QWidget(nullptr) { InitLayout(); }

STPropertyItem::STPropertyItem(QWidget* parent) : QWidget(parent) { InitLayout(); }

QWidget* STPropertyItem::SubParent() const { return childFrame; }

void STPropertyItem::InitLayout()
{
    // Once: a second call would build a layout the widget cannot take, and
    // leak it with its parts.
    if (widgetLayout) return;
    setObjectName(QStringLiteral("STPropertyItem"));
    resize(94, 70);
    widgetLayout = new QVBoxLayout(this);
    widgetLayout->setObjectName(QStringLiteral("widgetLayout"));
    widgetLayout->setSpacing(0);
    widgetLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    widgetLayout->addLayout(verticalLayout);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    detailLayout = new QVBoxLayout;
    detailLayout->setObjectName(QStringLiteral("detailLayout"));
    detailLayout->setSpacing(0);
    lbNone = IconLabel(this, "lbNone", nullptr);
    lbClose = IconLabel(this, "lbClose", ":/Vestoria/Resources/Property/property_icon_close.png");
    lbOpen = IconLabel(this, "lbOpen", ":/Vestoria/Resources/Property/property_icon_open.png");
    for (QLabel* l : {lbNone, lbClose, lbOpen}) detailLayout->addWidget(l);
    horizontalLayout->addLayout(detailLayout);
    lineLayout = new QVBoxLayout;
    lineLayout->setObjectName(QStringLiteral("lineLayout"));
    lineLayout->setSpacing(0);
    // The 19 pixels equal the icon labels' width, so the separator, and the sub-row box with the
    // same margin below, start where the editor does.
    lineLayout->setContentsMargins(19, 0, 0, 0);
    line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    lineLayout->addWidget(line);
    frameLayout = new QVBoxLayout;
    frameLayout->setObjectName(QStringLiteral("frameLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(19, 0, 0, 0);
    childFrame = new QFrame(this);
    childFrame->setObjectName(QStringLiteral("childFrame"));
    childFrame->setFrameShape(QFrame::NoFrame);
    childFrame->setFrameShadow(QFrame::Plain);
    childFrame->setLineWidth(0);
    childFrame->setMidLineWidth(0);
    subSetLayout = new QVBoxLayout(childFrame);
    subSetLayout->setObjectName(QStringLiteral("subSetLayout"));
    subSetLayout->setSpacing(0);
    subSetLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(childFrame);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addLayout(lineLayout);
    verticalLayout->addLayout(frameLayout);
    setWindowFlags(Qt::FramelessWindowHint);

    colorRow = false;
    // ShowSubItem returns at once without sub-items, so the flag is raised just for this call. It
    // hides lbOpen and the box and shows lbClose, which is then hidden again: a fresh row shows
    // only lbNone.
    hasSubItems = true;
    ShowSubItem(false);
    hasSubItems = false;
    lbClose->hide();
    // The QWidget rule reaches every widget put in the box, so sub-rows take this background
    // without a sheet of their own.
    childFrame->setStyleSheet(
        QStringLiteral("QFrame{background-color:%1;} QWidget{background-color:%1;}").arg(QStringLiteral("#2C2C2E")));
    line->setStyleSheet(QStringLiteral("QFrame {background-image: url(%1); background-repeat: repeat-x; border: none;}")
                            .arg(QStringLiteral(":Vestoria/Resources/Common/img_line.png")));
    lbClose->installEventFilter(this);
    lbOpen->installEventFilter(this);
}

// The widget must not be null, and its object name must be set before the call, since a checkbox
// is recognised by that name alone.
void STPropertyItem::AddWidget(QWidget* widget)
{
    if (auto* colour = qobject_cast<STEditColor*>(widget)) {
        lbClose->hide();
        // From here on ShowSubItem leaves the icons hidden, and the colour editor's signal unfolds
        // the box in their place.
        colorRow = true;
        lbNone->hide();
        lbOpen->hide();
        connect(colour, &STEditColor::ColorSubItemShow, this, &STPropertyItem::ShowSubItem);
    }
    if (widget->objectName() == QLatin1String("STCheckbox")) {
        // Connected by signature text, resolved at run time: if the widget lacks such a signal, Qt
        // prints a warning and makes no connection, and the compiler does not notice.
        connect(widget, SIGNAL(CheckTriggered(bool)), this, SLOT(ShowSubItem(bool)));
        connect(widget, SIGNAL(SubItemTriggered(bool)), this, SLOT(ShowSubItem(bool)));
    }
    if (auto* radio = qobject_cast<STRadioButton*>(widget))
        connect(radio, &STRadioButton::SubItemTriggered, this, &STPropertyItem::ShowSubItem);
    // A typed row shows and hides this row with its values.
    if (auto* typed = dynamic_cast<STSubPropertyItemT*>(widget)) typed->SetOwnerRow(this);
    // A row's label is never narrower than its text: with the forms' least
    // width of 15 pixels the row's spacer kept its room and the label was
    // cut. The page asks its panel for the room instead (PropertyEditorUtil).
    for (QLabel* label : widget->findChildren<QLabel*>())
        if (label->minimumWidth() != label->maximumWidth()) label->setMinimumWidth(0);
    horizontalLayout->addWidget(widget, 0);
}

void STPropertyItem::SetSubItemStyleSheet(const QString& sheet)
{
    // Replaces the sheet from InitLayout as a whole, so the new one must carry its own background
    // rule.
    if (childFrame) childFrame->setStyleSheet(sheet);
}

// Reuses colorRow to keep the icons hidden, so IsColorRow is true afterwards as well, and
// AddSubWidget no longer brings lbClose back.
void STPropertyItem::MakeFixed()
{
    lbClose->hide();
    colorRow = true;
    lbClose->hide();
    lbNone->hide();
    lbOpen->hide();
}

// Adds the widget under the earlier sub-rows; the box itself stays folded until ShowSubItem(true).
// On a visible page the first sub-row brings up lbClose and gets a left margin of 0, and a second
// one added while still folded finds lbClose visible and keeps 5.
void STPropertyItem::AddSubWidget(QWidget* widget)
{
    auto* row = new QVBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(5, 0, 3, 0);
    row->addWidget(widget);
    subSetLayout->addLayout(row);
    // isVisible is false while the page is built, so those rows all get
    // these margins.
    if (!lbClose->isVisible() && !colorRow) {
        lbClose->show();
        lbNone->hide();
        row->setContentsMargins(0, 0, 3, 0);
    }
    hasSubItems = true;
}

// lbClose is the icon of the folded state and lbOpen that of the unfolded one: with show true,
// lbClose goes, lbOpen comes and the box appears.
void STPropertyItem::ShowSubItem(bool show)
{
    if (!hasSubItems) return;
    if (!colorRow) {
        lbClose->setVisible(!show);
        lbOpen->setVisible(show);
    }
    childFrame->setVisible(show);
}

bool STPropertyItem::eventFilter(QObject* watched, QEvent* event)
{
    // An event filter runs before a disabled label discards the press, so without this check a
    // disabled row would still fold.
    if (!isEnabled()) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // Each icon works in one direction only, and ShowSubItem swaps them, so the next press
        // lands on the other.
        if (watched == lbClose) ShowSubItem(true);
        else if (watched == lbOpen) ShowSubItem(false);
    }
    return false;
}

} // namespace Sartorine
