// STToolBar and STToolButton: the end caps, the button order between them,
// the restyle on turning, and the focus hand-back.
#include "app/widgets/STToolBar.h"

#include <QActionEvent>
#include <QMainWindow>

#include <algorithm>
#include <QWidgetAction>

namespace Sartorine {

const char* const kToolBarBand = "#131314";

namespace {

const char* const kBandStyle =
    "QToolBar {background-color: %1; background-clip: margin; background-origin: content;"
    "border: none; border-top: 1px solid %2; border-bottom: 1px solid %3; padding: 2px;}"
    "QToolBar::handle {image: url(:Vestoria/Resources/ToolBar/toolbar_handle.png); "
    "image-position: left;}";
const char* const kExtensionStyle =
    "QToolBar QToolButton#qt_toolbar_ext_button {border-image: none; qproperty-icon: none; "
    "image: url(:Vestoria/Resources/ToolBar/toolbar_common_more_none.png);}"
    "QToolBar QToolButton#qt_toolbar_ext_button:hover {image: "
    "url(:Vestoria/Resources/ToolBar/toolbar_common_more_over.png);}"
    "QToolBar::separator {image: url(:Vestoria/Resources/ToolBar/toolbar_separate.png);}";
const char* const kVerticalStyle =
    "QToolBar {background: %1;} QToolBar::handle {image: "
    "url(:Vestoria/Resources/ToolBar/toolbar_handle_vertical.png); image-position: bottom;}";
const char* const kLeftCapStyle =
    "border-image: url(:Vestoria/Resources/ToolBar/toolbar_bg_left.png) 1;border-width: 1px;"
    "padding: -2px 0px -2px 0px;margin: 2px -41px 2px 1px;";
const char* const kRightCapStyle =
    "border-image: url(:Vestoria/Resources/ToolBar/toolbar_bg_right.png) 1;border-width: 1px;"
    "padding: -2px 0px -2px 0px;margin: 2px 0px 2px -38px;";
const char* const kButtonStyle =
    "QToolButton#STToolButton {border-image: "
    "url(:Vestoria/Resources/ToolBar/toolbar_bg_middle_noneandover.png) 1;border-width: 1px; "
    "padding: -2px -4px -2px -4px; margin: 2px 0px 2px 0px;}"
    "QToolButton#STToolButton:checked {border-image: "
    "url(:Vestoria/Resources/ToolBar/toolbar_bg_middle_on.png) 1;}"
    "QToolButton#STToolButton[popupMode=\"1\"] {padding-right: 7px; margin-left: 0px; "
    "margin-right: -1px;}"
    "QToolButton#STToolButton::menu-button {background: transparent; background-image: "
    "url(:Vestoria/Resources/ToolBar/toolbar_common_drop_none.png); background-repeat: none;}"
    "QToolButton#STToolButton::menu-button:hover {background-image: "
    "url(:Vestoria/Resources/ToolBar/toolbar_common_drop_over.png);}"
    "QToolButton#STToolButton::menu-button:pressed {background-image: "
    "url(:Vestoria/Resources/ToolBar/toolbar_common_drop_on.png);}"
    "QToolButton#STToolButton::menu-arrow {background: transparent;}";

// Qt 5 lays tool bar widgets side by side and clips each to its own
// rectangle, so a cap cannot lie under its neighbour: it keeps the visible
// end of its picture, whose rest its negative margin pushes outside.
constexpr int kCapWidth = 6;
// Between a text button's text and its border picture, on each side.
constexpr int kTextMargin = 6;
// A picture button's least width.
constexpr int kLeastWidth = 36;

QToolButton* MakeCap(QWidget* parent, const char* name)
{
    auto* cap = new QToolButton(parent);
    cap->setFixedWidth(kCapWidth);
    cap->setObjectName(QLatin1String(name));
    cap->setEnabled(false);
    return cap;
}

// Everything of the button look but its style sheet.
void ShapeToolButton(QToolButton* button)
{
    button->setObjectName(QStringLiteral("STToolButton"));
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    button->setMinimumSize(kLeastWidth, 30);
}

} // namespace

QString ToolBarStyle(bool constructed)
{
    // Turned horizontal again, the borders are swapped and the extension
    // button and separators keep Qt's look.
    if (constructed)
        return QLatin1String(kBandStyle).arg(QLatin1String(kToolBarBand), "#000000", "#1E1E1F")
               + QLatin1String(kExtensionStyle);
    return QLatin1String(kBandStyle).arg(QLatin1String(kToolBarBand), "#1E1E1F", "#000000");
}

STToolBar::STToolBar(const QString& title, QWidget* parent, int tag) : QToolBar(title, parent), tag(tag)
{
    setIconSize(QSize(36, 30));
    setStyleSheet(ToolBarStyle(true));
    setFloatable(false);
    leftCap = MakeCap(this, "dummyLeftButton");
    rightCap = MakeCap(this, "dummyRightButton");
    leftCapAction = addWidget(leftCap);
    rightCapAction = addWidget(rightCap);
    // Styled once in place: Qt parses a widget's own style sheet again at
    // every move between parents, and placing a widget moves it twice.
    leftCap->setStyleSheet(QLatin1String(kLeftCapStyle));
    rightCap->setStyleSheet(QLatin1String(kRightCapStyle));
    connect(this, &QToolBar::orientationChanged, this, &STToolBar::OnToolBarOrientationChanged);
}

STToolBar::~STToolBar()
{
    // The tool bar's layout would hand each widget placed on the bar back
    // to its action, restyled for its new parent, only to delete it next.
    for (QAction* action : actions())
        if (action->parent() == this && qobject_cast<QWidgetAction*>(action))
            delete widgetForAction(action);
}

void STToolBar::AddToolButton(QAction* action)
{
    auto* button = new STToolButton(this);
    button->setDefaultAction(action);
    InsertBeforeRightCap(button);
}

QAction* STToolBar::InsertBeforeRightCap(QWidget* widget)
{
    // Taking the cap out and back in released and polished its widget again
    // for every button.
    QAction* placed = nullptr;
    if (actions().contains(rightCapAction)) {
        placed = insertWidget(rightCapAction, widget);
    } else {
        placed = addWidget(widget);
        addAction(rightCapAction);
    }
    // A button made on this bar takes its look here, once in place.
    auto* button = qobject_cast<STToolButton*>(widget);
    if (button && button->styleSheet().isEmpty()) button->setStyleSheet(QLatin1String(kButtonStyle));
    return placed;
}

void STToolBar::OnToolBarOrientationChanged(Qt::Orientation orientation)
{
    const bool vertical = orientation == Qt::Vertical;
    if (vertical)
        setStyleSheet(QLatin1String(kVerticalStyle).arg(QLatin1String(kToolBarBand)));
    else
        setStyleSheet(ToolBarStyle(false));
    leftCapAction->setVisible(!vertical);
    rightCapAction->setVisible(!vertical);
}

void STToolBar::OnShowAndHideToolBar(bool visible)
{
    lastVisibility = visible;
}

void ApplyToolButtonStyle(QToolButton* button)
{
    ShapeToolButton(button);
    button->setStyleSheet(QLatin1String(kButtonStyle));
}

STToolButton::STToolButton(QWidget* toolBar) : QToolButton(toolBar)
{
    // Made on a bar, its style sheet waits for InsertBeforeRightCap: parsed
    // once there rather than at every move on the way in.
    if (qobject_cast<STToolBar*>(toolBar))
        ShapeToolButton(this);
    else
        ApplyToolButtonStyle(this);
    connect(this, &QToolButton::triggered, this, &STToolButton::OnActionTriggered);
}

bool STToolButton::ShowsText() const { return icon().isNull() && !text().isEmpty(); }

QSize STToolButton::sizeHint() const
{
    QSize hint = QToolButton::sizeHint();
    if (ShowsText())
        hint.setWidth(std::max(hint.width(),
                               fontMetrics().horizontalAdvance(text()) + 2 * kTextMargin));
    return hint;
}

void STToolButton::FitLeastWidth()
{
    const int least = ShowsText() ? std::max(kLeastWidth, sizeHint().width()) : kLeastWidth;
    if (minimumWidth() != least) setMinimumWidth(least);
}

void STToolButton::setIcon(const QIcon& icon)
{
    QToolButton::setIcon(icon);
    FitLeastWidth();
}

void STToolButton::actionEvent(QActionEvent* event)
{
    QToolButton::actionEvent(event);
    FitLeastWidth();
}

void STToolButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitLeastWidth();
}

void STToolButton::OnActionTriggered(QAction*)
{
    QWidget* bar = parentWidget();
    if (!bar) return;
    auto* window = qobject_cast<QMainWindow*>(bar->parentWidget());
    if (window && window->centralWidget()) window->centralWidget()->setFocus(Qt::OtherFocusReason);
}

} // namespace Sartorine
