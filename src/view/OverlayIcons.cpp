/*
 * Draws panels of action icons over the 3D scene and turns clicks on them into QAction triggers.
 * Each icon is a child of its panel; the panel derives from the session whether its icons take the
 * mouse, and opens or closes on hover. A click triggers the action, whose toggled signal comes
 * back to the icon and lets a group panel bring the checked icon to the front. A check panel keeps
 * its first icon as head, while a group panel makes the checked one its head and keeps it at index
 * 0.
 */
#include "view/OverlayIcons.h"

#include "avatar/Avatar.h"
#include "cloth/ClothController.h"
#include "scene/DrawContext.h"
#include "scene/Transformer3D.h"
#include "view/QtView3D.h"
#include "view/ViewSession.h"

#include <QAction>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWidget>

namespace Sartorine {

namespace {

constexpr int kIconSize = 40;
// The other icons of a group lie at z 0, so the head covers them where they share a position.
constexpr qreal kHeadZ = 2.0;

} // namespace

// ---- BaseIcon ----

BaseIcon::BaseIcon(QGraphicsItem* panel, QAction* action) : QGraphicsObject(panel), action(action)
{
    Q_ASSERT(action);
    setAcceptHoverEvents(true);
    setFlags(QGraphicsItem::ItemIsSelectable);
    // The painted icon is cached, so a changed state shows only after update().
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    setToolTip(action->toolTip());
    // This first picture fixes the icon's size; paint later swaps the pixmap but draws it into the
    // same rect.
    pixmap = action->icon().pixmap(kIconSize, kIconSize, QIcon::Normal, QIcon::Off);
    rect = QRect(QPoint(0, 0), pixmap.size());
    connect(action, &QAction::toggled, this, &BaseIcon::OnChangeIconState);
    // The picture also follows the action's enabled state.
    connect(action, &QAction::changed, this, [this] { update(); });
}

QRectF BaseIcon::boundingRect() const { return rect; }

void BaseIcon::CreatePosAnimation()
{
    // Made at most once, and owned by the icon as its QObject parent.
    if (!posAnimation) posAnimation = new QPropertyAnimation(this, "pos", this);
}

void BaseIcon::CreateRotationAnimation()
{
    if (!rotationAnimation) rotationAnimation = new QPropertyAnimation(this, "rotation", this);
}

void BaseIcon::CreateScaleAnimation()
{
    if (!scaleAnimation) scaleAnimation = new QPropertyAnimation(this, "scale", this);
}

void BaseIcon::Run(QPropertyAnimation* animation, const char* property, int curve,
                   const QVariant& from, const QVariant& to, int ms)
{
    // Without an animation object the property jumps straight to its end value, so callers need
    // not know which animations an icon has.
    if (!animation) {
        setProperty(property, to);
        return;
    }
    // A run still in progress is cut off and replaced by the new one.
    animation->stop();
    animation->setEasingCurve(QEasingCurve::Type(curve));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(ms);
    animation->start();
}

void BaseIcon::MoveToBouncing(const QPointF& to, float ms)
{
    // Starts from the present position, so a move that interrupts another continues from where the
    // icon is.
    Run(posAnimation, "pos", QEasingCurve::OutBounce, pos(), to, int(ms));
}

void BaseIcon::MoveToLinear(const QPointF& to, float ms)
{
    Run(posAnimation, "pos", QEasingCurve::Linear, pos(), to, int(ms));
}

void BaseIcon::AppearAt(const QPointF& at)
{
    // The move starts half an icon right of and below the target: a 40 by 40 icon bound for (42,
    // 0) starts at (62, 20).
    const QPointF centre = at + QPointF(rect.width() / 2, rect.height() / 2);
    Run(posAnimation, "pos", QEasingCurve::OutBounce, centre, at, 600);
    Run(scaleAnimation, "scale", QEasingCurve::OutBounce, QPointF(0, 0), QPointF(1, 1), 600);
    logicalScale = QPointF(1, 1);
}

void BaseIcon::DisappearTo(const QPointF& at)
{
    Run(posAnimation, "pos", QEasingCurve::OutBounce, pos(), at, 200);
    Run(scaleAnimation, "scale", QEasingCurve::OutBounce, QPointF(1, 1), QPointF(0, 0), 200);
    logicalScale = QPointF(0, 0);
}

void BaseIcon::SlideTo(const QPointF& to)
{
    Run(posAnimation, "pos", QEasingCurve::Linear, pos(), to, 250);
}

bool BaseIcon::IsMoving() const
{
    // Only the position animation counts; a running rotation or scale does not.
    return posAnimation && posAnimation->state() == QAbstractAnimation::Running;
}

void BaseIcon::SetScale(const QPointF& factor)
{
    setTransform(QTransform::fromScale(factor.x(), factor.y()));
}

// Null when the parent object is no panel; such an icon is still painted but takes no press.
BasePanel* BaseIcon::Panel() const { return qobject_cast<BasePanel*>(parentObject()); }

void BaseIcon::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!action) return;
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const BasePanel* panel = Panel();
    const QIcon::State byChecked = action->isChecked() ? QIcon::On : QIcon::Off;
    const bool enabled = action->isEnabled();
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State state = byChecked;
    // The hovered case comes first and overrides the rest. A checked, enabled icon in an available
    // panel is drawn Normal/On at rest, Active/On under the pointer and Selected/On while pressed.
    if (hovered) {
        // An icon of a check panel counts as live whenever its action is enabled, even while the
        // panel is unavailable.
        const bool live =
            enabled && panel &&
            (panel->IsAvailableFor(panel->GetKind()) || qobject_cast<const CheckIconPanel*>(panel));
        if (live) {
            mode = pressed ? QIcon::Selected : QIcon::Active;
        } else {
            mode = QIcon::Disabled;
            state = QIcon::On;
        }
    } else if (pressed) {
        // Pressed and left: the picture of the last paint stays.
        painter->drawPixmap(rect, pixmap, rect);
        // Returns before pixmap is replaced, which is what preserves the last picture.
        return;
    } else if (!panel) {
        mode = enabled ? QIcon::Normal : QIcon::Disabled;
        state = enabled ? QIcon::On : QIcon::Off;
    } else if (!enabled) {
        mode = QIcon::Disabled;
        state = QIcon::Off;
    } else if (!panel->IsAvailableFor(panel->GetKind())) {
        // Only the mode changes; the state still tells checked from unchecked.
        mode = QIcon::Disabled;
    }
    pixmap = action->icon().pixmap(kIconSize, kIconSize, mode, state);
    painter->drawPixmap(rect, pixmap, rect);
}

