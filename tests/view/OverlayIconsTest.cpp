// The 3D scene's overlay icon panels as items: made from the form's actions
// and menus, folded and unfolded, following the checked choice, shown and
// hidden as a whole, and clicked through a graphics view.
#include "cloth/ClothController.h"
#include "core/form/VestoriaClass.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"
#include "support/RecordingFrame.h"
#include "view/OverlayIcons.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <memory>

using namespace Sartorine;

namespace {

class OverlayIconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        gLibrary.actionMode3D = 0;
        form.setupUi(&formOwner);
        scene = std::make_unique<QtView3D>(&frame, &form, nullptr, 0, 0);
    }
    void TearDown() override
    {
        scene.reset();
        gLibrary.currentClothController = nullptr;
        gLibrary.actionMode3D = 0;
        gLibrary.ClearAll();
    }
    // A menu of exclusive choices with plain pictures, none checked.
    QMenu& Choices(int count)
    {
        auto* group = new QActionGroup(&menu);
        for (int i = 0; i < count; ++i) {
            QPixmap picture(40, 40);
            picture.fill(QColor::fromHsv(40 * i, 255, 255));
            QAction* a = menu.addAction(QIcon(picture), QString::number(i));
            a->setCheckable(true);
            group->addAction(a);
        }
        return menu;
    }
    static QList<QAction*> ActionsOf(const BasePanel& panel)
    {
        QList<QAction*> out;
        for (BaseIcon* icon : panel.Icons()) out << icon->Action();
        return out;
    }
    // Every move and scaling of the panel's icons has ended.
    static bool Settled(const BasePanel& panel)
    {
        for (BaseIcon* icon : panel.Icons())
            if (icon->IsMoving()) return false;
        return true;
    }
    static int VisibleIcons(const BasePanel& panel)
    {
        int n = 0;
        for (BaseIcon* icon : panel.Icons()) n += icon->isVisible();
        return n;
    }

    QMainWindow formOwner;
    Ui::VestoriaClass form;
    VstTest::RecordingFrame frame;
    std::unique_ptr<QtView3D> scene;
    QMenu menu;
};

} // namespace

TEST_F(OverlayIconsTest, CheckPanelSkipsNullAndPicturelessActionsAndUnfoldsInARow)
{
    QAction plain(QStringLiteral("no picture"));
    const QList<QAction*> actions = {nullptr,
                                     form.action_ShowCloth,
                                     &plain,
                                     form.action_ShowContactPoint,
                                     form.action_ShowClothSeamLine,
                                     form.actionShow_Seam_Spring,
                                     form.action_ShowClothFixedPoint};
    CheckIconPanel* panel = scene->CreateCheckIconPanel(actions, QPointF(10, 51), 1);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->scene(), scene.get());
    EXPECT_EQ(panel->pos(), QPointF(10, 51));
    EXPECT_EQ(panel->flags(), QGraphicsItem::ItemIsPanel);
    EXPECT_EQ(panel->GetKind(), 1);
    const QList<QAction*> kept = {form.action_ShowCloth, form.action_ShowContactPoint,
                                  form.action_ShowClothSeamLine, form.actionShow_Seam_Spring,
                                  form.action_ShowClothFixedPoint};
    EXPECT_EQ(ActionsOf(*panel), kept);
    // The pictureless action left no empty item behind.
    EXPECT_EQ(panel->childItems().size(), kept.size());
    // Folded: the first real icon is the head, drawn on top, alone.
    BaseIcon* head = panel->Icons().front();
    EXPECT_TRUE(head->head);
    EXPECT_EQ(panel->GetHeadIcon(), head);
    EXPECT_EQ(head->zValue(), 2.0);
    EXPECT_EQ(panel->Icons()[1]->zValue(), 0.0);
    EXPECT_EQ(VisibleIcons(*panel), 1);
    EXPECT_TRUE(head->isVisible());
    EXPECT_FALSE(panel->IsExpanded());
    const qreal side = head->boundingRect().width();
    ASSERT_GT(side, 0);
    EXPECT_EQ(panel->boundingRect(), QRectF(0, 0, side, side));
    EXPECT_EQ(head->toolTip(), form.action_ShowCloth->toolTip());

    // Unfolded: the icons grow out of their own centres and bounce into
    // places 2 pixels apart; the rectangle counts no gaps.
    panel->AnimateExpand(true);
    EXPECT_TRUE(panel->IsExpanded());
    EXPECT_EQ(VisibleIcons(*panel), 5);
    BaseIcon* second = panel->Icons()[1];
    EXPECT_TRUE(second->IsMoving());
    EXPECT_LT(second->transform().m11(), 0.5);
    EXPECT_EQ(panel->boundingRect(), QRectF(0, 0, 5 * side, side));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Settled(*panel); }));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(panel->Icons()[i]->pos(), QPointF(i * (side + 2), 0)) << i;
    EXPECT_TRUE(second->transform().isIdentity());
    // Folded: hidden at once, parked at the head when their moves end.
    panel->AnimateExpand(false);
    EXPECT_EQ(VisibleIcons(*panel), 1);
    EXPECT_EQ(panel->boundingRect(), QRectF(0, 0, side, side));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Settled(*panel); }));
    for (BaseIcon* icon : panel->Icons()) EXPECT_EQ(icon->pos(), QPointF(0, 0));
}

