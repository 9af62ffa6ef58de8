// The work modes on the real window in its title frame under Xvfb: the title
// bar's Animation button brings the animation layout (the timeline at the
// bottom, the button drawn with its checked look, the 3D window on screen
// where the 2D window was), Simulation gives the first layout back, and
// sketch mode paints the 3D window white and gives the colour back, each
// seen in a grab. A command left off says why in a tip wherever the real
// pointer rests on it, and the 3D window's garment icons take no click once
// the garment went from under the resting pointer.
#include "SaveFixture.h"
#include "app/browsers/AnimationEditor.h"
#include "app/browsers/SketchWidget.h"
#include "app/browsers/TimeLineCell.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/startup/STTitleBar.h"
#include "app/startup/TitleFrame.h"
#include "app/widgets/STDialog.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STMainDockWidget.h"
#include "core/ClientInfo.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "avatar/AnimationController.h"
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "editor/SketchEditor.h"
#include "scene/Transformer3D.h"
#include "support/KeptAnimationStatus.h"
#include "support/MannequinFiles.h"
#include "support/PixelNear.h"
#include "support/TestSeams.h"
#include "view/GraphicsView.h"
#include "view/OverlayIcons.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QApplication>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLContext>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Sartorine;

namespace {

class ModesGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<VstTest::NoConverter>());
        previousPresenter = DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
        previousDialogPresenter =
            STDialog::SetPresenter([](STDialog&) { return int(QDialog::Rejected); });
        gLibrary.workMode = 1;
        frame = std::make_unique<TitleFrame>(&client);
        window = new Vestoria(nullptr, frame.get(), nullptr, QString());
        // Inside the frame, as the start-up puts it.
        (new QVBoxLayout(frame->GetContentFrame()))->addWidget(window);
        frame->resize(1280, 700); // the timeline's tool bar shows its range fields
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        scene = window->view3D->Scene();
        ASSERT_TRUE(scene);
        QTRY_VERIFY(scene->paintedFrames > 0);
        const float sky[4] = {0.8f, 0.1f, 0.1f, 1.0f};
        std::copy(sky, sky + 4, scene->clearColor);
        std::copy(sky, sky + 4, scene->secondColor);
        scene->backgroundShown = scene->secondDisplayFlag = false;
    }
    void TearDown() override
    {
        delete window; // before the frame it tells about its end
        frame.reset();
        gLibrary.workMode = 1;
        DialogMessageBox::SetPresenter(previousPresenter);
        STDialog::SetPresenter(previousDialogPresenter);
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    QColor Corner()
    {
        const QImage grab = window->GrabView3D(false);
        EXPECT_FALSE(grab.isNull());
        return grab.isNull() ? QColor() : grab.pixelColor(4, 4);
    }
    STTitleBar& Bar() { return *frame->GetTitleBar(); }
    // The frame as the screen shows it, and where a widget's centre lies in it.
    QImage Screen() const { return frame->screen()->grabWindow(frame->winId()).toImage(); }
    QPoint CentreOf(const QWidget* widget) const
    {
        return widget->mapTo(frame.get(), widget->rect().center());
    }
    bool RedAt(const QPoint& p) const
    {
        const QImage shown = Screen();
        return shown.valid(p) && VstTest::PixelNear(shown.pixelColor(p), 204, 25, 25);
    }
    // Whether the button's picture is that of the mode's checked (or
    // unchecked) look; the two looks' pictures are made on the same button.
    static bool Pictures(QToolButton* button, STTitleBar::Mode mode, bool checked)
    {
        const QImage shown = button->grab().toImage();
        const QString kept = button->styleSheet();
        button->setStyleSheet(STTitleBar::DisplayLook(mode, checked));
        const QImage wanted = button->grab().toImage();
        button->setStyleSheet(STTitleBar::DisplayLook(mode, !checked));
        const QImage other = button->grab().toImage();
        button->setStyleSheet(kept);
        EXPECT_NE(wanted, other) << "the two looks draw alike";
        return !shown.isNull() && shown == wanted;
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    DialogMessageBox::Presenter previousPresenter;
    STDialog::Presenter previousDialogPresenter;
    ClientInfo client;
    std::unique_ptr<TitleFrame> frame;
    Vestoria* window = nullptr;
    QtView3D* scene = nullptr;
};

} // namespace