void BaseIcon::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    if (interactive) hovered = true;
    update();
}

void BaseIcon::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    if (interactive) hovered = false;
    update();
}

bool BaseIcon::TakesPress()
{
    BasePanel* panel = Panel();
    if (!panel) return false;
    // Read at the click too: the garment may have gone since the last tick.
    panel->RefreshAvailability();
    if (!interactive) return false;
    const BaseIcon* headIcon = panel->GetHeadIcon();
    // Presses are refused while the head slides, as the icons are changing places then.
    return !headIcon || !headIcon->IsMoving();
}

void BaseIcon::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Taken in every case, so that the release comes here too.
    event->accept();
    if (!TakesPress()) return;
    pressed = true;
    update();
}

void BaseIcon::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!TakesPress() || !action) return;
    // Cleared before trigger(), because slots connected directly to the action run inside that
    // call.
    pressed = false;
    // Edges included: a release on the last pixel row still counts.
    const QPointF at = event->scenePos() - scenePos();
    const QRectF box = boundingRect();
    // A release outside the icon triggers nothing, so dragging off it cancels the click.
    if (at.x() >= 0 && at.y() >= 0 && at.x() <= box.width() && at.y() <= box.height())
        action->trigger();
    update();
}

void BaseIcon::OnChangeIconState(bool checked)
{
    // Only the icon that became checked rearranges its group; one that became unchecked just
    // redraws the scene.
    if (auto* group = qobject_cast<GroupIconPanel*>(parentObject()); group && checked) {
        // The head indices must be set first, since SwapHeadPositions compares them. In a
        // collapsed group the last step then hides the former head.
        group->UpdateHeadFromChecked();
        group->SwapHeadPositions();
        if (!group->IsExpanded()) group->ApplyExpanded(false);
    } else if (BasePanel* panel = Panel()) {
        panel->UpdateScene();
    }
    update();
}

