// The icon panels that float in the 3D window's top left corner as graphics
// items of the 3D scene, painted over the GL picture. Each icon stands for
// one main-window action: it shows the action's icon in the action's state
// and a click triggers it. At rest a panel shows its head icon only; the
// pointer on the panel unfolds the others in a row. A check panel holds
// independent switches (its first icon is the head for good); a group panel
// holds exclusive choices and its head follows the checked action. Kind 0
// panels belong to the garment, kind 1 to the avatar. Items are owned by the
// item tree; the lists hold plain pointers. GUI thread only.
#pragma once

#include <QAction>
#include <QGraphicsObject>
#include <QList>
#include <QPixmap>
#include <QPointer>

class QGraphicsScene;
class QPropertyAnimation;

namespace Sartorine {

class BasePanel;

class BaseIcon : public QGraphicsObject {
    Q_OBJECT
    // Written by the appear and disappear animations: a pure scaling.
    Q_PROPERTY(QPointF scale READ LogicalScale WRITE SetScale)
public:
    // A child item of the panel; the action is not owned and never null.
    BaseIcon(QGraphicsItem* panel, QAction* action);

    // The animations of "pos", "rotation" and "scale", children of the
    // icon; made once each by the panel's factory.
    void CreatePosAnimation();
    void CreateRotationAnimation();
    void CreateScaleAnimation();
    // Out-bounce or linear moves to the point over the milliseconds.
    void MoveToBouncing(const QPointF& to, float ms);
    void MoveToLinear(const QPointF& to, float ms);
    // Grows out of its centre and bounces into the point; shrinks into it.
    void AppearAt(const QPointF& at);
    void DisappearTo(const QPointF& at);
    // A linear 250 ms move (two icons exchanging places).
    void SlideTo(const QPointF& to);
    bool IsMoving() const;

    QPointF LogicalScale() const { return logicalScale; }
    // The transform only: the logical scale is the animations' to set.
    void SetScale(const QPointF& factor);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    QAction* Action() const { return action.data(); }
    const QPixmap& Pixmap() const { return pixmap; }

    bool hovered = false;
    bool pressed = false;
    bool head = false;       // the panel's head icon
    bool interactive = true; // takes hover and presses

public Q_SLOTS:
    // The action's toggled signal: a group panel follows its checked action.
    void OnChangeIconState(bool checked);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    BasePanel* Panel() const;
    // In a panel, interactive as the panel now is (read afresh), and the
    // panel's head not on the move.
    bool TakesPress();
    // Without the animation the icon goes straight to the end value.
    void Run(QPropertyAnimation* animation, const char* property, int curve, const QVariant& from,
             const QVariant& to, int ms);

    QPropertyAnimation* posAnimation = nullptr;
    QPropertyAnimation* rotationAnimation = nullptr;
    QPropertyAnimation* scaleAnimation = nullptr;
    QPointF logicalScale{1, 1};
    // The main window's: may go before the scene's items do.
    QPointer<QAction> action;
    QPixmap pixmap;
    QRect rect;
};

class BasePanel : public QGraphicsObject {
    Q_OBJECT
public:
    BasePanel(QGraphicsScene* scene, int kind);

    QRectF boundingRect() const override { return panelRect; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    // Keeps the icon when it has a picture; false (and the icon not kept)
    // otherwise.
    bool AddIcon(BaseIcon* icon);
    void SetHeadIconsVisible(bool visible);
    // Shows or hides every icon but the heads and sizes the panel to match.
    virtual void ApplyExpanded(bool expand);
    // Lays the icons out for the state, then applies it.
    virtual void AnimateExpand(bool expand) { ApplyExpanded(expand); }
    // The panel's rectangle: the head alone, or every icon in a row.
    QRectF ComputeRect(bool expand) const;
    void SetIconsInteractive(bool others, bool heads);
    // The pointer came onto the panel or left it.
    void UpdateHover(bool hovered);
    void MoveBy(const QPointF& offset) { moveBy(offset.x(), offset.y()); }
    // Every item of the scene repainted.
    void UpdateScene();

    BaseIcon* FindIcon(const QAction* action) const;
    BaseIcon* GetHeadIcon() const;
    const QList<BaseIcon*>& Icons() const { return icons; }
    int GetKind() const { return kind; }
    bool IsExpanded() const { return expanded; }
    // The icons take the mouse: the avatar exists (kind 1), or the garment
    // exists and no box or lasso tool is current.
    bool IsInteractiveFor(int panelKind) const;
    // The panel unfolds: the avatar is shown (kind 1), or the garment is
    // shown and the move tool is current.
    bool IsAvailableFor(int panelKind) const;
    // Once the availability or the interactivity has changed since they
    // were last read (a garment made, hidden or deleted, another tool
    // chosen), the icons take the mouse as after a hover and their cached
    // pictures are redrawn: with the pointer resting on the panel nothing
    // else does that. Read every tick and at a press or release.
    void RefreshAvailability();

    // The overlay shown or hidden as a whole (around captures), head icons
    // with it; remembered, and a hidden panel does not unfold.
    virtual void SetShown(bool shown);
    bool IsShown() const { return overlayShown; }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    // Both kinds of panel are made by their factories the same way.
    void InitPanelItem(const QPointF& offset);
    // An icon of the action with its animations (scaling only in a check
    // panel), kept when the action has a picture.
    void AddActionIcon(QAction* action, bool scaled);

    QList<BaseIcon*> icons;
    QRectF panelRect;
    QGraphicsScene* panelScene = nullptr; // not owned
    int kind = 0;
    bool expanded = false;
    bool overlayShown = true;
    // Available (1) and interactive (2) when last read; -1 before.
    int drawnAvailability = -1;
};

class CheckIconPanel : public BasePanel {
    Q_OBJECT
public:
    using BasePanel::BasePanel;
    // Icons for the non-null actions, the first one the head; folded.
    static CheckIconPanel* Create(QGraphicsScene* scene, const QList<QAction*>& actions,
                                  const QPointF& offset, int kind);
    // Each icon 2 pixels beyond the previous one, the first beside the head.
    void AnimateExpand(bool expand) override;
};

class GroupIconPanel : public BasePanel {
    Q_OBJECT
public:
    using BasePanel::BasePanel;
    // Icons for the widget's actions in order, the checked one the head and
    // first; folded. Null for a null widget.
    static GroupIconPanel* Create(QGraphicsScene* scene, QWidget* source, const QPointF& offset,
                                  int kind);
    void AnimateExpand(bool expand) override;

    // The icon of the checked action becomes the head (z value 2), the
    // others lose the mark (z value 0).
    void UpdateHeadFromChecked();
    // The icon's action checked and its icon made the head where it stands.
    void SelectIcon(BaseIcon* icon);
    // The new and the former head exchange places, then the list.
    void SwapHeadPositions();
    // The head first in the list, exchanged with the former head.
    void ReorderIcons();

private:
    int currentHead = 0;
    int previousHead = 0;
};

} // namespace Sartorine