TEST_F(ModesGL, TheTitleBarButtonsSwitchBetweenAnimationAndSimulation)
{
    ASSERT_TRUE(Bar().animationButton && Bar().simulationButton);
    ASSERT_TRUE(window->dockWidget2D->isVisible());
    const QPoint patternCentre = CentreOf(window->dockWidget2D);
    QTRY_VERIFY(!RedAt(patternCentre)); // the 2D window, not the 3D one

    QTest::mouseClick(Bar().animationButton, Qt::LeftButton);
    EXPECT_EQ(gLibrary.workMode, 0);
    window->UpdateToolBar(); // what the next tick does
    EXPECT_EQ(Bar().animationButton->styleSheet(),
              STTitleBar::DisplayLook(STTitleBar::ModeAnimation, true));
    EXPECT_EQ(Bar().simulationButton->styleSheet(),
              STTitleBar::DisplayLook(STTitleBar::ModeSimulation, false));
    EXPECT_TRUE(Pictures(Bar().animationButton, STTitleBar::ModeAnimation, true));
    EXPECT_TRUE(Pictures(Bar().simulationButton, STTitleBar::ModeSimulation, false));
    QTRY_VERIFY(window->animationEditor->isVisible());
    EXPECT_FALSE(window->dockWidget2D->isVisible());
    // The timeline lies along the bottom, below the 3D window.
    const QRect timeline(window->animationEditor->mapTo(window, QPoint(0, 0)),
                         window->animationEditor->size());
    const QRect view(window->view3D->mapTo(window, QPoint(0, 0)), window->view3D->size());
    EXPECT_GE(timeline.top(), view.bottom());
    EXPECT_GT(timeline.width(), window->width() / 2);
    EXPECT_TRUE(VstTest::PixelNear(Corner(), 204, 25, 25));
    // On screen: the 3D window fills where the 2D window was, the timeline
    // is not the 3D window.
    QTRY_VERIFY(RedAt(patternCentre));
    EXPECT_FALSE(RedAt(CentreOf(window->animationEditor)));

    QTest::mouseClick(Bar().simulationButton, Qt::LeftButton);
    EXPECT_EQ(gLibrary.workMode, 1);
    window->UpdateToolBar();
    EXPECT_EQ(Bar().simulationButton->styleSheet(),
              STTitleBar::DisplayLook(STTitleBar::ModeSimulation, true));
    EXPECT_TRUE(Pictures(Bar().simulationButton, STTitleBar::ModeSimulation, true));
    EXPECT_TRUE(Pictures(Bar().animationButton, STTitleBar::ModeAnimation, false));
    QTRY_VERIFY(window->dockWidget2D->isVisible());
    EXPECT_FALSE(window->animationEditor->isVisible());
    QTRY_VERIFY(!RedAt(patternCentre));
    // The library is tucked into its docking bar in both modes: the first
    // switch did that to the start's layout. From here on each mode gives
    // the window back as it was left.
    EXPECT_FALSE(window->libraryDock->isVisible());
    const QRect patternWindow = window->dockWidget2D->geometry();
    QTest::mouseClick(Bar().animationButton, Qt::LeftButton);
    QTRY_VERIFY(!window->dockWidget2D->isVisible());
    QTest::mouseClick(Bar().simulationButton, Qt::LeftButton);
    QTRY_COMPARE(window->dockWidget2D->geometry(), patternWindow);
}

TEST_F(ModesGL, SketchModePaintsTheWindowWhiteAndLeavingItGivesTheColourBack)
{
    EXPECT_TRUE(VstTest::PixelNear(Corner(), 204, 25, 25));
    window->RunNamedCommand("sketch", true);
    ASSERT_EQ(gLibrary.workMode, 2);
    EXPECT_TRUE(VstTest::PixelNear(Corner(), 255, 255, 255));
    QTest::mouseClick(Bar().simulationButton, Qt::LeftButton);
    ASSERT_EQ(gLibrary.workMode, 1);
    EXPECT_TRUE(VstTest::PixelNear(Corner(), 204, 25, 25));
}