// ---- BasePanel ----

BasePanel::BasePanel(QGraphicsScene* scene, int kind) : panelScene(scene), kind(kind)
{
    setAcceptHoverEvents(true);
    setFlags(QGraphicsItem::ItemIsPanel);
}

void BasePanel::InitPanelItem(const QPointF& offset)
{
    MoveBy(offset);
    // The scene owns the panel from here on, and through it the child icons.
    if (panelScene) panelScene->addItem(this);
}

bool BasePanel::AddIcon(BaseIcon* icon)
{
    // False leaves the icon with the caller, which has to delete it.
    if (!icon || icon->Pixmap().isNull()) return false;
    icons.append(icon);
    return true;
}

void BasePanel::AddActionIcon(QAction* action, bool scaled)
{
    auto* icon = new BaseIcon(this, action);
    // An action without a picture gets no icon.
    if (!AddIcon(icon)) {
        delete icon;
        return;
    }
    icon->CreatePosAnimation();
    icon->CreateRotationAnimation();
    if (scaled) icon->CreateScaleAnimation();
}

void BasePanel::SetHeadIconsVisible(bool visible)
{
    for (BaseIcon* icon : icons)
        if (icon->head) icon->setVisible(visible);
}

void BasePanel::ApplyExpanded(bool expand)
{
    // Heads keep their visibility here; SetHeadIconsVisible and UpdateHeadFromChecked deal with
    // them.
    for (BaseIcon* icon : icons)
        if (!icon->head) icon->setVisible(expand);
    const QRectF r = ComputeRect(expand);
    if (r != panelRect) {
        // Qt requires this call before an item's bounds change, or the scene's index would keep
        // the old rectangle.
        prepareGeometryChange();
        panelRect = r;
    }
    expanded = expand;
    update();
}

QRectF BasePanel::ComputeRect(bool expand) const
{
    // The first icon sets the height and the collapsed width. Three icons of 40 by 40 give 40 by
    // 40 when collapsed and 120 by 40 when expanded.
    if (icons.isEmpty()) return QRectF();
    qreal width = icons.front()->boundingRect().width();
    const qreal height = icons.front()->boundingRect().height();
    if (expand)
        for (int i = 1; i < icons.size(); ++i) width += icons[i]->boundingRect().width();
    return QRectF(0, 0, int(width), int(height));
}

void BasePanel::SetIconsInteractive(bool others, bool heads)
{
    for (BaseIcon* icon : icons) icon->interactive = icon->head ? heads : others;
}

void BasePanel::UpdateHover(bool hovered)
{
    const bool interactive = IsInteractiveFor(kind);
    const bool available = IsAvailableFor(kind);
    // Heads answer if either condition holds, the other icons only if the panel is interactive.
    SetIconsInteractive(interactive, available || interactive);
    if (available && overlayShown) AnimateExpand(hovered);
}

void BasePanel::UpdateScene()
{
    if (panelScene) panelScene->update();
}

BaseIcon* BasePanel::FindIcon(const QAction* action) const
{
    for (BaseIcon* icon : icons)
        if (icon->Action() == action) return icon;
    return nullptr;
}

BaseIcon* BasePanel::GetHeadIcon() const
{
    // Searches from the back, so the last wins if several icons are heads; null if none is.
    for (auto it = icons.rbegin(); it != icons.rend(); ++it)
        if ((*it)->head) return *it;
    return nullptr;
}