TEST_F(OverlayIconsTest, IconGroupOfAMenuHasTheCheckedChoiceAsItsFirstIcon)
{
    EXPECT_EQ(scene->CreateIconGroup(nullptr, QPointF(10, 90), 0), nullptr);

    QMenu& choices = Choices(4);
    const QList<QAction*> order = choices.actions();
    order[2]->setChecked(true);
    GroupIconPanel* group = scene->CreateIconGroup(&choices, QPointF(10, 90), 0);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->pos(), QPointF(10, 90));
    EXPECT_EQ(group->flags(), QGraphicsItem::ItemIsPanel);
    EXPECT_EQ(ActionsOf(*group), (QList<QAction*>{order[2], order[1], order[0], order[3]}));
    EXPECT_EQ(group->GetHeadIcon(), group->Icons().front());
    EXPECT_EQ(group->Icons().front()->zValue(), 2.0);
    EXPECT_EQ(VisibleIcons(*group), 1);
    EXPECT_TRUE(group->Icons().front()->isVisible());

    // The form's garment styles: every icon stands for one of the menu's
    // actions, in menu order.
    GroupIconPanel* styles =
        scene->CreateIconGroup(form.menu_Display_3DGarment_Rendering_Style, QPointF(10, 129), 0);
    ASSERT_TRUE(styles);
    ASSERT_FALSE(styles->Icons().isEmpty());
    int last = -1;
    const QList<QAction*> menuOrder = form.menu_Display_3DGarment_Rendering_Style->actions();
    for (BaseIcon* icon : styles->Icons()) {
        if (icon->head) continue;
        const int at = menuOrder.indexOf(icon->Action());
        EXPECT_GT(at, last);
        last = at;
    }
}

TEST_F(OverlayIconsTest, AGroupWithNothingCheckedHasNoHeadAndShowsNoIcon)
{
    GroupIconPanel* group = scene->CreateIconGroup(&Choices(3), QPointF(10, 90), 0);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetHeadIcon(), nullptr);
    EXPECT_EQ(VisibleIcons(*group), 0);
    EXPECT_EQ(ActionsOf(*group), menu.actions());
}

TEST_F(OverlayIconsTest, CheckingAnotherChoiceMakesItTheHeadAndReordersTheGroup)
{
    // A garment's group: its icons take presses only with a garment.
    ClothController cloth;
    Transformer3D node;
    cloth.renderNode = &node;
    gLibrary.currentClothController = &cloth;
    QMenu& choices = Choices(4);
    const QList<QAction*> a = choices.actions();
    a[0]->setChecked(true);
    GroupIconPanel* group = scene->CreateIconGroup(&choices, QPointF(10, 90), 0);
    ASSERT_TRUE(group);
    group->AnimateExpand(true);
    EXPECT_EQ(VisibleIcons(*group), 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Settled(*group); }));
    const QPointF thirdAt = group->Icons()[2]->pos();
    EXPECT_EQ(thirdAt, QPointF(80, 0)); // in a row without gaps

    // Picked in the unfolded group: the two slide into each other's places
    // and exchange them in the list.
    a[2]->trigger();
    EXPECT_EQ(ActionsOf(*group), (QList<QAction*>{a[2], a[1], a[0], a[3]}));
    EXPECT_TRUE(group->FindIcon(a[2])->IsMoving());
    // While the head moves the group's icons take no press.
    BaseIcon* other = group->FindIcon(a[1]);
    const auto press = [&] {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(Qt::LeftButton);
        event.setScenePos(other->scenePos() + QPointF(5, 5));
        scene->sendEvent(other, &event);
        return other->pressed;
    };
    EXPECT_FALSE(press());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Settled(*group); }));
    EXPECT_TRUE(press());
    other->pressed = false;
    EXPECT_EQ(group->GetHeadIcon()->Action(), a[2]);
    EXPECT_EQ(group->FindIcon(a[0])->pos(), thirdAt);
    EXPECT_EQ(group->FindIcon(a[2])->pos(), QPointF(0, 0));
    EXPECT_FALSE(group->FindIcon(a[0])->head);
    EXPECT_EQ(group->FindIcon(a[0])->zValue(), 0.0);

    // Chosen elsewhere while folded: the new head shows where it stands.
    group->AnimateExpand(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Settled(*group); }));
    group->SelectIcon(group->FindIcon(a[3]));
    EXPECT_FALSE(group->FindIcon(a[3])->IsMoving());
    EXPECT_EQ(group->FindIcon(a[3])->pos(), QPointF(0, 0));
    EXPECT_TRUE(a[3]->isChecked());
    EXPECT_EQ(group->GetHeadIcon()->Action(), a[3]);
    EXPECT_EQ(VisibleIcons(*group), 1);
    EXPECT_TRUE(group->FindIcon(a[3])->isVisible());
    EXPECT_FALSE(group->IsExpanded());
    gLibrary.currentClothController = nullptr;
}