// A layer's thumbnail is the 3D window as it was when the user left the
// layer: adding a second one and completing it each keep a 100 x 100 picture.
TEST_F(ModesGL, SketchThumbnailsAreThePicturesOfThe3DWindow)
{
    struct Layers {
        ~Layers() { gLibrary.ClearSketchEditors(); }
    } layers;
    window->RunNamedCommand("sketch", true);
    ASSERT_EQ(gLibrary.workMode, 2);
    auto* add = window->sketchWidget->findChild<QPushButton*>(QStringLiteral("pushButtonNewSketch"));
    auto* complete = window->sketchWidget->findChild<QPushButton*>(QStringLiteral("pushButtonComplete"));
    ASSERT_TRUE(add && complete);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(gLibrary.sketchEditors.Count(), 1);
    SketchEditor* first = gLibrary.sketchEditors[0];
    // The scene painted green while the first layer is current.
    const float green[4] = {0.1f, 0.7f, 0.2f, 1.0f};
    std::copy(green, green + 4, scene->clearColor);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(gLibrary.sketchEditors.Count(), 2);
    ASSERT_EQ(first->thumbnail.size(), QSize(100, 100));
    EXPECT_TRUE(VstTest::PixelNear(first->thumbnail.pixelColor(2, 2), 25, 178, 51, 4));

    const float blue[4] = {0.1f, 0.2f, 0.8f, 1.0f};
    std::copy(blue, blue + 4, scene->clearColor);
    QTest::mouseClick(complete, Qt::LeftButton);
    SketchEditor* second = gLibrary.sketchEditors[1];
    EXPECT_EQ(gLibrary.currentSketchEditor, nullptr);
    ASSERT_EQ(second->thumbnail.size(), QSize(100, 100));
    EXPECT_TRUE(VstTest::PixelNear(second->thumbnail.pixelColor(2, 2), 25, 51, 204, 4));
    EXPECT_TRUE(VstTest::PixelNear(first->thumbnail.pixelColor(2, 2), 25, 178, 51, 4));
}

// In sketch mode a free-pen drag over the 3D window makes a layer through
// the sketch panel and draws its stroke over the picture.
TEST_F(ModesGL, AFreePenDragInSketchModeMakesALayerAndDrawsTheStroke)
{
    struct Layers {
        ~Layers() { gLibrary.ClearSketchEditors(); }
        const int tool = gLibrary.sketchToolMode;
    } layers;
    gLibrary.PropagateSetting(SketchToolFreePen);
    window->RunNamedCommand("sketch", true);
    ASSERT_EQ(gLibrary.workMode, 2);
    ASSERT_EQ(gLibrary.sketchEditors.Count(), 0);
    QWidget* host = window->view3D->Host();
    const auto at = [&](QPoint p) { return host->mapTo(frame.get(), p); };
    QTest::mousePress(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(frame->windowHandle(), at({150, 110}));
    QTest::mouseMove(frame->windowHandle(), at({250, 100}));
    QTest::mouseRelease(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({250, 100}));
    ASSERT_EQ(gLibrary.sketchEditors.Count(), 1);
    auto* layer = dynamic_cast<SketchEditor*>(gLibrary.currentSketchEditor);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->shapes.size(), 1u);
    EXPECT_TRUE(layer->shapes[0]->IsStroke);
    // The picture with the stroke and, after undo on the layer's stack,
    // without it.
    const QImage with = window->GrabView3D(false);
    window->OnEditUndo();
    EXPECT_TRUE(layer->shapes.empty());
    const QImage without = window->GrabView3D(false);
    ASSERT_EQ(with.size(), without.size());
    int changed = 0;
    for (int y = 90; y < 120; ++y)
        for (int x = 100; x <= 250; ++x) {
            const QColor was = without.pixelColor(x, y);
            if (!VstTest::PixelNear(with.pixelColor(x, y), was.red(), was.green(), was.blue(), 24))
                ++changed;
        }
    EXPECT_GT(changed, 100);
    gLibrary.sketchToolMode = layers.tool;
}