bool BasePanel::IsInteractiveFor(int panelKind) const
{
    ViewSession* session = Session();
    if (!session) return false;
    // Kind 1 needs only an existing avatar root here, whereas IsAvailableFor also wants it shown.
    // Icons can thus take clicks while their object is hidden.
    if (panelKind == 1) return session->SceneAvatar().root != nullptr;
    return session->CurrentCloth() && !Drawing().IsParticleAreaTool();
}

void BasePanel::RefreshAvailability()
{
    const bool available = IsAvailableFor(kind);
    const bool interactive = IsInteractiveFor(kind);
    // Bit 0 is available and bit 1 interactive: 1 means available only, 3 means both. Comparing
    // with the last value avoids repainting the icons on calls where nothing changed.
    const int state = (available ? 1 : 0) | (interactive ? 2 : 0);
    if (state == drawnAvailability) return;
    drawnAvailability = state;
    // The pointer resting on the panel sends no hover event: the icons take
    // the mouse as the panel now allows, and one that no longer does loses
    // its hovered and pressed look (a garment deleted under the pointer).
    SetIconsInteractive(interactive, available || interactive);
    for (BaseIcon* icon : icons) {
        if (!icon->interactive) icon->hovered = icon->pressed = false;
        icon->update();
    }
}

bool BasePanel::IsAvailableFor(int panelKind) const
{
    ViewSession* session = Session();
    if (!session) return false;
    if (panelKind == 1) {
        const Transformer3D* root = session->SceneAvatar().root;
        return root && root->shown;
    }
    const ClothController* cloth = session->CurrentCloth();
    // Other kinds need a shown garment and action mode 0; the mode is not asked for in
    // IsInteractiveFor.
    return cloth && cloth->renderNode && cloth->renderNode->shown && Drawing().actionMode3D == 0;
}

void BasePanel::SetShown(bool shown)
{
    // Stored first: a group reads it before showing a new head, and UpdateHover before expanding.
    overlayShown = shown;
    SetHeadIconsVisible(shown);
    // Collapsed on hiding, so the panel comes back closed.
    if (!shown && expanded) ApplyExpanded(false);
    setVisible(shown);
}

void BasePanel::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsObject::hoverEnterEvent(event);
    UpdateHover(true);
}

void BasePanel::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    QGraphicsObject::hoverLeaveEvent(event);
    UpdateHover(false);
}

// ---- CheckIconPanel ----

CheckIconPanel* CheckIconPanel::Create(QGraphicsScene* scene, const QList<QAction*>& actions,
                                       const QPointF& offset, int kind)
{
    auto* panel = new CheckIconPanel(scene, kind);
    panel->InitPanelItem(offset);
    for (QAction* action : actions) {
        if (action) panel->AddActionIcon(action, true);
    }
    // The head is the first icon accepted, which need not be the first action, as null actions and
    // those without a picture are dropped. It has to be marked before ApplyExpanded(false), which
    // would otherwise hide it too.
    if (!panel->icons.isEmpty()) {
        panel->icons.front()->head = true;
        panel->icons.front()->setZValue(kHeadZ);
    }
    panel->ApplyExpanded(false);
    return panel;
}

void CheckIconPanel::AnimateExpand(bool expand)
{
    int x = 0;
    for (BaseIcon* icon : icons) {
        if (icon->head) continue;
        if (!expand) {
            icon->DisappearTo(QPointF(0, 0));
            continue;
        }
        // Adds a gap of 2 after each width: with icons 40 wide the others land at x = 42 and 84,
        // beside the head at 0.
        x = int(x + icon->boundingRect().width() + 2);
        icon->AppearAt(QPointF(x, 0));
    }
    ApplyExpanded(expand);
}

// ---- GroupIconPanel ----