TEST_F(OverlayIconsTest, HiddenPanelsRememberItAndDoNotUnfoldOnHover)
{
    // The garment shown and the move tool current: the group may unfold.
    ClothController cloth;
    Transformer3D node;
    cloth.renderNode = &node;
    gLibrary.currentClothController = &cloth;
    QMenu& choices = Choices(3);
    choices.actions()[1]->setChecked(true);
    GroupIconPanel* group = scene->CreateIconGroup(&choices, QPointF(10, 90), 0);
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->IsAvailableFor(0));

    group->UpdateHover(true);
    EXPECT_TRUE(group->IsExpanded());
    group->SetShown(false);
    EXPECT_FALSE(group->IsShown());
    EXPECT_FALSE(group->isVisible());
    EXPECT_FALSE(group->IsExpanded());
    EXPECT_EQ(VisibleIcons(*group), 0);
    group->UpdateHover(true);
    EXPECT_FALSE(group->IsExpanded());
    // A new choice while hidden keeps the group hidden.
    choices.actions()[2]->trigger();
    EXPECT_EQ(VisibleIcons(*group), 0);

    group->SetShown(true);
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(VisibleIcons(*group), 1);
    EXPECT_EQ(group->GetHeadIcon()->Action(), choices.actions()[2]);

    // Not available: another tool, or the garment hidden; the head still
    // takes the mouse while the tool allows it, the panel stays folded.
    const struct {
        int mode;
        bool garmentShown;
        bool headInteractive;
    } rows[] = {{2, true, true}, {0, false, true}, {13, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        gLibrary.actionMode3D = row.mode;
        node.shown = row.garmentShown;
        group->UpdateHover(true);
        EXPECT_FALSE(group->IsExpanded());
        EXPECT_EQ(group->GetHeadIcon()->interactive, row.headInteractive);
    }
    gLibrary.currentClothController = nullptr;
}

namespace {

// The pointer's move as the window system reports it, with the buttons held.
// Not QTest::mouseMove: on X it warps the real pointer, whose motion comes
// later and without the button the server never saw pressed, and a move
// without buttons ends the scene's grab of the pressed icon.
void MovePointer(QWidget* port, const QPoint& to, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
}

} // namespace