// In animation mode the timeline's start field shows the play range on screen,
// in frames: its picture changes from the empty range's to the new one's. (On
// a screen this narrow the tool bar's later items, the end field among them,
// wait in its extension menu.)
TEST_F(ModesGL, TheTimelineFieldsShowThePlayRange)
{
    AnimationController& motion = gLibrary.MainAnimation();
    const VstTest::KeptAnimationStatus kept(motion);
    motion.startTime = motion.endTime = -1.0f;
    motion.framesPerSecond = 30;
    QTest::mouseClick(Bar().animationButton, Qt::LeftButton);
    ASSERT_EQ(gLibrary.workMode, 0);
    QDoubleSpinBox* start = window->animationEditor->StartField();
    QDoubleSpinBox* end = window->animationEditor->EndField();
    ASSERT_TRUE(start && end);
    QTRY_VERIFY(start->isVisible());
    window->RefreshTimeline();
    EXPECT_EQ(start->text(), "0");
    const QRect area(start->mapTo(frame.get(), QPoint(0, 0)), start->size());
    // The field as painted once the mode's layout has settled.
    QImage before, earlier;
    QTRY_VERIFY([&] {
        earlier = before;
        before = Screen().copy(area);
        return !before.isNull() && before == earlier;
    }());

    motion.startTime = 1.0f;
    motion.endTime = 3.0f;
    window->RefreshTimeline();
    EXPECT_EQ(start->text(), "30");
    EXPECT_EQ(end->text(), "90");
    QTRY_VERIFY(Screen().copy(area) != before);
}