GroupIconPanel* GroupIconPanel::Create(QGraphicsScene* scene, QWidget* source,
                                       const QPointF& offset, int kind)
{
    if (!source) return nullptr;
    auto* panel = new GroupIconPanel(scene, kind);
    panel->InitPanelItem(offset);
    for (QAction* action : source->actions()) panel->AddActionIcon(action, false);
    // The same order as on a toggle: find the head, exchange places, then hide the rest.
    panel->UpdateHeadFromChecked();
    panel->SwapHeadPositions();
    panel->ApplyExpanded(false);
    panel->ReorderIcons();
    return panel;
}

void GroupIconPanel::AnimateExpand(bool expand)
{
    int x = 0;
    for (BaseIcon* icon : icons) {
        if (icon->head) continue;
        if (!expand) {
            // ApplyExpanded below hides these icons at once, while the slide still takes them back
            // to (0, 0), where the next expansion starts.
            icon->MoveToLinear(QPointF(0, 0), 250);
            continue;
        }
        // No gap here: icons 40 wide go to x = 40 and 80.
        x += int(icon->boundingRect().width());
        icon->MoveToBouncing(QPointF(x, 0), 500);
    }
    ApplyExpanded(expand);
}

void GroupIconPanel::UpdateHeadFromChecked()
{
    for (int i = 0; i < icons.size(); ++i) {
        BaseIcon* icon = icons[i];
        if (!icon->Action() || !icon->Action()->isChecked()) {
            icon->head = false;
            icon->setZValue(0);
            continue;
        }
        // Each checked icon pushes the current index into previousHead. With the head at 0 and the
        // action at 2 newly checked, this ends with previousHead 0 and currentHead 2; if the head
        // is unchanged both are equal.
        previousHead = currentHead;
        currentHead = i;
        icon->head = true;
        icon->setZValue(kHeadZ);
        if (overlayShown) icon->show();
        icon->update();
    }
}

void GroupIconPanel::SelectIcon(BaseIcon* icon)
{
    const int at = icons.indexOf(icon);
    // An icon that is not in this panel's list changes nothing.
    if (at < 0) return;
    previousHead = currentHead;
    currentHead = at;
    if (icon->Action()) icon->Action()->setChecked(true);
    UpdateHeadFromChecked();
}

void GroupIconPanel::SwapHeadPositions()
{
    if (currentHead == previousHead) return;
    BaseIcon* c = icons[currentHead];
    BaseIcon* p = icons[previousHead];
    // Copied before the first slide, because without an animation SlideTo would change the
    // position at once.
    const QPointF was = p->pos();
    p->SlideTo(QPointF(c->pos().x(), 0));
    c->SlideTo(QPointF(was.x(), 0));
    // Comes last, since it resets the two indices the lines above use.
    ReorderIcons();
}

void GroupIconPanel::ReorderIcons()
{
    if (icons.isEmpty()) return;
    // The head to the front; where it stood the former head goes, and the
    // former head's own place closes up. Done in place: no list is made.
    if (currentHead != previousHead) icons.swapItemsAt(currentHead, previousHead);
    // With A B C D, former head 0 and new head 2, the swap gives C B A D and this move changes
    // nothing. With former head 1 and new head 3, the swap gives A D C B and the move D A C B.
    icons.move(currentHead != previousHead ? previousHead : currentHead, 0);
    // Equal indices tell SwapHeadPositions that there is nothing to exchange until another icon is
    // checked.
    currentHead = previousHead = 0;
}

// ---- The 3D scene's factories ----

CheckIconPanel* QtView3D::CreateCheckIconPanel(const QList<QAction*>& actions,
                                               const QPointF& offset, int kind)
{
    return CheckIconPanel::Create(this, actions, offset, kind);
}

GroupIconPanel* QtView3D::CreateIconGroup(QMenu* menu, const QPointF& offset, int kind)
{
    // A null menu gives a null result and no panel.
    return GroupIconPanel::Create(this, menu, offset, kind);
}

} // namespace Sartorine