TEST_F(OverlayIconsTest, AClickTriggersTheIconsActionOnlyWhenReleasedOnIt)
{
    QGraphicsScene plainScene;
    QGraphicsView view(&plainScene);
    view.setSceneRect(0, 0, 300, 100);
    view.resize(320, 120);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QAction action(QStringLiteral("switch"));
    QPixmap picture(40, 40);
    picture.fill(Qt::red);
    action.setIcon(QIcon(picture));
    // The icons of a garment panel take the mouse only with a garment.
    ClothController cloth;
    Transformer3D node;
    cloth.renderNode = &node;
    gLibrary.currentClothController = &cloth;
    CheckIconPanel* panel = CheckIconPanel::Create(&plainScene, {&action}, QPointF(10, 10), 0);
    ASSERT_EQ(panel->Icons().size(), 1);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });

    QWidget* port = view.viewport();
    const QPoint inside = view.mapFromScene(QPointF(30, 30));
    const QPoint outside = view.mapFromScene(QPointF(80, 30));
    QTest::mousePress(port, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(panel->Icons().front()->pressed);
    QTest::mouseRelease(port, Qt::LeftButton, {}, inside);
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(panel->Icons().front()->pressed);
    // Pressed on it, released beside it: the pressed look goes, no trigger.
    QTest::mousePress(port, Qt::LeftButton, {}, inside);
    MovePointer(port, outside, Qt::LeftButton);
    QTest::mouseRelease(port, Qt::LeftButton, {}, outside);
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(panel->Icons().front()->pressed);

    // The garment goes while the pointer rests on the icon, which no hover
    // event tells: the click does nothing all the same, and the hovered look
    // goes with it.
    BaseIcon* icon = panel->Icons().front();
    MovePointer(port, inside, Qt::NoButton);
    ASSERT_TRUE(icon->hovered);
    gLibrary.currentClothController = nullptr;
    QTest::mouseClick(port, Qt::LeftButton, {}, inside);
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(icon->interactive);
    EXPECT_FALSE(icon->hovered);
    EXPECT_FALSE(icon->pressed);

    // Without the garment the icon does not react at all.
    MovePointer(port, view.mapFromScene(QPointF(200, 80)), Qt::NoButton);
    QTest::mouseClick(port, Qt::LeftButton, {}, inside);
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(panel->Icons().front()->interactive);
}

TEST_F(OverlayIconsTest, TheIconsPictureFollowsPointerActionAndAvailability)
{
    // One colour per mode and state, so that the painted picture tells
    // which one was chosen.
    QIcon icon;
    const struct {
        QIcon::Mode mode;
        QIcon::State state;
        Qt::GlobalColor colour;
    } pictures[] = {
        {QIcon::Normal, QIcon::Off, Qt::red},      {QIcon::Normal, QIcon::On, Qt::green},
        {QIcon::Disabled, QIcon::Off, Qt::gray},   {QIcon::Disabled, QIcon::On, Qt::black},
        {QIcon::Active, QIcon::Off, Qt::blue},     {QIcon::Active, QIcon::On, Qt::cyan},
        {QIcon::Selected, QIcon::Off, Qt::yellow}, {QIcon::Selected, QIcon::On, Qt::magenta}};
    for (const auto& p : pictures) {
        QPixmap picture(40, 40);
        picture.fill(p.colour);
        icon.addPixmap(picture, p.mode, p.state);
    }
    QAction groupAction(icon, QStringLiteral("style")), checkAction(icon, QStringLiteral("switch"));
    for (QAction* a : {&groupAction, &checkAction}) a->setCheckable(true);
    menu.addAction(&groupAction);
    GroupIconPanel* group = scene->CreateIconGroup(&menu, QPointF(10, 90), 0);
    CheckIconPanel* check = scene->CreateCheckIconPanel({&checkAction}, QPointF(10, 10), 0);
    ASSERT_TRUE(group && check);
    ASSERT_EQ(group->Icons().size(), 1);
    ClothController cloth;
    Transformer3D node;
    cloth.renderNode = &node;
    gLibrary.currentClothController = &cloth;

    const struct {
        const char* name;
        bool inGroup, hovered, pressed, checked, enabled;
        int toolMode;
        Qt::GlobalColor expected;
    } rows[] = {
        {"at rest", true, false, false, false, true, 0, Qt::red},
        {"at rest, on", true, false, false, true, true, 0, Qt::green},
        {"unavailable", true, false, false, true, true, 13, Qt::black},
        {"disabled action", true, false, false, true, false, 0, Qt::gray},
        {"hovered", true, true, false, false, true, 0, Qt::blue},
        {"hovered and pressed", true, true, true, true, true, 0, Qt::magenta},
        {"hovered, unavailable", true, true, false, false, true, 2, Qt::black},
        {"hovered, unavailable check panel", false, true, false, false, true, 2, Qt::blue},
        {"hovered, disabled check panel", false, true, false, false, false, 0, Qt::black},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BaseIcon* item = (row.inGroup ? static_cast<BasePanel*>(group) : check)->Icons().front();
        gLibrary.actionMode3D = row.toolMode;
        item->Action()->setChecked(row.checked);
        item->Action()->setEnabled(row.enabled);
        item->hovered = row.hovered;
        item->pressed = row.pressed;
        QImage canvas(40, 40, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        item->paint(&painter, nullptr, nullptr);
        EXPECT_EQ(item->Pixmap().toImage().pixelColor(5, 5), QColor(row.expected));
    }
    gLibrary.currentClothController = nullptr;
}