// On the generated avatar with its idle motion, in the animation mode: the
// right arrow from 1 s goes to frame 31 and the skin follows; the left
// arrow at 0 stays; a click in the ruler deselects the motion and jumps
// to the clicked frame; the track shows the motion's bar.
TEST_F(ModesGL, TheTimelineScrubsTheAvatarsMotion)
{
    AnimationController& motion = gLibrary.MainAnimation();
    const VstTest::KeptAnimationStatus kept(motion);
    struct Unload {
        Vestoria* window;
        ~Unload() { window->RemoveAvatar(); }
    } unload{window};
    ASSERT_TRUE(window->OpenFilePath(
        VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"))));
    Avatar& avatar = gLibrary.avatar;
    ASSERT_TRUE(avatar.LoadBvhFile(
        VstTest::MannequinFile(QStringLiteral("Model/Avatar/Motion/idle.bvh")), false, 1.0f, 0, 1,
        2, false, false, false));
    ASSERT_EQ(motion.instances.size(), 1u);
    ASSERT_TRUE(avatar.mainSkinController);
    motion.framesPerSecond = 30;
    QTest::mouseClick(Bar().animationButton, Qt::LeftButton);
    ASSERT_EQ(gLibrary.workMode, 0);
    AnimationEditor& editor = *window->animationEditor;
    QTRY_VERIFY(editor.isVisible() && editor.TrackPane()->width() > 200);

    editor.TrackPane()->SetCurrentTime(1.0f);
    const std::vector<Vector3> before = avatar.mainSkinController->positions;
    QTest::keyClick(&editor, Qt::Key_Right);
    EXPECT_NEAR(motion.currentTime, 31.0f / 30.0f, 1e-5);
    float moved = 0.0f;
    const std::vector<Vector3>& after = avatar.mainSkinController->positions;
    ASSERT_EQ(after.size(), before.size());
    for (size_t v = 0; v < after.size(); ++v) moved = std::max(moved, (after[v] - before[v]).Length());
    EXPECT_GT(moved, 0.01f);
    editor.OnMoveFirstFrame();
    QTest::keyClick(&editor, Qt::Key_Left);
    EXPECT_FLOAT_EQ(motion.currentTime, std::max(motion.startTime, 0.0f));

    // The bar of the motion, blue, in the row under the ruler.
    TimeLineCell& track = *editor.TrackPane();
    const int barX = int(std::floor((motion.GetInstanceStart(0) + 0.2f) * editor.Scale()));
    QTRY_VERIFY([&] {
        const QColor bar = track.grab().toImage().pixelColor(barX, track.RowTopOfInstance(0) + 10);
        return bar.blue() > bar.red() + 60;
    }());
    motion.instances[0].animation->Select();
    QTest::mouseClick(&track, Qt::LeftButton, Qt::NoModifier, QPoint(45, 8));
    EXPECT_FALSE(motion.instances[0].animation->IsSelected());
    EXPECT_NEAR(motion.currentTime, 1.5f, 1e-5);
}

namespace {

// The real pointer, warped by the window server, which sends the motion as a
// user's hand does, no button held; a step beside first, so that a place the
// pointer already stands on is reached by a move too.
void PointerTo(const QPoint& global)
{
    QCursor::setPos(global + QPoint(4, 0));
    QCursor::setPos(global);
}

// The tip shown now, and whether the screen shows its window as the tip
// paints itself (the tip is a window of its own, over the menu).
QString TipOnScreen()
{
    if (!QToolTip::isVisible()) return QString();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->inherits("QTipLabel") || !top->isVisible()) continue;
        const QRect box = top->geometry();
        const QImage shown = top->screen()
                                 ->grabWindow(0, box.x(), box.y(), box.width(), box.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage own = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return VstTest::DifferingShare(shown, own, 8) < 0.05 ? QToolTip::text() : QString();
    }
    return QString();
}

} // namespace

// Trace, Seam Line Topstitch and the comment tools are left off, and the
// window has no status bar: resting the pointer on such an entry shows why,
// in every menu that holds it (the menu bar's in the title bar among them)
// and on its tool bar button.
TEST_F(ModesGL, ACommandLeftOffShowsItsReasonWhereThePointerRestsOnIt)
{
    const auto within = [](QObject* object, const QObject* owner) {
        while (object && object != owner) object = object->parent();
        return object != nullptr;
    };
    // The frame's menus, read before any event runs: the list of all widgets
    // may hold some that a deferred delete of an earlier test takes away.
    QList<QPointer<QMenu>> menus;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && within(menu, frame.get()))
            menus << menu;
    int menuBarPlaces = 0;
    for (const char* name : {"action_Trace_Shape", "actionSeamLine_Stitching", "actionFree_Pen",
                             "actionPoly_Pen", "actionComment", "action_SketchEdit"}) {
        SCOPED_TRACE(name);
        QAction* action = window->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr);
        ASSERT_FALSE(action->isEnabled());
        const QString why = action->statusTip();
        ASSERT_TRUE(why.contains(QLatin1String("not available")));
        int places = 0;
        for (const QPointer<QMenu>& menu : menus) {
            if (!menu || !menu->actions().contains(action)) continue;
            SCOPED_TRACE(menu->title().toStdString());
            ++places;
            menuBarPlaces += within(menu, window->myMenuBar);
            menu->popup(frame->mapToGlobal(QPoint(300, 150)));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            PointerTo(menu->mapToGlobal(menu->actionGeometry(action).center()));
            EXPECT_TRUE(QTest::qWaitFor([&] { return TipOnScreen() == why; }, 20000))
                << "the tip shows " << QToolTip::text().toStdString();
            menu->hide();
            QToolTip::hideText();
        }
        for (QToolButton* button : window->findChildren<QToolButton*>()) {
            if (button->defaultAction() != action || !button->isVisible()) continue;
            ++places;
            PointerTo(button->mapToGlobal(button->rect().center()));
            EXPECT_TRUE(QTest::qWaitFor([&] { return TipOnScreen() == why; }, 20000))
                << "the button's tip shows " << QToolTip::text().toStdString();
            QToolTip::hideText();
        }
        EXPECT_GT(places, 0);
    }
    EXPECT_GT(menuBarPlaces, 0);
    PointerTo(frame->mapToGlobal(QPoint(5, 5)));
}

