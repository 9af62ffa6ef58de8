/*
 * Builds the bar from a caption, a close button and two spacers, and turns mouse input on it into
 * moves and resizes of the parent widget. A press stores where it happened and the window's
 * geometry, and UpdateEdgeState then picks moving or resizing. Moves with the left button held act
 * on that choice, while moves without a button only refresh the edge flags and the cursor. The
 * flags are not recomputed during a drag, so the press must come first.
 */
#include "core/TitleBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <cstdlib>

namespace Sartorine {

namespace {

// The selectors match the object name TitleFrame given in the constructor; under another name the
// frame and its labels lose this style. %1 takes the font and %2 the text colour.
const char kTitleFrameStyle[] =
    "QFrame#TitleFrame {border-image: url(:Vestoria/Resources/Popup/pop_img_titlebar_bg.png) 1; "
    "border: 1px transparent;}QFrame#TitleFrame QLabel {font: %1; color: %2;}";
const char kCloseButtonStyle[] =
    "QToolButton {background-image: url(:/Vestoria/Resources/Popup/pop_btn_close_none.png); "
    "background-repeat: none; background-position: right; padding: 0px 8px 0px 0px;}"
    "QToolButton:hover {background-image: url(:/Vestoria/Resources/Popup/pop_btn_close_over.png);}";

// Qt keeps mouse tracking per widget and does not pass it down from the parent, so the labels at
// the bar's two ends switch it on themselves.
QLabel* SpacerLabel(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral(" "), parent);
    label->setMouseTracking(true);
    return label;
}

} // namespace

TitleBar::TitleBar(QWidget* parent, const QString& title) : QWidget(parent)
{
    setObjectName(QStringLiteral("TitleBar"));
    titleFrame = new QFrame(this);
    titleFrame->setObjectName(QStringLiteral("TitleFrame"));
    titleFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    titleFrame->setMinimumHeight(25);
    titleFrame->setStyleSheet(
        QString::fromLatin1(kTitleFrameStyle).arg(QStringLiteral("11px"), QStringLiteral("#969699")));
    // Moves without a button update the corner cursor.
    setBackgroundRole(QPalette::Highlight);
    setMouseTracking(true);

    // The bar's children are made in the frame they are laid out in, in
    // layout order: moved there by the layout, each would be polished again.
    leftSpacer = SpacerLabel(titleFrame);

    captionLabel = new QLabel(title, titleFrame);
    captionLabel->setObjectName(QStringLiteral("captionLabel"));
    captionLabel->setAlignment(Qt::AlignCenter);
    captionLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    closeButton = new QToolButton(titleFrame);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setMouseTracking(true);
    closeButton->setStyleSheet(QString::fromLatin1(kCloseButtonStyle));

    rightSpacer = SpacerLabel(titleFrame);
    // Holds the close button off the right edge, where the corner is grabbed for resizing.
    rightSpacer->setFixedWidth(5);

    barLayout = new QHBoxLayout(this);
    frameLayout = new QHBoxLayout(titleFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(leftSpacer, 0, Qt::AlignLeft);
    frameLayout->addWidget(captionLabel, 0);
    frameLayout->addWidget(closeButton, 0, Qt::AlignRight);
    frameLayout->addWidget(rightSpacer, 0, Qt::AlignRight);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    barLayout->addWidget(titleFrame);

    // The width follows the window, while the height stays at the layout's hint, which the frame
    // keeps at 25 pixels or more.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resizeMode = false;
    if (parent) connect(closeButton, &QToolButton::clicked, parent, &QWidget::close);
}

void TitleBar::UpdateEdgeState(const QPoint& globalPos, bool leftButtonPressed)
{
    // Cleared before the window is looked up, so without a parent no edge counts as near.
    nearLeft = nearRight = nearTop = false;
    QWidget* window = Window();
    if (!window) return;
    const QRect g = window->geometry();
    // The distance is absolute, so a point just outside the window counts too: with the left edge
    // at 100, x from 95 to 105 is near.
    nearLeft = std::abs(globalPos.x() - g.left()) <= EdgeMargin;
    nearRight = std::abs(globalPos.x() - g.right()) <= EdgeMargin;
    nearTop = std::abs(globalPos.y() - g.top()) <= EdgeMargin;
    if (!cornerResize) return;
    if (nearLeft && nearTop) {
        setCursor(Qt::SizeFDiagCursor);
        if (leftButtonPressed) resizeMode = true;
    } else if (nearRight && nearTop) {
        setCursor(Qt::SizeBDiagCursor);
        if (leftButtonPressed) resizeMode = true;
    } else {
        setCursor(Qt::ArrowCursor);
        // A press away from both corners ends the resize mode of an earlier drag. Releasing the
        // button does not, so the mode can stay true between drags.
        if (leftButtonPressed) resizeMode = false;
    }
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    pressInBar = event->pos();
    pressInWindow = mapToParent(event->pos());
    // Dragging the top-right corner measures its width from this geometry.
    if (QWidget* window = Window()) geometryAtPress = window->geometry();
    UpdateEdgeState(event->globalPos(), event->buttons() & Qt::LeftButton);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* window = Window();
    if (!window) return;
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    if (leftHeld && resizeMode) {
        const int dx = event->pos().x() - pressInBar.x();
        const int dy = event->pos().y() - pressInBar.y();
        const QRect g = window->geometry();
        if (nearTop && nearLeft) {
            // The bar moves with this corner, so each step starts from the
            // current geometry; the bottom-right corner stays, also when the
            // window stops at its minimum size.
            window->resize(g.width() - dx, g.height() - dy);
            const QSize taken = window->size();
            // QRect's right and bottom are the last pixels inside, hence the + 1: with left 100
            // and width 300, right is 399, and a new width of 310 puts the left edge at 399 - 310
            // + 1 = 90.
            window->move(g.right() - taken.width() + 1, g.bottom() - taken.height() + 1);
        } else if (nearTop && nearRight) {
            // The left edge stays, so the width is measured from the press.
            window->resize(geometryAtPress.width() + dx, g.height() - dy);
            // The height still steps from the current geometry, because the bar's top follows the
            // cursor and dy is read relative to the bar.
            window->move(geometryAtPress.left(), g.bottom() - window->height() + 1);
        }
        return;
    }
    if (leftHeld) {
        // Keeps the pressed point under the cursor: pressed at (100, 10) in the window and dragged
        // to (520, 215) on the screen, the window goes to (420, 205).
        window->move(event->globalPos() - pressInWindow);
        return;
    }
    UpdateEdgeState(event->globalPos(), false);
}

void TitleBar::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

} // namespace Sartorine