// The pointer rests on the garment's display switch, a garment drawn; the
// garment goes (deleted, or a new document), which sends no hover event:
// after the tick the icon shows as off again and a click on it does nothing.
TEST_F(ModesGL, TheGarmentsIconTakesNoClickOnceTheGarmentWentFromUnderThePointer)
{
    window->CreateOverlayPanels();
    BasePanel* panel = scene->overlayPanels[0];
    ASSERT_TRUE(panel);
    BaseIcon* head = panel->GetHeadIcon();
    ASSERT_TRUE(head);
    QAction* showCloth = head->Action();
    ASSERT_EQ(showCloth, window->action_ShowCloth);
    QGraphicsView* view = scene->views().front();
    QWidget* port = view->viewport();
    const QPoint at = view->mapFromScene(head->sceneBoundingRect().center());
    const QRect box(frame->mapFromGlobal(port->mapToGlobal(view->mapFromScene(head->scenePos()))),
                    head->boundingRect().size().toSize());
    // The icon on screen once two grabs agree.
    const auto settled = [&] {
        QImage last, now;
        QTest::qWaitFor(
            [&] {
                last = now;
                now = Screen().copy(box);
                return !last.isNull() && VstTest::DifferingShare(now, last, 2) == 0.0;
            },
            20000);
        return now;
    };
    // Without a garment, the pointer away: off.
    PointerTo(frame->mapToGlobal(QPoint(5, 5)));
    window->Update3DIcon();
    const QImage off = settled();

    ClothController cloth;
    Transformer3D node;
    cloth.renderNode = &node;
    struct Gone {
        ~Gone() { gLibrary.currentClothController = nullptr; }
    } gone;
    gLibrary.currentClothController = &cloth;
    window->Update3DIcon();
    PointerTo(port->mapToGlobal(at));
    QTRY_VERIFY_WITH_TIMEOUT(head->hovered && panel->IsExpanded(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(VstTest::DifferingShare(Screen().copy(box), off, 8) > 0.1, 20000);
    // With the garment a click switches its display, and back.
    QSignalSpy triggered(showCloth, &QAction::triggered);
    const bool wasChecked = showCloth->isChecked();
    QTest::mouseClick(port, Qt::LeftButton, {}, at);
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(node.shown, !wasChecked);
    QTest::mouseClick(port, Qt::LeftButton, {}, at);
    ASSERT_EQ(triggered.count(), 2);
    ASSERT_EQ(showCloth->isChecked(), wasChecked);

    gLibrary.currentClothController = nullptr;
    window->Update3DIcon(); // what the next tick does
    EXPECT_FALSE(head->hovered);
    QTRY_VERIFY_WITH_TIMEOUT(VstTest::DifferingShare(Screen().copy(box), off, 8) < 0.02, 20000);
    QTest::mouseClick(port, Qt::LeftButton, {}, at);
    EXPECT_EQ(triggered.count(), 2);
    EXPECT_EQ(showCloth->isChecked(), wasChecked);
    EXPECT_FALSE(head->pressed);
    PointerTo(frame->mapToGlobal(QPoint(5, 5)));
}

// In the title frame the menu bar and its menus are the title bar's: the
// timeline's play type and speed buttons still pop up the window's menus.
TEST_F(ModesGL, TheTimelinesButtonsPopUpTheWindowsPlayMenus)
{
    const struct {
        const char* button;
        QMenu* menu;
    } rows[] = {{"playTypeButton", window->menu_Animation_Play_Type},
                {"playSpeedButton", window->menuPlay_Speed}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        auto* button = window->animationEditor->findChild<QToolButton*>(QLatin1String(row.button));
        ASSERT_TRUE(button && row.menu);
        EXPECT_EQ(button->menu(), row.menu);
        EXPECT_FALSE(row.menu->actions().isEmpty());
    }
}
